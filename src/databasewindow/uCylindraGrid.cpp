// The database window's record list: messages or a model in the grid, column widths remembered per
// view, sorting, the conditions of the listed and selected records, and loading the list.

#include "databasewindow/uCylindra.h"

#include "foundation/NaturalSort.h"
#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "foundation/uTaskRunner.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "persistence/uTags.h"
#include "shell/uAppManager.h"
#include "databasewindow/uCylindraIcons.h"
#include "databasewindow/uCylindraShared.h"
#include "shell/uDialogs.h"
#include "databasewindow/uFilterPanel.h"
#include "databasewindow/uFilterQuery.h"
#include "databasewindow/uStatisticsTables.h"
#include "statistics/uStatistics.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace CylindraShared;

namespace {

// Pixels added to each width measured by resizeColumnToContents, before the cap is applied: a
// measured 100 becomes 115, and a measured 250 becomes min(265, 260) = 260.
constexpr int AutoSizeMargin = 15;
// The widest a column is made to fit its texts: a long name (an older database may hold names of
// hundreds of characters) is cut to "..." with the whole name in its tooltip, and leaves the other
// columns in sight.
constexpr int MaxAutoColumnWidth = 260;

// Shown through the message model when a load lists nothing; the filter hint is appended only
// while a filter query is set.
const QString MessageNoRecords = QStringLiteral("This category does not have any records.");
const QString MessageCheckFilter = QStringLiteral(" Check your filter settings.");

} // namespace

// The message model is reset with the new text first; ShowGridModel then swaps the proxy's source
// only if the message was not already showing.
void TCylindra::ShowGridMessage(const QString &text) {
  FMessageModel->SetText(text);
  ShowGridModel(FMessageModel);
}

// Empty while any table model is shown, so a comparison with a message text holds only when that
// message is on screen.
QString TCylindra::GridMessage() const {
  return FProxy->sourceModel() == FMessageModel ? FMessageModel->Text() : QString();
}

// FSizingColumns is raised for the whole switch, so header resizes caused by the model change or
// the resize-mode change are not taken for user drags in ColumnResized.
void TCylindra::ShowGridModel(QAbstractItemModel *model) {
  FSizingColumns = true;
  if (FProxy->sourceModel() != model)
    FProxy->setSourceModel(model);
  QHeaderView *header = FGrid->horizontalHeader();
  const bool message = model == FMessageModel;
  if (message) {
    // One column across the grid; nothing to select, sort or focus.
    FProxy->sort(-1);
    header->setSortIndicatorShown(false);
    header->hide();
    header->setSectionResizeMode(QHeaderView::Stretch);
    FGrid->setSelectionMode(QAbstractItemView::NoSelection);
    FGrid->setFocusPolicy(Qt::NoFocus);
    // Focus is moved on before the grid stops accepting it, so it does not stay on a widget with
    // NoFocus.
    if (FGrid->hasFocus())
      focusNextChild();
  } else {
    header->show();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The last column takes what is left of the width.
    header->setStretchLastSection(true);
    FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FGrid->setFocusPolicy(Qt::StrongFocus);
  }
  // Index rlcGuid (7) is hidden only while the record list is shown; for any other model that
  // index is an ordinary column and is shown again.
  FGrid->setColumnHidden(TRecordListModel::rlcGuid, model == FRecordModel);
  FSizingColumns = false;
}

namespace {
// The last column shown: it stretches to the grid's width, so its width is neither measured nor
// remembered (a remembered stretch would overflow a narrower grid and bring a needless scroll bar).
int StretchedColumn(const QTableView *grid) {
  const QHeaderView *header = grid->horizontalHeader();
  // Walks visual positions from the right, so columns the user has moved are handled. For example,
  // with the GUID hidden at the end of the record list, this returns Ratio. The result is -1 when
  // every section is hidden or there are none.
  for (int visual = header->count() - 1; visual >= 0; --visual) {
    const int logical = header->logicalIndex(visual);
    if (!header->isSectionHidden(logical))
      return logical;
  }
  return -1;
}
} // namespace

