/*
 * Holds the record window's details as caption and value pairs in a two-column table, and supplies
 * the delegate that edits and paints them. Reset lays down the ten fixed rows in the order of
 * TDetailsRow and then appends the attribute rows. Values arrive through SetValue. A finished edit
 * of the value column reaches setData, which hands it to the validate handler when one is set;
 * that handler must store the value itself, and without a handler the model stores the value
 * directly. The delegate forwards editor creation, loading and saving for the elevation, windage
 * and foresight rows to their own spin delegates, and uses default editing for every other row.
 */
#include "recordwindow/uTargetDetailsGrid.h"

#include "painter/uTargetRules.h"
#include "recordwindow/uTargetSpinEdit.h"

#include <QApplication>
#include <QFont>
#include <QPainter>

TDetailsModel::TDetailsModel(QObject *parent) : QAbstractTableModel(parent) {}

// Rows are addressed by TDetailsRow, so the captions must stay in that enum's order. For example,
// drStatus is 9 and its row shows "Status". Every value stays empty until SetValue fills it.
void TDetailsModel::Reset(const std::vector<std::pair<QString, QString>> &attributes) {
  beginResetModel();
  FRows.clear();
  for (const char *caption :
       {"Name", "Form", "Range", "Date & Time", "Elevation", "Windage", "Foresight", "Comment", "Score", "Status"})
    FRows.emplace_back(QString::fromLatin1(caption), QString());
  // drFirstAttribute is 10, so the first attribute lands at row 10 and AttributeCount counts from
  // there.
  FRows.insert(FRows.end(), attributes.begin(), attributes.end());
  endResetModel();
}

void TDetailsModel::SetValue(int row, const QString &text) {
  // at() throws on a row outside the list, and only the value cell of that row is reported as
  // changed.
  FRows.at(std::size_t(row)).second = text;
  emit dataChanged(index(row, 1), index(row, 1));
}

int TDetailsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(FRows.size()); }

int TDetailsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 2; }

QVariant TDetailsModel::data(const QModelIndex &index, int role) const {
  // A row past the end gives an empty variant rather than indexing out of range.
  if (!index.isValid() || index.row() >= rowCount())
    return {};
  const auto &row = FRows[std::size_t(index.row())];
  switch (role) {
  case Qt::DisplayRole:
    return index.column() == 0 ? row.first : row.second;
  case Qt::EditRole:
    // The windage editor reads a wind value: the minute mark is taken off before it opens.
    if (index.column() == 1 && index.row() == drWindage && row.second.endsWith(u'\''))
      return row.second.chopped(1);
    return index.column() == 0 ? row.first : row.second;
  case Qt::FontRole:
    if (index.column() == 0) {
      QFont font;
      font.setBold(true);
      return font;
    }
    return {};
  case Qt::ForegroundRole:
    if (index.column() == 1 && index.row() == drStatus)
      return row.second == QStringLiteral("Complete") ? QColor(Qt::darkGreen) : QColor(Qt::red);
    return {};
  default:
    return {};
  }
}

Qt::ItemFlags TDetailsModel::flags(const QModelIndex &index) const {
  Qt::ItemFlags result = QAbstractTableModel::flags(index);
  // Only the value column of rows 4 to 7 (elevation to comment) and of the attribute rows takes
  // the editable flag; captions are never editable.
  if (index.isValid() && index.column() == 1 && IsEditableRow(index.row()))
    result |= Qt::ItemIsEditable;
  return result;
}

bool TDetailsModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.column() != 1 || !IsEditableRow(index.row()))
    return false;
  // With a handler, its answer is returned and the model stores nothing itself; the handler has to
  // call SetValue for an accepted value to show.
  if (FOnValidate)
    return FOnValidate(index.row(), value.toString());
  SetValue(index.row(), value.toString());
  return true;
}

// Elevation spins from -99 to 99 in steps of 0.25 with two decimals, and foresight from 0 to 99 in
// steps of 0.1. Both are parented to this delegate; the windage delegate comes from the caller and
// is only referred to.
TDetailsDelegate::TDetailsDelegate(QStyledItemDelegate *windageEditor, QObject *parent)
    : QStyledItemDelegate(parent), FWindage(windageEditor), FElevation(new TFloatSpinDelegate(-99, 99, 0.25, 2, this)),
      FForesight(new TFloatSpinDelegate(0, 99, 0.1, -1, this)) {
  // The casts reach the spin-delegate setters of the objects built in the initialiser list. Each
  // sight text is accepted only when its parser returns a value.
  auto *foresight = static_cast<TFloatSpinDelegate *>(FForesight);
  foresight->SetSuffixText(QStringLiteral("mm"));
  foresight->SetSightText(TSightField::Foresight,
                          [](const QString &text) { return ParseDetailsForesight(text).has_value(); });
  auto *elevation = static_cast<TFloatSpinDelegate *>(FElevation);
  elevation->SetSuffixText(QStringLiteral("'"));
  elevation->SetSightText(TSightField::Elevation,
                          [](const QString &text) { return ParseDetailsElevation(text).has_value(); });
}

// Rows other than these three give null, so each caller falls back to the base class.
QStyledItemDelegate *TDetailsDelegate::Delegate(const QModelIndex &index) const {
  switch (index.row()) {
  case drElevation:
    return FElevation;
  case drWindage:
    return FWindage;
  case drForesight:
    return FForesight;
  default:
    return nullptr;
  }
}

void TDetailsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
  // Input rows run from date to comment plus the attributes. They get the base colour with
  // button-colour lines above and below, and the default paint then draws the text over that.
  if (index.column() == 1 && TDetailsModel::IsInputRow(index.row())) {
    const QPalette palette = option.widget ? option.widget->palette() : QApplication::palette();
    painter->fillRect(option.rect, palette.color(QPalette::Base));
    painter->setPen(palette.color(QPalette::Button));
    painter->drawLine(option.rect.topLeft(), option.rect.topRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
  }
  QStyledItemDelegate::paint(painter, option, index);
}

QWidget *TDetailsDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const {
  if (QStyledItemDelegate *delegate = Delegate(index))
    return delegate->createEditor(parent, option, index);
  return QStyledItemDelegate::createEditor(parent, option, index);
}

void TDetailsDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
  if (QStyledItemDelegate *delegate = Delegate(index))
    delegate->setEditorData(editor, index);
  else
    QStyledItemDelegate::setEditorData(editor, index);
}

void TDetailsDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const {
  if (QStyledItemDelegate *delegate = Delegate(index))
    delegate->setModelData(editor, model, index);
  else
    QStyledItemDelegate::setModelData(editor, model, index);
}

void TDetailsDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const {
  // Every editor, whichever delegate made it, is sized exactly to the cell rectangle.
  editor->setGeometry(option.rect);
  (void)index;
}
