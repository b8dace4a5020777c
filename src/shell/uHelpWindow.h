#pragma once

#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

// The program's help viewer: one window that shows the shipped HTML help pages at a topic and
// anchor, with the contents, the index and a search over the pages' text in a panel at its side,
// and back and forward through the pages seen. Each help request re-targets the same window. A
// missing page shows a plain notice in the window rather than an error dialog.
class THelpWindow : public QWidget {
  Q_OBJECT
public:
  explicit THelpWindow(QWidget *parent = nullptr);

  // Shows `helpFolder` + topic + ".htm" scrolled to the anchor (none when empty).
  void ShowTopic(const QString &helpFolder, const QString &topic, const QString &anchor);
  QString CurrentPage() const { return FCurrentPage; }
  // The anchor of the page shown (empty: its top).
  QString CurrentAnchor() const;
  QTextBrowser *Browser() const { return FBrowser; }

  // The side panel's tabs.
  enum TNavigation { hnContents, hnIndex, hnSearch };
  void ShowNavigation(TNavigation tab);

  // Searches the pages for every word of `text` (letter case ignored) and lists the pages that hold
  // them all, the most mentions first; the titles of the pages found are returned.
  QStringList Search(const QString &text);

private:
  struct TPageText {
    QString Title;
    QString Text;
  };

  void LoadNavigation();
  void LoadPageTexts();
  void OpenLink(const QString &href);
  void SourceChanged(const QUrl &url);
  void FilterIndex(const QString &text);
  void SearchResultChosen(QListWidgetItem *item);
  static QString ReadPage(const QString &path);

  QString FHelpFolder;
  QString FCurrentPage;
  QString FLoadedFolder;
  QString FSearchWords;
  QList<QPair<QString, TPageText>> FPages; // file name, title and plain text, in file-name order
  QTextBrowser *FBrowser;
  QTabWidget *FNavigation;
  QTreeWidget *FContents;
  QLineEdit *FIndexFilter;
  QListWidget *FIndex;
  QLineEdit *FSearchText;
  QListWidget *FSearchResults;
  QLabel *FSearchStatus;
  QToolButton *FBack;
  QToolButton *FForward;
  QToolButton *FHome;
};