// Each shown column except the stretched one is fitted to its contents, widened by the margin and
// capped. FSizingColumns keeps these resizes out of the remembered widths.
void TCylindra::AutoSizeColumns() {
  FSizingColumns = true;
  const int stretched = StretchedColumn(FGrid);
  for (int column = 0; column < FProxy->columnCount(); ++column) {
    if (FGrid->isColumnHidden(column) || column == stretched)
      continue;
    FGrid->resizeColumnToContents(column);
    FGrid->setColumnWidth(column, std::min(FGrid->columnWidth(column) + AutoSizeMargin, MaxAutoColumnWidth));
  }
  FSizingColumns = false;
}

// Copies the grid's widths into the array for mode, writing 0 for a hidden column; Restore skips
// zeros. Only columns present both in the proxy and in the array are touched.
void TCylindra::StoreStringGridColWidths(TCylindraViewMode mode) {
  auto &sizes = FColumnSizes[std::size_t(mode)];
  for (int column = 0; column < std::min<int>(FProxy->columnCount(), int(sizes.size())); ++column)
    sizes[std::size_t(column)] = FGrid->isColumnHidden(column) ? 0 : FGrid->columnWidth(column);
}

// Applies remembered widths, skipping zeros, hidden columns and the stretched column, whose width
// the header sets itself.
void TCylindra::RestoreStringGridColWidths(TCylindraViewMode mode) {
  FSizingColumns = true;
  const auto &sizes = FColumnSizes[std::size_t(mode)];
  const int stretched = StretchedColumn(FGrid);
  for (int column = 0; column < std::min<int>(FProxy->columnCount(), int(sizes.size())); ++column)
    if (sizes[std::size_t(column)] > 0 && !FGrid->isColumnHidden(column) && column != stretched)
      FGrid->setColumnWidth(column, sizes[std::size_t(column)]);
  FSizingColumns = false;
}

void TCylindra::ColumnResized(int section, int newSize) {
  // Only widths the user drags are remembered.
  if (FSizingColumns || FLoading || FViewMode == cvmNone || newSize <= 0 || FGrid->isColumnHidden(section) ||
      section == StretchedColumn(FGrid))
    return;
  // Widths are kept per view mode, so the record list and each statistics table keep their own. A
  // section beyond the mode's array is dropped.
  auto &sizes = FColumnSizes[std::size_t(FViewMode)];
  if (section >= 0 && section < int(sizes.size()))
    sizes[std::size_t(section)] = newSize;
}

// Reapplies FSortColumn and FSortOrder to whatever model is shown; the proxy does not re-sort on
// its own, so this must follow every load. A column out of range for the current model, the
// message, or a column without a heading returns the proxy to source order.
void TCylindra::SortGrid() {
  QHeaderView *header = FGrid->horizontalHeader();
  const bool sortable = FSortColumn >= 0 && FSortColumn < FProxy->columnCount() &&
                        FProxy->sourceModel() != FMessageModel &&
                        !FProxy->headerData(FSortColumn, Qt::Horizontal).toString().trimmed().isEmpty();
  if (!sortable) {
    FProxy->sort(-1);
    header->setSortIndicatorShown(false);
    return;
  }
  // The status message stays until the caller clears it; HeaderClicked and LoadDatabase both do so
  // afterwards.
  statusBar()->showMessage(QStringLiteral("Sorting by ") + FProxy->headerData(FSortColumn, Qt::Horizontal).toString() +
                           QStringLiteral("..."));
  FProxy->sort(FSortColumn, FSortOrder);
  header->setSortIndicator(FSortColumn, FSortOrder);
  header->setSortIndicatorShown(true);
}

void TCylindra::HeaderClicked(int section) {
  // A message and a column without heading (the hidden GUID) do not sort.
  if (FProxy->sourceModel() == FMessageModel ||
      FProxy->headerData(section, Qt::Horizontal).toString().trimmed().isEmpty())
    return;
  // Clicking the sorted column flips its order, and any other column starts ascending. For
  // example, Score ascending, then a click on Score gives descending, then a click on Date gives
  // Date ascending.
  if (section == FSortColumn)
    FSortOrder = FSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  else
    FSortOrder = Qt::AscendingOrder;
  FSortColumn = section;
  PushHourglass(Qt::WaitCursor);
  SortGrid();
  statusBar()->clearMessage();
  PopHourglass();
}

