/*
 * Builds and runs the modal dialog that creates or edits one shooting record: its shooter, range,
 * form, date and time, comment, sight settings and a grid of free name/value attributes. Execute
 * creates the dialog and binds it to a recordset and row with SetDetails; an index outside the
 * recordset means a new record. For a new record, ProposeNewCard proposes keys and the latest
 * sights. After exec, Execute reports whether disciplines changed and returns the record's key.
 * The sight texts are parsed by the helpers in the anonymous namespace, which feed both the field
 * validators and the read-back labels, while the foresight edit and the TUpDown hold the same
 * value in tenths of a millimetre. On OK, accept finishes any open grid edit, checks the fields,
 * then finds or creates the shooter, writes the record and replaces its tags inside one RunCommand
 * call, removing a freshly added record again if its tags cannot be stored.
 */
#include "editors/uRecordEditor.h"

#include "editors/uDefaultAttributes.h"
#include "editors/uDisciplineSupport.h"
#include "foundation/NaturalSort.h"
#include "foundation/uClock.h"
#include "foundation/uErrors.h"
#include "foundation/uGlobal.h"
#include "foundation/uSettings.h"
#include "persistence/uProviderBase.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "painter/uSightTextValidator.h"
#include "persistence/uTags.h"
#include "shell/uAppManager.h"
#include "shell/uCommandGuard.h"
#include "shell/uDialogs.h"
#include "shell/uFieldRefusal.h"
#include "shell/uLongNames.h"

#include <QApplication>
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
#include <QPushButton>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace {

// Used both as the window title and as the caption of the editor's messages.
const QString EditorTitle = QStringLiteral("Record Editor");

// Whether a fraction in the text is complete: a "/" needs a denominator above 0 after it, and a
// whole number followed by a blank needs a fraction ("12 3/", "3/0" and "12 3" are still being
// typed, although the lenient reading takes them as 12, 3 and 15).
bool CompleteFraction(const QString &text) {
  const QString plain = text.trimmed();
  // Everything after the first slash is the denominator, so "12 3/4" is complete while "3/0" and
  // "12 3/" fail the parse or the above-zero test. With no slash, any blank left after trimming
  // marks a whole number still waiting for its fraction.
  const qsizetype slash = plain.indexOf(u'/');
  if (slash < 0)
    return !plain.contains(u' ');
  std::int64_t denominator = 0;
  return TryStrToInt(plain.mid(slash + 1).trimmed(), denominator) && denominator > 0;
}

// The windage as typed: one "R" marks right, one "L" left (negative); the rest is a mixed
// fraction. Nothing when the text is none of these; an empty text is 0.
std::optional<double> ReadWindageText(const QString &text) {
  // Upper-casing lets a lower-case r or l count as a side too. The letters are counted over the
  // whole text, so "RL", "LL" and "2R3R" are all refused.
  QString plain = text.toUpper();
  bool left = false;
  if (plain.count(u'R') + plain.count(u'L') > 1)
    return std::nullopt;
  if (plain.contains(u'R')) {
    plain.remove(u'R');
  } else if (plain.contains(u'L')) {
    plain.remove(u'L');
    left = true;
  }
  // A text that held only a side letter reads as nothing rather than 0: "L" returns no value,
  // while "" or "  " returns 0.
  if (plain.trimmed().isEmpty())
    return text.trimmed().isEmpty() ? std::optional<double>(0.0) : std::nullopt;
  if (!CompleteFraction(plain))
    return std::nullopt;
  // NaN as the fallback tells a text the fraction reader rejects apart from a real 0. For example,
  // "2 1/2L" arrives here as "2 1/2" with left set and comes back as -2.5.
  const double value = FractionToFloatDef(plain, std::nan(""));
  // A number that is already negative is refused when an L is given, so "-3L" cannot mean 3 right.
  // "-3" and "-3R" still read as -3.
  if (!std::isfinite(value) || (left && value < 0))
    return std::nullopt;
  return left ? -value : value;
}

// An unreadable or unfinished windage text counts as 0 here.
double WindageTextValue(const QString &text) { return ReadWindageText(text).value_or(0.0); }

// An elevation as typed: a number or mixed fraction; an empty text is 0.
std::optional<double> ReadElevationText(const QString &text) {
  // Unlike windage, there is no side letter: "12 3/4" reads as 12.75, and "12 3/" reads as nothing
  // until the denominator is typed.
  if (text.trimmed().isEmpty())
    return 0.0;
  if (!CompleteFraction(text))
    return std::nullopt;
  const double value = FractionToFloatDef(text, std::nan(""));
  return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// A foresight as typed, in millimetres within what the arrows reach; an empty text is 0.
bool ReadsAsForesight(const QString &text) {
  // The 100 mm ceiling matches the up-down range of 0 to 1000 tenths set in CreateSightGroup;
  // negative and non-finite numbers are refused.
  double value = 0.0;
  return text.trimmed().isEmpty() ||
         (TryStrToFloat(text.trimmed(), value) && std::isfinite(value) && value >= 0.0 && value <= 100.0);
}

// Gives a sight field its validator and the message that says what it takes.
void GuardSightField(QLineEdit *edit, TSightField field, std::function<bool(const QString &)> reads) {
  // The validator is parented to the edit, so it is freed with it. It receives the field, a flag
  // that differs only for the foresight, and the reading function that decides what text it
  // accepts.
  auto *validator = new TSightTextValidator(field, field != TSightField::Foresight, std::move(reads), edit);
  edit->setValidator(validator);
  GuardField(edit, validator->Allowed());
}

// Formats a sight value for the labels beside the edits. accept later reads the windage back from
// this text, so the saved windage is this formatted value.
QString ReadBack(double value) { return FloatToStrF(value, ffGeneral, 5, 0); }

} // namespace

// ---- Attribute grid editor ----------------------------------------------------------------------

