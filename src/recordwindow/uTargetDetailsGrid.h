#pragma once

// The details grid of the record window: captions and values of the record's shooter, form, range,
// date, sights, comment, score and status, then one row per attribute. The window validates every
// edit and stores what it accepts.

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

enum TDetailsRow : int {
  drName,
  drForm,
  drRange,
  drDateTime,
  drElevation,
  drWindage,
  drForesight,
  drComment,
  drScore,
  drStatus,
  drFirstAttribute
};

class TDetailsModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TDetailsModel(QObject *parent = nullptr);

  // The fixed rows with their captions and empty values, then the attributes (name and value).
  void Reset(const std::vector<std::pair<QString, QString>> &attributes);
  QString Caption(int row) const { return FRows.at(std::size_t(row)).first; }
  QString Value(int row) const { return FRows.at(std::size_t(row)).second; }
  void SetValue(int row, const QString &text);
  int AttributeCount() const { return rowCount() - drFirstAttribute; }
  // The value column of the date, sight, comment and attribute rows; the date through its dialog.
  static bool IsEditableRow(int row) { return row >= drElevation && (row <= drComment || row >= drFirstAttribute); }
  static bool IsInputRow(int row) { return row >= drDateTime && (row <= drComment || row >= drFirstAttribute); }

  // Told when an edit of a value ends; returns false to reject it. The handler stores the value.
  using TValidateHandler = std::function<bool(int row, const QString &text)>;
  void SetOnValidate(TValidateHandler handler) { FOnValidate = std::move(handler); }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
  std::vector<std::pair<QString, QString>> FRows;
  TValidateHandler FOnValidate;
};

// Paints the input cells on the window colour between two button-face lines, and hands each
// editable row the editor it needs.
class TDetailsDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  TDetailsDelegate(QStyledItemDelegate *windageEditor, QObject *parent);

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
  void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const override;

private:
  QStyledItemDelegate *Delegate(const QModelIndex &index) const;

  QStyledItemDelegate *FWindage;
  QStyledItemDelegate *FElevation;
  QStyledItemDelegate *FForesight;
};
