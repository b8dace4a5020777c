/*
 * A top-level help viewer: a text browser showing local HTML pages beside a tabbed side panel with
 * a contents tree, a keyword index and a full-text search. ShowTopic is the entry point. It
 * records the help folder, builds the contents and index from the folder's contents and keyword
 * pages (once per folder, in LoadNavigation), then opens the page. Each side-panel entry keeps its
 * link in Qt::UserRole and is opened through OpenLink, resolved against the contents page. Browser
 * navigation then reaches SourceChanged, which updates the current page and the title, and after a
 * search moves to the first found word. Search reads every .htm page of the folder once into
 * FPages and ranks the pages that contain all the words.
 */
#include "shell/uHelpWindow.h"

#include "shell/uHelpTopics.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The contents page marks its entries as links of class "toc1" (a chapter) and "toc2" (a section of
// the chapter before); the index page marks its keywords as links of class "kw". The side panel is
// built from these marks, so the pages are the one place the contents and index are written.
const QRegularExpression &NavigationLink() {
  // Group 1 is the class, group 2 the href and group 3 the link text, which may hold markup. The
  // lazy match stops each link at its first closing tag. Links whose class does not come directly
  // before a double-quoted href are not matched.
  static const QRegularExpression link(
      QString::fromLatin1(R"re(<a\s+class="(toc1|toc2|kw)"\s+href="([^"]+)"\s*>(.*?)</a>)re"),
      QRegularExpression::DotMatchesEverythingOption);
  return link;
}

// Strips tags and entities from the link text and collapses whitespace. For example, "Shot
// <b>list</b>\n" becomes "Shot list".
QString PlainText(const QString &html) {
  QTextDocument document;
  document.setHtml(html);
  return document.toPlainText().simplified();
}

// The tip doubles as the visible text beside the icon.
QToolButton *NavigationButton(QWidget *parent, const QString &name, const QIcon &icon, const QString &tip) {
  auto *button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(icon);
  button->setToolTip(tip);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setText(tip);
  return button;
}

} // namespace

// The browser is created in the initializer list because the connections set up below refer to it.
THelpWindow::THelpWindow(QWidget *parent) : QWidget(parent, Qt::Window), FBrowser(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(tr("Vantoro Help"));
  FBrowser->setObjectName(QStringLiteral("HelpBrowser"));
  // Links to other pages stay in the window; links to web pages go to the browser.
  FBrowser->setOpenLinks(false);
  // Relative and file links are resolved against the page currently shown, so a page's links work
  // relative to its own folder; any other scheme is handed to the desktop's URL handler.
  connect(FBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
    if (url.isRelative() || url.isLocalFile())
      FBrowser->setSource(FBrowser->source().resolved(url));
    else
      QDesktopServices::openUrl(url);
  });
  connect(FBrowser, &QTextBrowser::sourceChanged, this, &THelpWindow::SourceChanged);
  // A help window is looked at and put away: Escape or Ctrl+W closes it, as in a browser.
  for (const QKeySequence &key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
    auto *closer = new QShortcut(key, this);
    // WindowShortcut limits these keys to times when this window is active.
    closer->setContext(Qt::WindowShortcut);
    connect(closer, &QShortcut::activated, this, &QWidget::close);
  }

  // Back, forward and the contents page.
  QStyle *style = this->style();
  FBack = NavigationButton(this, QStringLiteral("tbBack"), style->standardIcon(QStyle::SP_ArrowBack),
                           QStringLiteral("Back"));
  FForward = NavigationButton(this, QStringLiteral("tbForward"), style->standardIcon(QStyle::SP_ArrowForward),
                              QStringLiteral("Forward"));
  FHome = NavigationButton(this, QStringLiteral("tbContents"), style->standardIcon(QStyle::SP_DirHomeIcon),
                           QStringLiteral("Contents"));
  // The buttons start disabled and are then kept in step with the browser's history signals.
  FBack->setEnabled(false);
  FForward->setEnabled(false);
  FBack->setShortcut(QKeySequence(QKeySequence::Back));
  FForward->setShortcut(QKeySequence(QKeySequence::Forward));
  connect(FBack, &QToolButton::clicked, FBrowser, &QTextBrowser::backward);
  connect(FForward, &QToolButton::clicked, FBrowser, &QTextBrowser::forward);
  connect(FBrowser, &QTextBrowser::backwardAvailable, FBack, &QToolButton::setEnabled);
  connect(FBrowser, &QTextBrowser::forwardAvailable, FForward, &QToolButton::setEnabled);
  // Before any ShowTopic call FHelpFolder is empty, so the contents path has no folder in front of
  // it.
  connect(FHome, &QToolButton::clicked, this, [this] { ShowTopic(FHelpFolder, HelpPageTopic(hpContents), QString()); });
  auto *buttons = new QHBoxLayout;
  buttons->setContentsMargins(4, 2, 4, 2);
  buttons->addWidget(FBack);
  buttons->addWidget(FForward);
  buttons->addWidget(FHome);
  buttons->addStretch(1);

  // The side panel: contents, index and search.
  FNavigation = new QTabWidget(this);
  FNavigation->setObjectName(QStringLiteral("tcNavigation"));
  FContents = new QTreeWidget(FNavigation);
  FContents->setObjectName(QStringLiteral("tvContents"));
  FContents->setHeaderHidden(true);
  FContents->setRootIsDecorated(true);
  // Both activation (keyboard or double click) and a single click open the entry.
  connect(FContents, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem *item) { OpenLink(item->data(0, Qt::UserRole).toString()); });
  connect(FContents, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem *item) { OpenLink(item->data(0, Qt::UserRole).toString()); });
  FNavigation->addTab(FContents, QStringLiteral("Contents"));

  auto *indexPage = new QWidget(FNavigation);
  auto *indexLayout = new QVBoxLayout(indexPage);
  indexLayout->setContentsMargins(4, 4, 4, 4);
  FIndexFilter = new QLineEdit(indexPage);
  FIndexFilter->setObjectName(QStringLiteral("edtIndex"));
  FIndexFilter->setPlaceholderText(QStringLiteral("Type a keyword"));
  FIndexFilter->setClearButtonEnabled(true);
  FIndex = new QListWidget(indexPage);
  FIndex->setObjectName(QStringLiteral("lbIndex"));
  connect(FIndexFilter, &QLineEdit::textChanged, this, &THelpWindow::FilterIndex);
  // Enter opens the first entry the filter left visible; when every entry is hidden, nothing
  // happens.
  connect(FIndexFilter, &QLineEdit::returnPressed, this, [this] {
    for (int i = 0; i < FIndex->count(); ++i)
      if (!FIndex->item(i)->isHidden()) {
        FIndex->setCurrentRow(i);
        OpenLink(FIndex->item(i)->data(Qt::UserRole).toString());
        return;
      }
  });
  connect(FIndex, &QListWidget::itemActivated, this,
          [this](QListWidgetItem *item) { OpenLink(item->data(Qt::UserRole).toString()); });
  connect(FIndex, &QListWidget::itemClicked, this,
          [this](QListWidgetItem *item) { OpenLink(item->data(Qt::UserRole).toString()); });
  indexLayout->addWidget(FIndexFilter);
  indexLayout->addWidget(FIndex, 1);
  FNavigation->addTab(indexPage, QStringLiteral("Index"));

  auto *searchPage = new QWidget(FNavigation);
  auto *searchLayout = new QVBoxLayout(searchPage);
  searchLayout->setContentsMargins(4, 4, 4, 4);
  auto *searchRow = new QHBoxLayout;
  FSearchText = new QLineEdit(searchPage);
  FSearchText->setObjectName(QStringLiteral("edtSearch"));
  FSearchText->setPlaceholderText(QStringLiteral("Words to find"));
  FSearchText->setClearButtonEnabled(true);
  auto *searchButton = new QPushButton(QStringLiteral("&Search"), searchPage);
  searchButton->setObjectName(QStringLiteral("btnSearch"));
  searchRow->addWidget(FSearchText, 1);
  searchRow->addWidget(searchButton);
  FSearchStatus = new QLabel(searchPage);
  FSearchStatus->setObjectName(QStringLiteral("lblSearch"));
  FSearchStatus->setWordWrap(true);
  FSearchResults = new QListWidget(searchPage);
  FSearchResults->setObjectName(QStringLiteral("lbSearchResults"));
  // Enter in the field and the button both run the same search on the field's text.
  connect(FSearchText, &QLineEdit::returnPressed, this, [this] { Search(FSearchText->text()); });
  connect(searchButton, &QPushButton::clicked, this, [this] { Search(FSearchText->text()); });
  connect(FSearchResults, &QListWidget::itemActivated, this, &THelpWindow::SearchResultChosen);
  connect(FSearchResults, &QListWidget::itemClicked, this, &THelpWindow::SearchResultChosen);
  searchLayout->addLayout(searchRow);
  searchLayout->addWidget(FSearchStatus);
  searchLayout->addWidget(FSearchResults, 1);
  FNavigation->addTab(searchPage, QStringLiteral("Search"));

  auto *splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName(QStringLiteral("splHelp"));
  splitter->addWidget(FNavigation);
  splitter->addWidget(FBrowser);
  // The browser takes any extra width; the sizes below are only the initial split, and neither
  // pane can be collapsed.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({290, 810});
  splitter->setChildrenCollapsible(false);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(buttons);
  layout->addWidget(splitter, 1);
  resize(1100, 760);
}

