// The rules behind the editors, without a display: range and form checks, the transfer of the range
// editor's texts into a range, the discipline states and their application, and the default
// attribute lines.

#include "EditorDialogsFixture.h"

#include "editors/uDefaultTags.h"
#include "editors/uDisciplines.h"
#include "editors/uFormInput.h"
#include "editors/uRangeInput.h"
#include "model/uDataTypesScoring.h"

#include <gtest/gtest.h>

#include <functional>

using EditorDialogsTest::TTestDatabase;

namespace {

// Builds a range input that passes every check: a name, 300 metres, 1200 by 1200, the ungrouped
// text, and two rings of radius 50 and 100 scoring 5 and 4. Its rings start from
// NewRangeInputRing, and the "complete" case shows that their colours are already filled in. Each
// case below spoils a fresh copy.
TRangeInput CompleteInput() {
  TRangeInput input;
  input.Name = QStringLiteral("Club 300");
  input.Distance = QStringLiteral("300");
  input.Measurement = MetresText;
  input.Width = QStringLiteral("1200");
  input.Height = QStringLiteral("1200");
  input.Group = UngroupedText;
  for (int i = 0; i < 2; ++i) {
    TRangeInputRing ring = NewRangeInputRing();
    ring.Radius = QString::number(50 * (i + 1));
    ring.Score = TRingScore(QString(), 5 - i, 0);
    ring.ScoreText = QString::number(5 - i);
    input.Rings.push_back(ring);
  }
  return input;
}

// A single way to spoil the complete input, with the field, the ring index (-1 when no ring is
// involved) and the message that RangeSanityCheck must report.
struct TRangeCheckCase {
  const char *Label;
  std::function<void(TRangeInput &)> Spoil;
  TRangeCheckField Field;
  int Ring;
  const char *Message;
};

} // namespace

// Each check on its own, and the order: the first failure wins.
TEST(RangeSanityCheck, ReportsTheFirstFailureInOrder) {
  // Cases with two faults fix the order of the checks: name before distance, radius before score
  // within ring 2, and ring 1's score before ring 2's radius. So all fields of one ring are
  // checked before the next ring. A name of only spaces counts as missing. Ring counts from 0,
  // while the message numbers rings from 1.
  const std::vector<TRangeCheckCase> cases = {
      {"complete", [](TRangeInput &) {}, rcfNone, -1, ""},
      {"no name, no distance", [](TRangeInput &in) { in.Name = QStringLiteral("  "), in.Distance.clear(); }, rcfName,
       -1, "You must specify a name."},
      {"no distance", [](TRangeInput &in) { in.Distance.clear(); }, rcfDistance, -1, "You must specify a distance."},
      {"no unit", [](TRangeInput &in) { in.Measurement.clear(); }, rcfMeasurement, -1,
       "You must specify a measurement type."},
      {"no width", [](TRangeInput &in) { in.Width.clear(); }, rcfWidth, -1, "You must specify a target width."},
      {"no height", [](TRangeInput &in) { in.Height.clear(); }, rcfHeight, -1, "You must specify a target height."},
      {"ring 2 radius before ring 2 score",
       [](TRangeInput &in) { in.Rings[1].Radius.clear(), in.Rings[1].ScoreText.clear(); }, rcfRadius, 1,
       "You must specify a Radius for Ring #2."},
      {"ring 1 score before ring 2 radius",
       [](TRangeInput &in) { in.Rings[0].ScoreText.clear(), in.Rings[1].Radius.clear(); }, rcfScore, 0,
       "You must specify a Score for Ring #1."},
      {"ring colour", [](TRangeInput &in) { in.Rings[1].RingColour.clear(); }, rcfRingColour, 1,
       "You must specify a Ring Colour for Ring #2."},
      {"border colour", [](TRangeInput &in) { in.Rings[0].BorderColour.clear(); }, rcfBorderColour, 0,
       "You must specify a Border Colour for Ring #1."},
  };
  for (const TRangeCheckCase &c : cases) {
    SCOPED_TRACE(c.Label);
    TRangeInput input = CompleteInput();
    c.Spoil(input);
    const TRangeCheck check = RangeSanityCheck(input);
    EXPECT_EQ(check.Field, c.Field);
    EXPECT_EQ(check.Ring, c.Ring);
    EXPECT_EQ(check.Message, QString::fromUtf8(c.Message));
  }
}

