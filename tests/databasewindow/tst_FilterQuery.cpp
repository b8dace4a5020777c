/*
 * Checks the record filter's condition builder in two ways. As text, Spliced writes each bound
 * value back into its placeholder so that expected conditions read as plain SQL. Against a real
 * database, records are labelled by their comment and Matching returns the labels a filter keeps.
 * Dates, Times and Attributes each build settings with one group ticked, so groups are checked
 * alone and then joined. Day boundaries, the defaults taken from a fixed clock, and typed names
 * and values that hold SQL are covered as well.
 */
#include "databasewindow/uFilterQuery.h"

#include "foundation/uClock.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlCondition.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uTags.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// March1 carries a time of day, so the date results show that only the day counts: From rounds
// down to March1Start and To rounds up to March2Start.
const TDateTime March1 = EncodeDateTime(2012, 3, 1, 14, 30);
// 2012-03-01 00:00:00 and the following midnight, as stored.
constexpr std::int64_t March1Start = 1330560000;
// The To bound is this following midnight itself, taken inclusively.
constexpr std::int64_t March2Start = March1Start + 86400;

// Every attribute piece opens with this: the record's guid must be among the tblRecordsTags rows
// whose tag id the following condition picks. The closing brackets differ between amAny and amAll
// and are written out in each expected string.
const QString TagsSelect =
    "guid IN (SELECT recordGuid FROM tblRecordsTags WHERE tagId IN (SELECT id FROM tblTags WHERE ";

struct TTextCase {
  const char *Name;
  std::function<void(TFilterSettings &)> Set;
  QString Expected;
};

// The condition with each bound value written in its place as a quoted literal, to read the
// tables below; the condition's text itself holds none of the values.
QString Spliced(const TSqlWhere &where) {
  QString text;
  qsizetype next = 0;
  for (const QChar c : where.Text()) {
    if (c != u'?') {
      text += c;
      continue;
    }
    // A placeholder beyond the bound values fails the test here, and value() then yields an empty
    // string instead of reading past the list.
    EXPECT_LT(next, where.Values().size()) << where.Text().toStdString();
    QString value = where.Values().value(next++);
    // Single quotes inside a value are doubled as SQL literals need, so 'it''s_%%' below is the
    // bound value it's_%% once quoted.
    text += u'\'' + value.replace(u'\'', QStringLiteral("''")) + u'\'';
  }
  // Fewer placeholders than bound values fails as well, so every value must be used exactly once.
  EXPECT_EQ(next, where.Values().size()) << where.Text().toStdString();
  return text;
}

// Both dates fall on March1 at 14:30, and only the From and To ticks vary.
TFilterSettings Dates(bool from, bool to) {
  TFilterSettings s;
  s.DateFilter = true;
  s.DateFilterFrom = from;
  s.DateFrom = March1;
  s.DateFilterTo = to;
  s.DateTo = March1;
  return s;
}

// The date part of these times differs from every test record's date, which shows that only
// time([date], 'unixepoch') is compared.
TFilterSettings Times(bool from, bool to) {
  TFilterSettings s;
  s.TimeFilter = true;
  s.TimeFilterFrom = from;
  s.TimeFrom = EncodeDateTime(2024, 7, 9, 6);
  s.TimeFilterTo = to;
  s.TimeTo = EncodeDateTime(2024, 7, 9, 18);
  return s;
}

TFilterSettings Attributes(TAttributeMatch match, std::vector<TFilterCondition> conditions) {
  TFilterSettings s;
  s.AttributeFilter = true;
  s.AttributeMatch = match;
  s.Conditions = std::move(conditions);
  return s;
}

} // namespace

