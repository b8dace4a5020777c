// The database window's clipboard: cutting, copying and pasting records as interchange documents
// under the program's own format (and as plain text), so that records also travel between two
// running copies of the program.

#include "databasewindow/uCylindra.h"

#include "foundation/uErrors.h"
#include "foundation/uGlobal.h"
#include "interchange/uRecordClipboard.h"
#include "interchange/uXMLImport.h"
#include "persistence/uProviderDetails.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "databasewindow/uCylindraShared.h"
#include "shell/uDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>

#include <optional>

using namespace CylindraShared;

namespace {

// The records a clipboard document holds; 0 when it cannot be read (the paste then says why).
int DocumentRecords(const QByteArray &document) {
  // Parses the whole document only to count its records. Example: a three-record document returns
  // 3, which makes the paste back up first.
  TXMLImport reader;
  return reader.ExecuteBytes(document) ? reader.Details().Count() : 0;
}

} // namespace

// Tree cut and copy take every visible record (allVisible true). Grid cut and copy take only the
// selected rows. Both paste actions share one handler.
void TCylindra::ConnectClipboardCommands() {
  connect(FTreeCut, &QAction::triggered, this, [this] { ClipboardSetSelected(false, true); });
  connect(FTreeCopy, &QAction::triggered, this, [this] { ClipboardSetSelected(true, true); });
  connect(FGridCut, &QAction::triggered, this, [this] { ClipboardSetSelected(false, false); });
  connect(FGridCopy, &QAction::triggered, this, [this] { ClipboardSetSelected(true, false); });
  connect(FTreePaste, &QAction::triggered, this, &TCylindra::ClipboardPaste);
  connect(FGridPaste, &QAction::triggered, this, &TCylindra::ClipboardPaste);
}

void TCylindra::ClipboardSetSelected(bool asCopy, bool allVisible) {
  // Does nothing outside database mode.
  if (FViewMode != cvmDatabase)
    return;
  statusBar()->showMessage(QStringLiteral("Copying selection to clipboard.."));
  try {
    std::unique_ptr<TProviderDetailsSql> selected;
    TProviderDetailsSql *records = FVisibleRecordset.get();
    if (!allVisible) {
      selected = GetSelectedRecordset();
      records = selected.get();
    }
    // A missing or empty recordset clears the progress message and leaves the clipboard as it was.
    if (!records || records->Count() == 0) {
      statusBar()->clearMessage();
      return;
    }
    statusBar()->showMessage(QStringLiteral("Copying selection to clipboard...."));
    // asCopy false builds a cut document. ClipboardPaste clears the clipboard once cut records
    // have been pasted.
    const QByteArray document = RecordClipboardDocument(FSqlDatabase, *records, asCopy);
    // The clipboard takes ownership of the QMimeData. The same bytes go both under the program's
    // format and as plain text.
    auto *mime = new QMimeData;
    mime->setData(ClipboardFormat, document);
    mime->setText(QString::fromUtf8(document));
    QApplication::clipboard()->setMimeData(mime);
  } catch (const EVantoroError &error) {
    TDialogs::Error(this, QStringLiteral("Clipboard"), QStringLiteral("The records could not be put on the clipboard."),
                    error.Message());
  }
  // Reached after success and after a reported error alike, so the progress message never stays
  // behind.
  statusBar()->clearMessage();
}

void TCylindra::ClipboardPaste() {
  QTreeWidgetItem *node = SelectedNode();
  // Pasting needs a place: an item (the records go to it) or "All" (they keep their items).
  // "Categories" and the category nodes offer none.
  std::optional<TPasteTarget> target;
  if (TProviderItem *item = NodeItem(node)) {
    // Any parent other than form or range is taken to be the shooter category.
    const TCatalogueKind kind = node->parent() == FNodeForm    ? ckForm
                                : node->parent() == FNodeRange ? ckRange
                                                               : ckShooter;
    target = TPasteTarget{kind, item->Data()->Guid()};
  } else if (node != FNodeAll) {
    return;
  }
  const QMimeData *mime = QApplication::clipboard()->mimeData();
  if (!mime || !mime->hasFormat(ClipboardFormat))
    return;
  const QByteArray document = mime->data(ClipboardFormat);
  CancelStatistics();
  // A document with more than one record is backed up first. An unreadable one counts 0, skips the
  // backup and lets PasteRecords report the problem.
  if (DocumentRecords(document) > 1 && !BackUpBefore(BackupReasons::Paste, QStringLiteral("Paste")))
    return;
  // The error is caught before PopHourglass, so the cursor is restored on both paths.
  PushHourglass(Qt::WaitCursor);
  TPasteResult result;
  bool pasted = false;
  try {
    result = PasteRecords(FSqlDatabase, document, target);
    pasted = true;
  } catch (const EVantoroError &error) {
    TDialogs::Error(this, QStringLiteral("Paste"), QStringLiteral("Nothing was pasted."), error.Message());
  }
  PopHourglass();
  if (!pasted)
    return;
  // Reloads the list and selects the guids the paste reports in its result.
  SelectRecords(result.Records);
  // A cut is pasted once.
  if (result.CutRecords > 0)
    QApplication::clipboard()->clear();
}

void TCylindra::SelectRecords(const QStringList &guids) {
  // Nothing is selected if the reload fails, or if the window is not showing the record list
  // afterwards.
  if (!Guarded([this] { LoadDatabase(); }) || FViewMode != cvmDatabase)
    return;
  QItemSelectionModel *selection = FGrid->selectionModel();
  selection->clearSelection();
  QModelIndex last;
  for (int row = 0; row < FProxy->rowCount(); ++row) {
    const int source = SourceRow(row);
    // Rows are matched by guid text. A guid that is not visible is simply not selected.
    if (source < 0 || !guids.contains(FRecordModel->GuidText(source)))
      continue;
    const QModelIndex index = FProxy->index(row, 0);
    selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    last = index;
  }
  if (last.isValid())
    selection->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
}
