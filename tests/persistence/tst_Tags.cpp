/*
 * Tests TSqlTagsInterface on a fresh database. A tag/value pair is stored once in tblTags and
 * assigned to record guids through tblRecordsTags. Writes go through ReplaceRecordTags,
 * AddRecordTag and DeleteRecordTags; reads go through GetRecordTags, the prefix searches, and
 * StoredPairs, which lists tblTags directly. BeginUpdate and EndUpdate bracket a batch:
 * EndUpdate(true) keeps it and drops pairs no record uses, and EndUpdate(false) undoes it. Inside
 * a caller's open transaction, the bracket's work stands or falls with that transaction.
 */
#include "PersistenceTestUtil.h"

#include "persistence/uTags.h"

using namespace PersistenceTest;

namespace {

// No cards with these guids are stored; tags are assigned by guid alone.
const QString RecordA = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}");
const QString RecordB = QStringLiteral("{BBBBBBBB-0000-0000-0000-000000000002}");

// Builds the lines with MakeTagLine, in the form GetRecordTags returns, so the lists compare
// directly.
QStringList Lines(std::initializer_list<std::pair<const char *, const char *>> pairs) {
  QStringList result;
  for (const auto &[tag, value] : pairs)
    result.append(MakeTagLine(QString::fromUtf8(tag), QString::fromUtf8(value)));
  return result;
}

class TagsTest : public ::testing::Test {
protected:
  TFreshDatabase FFresh;
  TSqlTagsInterface &Tags() { return FFresh.Db().TagsInterface(); }
  // Sorted by tag and then value, so checks do not depend on the order of insertion.
  QStringList StoredPairs() {
    return QueryColumn(FFresh.Connection(),
                       QStringLiteral("SELECT tag || '=' || value FROM tblTags ORDER BY tag, value"));
  }
};

} // namespace

TEST_F(TagsTest, ReplacingAttributesKeepsOnlyPairsInUse) {
  Tags().ReplaceRecordTags(RecordA, Lines({{"Rifle", "A"}, {"Range day", "wet"}}));
  Tags().ReplaceRecordTags(RecordB, Lines({{"Range day", "wet"}}));
  // RecordA drops Rifle=A, which no record then uses. Range day=wet stays, because RecordB still
  // uses it.
  Tags().ReplaceRecordTags(RecordA, Lines({{"Rifle", "B"}}));

  EXPECT_EQ(Tags().GetRecordTags(RecordA), Lines({{"Rifle", "B"}}));
  EXPECT_EQ(Tags().GetRecordTags(RecordB), Lines({{"Range day", "wet"}}));
  EXPECT_EQ(StoredPairs(), (QStringList{"Range day=wet", "Rifle=B"}));
  EXPECT_FALSE(Tags().IsLocked());
  EXPECT_FALSE(FFresh.Connection().InTransaction());

  // Deleting the last user of a pair removes the pair.
  Tags().BeginUpdate();
  Tags().DeleteRecordTags(RecordB);
  EXPECT_EQ(StoredPairs().size(), 2); // rationalisation waits for the end of the bracket
  Tags().EndUpdate(true);
  EXPECT_EQ(StoredPairs(), QStringList{"Rifle=B"});
}

TEST_F(TagsTest, PairsAreSharedAssignedOnceAndMatchedWithoutLetterCase) {
  Tags().AddRecordTag(RecordA, QStringLiteral("Colour"), QStringLiteral("Red"));
  Tags().AddRecordTag(RecordA, QStringLiteral("Colour"), QStringLiteral("Red"));
  // This differs only in letter case, so it reuses the stored pair: one pair with two assignments.
  // The repeated add above made no new assignment.
  Tags().AddRecordTag(RecordB, QStringLiteral("colour"), QStringLiteral("red"));
  EXPECT_EQ(StoredPairs(), QStringList{"Colour=Red"});
  EXPECT_EQ(QueryInt(FFresh.Connection(), QStringLiteral("SELECT count(*) FROM tblRecordsTags")), 2);
  // RecordB reads back the stored spelling, not the one it was added with.
  EXPECT_EQ(Tags().GetRecordTags(RecordB), Lines({{"Colour", "Red"}}));

  // Wildcards in a name or value are matched literally: "50%" is not "500", "a_c" is not "abc".
  Tags().AddRecordTag(RecordA, QStringLiteral("Load"), QStringLiteral("500"));
  Tags().AddRecordTag(RecordA, QStringLiteral("Load"), QStringLiteral("50%"));
  Tags().AddRecordTag(RecordA, QStringLiteral("a_c"), QStringLiteral("x"));
  Tags().AddRecordTag(RecordA, QStringLiteral("abc"), QStringLiteral("x"));
  // '%' sorts before '0', so "Load=50%" comes ahead of "Load=500".
  EXPECT_EQ(StoredPairs(), (QStringList{"Colour=Red", "Load=50%", "Load=500", "a_c=x", "abc=x"}));
}

TEST_F(TagsTest, ValuesReadBackUnchanged) {
  // The values hold '=', ';' and both quote kinds, to show they are stored exactly as given.
  Tags().ReplaceRecordTags(RecordA, Lines({{"Note", "a=b; c=\"d\""}, {"Empty", ""}, {"Quote's", "it's"}}));
  const QStringList tags = Tags().GetRecordTags(RecordA);
  // The empty value is stored and assigned but not listed.
  EXPECT_EQ(QueryInt(FFresh.Connection(), QStringLiteral("SELECT count(*) FROM tblRecordsTags")), 3);
  ASSERT_EQ(tags.size(), 2);
  EXPECT_TRUE(tags.contains(MakeTagLine(QStringLiteral("Note"), QStringLiteral("a=b; c=\"d\""))));
  EXPECT_EQ(TagLineName(tags.first()), QStringLiteral("Note"));
  EXPECT_EQ(TagLineValue(tags.first()), QStringLiteral("a=b; c=\"d\""));
}

