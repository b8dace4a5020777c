/*
 * Builds the filter panel's widgets and reads them back. Three group boxes each carry a bold
 * master check box in their top row, with date pickers, time pickers or the attribute condition
 * grid below it. Toggling a check box, changing a picker or the match list, clicking Update, or
 * finishing a cell edit emits FilterChanged, and Settings turns the widgets into a
 * TFilterSettings. In the grid, the delegate turns Enter into a SubmitModelCache close and the
 * grid emits EditEnded once the editor is gone. The panel's handler then applies TagEditEnded's
 * add and remove rules before moving the current cell.
 */
#include "databasewindow/uFilterPanel.h"

#include "foundation/uClock.h"
#include "shell/uHelpTopics.h"
#include "databasewindow/uFilterQuery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int PanelHeight = 111;
constexpr int TagHeadingWidth = 50;
constexpr int TagColumnWidth = 85;
// Besides the row size, this height sets the grid's fixed height: two rows plus the scroll bar and
// the frame, so no vertical scrolling is ever needed.
constexpr int TagRowHeight = 19;
// Where a cell editor remembers its cell.
const char *const EditorRow = "tagRow";
// Both property names are written by createEditor and read back in closeEditor.
const char *const EditorColumn = "tagColumn";

// DateOf and TimeOf each decode the whole TDateTime and keep only their half.
QDate DateOf(TDateTime value) {
  QDate date;
  QTime time;
  DecodeDateTime(value, date, time);
  return date;
}

QTime TimeOf(TDateTime value) {
  QDate date;
  QTime time;
  DecodeDateTime(value, date, time);
  return time;
}

// With the default time, a date alone becomes the start of that day; if TryEncodeDateTime fails,
// the result is 0.
TDateTime ToDateTime(const QDate &date, const QTime &time = QTime(0, 0)) {
  TDateTime value = 0;
  if (!TryEncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), 0, value))
    return 0;
  return value;
}

// The user's short time format as the pickers show it.
QString ShortTimeFormat() { return QLocale().timeFormat(QLocale::ShortFormat); }

QCheckBox *NewCheckBox(QWidget *parent, const QString &objectName, const QString &caption) {
  auto *box = new QCheckBox(caption, parent);
  box->setObjectName(objectName);
  return box;
}

} // namespace

// ---- Condition grid -------------------------------------------------------------------------------------------

TTagGrid::TTagGrid(QWidget *parent) : QTableWidget(2, 1, parent) {
  // Two rows, one per heading, and one column to start with. The horizontal header is hidden
  // because the columns are unnamed conditions.
  setVerticalHeaderLabels({QStringLiteral("Tag"), QStringLiteral("Value")});
  horizontalHeader()->hide();
  horizontalHeader()->setDefaultSectionSize(TagColumnWidth);
  verticalHeader()->setFixedWidth(TagHeadingWidth);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(TagRowHeight);
  // The scroll bar is always on, so its height can be counted into the fixed height below.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  setItemDelegate(new TTagGridDelegate(this));
  setTabKeyNavigation(true);
  setFixedHeight(2 * TagRowHeight + horizontalScrollBar()->sizeHint().height() + 2 * frameWidth());
}

// For example, "a" gives no suggestion without asking, while "ab" is passed to the completion
// function.
QString TTagGrid::Complete(int row, int column, const QString &text) const {
  // One character says too little to suggest anything.
  if (!FCompletion || text.size() <= 1)
    return QString();
  return FCompletion(row, column, text);
}

// A cell that was never written has no item and reads as empty; SetCellText creates the item on
// first write.
QString TTagGrid::CellText(int row, int column) const {
  const QTableWidgetItem *cell = item(row, column);
  return cell ? cell->text() : QString();
}

void TTagGrid::SetCellText(int row, int column, const QString &text) {
  QTableWidgetItem *cell = item(row, column);
  if (!cell) {
    cell = new QTableWidgetItem;
    setItem(row, column, cell);
  }
  cell->setText(text);
}

void TTagGrid::AppendCondition() { insertColumn(columnCount()); }

void TTagGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
  // The cell the editor was made for: when another cell is clicked, that one is already current.
  const QModelIndex index =
      editor ? model()->index(editor->property(EditorRow).toInt(), editor->property(EditorColumn).toInt())
             : currentIndex();
  // Enter moves down, then on to the next condition; the window's rules may add or remove columns,
  // so the move is left to the handler of EditEnded.
  const bool moveOn = hint == QAbstractItemDelegate::SubmitModelCache;
  // NoHint keeps QTableWidget from moving the current cell itself. Other hints, such as Tab or
  // Escape, pass through unchanged.
  QTableWidget::closeEditor(editor, moveOn ? QAbstractItemDelegate::NoHint : hint);
  if (index.isValid()) {
    const int row = index.row(), column = index.column();
    // The view finishes closing the editor before the columns may change.
    QTimer::singleShot(0, this, [this, row, column, moveOn] { emit EditEnded(row, column, moveOn); });
  }
}

