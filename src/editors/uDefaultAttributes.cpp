/*
 * Dialog that edits the default "name=value" attributes in a two-column grid, together with the
 * choice of whether they are forced onto edited records. It loads from ProgramSettings when built
 * and keeps an empty last row for new entries. Cell editors get completions from the database's
 * tag interface through a delegate. Grid signals drive the row housekeeping: a name typed into the
 * last row adds a new one, and an emptied row is removed when the cursor leaves it. Clicking a
 * heading sorts the rows. OK writes the settings and restores the old values if saving fails.
 */
#include "editors/uDefaultAttributes.h"

#include "foundation/NaturalSort.h"
#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uTags.h"
#include "shell/uCommandGuard.h"
#include "shell/uDialogs.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Column indices; tcCount sizes the grid.
enum TTagColumn : int { tcTag, tcValue, tcCount };

// The cell editor offers what the database already knows, refreshed as the user types.
class TTagCompletionDelegate : public QStyledItemDelegate {
public:
  TTagCompletionDelegate(TDefaultAttributesDialog *dialog, QObject *parent)
      : QStyledItemDelegate(parent), FDialog(dialog) {}

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    // An editor that is not a QLineEdit is returned without completion.
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
      return editor;
    // Model and completer are parented to this editor, so they are destroyed along with it.
    auto *model = new QStringListModel(edit);
    auto *completer = new QCompleter(model, edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    edit->setCompleter(completer);
    const int row = index.row();
    const int column = index.column();
    // The row and column are fixed when the editor opens. textEdited fires only for user typing,
    // so each keystroke asks the dialog for fresh completions.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this, model, row, column](const QString &text) {
      model->setStringList(FDialog->Completions(row, column, text));
    });
    return editor;
  }

private:
  // The dialog holds the grid that owns this delegate, so this pointer outlives the delegate's use
  // of it.
  TDefaultAttributesDialog *FDialog;
};

} // namespace

