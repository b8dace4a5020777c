// The database window's commands on forms, ranges and shooters (editing, renaming and merging,
// deleting or hiding, cloning) and on deleting records.

#include "databasewindow/uCylindra.h"

#include "editors/uForm.h"
#include "editors/uRange.h"
#include "foundation/uDataMaps.h"
#include "foundation/uErrors.h"
#include "foundation/uGlobal.h"
#include "persistence/uProviderBase.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseEdits.h"
#include "databasewindow/uCylindraShared.h"
#include "shell/uCommandGuard.h"
#include "shell/uDialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace CylindraShared;

namespace {

TCylindra::TCloneOptionsChooser &CloneOptionsChooser() {
  static TCylindra::TCloneOptionsChooser chooser;
  return chooser;
}

std::function<bool(const QUuid &)> &BuiltInRangeCheck() {
  static std::function<bool(const QUuid &)> check;
  return check;
}

// A built-in range is one the range-group map knows.
bool IsBuiltInRange(const QUuid &guid) {
  if (BuiltInRangeCheck())
    return BuiltInRangeCheck()(guid);
  return TRangeGroupMap::GetInstance().GetIsKnown(guid);
}

const QString FinalText = QStringLiteral("This action is final and cannot be undone");

// "Clone Options": how many copies, and whether the records come along.
std::optional<TCloneOptions> ShowCloneOptions(QWidget *parent, const QString &what) {
  // The dialog lives on the stack, and its widgets are owned through the group box and layouts.
  // The spin box and check box are therefore read before the function returns and everything is
  // destroyed.
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("frmCloneOptions"));
  dialog.setWindowTitle(QStringLiteral("Clone Options"));
  auto *group = new QGroupBox(QStringLiteral("Options"));
  auto *form = new QFormLayout(group);
  auto *quantity = new QSpinBox;
  quantity->setObjectName(QStringLiteral("edtQuantity"));
  // At least one copy and at most 1000. CloneSelected multiplies this value by the item's record
  // count to decide whether a backup is taken first.
  quantity->setRange(1, 1000);
  quantity->setValue(1);
  form->addRow(QStringLiteral("Number of copies:"), quantity);
  auto *records = new QCheckBox(QStringLiteral("Include the records %1:").arg(what));
  records->setObjectName(QStringLiteral("cbIncludeRecords"));
  // Records come along unless the user unticks the box.
  records->setChecked(true);
  form->addRow(records);
  // The dialog has only an OK button. Closing the window any other way makes exec return something
  // other than Accepted, which yields nullopt and cancels the clone.
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  auto *layout = new QVBoxLayout(&dialog);
  layout->addWidget(group);
  layout->addWidget(buttons);
  // The dialog is pinned to its preferred size, so it cannot be resized.
  dialog.setFixedSize(dialog.sizeHint());
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  // Example: 3 copies with the box ticked gives {3, true}.
  return TCloneOptions{quantity->value(), records->isChecked()};
}

} // namespace

// Wires the toolbar buttons and the tree and grid actions. The Edit and Delete buttons act on
// whichever of tree or grid UpdateToolbar last stored in FLastFocus, and do nothing if that is
// neither.
void TCylindra::ConnectCatalogueCommands() {
  FForm->setToolTip(QStringLiteral("Create a new form (course of fire: sighters and scored shots)"));
  FRange->setToolTip(QStringLiteral("Create a new range (distance, target card and scoring rings)"));
  FEdit->setToolTip(QStringLiteral("Edit the selected form, range, shooter or record"));
  FDelete->setToolTip(QStringLiteral("Delete the selected item or records"));
  // A null item tells the editor to create a new form or range instead of editing one.
  connect(FForm, &QToolButton::clicked, this, [this] { AlterForm(nullptr); });
  connect(FRange, &QToolButton::clicked, this, [this] { AlterRange(nullptr); });
  connect(FEdit, &QToolButton::clicked, this, [this] {
    if (FLastFocus == FTree)
      TreeEdit();
    else if (FLastFocus == FGrid)
      FGridEdit->trigger();
  });
  connect(FDelete, &QToolButton::clicked, this, [this] {
    if (FLastFocus == FTree)
      TreeDelete();
    else if (FLastFocus == FGrid)
      GridDelete();
  });
  connect(FTreeEdit, &QAction::triggered, this, &TCylindra::TreeEdit);
  connect(FTreeDelete, &QAction::triggered, this, &TCylindra::TreeDelete);
  connect(FGridDelete, &QAction::triggered, this, &TCylindra::GridDelete);
  connect(FTreeClone, &QAction::triggered, this, [this] { CloneSelected(false); });
  connect(FTreeCloneBulk, &QAction::triggered, this, [this] { CloneSelected(true); });
}

