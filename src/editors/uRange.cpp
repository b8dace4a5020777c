/*
 * Edits a range: name, distance and unit, card size, discipline group, a rest-of-target score, and
 * a grid of rings drawn live in a preview. The widgets are read into a TRangeInput by Input. That
 * input feeds both the preview, via InputToRange into a private preview range, and OK, which runs
 * RangeSanityCheck and then writes into the database's range collection. Ring scores are not
 * stored as grid text: FRingScores holds one score per grid row, in row order, and the score panel
 * edits one of them or the default score. A built-in range gets a covering warning after the first
 * show.
 */
#include "editors/uRange.h"

#include "editors/uDisciplineSupport.h"
#include "editors/uRangeScorePanel.h"
#include "foundation/uDataMaps.h"
#include "foundation/uSettings.h"
#include "foundation/uUpdateScope.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderBase.h"
#include "persistence/uSqlDatabase.h"
#include "shell/uAppManager.h"
#include "shell/uDialogs.h"
#include "shell/uLongNames.h"
#include "shell/uHelpTopics.h"
#include "painter/uTargetPaint.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The preview label is fixed to this size, and the painter is created with the label's size.
constexpr QSize PreviewSize(220, 220);
// The cover over the dialog while the built-in range warning shows.
constexpr TColor CoverColour = 986895;
// This is an alpha on a 0 to 255 scale: the dialog's picture is drawn at 200/255 opacity over the
// cover colour.
constexpr int CoverOpacity = 200;

// A function-local static shared by every range editor. While it is empty, ChooseColour falls back
// to QColorDialog.
TRangeEditorDialog::TColourChooser &ColourChooser() {
  static TRangeEditorDialog::TColourChooser chooser;
  return chooser;
}

// The radius cells take positive numbers only.
class TRadiusDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The validator is parented to the editor and so lives exactly as long as it. It accepts 0 to
  // 1e7 with up to six decimals, and standard notation rules out exponent forms.
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
      auto *validator = new QDoubleValidator(0.0, 1e7, 6, edit);
      validator->setNotation(QDoubleValidator::StandardNotation);
      edit->setValidator(validator);
    }
    return editor;
  }
};

// The caller supplies the validator; the ones below are created with the dialog as their parent.
QLineEdit *NumberEdit(const QString &name, QValidator *validator, const QString &tip) {
  auto *edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setValidator(validator);
  edit->setToolTip(tip);
  edit->setMaximumWidth(90);
  return edit;
}

} // namespace