TEST(FilterQueryText, PiecesAndTheirJoin) {
  // A ticked group with neither bound, or with no named condition, gives an empty condition. amAny
  // ORs the conditions inside one IN, while amAll repeats the IN once for each condition and joins
  // the copies with AND. Each value gets a % appended, so it matches as a prefix.
  const std::vector<std::pair<TFilterSettings, QString>> cases = {
      {TFilterSettings(), ""},
      {Dates(true, false), "date >= 1330560000"},
      {Dates(true, true), "date BETWEEN 1330560000 AND 1330646400"},
      {Dates(false, true), "date <= 1330646400"},
      {Dates(false, false), ""},
      {Times(true, true), "time([date], 'unixepoch') BETWEEN '06:00:00' AND '18:00:00'"},
      {Times(true, false), "time([date], 'unixepoch') >= '06:00:00'"},
      {Times(false, true), "time([date], 'unixepoch') <= '18:00:00'"},
      {Times(false, false), ""},
      {Attributes(amAny, {{"Club", "North"}, {"Lane", "3"}}),
       TagsSelect + "(tag LIKE 'Club' AND value LIKE 'North%') OR (tag LIKE 'Lane' AND value LIKE '3%') ))"},
      {Attributes(amAll, {{"Club", "North"}, {"Lane", "3"}}),
       TagsSelect + "(tag LIKE 'Club' AND value LIKE 'North%'))) AND " + TagsSelect +
           "(tag LIKE 'Lane' AND value LIKE '3%'))) "},
      // Quotes doubled; wildcards kept; name and value untrimmed; a column without a name ignored.
      {Attributes(amAny, {{"", "x"}, {" O'Brien", "it's_%"}, {"  ", ""}}),
       TagsSelect + "(tag LIKE ' O''Brien' AND value LIKE 'it''s_%%') ))"},
      {Attributes(amAll, {{"", "North"}, {" ", "3"}}), ""},
      {Attributes(amAny, {}), ""},
  };
  for (const auto &[settings, expected] : cases) {
    EXPECT_EQ(Spliced(BuildFilterQuery(settings)), expected);
  }

  // D, T and A joined by " AND " in that order; an unticked group adds nothing whatever it holds.
  TFilterSettings all = Attributes(amAny, {{"Club", ""}});
  const TFilterSettings dates = Dates(true, false);
  const TFilterSettings times = Times(false, true);
  // Only AttributeFilter is ticked in all. The date From and time To values are copied in while
  // their groups stay off, so at first only the attribute piece appears.
  all.DateFilterFrom = true;
  all.DateFrom = dates.DateFrom;
  all.TimeFilterTo = true;
  all.TimeTo = times.TimeTo;
  // A condition with an empty value still counts and matches any value through '%'.
  const QString attributes = TagsSelect + "(tag LIKE 'Club' AND value LIKE '%') ))";
  EXPECT_EQ(Spliced(BuildFilterQuery(all)), attributes);
  // Ticking the time group puts its piece ahead of the attributes, whatever order the groups were
  // set up in.
  all.TimeFilter = true;
  EXPECT_EQ(Spliced(BuildFilterQuery(all)), "time([date], 'unixepoch') <= '18:00:00' AND " + attributes);
  all.DateFilter = true;
  EXPECT_EQ(Spliced(BuildFilterQuery(all)),
            "date >= 1330560000 AND time([date], 'unixepoch') <= '18:00:00' AND " + attributes);
  // Unticking the attribute group drops its piece even though its conditions are still held.
  all.AttributeFilter = false;
  EXPECT_EQ(Spliced(BuildFilterQuery(all)), "date >= 1330560000 AND time([date], 'unixepoch') <= '18:00:00'");
  // With no group ticked, the result equals a default-constructed TSqlWhere.
  all.TurnOff();
  EXPECT_FALSE(all.AnyFilterOn());
  EXPECT_EQ(BuildFilterQuery(all), TSqlWhere());

  // What the user typed is bound: the text holds only placeholders.
  const TSqlWhere typed = BuildFilterQuery(Attributes(amAll, {{"Club", "O'North"}}));
  // The text has two ? marks per condition. O'North is bound unquoted with % appended, so quote
  // doubling appears only in Spliced.
  EXPECT_EQ(typed.Text(), TagsSelect + "(tag LIKE ? AND value LIKE ?))) ");
  EXPECT_EQ(typed.Values(), QStringList({"Club", "O'North%"}));
}

TEST(FilterQueryText, DayBoundaries) {
  EXPECT_EQ(FilterDayStart(March1), March1Start);
  EXPECT_EQ(FilterDayStart(EncodeDateTime(2012, 3, 1)), March1Start);
  // The last millisecond of March 1 still ends at the next midnight, not a second later.
  EXPECT_EQ(FilterDayEnd(EncodeDateTime(2012, 3, 1, 23, 59, 59, 999)), March2Start);
  // Leap day and the last day of a year.
  EXPECT_EQ(FilterDayEnd(EncodeDateTime(2012, 2, 29)), March1Start);
  EXPECT_EQ(FilterDayEnd(EncodeDateTime(1999, 12, 31, 12)), 946684800);
}

