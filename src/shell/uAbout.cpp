/*
 * Builds the about dialog: program name and build version, the runtime library versions and
 * operating system, the licence line, the settings and database paths with buttons that open their
 * folders, and a credits panel that a timer scrolls. The constructor assembles everything once.
 * ScrollCredits runs on each timer tick. Folder buttons call the shared opener that
 * SetFolderOpener replaces, looked up when the button is clicked. Execute runs a dialog on the
 * stack, so it and its timer are destroyed when exec returns.
 */
#include "shell/uAbout.h"

#include "foundation/uSettings.h"
#include "persistence/uSqlDatabase.h"
#include "shell/uAppManager.h"
#include "shell/uHelpTopics.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <pugixml.hpp>
#include <sqlite3.h>

#ifndef VANTORO_VERSION
// A build that does not define the version shows this text after the program name in the heading.
#define VANTORO_VERSION "unknown"
#endif

namespace {

const QString ProgramName = QStringLiteral("Vantoro");
const QString Description =
    QStringLiteral("A database for target-rifle shooters: record, score and analyse every card you shoot.");
// No licence file ships with the program yet; this is the one place to state it.
const QString LicenceText = QStringLiteral("Provided as is, without warranty of any kind.");

const QString CreditsHtml = QStringLiteral(
    "<p align=center><b>Vantoro</b></p>"
    "<p align=center>Written for the shooters who keep every card.</p>"
    "<p align=center><b>Built with</b></p>"
    "<p align=center>Qt, The Qt Company and contributors<br>(GNU Lesser General Public License v3)</p>"
    "<p align=center>SQLite, D. Richard Hipp and contributors<br>(public domain)</p>"
    "<p align=center>pugixml, Arseny Kapoulkine<br>(MIT License)</p>"
    "<p align=center>GoogleTest, Google<br>(BSD 3-Clause License)</p>"
    "<p align=center><b>Thanks</b></p>"
    "<p align=center>To everyone who reported a fault, suggested a feature<br>or lent a score card to test "
    "with.</p>");

// A function-local static, created on first use and shared by every dialog, with the desktop
// services opener as default. It is returned by reference so SetFolderOpener can replace it in
// place.
TAboutDialog::TFolderOpener &FolderOpener() {
  static TAboutDialog::TFolderOpener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
  return opener;
}

} // namespace

