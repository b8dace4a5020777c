/*
 * Provides the grid's three table models and its sort proxy. The record list scores each record of
 * a recordset once in Load and stores the row's values and formatted texts, so data() only reads
 * stored rows. The statistics model wraps a TStatisticsTable, and the message model shows a single
 * cell. All three answer CylindraSortRole, which the proxy compares as date-times when both sides
 * are QDateTime and by natural text order otherwise. Every load replaces all rows inside one model
 * reset.
 */
#include "databasewindow/uCylindraModels.h"

#include "foundation/NaturalSort.h"
#include "foundation/uRecordDateText.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QLocale>

namespace {

// Indexed by TColumn. The GUID column's heading is empty, and the grid treats an empty heading as
// a column that cannot be sorted.
const char *const RecordListHeadings[TRecordListModel::rlcCount] = {"Form",  "Shooter", "Date",  "Range",
                                                                    "Score", "Shots",   "Ratio", ""};

QFont BoldFont() {
  QFont font;
  font.setBold(true);
  return font;
}

QFont UnderlinedFont() {
  QFont font;
  font.setUnderline(true);
  return font;
}

// Wall-clock values compared as they are: no time-zone rule may move or drop a time inside a
// daylight-saving gap.
QDateTime RecordDate(TDateTime value) {
  QDate date;
  QTime time;
  DecodeDateTime(value, date, time);
  // UTC has no daylight-saving gaps, so every decoded date and time gives a valid QDateTime whose
  // order follows its wall-clock fields.
  return QDateTime(date, time, Qt::UTC);
}

} // namespace

// ---- Record list --------------------------------------------------------------------------------------

TRecordListModel::TRecordListModel(QObject *parent) : QAbstractTableModel(parent) {}

void TRecordListModel::Load(TProviderDetailsSql &recordset) {
  // The reset brackets the whole refill, so views drop their indexes once instead of once per row.
  beginResetModel();
  FRows.clear();
  FRows.reserve(std::size_t(recordset.Count()));
  // One record scores each card in turn. It joins the details with the database's shooter, form
  // and range as the recordset's full records do, without keeping a full record per row.
  TShootRecord record;
  record.Shots().SetMoAConvention(recordset.MoAConvention());
  const TShootSqlDatabase *database = recordset.Database();
  // Without a database, every lookup below is null and each row takes the recordset's
  // placeholders.
  TProviderForm *forms = database ? database->Forms() : nullptr;
  TProviderShooter *shooters = database ? database->Shooters() : nullptr;
  TProviderRange *ranges = database ? database->Ranges() : nullptr;
  TRecordDateTexts dates;
  for (int i = 0; i < recordset.Count(); ++i) {
    TShootDetails *details = recordset.Data(i);
    const TRecordKeys &keys = details->Keys();
    const TProviderFormItem *form = forms ? forms->ByGuid(keys.FormName()) : nullptr;
    const TProviderShooterItem *shooter = shooters ? shooters->ByGuid(keys.ShooterName()) : nullptr;
    const TProviderRangeItem *range = ranges ? ranges->ByGuid(keys.RangeName()) : nullptr;
    // The placeholders of a record whose shooter, form or range is missing are only read.
    record.SetForm(form ? form->Data() : const_cast<TShootForm *>(&recordset.InvalidForm()));
    record.SetShooter(shooter ? shooter->Data() : const_cast<TShooter *>(&recordset.InvalidShooter()));
    record.SetRange(range ? range->Data() : const_cast<TRange *>(&recordset.InvalidRange()));
    record.SetDetails(details);

    TRow row;
    row.Values = MakeRecordListRow(record);
    // A record's GUID is its details' (the scoring record is the same object for every row).
    row.Values.Guid = details->PrimaryKey();
    // The texts are formatted once here, so data() returns stored strings during painting and
    // sorting.
    row.DateText = dates.Text(row.Values.Date);
    row.ShotsText = row.Values.ShotsText();
    row.RatioText = row.Values.RatioText();
    FRows.push_back(std::move(row));
  }
  // Leaves the cards unwatched, ready for the full records of the recordset.
  record.SetDetails(nullptr);
  endResetModel();
}

void TRecordListModel::Clear() {
  beginResetModel();
  FRows.clear();
  endResetModel();
}

int TRecordListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(FRows.size()); }

int TRecordListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rlcCount; }

