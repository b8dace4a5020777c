// The database window's statistics views: the statistics of a whole category (every form, range
// or shooter) are computed on the task runner while the window shows the table's headings, and
// fill the grid when they arrive.

#include "databasewindow/uCylindra.h"

#include "foundation/uTaskRunner.h"
#include "persistence/uSqlDatabase.h"
#include "databasewindow/uCylindraShared.h"
#include "shell/uDialogs.h"
#include "databasewindow/uStatisticsTables.h"
#include "statistics/uStatistics.h"

#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>

using namespace CylindraShared;

// What the statistics task hands back: which category, the object that computed it and what it
// found (the collection refers to the statistics object, so both travel together).
struct TMsgStatsComplete {
  int Selection = ssForm;
  std::shared_ptr<TShootStatistics> Statistics;
  std::unique_ptr<TDataStatistics> Collection;
};

bool TCylindra::StatisticsRunning() const { return FStatisticsRunner && FStatisticsRunner->IsRunning(); }

void TCylindra::LoadDiagnosis(int selection) {
  CancelStatistics();
  // Until the table is ready the grid says what is going on, with a busy indicator.
  ShowGridMessage(MessageComputing);
  ShowComputing(true);

  auto statistics = std::make_shared<TShootStatistics>(FSqlDatabase, FFilterQuery);
  TShootSqlDatabase *database = &FSqlDatabase;
  FStatisticsRunner = std::make_unique<TTaskRunner>();
  connect(FStatisticsRunner.get(), &TTaskRunner::Finished, this, [this](bool success, const QString &error) {
    if (success)
      return;
    FStatisticsRunner.release()->deleteLater();
    ShowComputing(false);
    ShowGridMessage(QString());
    PopHourglass();
    TDialogs::Error(this, TAppManager::ApplicationTitle(), error, QString());
    emit StatisticsDelivered(false);
  });
  // The task holds the background-work cursor until its result is shown or it is stopped.
  PushHourglass(Qt::BusyCursor);
  FStatisticsRunner->StartWithResult<std::shared_ptr<TMsgStatsComplete>>(
      [statistics, database, selection](TTaskContext &context) -> std::shared_ptr<TMsgStatsComplete> {
        // The connection is the task's until it returns; the window leaves it alone meanwhile.
        const TDatabaseHandOver handOver(database->Connection());
        if (context.StopRequested())
          return nullptr;
        statistics->SetStopRequest([&context] { return context.StopRequested(); });
        const TStatisticsKind kind = KindOfSelection(selection);
        statistics->For(kind);
        if (context.StopRequested() || statistics->Cancelled())
          return nullptr;
        auto message = std::make_shared<TMsgStatsComplete>();
        message->Selection = selection;
        message->Collection = statistics->Release(kind);
        message->Statistics = statistics;
        return message;
      },
      [this](std::shared_ptr<TMsgStatsComplete> message) {
        // The runner is done with: let it go once its Finished has been sent.
        FStatisticsRunner.release()->deleteLater();
        ShowComputing(false);
        if (message && message->Collection)
          LoadedDiagnosis(message->Selection, *message->Collection);
        else
          emit StatisticsDelivered(false);
        FGrid->updateGeometry();
        PopHourglass();
      },
      QStringLiteral("Statistics"));
}

void TCylindra::CancelStatistics() {
  if (!FStatisticsRunner)
    return;
  // Destroying the runner stops the task and waits for it; nothing it still had to say arrives.
  FStatisticsRunner.reset();
  ShowComputing(false);
  PopHourglass();
  emit StatisticsDelivered(false);
}

void TCylindra::LoadedDiagnosis(int selection, const TDataStatistics &statistics) {
  QTreeWidgetItem *category = selection == ssForm ? FNodeForm : selection == ssRange ? FNodeRange : FNodeShooter;
  if (!category || SelectedNode() != category) {
    // The user has moved on: the result is dropped.
    emit StatisticsDelivered(false);
    return;
  }
  TStatisticsTable table = MakeStatisticsTable(statistics, !FFilterQuery.IsEmpty());
  if (table.IsEmpty()) {
    ShowGridMessage(table.EmptyMessage);
    FViewMode = cvmNone;
  } else {
    const TStatisticsKind kind = table.Kind;
    FStatisticsModel->Load(std::move(table));
    ShowGridModel(FStatisticsModel);
    FViewMode = kind == skShooter ? cvmStatisticsShooter : cvmStatisticsFormRange;
    SortGrid();
    statusBar()->clearMessage();
    AutoSizeColumns();
  }
  UpdateToolbar();
  emit StatisticsDelivered(true);
}
