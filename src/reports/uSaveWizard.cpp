/*
 * Adds the save wizard's four pages after the shared ones: a folder, a name and file type for each
 * report row, a progress bar, and a closing page that may open the folder. Leaving the folder page
 * creates the folder and fills the file rows from Rows(). Leaving the file page checks names,
 * clashes and files to replace. Arriving at the progress page starts SaveData, which writes the
 * files on the task runner. It then either moves on to the closing page or returns to the file
 * page, naming what was saved. The folder is opened through a replaceable hook that every save
 * wizard shares.
 */
#include "reports/uSaveWizard.h"

#include "foundation/uErrors.h"
#include "foundation/uGlobal.h"
#include "shell/uDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Indexes of the wizard's own pages, continuing after the four shared ones. The constructor must
// add them in this order.
enum TSavePage : int { spLocation = 4, spFiles, spProgress, spComplete };

// A function-local static, so one opener serves every save wizard and SetOpenFolder replaces it
// for all of them. The default opens the folder's absolute path, with a trailing slash, in the
// desktop's file browser.
TSaveWizard::TOpenFolder &OpenFolderHook() {
  static TSaveWizard::TOpenFolder open = [](const QString &folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(folder).absolutePath() + u'/'));
  };
  return open;
}

} // namespace

void TSaveWizard::SetOpenFolder(TOpenFolder open) {
  // An empty function puts the default opener back instead of leaving a hook that cannot be
  // called.
  OpenFolderHook() = open ? std::move(open) : TOpenFolder([](const QString &folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(folder).absolutePath() + u'/'));
  });
}

TSaveWizard::TSaveWizard(QWidget *parent) : TReportWizard(wkSave, parent) {
  setObjectName(QStringLiteral("TSaveFrm"));

  // "Save Location"
  QWidget *location = AddPage(QStringLiteral("Save Location"));
  auto *locationLayout = new QVBoxLayout(location);
  auto *intro = new QLabel(QStringLiteral("Choose the folder to save the files into. A folder that does not exist "
                                          "yet is created."),
                           location);
  intro->setWordWrap(true);
  locationLayout->addWidget(intro);
  auto *folderRow = new QHBoxLayout;
  FFolder = new QLineEdit(GetMyPicturesFolder(), location);
  FFolder->setObjectName(QStringLiteral("edtDir"));
  auto *browse = new QPushButton(QStringLiteral("Browse..."), location);
  browse->setObjectName(QStringLiteral("btnBrowse"));
  connect(browse, &QPushButton::clicked, this, &TSaveWizard::Browse);
  folderRow->addWidget(FFolder, 1);
  folderRow->addWidget(browse);
  locationLayout->addLayout(folderRow);
  locationLayout->addStretch();

  // "Saving Files"
  QWidget *files = AddPage(QStringLiteral("Saving Files"));
  auto *filesLayout = new QVBoxLayout(files);
  auto *filesIntro = new QLabel(QStringLiteral("Name each file and choose its type:"), files);
  filesLayout->addWidget(filesIntro);
  auto *grid = new QGridLayout;
  grid->setColumnStretch(1, 1);
  // One row per report item, at the grid row equal to the item's value; the object names count
  // from 1. Every row exists, but CalculateBoxes shows only the rows the choice writes.
  for (int item = 0; item < riCount; ++item) {
    const int tag = item + 1;
    auto *label = new QLabel(files);
    label->setObjectName(QStringLiteral("lblFile%1").arg(tag));
    auto *name = new QLineEdit(DefaultReportFileName(TReportItem(item)), files);
    name->setObjectName(QStringLiteral("edtFile%1").arg(tag));
    name->setMinimumWidth(180);
    label->setBuddy(name);
    auto *types = new QComboBox(files);
    types->setObjectName(QStringLiteral("cmbType%1").arg(tag));
    FLabels[std::size_t(item)] = label;
    FNames[std::size_t(item)] = name;
    FTypes[std::size_t(item)] = types;
    grid->addWidget(label, item, 0);
    grid->addWidget(name, item, 1);
    grid->addWidget(types, item, 2);
    // Called after the combo box is stored in FTypes, which is where SetFilter looks for it.
    SetFilter(TReportItem(item));
  }
  filesLayout->addLayout(grid);
  auto *folderCaption = new QLabel(QStringLiteral("Folder:"), files);
  QFont bold = folderCaption->font();
  bold.setBold(true);
  folderCaption->setFont(bold);
  filesLayout->addWidget(folderCaption);
  FFolderShown = new QLabel(files);
  FFolderShown->setObjectName(QStringLiteral("lblDir"));
  FFolderShown->setWordWrap(true);
  FFolderShown->setTextInteractionFlags(Qt::TextSelectableByMouse);
  filesLayout->addWidget(FFolderShown);
  filesLayout->addStretch();

  // "Save Progress"
  QWidget *progress = AddPage(QStringLiteral("Save Progress"));
  auto *progressLayout = new QVBoxLayout(progress);
  progressLayout->addWidget(new QLabel(QStringLiteral("The files are being saved. Please wait, or click \"Cancel\" to "
                                                      "stop before the next file."),
                                       progress));
  FProgress = new QProgressBar(progress);
  FProgress->setObjectName(QStringLiteral("pbSave"));
  // The shared Progress connection scales the job's counts to this range of 0 to 500.
  FProgress->setRange(0, 500);
  progressLayout->addWidget(FProgress);
  progressLayout->addStretch();

  // "Save Wizard Complete"
  QWidget *complete = AddPage(QStringLiteral("Save Wizard Complete"));
  auto *completeLayout = new QVBoxLayout(complete);
  auto *done =
      new QLabel(QStringLiteral("Your files have been saved. Click \"Finished\" to close the wizard."), complete);
  done->setWordWrap(true);
  completeLayout->addWidget(done);
  FExecute = new QCheckBox(QStringLiteral("Browse to item folder"), complete);
  FExecute->setObjectName(QStringLiteral("cbExecute"));
  FExecute->setChecked(true);
  completeLayout->addWidget(FExecute);
  completeLayout->addStretch();
}

