// A program holding an unsaved card, for the test that kills it: it opens the record given on the
// command line in a real record window offscreen, places two sighters and four shots with the
// mouse, changes a sight, the comment and an attribute, waits until the window's recovery journal
// holds all of it, says "journalled" with the journal's file on standard output and then waits to
// be killed.
//
// Arguments: the database file, the record's GUID.

#include "foundation/uSettings.h"
#include "model/uDataTypes.h"
#include "persistence/uSqlDatabase.h"
#include "recovery/uRecoveryJournal.h"
#include "shell/uAppManager.h"
#include "shell/uDialogs.h"
#include "support/ProgramFoundation.h"
#include "support/TestSupport.h"
#include "recordwindow/uSighters.h"
#include "recordwindow/uTarget.h"
#include "recordwindow/uTargetDetailsGrid.h"
#include "painter/uTargetPaint.h"
#include "recordwindow/uTargetPaintBox.h"
#include "recordwindow/uTargetShotList.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <cstdio>

namespace {

void Click(TTarget &window, int x, int y) {
  const TPoint pixel = window.FormPainter()->ScaleRadialPointToDisplay(TPoint{x, y});
  QTest::mouseMove(window.PaintBox(), QPoint(pixel.X, pixel.Y));
  QTest::mouseClick(window.PaintBox(), Qt::LeftButton, Qt::NoModifier, QPoint(pixel.X, pixel.Y));
}

int Fail(const char *what) {
  std::fprintf(stderr, "journal holder: %s\n", what);
  return 1;
}

} // namespace

int main(int argc, char **argv) {
  TestSupport::EnterSandbox();
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() != 3)
    return Fail("usage: test_journal_holder DATABASE GUID");
  TestSupport::EnsureProgramFoundation();
  TLocalSettings &settings = ProgramSettings().LocalSettings(QStringLiteral("TTarget"));
  settings.WriteBool(QStringLiteral("General"), QStringLiteral("Call Dialog"), false);
  settings.WriteInteger(QStringLiteral("General"), QStringLiteral("DefaultZoom"), 2);
  TDialogs::Script script;
  TDialogs::InstallScript(&script);

  TShootSqlDatabase database(args[1]);
  database.Initialise();
  TAppManager &manager = TAppManager::GetInstance();
  manager.SetTargetFactory([&database] { return new TTarget(database); });
  // Both sighters stay sighters.
  TSightersDialog::SetTestHook([](TSightersDialog &box) {
    box.Choices()->setCurrentIndex(box.Choices()->count() - 1);
    QTest::keyClick(&box, Qt::Key_Return);
  });
  const QUuid guid = TextToGuid(args[2]);
  manager.LoadTarget(guid);
  if (manager.FindTarget(guid) < 0)
    return Fail("the record did not open");
  auto &window = *static_cast<TTarget *>(manager.Targets(manager.FindTarget(guid))->Widget());
  window.resize(900, 700);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window) || !window.Loaded())
    return Fail("the record window did not show");

  for (const auto &[x, y] : {std::pair{40, 40}, {-40, -40}, {0, 0}, {15, 0}, {-15, 0}, {0, 15}})
    Click(window, x, y);
  // Shot 3 (row 4) fired with 13 minutes of elevation, and so every shot after it.
  window.ShotListModel()->setData(window.ShotListModel()->index(4, slcElevation), QStringLiteral("13"));
  window.DetailsModel()->setData(window.DetailsModel()->index(drComment, 1), QStringLiteral("Gusty from the left"));
  window.DetailsModel()->setData(window.DetailsModel()->index(drFirstAttribute + 1, 1), QStringLiteral("3"));

  const QString journal = window.JournalFileName();
  const bool written = QTest::qWaitFor(
      [&journal] {
        try {
          const TJournalCard card = RecoveryJournal::Read(journal);
          return card.ShotCount() == 6 && card.Edits.Attributes && card.Details->Comment() == "Gusty from the left";
        } catch (const EVantoroError &) {
          return false;
        }
      },
      60000);
  if (!written)
    return Fail("the journal was not written");
  std::printf("journalled %s\n", qUtf8Printable(journal));
  std::fflush(stdout);
  return QApplication::exec();
}