// A finished edit moves the current cell, so this is what opens the next editor.
void TTagGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
  QTableWidget::currentChanged(current, previous);
  // The cells are always being edited.
  if (current.isValid() && state() != QAbstractItemView::EditingState)
    QTimer::singleShot(0, this, [this] {
      // The state is checked again when the timer fires, because an editor may have opened or the
      // grid may have been hidden in the meantime.
      if (currentIndex().isValid() && state() != QAbstractItemView::EditingState && isVisible())
        edit(currentIndex());
    });
}

TTagGridDelegate::TTagGridDelegate(TTagGrid *grid) : QStyledItemDelegate(grid), FGrid(grid) {}

// Each editor gets its own list model holding at most the one suggestion, and it records its cell
// for closeEditor.
QWidget *TTagGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const {
  auto *editor = new QLineEdit(parent);
  editor->setFrame(false);
  editor->setProperty(EditorRow, index.row());
  editor->setProperty(EditorColumn, index.column());
  auto *model = new QStringListModel(editor);
  auto *completer = new QCompleter(model, editor);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  editor->setCompleter(completer);
  const int row = index.row(), column = index.column();
  // textEdited fires only on the user's typing, so setting the cell's text into the editor does
  // not pop up suggestions.
  connect(editor, &QLineEdit::textEdited, editor, [this, model, completer, row, column](const QString &text) {
    const QString suggestion = FGrid->Complete(row, column, text);
    model->setStringList(suggestion.isEmpty() ? QStringList() : QStringList{suggestion});
    if (!suggestion.isEmpty())
      completer->complete();
  });
  // createEditor is const, but installing the filter needs a non-const object.
  editor->installEventFilter(const_cast<TTagGridDelegate *>(this));
  return editor;
}

bool TTagGridDelegate::eventFilter(QObject *object, QEvent *event) {
  auto *editor = qobject_cast<QLineEdit *>(object);
  if (editor && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // A suggestion list that is open takes the Enter for itself.
      if (editor->completer() && editor->completer()->popup() && editor->completer()->popup()->isVisible())
        return false;
      // The text is committed before the close, so the cell already holds it when EditEnded is
      // handled.
      emit commitData(editor);
      emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
      return true;
    }
  }
  // Every other key and event, including Tab and Escape, gets the base delegate's handling.
  return QStyledItemDelegate::eventFilter(object, event);
}

// ---- Panel ---------------------------------------------------------------------------------------------------------

