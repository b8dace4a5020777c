// The shipped help pages against the program's own help-topic table: every topic and anchor a
// context number leads to is there, every page asked for by name is there, and every link, picture
// and style sheet of the pages resolves.

#include "shell/uHelpTopics.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QString HelpFolder() { return TestSupport::BinDir() + QStringLiteral("/Help/"); }

QString ReadFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QString();
  return QString::fromUtf8(file.readAll());
}

// The anchors a page defines: <a name="..."> and id="..." on any element.
QSet<QString> AnchorsOf(const QString &html) {
  static const QRegularExpression anchor(QString::fromLatin1(R"re((?:\bname|\bid)\s*=\s*"([^"]+)")re"));
  QSet<QString> anchors;
  for (auto it = anchor.globalMatch(html); it.hasNext();)
    anchors.insert(it.next().captured(1));
  return anchors;
}

QStringList Pages() { return QDir(HelpFolder()).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name); }

} // namespace

TEST(HelpPages, EveryTopicAndAnchorOfTheContextTableIsThere) {
  const QList<THelpTarget> targets = HelpTargetsOfContexts();
  // The table leads to fifteen topics besides the contents page; a table that suddenly leads
  // nowhere would make this test pass vacuously.
  ASSERT_GE(targets.size(), 16);
  for (const THelpTarget &target : targets) {
    const QString page = HelpFolder() + target.Topic + QStringLiteral(".htm");
    ASSERT_TRUE(QFileInfo::exists(page)) << "missing page " << page.toStdString();
    if (!target.Anchor.isEmpty()) {
      EXPECT_TRUE(AnchorsOf(ReadFile(page)).contains(target.Anchor))
          << target.Topic.toStdString() << ".htm lacks the anchor " << target.Anchor.toStdString();
    }
  }
  for (int page = 0; page < hpPageCount; ++page)
    EXPECT_TRUE(QFileInfo::exists(HelpFolder() + HelpPageTopic(THelpPage(page)) + QStringLiteral(".htm")))
        << HelpPageTopic(THelpPage(page)).toStdString();
}

TEST(HelpPages, EveryLinkPictureAndStyleSheetResolves) {
  static const QRegularExpression reference(QString::fromLatin1(R"re(\b(href|src)\s*=\s*"([^"]*)")re"));
  const QStringList pages = Pages();
  ASSERT_FALSE(pages.isEmpty()) << "no pages in " << HelpFolder().toStdString();
  QSet<QString> picturesUsed;
  for (const QString &name : pages) {
    const QString html = ReadFile(HelpFolder() + name);
    EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << name.toStdString() << " has no title";
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"help.css\""))) << name.toStdString() << " misses the style sheet";
    for (auto it = reference.globalMatch(html); it.hasNext();) {
      const QRegularExpressionMatch match = it.next();
      const QUrl url(match.captured(2));
      if (!url.scheme().isEmpty()) {
        // Only web pages may leave the help folder.
        EXPECT_TRUE(url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            << name.toStdString() << ": " << match.captured(2).toStdString();
        continue;
      }
      const QString targetName = url.path().isEmpty() ? name : url.path();
      const QString target = QDir::cleanPath(HelpFolder() + targetName);
      ASSERT_TRUE(QFileInfo::exists(target))
          << name.toStdString() << " refers to the missing " << match.captured(2).toStdString();
      if (match.captured(1) == QLatin1String("src"))
        picturesUsed.insert(QFileInfo(target).fileName());
      if (url.hasFragment()) {
        EXPECT_TRUE(AnchorsOf(ReadFile(target)).contains(url.fragment()))
            << name.toStdString() << " links to the missing anchor " << match.captured(2).toStdString();
      }
    }
  }
  // Every picture made for the pages is shown somewhere: a picture left over from a renamed page
  // would otherwise ship unseen.
  const QStringList pictures = QDir(HelpFolder() + QStringLiteral("images")).entryList({QStringLiteral("*.png")});
  for (const QString &picture : pictures)
    EXPECT_TRUE(picturesUsed.contains(picture)) << "no page shows images/" << picture.toStdString();
}

TEST(HelpPages, ContentsAndIndexListEveryPage) {
  static const QRegularExpression entry(QString::fromLatin1(R"re(<a\s+class="(?:toc1|toc2|kw)"\s+href="([^"#]+))re"));
  QSet<QString> listed;
  for (const QString &navigation : {HelpPageTopic(hpContents), HelpPageTopic(hpKeywords)})
    for (auto it = entry.globalMatch(ReadFile(HelpFolder() + navigation + QStringLiteral(".htm"))); it.hasNext();)
      listed.insert(it.next().captured(1));
  for (const QString &page : Pages())
    if (page != HelpPageTopic(hpContents) + QStringLiteral(".htm")) {
      EXPECT_TRUE(listed.contains(page)) << page.toStdString() << " is in neither the contents nor the index";
    }
}
