/*
 * Tests how a record's picture is sized from its card, named from shooter, range and date, drawn,
 * and written out for the records of a database, both by calling the library and by running the
 * command line. TRecordFixture owns the entities one record points at, so the tests can rename or
 * null them between calls. RecordPictureDatabase builds a SQLite file of three records in a
 * temporary folder, two of them sharing shooter, range and minute. It also swaps the default
 * locale for the test and restores it in TearDown. The command-line tests check exit codes, lines
 * of output and the files left in the folder.
 */
#include "painter/uRecordPicture.h"

#include "support/TestSupport.h"

#include "foundation/uErrors.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The grey the rendered picture shows wherever neither the card's rings nor any drawing cover it.
const QColor cPictureBackground(238, 238, 238);

// Builds a range with one white ring whose radius is a quarter of the smaller side, so 1000 by
// 1100 gives a 250 mm ring.
std::unique_ptr<TRange> MakeRange(const QString &name, int width, int height) {
  auto range = std::make_unique<TRange>();
  range->SetName(name);
  range->SetWidth(width);
  range->SetHeight(height);
  range->SetDistance(91440.183);
  TRangeRing *ring = range->Rings().Add();
  ring->SetRadius(std::min(width, height) / 4.0);
  ring->SetRingColour(RGBToColor(255, 255, 255));
  return range;
}

// A record joined from entities the test owns.
struct TRecordFixture {
  TShooter Shooter;
  TShootForm Form;
  // Held through a pointer so that the name tests can rename the range and later detach it from
  // the record while the object still exists.
  std::unique_ptr<TRange> Range = MakeRange(QStringLiteral("300 yards"), 1000, 1100);
  TShootDetails Details;
  TShootRecord Record;

  // The record is given the addresses of the members, so each use of Record needs this fixture to
  // still be alive.
  TRecordFixture() {
    Shooter.SetName(QStringLiteral("Ann"));
    Details.SetDate(EncodeDateTime(2024, 5, 1, 10, 30));
    // The single shot that the render test later looks for near pixel (480, 360).
    Details.Shots().AddShot()->SetPosition({100, 100});
    Record.SetShooter(&Shooter);
    Record.SetForm(&Form);
    Record.SetRange(Range.get());
    Record.SetDetails(&Details);
  }
};

// Builds the expected date text the same way the file name does, with the current locale's short
// format made safe for a file name, so the expectations hold under any locale.
QString ShortDateTime(TDateTime value) {
  return MakeValidFileName(QLocale().toString(DateTimeToQDateTime(value), QLocale::ShortFormat));
}

} // namespace

// The picture keeps the requested width and scales the height by the card's height over its width,
// rounded: 1000 by 1234 at 800 gives 800 times 1.234, which is 987.2 and becomes 987.
TEST(RecordPicture, SizeFollowsTheCard) {
  struct TCase {
    int CardWidth, CardHeight, Width;
    QSize Expected;
  };
  const TCase cases[] = {
      {1000, 1000, 800, {800, 800}},
      {1000, 1100, 800, {800, 880}},
      {1000, 1234, 800, {800, 987}},
      {1200, 600, 800, {800, 400}},
      {1000, 1100, 400, {400, 440}},
      {-1, -1, 800, {800, 800}},
      // A card without a size is drawn square rather than divided by zero.
      {0, 500, 800, {800, 800}},
  };
  for (const TCase &c : cases) {
    const auto range = MakeRange(QString(), c.CardWidth, c.CardHeight);
    EXPECT_EQ(RecordPictureSize(range.get(), c.Width), c.Expected) << c.CardWidth << "x" << c.CardHeight;
  }
  // Without a range the default width of 800 is used and the picture is square.
  EXPECT_EQ(RecordPictureSize(nullptr), QSize(800, 800));
}

TEST(RecordPicture, FileNameIsMadeOfShooterRangeAndDate) {
  TRecordFixture fixture;
  const QString dateText = ShortDateTime(fixture.Details.Date());
  EXPECT_EQ(RecordPictureFileName(QStringLiteral("/out"), fixture.Record),
            "/out/VTPlot - Ann, 300 yards (" + dateText + ").png");

  // Characters a file name cannot hold are replaced; a name holding a token stays as it is.
  fixture.Shooter.SetName(QStringLiteral("A<n>n %RANGE%"));
  // Going by the expected result, ':' and '/' become '.', '"' becomes a single quote, and '<' and
  // '>' become '_'.
  fixture.Range->SetName(QStringLiteral("300: \"Bisley\" 1/2"));
  EXPECT_EQ(RecordPictureFileName(QStringLiteral("/out"), fixture.Record),
            "/out/VTPlot - A_n_n %RANGE%, 300. 'Bisley' 1.2 (" + dateText + ").png");

  // Missing entities leave their parts empty.
  fixture.Record.SetShooter(nullptr);
  fixture.Record.SetRange(nullptr);
  // Both parts become empty, but the separators and the date stay in place.
  EXPECT_EQ(RecordPictureFileName(QStringLiteral("/out"), fixture.Record), "/out/VTPlot - ,  (" + dateText + ").png");
}

