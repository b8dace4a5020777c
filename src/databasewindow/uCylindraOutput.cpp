// The database window's commands on every visible record: writing them to a CSV or XML file, one
// picture per record, and the scatter plots.

#include "databasewindow/uCylindra.h"

#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "interchange/uXMLExport.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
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
    options = TfrmCSVOptions::Execute(this, probe.GetHighestShotCount());
    if (!options)
      return;
  }
  PushHourglass(Qt::WaitCursor);
  try {
    if (xml) {
      TXMLExport writer(FSqlDatabase);
      writer.SetRecordset(FVisibleRecordset.get());
      writer.SetExportOptions(TSerializeOptions());
      writer.Execute(saFile, QStringConverter::Utf8, nullptr, fileName);
    } else {
      TOutputCSV(*FVisibleRecordset).SaveToFile(fileName, *options);
    }
  } catch (const EVantoroError &error) {
    TDialogs::Error(this, QStringLiteral("Output"), QStringLiteral("The file could not be written."), error.Message());
  }
  PopHourglass();
}

void TCylindra::OutputImages() {
  if (!FVisibleRecordset || FViewMode != cvmDatabase)
    return;
  const QString folder = TDialogs::Folder(this, QStringLiteral("Select a folder to output plot images"), QString());
  if (folder.isEmpty())
    return;
  PushHourglass(Qt::WaitCursor);
  bool written = false;
  try {
    WriteRecordPictures(*FVisibleRecordset, folder, FProgramSettings.MoAConvention());
    written = true;
  } catch (const EVantoroError &error) {
    TDialogs::Error(this, QStringLiteral("Output plots as images"), QStringLiteral("The plots could not be written."),
                    error.Message());
  }
  PopHourglass();
  if (written)
    TDialogs::Message(this, QStringLiteral("Export complete"), QStringLiteral("The plots have been exported"),
                      QStringLiteral("The plots have been exported to ") + QDir::toNativeSeparators(folder),
                      diInformation, dbOK);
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