// The content sits in FContent rather than directly in the dialog so that the built-in warning can
// grab it as one picture and disable it. The cover and the warning panel stay outside the layout
// as floating children.
TRangeEditorDialog::TRangeEditorDialog(QWidget *parent, TShootSqlDatabase *database)
    : QDialog(parent), FDatabase(database ? *database : TShootSqlDatabase::GetInstance()) {
  setObjectName(QStringLiteral("TCreateRange"));
  setWindowTitle(QStringLiteral("Range Editor"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  SetHelpContext(this, hcRangeEditor);

  FContent = new QWidget(this);
  auto *left = new QVBoxLayout;
  left->addWidget(CreateRangeGroup());
  left->addWidget(CreateTargetGroup());
  left->addWidget(CreateDisciplineGroup());
  left->addWidget(CreateDefScoreGroup());
  left->addStretch();
  auto *columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addWidget(CreateRingsGroup(), 1);
  auto *right = new QVBoxLayout;
  right->addWidget(CreatePreviewGroup());
  right->addStretch();
  columns->addLayout(right);

  btnDisciplines = new QPushButton(QStringLiteral("D&isciplines..."));
  btnDisciplines->setObjectName(QStringLiteral("btnDisciplines"));
  btnDisciplines->setToolTip(QStringLiteral("Switch whole shooting disciplines on or off"));
  // With auto-default off, Enter in a field triggers OK only and never another button.
  btnDisciplines->setAutoDefault(false);
  connect(btnDisciplines, &QPushButton::clicked, this, &TRangeEditorDialog::DisciplinesClick);
  auto *btnHelp = new QPushButton(QStringLiteral("&Help"));
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnHelp->setAutoDefault(false);
  connect(btnHelp, &QPushButton::clicked, this, [this] { TAppManager::GetInstance().DoHelp(this); });
  btnOK = new QPushButton(QStringLiteral("OK"));
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &TRangeEditorDialog::accept);
  auto *btnCancel = new QPushButton(QStringLiteral("Cancel"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setAutoDefault(false);
  connect(btnCancel, &QPushButton::clicked, this, &TRangeEditorDialog::reject);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(btnDisciplines);
  buttons->addStretch();
  buttons->addWidget(btnHelp);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);

  auto *contentLayout = new QVBoxLayout(FContent);
  contentLayout->addLayout(columns);
  contentLayout->addLayout(buttons);
  auto *layout = new QVBoxLayout(this);
  // Zero margins make FContent fill the dialog, so the cover's picture lines up with the real
  // widgets.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FContent);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The score panel is a child of the dialog and reports through Changed and Closed. Which value
  // those reports update is decided by FScoreEditing.
  FScorePanel = new TRangeScorePanel(this);
  connect(FScorePanel, &TRangeScorePanel::Changed, this, &TRangeEditorDialog::ScorePanelChanged);
  connect(FScorePanel, &TRangeScorePanel::Closed, this, &TRangeEditorDialog::ScorePanelClosed);
  CreateBuiltInWarning();

  // A new range starts on the ungrouped entry, with the default score shown, the first unit
  // selected and one fresh ring.
  LoadGroups(UngroupedText);
  edtDefScore->setText(TScoreFormatter::Execute(FDefScore));
  cmbMeasurement->setCurrentIndex(0);
  // The grid starts with one row, which RemoveClick then never goes below.
  AddRingRow(NewRangeInputRing());
  UpdatePreview();
}

TRangeEditorDialog::~TRangeEditorDialog() = default;

QWidget *TRangeEditorDialog::CreateRangeGroup() {
  auto *group = new QGroupBox(QStringLiteral("Range"));
  auto *fields = new QFormLayout(group);
  edtName = new QLineEdit;
  edtName->setObjectName(QStringLiteral("edtName"));
  edtName->setMinimumWidth(200);
  LimitNameLength(edtName);
  SetHelpContext(edtName, hcRangeEditorName);
  fields->addRow(QStringLiteral("&Name: "), edtName);
  auto *distanceValidator = new QDoubleValidator(0.0, 1e6, 3, this);
  distanceValidator->setNotation(QDoubleValidator::StandardNotation);
  edtDistance = NumberEdit(QStringLiteral("edtDistance"), distanceValidator,
                           QStringLiteral("How far the target stands from the firing point"));
  SetHelpContext(edtDistance, hcRangeEditorDistance);
  cmbMeasurement = new QComboBox;
  cmbMeasurement->setObjectName(QStringLiteral("cmbMeasurement"));
  cmbMeasurement->addItems({MetresText, YardsText});
  cmbMeasurement->setToolTip(QStringLiteral("The unit of the distance"));
  SetHelpContext(cmbMeasurement, hcRangeEditorDistance);
  auto *distance = new QHBoxLayout;
  distance->addWidget(edtDistance);
  distance->addWidget(cmbMeasurement);
  distance->addStretch();
  auto *distanceLabel = new QLabel(QStringLiteral("&Distance: "));
  distanceLabel->setBuddy(edtDistance);
  fields->addRow(distanceLabel, distance);
  return group;
}

QWidget *TRangeEditorDialog::CreateTargetGroup() {
  auto *group = new QGroupBox(QStringLiteral("Target"));
  auto *fields = new QFormLayout(group);
  // The lambda captures fields by reference and is used only inside this function.
  const auto sizeRow = [&](QLineEdit *edit, const QString &label, THelpContext context) {
    SetHelpContext(edit, context);
    auto *row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(new QLabel(QStringLiteral("mm")));
    row->addStretch();
    auto *caption = new QLabel(label);
    caption->setBuddy(edit);
    fields->addRow(caption, row);
    // The preview redraws when the field is left or Enter is pressed, not on every keystroke.
    connect(edit, &QLineEdit::editingFinished, this, &TRangeEditorDialog::UpdatePreview);
  };
  edtWidth = NumberEdit(QStringLiteral("edtWidth"), new QIntValidator(1, 100000, this),
                        QStringLiteral("The width of the target card"));
  sizeRow(edtWidth, QStringLiteral("&Width: "), hcRangeEditorWidth);
  edtHeight = NumberEdit(QStringLiteral("edtHeight"), new QIntValidator(1, 100000, this),
                         QStringLiteral("The height of the target card"));
  sizeRow(edtHeight, QStringLiteral("H&eight: "), hcRangeEditorHeight);
  return group;
}

QWidget *TRangeEditorDialog::CreateRingsGroup() {
  auto *group = new QGroupBox(QStringLiteral("Target Rings"));
  StringGrid = new QTableWidget(0, rcCount);
  StringGrid->setObjectName(QStringLiteral("StringGrid"));
  StringGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("Radius"), QStringLiteral("Score"),
                                         QStringLiteral("Ring Colour"), QStringLiteral("Border Colour")});
  StringGrid->verticalHeader()->hide();
  StringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  // A click on a radius opens its editor at once; the other cells are not editable in place.
  StringGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
  // Score and colour items lack the editable flag, so this delegate and AllEditTriggers affect
  // only the radius column.
  StringGrid->setItemDelegateForColumn(rcRadius, new TRadiusDelegate(StringGrid));
  StringGrid->setColumnWidth(rcNumber, 30);
  StringGrid->setColumnWidth(rcRadius, 70);
  StringGrid->setColumnWidth(rcScore, 60);
  StringGrid->setColumnWidth(rcRingColour, 90);
  StringGrid->horizontalHeader()->setStretchLastSection(true);
  StringGrid->setMinimumSize(380, 300);
  StringGrid->setToolTip(QStringLiteral("The scoring rings, innermost first. Click a score or a colour to change it"));
  SetHelpContext(StringGrid, hcRangeEditorRings);
  // The filter turns keys on the score and colour cells into clicks (see eventFilter).
  StringGrid->installEventFilter(this);
  connect(StringGrid, &QTableWidget::cellClicked, this, &TRangeEditorDialog::RingCellClicked);
  // AddRingRow and SetRingColourCell block the grid's signals, so only a radius typed by the user
  // reaches here.
  connect(StringGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    if (item->column() == rcRadius)
      UpdatePreview();
  });

  btnAdd = new QPushButton(QStringLiteral("&Add"));
  btnAdd->setObjectName(QStringLiteral("btnAdd"));
  btnAdd->setToolTip(QStringLiteral("Add a ring outside the last one"));
  btnAdd->setAutoDefault(false);
  SetHelpContext(btnAdd, hcRangeEditorAddRing);
  connect(btnAdd, &QPushButton::clicked, this, &TRangeEditorDialog::AddClick);
  btnRemove = new QPushButton(QStringLiteral("&Remove"));
  btnRemove->setObjectName(QStringLiteral("btnRemove"));
  btnRemove->setToolTip(QStringLiteral("Remove the last ring (a range keeps at least one)"));
  btnRemove->setAutoDefault(false);
  SetHelpContext(btnRemove, hcRangeEditorRemoveRing);
  connect(btnRemove, &QPushButton::clicked, this, &TRangeEditorDialog::RemoveClick);
  btnClear = new QPushButton(QStringLiteral("&Clear"));
  btnClear->setObjectName(QStringLiteral("btnClear"));
  btnClear->setToolTip(QStringLiteral("Remove all rings and start again with one empty ring"));
  btnClear->setAutoDefault(false);
  SetHelpContext(btnClear, hcRangeEditorClearRings);
  connect(btnClear, &QPushButton::clicked, this, &TRangeEditorDialog::ClearClick);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(btnAdd);
  buttons->addWidget(btnRemove);
  buttons->addWidget(btnClear);
  buttons->addStretch();
  auto *layout = new QVBoxLayout(group);
  layout->addWidget(StringGrid);
  layout->addLayout(buttons);
  return group;
}