// An unreadable file yields an empty string, which later yields no links or an empty page text.
// The content is decoded as UTF-8.
QString THelpWindow::ReadPage(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QString();
  return QString::fromUtf8(file.readAll());
}

// The navigation is loaded first so that the side panel matches the folder being shown.
// FCurrentPage is set even when the page is missing. The folder is joined directly to the topic,
// so it must end in a separator.
void THelpWindow::ShowTopic(const QString &helpFolder, const QString &topic, const QString &anchor) {
  FHelpFolder = helpFolder;
  LoadNavigation();
  const QString page = helpFolder + topic + QStringLiteral(".htm");
  FCurrentPage = page;
  if (!QFileInfo::exists(page)) {
    // The path is HTML-escaped before it is put into the message markup.
    FBrowser->setHtml(QStringLiteral("<p>help page not found: %1</p>").arg(page.toHtmlEscaped()));
    return;
  }
  // An absolute file URL gives the relative links in the page a base to resolve against.
  QUrl url = QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath());
  if (!anchor.isEmpty())
    url.setFragment(anchor);
  // The same page at another anchor is a new step in the history too, so back returns to it.
  FBrowser->setSource(url);
  if (!anchor.isEmpty())
    FBrowser->scrollToAnchor(anchor);
}

// Empty when the page was opened without an anchor.
QString THelpWindow::CurrentAnchor() const { return FBrowser->source().fragment(); }