TDefaultAttributesDialog::TDefaultAttributesDialog(QWidget *parent, TShootSqlDatabase *database)
    : QDialog(parent), FDatabase(database ? *database : TShootSqlDatabase::GetInstance()) {
  setObjectName(QStringLiteral("TfrmDefaultAttributes"));
  setWindowTitle(QStringLiteral("Default Attributes"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  auto *tagsGroup = new QGroupBox(QStringLiteral("Attributes applied to each record"));
  sgDefaultTags = new QTableWidget(0, tcCount);
  sgDefaultTags->setObjectName(QStringLiteral("sgDefaultTags"));
  sgDefaultTags->setHorizontalHeaderLabels({QStringLiteral("Tag"), QStringLiteral("Value")});
  sgDefaultTags->verticalHeader()->hide();
  sgDefaultTags->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  sgDefaultTags->horizontalHeader()->setSectionsClickable(true);
  sgDefaultTags->horizontalHeader()->setToolTip(QStringLiteral("Click a heading to sort by it"));
  sgDefaultTags->setSelectionMode(QAbstractItemView::SingleSelection);
  sgDefaultTags->setEditTriggers(QAbstractItemView::AllEditTriggers);
  sgDefaultTags->setItemDelegate(new TTagCompletionDelegate(this, sgDefaultTags));
  sgDefaultTags->setMinimumSize(360, 220);
  sgDefaultTags->setToolTip(QStringLiteral("Type a name and a value; a row without a name is left out"));
  // previousRow is -1 when no cell was current; CellLeft ignores that value.
  connect(sgDefaultTags, &QTableWidget::currentCellChanged, this,
          [this](int, int, int previousRow, int) { CellLeft(previousRow); });
  connect(sgDefaultTags, &QTableWidget::cellChanged, this, &TDefaultAttributesDialog::CellChanged);
  connect(sgDefaultTags->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &TDefaultAttributesDialog::SortByColumn);
  auto *tagsLayout = new QVBoxLayout(tagsGroup);
  tagsLayout->addWidget(sgDefaultTags);

  auto *optionsGroup = new QGroupBox(QStringLiteral("Options"));
  rbNewOnly = new QRadioButton(QStringLiteral("Apply to new records only"));
  rbNewOnly->setObjectName(QStringLiteral("rbNewOnly"));
  rbNewAndEdited = new QRadioButton(QStringLiteral("Apply to new and edited records"));
  rbNewAndEdited->setObjectName(QStringLiteral("rbNewAndEdited"));
  auto *note = new QLabel(QStringLiteral("(The value for an existing tag will never be overwritten)"));
  auto *optionsLayout = new QVBoxLayout(optionsGroup);
  optionsLayout->addWidget(rbNewOnly);
  optionsLayout->addWidget(rbNewAndEdited);
  optionsLayout->addWidget(note);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &TDefaultAttributesDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TDefaultAttributesDialog::reject);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(tagsGroup, 1);
  layout->addWidget(optionsGroup);
  layout->addWidget(buttons);

  // The radio choice mirrors ForceDefaultTags. Each stored line is split at its first "=".
  const TProgramSettings &settings = ProgramSettings();
  (settings.ForceDefaultTags() ? rbNewAndEdited : rbNewOnly)->setChecked(true);
  for (const QString &line : settings.DefaultTags())
    AddRow(SplitDefaultTag(line));
  // The grid always ends in an empty row for the next entry.
  AddRow({});
}

void TDefaultAttributesDialog::AddRow(const TDefaultTagRow &row) {
  // setItem would otherwise raise cellChanged, and CellChanged could add further rows while this
  // one is still being built.
  const QSignalBlocker blocker(sgDefaultTags);
  const int index = sgDefaultTags->rowCount();
  sgDefaultTags->insertRow(index);
  sgDefaultTags->setItem(index, tcTag, new QTableWidgetItem(row.Name));
  sgDefaultTags->setItem(index, tcValue, new QTableWidgetItem(row.Value));
}

std::vector<TDefaultTagRow> TDefaultAttributesDialog::Rows() const {
  std::vector<TDefaultTagRow> rows;
  for (int row = 0; row < sgDefaultTags->rowCount(); ++row) {
    const QTableWidgetItem *name = sgDefaultTags->item(row, tcTag);
    const QTableWidgetItem *value = sgDefaultTags->item(row, tcValue);
    // A cell without an item reads as empty text.
    rows.push_back({name ? name->text() : QString(), value ? value->text() : QString()});
  }
  return rows;
}

QStringList TDefaultAttributesDialog::Completions(int row, int column, const QString &typed) const {
  // For example "R" yields nothing while "Ri" queries the database.
  if (typed.size() <= 1)
    return {};
  TSqlTagsInterface &tags = FDatabase.TagsInterface();
  if (column == tcTag)
    return tags.FindTags(typed);
  const QTableWidgetItem *name = sgDefaultTags->item(row, tcTag);
  // Values are looked up under the row's trimmed name; with no name item an empty name is passed.
  return tags.FindValues(name ? name->text().trimmed() : QString(), typed);
}

// Value edits never add a row. The name item exists because AddRow creates both items of each row,
// and because AddRow blocks signals this does not recurse.
void TDefaultAttributesDialog::CellChanged(int row, int column) {
  // A name typed into the last row opens the next one.
  if (column == tcTag && row == sgDefaultTags->rowCount() - 1 && !sgDefaultTags->item(row, tcTag)->text().isEmpty())
    AddRow({});
}

void TDefaultAttributesDialog::CellLeft(int row) {
  // Never touches -1, the trailing entry row, or a grid of two rows or fewer, so at least one row
  // besides the trailing one remains. A row is removed only when both its texts are empty.
  if (row < 0 || row >= sgDefaultTags->rowCount() - 1 || sgDefaultTags->rowCount() <= 2)
    return;
  const std::vector<TDefaultTagRow> rows = Rows();
  const TDefaultTagRow &left = rows[static_cast<std::size_t>(row)];
  if (left.Name.isEmpty() && left.Value.isEmpty())
    sgDefaultTags->removeRow(row);
}

void TDefaultAttributesDialog::SortByColumn(int column) {
  // The empty row for new entries stays at the end.
  std::vector<TDefaultTagRow> rows = Rows();
  // Only the last row is held back; empty rows elsewhere are sorted with the rest.
  const bool trailingEmpty = !rows.empty() && rows.back().Name.isEmpty() && rows.back().Value.isEmpty();
  if (trailingEmpty)
    rows.pop_back();
  // One direction flag serves both columns and flips on every click. So clicking "Tag" and then
  // "Value" sorts the values descending.
  const bool ascending = FSortAscending;
  // stable_sort keeps rows with equal keys in their current order.
  std::stable_sort(rows.begin(), rows.end(), [column, ascending](const TDefaultTagRow &a, const TDefaultTagRow &b) {
    const int order = column == tcTag ? CompareTextNat(a.Name, b.Name) : CompareTextNat(a.Value, b.Value);
    return ascending ? order < 0 : order > 0;
  });
  FSortAscending = !FSortAscending;
  // Clearing and re-adding rebuilds every item. AddRow's signal blocking keeps CellChanged out of
  // the rebuild.
  sgDefaultTags->setRowCount(0);
  for (const TDefaultTagRow &row : rows)
    AddRow(row);
  AddRow({});
  sgDefaultTags->horizontalHeader()->setSortIndicatorShown(true);
  // The indicator shows the direction just used, not the one the next click will use.
  sgDefaultTags->horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TDefaultAttributesDialog::accept() {
  // A cell still being edited hands its text to the grid first.
  sgDefaultTags->setFocus();
  // The old values are captured before the new ones are written, so a failed save can put them
  // back.
  TProgramSettings &settings = ProgramSettings();
  const bool oldForce = settings.ForceDefaultTags();
  const QStringList oldTags = settings.DefaultTags();
  settings.SetForceDefaultTags(rbNewAndEdited->isChecked());
  // DefaultTagsFromRows drops rows without a name and repeated names, so the grid and the saved
  // list can differ.
  settings.SetDefaultTags(DefaultTagsFromRows(Rows()));
  if (!RunCommand(this, {QString(), QStringLiteral("The default attributes could not be saved.")},
                  [&] { settings.Save(); })) {
    // What could not be saved is not kept either, so that memory and file agree.
    settings.SetForceDefaultTags(oldForce);
    settings.SetDefaultTags(oldTags);
    // Returning without QDialog::accept keeps the dialog open with the user's edits.
    return;
  }
  QDialog::accept();
}

bool TDefaultAttributesDialog::Execute(QWidget *parent, TShootSqlDatabase *database) {
  // Modal dialog on the stack; it is destroyed when Execute returns.
  TDefaultAttributesDialog dialog(parent, database);
  return dialog.exec() == QDialog::Accepted;
}