QWidget *TRangeEditorDialog::CreatePreviewGroup() {
  auto *group = new QGroupBox(QStringLiteral("Preview"));
  imgPreview = new QLabel;
  imgPreview->setObjectName(QStringLiteral("imgPreview"));
  imgPreview->setFixedSize(PreviewSize);
  imgPreview->setToolTip(QStringLiteral("The target as the rings above draw it"));
  SetHelpContext(imgPreview, hcRangeEditorPreview);
  auto *layout = new QVBoxLayout(group);
  layout->addWidget(imgPreview);
  return group;
}

QWidget *TRangeEditorDialog::CreateDisciplineGroup() {
  auto *group = new QGroupBox(QStringLiteral("Shooting Discipline"));
  cmbGroup = new QComboBox;
  cmbGroup->setObjectName(QStringLiteral("cmbGroup"));
  cmbGroup->setEditable(true);
  cmbGroup->setInsertPolicy(QComboBox::NoInsert);
  cmbGroup->setToolTip(QStringLiteral("The discipline the range belongs to; type a name for a new one"));
  auto *layout = new QVBoxLayout(group);
  layout->addWidget(cmbGroup);
  return group;
}

QWidget *TRangeEditorDialog::CreateDefScoreGroup() {
  auto *group = new QGroupBox(QStringLiteral("\"Rest of Target\" Score"));
  edtDefScore = new QLineEdit;
  edtDefScore->setObjectName(QStringLiteral("edtDefScore"));
  edtDefScore->setReadOnly(true);
  edtDefScore->setMaximumWidth(90);
  edtDefScore->setToolTip(QStringLiteral("The score of a shot on the card but outside every ring"));
  btnDefScore = new QPushButton(QStringLiteral("..."));
  btnDefScore->setObjectName(QStringLiteral("btnDefScore"));
  btnDefScore->setToolTip(QStringLiteral("Change the score of the rest of the target"));
  btnDefScore->setAutoDefault(false);
  btnDefScore->setMaximumWidth(32);
  connect(btnDefScore, &QPushButton::clicked, this,
          [this] { OpenScorePanel(ScoreEditingDefault, btnDefScore->mapTo(this, QPoint(0, 0))); });
  auto *layout = new QHBoxLayout(group);
  layout->addWidget(new QLabel(QStringLiteral("Display: ")));
  layout->addWidget(edtDefScore);
  layout->addWidget(btnDefScore);
  layout->addStretch();
  return group;
}