// Maps a row as shown, after sorting, to the model's row; out-of-range view rows give -1. Column 0
// is used because only the row is wanted.
int TCylindra::SourceRow(int viewRow) const {
  if (viewRow < 0 || viewRow >= FProxy->rowCount())
    return -1;
  return FProxy->mapToSource(FProxy->index(viewRow, 0)).row();
}

QList<int> TCylindra::SelectedViewRows() const {
  QList<int> rows;
  // selectedRows() reports positions in the view (the proxy), not in the model; callers map them
  // through SourceRow.
  for (const QModelIndex &index : FGrid->selectionModel()->selectedRows())
    rows.append(index.row());
  return rows;
}

// Picks the column by the branch the selected node hangs under: a form, range or shooter node
// limits the list to records with that GUID. Any other selection, including none, gets 1 = 1,
// which matches every record and still accepts an appended AND.
TSqlWhere TCylindra::NodeRecordsCondition() const {
  const QTreeWidgetItem *node = SelectedNode();
  if (const TProviderItem *item = NodeItem(node)) {
    const QString guid = GuidToText(item->Data()->Guid());
    if (node->parent() == FNodeForm)
      return TSqlWhere::Equals(QStringLiteral("formGuid"), guid);
    if (node->parent() == FNodeRange)
      return TSqlWhere::Equals(QStringLiteral("rangeGuid"), guid);
    if (node->parent() == FNodeShooter)
      return TSqlWhere::Equals(QStringLiteral("shooterGuid"), guid);
  }
  return TSqlWhere(QStringLiteral("1 = 1"));
}

// Uses the same branch test as NodeRecordsCondition, but sets at most one key; the other keys keep
// their default values.
TNewCardKeys TCylindra::SelectedNodeKeys() const {
  TNewCardKeys keys;
  const QTreeWidgetItem *node = SelectedNode();
  if (const TProviderItem *item = NodeItem(node)) {
    const QString guid = GuidToText(item->Data()->Guid());
    if (node->parent() == FNodeForm)
      keys.Form = guid;
    else if (node->parent() == FNodeRange)
      keys.Range = guid;
    else if (node->parent() == FNodeShooter)
      keys.Shooter = guid;
  }
  return keys;
}

// The node's condition comes first and the filter is appended with AND; with no filter, the node's
// condition stands alone.
TSqlWhere TCylindra::ActiveRecordsetCondition() const {
  TSqlWhere condition = NodeRecordsCondition();
  if (!FFilterQuery.IsEmpty())
    condition += QStringLiteral(" AND ") + FFilterQuery;
  return condition;
}

std::unique_ptr<TProviderDetailsSql> TCylindra::GetActiveRecordset() {
  return FSqlDatabase.DetailsInterface().GetRecordset(ActiveRecordsetCondition());
}

// With nothing selected, the current cell's row stands in, so a single focused record still
// counts. Rows are mapped to the source to read their GUIDs. With any model other than the record
// list, the GUID list stays empty.
TSqlWhere TCylindra::SelectedRecordsetCondition() const {
  QList<int> rows = SelectedViewRows();
  if (rows.isEmpty() && FGrid->currentIndex().isValid())
    rows.append(FGrid->currentIndex().row());
  QStringList guids;
  if (FProxy->sourceModel() == FRecordModel)
    for (int row : rows) {
      const int source = SourceRow(row);
      const QString guid = source >= 0 ? FRecordModel->GuidText(source) : QString();
      if (!guid.isEmpty())
        guids.append(guid);
    }
  return TSqlWhere::In(QStringLiteral("guid"), guids);
}

std::unique_ptr<TProviderDetailsSql> TCylindra::GetSelectedRecordset() {
  return FSqlDatabase.DetailsInterface().GetRecordset(SelectedRecordsetCondition());
}

// Returns nullptr unless the record list is shown with a loaded recordset and the view row maps to
// a source row.
TProviderRecordItem *TCylindra::StringGridRecord(int row) {
  if (!FVisibleRecordset || FProxy->sourceModel() != FRecordModel)
    return nullptr;
  const int source = SourceRow(row);
  if (source < 0)
    return nullptr;
  const QString guidText = FRecordModel->GuidText(source);
  // A cell that is not a GUID finds no record.
  if (TextToGuid(guidText).isNull())
    return nullptr;
  return FVisibleRecordset->FullRecordByGuid(guidText).get();
}

