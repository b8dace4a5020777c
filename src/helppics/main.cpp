// vantoro-helppics: makes the pictures of the help pages with the program itself, offscreen, from a
// generated database, so that the pictures follow the windows when they change.
//
//   vantoro-helppics <folder>
//
// writes the screenshots of the windows and the drawings of the group statistics as PNG files into
// the folder (the help's "images" folder). Everything the program would write (settings, database)
// goes into a temporary folder of its own.

#include "foundation/uSettings.h"
#include "helppics/uHelpDrawings.h"
#include "interchange/uExportDialog.h"
#include "interchange/uImport.h"
#include "model/uDataTypes.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "reports/uGraphStats.h"
#include "reports/uPlot.h"
#include "reports/uPlotSheetGen.h"
#include "reports/uPlotSheetPrinter.h"
#include "reports/uPrintWizard.h"
#include "reports/uRecordAdvStat.h"
#include "reports/uSaveWizard.h"
#include "sampledata/uSampleData.h"
#include "shell/uAppManager.h"
#include "databasewindow/uCylindra.h"
#include "shell/uDialogs.h"
#include "editors/uDisciplineSupport.h"
#include "editors/uForm.h"
#include "editors/uRange.h"
#include "editors/uRecordEditor.h"
#include "recordwindow/uMOAExplorer.h"
#include "recordwindow/uOptions.h"
#include "recordwindow/uTarget.h"
#include "painter/uTargetPaint.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QTreeView>

#include <cstdio>
#include <memory>

namespace {

// A folder that is emptied when made and removed at the end.
class TSandbox {
public:
  explicit TSandbox(const QString &path) : FDir(path) {
    FDir.removeRecursively();
    FValid = QDir().mkpath(path);
  }
  ~TSandbox() { FDir.removeRecursively(); }
  TSandbox(const TSandbox &) = delete;
  TSandbox &operator=(const TSandbox &) = delete;
  bool isValid() const { return FValid; }
  QString path() const { return FDir.path(); }
  QString filePath(const QString &name) const { return FDir.filePath(name); }

private:
  QDir FDir;
  bool FValid = false;
};

constexpr int MaxPictureWidth = 720;
QString gFolder;
int gWritten = 0;
int gFailed = 0;

void Settle() {
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();
}

void Save(const QImage &image, const QString &name) {
  const QString path = QDir(gFolder).filePath(name);
  if (image.save(path)) {
    ++gWritten;
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(path)));
  } else {
    ++gFailed;
    std::fprintf(stderr, "could not write %s\n", qPrintable(QDir::toNativeSeparators(path)));
  }
}

void Shoot(QWidget &widget, const QString &name, QSize size = QSize()) {
  if (size.isValid())
    widget.resize(size);
  widget.show();
  Settle();
  // The help window shows a page about 720 pixels wide: larger windows are scaled to fit it.
  QImage image = widget.grab().toImage();
  if (image.width() > MaxPictureWidth)
    image = image.scaledToWidth(MaxPictureWidth, Qt::SmoothTransformation);
  Save(image, name);
}

