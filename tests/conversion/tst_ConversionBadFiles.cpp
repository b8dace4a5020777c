// Broken and hostile old databases: every file, folder or value the conversion cannot use is left
// out with one line in the log, nothing impossible reaches the database, and the old folder is left
// exactly as it was.

#include "ConversionFixtures.h"

#include "conversion/uDbConversion.h"

#include <QFile>

#include <functional>
#include <ostream>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace ConversionFixtures;

namespace {

// Each case is one broken legacy input, paired with the log line it must give and an optional
// check of the result.
struct TBadCase {
  const char *Name;
  // Changes the copy of the small legacy database (its folder, and a scratch folder beside it).
  std::function<void(const QString &legacy, const QString &scratch)> Setup;
  // The text of the one log line the case must give; empty: no line about it at all.
  const char *Line;
  // What the database must hold afterwards (null: nothing beyond the common checks).
  std::function<void(TShootSqlDatabase &database)> Check;
};

// Failures name the case rather than dumping its bytes.
[[maybe_unused]] void PrintTo(const TBadCase &badCase, std::ostream *os) { *os << badCase.Name; }

// An ASSERT here returns only from Write, so the test body checks HasFatalFailure after Setup.
void Write(const QString &fileName, const QByteArray &bytes) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(fileName);
  file.write(bytes);
}

// A file whose name is given as raw bytes (the file system need not hold UTF-8 names).
void WriteRaw(const QString &folder, const QByteArray &name, const QByteArray &bytes) {
  // The path is joined from raw bytes, so the name reaches open() without Qt decoding it.
  const QByteArray path = QFile::encodeName(folder) + '/' + name;
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  // A short write fails the assertion.
  ASSERT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), ssize_t(bytes.size()));
  ::close(fd);
}

// Removes a folder with everything in it, names that are not UTF-8 (which QDir cannot name) and
// folders made read-only included, so that no case leaves files behind in the temporary folder.
void RemoveTree(const QString &folder) {
  // There are two walks. The first makes every folder 0700 before its contents are visited, so
  // that read-only folders can be emptied. The second, with FTW_DEPTH, removes children before
  // their parents. FTW_PHYS removes links as links rather than following them into a device or the
  // looping Forms link; 16 is the most folders held open at once.
  const QByteArray path = QFile::encodeName(folder);
  ::nftw(
      path.constData(),
      [](const char *name, const struct stat *, int kind, struct FTW *) {
        if (kind == FTW_D)
          ::chmod(name, 0700);
        // Returning 0 keeps the walk going.
        return 0;
      },
      16, FTW_PHYS);
  ::nftw(
      path.constData(),
      [](const char *name, const struct stat *, int, struct FTW *) {
        ::remove(name);
        // The result of remove is ignored, and the walk continues either way.
        return 0;
      },
      16, FTW_PHYS | FTW_DEPTH);
}

void Link(const QString &target, const QString &link) {
  // The target is stored as given, so a relative target such as "Forms" resolves within the link's
  // own folder.
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

// A character device like the system's endless source of zero bytes, made in the test's own folder.
QString ZeroDevice(const QString &scratch) {
  // The node goes in the scratch folder, outside the snapshot of the legacy tree. The exists check
  // lets it be asked for more than once.
  const QString node = scratch + QStringLiteral("/zero");
  if (!QFileInfo::exists(node)) {
    // mknod needs privilege, and EXPECT reports a failure without stopping the case.
    EXPECT_EQ(::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 5)), 0);
  }
  return node;
}

// This is one record section for Bob, without shots. Each case appends its own lines after it.
const char *cBobRecord = "[1078000000000100]\nDate=9/03/2004 10:00:00 AM\nRange=Gappy\nForm=Match\n";

