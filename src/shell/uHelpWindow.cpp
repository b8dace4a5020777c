#include "shell/uHelpWindow.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

THelpWindow::THelpWindow(QWidget *parent) : QWidget(parent, Qt::Window), FBrowser(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(tr("Vantoro Help"));
  FBrowser->setObjectName(QStringLiteral("HelpBrowser"));
  FBrowser->setOpenExternalLinks(true);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FBrowser);
  resize(820, 640);
}

void THelpWindow::ShowTopic(const QString &helpFolder, const QString &topic, const QString &anchor) {
  const QString page = helpFolder + topic + QStringLiteral(".htm");
  FCurrentPage = page;
  if (!QFileInfo::exists(page)) {
    FBrowser->setHtml(QStringLiteral("<p>help page not found: %1</p>").arg(page.toHtmlEscaped()));
    return;
  }
  QUrl url = QUrl::fromLocalFile(page);
  if (!anchor.isEmpty())
    url.setFragment(anchor);
  FBrowser->setSource(url);
}