// The in-place editor of the attribute grid: a line edit whose completion list follows the text,
// holding the attribute names (name column) or the values known for the row's name (value column).
class TTagDelegate : public QStyledItemDelegate {
public:
  // The grid is the delegate's parent, so the delegate lives as long as the grid. A null database
  // only means no completions are looked up.
  TTagDelegate(QTableWidget *grid, TShootSqlDatabase *database)
      : QStyledItemDelegate(grid), FGrid(grid), FDatabase(database) {}

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    Q_UNUSED(option);
    // The model and the completer are children of the editor, so they are freed with it when the
    // view closes the editor.
    auto *editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("sgTagsEditor"));
    editor->setFrame(false);
    auto *model = new QStringListModel(editor);
    auto *completer = new QCompleter(model, editor);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    editor->setCompleter(completer);
    const int row = index.row();
    const int column = index.column();
    // Kept in mutable fields because createEditor is const. The dialog reads them when closeEditor
    // fires, to know which cell was left.
    FEditedRow = row;
    FEditedColumn = column;
    // Only user typing (textEdited, not text set by code) refreshes the list. Row and column are
    // captured by value, so lookups stay on the cell this editor was opened for.
    connect(editor, &QLineEdit::textEdited, editor, [this, model, row, column](const QString &text) {
      QStringList list;
      // A lookup needs two or more characters; shorter text empties the list.
      if (text.length() > 1 && FDatabase) {
        try {
          if (column == 0) {
            list = FDatabase->TagsInterface().FindTags(text);
          } else {
            // Values are looked up for the name currently in the row's first cell; with no item
            // there, an empty name is passed.
            const QTableWidgetItem *name = FGrid->item(row, 0);
            list = FDatabase->TagsInterface().FindValues(name ? name->text() : QString(), text);
          }
        } catch (const EVantoroError &) {
          // Completions are a convenience: without them the user simply types on.
          list.clear();
        }
      }
      model->setStringList(list);
    });
    return editor;
  }

  int EditedRow() const { return FEditedRow; }
  int EditedColumn() const { return FEditedColumn; }

private:
  QTableWidget *FGrid;
  TShootSqlDatabase *FDatabase;
  // -1 until the first editor has been created.
  mutable int FEditedRow = -1;
  mutable int FEditedColumn = -1;
};

// ---- Default attributes -------------------------------------------------------------------------