// int(tab) is used as the tab index, so TNavigation must follow the order in which the tabs were
// added: Contents, Index, Search.
void THelpWindow::ShowNavigation(TNavigation tab) {
  FNavigation->setCurrentIndex(int(tab));
  if (tab == hnIndex)
    FIndexFilter->setFocus();
  else if (tab == hnSearch)
    FSearchText->setFocus();
}

void THelpWindow::SourceChanged(const QUrl &url) {
  // Non-local sources leave FCurrentPage unchanged; local ones are normalised so that paths
  // reached by different links compare equal.
  if (url.isLocalFile())
    FCurrentPage = QDir::cleanPath(url.toLocalFile());
  const QString title = FBrowser->documentTitle();
  setWindowTitle(title.isEmpty() ? tr("Vantoro Help") : tr("Vantoro Help - %1").arg(title));
  // Found words are shown at their first place on the page opened from the search results.
  if (!FSearchWords.isEmpty()) {
    // FSearchWords is cleared after one use, so only the first page opened from a result jumps to
    // a found word. A URL with an anchor keeps the anchor's position. Only the first word is
    // looked for.
    const QStringList words = FSearchWords.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    FSearchWords.clear();
    if (!words.isEmpty() && url.fragment().isEmpty()) {
      FBrowser->moveCursor(QTextCursor::Start);
      FBrowser->find(words.first());
    }
  }
}

// Every side-panel href is resolved against the contents page. For example, "stats.htm#SDR" opens
// stats.htm in the help folder at that anchor. Nothing happens before a folder is known.
void THelpWindow::OpenLink(const QString &href) {
  if (href.isEmpty() || FHelpFolder.isEmpty())
    return;
  const QUrl base = QUrl::fromLocalFile(
      QFileInfo(FHelpFolder + HelpPageTopic(hpContents) + QStringLiteral(".htm")).absoluteFilePath());
  FBrowser->setSource(base.resolved(QUrl(href)));
}