// Rebuilds the tree with LoadCategories, then looks up the category node afresh through the
// member-function pointer. A null select only expands the category. Otherwise the child carrying
// that guid becomes current, if xGetNode finds one.
void TCylindra::ReloadCategory(QTreeWidgetItem *(TCylindra::*category)() const, const QUuid &select) {
  LoadCategories();
  QTreeWidgetItem *node = (this->*category)();
  if (!node)
    return;
  node->setExpanded(true);
  if (QTreeWidgetItem *child = select.isNull() ? nullptr : xGetNode(select, node))
    FTree->setCurrentItem(child);
}

// Every open record must be closed before editing. A node that is not an item yields a null item,
// and nothing happens. The node's parent decides which editor runs and which provider item type
// the item is cast to.
void TCylindra::TreeEdit() {
  QTreeWidgetItem *node = SelectedNode();
  TProviderItem *item = NodeItem(node);
  if (!item || !TryCloseAllTargets())
    return;
  if (node->parent() == FNodeForm)
    AlterForm(static_cast<TProviderFormItem *>(item));
  else if (node->parent() == FNodeRange)
    AlterRange(static_cast<TProviderRangeItem *>(item));
  else if (node->parent() == FNodeShooter)
    AlterShooter(static_cast<TProviderShooterItem *>(item));
}

void TCylindra::AlterForm(TProviderFormItem *item) {
  CancelStatistics();
  // A cancelled editor returns false and leaves the database and the tree untouched.
  if (!TFormEditorDialog::Execute(this, item ? item->Data() : nullptr, &FSqlDatabase))
    return;
  Guarded([&] {
    // Only an existing form is marked as edited. A new form is just committed.
    if (item)
      item->Edit();
    FSqlDatabase.Commit();
  });
  // No guid is passed, so the form category is expanded but no child is selected.
  ReloadCategory(&TCylindra::NodeForm);
}

void TCylindra::AlterRange(TProviderRangeItem *item) {
  CancelStatistics();
  // The range editor can ask for a reload even when it returns no range. Either condition is
  // enough to commit and reload.
  bool mustReload = false;
  TRange *range = TRangeEditorDialog::Execute(this, item ? item->Data() : nullptr, &FSqlDatabase, &mustReload);
  if (!range && !mustReload)
    return;
  Guarded([&] {
    // The item is marked as edited only when the editor returned a range for an existing item.
    if (range && item)
      item->Edit();
    FSqlDatabase.Commit();
  });
  ReloadCategory(&TCylindra::NodeRange);
}

void TCylindra::AlterShooter(TProviderShooterItem *item) {
  // There is no new-shooter path: without an item nothing happens.
  if (!item)
    return;
  CancelStatistics();
  const std::optional<QString> name =
      TDialogs::Input(this, QStringLiteral("Rename shooter"), QStringLiteral("Type a new name for this shooter:"),
                      item->Data()->Name());
  if (!name)
    return;
  // A namesake is another shooter of exactly this name.
  const TProviderShooterItem *namesake = nullptr;
  const TProviderShooter &shooters = *FSqlDatabase.Shooters();
  // Stops at the first live shooter whose name exactly equals the new name (case-sensitive QString
  // comparison). The item itself is excluded both by pointer and by guid.
  for (int i = 0; i < shooters.Count() && !namesake; ++i) {
    const TProviderShooterItem *other = shooters.ItemAt(i);
    if (!other->Deleted() && other != item && other->Data()->Guid() != item->Data()->Guid() &&
        other->Data()->Name() == *name)
      namesake = other;
  }
  // Without a namesake the answer stays drNo, which means a plain rename.
  TDialogResult answer = drNo;
  if (namesake) {
    answer = TDialogs::Message(
        this, QStringLiteral("Merge Shooters"), QStringLiteral("Do you want to merge shooters with the same name?"),
        QStringLiteral("A shooter already exists with the name \"%1\" Do you want to merge these shooters into one? "
                       "\n\nIf you select No, two shooters will exist with the same name (not recommended).")
            .arg(*name),
        diQuestion, dbYesNoCancel);
    // Any answer but Yes or No, such as Cancel or closing the box, abandons the rename.
    if (answer != drYes && answer != drNo)
      return;
  }
  // Merging moves every record of the shooter.
  if (answer == drYes && !BackUpBefore(BackupReasons::Merge, QStringLiteral("Merge Shooters")))
    return;
  const QUuid from = item->Data()->Guid();
  // After a merge, select switches to the namesake, so the reloaded tree highlights the shooter
  // that now carries the name.
  QUuid select = from;
  RunCommand(this, {QStringLiteral("Rename shooter"), QStringLiteral("The shooter could not be renamed.")}, [&] {
    if (answer == drYes) {
      select = namesake->Data()->Guid();
      MergeShooters(FSqlDatabase, from, select);
    } else {
      // With No, the rename goes ahead and leaves two live shooters with the same name.
      item->Data()->SetName(*name);
      item->Edit();
      FSqlDatabase.Commit();
    }
  });
  ReloadCategory(&TCylindra::NodeShooter, select);
}

