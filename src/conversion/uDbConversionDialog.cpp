/*
 * Runs the database conversion in a modal window and shows its log as it goes. showEvent starts
 * the work once through FRunner. The runner's Message signal feeds OnMessage, which appends log
 * lines or notes a failure, and its Finished signal feeds OnFinished. OnFinished combines every
 * error source, saves the log when there were errors, and then either closes the window or enables
 * "Continue >". closeEvent and reject keep the window open until FFinished is set.
 */
#include "conversion/uDbConversionDialog.h"

#include "foundation/uErrors.h"
#include "foundation/uFileWrite.h"
#include "foundation/uSettings.h"
#include "persistence/uSqlDatabase.h"
#include "shell/uHelpTopics.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// Uses the first of two monospaced families that is installed, at 9 points, and otherwise the
// system's fixed font.
QFont LogFont() {
  const QStringList families = QFontDatabase::families();
  for (const char *family : {"Consolas", "Lucida Console"})
    if (families.contains(QLatin1StringView(family)))
      return QFont(QLatin1StringView(family), 9);
  return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}
} // namespace

TDbConversionDialog::TDbConversionDialog(TShootSqlDatabase &database, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FDatabase(database) {
  setObjectName(QStringLiteral("frmDbConversion"));
  setWindowTitle(QStringLiteral("Database Conversion"));
  SetHelpKeyword(this, HelpPageTopic(hpConversion));
  setModal(true);

  lblInfo = new QLabel(QStringLiteral("Please wait while your Vantoro: Rifle Shooting Database database is upgraded to "
                                      "the version 3.1 database format. You should not cancel this process. It may "
                                      "take a few minutes to complete."),
                       this);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  lblInfo->setWordWrap(true);
  memOutput = new QPlainTextEdit(this);
  memOutput->setObjectName(QStringLiteral("memOutput"));
  memOutput->setReadOnly(true);
  memOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memOutput->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memOutput->setFont(LogFont());
  pbProgress = new QProgressBar(this);
  pbProgress->setObjectName(QStringLiteral("pbProgress"));
  pbProgress->setRange(0, 100);
  pbProgress->setValue(0);
  pbProgress->setTextVisible(false);
  btnContinue = new QPushButton(QStringLiteral("Continue >"), this);
  btnContinue->setObjectName(QStringLiteral("btnContinue"));
  btnContinue->setEnabled(false);
  btnContinue->setToolTip(QStringLiteral("Available once the conversion has finished"));
  // The button starts disabled, so accept can only come from here once OnFinished has enabled it.
  connect(btnContinue, &QPushButton::clicked, this, &QDialog::accept);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(pbProgress, 1);
  buttons->addWidget(btnContinue);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lblInfo);
  layout->addWidget(memOutput, 1);
  layout->addLayout(buttons);
  resize(640, 440);

  // Both connections exist before Start can run, because Start is only called from showEvent.
  connect(&FRunner, &TTaskRunner::Message, this, &TDbConversionDialog::OnMessage);
  connect(&FRunner, &TTaskRunner::Finished, this, &TDbConversionDialog::OnFinished);
}

TDbConversionDialog::~TDbConversionDialog() = default;

void TDbConversionDialog::SetOptions(bool convert, bool populate) {
  FConvert = convert;
  FPopulate = populate;
}

QStringList TDbConversionDialog::LogLines() const { return memOutput->toPlainText().split(u'\n'); }

void TDbConversionDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // showEvent can fire again, for example on restore; FStarted makes sure a second conversion is
  // never started.
  if (!FStarted)
    Start();
}

