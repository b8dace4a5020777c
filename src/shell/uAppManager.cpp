#include "shell/uAppManager.h"

#include "foundation/uSettings.h"
#include "persistence/uSqlDatabase.h"
#include "shell/uHelpTopics.h"
#include "shell/uHelpWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {
TAppManager *gInstance = nullptr;
} // namespace

TAppManager &TAppManager::GetInstance() {
  if (!gInstance)
    gInstance = new TAppManager();
  return *gInstance;
}

void TAppManager::FreeInstance() {
  delete gInstance;
  gInstance = nullptr;
}

TAppManager::TAppManager() {
  if (qApp) {
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      if (state == Qt::ApplicationActive)
        ApplicationActivate();
    });
  }
}

TAppManager::~TAppManager() {
  if (qApp)
    qApp->removeEventFilter(this);
}

namespace {
QString &StoredApplicationTitle() {
  static QString title;
  return title;
}
} // namespace

QString TAppManager::ApplicationTitle() { return StoredApplicationTitle(); }

void TAppManager::SetApplicationTitle(const QString &title) {
  if (StoredApplicationTitle() == title)
    return;
  StoredApplicationTitle() = title;
  emit ApplicationTitleChanged();
}

void TAppManager::Startup() {
  if (FStarted)
    return;
  // The program entry gives the application its final title once start-up is over.
  SetApplicationTitle(ProgramConstants().ApplicationName());
  // Modal dialogs stay above the window that opened them through their parent; activation and help
  // requests are hooked by the constructor; the command line is not used.
  TShootSqlDatabase &database = TShootSqlDatabase::GetInstance();
  database.StructureCheck();
  TryDatabaseConversion();
  database.Initialise();
  SetExitWithLastTargetSource([] { return ProgramSettings().ExitWithLastTarget(); });
  LaunchCylindra();
  FStarted = true;
}

void TAppManager::TryDatabaseConversion() {
  TProgramSettings &settings = ProgramSettings();
  const bool needsConversion = !settings.DatabaseConverted();
  const bool needsPopulating = !settings.DatabasePopulated();
  if (!needsConversion && !needsPopulating)
    return;
  // A cancelled or failed part leaves its flag as it was, so it is offered again next time.
  if (!FConversionDialog)
    return;
  const TConversionOutcome outcome = FConversionDialog(needsConversion, needsPopulating);
  if (needsConversion && outcome.Converted) {
    settings.SetDatabaseConverted(true);
    settings.Commit();
  }
  if (needsPopulating && outcome.Populated) {
    settings.SetDatabasePopulated(true);
    settings.Commit();
  }
}

// ---- Record windows -------------------------------------------------------------------------------

int TAppManager::FindTarget(const QUuid &guid) const {
  for (std::size_t i = 0; i < FTargets.size(); ++i)
    if (FTargets[i]->RecordGuid() == guid)
      return int(i);
  return -1;
}

void TAppManager::LoadTarget(const QUuid &guid) {
  int index = FindTarget(guid);
  if (index < 0) {
    if (!FTargetFactory)
      return;
    ITargetWindow *window = FTargetFactory();
    FTargets.push_back(window);
    index = int(FTargets.size()) - 1;
    window->Load(guid, index);
    RebuildTargetTabs();
  }
  TargetActivate(index);
}

void TAppManager::UnloadTarget(ITargetWindow *window) {
  const auto it = std::find(FTargets.begin(), FTargets.end(), window);
  if (it == FTargets.end())
    return;
  const int removed = int(it - FTargets.begin());
  FTargets.erase(it);
  if (!FTargets.empty()) {
    RebuildTargetTabs();
    TargetActivate(removed > 0 ? removed - 1 : 0);
    return;
  }
  if (FCylindra && !FCylindra->isVisible()) {
    if (FExitWithLastTarget())
      FCylindra->close();
    else
      FCylindra->show();
  }
}

void TAppManager::TargetActivate(int index) {
  if (index < 0 || index >= TargetCount())
    return;
  for (ITargetWindow *window : FTargets) {
    window->SetActiveTab(index);
    window->NotifyActivationChange();
  }
  QWidget *widget = FTargets[index]->Widget();
  widget->show();
  widget->raise();
  widget->activateWindow();
  widget->setFocus();
}

int TAppManager::ActiveTargetIndex() const {
  for (std::size_t i = 0; i < FTargets.size(); ++i)
    if (FTargets[i]->Widget()->isActiveWindow())
      return int(i);
  return -1;
}

void TAppManager::TargetActivateNext() {
  if (TargetCount() < 2)
    return;
  const int active = ActiveTargetIndex();
  if (active >= 0)
    TargetActivate((active + 1) % TargetCount());
}

void TAppManager::TargetActivatePrev() {
  if (TargetCount() < 2)
    return;
  const int active = ActiveTargetIndex();
  if (active >= 0)
    TargetActivate((active + TargetCount() - 1) % TargetCount());
}

void TAppManager::RebuildTargetTabs() {
  for (ITargetWindow *window : FTargets)
    window->RebuildTabs();
}

void TAppManager::TargetsSettingChange() {
  for (ITargetWindow *window : FTargets)
    window->SettingsChange();
}

void TAppManager::CloseAllTargets() {
  // Each window unregisters itself through UnloadTarget while it closes, so walk a copy.
  const std::vector<ITargetWindow *> windows = FTargets;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    (*it)->Widget()->close();
}

// ---- The database window ----------------------------------------------------------------------------

void TAppManager::LaunchCylindra() {
  if (!FCylindraFactory)
    return;
  FCylindra = FCylindraFactory();
  FCylindra->show();
}

void TAppManager::LoadCylindra() {
  if (!FCylindra) {
    LaunchCylindra();
    return;
  }
  FCylindra->show();
  FCylindra->raise();
  FCylindra->activateWindow();
}

// ---- Application events and help ---------------------------------------------------------------------

void TAppManager::ApplicationActivate() {
  if (QWidget *active = QApplication::activeWindow()) {
    active->raise();
    active->activateWindow();
  }
}

void TAppManager::DoHelp(QWidget *sender) {
  for (QWidget *w = sender; w; w = w->parentWidget()) {
    const int context = HelpContextOf(w);
    if (context != 0) {
      ShowHelp(context);
      return;
    }
  }
  ShowHelp(0);
}

void TAppManager::ShowHelp(int context) {
  if (!FHelpWindow)
    FHelpWindow = std::make_unique<THelpWindow>();
  FHelpWindow->ShowTopic(FHelpFolder, HelpTopicForContext(context), HelpAnchorForContext(context));
  FHelpWindow->show();
  FHelpWindow->raise();
  FHelpWindow->activateWindow();
}

THelpWindow *TAppManager::HelpWindow() const { return FHelpWindow.get(); }

bool TAppManager::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && widget->isWindow() == false && widget == QApplication::focusWidget()) {
      DoHelp(widget);
      return true;
    }
    if (widget && widget->isWindow() && !QApplication::focusWidget()) {
      DoHelp(widget);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
