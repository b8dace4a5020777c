#include "shell/uAppManager.h"

#include "foundation/uSettings.h"
#include "interchange/uImportFiles.h"
#include "persistence/uSqlDatabase.h"
#include "shell/uHelpTopics.h"
#include "shell/uHelpWindow.h"
#include "shell/uRecoveryPrompt.h"
#include "shell/uRestoreBackup.h"
#include "shell/uWindowPlacement.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QWhatsThis>
#include <QWhatsThisClickedEvent>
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
  database.SetMoAConvention(ProgramSettings().MoAConvention());
  BackUpDailyAtStartup(database);
  // Working files that a killed import left beside the database go.
  ImportWorkFiles::RemoveLeftovers(database.FileName());
  database.StructureCheck();
  TryDatabaseConversion();
  database.Initialise();
  OfferUnsavedCards(database);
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
    settings.Save();
  }
  if (needsPopulating && outcome.Populated) {
    settings.SetDatabasePopulated(true);
    settings.Save();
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
  // The database window hid while records were open (opening records hides it): it comes back,
  // so that closing a card never ends the program. Ending it is "Close All & Exit" or closing the
  // database window.
  if (FCylindra && !FCylindra->isVisible() && !FExiting)
    LoadCylindra();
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

bool TAppManager::CloseAllTargetsForExit() {
  FExiting = true;
  CloseAllTargets();
  FExiting = false;
  // A card that could not be saved keeps its window open when the user chose to stay.
  return !IsTargets();
}

void TAppManager::CloseAllAndExit() {
  if (!CloseAllTargetsForExit())
    return;
  if (FCylindra && !FCylindra->close())
    return;
  // Help, graphs and plots go too: the program ends.
  QCoreApplication::quit();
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
    const QString keyword = HelpKeywordOf(w);
    if (!keyword.trimmed().isEmpty()) {
      ShowHelpTopic(keyword, QString());
      return;
    }
  }
  ShowHelp(hcNone);
}

void TAppManager::ShowHelp(int context) { ShowHelpTopic(HelpTopicForContext(context), HelpAnchorForContext(context)); }

void TAppManager::ShowHelpPage(THelpPage page) { ShowHelpTopic(HelpPageTopic(page), QString()); }

void TAppManager::ShowHelpIndex() {
  ShowHelpPage(hpKeywords);
  FHelpWindow->ShowNavigation(THelpWindow::hnIndex);
}

void TAppManager::ShowHelpTopic(const QString &topic, const QString &anchor) {
  if (!FHelpWindow)
    FHelpWindow = std::make_unique<THelpWindow>();
  FHelpWindow->ShowTopic(FHelpFolder, topic, anchor);
  FHelpWindow->show();
  FHelpWindow->raise();
  FHelpWindow->activateWindow();
}

THelpWindow *TAppManager::HelpWindow() const { return FHelpWindow.get(); }

namespace {

// The nearest widget from `widget` up that names a help topic, by context number or by keyword.
QWidget *HelpOwner(QWidget *widget) {
  for (QWidget *w = widget; w; w = w->parentWidget())
    if (HelpContextOf(w) != 0 || !HelpKeywordOf(w).trimmed().isEmpty())
      return w;
  return nullptr;
}

// The short text of a control for "What's This?": its own text when it has one, otherwise its tooltip
// or the first part of its status tip, otherwise the title of its window.
QString ShortHelpText(QWidget *widget, QWidget *owner) {
  for (QWidget *w = widget; w; w = w->parentWidget()) {
    if (!w->whatsThis().isEmpty())
      return w->whatsThis();
    if (!w->toolTip().isEmpty())
      return w->toolTip().toHtmlEscaped();
    if (!w->statusTip().isEmpty())
      return w->statusTip().section(QLatin1Char('|'), 0, 0).toHtmlEscaped();
    if (!w->accessibleName().isEmpty())
      return w->accessibleName().toHtmlEscaped();
    if (w == owner)
      break;
  }
  const QString title = widget->window()->windowTitle();
  return title.isEmpty() ? QStringLiteral("This part of the window.")
                         : QStringLiteral("Part of the window \u201c%1\u201d.").arg(title.toHtmlEscaped());
}

const QString WhatsThisScheme = QStringLiteral("vantoro-help");

} // namespace

bool TAppManager::ShowWhatsThis(QWidget *widget, const QPoint &globalPos) {
  QWidget *owner = HelpOwner(widget);
  if (!owner)
    return false;
  const int context = HelpContextOf(owner);
  const QString link = context != 0 ? QStringLiteral("%1:%2").arg(WhatsThisScheme).arg(context)
                                    : QStringLiteral("%1:%2").arg(WhatsThisScheme, HelpKeywordOf(owner).trimmed());
  QWhatsThis::showText(globalPos,
                       QStringLiteral("<p>%1</p><p><a href=\"%2\">More about this in the help</a></p>")
                           .arg(ShortHelpText(widget, owner), link),
                       widget);
  return true;
}

bool TAppManager::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  // Every window and dialog opens wholly on its screen.
  case QEvent::Show:
    if (auto *widget = qobject_cast<QWidget *>(watched);
        widget && widget->isWindow() && !event->spontaneous() &&
        (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog || widget->windowType() == Qt::Tool))
      PlaceWindowOnScreen(widget);
    break;
  case QEvent::KeyPress:
    if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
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
    break;
  // "What's This?": every control that has (or sits in) a help topic answers with its short text
  // and a link to the topic.
  case QEvent::QueryWhatsThis:
    if (auto *widget = qobject_cast<QWidget *>(watched); widget && HelpOwner(widget)) {
      event->accept();
      return true;
    }
    break;
  case QEvent::WhatsThis:
    if (auto *widget = qobject_cast<QWidget *>(watched);
        widget && ShowWhatsThis(widget, static_cast<QHelpEvent *>(event)->globalPos())) {
      event->accept();
      return true;
    }
    break;
  case QEvent::WhatsThisClicked: {
    const QString href = static_cast<QWhatsThisClickedEvent *>(event)->href();
    if (href.startsWith(WhatsThisScheme + QLatin1Char(':'))) {
      const QString target = href.mid(WhatsThisScheme.size() + 1);
      bool number = false;
      const int context = target.toInt(&number);
      if (number)
        ShowHelp(context);
      else
        ShowHelpTopic(target, QString());
      return true;
    }
    break;
  }
  default:
    break;
  }
  return QObject::eventFilter(watched, event);
}
