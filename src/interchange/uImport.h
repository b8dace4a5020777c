#pragma once

// TImportDialog, "Import Data": takes a database file or an interchange document, lets the import
// engine analyse it, shows every clash with a drop-down of the resolutions on offer, and imports in
// a background task with progress. An import that fails or is cancelled leaves the database as it
// was, and the dialog says what went wrong. Records whose shooter, form or range is in neither the
// file nor the database are listed, and the import waits until the user chooses to leave them out.

#include "interchange/uSqlImporter.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TProgressDialog;
class TShootSqlDatabase;
class TTaskRunner;

class TImportDialog : public QDialog {
  Q_OBJECT
public:
  TImportDialog(TShootSqlDatabase &database, QWidget *parent = nullptr);
  ~TImportDialog() override;

  // Shows the dialog modally over `parent`; true when an import completed.
  static bool Execute(TShootSqlDatabase &database, QWidget *parent);

  // Takes the file as "..." does: recognises its type and analyses it.
  void ChooseFile(const QString &fileName);
  bool Analysed() const { return FAnalysed; }
  TTaskRunner &Runner() const { return *FRunner; }
  // The engine of the analysed file (null before a file is analysed); tests reach its step hook.
  TShootSqlImporterBase *Importer() const { return FImporter.get(); }
  TProgressDialog &Progress() const { return *FProgress; }
  const TImportItemStatesSet &Actions() const { return FActions; }

protected:
  void showEvent(QShowEvent *event) override;
  void reject() override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void Browse();
  void Analyse();
  void FillGrid();
  void AddRows(TImportKind kind, TProviderBase &imported, TProviderBase &existing, TImportItemStates &states);
  void StartImport();
  void TaskFinished(bool success, const QString &error);
  void DropImporter();
  // "Import..." is offered once a file is analysed and, while it holds records that cannot be
  // imported, only when the user chose to leave them out.
  void UpdateImportButton();

  TShootSqlDatabase &FDatabase;
  std::unique_ptr<TShootSqlImporterBase> FImporter;
  std::unique_ptr<TTaskRunner> FRunner;
  TProgressDialog *FProgress;
  TImportItemStatesSet FActions;
  TImportSummary FSummary;
  bool FAnalysed = false;
  bool FAskedOnShow = false;
  int FUnresolvedCount = 0;

  QLineEdit *FFilename;
  QPushButton *FBrowse;
  QTableWidget *FGrid;
  QLabel *FExplanation;
  QGroupBox *FUnresolvedGroup;
  QPlainTextEdit *FUnresolved;
  QCheckBox *FLeaveOut;
  QPushButton *FImport;
  QPushButton *FClose;
};