TFilterPanel::TFilterPanel(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlFilterBox"));
  setFixedHeight(PanelHeight);
  // The pickers and the match list start from the default settings; the check boxes start
  // unticked.
  const TFilterSettings start = TFilterSettings::Defaults();

  // Dates: "To:" above "From:".
  FDateFilter = NewCheckBox(this, QStringLiteral("cbDateFilter"), QStringLiteral("Date Filter"));
  QGroupBox *dates = CreateGroup(QStringLiteral("gbDateFilter"), FDateFilter);
  FDateFilterTo = NewCheckBox(dates, QStringLiteral("cbDateFilterTo"), QStringLiteral("To:"));
  FDateTo = new QDateEdit(DateOf(start.DateTo), dates);
  FDateTo->setObjectName(QStringLiteral("dtpDateFilterTo"));
  FDateFilterFrom = NewCheckBox(dates, QStringLiteral("cbDateFilterFrom"), QStringLiteral("From:"));
  FDateFrom = new QDateEdit(DateOf(start.DateFrom), dates);
  FDateFrom->setObjectName(QStringLiteral("dtpDateFilterFrom"));
  for (QDateEdit *picker : {FDateTo, FDateFrom}) {
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    // A typed date counts when the typing is done, not at every digit.
    picker->setKeyboardTracking(false);
  }
  // CreateGroup always gives the group a QGridLayout with the master box in row 0, so the pickers
  // go in rows 1 and 2.
  auto *dateGrid = static_cast<QGridLayout *>(dates->layout());
  dateGrid->addWidget(FDateFilterTo, 1, 0);
  dateGrid->addWidget(FDateTo, 1, 1);
  dateGrid->addWidget(FDateFilterFrom, 2, 0);
  dateGrid->addWidget(FDateFrom, 2, 1);

  // Times of day, laid out the same way.
  FTimeFilter = NewCheckBox(this, QStringLiteral("cbTimeFilter"), QStringLiteral("Time of Day Filter"));
  QGroupBox *times = CreateGroup(QStringLiteral("gbTimeFilter"), FTimeFilter);
  FTimeFilterTo = NewCheckBox(times, QStringLiteral("cbTimeFilterTo"), QStringLiteral("To:"));
  FTimeTo = new QTimeEdit(TimeOf(start.TimeTo), times);
  FTimeTo->setObjectName(QStringLiteral("dtpTimeFilterTo"));
  FTimeFilterFrom = NewCheckBox(times, QStringLiteral("cbTimeFilterFrom"), QStringLiteral("From:"));
  FTimeFrom = new QTimeEdit(TimeOf(start.TimeFrom), times);
  FTimeFrom->setObjectName(QStringLiteral("dtpTimeFilterFrom"));
  for (QTimeEdit *picker : {FTimeTo, FTimeFrom})
    picker->setKeyboardTracking(false);
  // The time pickers get their display format here, through the same call used when the format
  // must follow the locale again.
  UpdateTimeFormat();
  auto *timeGrid = static_cast<QGridLayout *>(times->layout());
  timeGrid->addWidget(FTimeFilterTo, 1, 0);
  timeGrid->addWidget(FTimeTo, 1, 1);
  timeGrid->addWidget(FTimeFilterFrom, 2, 0);
  timeGrid->addWidget(FTimeFrom, 2, 1);

  // Attributes: the condition grid with the match list and "Update" beside it.
  FAttributeFilter = NewCheckBox(this, QStringLiteral("cbAttributeFilter"), QStringLiteral("Attribute Filter"));
  QGroupBox *attributes = CreateGroup(QStringLiteral("gbAttributeFilter"), FAttributeFilter);
  FTags = new TTagGrid(attributes);
  FTags->setObjectName(QStringLiteral("sgTags"));
  SetHelpContext(FTags, hcDatabaseFilter);
  auto *matchLabel = new QLabel(QStringLiteral("Match:"), attributes);
  FMatchType = new QComboBox(attributes);
  FMatchType->setObjectName(QStringLiteral("cmbAttributeFilterType"));
  FMatchType->addItems({QStringLiteral("Any"), QStringLiteral("All")});
  // The match list maps index 1 to amAll and index 0 to amAny; Settings maps them back the same
  // way.
  FMatchType->setCurrentIndex(start.AttributeMatch == amAll ? 1 : 0);
  matchLabel->setBuddy(FMatchType);
  FUpdate = new QPushButton(QStringLiteral("Update"), attributes);
  FUpdate->setObjectName(QStringLiteral("btnUpdate"));
  auto *attributeGrid = static_cast<QGridLayout *>(attributes->layout());
  auto *side = new QVBoxLayout;
  auto *match = new QHBoxLayout;
  match->addWidget(matchLabel);
  match->addWidget(FMatchType);
  side->addLayout(match);
  side->addWidget(FUpdate);
  side->addStretch();
  attributeGrid->addWidget(FTags, 1, 0, 3, 1);
  attributeGrid->addLayout(side, 1, 1, 3, 1);
  attributeGrid->setColumnStretch(0, 1);

  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 2, 0, 0);
  layout->addWidget(dates);
  layout->addWidget(times);
  // Only the attribute group stretches, so spare width goes to the condition grid.
  layout->addWidget(attributes, 1);

  // Every change that may change the condition.
  for (QCheckBox *box :
       {FDateFilter, FDateFilterTo, FDateFilterFrom, FTimeFilter, FTimeFilterTo, FTimeFilterFrom, FAttributeFilter})
    connect(box, &QCheckBox::toggled, this, &TFilterPanel::FilterChanged);
  for (QDateEdit *picker : {FDateTo, FDateFrom})
    connect(picker, &QDateEdit::dateChanged, this, &TFilterPanel::FilterChanged);
  for (QTimeEdit *picker : {FTimeTo, FTimeFrom})
    connect(picker, &QTimeEdit::timeChanged, this, &TFilterPanel::FilterChanged);
  connect(FMatchType, &QComboBox::currentIndexChanged, this, &TFilterPanel::FilterChanged);
  // Update emits even when nothing changed, so the filter can be rebuilt on demand.
  connect(FUpdate, &QPushButton::clicked, this, &TFilterPanel::FilterChanged);
  connect(FTags, &TTagGrid::EditEnded, this, [this](int row, int column, bool moveOn) {
    // The count is taken first because TagEditEnded may add or remove a column. For example, with
    // 3 columns, Enter on an emptied value in column 1 removes it, leaving 2, so next is 1, the
    // former column 2. Enter on a value in the last column finds no next column and stays put.
    const int before = FTags->columnCount();
    TagEditEnded(row, column);
    if (!moveOn)
      return;
    // Enter: from a name down to its value, from a value on to the next condition's name (which
    // has taken this column's place when this one was removed).
    const bool removed = FTags->columnCount() < before;
    if (row == 0 && !removed) {
      FTags->setCurrentCell(1, column);
      return;
    }
    const int next = removed ? column : column + 1;
    if (next < FTags->columnCount())
      FTags->setCurrentCell(0, next);
  });

  // Names complete from the name lookup. Values complete only when their column has a non-blank
  // name, which is passed to the value lookup.
  FTags->SetCompletion([this](int row, int column, const QString &text) -> QString {
    if (row == 0)
      return FFindTag ? FFindTag(text) : QString();
    const QString name = FTags->CellText(0, column);
    return FFindValue && !name.trimmed().isEmpty() ? FFindValue(name, text) : QString();
  });
}

