#include "reports/uSaveWizard.h"

#include "foundation/uErrors.h"
#include "foundation/uGlobal.h"
#include "shell/uDialogs.h"
#include "recordwindow/uTarget.h"

#include <QApplication>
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

enum TSavePage : int { spLocation = 4, spFiles, spProgress, spComplete };

TSaveFrm::TOpenFolder &OpenFolderHook() {
  static TSaveFrm::TOpenFolder open = [](const QString &folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(folder).absolutePath() + u'/'));
  };
  return open;
}

// The order the items are written in.
constexpr TReportItem SaveOrder[] = {riElevationGraph, riWindGraph,  riRecordInformation,
                                     riShotPositions,  riRecordPlot, riRecordStatistics};

} // namespace

void TSaveFrm::SetOpenFolder(TOpenFolder open) {
  OpenFolderHook() = open ? std::move(open) : TOpenFolder([](const QString &folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(folder).absolutePath() + u'/'));
  });
}

TSaveFrm::TSaveFrm(QWidget *parent) : TReportWizard(wkSave, parent) {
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
  connect(browse, &QPushButton::clicked, this, &TSaveFrm::Browse);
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
  progressLayout->addWidget(new QLabel(QStringLiteral("The files are being saved. Please wait..."), progress));
  FProgress = new QProgressBar(progress);
  FProgress->setObjectName(QStringLiteral("pbSave"));
  FProgress->setRange(0, 500);
  progressLayout->addWidget(FProgress);
  progressLayout->addStretch();
  FTimer = new QTimer(this);
  FTimer->setInterval(50);
  // The bar creeps on while a file is written and never passes the end of that file's share.
  connect(FTimer, &QTimer::timeout, this, [this] {
    if (FProgress->value() < FProgressLimit)
      FProgress->setValue(FProgress->value() + 1);
  });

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

TSaveFrm::~TSaveFrm() = default;

void TSaveFrm::Execute(TTarget *window) {
  TSaveFrm wizard(window);
  wizard.SetTarget(window);
  wizard.exec();
}

void TSaveFrm::Browse() {
  const QString folder = TDialogs::Folder(this,
                                          QStringLiteral("Please select the folder you wish to save your files into\r\n"
                                                         "You can create new folders back at the wizard's screen"),
                                          FFolder->text());
  if (!folder.isEmpty())
    FFolder->setText(QDir::toNativeSeparators(folder));
}

void TSaveFrm::SetFilter(TReportItem item) {
  QComboBox *types = FTypes[std::size_t(item)];
  types->clear();
  for (const TReportFileType &type : ReportFileTypes(item))
    types->addItem(type.Name, type.Extension);
  types->setCurrentIndex(0);
}

void TSaveFrm::ShowSet(int tag, bool visible) {
  const std::size_t item = std::size_t(tag - 1);
  FLabels[item]->setVisible(visible);
  FNames[item]->setVisible(visible);
  FTypes[item]->setVisible(visible);
}

void TSaveFrm::CalculateBoxes() {
  const TReportRows rows = Rows();
  for (int item = 0; item < riCount; ++item) {
    ShowSet(item + 1, rows.Shown[std::size_t(item)]);
    FLabels[std::size_t(item)]->setText(ReportRowCaption(TReportItem(item), rows));
  }
  FFolderShown->setText(QDir::toNativeSeparators(FFolder->text()));
}

QString TSaveFrm::RowFile(TReportItem item) const {
  if (!Rows().Shown[std::size_t(item)])
    return QString();
  return ReportFilePath(FFolder->text(), FNames[std::size_t(item)]->text(),
                        FTypes[std::size_t(item)]->currentData().toString());
}

bool TSaveFrm::CheckFiles() {
  const TReportRows rows = Rows();
  QSet<QString> taken;
  for (int i = 0; i < riCount; ++i) {
    if (!rows.Shown[std::size_t(i)])
      continue;
    QLineEdit *edit = FNames[std::size_t(i)];
    const QString extension = FTypes[std::size_t(i)]->currentData().toString();
    const QString name = edit->text() + extension;
    if (!ValidateFileName(name) || name.contains(QChar(0))) {
      ShowError(QStringLiteral("Filename is invalid"));
      edit->setFocus();
      return false;
    }
    QStringList files{ReportFilePath(FFolder->text(), edit->text(), extension)};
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
      if (QFileInfo::exists(file) &&
          TDialogs::Message(this, QStringLiteral("Save Wizrad - Question"),
                            QStringLiteral("File \"%1\" already exists. Replace it?").arg(QFileInfo(file).fileName()),
                            QString(), diQuestion, dbYesNo) != drYes) {
        edit->setFocus();
        return false;
      }
    }
  }
  return true;
}

void TSaveFrm::NextFromPage(int index) {
  switch (index) {
  case spLocation: {
    const QString folder = FFolder->text().trimmed();
    if (folder.isEmpty() || !QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
      ShowError(QStringLiteral("Invalid folder specification"));
      FFolder->setFocus();
      return;
    }
    CalculateBoxes();
    GoTo(spFiles);
    return;
  }
  case spFiles:
    if (CheckFiles())
      GoTo(spProgress);
    return;
  case spProgress:
    return;
  case spComplete:
    if (FExecute->isChecked())
      OpenFolderHook()(FFolder->text());
    SetClosing(true);
    accept();
    return;
  default:
    GoTo(index + 1);
  }
}

void TSaveFrm::NotebookPageChanged() {
  if (PageIndex() == spProgress) {
    FProgress->setValue(0);
    FTimer->start();
    // The page shows first; the files are written once it is drawn.
    QTimer::singleShot(0, this, &TSaveFrm::SaveData);
  } else {
    FTimer->stop();
  }
}

void TSaveFrm::SaveData() {
  if (PageIndex() != spProgress || FBusy)
    return;
  FBusy = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  BackButton()->setEnabled(false);
  NextButton()->setEnabled(false);
  CancelButton()->setEnabled(false);
  const TReportChoice choice = Choice();
  const TReportRows rows = CalculateReportRows(choice);
  std::vector<TReportItem> items;
  for (TReportItem item : SaveOrder)
    if (rows.Shown[std::size_t(item)])
      items.push_back(item);
  QString failure;
  try {
    for (std::size_t i = 0; i < items.size(); ++i) {
      FProgressLimit = int(500 * (i + 1) / items.size());
      QApplication::processEvents();
      SaveReportItem(FReport, choice, items[i], RowFile(items[i]));
      FProgress->setValue(FProgressLimit);
    }
  } catch (const EVantoroError &error) {
    failure = error.Message();
  }
  FTimer->stop();
  QApplication::restoreOverrideCursor();
  FBusy = false;
  SetButtons();
  if (!failure.isEmpty()) {
    TDialogs::Error(this, QStringLiteral("Save Wizard - Error"), QStringLiteral("The files could not all be saved."),
                    failure);
    // Back to the file names, so that another name or folder can be tried.
    GoTo(spFiles);
    return;
  }
  GoTo(spComplete);
}
