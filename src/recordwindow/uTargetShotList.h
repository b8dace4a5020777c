#pragma once

// The shot list of the record window: one row per shot in firing order with its label, score,
// sights, minute-of-angle texts and call. The model holds the texts the grid shows; the window
// fills it from the record and writes the edited sights and calls back to the shots.

#include "recordwindow/uWindageSpinEdit.h"
#include "foundation/uGlobal.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <array>
#include <functional>
#include <vector>

enum TShotListColumn : int {
  slcShot,
  slcXY,
  slcScore,
  slcWindage,
  slcWindMoA,
  slcElevation,
  slcElevationMoA,
  slcCall,
  slcIndex,
  slcCount
};

struct TShotListRow {
  std::array<QString, slcCount> Cells;
  TColor Colour = 0;
  bool Miss = false;
};

class TShotListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TShotListModel(QObject *parent = nullptr);

  void SetRows(std::vector<TShotListRow> rows);
  const TShotListRow &Row(int row) const { return FRows.at(std::size_t(row)); }
  QString Cell(int row, int column) const { return FRows.at(std::size_t(row)).Cells.at(std::size_t(column)); }
  void SetCell(int row, int column, const QString &text);
  // The texts of one column, top to bottom, and back.
  QStringList ColumnTexts(int column) const;
  void SetColumnTexts(int column, const QStringList &texts);
  static bool IsEditableColumn(int column) {
    return column == slcWindage || column == slcElevation || column == slcCall;
  }

  // Told when an edit of a cell ends with `text`; the handler stores what it accepts.
  using TEditHandler = std::function<void(int row, int column, const QString &text)>;
  void SetOnEdited(TEditHandler handler) { FOnEdited = std::move(handler); }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
  std::vector<TShotListRow> FRows;
  TEditHandler FOnEdited;
};

// Draws the thin line along the bottom of the editable cells, over whatever delegate draws them.
class TShotListLineDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  static void PaintEditLine(QPainter *painter, const QStyleOptionViewItem &option);
};

// The call column's editor: an editable drop-down of the ten calls, ten lines high.
class TCallDelegate : public TShotListLineDelegate {
  Q_OBJECT
public:
  using TShotListLineDelegate::TShotListLineDelegate;
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

signals:
  // A call chosen from the list (before the edit ends).
  void CallChosen(const QModelIndex &index, const QString &call) const;
};

// The windage column's spin editor, with the line of the editable cells.
class TShotListWindageDelegate : public TWindageSpinDelegate {
  Q_OBJECT
public:
  using TWindageSpinDelegate::TWindageSpinDelegate;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