// Texts the editor cannot use fall back to defaults. A width that is not a number and a height
// beyond int range both become 1000, and an unreadable distance becomes 0. The ungrouped text
// matches regardless of case and leaves the group empty. The name is trimmed. Ring 2 keeps its
// score of 4 from CompleteInput.
TEST(RangeInput, TransfersTextsWithTheEditorsDefaults) {
  TRangeInput input = CompleteInput();
  input.Name = QStringLiteral("  Club 300 ");
  input.Width = QStringLiteral("wide");
  input.Height = QStringLiteral("99999999999");
  input.Distance = QStringLiteral("far");
  input.Group = QStringLiteral("[UNGROUPED]");
  input.Rings[0].RingColour = QStringLiteral("255");
  TRange range;
  InputToRange(input, range);
  EXPECT_EQ(range.Name(), QStringLiteral("Club 300"));
  EXPECT_EQ(range.Width(), 1000);
  EXPECT_EQ(range.Height(), 1000);
  EXPECT_EQ(range.Distance(), 0.0);
  EXPECT_TRUE(range.Group().isEmpty());
  ASSERT_EQ(range.Rings().Count(), 2);
  EXPECT_EQ(range.Rings()[0]->RingColour(), TColor(255));
  EXPECT_EQ(range.Rings()[1]->Score().MajorVal(), 4.0);

  // The same range is written again, so the new group replaces the empty one, and it is stored
  // trimmed.
  input.Group = QStringLiteral(" Club ");
  InputToRange(input, range);
  EXPECT_EQ(range.Group(), QStringLiteral("Club"));
}

// A range shown in the editor and written back unchanged stays the same range.
TEST(RangeInput, RoundTripsARangeInYards) {
  // The distance is stored from 600 yards through DistanceToFloat. The editor must give back the
  // text "600" and the yards unit, and the failure message prints the text it actually produced.
  TRange range;
  range.SetName(QStringLiteral("Fullbore 600"));
  range.SetMeasurement(QStringLiteral("Yards"));
  range.SetDistance(DistanceToFloat(QStringLiteral("600"), QStringLiteral("YARDS")));
  range.SetWidth(1830);
  range.SetHeight(1830);
  range.SetGroup(QStringLiteral("Fullbore"));
  // A lettered score, "V" with 5 and 1, must come back in ScoreText as its letter, not as a
  // number.
  range.DefaultScore() = TRingScore(QStringLiteral("M"), 0, 0);
  TRangeRing *ring = range.Rings().Add();
  ring->SetRadius(127);
  ring->Score() = TRingScore(QStringLiteral("V"), 5, 1);
  ring->SetRingColour(RGBToColor(0, 0, 0));
  ring->SetBorderColour(RGBToColor(255, 255, 255));

  const TRangeInput input = RangeToInput(range);
  EXPECT_EQ(input.Measurement, YardsText);
  EXPECT_EQ(input.Distance, QStringLiteral("600"));
  EXPECT_EQ(input.Rings[0].ScoreText, QStringLiteral("V"));
  TRange copy;
  InputToRange(input, copy);
  // Guid and Id are left out of the comparison because the copy was never stored; every other
  // field must match.
  EXPECT_TRUE(copy.ContentsEqual(range, reoIgnoreGuid | reoIgnoreId)) << input.Distance.toStdString();
  EXPECT_EQ(copy.Rings()[0]->Score().Display(), QStringLiteral("V"));
}