void THelpWindow::LoadNavigation() {
  // The panel is rebuilt only when the folder changes, which keeps repeated ShowTopic calls cheap.
  if (FLoadedFolder == FHelpFolder)
    return;
  FLoadedFolder = FHelpFolder;
  // Clearing FPages makes LoadPageTexts read the new folder on the next search.
  FPages.clear();
  FContents->clear();
  FIndex->clear();
  FSearchResults->clear();
  FSearchStatus->clear();

  const QString contents = ReadPage(FHelpFolder + HelpPageTopic(hpContents) + QStringLiteral(".htm"));
  // chapter tracks the last top-level entry. A toc2 link that comes before any toc1 becomes a
  // top-level entry itself, and later sections nest under it.
  QTreeWidgetItem *chapter = nullptr;
  for (auto it = NavigationLink().globalMatch(contents); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    if (match.captured(1) == QLatin1String("kw"))
      continue;
    const QString title = PlainText(match.captured(3));
    QTreeWidgetItem *item = nullptr;
    if (match.captured(1) == QLatin1String("toc2") && chapter)
      item = new QTreeWidgetItem(chapter, {title});
    else
      item = chapter = new QTreeWidgetItem(FContents, {title});
    item->setData(0, Qt::UserRole, match.captured(2));
    item->setToolTip(0, title);
  }
  FContents->expandAll();

  // Only "kw" links of the keyword page make index entries, just as only toc links of the contents
  // page make tree entries.
  const QString keywords = ReadPage(FHelpFolder + HelpPageTopic(hpKeywords) + QStringLiteral(".htm"));
  for (auto it = NavigationLink().globalMatch(keywords); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    if (match.captured(1) != QLatin1String("kw"))
      continue;
    auto *item = new QListWidgetItem(PlainText(match.captured(3)), FIndex);
    item->setData(Qt::UserRole, match.captured(2));
  }
}

void THelpWindow::LoadPageTexts() {
  if (!FPages.isEmpty())
    return;
  const QDir folder(FHelpFolder);
  // The pages are read in file-name order, which the stable sort below keeps among pages with
  // equal counts.
  const QStringList files = folder.entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
  for (const QString &file : files) {
    QTextDocument document;
    document.setHtml(ReadPage(folder.filePath(file)));
    // The page's title element names the result; a page without one is listed by its file name.
    QString title = document.metaInformation(QTextDocument::DocumentTitle);
    if (title.isEmpty())
      title = file;
    FPages.append({file, TPageText{title, document.toPlainText()}});
  }
}

QStringList THelpWindow::Search(const QString &text) {
  FSearchText->setText(text);
  FSearchResults->clear();
  // The text is split on whitespace into words; an empty or blank text stops the search here.
  const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) {
    FSearchStatus->setText(QStringLiteral("Type the words to find and press Enter."));
    return {};
  }
  LoadPageTexts();
  struct TFound {
    QString File;
    QString Title;
    int Mentions;
  };
  std::vector<TFound> found;
  // A page qualifies only if every word occurs in it, matched as a case-insensitive substring, and
  // mentions is the sum of the counts. For example, for the words "wind graph", a page with "wind"
  // 3 times (counting "window") and "graph" twice scores 5, while a page without "graph" is
  // dropped.
  for (const auto &[file, page] : std::as_const(FPages)) {
    int mentions = 0;
    bool all = true;
    for (const QString &word : words) {
      const int count = int(page.Text.count(word, Qt::CaseInsensitive));
      if (count == 0) {
        all = false;
        break;
      }
      mentions += count;
    }
    if (all)
      found.push_back({file, page.Title, mentions});
  }
  // Pages with more mentions come first; ties keep file-name order.
  std::stable_sort(found.begin(), found.end(),
                   [](const TFound &a, const TFound &b) { return a.Mentions > b.Mentions; });
  QStringList titles;
  for (const TFound &page : found) {
    auto *item = new QListWidgetItem(page.Title, FSearchResults);
    item->setData(Qt::UserRole, page.File);
    item->setToolTip(QStringLiteral("%1 mentions").arg(page.Mentions));
    titles.append(page.Title);
  }
  if (found.empty())
    FSearchStatus->setText(QStringLiteral("No page holds all of these words."));
  else if (found.size() == 1)
    FSearchStatus->setText(QStringLiteral("1 page found."));
  else
    FSearchStatus->setText(QStringLiteral("%1 pages found.").arg(found.size()));
  // The titles are returned in the order they are listed.
  return titles;
}

void THelpWindow::SearchResultChosen(QListWidgetItem *item) {
  // The words are stored before the page opens so that SourceChanged can find them there.
  FSearchWords = FSearchText->text().simplified();
  OpenLink(item->data(Qt::UserRole).toString());
}

// Hides every entry that does not contain the text (case-insensitive) and selects the first one
// still shown. An empty text shows all entries and leaves the selection as it was.
void THelpWindow::FilterIndex(const QString &text) {
  const QString wanted = text.trimmed();
  bool chosen = false;
  for (int i = 0; i < FIndex->count(); ++i) {
    QListWidgetItem *item = FIndex->item(i);
    const bool shown = wanted.isEmpty() || item->text().contains(wanted, Qt::CaseInsensitive);
    item->setHidden(!shown);
    if (shown && !chosen && !wanted.isEmpty()) {
      FIndex->setCurrentItem(item);
      chosen = true;
    }
  }
}