TEST_F(TagsTest, PrefixSearches) {
  Tags().ReplaceRecordTags(RecordA, Lines({{"Rifle", "Barnard"},
                                           {"Rifle", "Barrel \"2\""},
                                           {"Range day", "wet"},
                                           {"Wind", "5%"},
                                           {"Wind", "50"},
                                           {"Wet\"her", "fine"}}));
  // An empty prefix lists each tag name once, although Rifle and Wind each have two values.
  EXPECT_EQ(Tags().FindTags(QString()), (QStringList{"Range day", "Rifle", "Wet\"her", "Wind"}));
  // The prefix "r" matches "Range day" and "Rifle" regardless of letter case.
  EXPECT_EQ(Tags().FindTags(QStringLiteral("r")), (QStringList{"Range day", "Rifle"}));
  EXPECT_EQ(Tags().FindFirstTag(QStringLiteral("Ri")), QStringLiteral("Rifle"));
  EXPECT_EQ(Tags().FindFirstTag(QStringLiteral("Wet\"")), QStringLiteral("Wet\"her"));
  EXPECT_EQ(Tags().FindFirstTag(QStringLiteral("Zz")), QString());
  EXPECT_EQ(Tags().FindValues(QStringLiteral("Rifle"), QStringLiteral("Barr")), QStringList{"Barrel \"2\""});
  // "bar" matches both Rifle values; Barnard is the first one returned.
  EXPECT_EQ(Tags().FindFirstValue(QStringLiteral("Rifle"), QStringLiteral("bar")), QStringLiteral("Barnard"));
  // The % is literal here, so "50" is not matched.
  EXPECT_EQ(Tags().FindValues(QStringLiteral("Wind"), QStringLiteral("5%")), QStringList{"5%"});
  EXPECT_EQ(Tags().FindValues(QStringLiteral("Wet\"her"), QString()), QStringList{"fine"});
}

TEST_F(TagsTest, BracketsAndOpenTransactions) {
  {
    // Inside a caller's transaction the bracket nests: the attributes are undone with the caller's
    // work (a record and its attributes stand or fall together).
    TSqliteTransaction record(FFresh.Connection());
    Tags().BeginUpdate();
    Tags().AddRecordTag(RecordA, QStringLiteral("Rifle"), QStringLiteral("Kept out"));
    Tags().EndUpdate(true);
    EXPECT_FALSE(Tags().IsLocked());
    EXPECT_FALSE(StoredPairs().isEmpty());
  }
  // The transaction left its scope without Commit, so it was rolled back, taking the tags with it.
  EXPECT_TRUE(StoredPairs().isEmpty());

  // EndUpdate(false) undoes the bracket's changes; EndUpdate without a bracket does nothing.
  Tags().EndUpdate(true);
  Tags().BeginUpdate();
  Tags().AddRecordTag(RecordA, QStringLiteral("Rifle"), QStringLiteral("A"));
  Tags().EndUpdate(false);
  EXPECT_TRUE(StoredPairs().isEmpty());
  EXPECT_FALSE(FFresh.Connection().InTransaction());
}

// Inside a bracket the pairs found are remembered: letter-case variants and literal wildcards are
// matched as they are outside one, and a pair added by a bracket that was undone is not taken by
// the next bracket (it is added again).
TEST_F(TagsTest, BracketsRememberPairsOnlyWhileOpen) {
  Tags().BeginUpdate();
  Tags().AddRecordTag(RecordA, QStringLiteral("Colour"), QStringLiteral("Red"));
  Tags().AddRecordTag(RecordB, QStringLiteral("colour"), QStringLiteral("RED"));
  Tags().AddRecordTag(RecordA, QStringLiteral("Load"), QStringLiteral("500"));
  Tags().AddRecordTag(RecordA, QStringLiteral("Load"), QStringLiteral("50%"));
  Tags().AddRecordTag(RecordB, QStringLiteral("load"), QStringLiteral("50%"));
  Tags().EndUpdate(true);
  EXPECT_EQ(StoredPairs(), (QStringList{"Colour=Red", "Load=50%", "Load=500"}));
  // RecordB gets the spellings stored first, "Colour"/"Red" and "Load"/"50%". "50%" is not matched
  // by "500".
  EXPECT_EQ(Tags().GetRecordTags(RecordB), Lines({{"Colour", "Red"}, {"Load", "50%"}}));

  Tags().BeginUpdate();
  Tags().AddRecordTag(RecordA, QStringLiteral("Rifle"), QStringLiteral("A"));
  Tags().EndUpdate(false);
  Tags().BeginUpdate();
  // The Rifle/A pair was undone with its bracket, so this add stores a new pair in its own
  // lowercase spelling.
  Tags().AddRecordTag(RecordB, QStringLiteral("rifle"), QStringLiteral("a"));
  Tags().EndUpdate(true);
  EXPECT_EQ(Tags().GetRecordTags(RecordB), Lines({{"Colour", "Red"}, {"Load", "50%"}, {"rifle", "a"}}));
  EXPECT_EQ(Tags().GetRecordTags(RecordA), Lines({{"Colour", "Red"}, {"Load", "500"}, {"Load", "50%"}}));
}
