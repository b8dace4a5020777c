#pragma once

// The save wizard: writes a record's plot, graphs, details, shot list and statistics to files in a
// folder the user chooses, each item in a format of its own.

#include "reports/uReportWizard.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QProgressBar;

class TSaveWizard : public TReportWizard {
  Q_OBJECT
public:
  explicit TSaveWizard(QWidget *parent = nullptr);
  ~TSaveWizard() override;

  // Shows the wizard modally for the report.
  static void Execute(const TRecordReport &report, QWidget *parent);

  QLineEdit *FolderEdit() const { return FFolder; }
  QLineEdit *FileEdit(TReportItem item) const { return FNames[std::size_t(item)]; }
  QComboBox *TypeList(TReportItem item) const { return FTypes[std::size_t(item)]; }
  QLabel *RowLabel(TReportItem item) const { return FLabels[std::size_t(item)]; }
  QProgressBar *Progress() const { return FProgress; }
  QCheckBox *ExecuteBox() const { return FExecute; }
  // The file a shown row writes; empty for a hidden row.
  QString RowFile(TReportItem item) const;

  // Fills the rows of "Saving Files" for the current choice.
  void CalculateBoxes();
  // Writes every file on the task runner; "Cancel" stops before the next file.
  void SaveData();

  // Opens the folder in the file browser at "Finished" (by default the desktop's own); tests answer.
  using TOpenFolder = std::function<void(const QString &folder)>;
  static void SetOpenFolder(TOpenFolder open);

protected:
  void NotebookPageChanged() override;
  void NextFromPage(int index) override;

private:
  void Browse();
  void ShowSet(int tag, bool visible);
  void SetFilter(TReportItem item);
  bool CheckFiles();
  // Asks whether an existing file may be replaced.
  bool AskReplace(const QString &file);

  QLineEdit *FFolder = nullptr;
  QLabel *FFolderShown = nullptr;
  std::array<QLabel *, riCount> FLabels{};
  std::array<QLineEdit *, riCount> FNames{};
  std::array<QComboBox *, riCount> FTypes{};
  QProgressBar *FProgress = nullptr;
  QCheckBox *FExecute = nullptr;
};