TEST(RecordPicture, FileNamesFitTheFileSystemAndHoldNoControlCharacters) {
  TRecordFixture fixture;
  const QString tail = ", 300 yards (" + ShortDateTime(fixture.Details.Date()) + ").png";
  struct TCase {
    QString Name;
    QString Expected; // the whole file name, or empty when the name is cut
  };
  // Only the control characters are removed: the NUL, tab, newline, carriage return, escape and
  // delete characters go, and the printable text after the escape stays.
  const TCase cases[] = {
      {QStringLiteral("A") + QChar(0) + QStringLiteral("B"), "VTPlot - AB" + tail},
      {QStringLiteral("A\tB\nC\rD\x1b[31mE\x7f"), "VTPlot - ABCD[31mE" + tail},
      {QString(1 << 20, u'x'), {}},
      // Cut at whole characters of two, three and four bytes.
      {QString(300, QChar(0xe9)), {}},
      {QString(300, QChar(0x20ac)), {}},
      {QString::fromUcs4(std::u32string(300, U'\U0001F3AF').data(), 300), {}},
  };
  for (const TCase &c : cases) {
    fixture.Shooter.SetName(c.Name);
    const QString path = RecordPictureFileName(QStringLiteral("/out"), fixture.Record);
    ASSERT_TRUE(path.startsWith("/out/"));
    // Skips the five characters of "/out/" so that only the file name itself is measured.
    const QString name = path.mid(5);
    if (!c.Expected.isEmpty())
      EXPECT_EQ(name, c.Expected);
    else // cut no shorter than the last whole character asks
      EXPECT_GT(name.toUtf8().size(), 244) << c.Name.left(10).toStdString();
    // The cut name ends up between 245 and 248 bytes of UTF-8, because a character of up to four
    // bytes that would cross the limit is dropped whole; the four bytes of " (2)" still fit inside
    // the 255 the database test allows.
    EXPECT_LE(name.toUtf8().size(), 248) << c.Name.left(10).toStdString();
    // The start of the shooter's name survives, so the cut is taken from further along the name.
    EXPECT_TRUE(name.startsWith("VTPlot - " + c.Name.left(1)));
    EXPECT_TRUE(name.endsWith(".png"));
    // A UTF-8 round trip only changes the text if a four-byte character's surrogate pair was
    // split.
    EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name) << "a character was split";
    for (const QChar ch : name)
      EXPECT_NE(ch.category(), QChar::Other_Control);
  }
}

TEST(RecordPicture, RenderDrawsTheCardWithLettersOnGrey) {
  TRecordFixture fixture;
  // The default width of 800 on a 1000 by 1100 card gives 800 by 880 pixels at 0.8 px/mm: the shot
  // (100, 100) lands at x 400 + 80 and y 440 - 80.
  const QImage image = RenderRecordPicture(fixture.Record, mmTrueMinutes);
  ASSERT_EQ(image.size(), QSize(800, 880));
  // 0.8 px/mm: the shot (100, 100) is at pixel (480, 360).
  EXPECT_EQ(image.pixelColor(795, 5), cPictureBackground);
  bool label = false;
  for (int y = 350; y < 370; ++y)
    for (int x = 470; x < 490; ++x)
      label = label || image.pixelColor(x, y) == QColor(192, 0, 0);
  // The shot's label ink uses the first default shot colour, red 192.
  EXPECT_TRUE(label);
  // The crosshair runs down the middle.
  EXPECT_EQ(image.pixelColor(400, 100), QColor(0, 143, 0));

  EXPECT_EQ(RenderRecordPicture(fixture.Record, mmTrueMinutes, 200).size(), QSize(200, 220));
  // A width of zero is refused with an error instead of producing an empty image.
  EXPECT_THROW(RenderRecordPicture(fixture.Record, mmTrueMinutes, 0), EVantoroError);
  // Without a range the shots are drawn round the centre of an empty card.
  fixture.Record.SetRange(nullptr);
  EXPECT_EQ(RenderRecordPicture(fixture.Record, mmTrueMinutes).size(), QSize(800, 800));
}

// ---- Pictures of the records of a database -------------------------------------------------------