TEST(FilterQueryText, StartValues) {
  // Defaults reads the fixed clock, so the clock is reset straight after. With today set to
  // 2024-03-31, going a month back lands on 2024-02-29, and both times take today's date at 06:00
  // and 18:00.
  TClock::SetFixed(QDateTime(QDate(2024, 3, 31), QTime(15, 45)));
  const TFilterSettings settings = TFilterSettings::Defaults();
  TClock::ResetFixed();
  EXPECT_FALSE(settings.AnyFilterOn());
  EXPECT_FALSE(settings.DateFilterFrom || settings.DateFilterTo || settings.TimeFilterFrom || settings.TimeFilterTo);
  EXPECT_EQ(DateTimeToSqlStr(settings.DateFrom), "2024-02-29 00:00:00");
  EXPECT_EQ(DateTimeToSqlStr(settings.DateTo), "2024-03-31 00:00:00");
  EXPECT_EQ(DateTimeToSqlStr(settings.TimeFrom), "2024-03-31 06:00:00");
  EXPECT_EQ(DateTimeToSqlStr(settings.TimeTo), "2024-03-31 18:00:00");
  EXPECT_EQ(settings.AttributeMatch, amAny);
  // The default condition has no name, so it builds nothing until one is typed.
  ASSERT_EQ(settings.Conditions.size(), 1u);
  EXPECT_EQ(settings.Conditions[0], TFilterCondition());
}

// The conditions run against a real database: each record is labelled by its comment.
class FilterQueryDatabase : public ::testing::Test {
protected:
  // FDir is declared before FDatabase, so it is constructed first and its path exists when this
  // initialiser takes it.
  FilterQueryDatabase() : FDatabase(FDir.filePath("Vantoro.db")) {}

  // Commits one record with the label as its comment and the given date, then adds its tags as
  // name/value pairs.
  void AddRecord(const QString &label, TDateTime date, const QList<QPair<QString, QString>> &tags = {}) {
    std::unique_ptr<TProviderDetailsSql> records = FDatabase.DetailsInterface().NewRecordset();
    TShootDetails &details = *records->AddNew()->Data();
    details.SetComment(label);
    details.SetDate(date);
    FDatabase.DetailsInterface().CommitRecordset(*records);
    for (const auto &[name, value] : tags)
      FDatabase.TagsInterface().AddRecordTag(details, name, value);
  }

  // The labels of the records meeting the filter, in the order they were added.
  QStringList Matching(const TFilterSettings &settings) {
    const TSqlWhere query = BuildFilterQuery(settings);
    // An empty condition is replaced by "1", which is true for every row, so ORDER BY still
    // follows a valid WHERE. Ordering by id gives the order in which AddRecord was called.
    std::unique_ptr<TProviderDetailsSql> records =
        FDatabase.DetailsInterface().GetRecordset((query.IsEmpty() ? TSqlWhere("1") : query) + " ORDER BY id");
    QStringList labels;
    for (int i = 0; i < records->Count(); ++i)
      labels << records->Data(i)->Comment();
    return labels;
  }

  QTemporaryDir FDir;
  TShootSqlDatabase FDatabase;
};

TEST_F(FilterQueryDatabase, DatesIncludeTheFollowingMidnight) {
  AddRecord("feb29 late", EncodeDateTime(2012, 2, 29, 23, 59, 59));
  AddRecord("mar1 start", EncodeDateTime(2012, 3, 1));
  AddRecord("mar1 evening", EncodeDateTime(2012, 3, 1, 18));
  AddRecord("mar2 midnight", EncodeDateTime(2012, 3, 2));
  AddRecord("mar2 later", EncodeDateTime(2012, 3, 2, 0, 0, 1));

  // From alone keeps everything from mar1 start onwards. To includes the following midnight, so
  // mar2 midnight matches but a second later does not, and feb29 late falls before From.
  EXPECT_EQ(Matching(Dates(true, false)), QStringList({"mar1 start", "mar1 evening", "mar2 midnight", "mar2 later"}));
  EXPECT_EQ(Matching(Dates(true, true)), QStringList({"mar1 start", "mar1 evening", "mar2 midnight"}));
  EXPECT_EQ(Matching(Dates(false, true)), QStringList({"feb29 late", "mar1 start", "mar1 evening", "mar2 midnight"}));
}

