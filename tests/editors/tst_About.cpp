/*
 * Checks the About dialog: its labels must carry the program version and the Qt, SQLite and
 * pugixml versions, and its two path boxes must show the database and settings files named by the
 * program constants. The two open buttons must hand the folders of those files, in click order, to
 * the folder opener. The opener is swapped for a lambda that only records the URLs, and is set
 * back to nullptr at the end.
 */
#include "shell/uAbout.h"

#include "EditorsFixture.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <sqlite3.h>

using namespace EditorsTest;

TEST_F(TEditorsTestBase, AboutShowsVersionsAndOpensTheFoldersOfItsFiles) {
  QList<QUrl> opened;
  TAboutDialog::SetFolderOpener([&opened](const QUrl &url) {
    opened.append(url);
    return true;
  });
  TAboutDialog about;
  about.show();
  EXPECT_TRUE(about.findChild<QLabel *>("lblProgram")->text().contains("3.1"));
  const QString versions = about.findChild<QLabel *>("lblVersions")->text();
  EXPECT_TRUE(versions.contains(QString::fromLatin1(qVersion())));
  EXPECT_TRUE(versions.contains(QString::fromLatin1(sqlite3_libversion())));
  EXPECT_TRUE(versions.contains("pugixml 1."));

  const QString database = ProgramConstants().SupportFiles().SqlDatabase;
  // fromNativeSeparators turns backslashes into slashes, so the comparison holds where the box
  // shows native paths.
  EXPECT_EQ(QDir::fromNativeSeparators(about.findChild<QLineEdit *>("edtDatabase")->text()), database);
  EXPECT_EQ(QDir::fromNativeSeparators(about.findChild<QLineEdit *>("edtSettings")->text()),
            ProgramConstants().SupportFiles().Settings);
  QTest::mouseClick(about.findChild<QPushButton *>("btnOpenDatabase"), Qt::LeftButton);
  QTest::mouseClick(about.findChild<QPushButton *>("btnOpenSettings"), Qt::LeftButton);
  ASSERT_EQ(opened.size(), 2);
  // The opener gets the folder holding the file, not the file itself.
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QFileInfo(database).absolutePath()));
  EXPECT_EQ(opened[1], QUrl::fromLocalFile(QFileInfo(ProgramConstants().SupportFiles().Settings).absolutePath()));
  SaveScreenshot(about, QStringLiteral("about.png"));
  TAboutDialog::SetFolderOpener(nullptr);
}