// Groups sort naturally, so "Range 9" comes before "Range 10", where a plain text sort would put
// 10 first. The ungrouped entry leads.
TEST(RangeInput, ListsGroupsUngroupedFirstThenNatural) {
  TTestDatabase data;
  data.AddRanges(QStringLiteral("Range 10"), 1, 0);
  data.AddRanges(QStringLiteral("Range 9"), 2, 0);
  data.AddRanges(QString(), 1, 0);
  EXPECT_EQ(ReadRangeGroups(data.Db()),
            (QStringList{UngroupedText, QStringLiteral("Range 9"), QStringLiteral("Range 10")}));
}

// The order of checks is name, then sighters, then shots, and every empty field is reported before
// any invalid number. For example, "x" sighters with no shots reports the missing shots. When a
// number is invalid, ResetText gives the text to put back: 0 for sighters, 1 for shots. "1.5"
// shows that shots must be whole.
TEST(FormSanityCheck, ReportsTheFirstFailureInOrder) {
  struct TCase {
    const char *Name, *Sighters, *Shots;
    TFormCheckField Field;
    const char *Message;
    const char *Reset;
  };
  const TCase cases[] = {
      {"Short", "2", "10", fcfNone, "", nullptr},
      {" ", "", "", fcfName, "The form must have a name", nullptr},
      {"Short", "", "", fcfSighters, "You must declare the number of sighters", nullptr},
      {"Short", "x", "", fcfShots, "You must declare a number of shots", nullptr},
      {"Short", "x", "y", fcfSighters, "You must declare a valid number of sighters", "0"},
      {"Short", "2", "1.5", fcfShots, "You must declare a valid number of shots", "1"},
      // More sighters than shots is a valid course of fire.
      {"Short", "20", "10", fcfNone, "", nullptr},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.Name) + "/" + c.Sighters + "/" + c.Shots);
    const TFormCheck check =
        FormSanityCheck(QString::fromUtf8(c.Name), QString::fromUtf8(c.Sighters), QString::fromUtf8(c.Shots));
    EXPECT_EQ(check.Field, c.Field);
    EXPECT_EQ(check.Message, QString::fromUtf8(c.Message));
    EXPECT_EQ(check.ResetText, c.Reset ? QString::fromUtf8(c.Reset) : QString());
  }
}

// A discipline opens checked when none of its ranges is hidden, which includes having no ranges at
// all. It opens unchecked when all are hidden and mixed otherwise. Only the mixed one may be shown
// gray. The visible count is count minus hidden, so 4 and 1 give 3.
TEST(Disciplines, StatesFollowTheRangeCounts) {
  struct TCase {
    int Count, Hidden;
    TDisciplineState Initial;
    bool Gray;
  };
  const TCase cases[] = {
      {3, 0, dsChecked, false}, {2, 2, dsUnchecked, false}, {4, 1, dsMixed, true}, {0, 0, dsChecked, false}};
  for (const TCase &c : cases) {
    const TShootDiscipline discipline(QStringLiteral("G"), c.Count, c.Hidden);
    EXPECT_EQ(discipline.InitialState(), c.Initial) << c.Count << "/" << c.Hidden;
    EXPECT_EQ(discipline.GrayAllowed(), c.Gray) << c.Count << "/" << c.Hidden;
    EXPECT_EQ(discipline.RangeCountVisible(), c.Count - c.Hidden);
  }
  // A click moves a discipline on; mixed only comes back where it was allowed.
  EXPECT_EQ(NextDisciplineState(dsChecked, true), dsUnchecked);
  EXPECT_EQ(NextDisciplineState(dsUnchecked, true), dsMixed);
  EXPECT_EQ(NextDisciplineState(dsMixed, true), dsChecked);
  EXPECT_EQ(NextDisciplineState(dsUnchecked, false), dsChecked);
  EXPECT_EQ(AllowedDisciplineState(dsMixed, false), dsChecked);
  EXPECT_EQ(AllowedDisciplineState(dsMixed, true), dsMixed);
}

