// The database window's commands on every visible record: writing them to a CSV or XML file, one
// picture per record (both on the task runner, with progress and Cancel), and the scatter plots.

#include "databasewindow/uCylindra.h"

#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "foundation/uTaskRunner.h"
#include "interchange/uProgress.h"
#include "interchange/uXMLExport.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlite.h"
#include "reports/uCSVOptions.h"
#include "reports/uOutputCSV.h"
#include "reports/uPlot.h"
#include "databasewindow/uCylindraShared.h"
#include "shell/uDialogs.h"
#include "painter/uRecordPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>

using namespace CylindraShared;

namespace {

// Runs a writer that reports through messages so that a stop asked for in the middle ends it: the
// next message raises, the writer's unfinished file is dropped, and the result is false.
bool WriteStoppable(TTaskContext &context, const std::function<void(const TTaskMessage &)> &write) {
  struct TStopped {};
  int maximum = 1;
  const TTaskMessage comm = [&context, &maximum](int number, const QVariant &value) {
    if (number == TXMLExport::MsgMaximum)
      maximum = std::max(1, value.toInt());
    else if (number == TXMLExport::MsgStep)
      context.Progress(std::min(value.toInt(), maximum), maximum);
    if (context.StopRequested())
      throw TStopped();
  };
  try {
    write(comm);
  } catch (const TStopped &) {
    return false;
  }
  return true;
}

// Shows how an output ended: the error once, or that a stop left `stopped` as it says. True when
// the output ran to its end.
bool ReportOutput(QWidget *owner, const TProgressOutcome &outcome, const QString &caption, const QString &failed,
                  const QString &stopped) {
  if (!outcome.Error.isEmpty()) {
    TDialogs::Error(owner, caption, failed, outcome.Error);
    return false;
  }
  if (outcome.Stopped) {
    TDialogs::Message(owner, caption, QStringLiteral("The output was cancelled."), stopped, diInformation, dbOK);
    return false;
  }
  return true;
}

} // namespace

void TCylindra::ConnectOutputCommands() {
  connect(FOutputFile, &QAction::triggered, this, &TCylindra::OutputFile);
  connect(FOutputImages, &QAction::triggered, this, &TCylindra::OutputImages);
  connect(FPlotAll, &QAction::triggered, this, &TCylindra::PlotAllScatter);
  connect(FTreeScatter, &QAction::triggered, this, &TCylindra::ShooterScatterPlot);
}

void TCylindra::OutputFile() {
  if (!FVisibleRecordset || FViewMode != cvmDatabase)
    return;
  const QString fileName = TDialogs::SaveFile(
      this, QStringLiteral("Output as CSV or XML file"), QString(),
      QStringLiteral("Extensible Markup (*.xml);;Comma-Separated Values (*.csv)"), QStringLiteral("csv"));
  if (fileName.isEmpty())
    return;
  const bool xml = QFileInfo(fileName).suffix().compare(QStringLiteral("xml"), Qt::CaseInsensitive) == 0;
  std::optional<TCSVOptions> options;
  if (!xml) {
    TOutputCSV probe(*FVisibleRecordset);
    options = TCsvOptionsDialog::Execute(this, probe.GetHighestShotCount());
    if (!options)
      return;
  }
  TShootSqlDatabase &database = FSqlDatabase;
  TProviderDetailsSql &records = *FVisibleRecordset;
  // The grid shows copies of the rows: the recordset and the database are the task's until it ends.
  TTaskRunner runner;
  const TProgressOutcome outcome = TProgressDialog::Run(
      this, runner, QStringLiteral("Writing %1").arg(QFileInfo(fileName).fileName()), [&](TTaskContext &context) {
        const TDatabaseHandOver handOver(database.Connection());
        if (!xml)
          return TOutputCSV(records).SaveToFile(fileName, *options, QStringConverter::Utf8, context.StepReporter());
        TXMLExport writer(database);
        writer.SetRecordset(&records);
        writer.SetExportOptions(TSerializeOptions());
        return WriteStoppable(context, [&](const TTaskMessage &comm) {
          writer.Execute(saFile, QStringConverter::Utf8, nullptr, fileName, comm);
        });
      });
  ReportOutput(this, outcome, QStringLiteral("Output"), QStringLiteral("The file could not be written."),
               QStringLiteral("Nothing was written to %1.").arg(QDir::toNativeSeparators(fileName)));
}

void TCylindra::OutputImages() {
  if (!FVisibleRecordset || FViewMode != cvmDatabase)
    return;
  const QString folder = TDialogs::Folder(this, QStringLiteral("Select a folder to output plot images"), QString());
  if (folder.isEmpty())
    return;
  TShootSqlDatabase &database = FSqlDatabase;
  TProviderDetailsSql &records = *FVisibleRecordset;
  const TMoAMode convention = FProgramSettings.MoAConvention();
  TRecordPicturesResult result;
  TTaskRunner runner;
  const TProgressOutcome outcome =
      TProgressDialog::Run(this, runner, QStringLiteral("Writing the plot images"), [&](TTaskContext &context) {
        const TDatabaseHandOver handOver(database.Connection());
        result = WriteRecordPictures(records, folder, convention, RecordPictureWidth, context.StepReporter());
        return !result.Stopped;
      });
  const QString where = QDir::toNativeSeparators(folder);
  // Each picture is complete on its own: a stop keeps those already written and says how many.
  const QString written = result.Written.isEmpty() ? QStringLiteral("No plot was written to %1.").arg(where)
                                                   : QStringLiteral("%1 of %2 plots were written to %3.")
                                                         .arg(result.Written.size())
                                                         .arg(records.Count())
                                                         .arg(where);
  if (!ReportOutput(this, outcome, QStringLiteral("Output plots as images"),
                    QStringLiteral("The plots could not be written."), written))
    return;
  if (!result.Failed.isEmpty()) {
    TDialogs::Error(
        this, QStringLiteral("Output plots as images"),
        QStringLiteral("%1 of %2 plots could not be written.").arg(result.Failed.size()).arg(records.Count()),
        result.Failed.join(u'\n'));
    return;
  }
  TDialogs::Message(this, QStringLiteral("Export complete"), QStringLiteral("The plots have been exported"),
                    QStringLiteral("The plots have been exported to ") + where, diInformation, dbOK);
}

void TCylindra::ShooterScatterPlot() {
  const QTreeWidgetItem *node = SelectedNode();
  const TProviderItem *item = NodeItem(node);
  if (!item || node->parent() != FNodeShooter)
    return;
  Guarded([&] { TPlot::ShowForShooter(FSqlDatabase, item->Data()->Guid(), this); });
}

void TCylindra::PlotAllScatter() {
  if (!FVisibleRecordset || FViewMode != cvmDatabase)
    return;
  Guarded([this] { TPlot::ShowForRecords(FSqlDatabase, *FVisibleRecordset, this); });
}
