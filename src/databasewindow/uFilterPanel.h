#pragma once

// The filter panel below the database window's grid: a date range, a time-of-day range and a set
// of attribute conditions, each switched by its own master check box. The panel only collects the
// settings and says when they changed; the window turns them into its filter condition and decides
// whether the lists must be reloaded.

#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QStringListModel;
class QTimeEdit;
struct TFilterSettings;

// The attribute condition grid: row 0 the names, row 1 the value prefixes, one column per condition.
// Its cells are always being edited; Enter moves down, then on to the next condition.
class TTagGrid : public QTableWidget {
  Q_OBJECT
public:
  explicit TTagGrid(QWidget *parent = nullptr);

  // Completion of what is being typed: (row, column, text) -> the one suggestion, or empty.
  using TCompletion = std::function<QString(int row, int column, const QString &text)>;
  void SetCompletion(TCompletion completion) { FCompletion = std::move(completion); }
  QString Complete(int row, int column, const QString &text) const;

  QString CellText(int row, int column) const;
  void SetCellText(int row, int column, const QString &text);
  // Adds an empty condition column at the end.
  void AppendCondition();

signals:
  // An edit of the cell ended (the new text is already in the cell). Enter asks to move on.
  void EditEnded(int row, int column, bool moveOn);

protected:
  void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
  void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
  TCompletion FCompletion;
};

// The editor of a condition cell: a line edit whose completer offers the grid's one suggestion.
class TTagGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TTagGridDelegate(TTagGrid *grid);
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  bool eventFilter(QObject *object, QEvent *event) override;

private:
  TTagGrid *FGrid;
};

class TFilterPanel : public QWidget {
  Q_OBJECT
public:
  explicit TFilterPanel(QWidget *parent = nullptr);

  // Told whenever a setting that may change the condition changed.
  void SetOnFilterChange(std::function<void()> handler) { FOnFilterChange = std::move(handler); }
  // Where the condition grid finds its completions: the first attribute name, and the first value of
  // a name, that begin with the text typed.
  void SetTagLookup(std::function<QString(const QString &prefix)> findTag,
                    std::function<QString(const QString &tag, const QString &prefix)> findValue);

  // The settings as they stand.
  TFilterSettings Settings() const;

  // Unticks the three master boxes without telling anyone; true when at least one was ticked.
  bool ClearMasterChecks();
  // The time pickers show the user's short time format.
  void UpdateTimeFormat();

  // The rules that follow a finished edit of a condition cell: an emptied condition that is not the
  // last goes (one is always kept), a name typed in the last column opens a new one, then the
  // filter is rebuilt.
  void TagEditEnded(int row, int column);

  QCheckBox *DateFilter() const { return FDateFilter; }
  QCheckBox *TimeFilter() const { return FTimeFilter; }
  QCheckBox *AttributeFilter() const { return FAttributeFilter; }
  TTagGrid *Tags() const { return FTags; }

private:
  void FilterChange();
  QGroupBox *CreateGroup(const QString &objectName, QCheckBox *master);

  std::function<void()> FOnFilterChange;
  std::function<QString(const QString &)> FFindTag;
  std::function<QString(const QString &, const QString &)> FFindValue;

  QCheckBox *FDateFilter;
  QCheckBox *FDateFilterTo;
  QDateEdit *FDateTo;
  QCheckBox *FDateFilterFrom;
  QDateEdit *FDateFrom;
  QCheckBox *FTimeFilter;
  QCheckBox *FTimeFilterTo;
  QTimeEdit *FTimeTo;
  QCheckBox *FTimeFilterFrom;
  QTimeEdit *FTimeFrom;
  QCheckBox *FAttributeFilter;
  TTagGrid *FTags;
  QComboBox *FMatchType;
  QPushButton *FUpdate;
};