void TAboutDialog::SetFolderOpener(TFolderOpener opener) {
  // An empty function puts the desktop default back rather than storing a callable that would
  // throw std::bad_function_call when a button is clicked.
  FolderOpener() = opener ? std::move(opener) : [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

QString TAboutDialog::LibraryVersions() {
  const int pugi = PUGIXML_VERSION;
  // PUGIXML_VERSION is major * 1000 + minor * 10 from 1.10 on, major * 100 + minor before.
  const QString pugiText = pugi >= 1000 ? QStringLiteral("%1.%2").arg(pugi / 1000).arg((pugi % 1000) / 10)
                                        : QStringLiteral("%1.%2").arg(pugi / 100).arg(pugi % 100);
  // For example a value of 1140 reads 1.14.
  return QStringLiteral("Qt %1, SQLite %2, pugixml %3")
      .arg(QString::fromLatin1(qVersion()), QString::fromLatin1(sqlite3_libversion()), pugiText);
}

// Widgets are created without parents and are reparented to the dialog as the layouts that hold
// them are installed on it.
TAboutDialog::TAboutDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("About"));
  setWindowTitle(QStringLiteral("About %1").arg(ProgramName));
  // Removes the title-bar question-mark button; help is offered through the Help button instead.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  auto *icon = new QLabel;
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
  auto *name = new QLabel(
      QStringLiteral("<b style='font-size:14pt'>%1 %2</b>").arg(ProgramName, QStringLiteral(VANTORO_VERSION)));
  name->setObjectName(QStringLiteral("lblProgram"));
  // The application name is read from the program constants only once they exist; otherwise the
  // built-in name is shown, so the dialog still opens without them.
  auto *title = new QLabel(ProgramConstantsExist() ? ProgramConstants().ApplicationName() : ProgramName);
  title->setObjectName(QStringLiteral("lblTitle"));
  auto *description = new QLabel(Description);
  description->setObjectName(QStringLiteral("lblDescription"));
  description->setWordWrap(true);
  auto *versions =
      new QLabel(QStringLiteral("Runs with %1 on %2").arg(LibraryVersions(), QSysInfo::prettyProductName()));
  versions->setObjectName(QStringLiteral("lblVersions"));
  versions->setWordWrap(true);
  versions->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto *licence = new QLabel(QStringLiteral("Licence: %1").arg(LicenceText));
  licence->setObjectName(QStringLiteral("lblLicence"));
  licence->setWordWrap(true);

  auto *heading = new QGridLayout;
  // The icon spans the three rows of name, title and description, pinned to the top; column 1
  // takes all extra width.
  heading->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
  heading->addWidget(name, 0, 1);
  heading->addWidget(title, 1, 1);
  heading->addWidget(description, 2, 1);
  heading->setColumnStretch(1, 1);
  heading->setHorizontalSpacing(12);

  // Files: the path (selectable, so it can be copied into a message) and a button opening its folder.
  auto *files = new QGroupBox(QStringLiteral("Files"));
  auto *filesGrid = new QGridLayout(files);
  // Adds one row of label, read-only path and Open Folder button. An empty path gives a disabled
  // button. The folder is worked out here, once, from the path as it was when the dialog was
  // built.
  auto addFile = [this, filesGrid](int row, const QString &label, const QString &path, const QString &objectName) {
    auto *edit = new QLineEdit(QDir::toNativeSeparators(path));
    edit->setObjectName(QStringLiteral("edt") + objectName);
    edit->setReadOnly(true);
    // Wide enough for the whole path where the screen allows, so it reads without scrolling.
    edit->setMinimumWidth(qBound(360, edit->fontMetrics().horizontalAdvance(edit->text()) + 16, 640));
    // Shows the start of a long path rather than its end.
    edit->setCursorPosition(0);
    auto *button = new QPushButton(QStringLiteral("Open Folder"));
    button->setObjectName(QStringLiteral("btnOpen") + objectName);
    // Not auto-default, so pressing Enter in the dialog does not open a folder.
    button->setAutoDefault(false);
    button->setToolTip(QStringLiteral("Open the folder that holds this file"));
    button->setEnabled(!path.isEmpty());
    const QString folder = QFileInfo(path).absolutePath();
    // The folder is captured by value. FolderOpener is called at click time, so an opener
    // installed after the dialog was built still applies. Its result is ignored.
    connect(button, &QPushButton::clicked, this, [folder] { FolderOpener()(QUrl::fromLocalFile(folder)); });
    filesGrid->addWidget(new QLabel(label), row, 0);
    filesGrid->addWidget(edit, row, 1);
    filesGrid->addWidget(button, row, 2);
  };
  // Without program constants both paths are empty and both folder buttons disabled.
  const QString settingsFile = ProgramConstantsExist() ? ProgramConstants().SupportFiles().Settings : QString();
  QString databaseFile = ProgramConstantsExist() ? ProgramConstants().SupportFiles().SqlDatabase : QString();
  addFile(0, QStringLiteral("Settings:"), settingsFile, QStringLiteral("Settings"));
  addFile(1, QStringLiteral("Database:"), databaseFile, QStringLiteral("Database"));
  filesGrid->setColumnStretch(1, 1);

  // Credits scroll slowly upwards and start again; the mouse over them pauses the scrolling.
  auto *credits = new QLabel(CreditsHtml);
  credits->setObjectName(QStringLiteral("lblCredits"));
  credits->setWordWrap(true);
  credits->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  FCredits = new QScrollArea;
  FCredits->setObjectName(QStringLiteral("scCredits"));
  FCredits->setWidget(credits);
  // A resizable widget takes the area's width so word wrap works; any height beyond the fixed 120
  // becomes the scroll range.
  FCredits->setWidgetResizable(true);
  // Both bars are hidden, but the vertical bar still holds the position that ScrollCredits moves.
  FCredits->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FCredits->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FCredits->setFixedHeight(120);
  // Parented to the dialog, so it stops and is freed with it.
  FCreditsTimer = new QTimer(this);
  // One step per 60 ms tick, about 17 a second.
  FCreditsTimer->setInterval(60);
  connect(FCreditsTimer, &QTimer::timeout, this, &TAboutDialog::ScrollCredits);
  FCreditsTimer->start();

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Help);
  buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("btnClose"));
  QPushButton *help = buttons->button(QDialogButtonBox::Help);
  help->setObjectName(QStringLiteral("btnHelp"));
  help->setText(QStringLiteral("&Help Contents"));
  help->setToolTip(QStringLiteral("Open the shooter's manual at its contents"));
  // Close has the rejected role, so closing makes exec return Rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The help window is a window of its own; the about box closes so that it does not hide it.
  connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
    // Hides the dialog and ends its exec loop first; the help window then opens at the contents
    // page.
    accept();
    TAppManager::GetInstance().ShowHelpPage(hpContents);
  });

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(heading);
  layout->addSpacing(6);
  layout->addWidget(versions);
  layout->addWidget(licence);
  layout->addWidget(files);
  layout->addWidget(FCredits);
  layout->addWidget(buttons);
  // The dialog takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Moves the credits up one step per tick and jumps back to the top after the last step; with a
// maximum of 200 the value runs 0 to 200, then 0. While the pointer is over the area each tick
// does nothing. When the credits fit, maximum and minimum are both 0 and nothing moves.
void TAboutDialog::ScrollCredits() {
  if (FCredits->underMouse())
    return;
  QScrollBar *bar = FCredits->verticalScrollBar();
  bar->setValue(bar->value() >= bar->maximum() ? bar->minimum() : bar->value() + 1);
}

// The dialog lives on the stack and is destroyed, with its timer, when exec returns.
void TAboutDialog::Execute(QWidget *parent) {
  TAboutDialog dialog(parent);
  dialog.exec();
}