namespace {

class RecordPictureDatabase : public ::testing::Test {
protected:
  void SetUp() override {
    // A short date format without seconds, so that two records of one minute share a name.
    FLocale = QLocale();
    // US English short dates have no seconds; the previous default locale is kept in FLocale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(FDir.isValid());
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("out")));
    // The database is closed when SetUp returns; each test opens the file again by its path.
    auto db = std::make_unique<TShootSqlDatabase>(DatabasePath());
    db->Initialise();
    TShooter *shooter = db->Shooters()->AddNew()->Data();
    shooter->SetName(QStringLiteral("Ann"));
    TShootForm *form = db->Forms()->AddNew()->Data();
    form->SetName(QStringLiteral("2 + 10"));
    form->SetSighters(2);
    form->SetShots(10);
    TRange *range = db->Ranges()->AddNew()->Data();
    // A 1000 by 1200 card, so every picture at the default width is 800 by 960.
    range->AssignContents(*MakeRange(QStringLiteral("300 yards"), 1000, 1200));
    db->Commit();

    auto records = db->DetailsInterface().NewRecordset();
    // The first two share shooter, range and minute, so their names clash.
    for (const TDateTime date : {EncodeDateTime(2024, 5, 1, 10, 30), EncodeDateTime(2024, 5, 1, 10, 30, 20),
                                 EncodeDateTime(2024, 6, 2, 14, 0)}) {
      TProviderDetailsItem *item = records->AddNew();
      TShootDetails &card = *item->Data();
      card.Keys().SetShooterName(shooter->PrimaryKey());
      card.Keys().SetFormName(form->PrimaryKey());
      // The only range added above is the one each record refers to.
      card.Keys().SetRangeName(db->Ranges()->Data(0)->PrimaryKey());
      card.SetDate(date);
      card.Shots().AddSighter()->SetPosition({-50, 60});
      card.Shots().AddShot()->SetPosition({10, -20});
      // The keys are kept in date order: FGuids[0] is the first record and FGuids[2] the last.
      FGuids << card.PrimaryKey();
    }
    db->DetailsInterface().CommitRecordset(*records);
  }

  void TearDown() override { QLocale::setDefault(FLocale); }

  QString DatabasePath() const { return FDir.filePath(QStringLiteral("Vantoro.db")); }
  QString OutPath(const QString &name = {}) const { return FDir.filePath(QStringLiteral("out/") + name); }

  QLocale FLocale;
  QTemporaryDir FDir;
  QStringList FGuids;
};

using TestSupport::RunCli;
using TestSupport::TCliRun;

} // namespace

TEST_F(RecordPictureDatabase, OnePicturePerRecordWithoutLosingNamesakes) {
  TShootSqlDatabase db(DatabasePath());
  db.Initialise();
  auto records = db.DetailsInterface().GetRecordset();
  ASSERT_EQ(records->Count(), 3);
  // The two records of 1 May 10:30 share a name.
  QString shared;
  // Finds the first of the two records that share a name by its exact date, with no seconds.
  for (int i = 0; i < records->Count(); ++i)
    if (records->FullRecord(i)->Data()->Details()->Date() == EncodeDateTime(2024, 5, 1, 10, 30))
      shared = RecordPictureFileName(OutPath(), *records->FullRecord(i)->Data());
  ASSERT_FALSE(shared.isEmpty());
  // An existing picture of that name is replaced.
  {
    // Puts a file that is not a picture under the shared name, so the write has to replace it
    // rather than skip it or fail.
    QFile stale(shared);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("not a picture");
  }

  const TRecordPicturesResult result = WriteRecordPictures(*records, OutPath(), mmTrueMinutes);
  EXPECT_TRUE(result.Failed.isEmpty()) << result.Failed.join('\n').toStdString();
  const QStringList &written = result.Written;
  ASSERT_EQ(written.size(), 3);
  EXPECT_TRUE(written.contains(shared));
  // chopped(4) removes ".png", so the second record of that name gets " (2)" before the extension.
  EXPECT_TRUE(written.contains(shared.chopped(4) + " (2).png")) << written.join('\n').toStdString();
  for (const QString &file : written) {
    const QImage image(file);
    EXPECT_EQ(image.size(), QSize(800, 960)) << file.toStdString();
  }
  EXPECT_EQ(QDir(OutPath()).entryList(QDir::Files).size(), 3);

  // The library call does not create a missing output folder; the command line run with "all/new"
  // does.
  EXPECT_THROW(WriteRecordPictures(*records, OutPath(QStringLiteral("missing")), mmTrueMinutes), EVantoroError);
}