void TRangeEditorDialog::CreateBuiltInWarning() {
  // The cover and the panel belong to the dialog but are not laid out, so they can be placed over
  // everything by hand.
  FCover = new QLabel(this);
  FCover->setObjectName(QStringLiteral("imgCover"));
  FCover->hide();

  pnlBuiltInWarning = new QFrame(this);
  pnlBuiltInWarning->setObjectName(QStringLiteral("pnlBuiltInWarning"));
  pnlBuiltInWarning->setFrameShape(QFrame::StyledPanel);
  pnlBuiltInWarning->setAutoFillBackground(true);
  auto *title = new QLabel(QStringLiteral("Warning: Editing a Built-in Range"));
  QFont bold = title->font();
  bold.setBold(true);
  // pointSizeF is -1 for a font sized in pixels; scaling that would give a negative size.
  if (bold.pointSizeF() > 0)
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
  title->setFont(bold);
  auto *text = new QLabel(QStringLiteral("This is a built-in range. You should not normally edit built-in ranges. "
                                         "Instead Clone it from the Database View."));
  text->setWordWrap(true);
  auto *question = new QLabel(QStringLiteral("Do you still wish to edit this range?"));
  btnWarningYes = new QPushButton(QStringLiteral("&Yes"));
  btnWarningYes->setObjectName(QStringLiteral("btnWarningYes"));
  btnWarningNo = new QPushButton(QStringLiteral("&No"));
  btnWarningNo->setObjectName(QStringLiteral("btnWarningNo"));
  connect(btnWarningYes, &QPushButton::clicked, this, &TRangeEditorDialog::BuiltInYes);
  // Answering No closes the whole editor as a cancel.
  connect(btnWarningNo, &QPushButton::clicked, this, &TRangeEditorDialog::reject);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnWarningYes);
  buttons->addWidget(btnWarningNo);
  auto *layout = new QVBoxLayout(pnlBuiltInWarning);
  layout->setContentsMargins(18, 14, 18, 14);
  layout->addWidget(title);
  layout->addWidget(text);
  layout->addSpacing(6);
  layout->addWidget(question);
  layout->addLayout(buttons);
  // The fixed width makes the word-wrapped text decide the height that adjustSize gives later.
  pnlBuiltInWarning->setFixedWidth(420);
  pnlBuiltInWarning->hide();
}