// Drops the end callback, then stops the save and waits for it, before the members that the job
// and callback use are destroyed.
TSaveWizard::~TSaveWizard() { AbandonWork(); }

// Modal and on the stack, so this returns only once the wizard is closed.
void TSaveWizard::Execute(const TRecordReport &report, QWidget *parent) {
  TSaveWizard wizard(parent);
  wizard.SetReport(report);
  wizard.exec();
}

void TSaveWizard::Browse() {
  const QString folder = TDialogs::Folder(this,
                                          QStringLiteral("Please select the folder you wish to save your files into\r\n"
                                                         "You can create new folders back at the wizard's screen"),
                                          FFolder->text());
  // An empty result from the dialog leaves the typed folder as it was.
  if (!folder.isEmpty())
    FFolder->setText(QDir::toNativeSeparators(folder));
}

// Each entry shows the type's name and carries its extension as item data, which RowFile and
// CheckFiles read back. The first type is selected.
void TSaveWizard::SetFilter(TReportItem item) {
  QComboBox *types = FTypes[std::size_t(item)];
  types->clear();
  for (const TReportFileType &type : ReportFileTypes(item))
    types->addItem(type.Name, type.Extension);
  types->setCurrentIndex(0);
}

void TSaveWizard::ShowSet(int tag, bool visible) {
  // tag counts from 1, as in the object names, so tag 1 is item 0.
  const std::size_t item = std::size_t(tag - 1);
  FLabels[item]->setVisible(visible);
  FNames[item]->setVisible(visible);
  FTypes[item]->setVisible(visible);
}

// Run on leaving the folder page, so the visible rows and their captions follow the items and plot
// choice made on the shared pages.
void TSaveWizard::CalculateBoxes() {
  const TReportRows rows = Rows();
  for (int item = 0; item < riCount; ++item) {
    ShowSet(item + 1, rows.Shown[std::size_t(item)]);
    FLabels[std::size_t(item)]->setText(ReportRowCaption(TReportItem(item), rows));
  }
  FFolderShown->setText(QDir::toNativeSeparators(FFolder->text()));
}

QString TSaveWizard::RowFile(TReportItem item) const {
  // Empty for an item the current choice does not write.
  if (!Rows().Shown[std::size_t(item)])
    return QString();
  return ReportFilePath(FFolder->text(), FNames[std::size_t(item)]->text(),
                        FTypes[std::size_t(item)]->currentData().toString());
}

// Checks each shown row in turn and stops at the first problem, putting the focus on that row's
// name.
bool TSaveWizard::CheckFiles() {
  const TReportRows rows = Rows();
  QSet<QString> taken;
  // The index page is written last, over any index.html already in the folder.
  const QString index = ReportFilePath(FFolder->text(), ReportIndexName, QString());
  // The index page's path is taken before any row, so no item may write to it.
  taken.insert(QFileInfo(index).absoluteFilePath());
  for (int i = 0; i < riCount; ++i) {
    if (!rows.Shown[std::size_t(i)])
      continue;
    QLineEdit *edit = FNames[std::size_t(i)];
    const QString extension = FTypes[std::size_t(i)]->currentData().toString();
    const QString name = edit->text() + extension;
    // A name is checked together with its extension and is refused if it holds a NUL character.
    if (!ValidateFileName(name) || name.contains(QChar(0))) {
      ShowError(QStringLiteral("The file name is not valid"));
      edit->setFocus();
      return false;
    }
    QStringList files{ReportFilePath(FFolder->text(), edit->text(), extension)};
    // Shot positions saved in any type other than ".htm" also write a header file, which must pass
    // the same checks.
    if (i == riShotPositions && extension != QStringLiteral(".htm"))
      files.append(ShotsHeaderFilePath(FFolder->text(), edit->text(), extension));
    for (const QString &file : files) {
      // Two items of one save must not write the same file: the later would replace the earlier.
      const QString key = QFileInfo(file).absoluteFilePath();
      if (taken.contains(key)) {
        ShowError(QStringLiteral("File \"%1\" is already used by another item").arg(QFileInfo(file).fileName()));
        edit->setFocus();
        return false;
      }
      taken.insert(key);
      // An existing file needs a Yes before it is replaced. A No stops the check but keeps the
      // answers already given.
      if (QFileInfo::exists(file) && !AskReplace(file)) {
        edit->setFocus();
        return false;
      }
    }
  }
  // The index page is asked about last, only when it already exists.
  return !QFileInfo::exists(index) || AskReplace(index);
}

