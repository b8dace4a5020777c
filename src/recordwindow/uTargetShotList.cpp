/*
 * Holds the shot list's texts, one row per shot, and presents them to a table view with column
 * headers, alignment, bold or struck-out labels and shot colours. The window fills the rows with
 * SetRows. Edits of the windage, elevation and call columns reach setData, which passes them to
 * the edit handler, and that handler decides what is stored. The delegates draw an underline on
 * the editable cells; the call delegate supplies a drop-down editor and also reports a pick from
 * the list at once.
 */
#include "recordwindow/uTargetShotList.h"

#include "painter/uTargetPaint.h"
#include "painter/uTargetRules.h"

#include <QComboBox>
#include <QFont>
#include <QPainter>

TShotListModel::TShotListModel(QObject *parent) : QAbstractTableModel(parent) {}

void TShotListModel::SetRows(std::vector<TShotListRow> rows) {
  // Same non-zero count: one dataChanged over every cell. A change of count, or an empty list,
  // resets the model instead.
  if (rows.size() == FRows.size() && !rows.empty()) {
    // The same shots, refreshed: no reset, so that an open editor (a sight being spun) stays open.
    FRows = std::move(rows);
    emit dataChanged(index(0, 0), index(rowCount() - 1, slcCount - 1));
    return;
  }
  beginResetModel();
  FRows = std::move(rows);
  endResetModel();
}

void TShotListModel::SetCell(int row, int column, const QString &text) {
  QString &cell = FRows.at(std::size_t(row)).Cells.at(std::size_t(column));
  // An unchanged text emits nothing, so SetColumnTexts signals only the cells that really changed.
  if (cell == text)
    return;
  cell = text;
  emit dataChanged(index(row, column), index(row, column));
}

QStringList TShotListModel::ColumnTexts(int column) const {
  QStringList texts;
  texts.reserve(qsizetype(FRows.size()));
  for (const TShotListRow &row : FRows)
    texts.append(row.Cells.at(std::size_t(column)));
  return texts;
}

void TShotListModel::SetColumnTexts(int column, const QStringList &texts) {
  // Stops at the shorter of the rows and the texts; extra texts are ignored.
  for (int row = 0; row < rowCount() && row < texts.size(); ++row)
    SetCell(row, column, texts[row]);
}

int TShotListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(FRows.size()); }

int TShotListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : slcCount; }

QVariant TShotListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rowCount())
    return {};
  const TShotListRow &row = FRows[std::size_t(index.row())];
  switch (role) {
  case Qt::DisplayRole:
  case Qt::EditRole:
    return row.Cells.at(std::size_t(index.column()));
  case Qt::TextAlignmentRole:
    // The call column is left-aligned and every other column is centred.
    return index.column() == slcCall ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
  case Qt::FontRole:
    if (index.column() == slcShot) {
      QFont font;
      font.setBold(true);
      // A miss shows its label struck out.
      font.setStrikeOut(row.Miss);
      return font;
    }
    return {};
  case Qt::ForegroundRole:
    if (index.column() == slcShot)
      return ColorToQColor(row.Colour);
    return {};
  default:
    return {};
  }
}

QVariant TShotListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  // Nine headings in the order of TShotListColumn; the two minute-of-angle columns have blank
  // headings.
  static const char *const headers[slcCount] = {"Shot", "X, Y", "Score", "Windage", "", "Elevation", "", "Call", "idx"};
  return section >= 0 && section < slcCount ? QString::fromLatin1(headers[section]) : QString();
}

Qt::ItemFlags TShotListModel::flags(const QModelIndex &index) const {
  Qt::ItemFlags result = QAbstractTableModel::flags(index);
  if (index.isValid() && IsEditableColumn(index.column()))
    result |= Qt::ItemIsEditable;
  return result;
}

bool TShotListModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !IsEditableColumn(index.column()))
    return false;
  // The handler's result is not checked: setData returns true for every editable cell, and with a
  // handler set the model stores nothing itself.
  if (FOnEdited)
    FOnEdited(index.row(), index.column(), value.toString());
  else
    SetCell(index.row(), index.column(), value.toString());
  return true;
}

void TShotListLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const {
  // The line is drawn after the default paint so that it lies over the cell's content.
  QStyledItemDelegate::paint(painter, option, index);
  if (TShotListModel::IsEditableColumn(index.column()))
    PaintEditLine(painter, option);
}

void TShotListLineDelegate::PaintEditLine(QPainter *painter, const QStyleOptionViewItem &option) {
  painter->save();
  painter->setPen(QPen(option.palette.color(QPalette::Mid), 1));
  const QRect cell = option.rect;
  // The line runs along the bottom edge in the palette's mid colour, 2 px in from each side.
  painter->drawLine(cell.left() + 2, cell.bottom(), cell.right() - 2, cell.bottom());
  painter->restore();
}

QWidget *TCallDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const {
  auto *combo = new QComboBox(parent);
  combo->setEditable(true);
  combo->setMaxVisibleItems(10);
  // Typed text is not added to the list, but currentText still carries it to setModelData.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->addItems(CallStrings());
  // A persistent index keeps the lambda pointing at the same cell if rows change while the combo
  // is open.
  const QPersistentModelIndex cell(index);
  // A pick from the list emits CallChosen before the edit ends; setModelData still commits the
  // text when the editor closes.
  connect(combo, &QComboBox::activated, this,
          [this, combo, cell](int item) { emit CallChosen(cell, combo->itemText(item)); });
  return combo;
}

void TCallDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
  auto *combo = static_cast<QComboBox *>(editor);
  combo->setEditText(index.data(Qt::EditRole).toString());
}

void TCallDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const {
  model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
}

void TShotListWindageDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const {
  // The spin delegate draws the cell first, then the edit line is added on top.
  TWindageSpinDelegate::paint(painter, option, index);
  TShotListLineDelegate::PaintEditLine(painter, option);
}