void TDbConversionDialog::Start() {
  FStarted = true;
  // The work function captures copies of the options and the hook, plus a pointer to the database,
  // so it reads no member of the dialog. Only the result callback touches `this`.
  const QVariantMap parameters = {{TDbConversion::ParamConvert, FConvert}, {TDbConversion::ParamPopulate, FPopulate}};
  TShootSqlDatabase *database = &FDatabase;
  const auto configure = FConfigure;
  // The work owns the database until Finished; the modal window keeps everything else away from it.
  FRunner.StartWithResult<TDbConversionResult>(
      [database, parameters, configure](TTaskContext &context) {
        TDbConversion work(*database,
                           [&context](int number, const QVariant &value) { context.Message(number, value); });
        // The hook runs before ReadParameters, so the two options are applied after any adjustment
        // the hook made.
        if (configure)
          configure(work);
        work.ReadParameters(parameters);
        return work.ConvertDatabase();
      },
      [this](TDbConversionResult result) { FResult = result; }, TDbConversion::TaskName);
  // A 0..0 range turns the bar into a busy indicator. OnFinished restores 0..100.
  pbProgress->setRange(0, 0); // marquee while the work runs
}

void TDbConversionDialog::AddLine(const QString &line) {
  memOutput->appendPlainText(line);
  // Keeps the newest line in view after every append.
  memOutput->verticalScrollBar()->setValue(memOutput->verticalScrollBar()->maximum());
}

void TDbConversionDialog::OnMessage(int number, const QVariant &value) {
  // Message numbers other than these two are ignored.
  if (number == TDbConversion::MsgLog)
    AddLine(value.toString());
  else if (number == TDbConversion::MsgFailed)
    FErrors = true;
}

void TDbConversionDialog::OnFinished(bool success, const QString &error) {
  if (!success) {
    FErrors = true;
    AddLine(QStringLiteral("  ERROR: ") + error);
  }
  // Errors can come from three places: a MsgFailed message, a failed task, or the result's own
  // Errors flag.
  FErrors = FErrors || FResult.Errors;
  for (int i = 0; i < 7; ++i)
    AddLine(QString());
  if (FErrors) {
    AddLine(QStringLiteral("-----"));
    AddLine(QStringLiteral("NOTE: "));
    AddLine(QStringLiteral("Some errors were encountered converting your database. If you notice any problems with "
                           "your records, please contact support by email at ") +
            SupportAddress);
    AddLine(QStringLiteral("-----"));
    // The folder set by SetLogFolder takes precedence. mkpath creates any missing parent folders
    // before the file is written.
    const QString folder = FLogFolder.isEmpty() ? ProgramConstants().Directories().Log : FLogFolder;
    QDir().mkpath(folder);
    try {
      TFileWrite file(QDir(folder).filePath(QStringLiteral("DatabaseConversion.log")));
      // Saves the whole log shown so far, including the note above, as UTF-8 with a final newline.
      file.Write(memOutput->toPlainText().toUtf8() + '\n');
      file.Commit();
    } catch (const EVantoroError &failure) {
      AddLine(QStringLiteral("The log could not be saved. ") + failure.Message());
    }
    AddLine(QString());
    AddLine(QString());
  }
  AddLine(QStringLiteral("  You now have a Vantoro v3.1 database"));
  FFinished = true;
  btnContinue->setEnabled(true);
  btnContinue->setToolTip(QString());
  pbProgress->setRange(0, 100);
  pbProgress->setValue(100);
  // Without errors the window closes by itself. With errors it waits so the user can read the
  // note.
  if (!FErrors)
    accept();
  else
    btnContinue->setFocus();
}

void TDbConversionDialog::closeEvent(QCloseEvent *event) {
  // The work must not be left half done: the window closes only through "Continue >".
  if (!FFinished)
    event->ignore();
  else
    QDialog::closeEvent(event);
}

// Escape before the end does nothing. After the end it counts as "Continue >", so exec returns
// Accepted.
void TDbConversionDialog::reject() {
  if (FFinished)
    accept();
}

TAppManager::TConversionOutcome TDbConversionDialog::Ask(bool convert, bool populate) {
  TDbConversionDialog dialog(TShootSqlDatabase::GetInstance());
  dialog.SetOptions(convert, populate);
  dialog.exec();
  // exec returns only after accept, so the result is always the completed one.
  return TAppManager::TConversionOutcome(dialog.Result().Converted, dialog.Result().Populated);
}
