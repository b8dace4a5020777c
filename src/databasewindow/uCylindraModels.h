#pragma once

// The table models behind the database window's grid: the record list, a statistics table and a
// one-cell message, with the proxy that sorts them. The models hold formatted rows, so the grid needs
// no widget per cell however many records are listed.

#include "databasewindow/uRecordList.h"
#include "databasewindow/uStatisticsTables.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <vector>

class TProviderDetailsSql;

// What the database window's grid shows.
enum TCylindraViewMode : int { cvmNone, cvmDatabase, cvmStatisticsShooter, cvmStatisticsFormRange };
constexpr int CylindraViewModeCount = 4;

// The raw value a column sorts by: a QDateTime for dates, otherwise the text in natural order.
constexpr int CylindraSortRole = Qt::UserRole + 1;

// The colours of the grids: complete and best values green, incomplete and worst values red.
inline QColor CylindraGood() { return QColor(0, 128, 0); }
inline QColor CylindraBad() { return QColor(255, 0, 0); }

class TRecordListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum TColumn : int { rlcForm, rlcShooter, rlcDate, rlcRange, rlcScore, rlcShots, rlcRatio, rlcGuid, rlcCount };

  explicit TRecordListModel(QObject *parent = nullptr);

  // One row per record of the recordset, in the recordset's order.
  void Load(TProviderDetailsSql &recordset);
  void Clear();

  const TRecordListRow &Row(int row) const { return FRows.at(std::size_t(row)).Values; }
  // The hidden GUID text of the row (what finds the row's record).
  QString GuidText(int row) const { return Row(row).Guid; }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
  struct TRow {
    TRecordListRow Values;
    QString DateText;
    QString ShotsText;
    QString RatioText;
  };
  std::vector<TRow> FRows;
};

// A statistics table: one row per summarised shooter, range or form, its columns coloured as the
// table says.
class TStatisticsTableModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TStatisticsTableModel(QObject *parent = nullptr);

  void Load(TStatisticsTable table);
  void Clear();
  const TStatisticsTable &Table() const { return FTable; }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
  TStatisticsTable FTable;
};

// One bold, centred line in place of a table: what the grid shows when there is nothing to list.
// Its cell cannot be selected.
class TMessageModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TMessageModel(QObject *parent = nullptr);

  void SetText(const QString &text);
  const QString &Text() const { return FText; }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
  QString FText;
};

// Sorts by CylindraSortRole: dates as dates, everything else by natural text order.
class TCylindraSortProxy : public QSortFilterProxyModel {
  Q_OBJECT
public:
  explicit TCylindraSortProxy(QObject *parent = nullptr);

protected:
  bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};
