// A shooter's first card from start to finish through the real windows: "Record" in the database
// window, the record editor, shots placed on the target, the window closed, and the card listed
// with its score.

#include "recordwindow/TargetFixture.h"

#include "databasewindow/uCylindra.h"
#include "databasewindow/uCylindraModels.h"
#include "support/ModalDialogs.h"

#include <QComboBox>
#include <QTreeWidget>

namespace TargetTest {
namespace {

class FirstCard : public TTargetTestBase {};

TEST_F(FirstCard, RecordShootCloseAndListed) {
  const QString form = AddForm(2, 10);
  TCylindra database(*Database, ProgramSettings());
  database.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&database));
  ASSERT_TRUE(QTest::qWaitFor([&database] { return database.NodeAll() != nullptr; }));

  TestSupport::AnswerNextDialog([](QDialog &editor) {
    editor.findChild<QComboBox *>(QStringLiteral("cmbShooter"))->setEditText(QStringLiteral("Jane Shooter"));
    auto *range = editor.findChild<QComboBox *>(QStringLiteral("cmbRange"));
    range->setCurrentIndex(range->findText(QStringLiteral("Test 300")));
    auto *forms = editor.findChild<QComboBox *>(QStringLiteral("cmbForm"));
    forms->setCurrentIndex(forms->findText(QStringLiteral("Form 2+10")));
  });
  database.NewRecord();
  TAppManager &manager = TAppManager::GetInstance();
  ASSERT_EQ(manager.TargetCount(), 1);
  auto *window = static_cast<TTarget *>(manager.Targets(0)->Widget());
  window->resize(900, 700);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(window->GetRecord()->Shooter()->Name(), QStringLiteral("Jane Shooter"));

  // Two sighters kept as sighters, then ten to count: eight in the V and two in the 4 ring.
  TSightersDialog::SetTestHook([](TSightersDialog &box) {
    box.Choices()->setCurrentIndex(box.Choices()->count() - 1);
    QTest::keyClick(&box, Qt::Key_Return);
  });
  const int shots[][2] = {{40, 40}, {-40, -40}, {0, 0},     {15, 0},   {-15, 0}, {0, 15},
                          {0, -15}, {12, 12},   {-12, -12}, {12, -12}, {0, 60},  {-60, 0}};
  for (const auto &shot : shots)
    ClickTarget(window, shot[0], shot[1]);
  EXPECT_EQ(Labels(window), QStringList({"A", "B", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  window->close();
  QApplication::processEvents();
  EXPECT_EQ(manager.TargetCount(), 0);

  database.Refresh();
  ASSERT_TRUE(QTest::qWaitFor([&database] { return database.NodeAll() != nullptr; }));
  database.Tree()->setCurrentItem(database.NodeAll());
  ASSERT_TRUE(QTest::qWaitFor([&database] { return database.RecordModel()->rowCount() == 1; }));
  const TRecordListRow &row = database.RecordModel()->Row(0);
  EXPECT_EQ(row.Shooter, QStringLiteral("Jane Shooter"));
  EXPECT_EQ(row.ShotsText(), QStringLiteral("10/10"));
  EXPECT_TRUE(row.Score.startsWith(QStringLiteral("48"))) << row.Score.toStdString();
}

} // namespace
} // namespace TargetTest