// Deletes the selected form, range or shooter after confirmation. A built-in range is hidden
// instead, with no backup.
void TCylindra::TreeDelete() {
  QTreeWidgetItem *node = SelectedNode();
  TProviderItem *item = NodeItem(node);
  if (!item || !TryCloseAllTargets())
    return;
  CancelStatistics();
  QTreeWidgetItem *parent = node->parent();
  const QUuid guid = item->Data()->Guid();
  // Shows a Yes/No warning; any answer other than Yes counts as a refusal.
  auto ask = [this](const QString &instruction, const QString &text) {
    return TDialogs::Message(this, QStringLiteral("Question"), instruction, text, diWarning, dbYesNo) == drYes;
  };
  // What the user agrees to is settled first; only the change itself runs guarded.
  std::function<void()> remove;
  // Built-in ranges are tested before the general branch, so they never reach DeleteCatalogueItem.
  if (parent == FNodeRange && IsBuiltInRange(guid)) {
    if (!ask(QStringLiteral("Remove this range?"),
             QStringLiteral("This is a built-in range. It will be removed.\r\n\r\nYou can re-add it from the "
                            "Discipline Support screen under the Create Shooter or Create Range view.")))
      return;
    remove = [&] { HideRange(FSqlDatabase, guid); };
  } else if (parent == FNodeRange || parent == FNodeShooter || parent == FNodeForm) {
    // Example: a node under FNodeShooter gives ckShooter and the question about the shooter's
    // records.
    const TCatalogueKind kind = parent == FNodeRange ? ckRange : parent == FNodeShooter ? ckShooter : ckForm;
    const QString question = kind == ckRange ? QStringLiteral("Delete this range and all the records at the range?")
                             : kind == ckShooter
                                 ? QStringLiteral("Delete this shooter and their records?")
                                 : QStringLiteral("Delete this shoot form and all the records of the form?");
    // The backup is taken only after the user has agreed. If the backup does not go ahead, nothing
    // is deleted.
    if (!ask(question, FinalText) || !BackUpBefore(BackupReasons::Delete, QStringLiteral("Delete")))
      return;
    remove = [&, kind] { DeleteCatalogueItem(FSqlDatabase, kind, guid); };
  } else {
    // A node under any other parent deletes nothing.
    return;
  }
  RunCommand(this, {QStringLiteral("Delete"), QStringLiteral("Nothing was deleted.")}, remove);
  // Picks the category from the parent read before the change. Anything other than range or form
  // maps to shooters, and here that can only be FNodeShooter.
  ReloadCategory(parent == FNodeRange  ? &TCylindra::NodeRange
                 : parent == FNodeForm ? &TCylindra::NodeForm
                                       : &TCylindra::NodeShooter);
}

void TCylindra::GridDelete() {
  // Works only on the record list in database mode. Statistics tables and other source models are
  // ignored, as is the case where open records stay open.
  if (FViewMode != cvmDatabase || FProxy->sourceModel() != FRecordModel || !TryCloseAllTargets())
    return;
  QList<int> rows = SelectedViewRows();
  // With nothing selected, the grid's current row stands in for the selection.
  if (rows.isEmpty() && FGrid->currentIndex().isValid())
    rows.append(FGrid->currentIndex().row());
  if (rows.isEmpty())
    return;
  QString instruction;
  if (rows.size() == 1) {
    // With one row, the current row wins over the selected one. Example: row 5 selected and row 7
    // current deletes row 7, and the question names its shooter.
    const int row = FGrid->currentIndex().isValid() ? FGrid->currentIndex().row() : rows.constFirst();
    rows = {row};
    instruction = QStringLiteral("Delete this record belonging to ") +
                  FProxy->index(row, TRecordListModel::rlcShooter).data().toString() + QLatin1Char('?');
  } else {
    instruction = QStringLiteral("Delete these %1 records?").arg(rows.size());
  }
  // One record gets a question icon and several get a warning; only Yes continues.
  if (TDialogs::Message(this, QStringLiteral("Question"), instruction, FinalText,
                        rows.size() == 1 ? diQuestion : diWarning, dbYesNo) != drYes)
    return;
  QStringList guids;
  for (int row : rows) {
    // View rows are mapped to source rows. Rows that do not map, or whose guid text is empty, are
    // dropped.
    const int source = SourceRow(row);
    const QString guid = source >= 0 ? FRecordModel->GuidText(source) : QString();
    if (!guid.isEmpty())
      guids.append(guid);
  }
  // Only a delete of more than one record is backed up first.
  if (guids.size() > 1 && !BackUpBefore(BackupReasons::Delete, QStringLiteral("Delete")))
    return;
  RunCommand(
      this, {QStringLiteral("Delete"), QStringLiteral("Nothing was deleted.")},
      [&] { DeleteRecords(FSqlDatabase, guids); }, ccWait);
  // The record list is reloaded after the command, whatever its outcome.
  Guarded([this] { LoadDatabase(); });
}