TEST_F(FilterQueryDatabase, TimesOfDayOnAnyDate) {
  AddRecord("05:59:59", EncodeDateTime(2015, 6, 1, 5, 59, 59));
  AddRecord("06:00", EncodeDateTime(2016, 1, 2, 6));
  AddRecord("12:00", EncodeDateTime(2012, 3, 1, 12));
  AddRecord("18:00", EncodeDateTime(2020, 12, 31, 18));
  AddRecord("18:00:01", EncodeDateTime(2020, 12, 31, 18, 0, 1));

  // Both bounds are inclusive to the second: 18:00 matches, while 05:59:59 and 18:00:01 do not,
  // across dates several years apart.
  EXPECT_EQ(Matching(Times(true, true)), QStringList({"06:00", "12:00", "18:00"}));
  EXPECT_EQ(Matching(Times(false, true)), QStringList({"05:59:59", "06:00", "12:00", "18:00"}));
  // From after To matches nothing.
  TFilterSettings evening = Times(true, true);
  // After the swap From is 18:00 and To is 06:00. BETWEEN is never true when its lower bound is
  // larger, so no overnight span results.
  std::swap(evening.TimeFrom, evening.TimeTo);
  EXPECT_TRUE(Matching(evening).isEmpty());
}

TEST_F(FilterQueryDatabase, AttributesAnyAndAll) {
  const TDateTime date = EncodeDateTime(2020, 1, 1, 10);
  AddRecord("club", date, {{"Club", "North"}});
  AddRecord("lane", date, {{"Lane", "3"}});
  AddRecord("both", date, {{"Club", "North"}, {"Lane", "3"}});
  AddRecord("prefix", date, {{"Club", "Northern"}, {"Lane", "13"}});
  AddRecord("other", date, {{"Club", "South"}, {"Clubhouse", "North"}});
  AddRecord("quote", date, {{"O'Brien", "it's"}});
  AddRecord("none", date);

  const std::vector<TFilterCondition> clubAndLane = {{"Club", "North"}, {"Lane", "3"}};
  // prefix matches through Club Northern, which starts with North, even though 13 does not start
  // with 3. In other, Club is South and Clubhouse is a different name, so it fails. Under amAll,
  // prefix fails on Lane.
  EXPECT_EQ(Matching(Attributes(amAny, clubAndLane)), QStringList({"club", "lane", "both", "prefix"}));
  EXPECT_EQ(Matching(Attributes(amAll, clubAndLane)), QStringList({"both"}));
  // The name is compared without regard to case and without a wildcard of its own; an empty value
  // matches any value.
  EXPECT_EQ(Matching(Attributes(amAny, {{"club", ""}})), QStringList({"club", "both", "prefix", "other"}));
  // it' is a prefix of it's. Bound values need no quote doubling.
  EXPECT_EQ(Matching(Attributes(amAny, {{"O'Brien", "it'"}})), QStringList({"quote"}));
  // Typed wildcards keep their meaning.
  EXPECT_EQ(Matching(Attributes(amAny, {{"Club%", "North"}})), QStringList({"club", "both", "prefix", "other"}));
  // A condition without a name is ignored, so nothing is filtered.
  EXPECT_EQ(Matching(Attributes(amAll, {{"", "North"}})).size(), 7);
}

TEST_F(FilterQueryDatabase, TypedSqlStaysTextAndOnlyReads) {
  const TDateTime date = EncodeDateTime(2020, 1, 1, 10);
  // If these were spliced into the statement they would change it. Because they are bound, they
  // only match the one record tagged with them.
  const QString name = QStringLiteral("x') OR 1 = 1 OR (tag LIKE '");
  const QString value = QStringLiteral("'); DROP TABLE tblRecords; --");
  AddRecord("sql", date, {{name, value}});
  AddRecord("other", date, {{"Club", "North"}});
  // The condition runs as the command line's conditions do: anything but reading would be refused.
  const TRecordConditionScope readOnly(FDatabase.Connection(),
                                       BuildFilterQuery(Attributes(amAny, {{name, value}})).Text());
  EXPECT_EQ(Matching(Attributes(amAny, {{name, value}})), QStringList({"sql"}));
  // value.left(3) is a prefix of the stored value and matches once % is appended.
  EXPECT_EQ(Matching(Attributes(amAll, {{name, value.left(3)}})), QStringList({"sql"}));
}