QVariant TRecordListModel::data(const QModelIndex &index, int role) const {
  // Rows past the end, for example during a reset, give an empty variant.
  if (!index.isValid() || index.row() >= int(FRows.size()))
    return QVariant();
  const TRow &row = FRows[std::size_t(index.row())];
  switch (role) {
  // The display and sort roles share their values, except the date: it sorts by its QDateTime but
  // displays its formatted text.
  case Qt::DisplayRole:
  case CylindraSortRole:
    switch (index.column()) {
    case rlcForm:
      return row.Values.Form;
    case rlcShooter:
      return row.Values.Shooter;
    case rlcDate:
      if (role == CylindraSortRole)
        return RecordDate(row.Values.Date);
      return row.DateText;
    case rlcRange:
      return row.Values.Range;
    case rlcScore:
      return row.Values.Score;
    case rlcShots:
      return row.ShotsText;
    case rlcRatio:
      return row.RatioText;
    case rlcGuid:
      return row.Values.Guid;
    default:
      return QVariant();
    }
  case Qt::ForegroundRole:
    // Shots are green when the card is complete and red otherwise.
    if (index.column() == rlcShots)
      return row.Values.ShotsComplete() ? CylindraGood() : CylindraBad();
    return QVariant();
  case Qt::FontRole:
    if (index.column() == rlcForm)
      return UnderlinedFont();
    return QVariant();
  default:
    return QVariant();
  }
}

QVariant TRecordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Horizontal sections within the column count get their heading in a bold font; any other
  // section goes to the base class.
  if (orientation != Qt::Horizontal || section < 0 || section >= rlcCount)
    return QAbstractTableModel::headerData(section, orientation, role);
  if (role == Qt::DisplayRole)
    return QString::fromLatin1(RecordListHeadings[section]);
  if (role == Qt::FontRole)
    return BoldFont();
  return QVariant();
}

// ---- Statistics table -----------------------------------------------------------------------------------

TStatisticsTableModel::TStatisticsTableModel(QObject *parent) : QAbstractTableModel(parent) {}

// The table is taken by value and moved in, all inside a reset.
void TStatisticsTableModel::Load(TStatisticsTable table) {
  beginResetModel();
  FTable = std::move(table);
  endResetModel();
}

// Clearing loads an empty table, so both row and column counts fall to the empty table's.
void TStatisticsTableModel::Clear() { Load(TStatisticsTable()); }

int TStatisticsTableModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : FTable.RowCount();
}

int TStatisticsTableModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : FTable.ColumnCount();
}

QVariant TStatisticsTableModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= FTable.RowCount())
    return QVariant();
  const QStringList &row = FTable.Rows[std::size_t(index.row())];
  switch (role) {
  case Qt::DisplayRole:
  case CylindraSortRole:
    // Every column of a statistics table sorts by its text in natural order.
    return index.column() < row.size() ? row[index.column()] : QString();
  case Qt::ForegroundRole:
    // Columns beyond the colour list, and those marked sccNone, keep the view's default colour.
    if (std::size_t(index.column()) < FTable.Colours.size()) {
      switch (FTable.Colours[std::size_t(index.column())]) {
      case sccGreen:
        return CylindraGood();
      case sccRed:
        return CylindraBad();
      case sccNone:
        break;
      }
    }
    return QVariant();
  case Qt::FontRole:
    if (index.column() == 0)
      return UnderlinedFont();
    return QVariant();
  default:
    return QVariant();
  }
}

QVariant TStatisticsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= FTable.ColumnCount())
    return QAbstractTableModel::headerData(section, orientation, role);
  if (role == Qt::DisplayRole)
    return FTable.Headings[section];
  if (role == Qt::FontRole)
    return BoldFont();
  return QVariant();
}

// ---- Message ----------------------------------------------------------------------------------------------

TMessageModel::TMessageModel(QObject *parent) : QAbstractTableModel(parent) {}

void TMessageModel::SetText(const QString &text) {
  beginResetModel();
  FText = text;
  endResetModel();
}

int TMessageModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 1; }

int TMessageModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 1; }

// The model has a single cell, so every valid index gets the text.
QVariant TMessageModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid())
    return QVariant();
  switch (role) {
  case Qt::DisplayRole:
    return FText;
  case Qt::FontRole:
    return BoldFont();
  case Qt::TextAlignmentRole:
    return int(Qt::AlignCenter);
  default:
    return QVariant();
  }
}

QVariant TMessageModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The single column's heading is empty, leaving nothing to sort by.
  if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
    return QString();
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TMessageModel::flags(const QModelIndex &index) const {
  // Enabled but neither selectable nor editable.
  return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// ---- Sorting ------------------------------------------------------------------------------------------------

TCylindraSortProxy::TCylindraSortProxy(QObject *parent) : QSortFilterProxyModel(parent) {
  // Every comparison reads this role from the source model.
  setSortRole(CylindraSortRole);
  // The window sorts on a header click and after each reload, never behind the user's back.
  setDynamicSortFilter(false);
}

bool TCylindraSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const {
  const QVariant a = left.data(CylindraSortRole);
  const QVariant b = right.data(CylindraSortRole);
  // When only one side is a date, both sides fall back to text. In natural order, "Form 2" sorts
  // before "Form 10".
  if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
    return a.toDateTime() < b.toDateTime();
  return CompareTextNat(a.toString(), b.toString()) < 0;
}