// After the UPDATE, Legacy's single hidden range has a NULL group and joins the empty-group entry.
// That entry counts 2 ranges with 1 hidden, and only three entries remain: ungrouped first, then
// F-Class, then Palma.
TEST(Disciplines, ReadsGroupsWithNoGroupAsOneEntry) {
  TTestDatabase data;
  data.AddRanges(QStringLiteral("Palma"), 2, 2);
  data.AddRanges(QStringLiteral("F-Class"), 3, 0);
  data.AddRanges(QString(), 1, 0);
  // A range whose group is NULL rather than empty belongs to the same entry.
  data.AddRanges(QStringLiteral("Legacy"), 1, 1);
  // Raw SQL is used so that the table holds a real NULL group, not an empty text.
  data.Db().Connection().Exec(QStringLiteral("UPDATE tblRanges SET rangeGroup = NULL WHERE rangeGroup = 'Legacy'"));

  const std::vector<TShootDiscipline> disciplines = ReadDisciplines(data.Db());
  ASSERT_EQ(disciplines.size(), 3u);
  EXPECT_EQ(disciplines[0].ListText(), UngroupedText);
  EXPECT_EQ(disciplines[0].RangeCount, 2);
  EXPECT_EQ(disciplines[0].RangeCountHidden, 1);
  EXPECT_EQ(disciplines[1].ListText(), QStringLiteral("F-Class"));
  EXPECT_EQ(disciplines[1].InitialState(), dsChecked);
  EXPECT_EQ(disciplines[2].ListText(), QStringLiteral("Palma"));
  EXPECT_EQ(disciplines[2].InitialState(), dsUnchecked);
}

TEST(Disciplines, ApplyShowsHidesAndLeavesMixedAlone) {
  TTestDatabase data;
  data.AddRanges(QStringLiteral("Mixed"), 4, 1);
  data.AddRanges(QStringLiteral("Palma"), 2, 2);
  data.AddRanges(QStringLiteral("F-Class"), 3, 0);
  data.AddRanges(QString(), 1, 0);

  // Mixed leaves its ranges as stored (1 of 4 hidden). Checked shows every range of the group, and
  // unchecked hides every one, including the ungrouped range, which is named by the empty string.
  ApplyDisciplines(data.Db(), {{QStringLiteral("Mixed"), dsMixed},
                               {QStringLiteral("Palma"), dsChecked},
                               {QStringLiteral("F-Class"), dsUnchecked},
                               {QString(), dsUnchecked}});
  EXPECT_EQ(data.StoredHidden(QStringLiteral("Mixed")), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(data.StoredHidden(QStringLiteral("Palma")), (std::vector<bool>{false, false}));
  EXPECT_EQ(data.StoredHidden(QStringLiteral("F-Class")), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(data.StoredHidden(QString()), (std::vector<bool>{true}));
}

// Names and values are trimmed. A row whose name is empty or only spaces is dropped, whatever its
// value. "rifle" differs from the earlier "Rifle" only in case and is dropped, so the first row
// wins. The remaining rows keep their order. SplitDefaultTag splits at the first "=" only, and a
// line without "=" gives an empty value.
TEST(DefaultTags, RowsBecomeTrimmedLinesWithoutEmptyNames) {
  const std::vector<TDefaultTagRow> rows = {{QStringLiteral(" Rifle "), QStringLiteral(" Savage ")},
                                            {QStringLiteral("Ammunition"), QString()},
                                            {QString(), QStringLiteral("x")},
                                            {QStringLiteral("  "), QString()},
                                            {QStringLiteral("rifle"), QStringLiteral("Other")}};
  EXPECT_EQ(DefaultTagsFromRows(rows), (QStringList{QStringLiteral("Rifle=Savage"), QStringLiteral("Ammunition=")}));
  const TDefaultTagRow split = SplitDefaultTag(QStringLiteral("Load=2=3"));
  EXPECT_EQ(split.Name, QStringLiteral("Load"));
  EXPECT_EQ(split.Value, QStringLiteral("2=3"));
  EXPECT_EQ(SplitDefaultTag(QStringLiteral("Bare")).Value, QString());
}