void TCylindra::LoadDatabase() {
  // FLoading keeps resizes during the reload out of the remembered widths, and grid updates stay
  // off while the model refills.
  FLoading = true;
  PushHourglass(Qt::WaitCursor);
  FGrid->setUpdatesEnabled(false);
  try {
    FVisibleRecordset.reset();
    FVisibleRecordset = GetActiveRecordset();
    FRecordModel->Load(*FVisibleRecordset);
  } catch (...) {
    FRecordModel->Clear();
    FGrid->setUpdatesEnabled(true);
    FLoading = false;
    PopHourglass();
    ShowGridMessage(MessageNoRecords);
    throw;
  }
  FHiddenByFilter = 0;
  if (!FFilterQuery.IsEmpty()) {
    // What the filter hides: the node's records without it, less those listed.
    try {
      const TSqlWhere condition = NodeRecordsCondition();
      // Counts the node's records without the filter; the listed rows are subtracted and the
      // result is clamped at 0. For example, 120 in the node with 95 listed gives 25 hidden.
      TSqliteStatement count(FSqlDatabase.Connection(), QStringLiteral("SELECT COUNT(*) FROM ") +
                                                            FSqlDatabase.GetTableName(SqlTables::Records) +
                                                            QStringLiteral(" WHERE ") + condition.Text());
      condition.Bind(count);
      if (count.Step())
        FHiddenByFilter = std::max(0, count.ColumnInt(0) - FRecordModel->rowCount());
    } catch (const EVantoroError &) {
      // The count is a courtesy; the list stands without it.
    }
  }
  // An empty list shows a message and sets cvmNone, so ColumnResized ignores resizes of the
  // message grid and the sizing below is skipped.
  if (FRecordModel->rowCount() > 0) {
    ShowGridModel(FRecordModel);
    FViewMode = cvmDatabase;
  } else {
    ShowGridMessage(FFilterQuery.IsEmpty() ? MessageNoRecords : MessageNoRecords + MessageCheckFilter);
    FViewMode = cvmNone;
  }
  FGrid->setUpdatesEnabled(true);
  FLoading = false;
  PopHourglass();

  if (FViewMode == cvmDatabase) {
    statusBar()->showMessage(QStringLiteral("Sizing Columns..."));
    // Widths are measured the first time only; later lists take the remembered ones.
    if (FColumnSizes[cvmDatabase][1] != 0) {
      RestoreStringGridColWidths(cvmDatabase);
    } else {
      AutoSizeColumns();
      StoreStringGridColWidths(cvmDatabase);
    }
    // The sort runs last, so the kept sort column and order apply to the new rows.
    SortGrid();
  }
  statusBar()->clearMessage();
  UpdateToolbar();
}

// The listed count comes from the model and the hidden count from LoadDatabase, e.g. "3 records
// listed (2 hidden by the filter)". An empty list reports the hidden count only when the filter
// hid records and the grid is not asking for a category.
void TCylindra::UpdateStatusCount() {
  if (!FCountLabel)
    return;
  QString text;
  if (FViewMode == cvmDatabase && FProxy->sourceModel() == FRecordModel) {
    const int listed = FRecordModel->rowCount();
    text = listed == 1 ? QStringLiteral("1 record listed") : QStringLiteral("%1 records listed").arg(listed);
    if (FHiddenByFilter > 0)
      text += QStringLiteral(" (%1 hidden by the filter)").arg(FHiddenByFilter);
  } else if (FViewMode == cvmNone && FHiddenByFilter > 0 && GridMessage() != MessageSelectCategory) {
    text = QStringLiteral("No records listed (%1 hidden by the filter)").arg(FHiddenByFilter);
  }
  FCountLabel->setText(text);
}

// Does nothing when the computing indicator has not been created.
void TCylindra::ShowComputing(bool computing) {
  if (FComputing)
    FComputing->setVisible(computing);
}
