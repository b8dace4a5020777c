#pragma once

// TDbConversionDialog: the window of the first start that converts the earlier file database and loads
// the built-in ranges. The work runs on the task runner while the window shows its log; without
// errors the window closes by itself, with errors it saves the log as "DatabaseConversion.log" in
// the log folder and waits for "Continue >".

#include "conversion/uDbConversion.h"
#include "foundation/uTaskRunner.h"
#include "shell/uAppManager.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TShootSqlDatabase;

class TDbConversionDialog : public QDialog {
  Q_OBJECT
public:
  static inline const QString SupportAddress = QStringLiteral("support@vantoro.org");

  explicit TDbConversionDialog(TShootSqlDatabase &database, QWidget *parent = nullptr);
  ~TDbConversionDialog() override;

  // What to do; given before the window is shown.
  void SetOptions(bool convert, bool populate);
  // Adjusts the work before it starts (tests point it at their own folders and files).
  void SetConfigure(std::function<void(TDbConversion &)> configure) { FConfigure = std::move(configure); }
  // Where the log is saved on errors; by default the program's log folder.
  void SetLogFolder(const QString &folder) { FLogFolder = folder; }

  const TDbConversionResult &Result() const { return FResult; }
  bool ErrorsOccurred() const { return FErrors; }
  bool Finished() const { return FFinished; }
  QStringList LogLines() const;

  // Shows the window on the process-wide database and says what was completed: the start-up's
  // conversion dialog.
  static TAppManager::TConversionOutcome Ask(bool convert, bool populate);

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void reject() override;

private:
  void Start();
  void AddLine(const QString &line);
  void OnMessage(int number, const QVariant &value);
  void OnFinished(bool success, const QString &error);

  TShootSqlDatabase &FDatabase;
  TTaskRunner FRunner;
  std::function<void(TDbConversion &)> FConfigure;
  QString FLogFolder;
  bool FConvert = false;
  bool FPopulate = false;
  bool FStarted = false;
  bool FFinished = false;
  bool FErrors = false;
  TDbConversionResult FResult;

  QLabel *lblInfo;
  QPlainTextEdit *memOutput;
  QProgressBar *pbProgress;
  QPushButton *btnContinue;
};