// The chooser applies to every editor opened afterwards, not just to one dialog.
void TRangeEditorDialog::SetColourChooser(TColourChooser chooser) { ColourChooser() = std::move(chooser); }

// ---- Showing and reading the fields -------------------------------------------------------------

void TRangeEditorDialog::LoadGroups(const QString &select) {
  // An empty selection picks the first entry. Otherwise the text must match exactly, case
  // included. Example: "Pistol" not in the list gives -1, so "Pistol" is put in the edit text as a
  // new group.
  cmbGroup->clear();
  cmbGroup->addItems(ReadRangeGroups(FDatabase));
  const int index = select.isEmpty() ? 0 : cmbGroup->findText(select, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (index >= 0)
    cmbGroup->setCurrentIndex(index);
  else
    cmbGroup->setEditText(select);
}

void TRangeEditorDialog::SetRange(TRange *range) {
  FRange = range;
  // Without a range, the new-range defaults from the constructor stay in place.
  if (!range)
    return;
  const TRangeInput input = RangeToInput(*range);
  ShowInput(input);
  UpdatePreview();
}

void TRangeEditorDialog::ShowInput(const TRangeInput &input) {
  edtName->setText(input.Name);
  edtDistance->setText(input.Distance);
  // If the unit text is not in the list, findText gives -1 and nothing is selected. Input then
  // reports an empty measurement for the sanity check.
  cmbMeasurement->setCurrentIndex(cmbMeasurement->findText(input.Measurement));
  edtWidth->setText(input.Width);
  edtHeight->setText(input.Height);
  LoadGroups(input.Group);
  FDefScore = input.DefaultScore;
  edtDefScore->setText(TScoreFormatter::Execute(FDefScore));
  // Rows and FRingScores are cleared together so the two stay in step before the rings are added
  // back.
  StringGrid->setRowCount(0);
  FRingScores.clear();
  for (const TRangeInputRing &ring : input.Rings)
    AddRingRow(ring);
}

void TRangeEditorDialog::AddRingRow(const TRangeInputRing &ring) {
  // The blocker keeps the new items from firing itemChanged, so there is no preview redraw per
  // row.
  const QSignalBlocker blocker(StringGrid);
  const int row = StringGrid->rowCount();
  StringGrid->insertRow(row);
  auto *number = new QTableWidgetItem(QString::number(row + 1));
  // The ring number is enabled but not selectable or editable.
  number->setFlags(Qt::ItemIsEnabled);
  number->setTextAlignment(Qt::AlignCenter);
  StringGrid->setItem(row, rcNumber, number);
  StringGrid->setItem(row, rcRadius, new QTableWidgetItem(ring.Radius));
  auto *score = new QTableWidgetItem(ring.ScoreText);
  score->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  StringGrid->setItem(row, rcScore, score);
  SetRingColourCell(row, rcRingColour, ring.RingColour);
  SetRingColourCell(row, rcBorderColour, ring.BorderColour);
  // Each row's score is appended in the same step as the row, keeping FRingScores[row] matched to
  // grid row row.
  FRingScores.push_back(ring.Score);
}

void TRangeEditorDialog::SetRingColourCell(int row, int column, const QString &text) {
  auto *item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  std::int64_t value = 0;
  // Only a cell whose text reads as an integer gets coloured; other text shows as plain text.
  if (TryStrToInt(text, value)) {
    const QColor colour = ColorToQColor(static_cast<TColor>(value));
    item->setBackground(colour);
    // The number stays readable on dark and light colours alike.
    item->setForeground(colour.lightness() < 128 ? Qt::white : Qt::black);
  }
  const QSignalBlocker blocker(StringGrid);
  StringGrid->setItem(row, column, item);
}

TRangeInput TRangeEditorDialog::Input() const {
  TRangeInput input;
  input.Name = edtName->text();
  input.Distance = edtDistance->text();
  // An empty measurement means no unit is selected.
  input.Measurement = cmbMeasurement->currentIndex() < 0 ? QString() : cmbMeasurement->currentText();
  input.Width = edtWidth->text();
  input.Height = edtHeight->text();
  input.Group = cmbGroup->currentText();
  input.DefaultScore = FDefScore;
  const auto cell = [this](int row, int column) {
    const QTableWidgetItem *item = StringGrid->item(row, column);
    return item ? item->text() : QString();
  };
  for (int row = 0; row < StringGrid->rowCount(); ++row) {
    TRangeInputRing ring;
    ring.Radius = cell(row, rcRadius);
    ring.ScoreText = cell(row, rcScore);
    // This relies on FRingScores having exactly one entry per grid row.
    ring.Score = FRingScores[static_cast<std::size_t>(row)];
    ring.RingColour = cell(row, rcRingColour);
    ring.BorderColour = cell(row, rcBorderColour);
    input.Rings.push_back(ring);
  }
  return input;
}

void TRangeEditorDialog::UpdatePreview() {
  // The unchecked input is converted into FPreviewRange, never into FRange, so the preview cannot
  // change the stored range.
  InputToRange(Input(), FPreviewRange);
  // The painter is created once, on the first redraw, and reused afterwards.
  if (!Painter)
    Painter = std::make_unique<TTargetPainter>(FPreviewRange, imgPreview->size());
  {
    // The settings change inside an update scope, and the drawing is then forced once below.
    const TUpdateScope<TTargetPainter> update(*Painter);
    // Without program settings, the painter uses true minutes.
    Painter->SetMoAConvention(ProgramSettingsExist() ? ProgramSettings().MoAConvention() : mmTrueMinutes);
    Painter->SetPaintOptions(TTargetPaintOptions(tpoTarget | tpoCrosshair));
    Painter->SetRange(&FPreviewRange);
  }
  Painter->ForceUpdate();
  imgPreview->setPixmap(QPixmap::fromImage(Painter->Image()));
}

// ---- The rings grid -------------------------------------------------------------------------------

void TRangeEditorDialog::RingCellClicked(int row, int column) {
  // A key press with no current cell arrives here with row -1.
  if (row < 0 || row >= StringGrid->rowCount())
    return;
  if (column == rcScore) {
    const QRect cell = StringGrid->visualRect(StringGrid->model()->index(row, column));
    // The cell's corner is mapped from the viewport into dialog coordinates, because the panel is
    // a child of the dialog.
    OpenScorePanel(row, StringGrid->viewport()->mapTo(this, cell.topLeft()));
  } else if (column == rcRingColour || column == rcBorderColour) {
    ChooseColour(row, column);
  }
}

void TRangeEditorDialog::ChooseColour(int row, int column) {
  const QTableWidgetItem *item = StringGrid->item(row, column);
  std::int64_t value = 0;
  const QColor initial =
      item && TryStrToInt(item->text(), value) ? ColorToQColor(static_cast<TColor>(value)) : QColor(Qt::white);
  std::optional<QColor> chosen;
  if (ColourChooser()) {
    chosen = ColourChooser()(this, initial);
  } else {
    const QColor colour = QColorDialog::getColor(initial, this, QStringLiteral("Choose a Colour"));
    // QColorDialog returns an invalid colour on cancel, which leaves the cell unchanged.
    if (colour.isValid())
      chosen = colour;
  }
  if (chosen)
    SetRingColourCell(row, column, QString::number(RGBToColor(chosen->red(), chosen->green(), chosen->blue())));
  UpdatePreview();
}

// Returning true consumes the key, so it reaches neither the grid nor the dialog's default OK
// button.
bool TRangeEditorDialog::eventFilter(QObject *watched, QEvent *event) {
  // The keyboard opens the score panel and the colour dialogs as a click does.
  if (watched == StringGrid && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    const int column = StringGrid->currentColumn();
    if ((key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (column == rcScore || column == rcRingColour || column == rcBorderColour)) {
      RingCellClicked(StringGrid->currentRow(), column);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---- The score panel ------------------------------------------------------------------------------

void TRangeEditorDialog::OpenScorePanel(int editing, QPoint position) {
  // Closing first lets any Closed report store the previous target's score. FScoreEditing then
  // stays none until Open returns, so a report raised while opening is applied nowhere.
  CloseScorePanel();
  FScoreEditing = ScoreEditingNone;
  // editing is either a grid row or ScoreEditingDefault.
  const TRingScore &score = editing == ScoreEditingDefault ? FDefScore : FRingScores[static_cast<std::size_t>(editing)];
  FScorePanel->Open(score, position);
  FScoreEditing = editing;
}

void TRangeEditorDialog::ScorePanelChanged() {
  // Only the default score follows the panel live; a ring's score is stored when the panel closes.
  if (FScoreEditing != ScoreEditingDefault)
    return;
  FDefScore = FScorePanel->Score();
  edtDefScore->setText(TScoreFormatter::Execute(FDefScore));
}

void TRangeEditorDialog::ScorePanelClosed() {
  // The target is cleared before it is applied, so a second Closed report changes nothing.
  const int editing = FScoreEditing;
  FScoreEditing = ScoreEditingNone;
  const TRingScore score = FScorePanel->Score();
  if (editing == ScoreEditingDefault) {
    FDefScore = score;
    edtDefScore->setText(TScoreFormatter::Execute(FDefScore));
  } else if (editing >= 0 && editing < StringGrid->rowCount()) {
    FRingScores[static_cast<std::size_t>(editing)] = score;
    StringGrid->item(editing, rcScore)->setText(TScoreFormatter::Execute(score));
  }
}

void TRangeEditorDialog::CloseScorePanel() { FScorePanel->Close(); }

// ---- Ring buttons ---------------------------------------------------------------------------------

void TRangeEditorDialog::AddClick() {
  // The panel is closed before rows change, so its row index is still valid when its score is
  // stored.
  CloseScorePanel();
  AddRingRow(NewRangeInputRing());
  StringGrid->scrollToBottom();
}

void TRangeEditorDialog::RemoveClick() {
  CloseScorePanel();
  // The last ring cannot be removed; at least one always stays.
  if (StringGrid->rowCount() <= 1)
    return;
  StringGrid->removeRow(StringGrid->rowCount() - 1);
  // The last score goes with the last row, keeping the two in step.
  FRingScores.pop_back();
  UpdatePreview();
}

void TRangeEditorDialog::ClearClick() {
  CloseScorePanel();
  if (TDialogs::Message(this, QStringLiteral("Range Editor - Warning"),
                        QStringLiteral("Are you sure that you want to remove all rings?"),
                        QStringLiteral("This action will clear all the rings currently set up for this range"),
                        diWarning, dbYesNo) != drYes)
    return;
  StringGrid->setRowCount(0);
  FRingScores.clear();
  // Clear starts again from a default ring, not from NewRangeInputRing as the constructor and Add
  // do.
  TRangeInputRing empty;
  AddRingRow(empty);
  UpdatePreview();
}

void TRangeEditorDialog::DisciplinesClick() {
  CloseScorePanel();
  // The discipline dialog works on the same database and saves its changes itself.
  if (!TDisciplineSupportDialog::Execute(this, &FDatabase))
    return;
  // Group names may have changed, so the list is reread while the typed or selected group is kept.
  FMustReload = true;
  LoadGroups(cmbGroup->currentText());
}

// ---- OK -------------------------------------------------------------------------------------------

void TRangeEditorDialog::accept() {
  // A radius still being edited hands its text to the grid first.
  StringGrid->setFocus();
  // Closing the panel stores its score before Input reads FRingScores.
  CloseScorePanel();
  const TRangeInput input = Input();
  const TRangeCheck check = RangeSanityCheck(input);
  if (!check.Passed()) {
    TDialogs::Message(this, windowTitle(), check.Message, QString(), diInformation, dbOK);
    const auto focusCell = [this](int row, int column) {
      StringGrid->setCurrentCell(row, column);
      StringGrid->setFocus();
    };
    // The focus goes to the failing field; ring failures select the failing row's cell.
    switch (check.Field) {
    case rcfName:
      edtName->setFocus();
      break;
    case rcfDistance:
      edtDistance->setFocus();
      break;
    case rcfMeasurement:
      cmbMeasurement->setFocus();
      break;
    case rcfWidth:
      edtWidth->setFocus();
      break;
    case rcfHeight:
      edtHeight->setFocus();
      break;
    case rcfRadius:
      focusCell(check.Ring, rcRadius);
      break;
    case rcfScore:
      focusCell(check.Ring, rcScore);
      break;
    case rcfRingColour:
      focusCell(check.Ring, rcRingColour);
      break;
    case rcfBorderColour:
      focusCell(check.Ring, rcBorderColour);
      break;
    case rcfNone:
      break;
    }
    return;
  }
  // This follows the same pattern as the form editor: an existing range is marked edited only when
  // the collection's item for its Guid is this object, otherwise a new range is added.
  FDatabase.Initialise();
  TProviderRange &ranges = *FDatabase.Ranges();
  if (FRange) {
    // Mark the range edited so that the caller's commit writes it.
    if (TProviderRangeItem *item = ranges.ByGuid(FRange->Guid()); item && item->Data() == FRange)
      ranges.Load(item->Index());
  } else {
    FRange = ranges.AddNew()->Data();
  }
  // The checked input is written into the collection's range; the caller commits.
  InputToRange(input, *FRange);
  QDialog::accept();
}

TRange *TRangeEditorDialog::Execute(QWidget *parent, TRange *range, TShootSqlDatabase *database, bool *mustReload) {
  TRangeEditorDialog dialog(parent, database);
  dialog.SetRange(range);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // mustReload is reported even on cancel, because the discipline dialog has already saved its
  // changes by then.
  if (mustReload)
    *mustReload = dialog.MustReload();
  return accepted ? dialog.Range() : nullptr;
}

// ---- The built-in range warning -------------------------------------------------------------------

bool TRangeEditorDialog::IsBuiltInRange(const TRange &range) const {
  // A range counts as built in when the range group map knows its Guid.
  return TRangeGroupMap::GetInstance().GetIsKnown(range.Guid());
}

void TRangeEditorDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // The warning is offered only on the first show.
  if (!FFirstActivate)
    return;
  FFirstActivate = false;
  if (FRange && IsBuiltInRange(*FRange))
    // Once the dialog has been laid out and drawn, so that the cover shows what lies beneath.
    QTimer::singleShot(0, this, &TRangeEditorDialog::ShowBuiltInWarning);
}

// The overlay is the dark cover colour with the dialog's picture drawn over it at partial opacity,
// which gives a dimmed copy of the dialog.
void TRangeEditorDialog::ShowBuiltInWarning() {
  // The dialog's picture, drawn at the cover opacity over the dark cover colour.
  const QPixmap picture = FContent->grab();
  FOverlay = QPixmap(picture.size());
  // Copying the pixel ratio keeps the picture from being scaled on high-density screens.
  FOverlay.setDevicePixelRatio(picture.devicePixelRatio());
  FOverlay.fill(ColorToQColor(CoverColour));
  {
    QPainter painter(&FOverlay);
    painter.setOpacity(CoverOpacity / 255.0);
    painter.drawPixmap(0, 0, picture);
  }
  // With the content disabled, only the panel's buttons take input.
  FContent->setEnabled(false);
  FCover->setPixmap(FOverlay);
  FCover->setGeometry(rect());
  FCover->show();
  FCover->raise();
  pnlBuiltInWarning->adjustSize();
  // The panel is centred. Example: a dialog 800 wide and a panel 420 wide put the panel at x =
  // 190.
  pnlBuiltInWarning->move((width() - pnlBuiltInWarning->width()) / 2, (height() - pnlBuiltInWarning->height()) / 2);
  pnlBuiltInWarning->show();
  pnlBuiltInWarning->raise();
  // No becomes the default and takes focus, so Enter declines the edit.
  btnWarningNo->setDefault(true);
  btnWarningNo->setFocus();
}

// Undoes ShowBuiltInWarning: it hides the panel and cover, drops the overlay picture, re-enables
// the content and makes OK the default again.
void TRangeEditorDialog::BuiltInYes() {
  pnlBuiltInWarning->hide();
  FCover->hide();
  FCover->clear();
  FOverlay = QPixmap();
  FContent->setEnabled(true);
  btnOK->setDefault(true);
  edtName->setFocus();
}

void TRangeEditorDialog::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  // While the cover is visible, it is kept the size of the dialog.
  if (FCover && FCover->isVisible())
    FCover->setGeometry(rect());
}
