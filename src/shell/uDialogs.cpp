/*
 * Routes every question the program asks the user either to a real Qt dialog or, while a
 * TDialogs::Script is installed through InstallScript, to that script's queues so that nothing is
 * shown. The script pointer is one file-level global, so it affects every later call until it is
 * replaced, and the caller must keep the Script alive while it is installed. Message records each
 * request in Asked and takes the next entry of Results. Input, OpenFile, SaveFile and Folder
 * record their request and take the next entry of Texts through ScriptedText. Exec lets a test
 * answer one of the program's own dialogs without a modal loop.
 */
#include "shell/uDialogs.h"

#include "shell/uLongNames.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Not owned here; null means real dialogs are shown.
TDialogs::Script *gScript = nullptr;

// The answer that closing or escaping a dialog gives, and also the scripted answer once Results is
// empty. For example, dbYesNoCancel with an empty Results deque yields drCancel, and dbYesNo
// yields drNo.
TDialogResult DefaultAnswer(TDialogButtons buttons) {
  switch (buttons) {
  case dbOK:
    return drOK;
  case dbYesNo:
    return drNo;
  default:
    return drCancel;
  }
}

// diInformation, and any value not listed, falls through to the Information icon below the switch.
QMessageBox::Icon ToQtIcon(TDialogIcon icon) {
  switch (icon) {
  case diWarning:
    return QMessageBox::Warning;
  case diError:
    return QMessageBox::Critical;
  case diQuestion:
    return QMessageBox::Question;
  case diInformation:
    break;
  }
  return QMessageBox::Information;
}

// The next scripted text; a null text stands for Cancel.
QString ScriptedText(const TDialogRecord &record) {
  // The caller must already have checked that gScript is set. The request is recorded before the
  // queue is read, so Asked stays complete even after Texts runs out. An exhausted Texts deque
  // yields a null string, which callers treat as Cancel.
  gScript->Asked.push_back(record);
  if (gScript->Texts.empty())
    return QString();
  QString text = gScript->Texts.front();
  gScript->Texts.pop_front();
  return text;
}
} // namespace

void TDialogs::InstallScript(Script *script) { gScript = script; }

TDialogs::Script *TDialogs::InstalledScript() { return gScript; }

TDialogResult TDialogs::Message(QWidget *parent, const QString &title, const QString &instruction,
                                const QString &content, TDialogIcon icon, TDialogButtons buttons) {
  if (gScript) {
    gScript->Asked.push_back({QStringLiteral("message"), title, instruction, content, icon, buttons});
    // The message is recorded first, then answered from Results, or from DefaultAnswer when no
    // result is left.
    if (gScript->Results.empty())
      return DefaultAnswer(buttons);
    const TDialogResult result = gScript->Results.front();
    gScript->Results.pop_front();
    return result;
  }

  QMessageBox box(parent);
  box.setWindowTitle(title);
  box.setIcon(ToQtIcon(icon));
  box.setText(instruction);
  box.setInformativeText(content);
  QMessageBox::StandardButtons standard;
  switch (buttons) {
  case dbOK:
    standard = QMessageBox::Ok;
    break;
  case dbOKCancel:
    standard = QMessageBox::Ok | QMessageBox::Cancel;
    break;
  case dbYesNo:
    standard = QMessageBox::Yes | QMessageBox::No;
    break;
  case dbYesNoCancel:
    standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    break;
  }
  box.setStandardButtons(standard);
  // The escape button is the same button that DefaultAnswer names, so Escape and an empty script
  // give the same result for each button set.
  box.setEscapeButton(buttons == dbYesNo ? QMessageBox::No : (buttons == dbOK ? QMessageBox::Ok : QMessageBox::Cancel));
  switch (box.exec()) {
  case QMessageBox::Ok:
    return drOK;
  case QMessageBox::Yes:
    return drYes;
  case QMessageBox::No:
    return drNo;
  default:
    // Cancel, and any other code exec returns, maps to the fallback answer for this button set.
    return DefaultAnswer(buttons);
  }
}

std::optional<QString> TDialogs::Input(QWidget *parent, const QString &title, const QString &prompt,
                                       const QString &initial) {
  if (gScript) {
    // Input boxes have no icon or buttons of their own; diQuestion and dbOKCancel fill the
    // record's fields.
    const QString text = ScriptedText({QStringLiteral("input"), title, prompt, initial, diQuestion, dbOKCancel});
    if (text.isNull())
      return std::nullopt;
    // As typed into the field, which takes no more.
    return text.left(MaxNameLength);
  }
  QInputDialog dialog(parent);
  dialog.setWindowTitle(title);
  dialog.setLabelText(prompt);
  dialog.setTextValue(initial);
  // The field may be absent, in which case no length limit is applied to the typed text.
  if (auto *edit = dialog.findChild<QLineEdit *>())
    LimitNameLength(edit);
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return dialog.textValue();
}

QString TDialogs::OpenFile(QWidget *parent, const QString &title, const QString &folder, const QString &filters) {
  if (gScript)
    return ScriptedText({QStringLiteral("open"), title, folder, filters, diQuestion, dbOKCancel});
  // In script mode an empty or null scripted text is returned as is, which callers read as a
  // cancelled chooser.
  return QFileDialog::getOpenFileName(parent, title, folder, filters);
}

QString TDialogs::SaveFile(QWidget *parent, const QString &title, const QString &folder, const QString &filters,
                           const QString &defaultSuffix, QString *selectedFilter) {
  if (gScript)
    return ScriptedText({QStringLiteral("save"), title, folder, filters, diQuestion, dbOKCancel});
  QFileDialog dialog(parent, title, folder, filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(defaultSuffix);
  // Clearing DontConfirmOverwrite means the dialog asks before replacing an existing file.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return QString();
  // selectedFilter is written only after an accepted choice; in script mode and on cancel it is
  // left untouched.
  if (selectedFilter)
    *selectedFilter = dialog.selectedNameFilter();
  return dialog.selectedFiles().constFirst();
}

QString TDialogs::Folder(QWidget *parent, const QString &title, const QString &folder) {
  if (gScript)
    return ScriptedText({QStringLiteral("folder"), title, folder, QString(), diQuestion, dbOKCancel});
  return QFileDialog::getExistingDirectory(parent, title, folder);
}

// With drive set, the dialog is shown non-modally and its finished code is captured into result
// while drive runs. drive must close the dialog before it returns; otherwise result stays 0, the
// same value as QDialog::Rejected.
int TDialogs::Exec(QDialog &dialog, const std::function<void()> &drive) {
  if (!drive)
    return dialog.exec();
  int result = 0;
  dialog.show();
  QObject::connect(&dialog, &QDialog::finished, &dialog, [&result](int code) { result = code; });
  drive();
  return result;
}