void AddDefaultTags(TTagPairs &tags, const QStringList &defaults) {
  // The list ends with one empty row; new defaults go before it.
  while (!tags.empty() && tags.back().first.isEmpty() && tags.back().second.isEmpty())
    tags.pop_back();
  // Each default is split at the first "=": "Ammo=Match" gives name "Ammo" and value "Match", and
  // "a=b=c" gives "a" and "b=c". A line without "=" adds the name with an empty value.
  for (const QString &line : defaults) {
    const qsizetype separator = line.indexOf(u'=');
    const QString name = separator < 0 ? line : line.left(separator);
    const QString value = separator < 0 ? QString() : line.mid(separator + 1);
    // A line with a blank name, such as "=x", is skipped.
    if (name.trimmed().isEmpty())
      continue;
    // Names match case-insensitively, so "ammo" finds an existing "Ammo".
    auto found = std::find_if(tags.begin(), tags.end(), [&name](const TTagPair &tag) {
      return tag.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    // A new name is appended. An existing name takes the default only when its value is empty, so
    // a value already set is kept. A name repeated within the defaults is matched against its
    // first copy.
    if (found == tags.end())
      tags.emplace_back(name, value);
    else if (found->second.isEmpty())
      found->second = value;
  }
}

// ---- TUpDown ------------------------------------------------------------------------------------

TUpDown::TUpDown(QWidget *parent) : QWidget(parent) {
  // Two stacked arrow buttons that auto-repeat while held and never take focus, so the keyboard
  // stays in the neighbouring edit.
  FUp = new QToolButton(this);
  FUp->setObjectName(QStringLiteral("btnUp"));
  FUp->setArrowType(Qt::UpArrow);
  FDown = new QToolButton(this);
  FDown->setObjectName(QStringLiteral("btnDown"));
  FDown->setArrowType(Qt::DownArrow);
  for (QToolButton *button : {FUp, FDown}) {
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(18, 12);
  }
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FUp);
  layout->addWidget(FDown);
  // Each click, including each auto-repeat, moves the position one step up or down.
  connect(FUp, &QToolButton::clicked, this, [this] { Step(1); });
  connect(FDown, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::SetRange(int minimum, int maximum) {
  FMinimum = minimum;
  FMaximum = maximum;
  // Re-clamps the current position into the new range without emitting PositionChanged.
  SetPositionSilently(FPosition);
}

// Clamps to [FMinimum, FMaximum] and emits nothing. Callers use it where the text already shows
// the value.
void TUpDown::SetPositionSilently(int value) { FPosition = std::clamp(value, FMinimum, FMaximum); }

void TUpDown::SetPosition(int value) {
  // PositionChanged is emitted only when clamping leaves a different value, so repeating the
  // current position, or a value clamped back to it, stays silent.
  const int old = FPosition;
  SetPositionSilently(value);
  if (FPosition != old)
    emit PositionChanged(FPosition);
}

void TUpDown::Step(int steps) {
  // Widened to long so the sum cannot overflow. A step past either end is ignored rather than
  // clamped, so an up step at 1000 does nothing.
  const long target = long(FPosition) + steps;
  if (target < FMinimum || target > FMaximum)
    return;
  SetPosition(int(target));
}

// ---- TRecordEditorDialog -----------------------------------------------------------------------------

TRecordEditorDialog::TRecordEditorDialog(QWidget *parent, TShootSqlDatabase *database)
    : QDialog(parent), FDatabase(database ? database : &TShootSqlDatabase::GetInstance()) {
  // With no database given, the shared instance is used, and it is initialised on first use.
  if (!FDatabase->Initialised())
    FDatabase->Initialise();
  // The controls must exist before FillLists fills their combos. The connections made in
  // CreateControls are already live, so filling also runs the range-label and sight-proposal
  // handlers.
  CreateControls();
  FillLists();
  // A new record starts at the current date and time; SetDetails overwrites both for an existing
  // record.
  const QDateTime now = TClock::NowQt();
  dtpRecordDate->setDate(now.date());
  dtpRecordTime->setTime(now.time());
  // Fills the read-back labels for the initially empty windage and elevation texts, which read as
  // 0.
  WindageChanged();
  ElevationChanged();
}

TRecordEditorDialog::~TRecordEditorDialog() = default;

namespace {

// The buddy lets the &-mnemonic in the text move focus to that control.
QLabel *MakeLabel(const QString &text, QWidget *buddy = nullptr) {
  auto *label = new QLabel(text);
  if (buddy)
    label->setBuddy(buddy);
  return label;
}

// A label that shows a value of the chosen range, form or sights.
QLabel *MakeValueLabel(const QString &name) {
  auto *label = new QLabel;
  label->setObjectName(name);
  label->setMinimumWidth(60);
  return label;
}

} // namespace

void TRecordEditorDialog::CreateControls() {
  setObjectName(QStringLiteral("CreateShooter"));
  setWindowTitle(EditorTitle);
  // The window gets no context-help button; help comes from the Help button and the help contexts
  // set on the controls.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  SetHelpContext(this, hcRecordEditor);

  // Each Create…Group call also creates and stores the member controls used elsewhere in the
  // class, so these calls must come before the connections below.
  QGroupBox *record = CreateRecordGroup();
  QGroupBox *range = CreateRangeGroup();
  QGroupBox *form = CreateFormGroup();
  QGroupBox *sights = CreateSightGroup();
  QGroupBox *tags = CreateTagsGroup();
  QHBoxLayout *buttons = CreateButtons();

  auto *left = new QVBoxLayout;
  left->addWidget(record);
  left->addWidget(range);
  left->addWidget(form);
  left->addStretch(1);
  auto *right = new QVBoxLayout;
  right->addWidget(sights);
  right->addWidget(tags, 1);
  auto *columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addLayout(buttons);
  // With SetFixedSize, the dialog takes its layout's size hint and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // A range change updates the distance label and may propose sights. A shooter change only
  // proposes sights, since both keys choose which earlier sights are offered.
  connect(cmbRange, &QComboBox::currentIndexChanged, this, [this] {
    FillRangeLabel();
    ProposeSights();
  });
  connect(cmbShooter, &QComboBox::currentIndexChanged, this, [this] { ProposeSights(); });
  connect(cmbForm, &QComboBox::currentIndexChanged, this, [this] { FillFormLabels(); });
  // Text changes, whether typed or set by code, keep the read-back labels current.
  connect(edtWindage, &QLineEdit::textChanged, this, [this] { WindageChanged(); });
  connect(edtElevation, &QLineEdit::textChanged, this, [this] { ElevationChanged(); });
  // The foresight text and the up-down are kept in step in both directions. ForesightTextChanged
  // and ForesightPositionChanged break the loop between them.
  connect(edtForesight, &QLineEdit::textChanged, this, [this] { ForesightTextChanged(); });
  connect(udForesight, &TUpDown::PositionChanged, this, &TRecordEditorDialog::ForesightPositionChanged);
}

QGroupBox *TRecordEditorDialog::CreateRecordGroup() {
  cmbShooter = new QComboBox;
  cmbShooter->setObjectName(QStringLiteral("cmbShooter"));
  // Editable without insertion: a typed name stays in the edit text instead of joining the list,
  // and accept creates the shooter when no existing shooter has that name.
  cmbShooter->setEditable(true);
  cmbShooter->setInsertPolicy(QComboBox::NoInsert);
  cmbShooter->setToolTip(QStringLiteral("The shooter; type a new name to add a shooter"));
  KeepComboNarrow(cmbShooter);
  SetHelpContext(cmbShooter, hcRecordEditorShooter);
  edtComment = new QLineEdit;
  edtComment->setObjectName(QStringLiteral("edtComment"));
  SetHelpContext(edtComment, hcRecordEditorComment);
  dtpRecordDate = new QDateEdit;
  dtpRecordDate->setObjectName(QStringLiteral("dtpRecordDate"));
  dtpRecordDate->setCalendarPopup(true);
  dtpRecordTime = new QTimeEdit;
  dtpRecordTime->setObjectName(QStringLiteral("dtpRecordTime"));
  // Seconds are shown because accept stores them; milliseconds are not stored.
  dtpRecordTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));

  auto *record = new QGroupBox(QStringLiteral("Record"));
  auto *recordGrid = new QGridLayout(record);
  recordGrid->addWidget(MakeLabel(QStringLiteral("Shooter &Name:"), cmbShooter), 0, 0);
  recordGrid->addWidget(cmbShooter, 0, 1, 1, 3);
  recordGrid->addWidget(MakeLabel(QStringLiteral("&Comment:"), edtComment), 1, 0);
  recordGrid->addWidget(edtComment, 1, 1, 1, 3);
  recordGrid->addWidget(MakeLabel(QStringLiteral("&Date:"), dtpRecordDate), 2, 0);
  recordGrid->addWidget(dtpRecordDate, 2, 1);
  recordGrid->addWidget(MakeLabel(QStringLiteral("&Time:"), dtpRecordTime), 2, 2, Qt::AlignRight);
  recordGrid->addWidget(dtpRecordTime, 2, 3);
  recordGrid->setColumnStretch(1, 1);
  recordGrid->setColumnStretch(3, 1);
  return record;
}

QGroupBox *TRecordEditorDialog::CreateRangeGroup() {
  cmbRange = new QComboBox;
  cmbRange->setObjectName(QStringLiteral("cmbRange"));
  KeepComboNarrow(cmbRange);
  SetHelpContext(cmbRange, hcRecordEditorRange);
  lblRangeDistance = MakeValueLabel(QStringLiteral("lblRangeDistance"));
  auto *range = new QGroupBox(QStringLiteral("Range"));
  auto *rangeGrid = new QGridLayout(range);
  rangeGrid->addWidget(MakeLabel(QStringLiteral("N&ame:"), cmbRange), 0, 0);
  rangeGrid->addWidget(cmbRange, 0, 1);
  rangeGrid->addWidget(MakeLabel(QStringLiteral("Distance: ")), 1, 0);
  rangeGrid->addWidget(lblRangeDistance, 1, 1);
  rangeGrid->setColumnStretch(1, 1);
  return range;
}

QGroupBox *TRecordEditorDialog::CreateFormGroup() {
  cmbForm = new QComboBox;
  cmbForm->setObjectName(QStringLiteral("cmbForm"));
  KeepComboNarrow(cmbForm);
  SetHelpContext(cmbForm, hcRecordEditorForm);
  lblFormSighters = MakeValueLabel(QStringLiteral("lblFormSighters"));
  lblFormShots = MakeValueLabel(QStringLiteral("lblFormShots"));
  auto *form = new QGroupBox(QStringLiteral("Form"));
  auto *formGrid = new QGridLayout(form);
  formGrid->addWidget(MakeLabel(QStringLiteral("Na&me:"), cmbForm), 0, 0);
  formGrid->addWidget(cmbForm, 0, 1, 1, 4);
  formGrid->addWidget(MakeLabel(QStringLiteral("Sighters:")), 1, 0);
  formGrid->addWidget(lblFormSighters, 1, 1);
  formGrid->addWidget(MakeLabel(QStringLiteral("Shots:")), 1, 2);
  formGrid->addWidget(lblFormShots, 1, 3);
  formGrid->setColumnStretch(4, 1);
  return form;
}

QGroupBox *TRecordEditorDialog::CreateSightGroup() {
  edtForesight = new QLineEdit(QStringLiteral("0"));
  edtForesight->setObjectName(QStringLiteral("edtForesight"));
  // The dialog filters this edit's events so that the Up and Down keys step the foresight.
  edtForesight->installEventFilter(this);
  SetHelpContext(edtForesight, hcRecordEditorForesight);
  udForesight = new TUpDown;
  udForesight->setObjectName(QStringLiteral("udForesight"));
  // Positions are tenths of a millimetre, so 0 to 1000 covers 0 to 100 mm, the same limits that
  // ReadsAsForesight accepts.
  udForesight->SetRange(0, 1000);
  SetHelpContext(udForesight, hcRecordEditorForesight);
  edtWindage = new QLineEdit;
  edtWindage->setObjectName(QStringLiteral("edtWindage"));
  edtWindage->setToolTip(QStringLiteral("Minutes: a number or mixed fraction, with L or R for the side (2 1/2L)"));
  SetHelpContext(edtWindage, hcRecordEditorWindage);
  lblWindage = MakeValueLabel(QStringLiteral("lblWindage"));
  edtElevation = new QLineEdit;
  edtElevation->setObjectName(QStringLiteral("edtElevation"));
  edtElevation->setToolTip(QStringLiteral("Minutes: a number or mixed fraction (12 3/4)"));
  SetHelpContext(edtElevation, hcRecordEditorElevation);
  lblElevation = MakeValueLabel(QStringLiteral("lblElevation"));
  for (QLineEdit *edit : {edtForesight, edtWindage, edtElevation})
    edit->setMaximumWidth(90);
  // The windage and elevation validators get ReadWindageText and ReadElevationText as their
  // reading functions.
  GuardSightField(edtForesight, TSightField::Foresight, ReadsAsForesight);
  GuardSightField(edtWindage, TSightField::Windage,
                  [](const QString &text) { return ReadWindageText(text).has_value(); });
  GuardSightField(edtElevation, TSightField::Elevation,
                  [](const QString &text) { return ReadElevationText(text).has_value(); });

  auto *sights = new QGroupBox(QStringLiteral("Sight Settings"));
  auto *sightGrid = new QGridLayout(sights);
  sightGrid->addWidget(MakeLabel(QStringLiteral("&Foresight:"), edtForesight), 0, 0);
  auto *foresightRow = new QHBoxLayout;
  foresightRow->setSpacing(2);
  foresightRow->addWidget(edtForesight);
  foresightRow->addWidget(udForesight);
  sightGrid->addLayout(foresightRow, 0, 1);
  sightGrid->addWidget(new QLabel(QStringLiteral("mm")), 0, 2);
  sightGrid->addWidget(MakeLabel(QStringLiteral("&Windage:"), edtWindage), 1, 0);
  sightGrid->addWidget(edtWindage, 1, 1);
  sightGrid->addWidget(lblWindage, 1, 2);
  sightGrid->addWidget(new QLabel(QStringLiteral("'")), 1, 3);
  sightGrid->addWidget(MakeLabel(QStringLiteral("&Elevation:"), edtElevation), 2, 0);
  sightGrid->addWidget(edtElevation, 2, 1);
  sightGrid->addWidget(lblElevation, 2, 2);
  sightGrid->addWidget(new QLabel(QStringLiteral("'")), 2, 3);
  sightGrid->setColumnStretch(4, 1);
  return sights;
}

QGroupBox *TRecordEditorDialog::CreateTagsGroup() {
  // Two columns, name and value, starting with no rows; the rows come from RebuildTags.
  sgTags = new QTableWidget(0, 2);
  sgTags->setObjectName(QStringLiteral("sgTags"));
  sgTags->setHorizontalHeaderLabels({QStringLiteral("Tag"), QStringLiteral("Value")});
  sgTags->horizontalHeader()->resizeSection(0, 130);
  sgTags->horizontalHeader()->setStretchLastSection(true);
  sgTags->verticalHeader()->setVisible(false);
  sgTags->verticalHeader()->setDefaultSectionSize(sgTags->fontMetrics().height() + 8);
  sgTags->setSelectionMode(QAbstractItemView::SingleSelection);
  // Any trigger opens an editor, so typing into a selected cell starts editing it.
  sgTags->setEditTriggers(QAbstractItemView::AllEditTriggers);
  sgTags->setTabKeyNavigation(true);
  sgTags->setMinimumSize(300, 150);
  sgTags->setToolTip(QStringLiteral("Free attributes of the record; type a name in the last row to add one"));
  FTagDelegate = new TTagDelegate(sgTags, FDatabase);
  sgTags->setItemDelegate(FTagDelegate);
  // Every closing editor, including one closed by EndTagEdit, leads to TagEditEnded with the cell
  // the delegate last opened.
  connect(FTagDelegate, &QAbstractItemDelegate::closeEditor, this,
          [this] { TagEditEnded(FTagDelegate->EditedRow(), FTagDelegate->EditedColumn()); });
  btnDefaults = new QPushButton(QStringLiteral("&Defaults..."));
  btnDefaults->setObjectName(QStringLiteral("btnDefaults"));
  btnDefaults->setToolTip(QStringLiteral("The attributes every new record starts with"));
  connect(btnDefaults, &QPushButton::clicked, this, [this] {
    // Nothing changes when the defaults dialog is cancelled.
    if (!TDefaultAttributesDialog::Execute(this, FDatabase))
      return;
    // The grid anew: the record's own attributes (none for a new record) with the defaults merged in.
    TTagPairs recordTags;
    if (FDetails)
      for (const QString &line : FDatabase->TagsInterface().GetRecordTags(*FDetails))
        recordTags.emplace_back(TagLineName(line), TagLineValue(line));
    // The rows are rebuilt from the tags stored for FDetails, with the defaults merged in and the
    // rows sorted by name, and they replace what the grid showed.
    RebuildTags(recordTags, true, true);
  });
  auto *tags = new QGroupBox(QStringLiteral("Other Attributes"));
  auto *tagsLayout = new QVBoxLayout(tags);
  tagsLayout->addWidget(sgTags, 1);
  auto *defaultsRow = new QHBoxLayout;
  defaultsRow->addStretch(1);
  defaultsRow->addWidget(btnDefaults);
  tagsLayout->addLayout(defaultsRow);
  return tags;
}

QHBoxLayout *TRecordEditorDialog::CreateButtons() {
  auto *btnHelp = new QPushButton(QStringLiteral("&Help"));
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  // Not auto-default, so Enter in a field reaches OK, which is the default button.
  btnHelp->setAutoDefault(false);
  connect(btnHelp, &QPushButton::clicked, this, [this] { TAppManager::GetInstance().DoHelp(this); });
  btnDisciplines = new QPushButton(QStringLiteral("D&isciplines..."));
  btnDisciplines->setObjectName(QStringLiteral("btnDisciplines"));
  btnDisciplines->setToolTip(QStringLiteral("Show or hide the built-in ranges of whole shooting disciplines"));
  connect(btnDisciplines, &QPushButton::clicked, this, [this] {
    // Ranges it shows or hides are listed here the next time the editor opens.
    if (TDisciplineSupportDialog::Execute(this, FDatabase))
      FMustReload = true;
  });
  btnOK = new QPushButton(QStringLiteral("OK"));
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  // Disabled until SetDetails gives the dialog a recordset to write into.
  btnOK->setEnabled(false);
  btnCancel = new QPushButton(QStringLiteral("Cancel"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setAutoDefault(false);
  connect(btnOK, &QPushButton::clicked, this, &TRecordEditorDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &TRecordEditorDialog::reject);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(btnHelp);
  buttons->addWidget(btnDisciplines);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  return buttons;
}

void TRecordEditorDialog::FillLists() {
  // Each entry carries the GUID text of its entity, which stays valid however the collections
  // are sorted.
  struct TEntry {
    QString Name;
    QString Key;
  };
  // Entries are sorted with the natural comparison CompareTextNat. The sort is stable, so equal
  // names keep provider order. No entry is preselected.
  auto fill = [](QComboBox *combo, std::vector<TEntry> entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TEntry &a, const TEntry &b) { return CompareTextNat(a.Name, b.Name) < 0; });
    combo->clear();
    for (const TEntry &entry : entries)
      combo->addItem(entry.Name, entry.Key);
    combo->setCurrentIndex(-1);
  };

  std::vector<TEntry> shooters;
  // A missing provider leaves its combo empty. Deleted items are skipped, and ranges are skipped
  // too when hidden; SetDetails adds back a record's own hidden range.
  if (TProviderShooter *provider = FDatabase->Shooters())
    for (int i = 0; i < provider->Count(); ++i)
      if (!provider->ItemAt(i)->Deleted())
        shooters.push_back({provider->Data(i)->Name(), provider->Data(i)->PrimaryKey()});
  std::vector<TEntry> ranges;
  if (TProviderRange *provider = FDatabase->Ranges())
    for (int i = 0; i < provider->Count(); ++i)
      if (!provider->ItemAt(i)->Deleted() && !provider->Data(i)->IsHidden())
        ranges.push_back({provider->Data(i)->Name(), provider->Data(i)->PrimaryKey()});
  std::vector<TEntry> forms;
  if (TProviderForm *provider = FDatabase->Forms())
    for (int i = 0; i < provider->Count(); ++i)
      if (!provider->ItemAt(i)->Deleted())
        forms.push_back({provider->Data(i)->Name(), provider->Data(i)->PrimaryKey()});
  fill(cmbShooter, std::move(shooters));
  // The editable shooter combo starts with blank text.
  cmbShooter->setEditText(QString());
  fill(cmbRange, std::move(ranges));
  fill(cmbForm, std::move(forms));
}

void TRecordEditorDialog::FillRangeLabel() {
  // The range is looked up by the key stored as item data; with no selection, the label is
  // cleared.
  const TProviderRangeItem *item =
      FDatabase->Ranges() ? FDatabase->Ranges()->ByGuid(cmbRange->currentData().toString()) : nullptr;
  if (!item || cmbRange->currentIndex() < 0) {
    lblRangeDistance->clear();
    return;
  }
  // Shows the distance formatted for the range's measurement, followed by the measurement itself.
  lblRangeDistance->setText(QStringLiteral("%1 %2").arg(
      FloatToDistance(item->Data()->Measurement(), item->Data()->Distance()), item->Data()->Measurement()));
}

void TRecordEditorDialog::FillFormLabels() {
  const TProviderFormItem *item =
      FDatabase->Forms() ? FDatabase->Forms()->ByGuid(cmbForm->currentData().toString()) : nullptr;
  if (!item || cmbForm->currentIndex() < 0) {
    lblFormSighters->clear();
    lblFormShots->clear();
    return;
  }
  lblFormSighters->setText(QString::number(item->Data()->Sighters()));
  lblFormShots->setText(QString::number(item->Data()->Shots()));
}

// Unreadable or unfinished text shows as 0 here: "2 1/2L" shows -2.5, and "12 3/" shows 0.
void TRecordEditorDialog::WindageChanged() { lblWindage->setText(ReadBack(WindageTextValue(edtWindage->text()))); }

void TRecordEditorDialog::ElevationChanged() {
  // Reads the text with FractionToFloatDef, falling back to 0. accept stores the elevation the
  // same way.
  lblElevation->setText(ReadBack(FractionToFloatDef(edtElevation->text(), 0.0)));
}

void TRecordEditorDialog::ForesightTextChanged() {
  // This flag is set while ForesightPositionChanged writes the text, so the text change it causes
  // is not parsed back into the up-down.
  if (FUpdatingForesight)
    return;
  const QString text = edtForesight->text().trimmed();
  double value = 0.0;
  // An empty text means 0, and a text that does not parse leaves the position alone. A parsed
  // value is clamped silently into 0..1000: "150" becomes 1000 and "-2" becomes 0. Because nothing
  // is emitted, the text being typed is not rewritten.
  if (text.isEmpty()) {
    udForesight->SetPositionSilently(0);
  } else if (TryStrToFloat(text, value) && std::isfinite(value)) {
    // Tenths of a millimetre, truncated; the small allowance keeps 7.3 from becoming 72.99999.
    udForesight->SetPositionSilently(int(std::clamp(std::trunc(value * 10.0 + 1e-9), -1e9, 1e9)));
  }
}

void TRecordEditorDialog::ForesightPositionChanged(int position) {
  // Tenths are turned back into millimetres with three significant digits, so position 73 gives
  // "7.3".
  FUpdatingForesight = true;
  edtForesight->setText(FloatToStrF(position / 10.0, ffGeneral, 3, 0));
  FUpdatingForesight = false;
}

bool TRecordEditorDialog::eventFilter(QObject *watched, QEvent *event) {
  // Up and Down in the foresight edit step the up-down by one tenth and are consumed, so the edit
  // never sees them; all other events go to the base filter.
  if (watched == edtForesight && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
      udForesight->Step(key->key() == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---- Attributes ---------------------------------------------------------------------------------

void TRecordEditorDialog::WriteTagRows(const TTagPairs &tags) {
  // Clearing to zero rows first drops every old item before the new ones are set.
  sgTags->setRowCount(0);
  sgTags->setRowCount(int(tags.size()));
  for (int row = 0; row < int(tags.size()); ++row) {
    sgTags->setItem(row, 0, new QTableWidgetItem(tags[std::size_t(row)].first));
    sgTags->setItem(row, 1, new QTableWidgetItem(tags[std::size_t(row)].second));
  }
  EnsureEmptyLastRow();
}

void TRecordEditorDialog::EnsureEmptyLastRow() {
  // A row whose items are missing counts as empty. With no rows at all, last is -1 and the empty
  // row is inserted at 0.
  const int last = sgTags->rowCount() - 1;
  auto text = [this](int row, int column) {
    const QTableWidgetItem *item = sgTags->item(row, column);
    return item ? item->text() : QString();
  };
  if (last >= 0 && text(last, 0).isEmpty() && text(last, 1).isEmpty())
    return;
  // Otherwise one empty row is appended, so the grid always ends with a row for typing a new name.
  sgTags->insertRow(last + 1);
  sgTags->setItem(last + 1, 0, new QTableWidgetItem);
  sgTags->setItem(last + 1, 1, new QTableWidgetItem);
}

void TRecordEditorDialog::RebuildTags(const TTagPairs &recordTags, bool mergeDefaults, bool sort) {
  // Works on a copy, leaving the caller's pairs unchanged. Defaults are merged only when program
  // settings exist.
  TTagPairs tags = recordTags;
  if (mergeDefaults && ProgramSettingsExist())
    AddDefaultTags(tags, ProgramSettings().DefaultTags());
  if (sort)
    std::stable_sort(tags.begin(), tags.end(),
                     [](const TTagPair &a, const TTagPair &b) { return CompareTextNat(a.first, b.first) < 0; });
  // WriteTagRows adds back the trailing empty row that AddDefaultTags strips.
  WriteTagRows(tags);
}

void TRecordEditorDialog::EndTagEdit() {
  // Only an editor inside the grid is handled. Focus on the grid itself, or outside it, means no
  // cell is being edited.
  QWidget *focus = QApplication::focusWidget();
  if (focus && focus != sgTags && sgTags->isAncestorOf(focus)) {
    // Committing first writes the typed text into the item. Closing then runs TagEditEnded through
    // the connection made in CreateTagsGroup, so accept reads settled rows.
    emit FTagDelegate->commitData(focus);
    emit FTagDelegate->closeEditor(focus, QAbstractItemDelegate::NoHint);
  }
}

void TRecordEditorDialog::TagEditEnded(int row, int column) {
  // The row may be gone, or be -1 if no editor has been opened yet.
  if (row < 0 || row >= sgTags->rowCount())
    return;
  auto text = [this](int r, int c) {
    const QTableWidgetItem *item = sgTags->item(r, c);
    return item ? item->text() : QString();
  };
  const int last = sgTags->rowCount() - 1;
  // A row left with both cells empty is removed unless it is the last, and a name typed into the
  // last row gets a new empty row below it. Example: rows "A", "", "" with row 1 left empty become
  // "A", "". Typing "B" into the last row of "A", "" gives "A", "B", "".
  if (text(row, 0).isEmpty() && text(row, 1).isEmpty() && row != last && sgTags->rowCount() > 1)
    sgTags->removeRow(row);
  else if (column == 0 && row == last && !text(row, 0).isEmpty())
    EnsureEmptyLastRow();
}

// ---- Binding and OK -----------------------------------------------------------------------------

QString TRecordEditorDialog::RecordGuid() const { return FDetails ? FDetails->PrimaryKey() : QString(); }

void TRecordEditorDialog::SetDetails(TProviderDetailsSql *recordset, int index) {
  // A null recordset is rejected, since the dialog would have nothing to write to.
  if (!recordset)
    throw EVantoroError(QStringLiteral("Cannot assign nil recordset to CreateShooter"));
  FRecordset = recordset;
  // From here on, OK can be used. FDetails and FIndex are reset first, so an index outside the
  // recordset leaves the dialog creating a new record.
  btnOK->setEnabled(true);
  FDetails = nullptr;
  FIndex = -1;
  if (index < 0 || index >= recordset->Count()) {
    // A new record starts with the default attributes, unsorted and in settings order.
    RebuildTags({}, true, false);
    return;
  }

  // The details are read from the recordset directly: asking it for the whole record would free
  // the one a record window may be showing.
  FIndex = index;
  FDetails = recordset->Data(index);
  // The keys hold the GUID texts that the combos carry as item data.
  const TRecordKeys &keys = FDetails->Keys();
  auto select = [](QComboBox *combo, const QString &key, const QString &name) {
    // The name is added only when the key is not listed and a name is known. With a null name, the
    // combo is left at index -1 and ValidateSettings asks for a choice.
    int found = combo->findData(key);
    if (found < 0 && !name.isNull()) {
      // A hidden range is still the record's own: list it so that OK keeps it.
      combo->addItem(name, key);
      found = combo->count() - 1;
    }
    combo->setCurrentIndex(found);
  };
  const TProviderShooterItem *shooter =
      FDatabase->Shooters() ? FDatabase->Shooters()->ByGuid(keys.ShooterName()) : nullptr;
  // A shooter that is not listed leaves no selection. Its name, when the provider still knows it,
  // is put in the edit text, so OK finds or creates a shooter of that name.
  const int shooterIndex = cmbShooter->findData(keys.ShooterName());
  cmbShooter->setCurrentIndex(shooterIndex);
  if (shooterIndex < 0)
    cmbShooter->setEditText(shooter ? shooter->Data()->Name() : QString());
  const TProviderRangeItem *range = FDatabase->Ranges() ? FDatabase->Ranges()->ByGuid(keys.RangeName()) : nullptr;
  select(cmbRange, keys.RangeName(), range ? range->Data()->Name() : QString());
  // A form that is not listed is not added, so the user must pick another.
  select(cmbForm, keys.FormName(), QString());

  edtComment->setText(FDetails->Comment());
  // The foresight goes to the up-down in tenths, rounded half to even: 7.25 gives 72 and shows as
  // "7.2". SetPosition emits nothing when the position is unchanged, so the text is written
  // explicitly on the next line.
  udForesight->SetPosition(int(RoundHalfEven(FDetails->Foresight() * 10.0)));
  ForesightPositionChanged(udForesight->Position());
  // Setting these texts also refreshes the read-back labels through textChanged.
  edtElevation->setText(FloatToStr(FDetails->Elevation()));
  edtWindage->setText(FloatToStr(FDetails->Windage()));
  const QDateTime date = DateTimeToQDateTime(FDetails->Date());
  dtpRecordDate->setDate(date.date());
  dtpRecordTime->setTime(date.time());
  FillRangeLabel();
  FillFormLabels();

  TTagPairs tags;
  for (const QString &line : FDatabase->TagsInterface().GetRecordTags(*FDetails))
    tags.emplace_back(TagLineName(line), TagLineValue(line));
  // Defaults are merged into an existing record's tags only when the settings force them, and the
  // rows are sorted by name.
  RebuildTags(tags, ProgramSettingsExist() && ProgramSettings().ForceDefaultTags(), true);
}

void TRecordEditorDialog::ShowMessage(const QString &text, QWidget *focus) {
  // Focus moves only after the message is closed, to the field that needs attention.
  TDialogs::Message(this, EditorTitle, text, QString(), diInformation, dbOK);
  if (focus)
    focus->setFocus();
}

bool TRecordEditorDialog::ValidateSettings() {
  // The shooter is checked by its text, since a new name may be typed; range and form must be
  // chosen from their lists.
  if (cmbShooter->currentText().trimmed().isEmpty()) {
    ShowMessage(QStringLiteral("You must specify a shooter name"), cmbShooter);
    return false;
  }
  if (cmbRange->currentIndex() < 0) {
    ShowMessage(QStringLiteral("You must specify a range"), cmbRange);
    return false;
  }
  if (cmbForm->currentIndex() < 0) {
    ShowMessage(QStringLiteral("You must specify a form"), cmbForm);
    return false;
  }
  return true;
}

void TRecordEditorDialog::accept() {
  // Without a recordset there is nothing to write to; the OK button is disabled in that case
  // anyway.
  if (!FRecordset)
    return;
  // Any open grid editor is committed first, so its text becomes part of the saved tags.
  EndTagEdit();
  // An unfinished sight text (Enter pressed on "12 3/") is put back and said, not read as 0.
  for (QLineEdit *edit : {edtForesight, edtWindage, edtElevation})
    if (RestoreUnfinished(edit)) {
      edit->setFocus();
      return;
    }
  if (!ValidateSettings())
    return;

  // When RunCommand returns false, the dialog stays open; otherwise it closes as accepted.
  if (!RunCommand(this, {QStringLiteral("Record Error"), QStringLiteral("Unable to add or update record")}, [&] {
        // The shooter is looked up and, when new, created under the name without surrounding blanks,
        // so a name typed with a stray blank finds (or makes) the shooter it means.
        const QString shooterName = cmbShooter->currentText().trimmed();
        TProviderShooter &shooters = *FDatabase->Shooters();
        QString shooterKey;
        // The first undeleted shooter whose name equals the trimmed text exactly, case included,
        // is used.
        for (int i = 0; i < shooters.Count() && shooterKey.isEmpty(); ++i)
          if (!shooters.ItemAt(i)->Deleted() && shooters.Data(i)->Name() == shooterName)
            shooterKey = shooters.Data(i)->PrimaryKey();
        // With no match, a shooter is added under that name and committed at once, before the
        // record is written.
        if (shooterKey.isEmpty()) {
          TProviderShooterItem *item = shooters.AddNew();
          item->Data()->SetName(shooterName);
          shooterKey = item->Data()->PrimaryKey();
          FDatabase->Commit();
        }

        // A key counts as live only when it is not blank, the provider exists, and the item it
        // names is found and not deleted.
        auto live = [](const TProviderBase *provider, const QString &key) {
          const TProviderItem *item = provider && !key.trimmed().isEmpty() ? provider->ByGuid(key) : nullptr;
          return item && !item->Deleted();
        };
        const QString rangeKey = cmbRange->currentData().toString();
        const QString formKey = cmbForm->currentData().toString();
        // A missing provider, or an item deleted while the dialog was open, stops the save here
        // before any record is added.
        if (!live(FDatabase->Ranges(), rangeKey) || !live(FDatabase->Forms(), formKey) ||
            !live(FDatabase->Shooters(), shooterKey)) {
          throw EVantoroError(QStringLiteral("The range, form or shooter for this record could not be reconciled with "
                                             "the database. Ensure you have selected a valid range, form and shooter"));
        }

        // A new record is added only now that it can be completed, so a failed OK leaves nothing behind.
        const bool isNew = FDetails == nullptr;
        if (isNew) {
          // The new item's index and data are kept, so the tag failure handling below can remove
          // it again.
          TProviderDetailsItem *item = FRecordset->AddNew();
          FIndex = item->Index();
          FDetails = item->Data();
        } else {
          FRecordset->Load(FIndex);
        }
        TShootDetails &details = *FDetails;
        details.Keys().SetRangeName(rangeKey);
        details.Keys().SetFormName(formKey);
        details.Keys().SetShooterName(shooterKey);
        // Date and time are joined to whole seconds; the time edit's milliseconds are dropped.
        const QDate date = dtpRecordDate->date();
        const QTime time = dtpRecordTime->time();
        details.SetDate(
            EncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()));
        details.SetComment(edtComment->text());
        // The stored foresight is the up-down position, so a typed "7.35" is saved as 7.3.
        details.SetForesight(udForesight->Position() / 10.0);
        // Windage is parsed from the read-back label's text, with 0 when it does not parse.
        // Elevation is parsed from its own edit text.
        details.SetWindage(StrToFloatDef(lblWindage->text(), 0.0));
        details.SetElevation(FractionToFloatDef(edtElevation->text(), 0.0));

        QStringList lines;
        for (int row = 0; row < sgTags->rowCount(); ++row) {
          const QTableWidgetItem *name = sgTags->item(row, 0);
          const QTableWidgetItem *value = sgTags->item(row, 1);
          // Rows with a blank name are skipped even when a value was typed. Names are trimmed;
          // values are kept as typed.
          if (name && !name->text().trimmed().isEmpty())
            lines.append(MakeTagLine(name->text().trimmed(), value ? value->text() : QString()));
        }
        try {
          // The record's tags are replaced as a whole by these lines.
          FDatabase->TagsInterface().ReplaceRecordTags(details.PrimaryKey(), lines);
        } catch (...) {
          // For a new record, the added row is removed again and the binding reset, so a second OK
          // adds the record afresh. The error is then passed on to RunCommand.
          if (isNew) {
            FRecordset->Remove(FIndex);
            FDetails = nullptr;
            FIndex = -1;
          }
          throw;
        }
      }))
    return;
  QDialog::accept();
}

void TRecordEditorDialog::ProposeNewCard(const TNewCardKeys &chosen) {
  // Only a new record gets proposals; an existing record keeps what SetDetails loaded.
  if (FDetails)
    return;
  const TNewCardKeys keys = ProposeNewCardKeys(*FDatabase, chosen);
  // A key that is not listed (a hidden range, a deleted form) is left for the user to choose.
  auto select = [](QComboBox *combo, const QString &key) {
    const int found = key.isEmpty() ? -1 : combo->findData(key);
    if (found >= 0)
      combo->setCurrentIndex(found);
  };
  select(cmbShooter, keys.Shooter);
  select(cmbRange, keys.Range);
  select(cmbForm, keys.Form);
  // Snapshot of the sight texts as they stand now. ProposeSights fills the sights only while the
  // texts still equal this snapshot.
  FProposedSights = SightTexts();
  ProposeSights();
}

QStringList TRecordEditorDialog::SightTexts() const {
  return {edtForesight->text(), edtWindage->text(), edtElevation->text()};
}

void TRecordEditorDialog::ProposeSights() {
  // Nothing is proposed for an existing record, before ProposeNewCard has taken the snapshot, or
  // once the user has changed any sight text. For example, after "3R" is typed in windage, a later
  // range change proposes nothing.
  if (FDetails || FProposedSights.isEmpty() || SightTexts() != FProposedSights)
    return;
  // An empty key is passed when a combo has no selection, as with a newly typed shooter name.
  const std::optional<TCardSights> sights =
      LatestSights(*FDatabase, cmbShooter->currentIndex() >= 0 ? cmbShooter->currentData().toString() : QString(),
                   cmbRange->currentIndex() >= 0 ? cmbRange->currentData().toString() : QString());
  if (!sights)
    return;
  // Uses the same rounding and explicit text update as SetDetails.
  udForesight->SetPosition(int(RoundHalfEven(sights->Foresight * 10.0)));
  ForesightPositionChanged(udForesight->Position());
  edtWindage->setText(FloatToStr(sights->Windage));
  edtElevation->setText(FloatToStr(sights->Elevation));
  // The snapshot is renewed, so a later shooter or range change can propose again as long as the
  // texts are left alone.
  FProposedSights = SightTexts();
}

bool TRecordEditorDialog::Execute(QWidget *parent, TProviderDetailsSql &recordset, int index, bool *mustReload,
                                  QString *recordGuid, const TNewCardKeys &chosen) {
  // The dialog lives on the stack for this call only and uses the recordset's database.
  TRecordEditorDialog dialog(parent, recordset.Database());
  // Must come before ProposeNewCard, which only proposes while FDetails is null.
  dialog.SetDetails(&recordset, index);
  if (index < 0)
    dialog.ProposeNewCard(chosen);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // Reported whether or not the dialog was accepted, since a discipline change made through the
  // Disciplines button applies either way.
  if (mustReload)
    *mustReload = dialog.MustReload();
  // The record's key is written only when the dialog was accepted.
  if (accepted && recordGuid)
    *recordGuid = dialog.RecordGuid();
  return accepted;
}
