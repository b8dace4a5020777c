#pragma once

// The about dialog: what program this is, what it runs on and where it keeps its files. That is
// what a user is asked for when something goes wrong, so the paths can be copied and their folders
// opened from here.

#include <QDialog>

#include <functional>

class QScrollArea;
class QTimer;
class QUrl;

class TAboutDialog : public QDialog {
  Q_OBJECT
public:
  explicit TAboutDialog(QWidget *parent = nullptr);

  // Shows the dialog modally.
  static void Execute(QWidget *parent);

  // How folders are opened (the desktop's file manager); tests put their own in.
  using TFolderOpener = std::function<bool(const QUrl &url)>;
  static void SetFolderOpener(TFolderOpener opener);

  // The versions line: Qt, SQLite and pugixml as this program runs with them.
  static QString LibraryVersions();

private:
  void ScrollCredits();

  QScrollArea *FCredits;
  QTimer *FCreditsTimer;
};