const TBadCase cCases[] = {
    {"EmptyForm", [](const QString &l, const QString &) { Write(l + "/Forms/Empty.rf", ""); },
     "Forms/Empty.rf was left out: its number of sighters is missing",
     [](TShootSqlDatabase &db) { EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM tblForms"), 1); }},
    {"BinaryForm",
     [](const QString &l, const QString &) {
       // The literal is split so that the \x7f escape does not swallow the hex digit E that
       // follows. The length is given as 6 so the bytes after the embedded NUL are kept.
       Write(l + "/Forms/Binary.rf", QByteArray("\x7f"
                                                "ELF\0\1",
                                                6));
     },
     "Forms/Binary.rf was left out: it holds binary data", nullptr},
    {"GarbageTextForm",
     [](const QString &l, const QString &) { Write(l + "/Forms/Garbage.rf", "]][[ not = an ini\n=\n[Form\n"); },
     "Forms/Garbage.rf was left out: its number of sighters", nullptr},
    {"NonNumericSighters",
     [](const QString &l, const QString &) { Write(l + "/Forms/Words.rf", "[Form]\nSighters=two\nShots=10\n"); },
     "Forms/Words.rf was left out: its number of sighters", nullptr},
    {"NonNumericShots",
     [](const QString &l, const QString &) { Write(l + "/Forms/Words.rf", "[Form]\nSighters=2\nShots=ten\n"); },
     "Forms/Words.rf was left out: its number of shots", nullptr},
    {"EmptyRange", [](const QString &l, const QString &) { Write(l + "/Ranges/Empty.rr", ""); },
     "Ranges/Empty.rr was left out: its distance is missing",
     [](TShootSqlDatabase &db) { EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM tblRanges"), 2); }},
    {"DistanceBeyondAnyNumber",
     [](const QString &l, const QString &) {
       Write(l + "/Ranges/Far.rr", "[Range]\nMeasurement=Yards\nDistance=1e308\nWidth=100\nHeight=100\n");
     },
     "Ranges/Far.rr was left out: its distance", nullptr},
    {"NonNumericWidth",
     [](const QString &l, const QString &) {
       Write(l + "/Ranges/Wide.rr", "[Range]\nDistance=300\nWidth=wide\nHeight=100\n");
     },
     "Ranges/Wide.rr was left out: its width", nullptr},
    {"NonNumericRadius",
     [](const QString &l, const QString &) {
       // The second radius is not a number, so the message names ring 2.
       Write(l + "/Ranges/Rings.rr", "[Range]\nDistance=300\nWidth=100\nHeight=100\n[Radius]\n1=10\n2=abc\n");
     },
     "Ranges/Rings.rr was left out: the radius of its ring 2", nullptr},
    {"ShooterGuidTwice",
     [](const QString &l, const QString &) {
       // Bob's file claims Alice's shooter GUID. Bob is still stored under a fresh GUID, which
       // makes three shooters, and his record goes with him.
       Write(l + "/Shooters/Bob.rs",
             QByteArray("[__META__]\nGuid={A11CE000-0000-4000-8000-000000000001}\n") + cBobRecord + "1=1, 1\n");
     },
     "Shooters/Bob.rs: the shooter GUID {A11CE000-0000-4000-8000-000000000001} is Alice's already",
     [](TShootSqlDatabase &db) {
       EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM tblShooters"), 3);
       // Bob's card is his: it went to the shooter with the fresh GUID.
       EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM tblRecords r JOIN tblShooters s ON s.guid = r.shooterGuid "
                              "WHERE s.name = 'Bob'"),
                 1);
     }},
    {"RecordGuidTwice",
     [](const QString &l, const QString &) {
       // The record is logged, yet the check expects four records, one more than the three in the
       // unchanged copy.
       Write(l + "/Shooters/Bob.rs", QByteArray(cBobRecord) + "Guid={A11CE000-0000-4000-8000-0000000000A1}\n1=1, 1\n");
     },
     "Shooters/Bob.rs, record [1078000000000100]: the record GUID {A11CE000-0000-4000-8000-0000000000A1} was given "
     "twice",
     [](TShootSqlDatabase &db) { EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM tblRecords"), 4); }},
    {"ShotThatIsNoPlace",
     [](const QString &l, const QString &) {
       // Sighter A gives no position and is dropped, while shot 1 is kept, adding one shot to the
       // seven of the unchanged copy.
       Write(l + "/Shooters/Bob.rs", QByteArray(cBobRecord) + "A=left of the frame\n1=3, 4\n");
     },
     "Shooters/Bob.rs, record [1078000000000100]: sighter A was left out",
     [](TShootSqlDatabase &db) { EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM tblRecordsShots"), 7 + 1); }},
    {"NameNotUtf8",
     [](const QString &l, const QString &) {
       // The file name and the comment are bytes that are not UTF-8. No log line may be given, and
       // the check finds them stored as UTF-8 text.
       WriteRaw(l + "/Shooters", "M\xFCller.rs",
                QByteArray(cBobRecord) + "Comment=Gr\xFC\xDF"
                                         "e\n1=5, 5\n");
     },
     "",
     [](TShootSqlDatabase &db) {
       EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM tblRecords r JOIN tblShooters s ON s.guid = r.shooterGuid "
                              "WHERE s.name = 'M\xC3\xBCller' AND r.comment = 'Gr\xC3\xBC\xC3\x9F"
                              "e'"),
                 1);
     }},
    {"ReadOnlyFiles",
     [](const QString &l, const QString &) {
       // The conversion only reads: with read-only files and a Shooters folder that cannot be
       // written to, it must log nothing as left out and store the usual 3 records and 7 shots.
       for (const char *file : {"/Shooters/Alice.rs", "/Shooters/Zoe.rs", "/Forms/Match.rf"})
         ASSERT_EQ(::chmod(QFile::encodeName(l + file).constData(), 0444), 0);
       ASSERT_EQ(::chmod(QFile::encodeName(l + "/Shooters").constData(), 0555), 0);
     },
     "",
     [](TShootSqlDatabase &db) {
       EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM tblRecords"), 3);
       EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM tblRecordsShots"), 7);
     }},
    {"FormLinkedToADevice", [](const QString &l, const QString &s) { Link(ZeroDevice(s), l + "/Forms/Zero.rf"); },
     "Forms/Zero.rf was left out: it is a device, not a file", nullptr},
    {"ShooterLinkedToADevice", [](const QString &l, const QString &s) { Link(ZeroDevice(s), l + "/Shooters/Zero.rs"); },
     "Shooters/Zero.rs was left out: it is a device, not a file",
     [](TShootSqlDatabase &db) { EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM tblShooters"), 2); }},
    {"RangeThatIsANamedPipe",
     [](const QString &l, const QString &) {
       // A named pipe is never opened. The snapshot records it only as a node.
       ASSERT_EQ(::mkfifo(QFile::encodeName(l + "/Ranges/Pipe.rr").constData(), 0644), 0);
     },
     "Ranges/Pipe.rr was left out: it is a named pipe, not a file", nullptr},
    {"LinkToNothing", [](const QString &l, const QString &s) { Link(s + "/gone.rf", l + "/Forms/Lost.rf"); },
     "Forms/Lost.rf was left out: it is a link to something that does not exist", nullptr},
    {"FolderNamedLikeAFile", [](const QString &l, const QString &) { QDir().mkpath(l + "/Forms/Folder.rf"); },
     "Forms/Folder.rf was left out: it is a folder, not a file", nullptr},
    {"HugeShooterFile",
     [](const QString &l, const QString &) {
       QFile file(l + "/Shooters/Huge.rs");
       ASSERT_TRUE(file.open(QIODevice::WriteOnly));
       // This is one byte over the limit, and the message names the 64 MB limit.
       ASSERT_TRUE(file.resize(LegacyFileSizeLimit + 1)); // sparse: no disk space taken
     },
     "Shooters/Huge.rs was left out: it is larger than 64 MB", nullptr},
    {"LoopingFormsFolder",
     [](const QString &l, const QString &) {
       ASSERT_TRUE(QDir(l + "/Forms").removeRecursively());
       // The link is called Forms and points at "Forms", which is itself. With no forms, no record
       // can be stored.
       Link(QStringLiteral("Forms"), l + "/Forms"); // a link to itself
     },
     "The Forms folder", // "... was left out: it is a link that leads back to itself."
     [](TShootSqlDatabase &db) {
       EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM tblForms"), 0);
       EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM tblRecords"), 0); // no form: every record is invalid
     }},
    {"MissingRangesFolder",
     [](const QString &l, const QString &) { ASSERT_TRUE(QDir(l + "/Ranges").removeRecursively()); },
     "There is no Ranges folder",
     [](TShootSqlDatabase &db) { EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM tblRanges"), 0); }},
};

// ConversionTest's SetUp gives each case a fresh copy of the legacy folder and its own temporary
// folder.
class ConversionBadFiles : public ConversionTest, public ::testing::WithParamInterface<TBadCase> {};

} // namespace

TEST_P(ConversionBadFiles, GiveOneLineAndNoBadRow) {
  const TBadCase &badCase = GetParam();
  const QString legacy = Folder.filePath(QStringLiteral("legacy"));
  const QString scratch = Folder.filePath(QStringLiteral("scratch"));
  // The scratch folder sits beside the legacy folder and holds the device and the targets of the
  // links.
  QDir().mkpath(scratch);
  badCase.Setup(legacy, scratch);
  // An ASSERT inside Setup returns only from the lambda, so a fatal failure is checked and the
  // case stops here.
  if (HasFatalFailure())
    return;
  // The snapshot is taken after Setup, so the comparison at the end covers only what the
  // conversion did.
  const QMap<QString, QByteArray> before = FolderSnapshot(legacy);

  auto database = NewDatabase();
  QStringList log;
  // Only MsgLog messages are collected. Other message numbers are ignored.
  TDbConversion work(*database, [&log](int number, const QVariant &value) {
    if (number == TDbConversion::MsgLog)
      log << value.toString();
  });
  work.SetLegacySource(Source);
  work.SetOptions(true, false);
  const TDbConversionResult result = work.ConvertDatabase();
  // The conversion counts as done even when files were left out.
  EXPECT_TRUE(result.Converted);

  const QString expected = QString::fromUtf8(badCase.Line);
  if (!expected.isEmpty()) {
    // The filter matches substrings, so an expected line may be just the start of the log line,
    // but exactly one line may match.
    EXPECT_EQ(log.filter(expected).size(), 1) << qPrintable(log.join(u'\n'));
  } else {
    // When no line is expected, no log line may mention a file left out or a GUID given twice.
    EXPECT_TRUE(log.filter(QStringLiteral("left out")).isEmpty()) << qPrintable(log.join(u'\n'));
    EXPECT_TRUE(log.filter(QStringLiteral("given twice")).isEmpty());
  }
  // Nothing impossible is stored, no GUID twice, and every stored record finds its three.
  EXPECT_EQ(QueryInt(*database, "SELECT COUNT(*) FROM tblForms WHERE sighters < 0 OR shots < 1"), 0);
  EXPECT_EQ(QueryInt(*database, "SELECT COUNT(*) FROM tblRanges WHERE width < 1 OR height < 1 OR "
                                "CAST(distance AS REAL) <= 0"),
            0);
  EXPECT_EQ(QueryInt(*database, "SELECT COUNT(*) FROM tblRangesRings WHERE radius <= 0"), 0);
  // COUNT(guid) minus COUNT(DISTINCT guid) is zero only when no GUID repeats. For example, three
  // rows with two distinct GUIDs give 1.
  EXPECT_EQ(QueryInt(*database, "SELECT COUNT(guid) - COUNT(DISTINCT guid) FROM tblShooters"), 0);
  EXPECT_EQ(QueryInt(*database, "SELECT COUNT(guid) - COUNT(DISTINCT guid) FROM tblRecords"), 0);
  // Any record missing its shooter, form or range is counted.
  EXPECT_EQ(QueryInt(*database, "SELECT COUNT(*) FROM tblRecords r WHERE "
                                "NOT EXISTS (SELECT 1 FROM tblShooters s WHERE s.guid = r.shooterGuid) OR "
                                "NOT EXISTS (SELECT 1 FROM tblForms f WHERE f.guid = r.formGuid) OR "
                                "NOT EXISTS (SELECT 1 FROM tblRanges g WHERE g.guid = r.rangeGuid)"),
            0);
  if (badCase.Check)
    badCase.Check(*database);
  // The legacy folder must be unchanged down to every file's hash, permissions and every link's
  // target.
  EXPECT_EQ(FolderSnapshot(legacy), before);
  // RemoveTree is used because a case may leave read-only folders or names that are not UTF-8
  // behind.
  RemoveTree(legacy);
}

// Each case's Name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Cases, ConversionBadFiles, ::testing::ValuesIn(cCases),
                         [](const ::testing::TestParamInfo<TBadCase> &param) { return std::string(param.param.Name); });
