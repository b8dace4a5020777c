#pragma once

// The application manager: start-up, the registry of open record windows (one per record, shown
// as a row of tabs in each of them), moving the focus between them, what happens when the last one
// closes, and help requests.

#include "shell/uHelpTopics.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TShootRecord;
class THelpWindow;

// What the manager needs of a record window. The record window implements it.
class ITargetWindow {
public:
  virtual ~ITargetWindow() = default;
  virtual QWidget *Widget() = 0;
  // Loads the record with this GUID; `index` is the window's position in the registry.
  virtual void Load(const QUuid &guid, int index) = 0;
  virtual QUuid RecordGuid() const = 0;
  virtual TShootRecord *Record() const = 0;
  // Selects tab `index` without raising the tab-change event.
  virtual void SetActiveTab(int index) = 0;
  virtual void NotifyActivationChange() = 0;
  virtual void RebuildTabs() = 0;
  // Re-reads the display settings after a view option changed in any record window.
  virtual void SettingsChange() = 0;
};

class TAppManager : public QObject {
  Q_OBJECT
public:
  static TAppManager &GetInstance();
  static void FreeInstance();

  // Runs the start-up sequence once: database structure check, the conversion of the earlier
  // database, database initialisation, the offer of the cards a program that ended left unsaved,
  // and the database window. A second call returns at once.
  // Errors propagate to the caller (the program shows them and ends).
  void Startup();
  bool Started() const { return FStarted; }

  // The conversion of the earlier file database and the loading of the built-in ranges, asked for
  // while the settings say either is still to do: told what is needed, it says which of the two was
  // completed (a plain true: both). What was not completed, for example because a database error
  // left the earlier database unconverted, is asked for again at the next start; so is everything
  // when there is no dialog.
  struct TConversionOutcome {
    TConversionOutcome(bool done = false) : Converted(done), Populated(done) {}
    TConversionOutcome(bool converted, bool populated) : Converted(converted), Populated(populated) {}
    bool Converted;
    bool Populated;
  };
  using TConversionDialog = std::function<TConversionOutcome(bool needsConversion, bool needsPopulating)>;
  void SetConversionDialog(TConversionDialog dialog) { FConversionDialog = std::move(dialog); }
  void TryDatabaseConversion();

  // Record windows.
  using TTargetFactory = std::function<ITargetWindow *()>;
  void SetTargetFactory(TTargetFactory factory) { FTargetFactory = std::move(factory); }
  bool CanLoadTargets() const { return bool(FTargetFactory); }
  int FindTarget(const QUuid &guid) const;
  void LoadTarget(const QUuid &guid);
  void UnloadTarget(ITargetWindow *window);
  void TargetActivate(int index);
  void TargetActivateNext();
  void TargetActivatePrev();
  void RebuildTargetTabs();
  void TargetsSettingChange();
  void CloseAllTargets();
  // "Close All & Exit": closes every record window, then the database window, and ends the
  // program; nothing ends when a record window stays open (its card could not be saved).
  void CloseAllAndExit();
  // Closes every record window as the program ends, without bringing the database window back;
  // false when one stayed open.
  bool CloseAllTargetsForExit();
  int TargetCount() const { return int(FTargets.size()); }
  bool IsTargets() const { return !FTargets.empty(); }
  ITargetWindow *Targets(int index) const { return FTargets.at(index); }
  TShootRecord *TargetRecords(int index) const { return FTargets.at(index)->Record(); }

  // The database window. Without a factory of its own, Startup creates the real one.
  // Makes the database window; set by the program's entry point (and by tests). Without one
  // start-up opens no window.
  using TCylindraFactory = std::function<QWidget *()>;
  void SetCylindraFactory(TCylindraFactory factory) { FCylindraFactory = std::move(factory); }
  QWidget *Cylindra() const { return FCylindra; }
  void LaunchCylindra();
  void LoadCylindra();

  // Help: the folder of the help pages (with a trailing separator), the help button handler and the
  // request for one context number.
  void SetHelpFolder(const QString &folder) { FHelpFolder = folder; }
  void DoHelp(QWidget *sender);
  void ShowHelp(int context);
  // A page by name (windows outside the context table), the index of the help, and a topic and
  // anchor as they stand. Each re-targets the one help window.
  void ShowHelpPage(THelpPage page);
  void ShowHelpIndex();
  void ShowHelpTopic(const QString &topic, const QString &anchor);
  THelpWindow *HelpWindow() const;
  // "What's This?" for the control at `globalPos`: its short text and a link to its help topic.
  // False when neither the control nor any control around it names a topic.
  bool ShowWhatsThis(QWidget *widget, const QPoint &globalPos);

  // The program's title: the database window's caption and the caption of its messages. It is not
  // Qt's application display name, which the window system would append to every window's title.
  static QString ApplicationTitle();
  void SetApplicationTitle(const QString &title);

signals:
  void ApplicationTitleChanged();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  TAppManager();
  ~TAppManager() override;
  void ApplicationActivate();
  int ActiveTargetIndex() const;

  std::vector<ITargetWindow *> FTargets;
  TTargetFactory FTargetFactory;
  TCylindraFactory FCylindraFactory;
  TConversionDialog FConversionDialog;
  QPointer<QWidget> FCylindra;
  // Inside CloseAllAndExit: the database window is not brought back as the last card closes.
  bool FExiting = false;
  QString FHelpFolder;
  std::unique_ptr<THelpWindow> FHelpWindow;
  bool FStarted = false;
};