// Replaces the built-in-range test for the whole process. An empty function brings back the
// range-group map lookup.
void TCylindra::SetBuiltInRangeCheck(std::function<bool(const QUuid &)> check) {
  BuiltInRangeCheck() = std::move(check);
}

// Replaces the clone-options source for the whole process. An empty chooser brings back the Clone
// Options dialog.
void TCylindra::SetCloneOptionsChooser(TCloneOptionsChooser chooser) { CloneOptionsChooser() = std::move(chooser); }

std::optional<TCloneOptions> TCylindra::CloneOptionsGet(const QString &what) {
  // An installed chooser is given this window and the "what" phrase, and its result is returned in
  // place of the dialog's.
  if (CloneOptionsChooser())
    return CloneOptionsChooser()(this, what);
  return ShowCloneOptions(this, what);
}

// Clones the selected item. In bulk mode, CloneOptionsGet supplies the count and the records
// choice. Otherwise the user answers Yes/No/Cancel about the records and the copy count keeps
// TCloneOptions' default.
void TCylindra::CloneSelected(bool bulk) {
  QTreeWidgetItem *node = SelectedNode();
  TProviderItem *item = NodeItem(node);
  if (!item)
    return;
  QTreeWidgetItem *parent = node->parent();
  // These defaults describe a shooter. Any parent other than range or form keeps them.
  TCatalogueKind kind = ckShooter;
  QString what = QStringLiteral("of this shooter");
  QString question = QStringLiteral("Additionally clone the records of this shooter?");
  QString text = QStringLiteral("When cloning a shooter you can choose to additionally create identical copies of "
                                "the records of the shooter.");
  QTreeWidgetItem *(TCylindra::*category)() const = &TCylindra::NodeShooter;
  if (parent == FNodeRange) {
    kind = ckRange;
    what = QStringLiteral("at this range");
    question = QStringLiteral("Additionally clone the records at this range?");
    text = QStringLiteral("When cloning a range you can choose to additionally create identical copies of the "
                          "records at the range.");
    category = &TCylindra::NodeRange;
  } else if (parent == FNodeForm) {
    kind = ckForm;
    what = QStringLiteral("of this form");
    question = QStringLiteral("Additionally clone the records of this form?");
    text = QStringLiteral("When cloning a form you can choose to additionally create identical copies of the "
                          "records of the form.");
    category = &TCylindra::NodeForm;
  }
  TCloneOptions options;
  if (bulk) {
    const std::optional<TCloneOptions> chosen = CloneOptionsGet(what);
    if (!chosen)
      return;
    options = *chosen;
  } else {
    const TDialogResult answer =
        TDialogs::Message(this, QStringLiteral("Question"), question, text, diQuestion, dbYesNoCancel);
    // Cancel, or closing the box, stops the clone.
    if (answer != drYes && answer != drNo)
      return;
    options.IncludeRecords = answer == drYes;
  }
  CancelStatistics();
  // Copies of several records at once are backed up before, as any change of many records is.
  if (options.IncludeRecords) {
    const int records = RecordsOfItem(kind, item->Data()->Guid());
    // A negative count forces a backup. Example: 1 record × 1 copy = 1, no backup; 1 record × 2
    // copies = 2, backup; 0 records, no backup. The product is taken in qint64 so a large count
    // times up to 1000 copies cannot overflow int.
    if ((records < 0 || qint64(records) * options.Quantity > 1) &&
        !BackUpBefore(BackupReasons::Clone, QStringLiteral("Clone")))
      return;
  }
  // Receives CloneItem's returned guid, which is then selected after the reload. If it stays null,
  // the category is only expanded.
  QUuid last;
  RunCommand(
      this, {QStringLiteral("Clone"), QStringLiteral("Nothing was cloned.")},
      [&] { last = CloneItem(FSqlDatabase, kind, item->Data()->Guid(), options.Quantity, options.IncludeRecords); },
      ccWait);
  ReloadCategory(category, last);
}