QUuid RecordWithMostShots(TShootSqlDatabase &database) {
  std::unique_ptr<TProviderDetailsSql> records = database.DetailsInterface().GetRecordset();
  QUuid best;
  int bestShots = -1;
  for (int i = 0; i < records->Count(); ++i) {
    const auto &details = *static_cast<TShootDetails *>(records->ItemAt(i)->Data());
    const int shots = details.Shots().Count();
    if (shots > bestShots && shots <= 12) {
      bestShots = shots;
      best = details.Guid();
    }
  }
  return best;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vantoro-helppics <folder>\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // A sandbox of a fixed name, so that a path that shows in a picture stays the same from run to run.
  TSandbox sandbox(QDir::tempPath() + QStringLiteral("/vantoro-helppics"));
  if (!sandbox.isValid()) {
    std::fprintf(stderr, "could not make the folder %s\n", qPrintable(sandbox.path()));
    return 1;
  }
  // The program's folders inside the sandbox: nothing of the user's is read or written.
  for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    qputenv(variable, sandbox.filePath(QString::fromLatin1(variable)).toLocal8Bit());
  TProgramEnvironment environment;
  environment.AppDataDir = sandbox.filePath(QStringLiteral("appdata"));
  environment.LocalAppDataDir = sandbox.filePath(QStringLiteral("localappdata"));
  environment.CommonAppDataDir = sandbox.filePath(QStringLiteral("common"));
  environment.ScreenSizeHint = QSize(1280, 1024);
  const TProgramFoundationScope foundation(std::move(environment));
  SetDefaultShotColours(ProgramSettings().ShotColours());
  QApplication app(argc, argv);
  gFolder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(gFolder);
  ProgramSettings().SetShownWelcome(true);

  // The statistics drawings need no database.
  for (const THelpDrawing &drawing : HelpStatisticsDrawings())
    Save(drawing.Image, drawing.Name);

  TShootSqlDatabase database(sandbox.filePath(QStringLiteral("Vantoro.db")));
  database.SetMoAConvention(ProgramSettings().MoAConvention());
  database.Initialise();
  TSampleDataOptions options;
  options.Shooters = 3;
  options.Records = 40;
  options.Seed = 20;
  GenerateSampleData(database, options);

  TDialogs::Script script;
  TDialogs::InstallScript(&script);
  TAppManager &manager = TAppManager::GetInstance();
  manager.SetTargetFactory([&database] { return new TTarget(database); });

  {
    TCylindra cylindra(database, ProgramSettings());
    cylindra.resize(1000, 620);
    cylindra.show();
    Settle();
    if (auto *tree = cylindra.findChild<QTreeView *>(QStringLiteral("TreeView")); tree && tree->model()) {
      tree->setCurrentIndex(tree->model()->index(0, 0));
      Settle();
    }
    Shoot(cylindra, QStringLiteral("dboverview.png"));
    cylindra.close();
  }

  const QUuid guid = RecordWithMostShots(database);
  manager.LoadTarget(guid);
  auto *target = static_cast<TTarget *>(manager.Targets(manager.FindTarget(guid))->Widget());
  target->resize(980, 720);
  target->show();
  Settle();
  target->ZoomToAimingMark();
  Shoot(*target, QStringLiteral("target_overview.png"));
  const TShootRecord &record = *target->GetRecord();

  {
    TSaveWizard save;
    save.SetReport(target->Report());
    save.btnNextClick(); // "Save Items"
    Shoot(save, QStringLiteral("report_savewizard.png"));
    TPrintWizard print;
    print.SetReport(target->Report());
    while (print.PageCaption() != QStringLiteral("Printer Setup") && print.PageIndex() < 4)
      print.btnNextClick();
    Shoot(print, QStringLiteral("report_printwizard.png"));
  }
  {
    TRecordStatisticsDialog statistics;
    statistics.SetData(record);
    // Widened, with the group drawn inside its covering circle.
    if (auto *cover = statistics.findChild<QPushButton *>(QStringLiteral("btnCoverCircle")))
      cover->click();
    Shoot(statistics, QStringLiteral("stats_modes.png"));
  }
  {
    TGrapher grapher(database);
    grapher.SetData(record);
    // Size and placement together, as the help page suggests.
    grapher.SetStatChecked(tsSDR, true);
    grapher.SetStatChecked(tsMGR, true);
    Shoot(grapher, QStringLiteral("stats_graph.png"), QSize(900, 560));
  }
  {
    TMOAExplorer explorer(database);
    explorer.SetRange(*record.Range());
    Shoot(explorer, QStringLiteral("target_moaexplorer.png"));
  }
  {
    TTargetOptionsDialog optionsForm;
    optionsForm.SetData(TOptionsData{}); // the options of a new installation
    Shoot(optionsForm, QStringLiteral("target_options.png"));
  }
  {
    std::unique_ptr<TProviderDetailsSql> records = database.DetailsInterface().GetRecordset(
        QStringLiteral("guid = '%1'").arg(guid.toString(QUuid::WithBraces).toUpper()));
    TRecordEditorDialog editor(nullptr, &database);
    editor.SetDetails(records.get(), 0);
    Shoot(editor, QStringLiteral("db_newrecord.png"));
  }
  {
    TFormEditorDialog form(nullptr, &database);
    TProviderFormItem *item = record.Form() ? database.Forms()->ByGuid(record.Form()->Guid()) : nullptr;
    form.SetForm(item ? item->Data() : nullptr);
    Shoot(form, QStringLiteral("db_newform.png"));
  }
  {
    TRangeEditorDialog range(nullptr, &database);
    TProviderRangeItem *item = record.Range() ? database.Ranges()->ByGuid(record.Range()->Guid()) : nullptr;
    range.SetRange(item ? item->Data() : nullptr);
    Shoot(range, QStringLiteral("db_newrange.png"));
  }
  {
    TDisciplineSupportDialog disciplines(nullptr, &database);
    Shoot(disciplines, QStringLiteral("db_dsciplines.png"));
  }
  {
    TPlotSheetDialog sheets(database);
    sheets.SetData(record);
    Shoot(sheets, QStringLiteral("target_plotsheets.png"));
    // One sheet as it is printed: the dialog's ring colours, black printed as light grey.
    const std::unique_ptr<TRange> printed = sheets.PrintedRange();
    if (printed && sheets.ChosenForm()) {
      const TPlotSheet sheet(*printed, *sheets.ChosenForm(), ProgramSettings().MoAConvention());
      const QSize size = TPlotSheet::ClientSize.scaled(MaxPictureWidth, MaxPictureWidth, Qt::KeepAspectRatio);
      QImage image(size, QImage::Format_ARGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      sheet.Draw(painter, QRectF(QPointF(0, 0), QSizeF(image.size())), false);
      painter.end();
      Save(image, QStringLiteral("plot_sheet.png"));
    }
  }
  {
    // A club member's database: the same built ranges and forms made on another computer, so the
    // dialog has conflicts to show.
    QDir().mkpath(sandbox.filePath(QStringLiteral("HOME/Documents")));
    TShootSqlDatabase member(sandbox.filePath(QStringLiteral("HOME/Documents/Club member.vtdbexp")));
    member.Initialise();
    TSampleDataOptions memberOptions;
    memberOptions.Shooters = 1;
    memberOptions.Records = 6;
    memberOptions.Seed = 77;
    GenerateSampleData(member, memberOptions);
    TImportDialog import(database);
    import.resize(760, 460);
    import.show();
    Settle(); // the file choice on showing is cancelled by the script
    import.ChooseFile(member.FileName());
    Shoot(import, QStringLiteral("db_import.png"));
  }
  {
    TExportDialog deployer(database);
    Shoot(deployer, QStringLiteral("db_export.png"));
  }
  if (TPlot *plot = TPlot::ShowForShooter(database, record.Shooter()->Guid())) {
    plot->resize(1000, 700);
    Settle();
    Shoot(*plot, QStringLiteral("plotter_overview.png"));
    plot->close(); // deletes itself on close
  }

  manager.CloseAllTargets();
  Settle();
  TDialogs::InstallScript(nullptr);
  TAppManager::FreeInstance();
  std::printf("%d pictures written\n", gWritten);
  return gFailed == 0 ? 0 : 1;
}