// The master box is moved into the group and spans both columns of row 0.
QGroupBox *TFilterPanel::CreateGroup(const QString &objectName, QCheckBox *master) {
  auto *group = new QGroupBox(this);
  group->setObjectName(objectName);
  master->setParent(group);
  QFont bold = master->font();
  bold.setBold(true);
  master->setFont(bold);
  auto *grid = new QGridLayout(group);
  grid->setContentsMargins(6, 2, 6, 4);
  grid->setVerticalSpacing(2);
  grid->addWidget(master, 0, 0, 1, 2);
  // Spare height goes below the controls, so the three captions line up at the top.
  grid->setRowStretch(3, 1);
  return group;
}

void TFilterPanel::SetTagLookup(std::function<QString(const QString &)> findTag,
                                std::function<QString(const QString &, const QString &)> findValue) {
  FFindTag = std::move(findTag);
  FFindValue = std::move(findValue);
}

// Dates are stored as midnight of the picked day. Times are stored on today's date, so only their
// time of day carries meaning. Every column becomes a condition, including an empty trailing one.
TFilterSettings TFilterPanel::Settings() const {
  TFilterSettings settings;
  settings.DateFilter = FDateFilter->isChecked();
  settings.DateFilterFrom = FDateFilterFrom->isChecked();
  settings.DateFrom = ToDateTime(FDateFrom->date());
  settings.DateFilterTo = FDateFilterTo->isChecked();
  settings.DateTo = ToDateTime(FDateTo->date());
  const QDate today = TClock::NowQt().date();
  settings.TimeFilter = FTimeFilter->isChecked();
  settings.TimeFilterFrom = FTimeFilterFrom->isChecked();
  settings.TimeFrom = ToDateTime(today, FTimeFrom->time());
  settings.TimeFilterTo = FTimeFilterTo->isChecked();
  settings.TimeTo = ToDateTime(today, FTimeTo->time());
  settings.AttributeFilter = FAttributeFilter->isChecked();
  settings.AttributeMatch = FMatchType->currentIndex() == 1 ? amAll : amAny;
  for (int column = 0; column < FTags->columnCount(); ++column)
    settings.Conditions.push_back({FTags->CellText(0, column), FTags->CellText(1, column)});
  return settings;
}

// The result is taken before each box is unticked. The blockers keep toggled, and with it
// FilterChanged, from firing; the To and From boxes are left as they are.
bool TFilterPanel::ClearMasterChecks() {
  bool wasTicked = false;
  for (QCheckBox *box : {FDateFilter, FTimeFilter, FAttributeFilter}) {
    wasTicked = wasTicked || box->isChecked();
    const QSignalBlocker blocker(box);
    box->setChecked(false);
  }
  return wasTicked;
}

void TFilterPanel::UpdateTimeFormat() {
  for (QTimeEdit *picker : {FTimeTo, FTimeFrom})
    picker->setDisplayFormat(ShortTimeFormat());
}

// For example, with 3 columns, emptying both cells of column 0 removes it. The last column is kept
// even when empty. Typing a name into the last column's top cell appends a fresh column. A column
// out of range changes nothing, but FilterChanged is still emitted.
void TFilterPanel::TagEditEnded(int row, int column) {
  const int columns = FTags->columnCount();
  if (column >= 0 && column < columns) {
    const bool empty = FTags->CellText(0, column).isEmpty() && FTags->CellText(1, column).isEmpty();
    if (empty && column != columns - 1) {
      if (columns > 1)
        FTags->removeColumn(column);
    } else if (row == 0 && column == columns - 1 && !FTags->CellText(0, column).isEmpty()) {
      FTags->AppendCondition();
    }
  }
  emit FilterChanged();
}
