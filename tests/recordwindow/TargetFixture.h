#pragma once

// Helpers of the record window tests: a database of its own with a shooter, a range and forms,
// records made to measure, record windows opened through the application manager, and clicks on
// the target at points given in millimetres.

#include "foundation/uSettings.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "persistence/uTags.h"
#include "shell/uAppManager.h"
#include "shell/uDialogs.h"
#include "recordwindow/uSighters.h"
#include "recordwindow/uTarget.h"
#include "painter/uTargetPaint.h"
#include "recordwindow/uTargetPaintBox.h"
#include "support/ProgramFoundation.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace TargetTest {

struct TShotDef {
  int X;
  int Y;
  double Elevation = 0;
};

class TTargetTestBase : public ::testing::Test {
protected:
  static void SetUpTestSuite() { TestSupport::EnsureProgramFoundation(); }

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Database = std::make_unique<TShootSqlDatabase>(Dir.filePath(QStringLiteral("Vantoro.db")));
    Database->Initialise();
    TDialogs::InstallScript(&Script);
    TAppManager &manager = TAppManager::GetInstance();
    manager.SetTargetFactory([this] { return new TTarget(*Database); });
    TLocalSettings &settings = ProgramSettings().LocalSettings(QStringLiteral("TTarget"));
    settings.WriteBool(QStringLiteral("General"), QStringLiteral("Plot Off Target"), true);
    settings.WriteBool(QStringLiteral("General"), QStringLiteral("Call Dialog"), false);
    settings.WriteInteger(QStringLiteral("General"), QStringLiteral("DefaultZoom"), 2);
    // The target gets the whole panel, so that pixel positions in the tests stay as they were
    // measured; the graph tests switch the graphs on themselves.
    const QString res = ProgramSettings().Constants().SettingsSections().Res();
    settings.WriteBool(res, QStringLiteral("LeftGraph"), false);
    settings.WriteBool(res, QStringLiteral("BottomGraph"), false);
    Shooter = AddShooter(QStringLiteral("Ann Example"));
    Range = AddRange();
  }

  void TearDown() override {
    TAppManager::GetInstance().CloseAllTargets();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TSightersDialog::SetTestHook({});
    TDialogs::InstallScript(nullptr);
    TAppManager::FreeInstance();
  }

  QString AddShooter(const QString &name) {
    TProviderShooterItem *item = Database->Shooters()->AddNew();
    item->Data()->SetName(name);
    Database->Commit();
    return item->Data()->PrimaryKey();
  }

  QString AddForm(int sighters, int shots) {
    TProviderFormItem *item = Database->Forms()->AddNew();
    item->Data()->SetName(QStringLiteral("Form %1+%2").arg(sighters).arg(shots));
    item->Data()->SetSighters(sighters);
    item->Data()->SetShots(shots);
    Database->Commit();
    return item->Data()->PrimaryKey();
  }

  // A card 1000 mm square at 300 yards: V within 25 mm, then 5 to 2 in 25 mm steps.
  QString AddRange() {
    TProviderRangeItem *item = Database->Ranges()->AddNew();
    TRange *range = item->Data();
    range->SetName(QStringLiteral("Test 300"));
    range->SetMeasurement(QStringLiteral("Yards"));
    range->SetDistance(DistanceToFloat(QStringLiteral("300"), range->Measurement()));
    range->SetWidth(1000);
    range->SetHeight(1000);
    const struct {
      double Radius;
      const char *Display;
      double Major;
      TColor Colour;
    } rings[] = {{25, "V", 5, RGBToColor(0, 0, 0)},
                 {50, "5", 5, RGBToColor(0, 0, 0)},
                 {100, "4", 4, RGBToColor(255, 255, 255)},
                 {200, "3", 3, RGBToColor(255, 255, 255)},
                 {400, "2", 2, RGBToColor(255, 255, 255)}};
    for (const auto &def : rings) {
      TRangeRing *ring = range->Rings().Add();
      ring->SetRadius(def.Radius);
      ring->SetRingColour(def.Colour);
      ring->SetBorderColour(def.Colour == 0 ? RGBToColor(255, 255, 255) : RGBToColor(0, 0, 0));
      ring->Score() = TRingScore(QString::fromLatin1(def.Display), def.Major, def.Display[0] == 'V' ? 1 : 0);
    }
    Database->Commit();
    return range->PrimaryKey();
  }

  // A record of the form with the given scored shots (sighting done) and attributes.
  QUuid AddRecord(const QString &form, const std::vector<TShotDef> &shots = {}, const QStringList &tags = {}) {
    std::unique_ptr<TProviderDetailsSql> recordset = Database->DetailsInterface().NewRecordset();
    TShootDetails &details = *static_cast<TShootDetails *>(recordset->AddNew()->Data());
    details.Keys().SetShooterName(Shooter);
    details.Keys().SetRangeName(Range);
    details.Keys().SetFormName(form);
    details.SetDate(RecordDate);
    if (!shots.empty())
      details.Shots().SetSightersDone(true);
    for (const TShotDef &def : shots) {
      TRawShot *shot = details.Shots().AddShot();
      shot->SetPosition(TPoint{def.X, def.Y});
      shot->SetSights(RealPoint(0, def.Elevation));
    }
    Database->DetailsInterface().CommitRecordset(*recordset);
    if (!tags.isEmpty())
      Database->TagsInterface().ReplaceRecordTags(details.PrimaryKey(), tags);
    return details.Guid();
  }

  // Opens the record in its window and waits until it is shown.
  TTarget *Open(const QUuid &guid) {
    TAppManager &manager = TAppManager::GetInstance();
    manager.LoadTarget(guid);
    auto *window = static_cast<TTarget *>(manager.Targets(manager.FindTarget(guid))->Widget());
    window->resize(900, 700);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
    return window;
  }

  // The pixel of a point (millimetres) on the window's target.
  static QPoint Pixel(TTarget *window, int x, int y) {
    const TPoint pixel = window->FormPainter()->ScaleRadialPointToDisplay(TPoint{x, y});
    return QPoint(pixel.X, pixel.Y);
  }

  static void ClickTarget(TTarget *window, int x, int y) {
    const QPoint pixel = Pixel(window, x, y);
    QTest::mouseMove(window->PaintBox(), pixel);
    QTest::mouseClick(window->PaintBox(), Qt::LeftButton, Qt::NoModifier, pixel);
  }

  // Shows the graphs beside the target in the windows opened from now on.
  static void ShowGraphs() {
    const QString res = ProgramSettings().Constants().SettingsSections().Res();
    TLocalSettings &settings = ProgramSettings().LocalSettings(QStringLiteral("TTarget"));
    settings.WriteBool(res, QStringLiteral("LeftGraph"), true);
    settings.WriteBool(res, QStringLiteral("BottomGraph"), true);
  }

  // Types into the grid's open editor and ends the edit with Enter.
  static void TypeIntoEditor(QTableView *grid, const QString &text) {
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(grid->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }

  static void ClickCell(QTableView *grid, int row, int column) {
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QApplication::processEvents();
  }

  static QStringList Labels(TTarget *window) {
    QStringList labels;
    const TShotProcessor &shots = window->GetRecord()->Shots();
    for (int i = 0; i < shots.Count(); ++i)
      labels.append(shots.Items(i)->ShotNumber().Display());
    return labels;
  }

  // Another program holding the database, so that the next commit fails at once.
  std::unique_ptr<TSqliteConnection> LockDatabase() {
    auto other = std::make_unique<TSqliteConnection>(Dir.filePath(QStringLiteral("Vantoro.db")));
    other->Exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    other->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
    return other;
  }

  // The date of the records AddRecord adds.
  TDateTime RecordDate = EncodeDateTime(2024, 5, 18, 10, 30);
  QTemporaryDir Dir;
  std::unique_ptr<TShootSqlDatabase> Database;
  TDialogs::Script Script;
  QString Shooter;
  QString Range;
};

} // namespace TargetTest
