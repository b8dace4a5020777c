#pragma once

#include <QWidget>

class QTextBrowser;

// The program's help viewer: one window that shows the shipped HTML help pages at a topic and
// anchor. A missing page shows a plain notice in the window rather than an error dialog.
class THelpWindow : public QWidget {
  Q_OBJECT
public:
  explicit THelpWindow(QWidget *parent = nullptr);

  // Shows `helpFolder` + topic + ".htm" scrolled to the anchor (none when empty).
  void ShowTopic(const QString &helpFolder, const QString &topic, const QString &anchor);
  QString CurrentPage() const { return FCurrentPage; }
  QTextBrowser *Browser() const { return FBrowser; }

private:
  QTextBrowser *FBrowser;
  QString FCurrentPage;
};
