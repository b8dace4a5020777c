#pragma once

// The one way the windows ask the user something: message dialogs, input boxes and file and folder
// choosers. Tests pre-answer them through TDialogs::Script so that no dialog ever blocks a test run.

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

enum TDialogIcon : int { diInformation, diWarning, diError, diQuestion };
enum TDialogButtons : int { dbOK, dbOKCancel, dbYesNo, dbYesNoCancel };
enum TDialogResult : int { drOK, drCancel, drYes, drNo };

// What a dialog showed, as recorded for tests.
struct TDialogRecord {
  QString Kind; // "message", "input", "open", "save", "folder"
  QString Title;
  QString Instruction;
  QString Content;
  TDialogIcon Icon = diInformation;
  TDialogButtons Buttons = dbOK;
};

class TDialogs {
public:
  // A message dialog: title, main instruction, content text, icon and buttons. Closing the dialog
  // counts as Cancel (or No when there is no Cancel button).
  static TDialogResult Message(QWidget *parent, const QString &title, const QString &instruction,
                               const QString &content, TDialogIcon icon, TDialogButtons buttons);
  static void Error(QWidget *parent, const QString &title, const QString &instruction, const QString &content) {
    Message(parent, title, instruction, content, diError, dbOK);
  }

  // An input box for a name (at most MaxNameLength characters); no value when the user cancels.
  static std::optional<QString> Input(QWidget *parent, const QString &title, const QString &prompt,
                                      const QString &initial);

  // File and folder choosers; empty text when the user cancels. `filters` uses Qt's filter syntax
  // ("Extensible Markup (*.xml);;Comma-Separated Values (*.csv)"); `selectedFilter` receives the
  // filter chosen.
  static QString OpenFile(QWidget *parent, const QString &title, const QString &folder, const QString &filters);
  static QString SaveFile(QWidget *parent, const QString &title, const QString &folder, const QString &filters,
                          const QString &defaultSuffix, QString *selectedFilter = nullptr);
  static QString Folder(QWidget *parent, const QString &title, const QString &folder);

  // Runs one of the program's own dialogs modally and returns its result code. With `drive` (a
  // test's hook) the dialog is shown without a modal loop and `drive` answers it instead.
  static int Exec(QDialog &dialog, const std::function<void()> &drive);

  // Test hooks. While a script is installed, no dialog is shown: each request takes the next
  // scripted answer (a dialog result, an input text or a path) and is recorded.
  struct Script {
    std::deque<TDialogResult> Results;
    std::deque<QString> Texts; // input boxes and file choosers; a null QString() cancels
    std::vector<TDialogRecord> Asked;
  };
  static void InstallScript(Script *script);
  static Script *InstalledScript();
};