TEST_F(RecordPictureDatabase, CommandLinePlotsOneOrAll) {
  const QString one = OutPath(QStringLiteral("one.png"));
  // With --size 400 the picture is 400 by 480 on the 1000 by 1200 card.
  const TCliRun single = RunCli({"--database", DatabasePath(), "plot", FGuids[2], one, "--size", "400"});
  ASSERT_EQ(single.ExitCode, 0) << single.Err.toStdString();
  EXPECT_EQ(QImage(one).size(), QSize(400, 480));
  // Any spelling of the GUID will do.
  EXPECT_EQ(RunCli({"--database", DatabasePath(), "plot", FGuids[2].toLower(), one}).ExitCode, 0);
  // Without --size the same file is overwritten at the default width.
  EXPECT_EQ(QImage(one).size(), QSize(800, 960));

  const QString folder = OutPath(QStringLiteral("all/new"));
  const TCliRun all = RunCli({"--database", DatabasePath(), "plot", "--all", folder});
  ASSERT_EQ(all.ExitCode, 0) << all.Err.toStdString();
  // One line of output for each picture written.
  EXPECT_EQ(all.Out.split('\n', Qt::SkipEmptyParts).size(), 3);
  EXPECT_EQ(QDir(folder).entryList({"VTPlot - Ann, 300 yards (*).png"}, QDir::Files).size(), 3);

  // Usage errors exit with 1, failures with 2; neither leaves a picture behind.
  const QString none = OutPath(QStringLiteral("none.png"));
  // Each of these is a usage error: a malformed key, a size of zero, a size that is not a number,
  // a missing output path, or --all without a folder.
  for (const QStringList &args :
       {QStringList{"plot", "not-a-guid", none}, QStringList{"plot", FGuids[0], none, "--size", "0"},
        QStringList{"plot", FGuids[0], none, "--size", "ten"}, QStringList{"plot", FGuids[0]},
        QStringList{"plot", "--all"}})
    EXPECT_EQ(RunCli(QStringList{"--database", DatabasePath()} + args).ExitCode, 1) << args.join(' ').toStdString();
  // A well-formed key that matches no record is a failure, not a usage error.
  const TCliRun unknown =
      RunCli({"--database", DatabasePath(), "plot", "{00000000-0000-0000-0000-000000000001}", none});
  EXPECT_EQ(unknown.ExitCode, 2);
  EXPECT_TRUE(unknown.Err.contains("No record")) << unknown.Err.toStdString();
  // None of the failing runs above left the output file behind.
  EXPECT_FALSE(QFile::exists(none));
}

TEST_F(RecordPictureDatabase, CommandLineWritesEveryPictureItCanAndReportsTheOthers) {
  // A name far longer than a file name, and one of the pictures blocked by a folder of its name.
  const QString longName = QString(1 << 20, u'N');
  {
    // Renames every shooter directly in the table, bypassing the model, so that all three names
    // are a million characters long.
    TSqliteConnection connection(DatabasePath());
    TSqliteStatement rename(connection, QStringLiteral("UPDATE tblShooters SET name = ?"));
    rename.BindText(1, longName);
    rename.Execute();
  }
  const QString folder = OutPath(QStringLiteral("all"));
  const TCliRun first = RunCli({"--database", DatabasePath(), "plot", "--all", folder});
  // A name too long for a file name is cut, and the run still succeeds.
  ASSERT_EQ(first.ExitCode, 0) << first.Err.left(500).toStdString();
  const QStringList pictures = QDir(folder).entryList(QDir::Files);
  ASSERT_EQ(pictures.size(), 3);
  // The namesake keeps its uniqueness suffix after the cut.
  EXPECT_EQ(pictures.filter(QStringLiteral(" (2).png")).size(), 1) << pictures.join('\n').toStdString();
  for (const QString &picture : pictures)
    EXPECT_LE(picture.toUtf8().size(), 255);

  // Replaces one written picture with a folder of the same name, so the second run cannot write
  // that file.
  const QString blocked = QDir(folder).filePath(pictures.first());
  ASSERT_TRUE(QFile::remove(blocked));
  ASSERT_TRUE(QDir().mkdir(blocked));
  const TCliRun second = RunCli({"--database", DatabasePath(), "plot", "--all", folder});
  // Partial failure exits with 2, yet the other two pictures are still written and listed.
  EXPECT_EQ(second.ExitCode, 2);
  EXPECT_EQ(second.Out.split('\n', Qt::SkipEmptyParts).size(), 2);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
  const QStringList errors = second.Err.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(errors.size(), 2) << second.Err.left(2000).toStdString();
  // The error line stays short even though the shooter's name is a million characters long.
  EXPECT_LT(errors[0].size(), 1000);
  EXPECT_TRUE(errors[0].contains("is a folder")) << errors[0].toStdString();
  // The error names exactly one of the three record keys, the one whose picture was blocked.
  EXPECT_EQ(std::count_if(FGuids.begin(), FGuids.end(), [&](const QString &guid) { return errors[0].contains(guid); }),
            1)
      << errors[0].toStdString();
  // The second error line is a summary counting the failed pictures against the total.
  EXPECT_TRUE(errors[1].contains("1 of 3 pictures")) << errors[1].toStdString();
}