bool TSaveWizard::AskReplace(const QString &file) {
  return TDialogs::Message(this, QStringLiteral("Save Wizard - Question"),
                           QStringLiteral("File \"%1\" already exists. Replace it?").arg(QFileInfo(file).fileName()),
                           QString(), diQuestion, dbYesNo) == drYes;
}

void TSaveWizard::NextFromPage(int index) {
  switch (index) {
  case spLocation: {
    // The folder is trimmed and created along with its parents. An empty name, a failed creation
    // or a path that is not a folder is refused.
    const QString folder = FFolder->text().trimmed();
    if (folder.isEmpty() || !QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
      ShowError(QStringLiteral("The folder name is not valid"));
      FFolder->setFocus();
      return;
    }
    // The file rows depend on the folder and on the shared pages, so they are worked out here.
    CalculateBoxes();
    GoTo(spFiles);
    return;
  }
  case spFiles:
    if (CheckFiles())
      GoTo(spProgress);
    return;
  case spProgress:
    // While saving, Next has no step to take.
    return;
  case spComplete:
    // At "Finished", the folder is opened if asked. The wizard then ends as accepted, with closing
    // set so that a later close does not ask.
    if (FExecute->isChecked())
      OpenFolderHook()(FFolder->text());
    SetClosing(true);
    accept();
    return;
  default:
    GoTo(index + 1);
  }
}

void TSaveWizard::NotebookPageChanged() {
  if (PageIndex() == spProgress)
    // The page shows first; the files are written once it is drawn.
    QTimer::singleShot(0, this, &TSaveWizard::SaveData);
}

void TSaveWizard::SaveData() {
  // The timer may fire after the page has changed or while a save is running; in either case
  // nothing starts.
  if (PageIndex() != spProgress || Working())
    return;
  // The buttons are set by hand, because SetButtons on this page would enable Back and Next.
  BackButton()->setEnabled(false);
  NextButton()->setEnabled(false);
  CancelButton()->setEnabled(true);
  const TReportChoice choice = Choice();
  const TReportRows rows = CalculateReportRows(choice);
  // Files go in ReportSaveOrder, each with its full path from RowFile.
  std::vector<std::pair<TReportItem, QString>> files;
  for (TReportItem item : ReportSaveOrder)
    if (rows.Shown[std::size_t(item)])
      files.emplace_back(item, RowFile(item));
  // Each file is replaced only once it is complete; the files saved before a stop are named. Last
  // comes index.html, linking every file written, so that the folder opens as one report.
  auto saved = std::make_shared<QStringList>();
  // The job gets a pointer to FReport, not a copy. It gets copies of the choice, the file list and
  // the folder text taken now, so edits made during the save do not reach it.
  StartWork(
      FProgress,
      [report = &FReport, choice, files, saved, folder = FFolder->text()](TTaskContext &context) {
        QStringList written;
        // The progress callback copies the files written so far into saved and returns false once
        // a stop is asked. That ends the save before the next file.
        const bool complete = SaveReportFiles(*report, choice, files, folder, written, [&](int done, int total) {
          *saved = written;
          context.Progress(done, total);
          return !context.StopRequested();
        });
        *saved = written;
        return complete;
      },
      [this, saved](TWorkEnd end, const QString &error) {
        // Turns Back and Next on again after the save.
        SetButtons();
        if (end == weDone) {
          GoTo(spComplete);
          return;
        }
        QStringList names;
        for (const QString &file : *saved)
          names.append(QFileInfo(file).fileName());
        const QString already =
            names.isEmpty() ? QStringLiteral("No file was saved.")
                            : QStringLiteral("Saved before it stopped: %1.").arg(names.join(QStringLiteral(", ")));
        // A failure shows the error's text followed by the list of saved files; a stop shows the
        // list as information.
        if (end == weFailed)
          TDialogs::Error(this, QStringLiteral("Save Wizard - Error"),
                          QStringLiteral("The files could not all be saved."), error + QStringLiteral("\n") + already);
        else
          TDialogs::Message(this, QStringLiteral("Save Wizard"), QStringLiteral("The saving was cancelled."), already,
                            diInformation, dbOK);
        // Back to the file names, so that another name or folder can be tried.
        GoTo(spFiles);
      });
}
