// A 200-character shooter name from an older database in the database window's record list: the
// Shooter column is cut to "..." and Date, Range and Score stay in sight.

#include "CylindraFixture.h"

#include <QHeaderView>
#include <QScrollBar>

namespace {

using namespace CylindraTest;

class CylindraLongNames : public TCylindraTestBase {};

TEST_F(CylindraLongNames, LongShooterNameLeavesTheOtherColumnsInSight) {
  const QString name = QString(QStringLiteral("Bartholomew-Fitzwilliam ")).repeated(9).left(200);
  SummaryTest::TSummaryDatabase db;
  TShooter *shooter = db.AddShooter(name);
  db.AddRecord(shooter, db.AddRange(QStringLiteral("Bisley 600")), db.AddForm(QStringLiteral("Queen's II")), 9);
  const std::unique_ptr<TCylindra> owner = Open(db.Db());
  owner->resize(1200, 700);
  Select(owner->NodeAll());
  QApplication::processEvents();
  QTableView *grid = owner->Grid();
  ASSERT_EQ(GridModel()->rowCount(), 1);
  EXPECT_EQ(Cell(0, TRecordListModel::rlcShooter), name);
  const int viewport = grid->viewport()->width();
  for (int column : {TRecordListModel::rlcDate, TRecordListModel::rlcRange, TRecordListModel::rlcScore}) {
    const int right = grid->columnViewportPosition(column) + grid->columnWidth(column);
    EXPECT_LE(right, viewport) << column;
    EXPECT_GE(grid->columnViewportPosition(column), 0) << column;
  }
  EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
  SaveScreenshot(*owner, QStringLiteral("database-window-long-name.png"));
}

} // namespace
