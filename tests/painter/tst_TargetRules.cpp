// The record window's rules that need no window: calls, sighter choices, shot-list and details
// texts, carrying sights forward, misses and cross-shots, zoom steps and the shot hint.

#include "painter/uTargetRules.h"

#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Each test runs with a TestSupport::TDefaultLocale built from QLocale::c(), and the expected
// number texts below are written for that locale.
class TargetRules : public ::testing::Test {
protected:
  TestSupport::TDefaultLocale Locale{QLocale::c()};
};

TEST_F(TargetRules, CallsOfARange1000High) {
  struct TCase {
    int X, Y;
    const char *Call;
  };
  // With a height of 1000, (0, 499) is still "High", while (0, 500) and (0, 600) are "Not
  // Sighted". Low shots such as (-30, -400) keep a call.
  const TCase cases[] = {{100, 100, "OK"},         {300, 10, "Right"},      {200, 250, "High-Right"},
                         {-30, -400, "Low"},       {0, 600, "Not Sighted"}, {0, 0, "OK"},
                         {-300, 200, "High-Left"}, {-300, -10, "Left"},     {250, -250, "Low-Right"},
                         {0, 500, "Not Sighted"},  {0, 499, "High"},        {-200, -250, "Low-Left"}};
  for (const TCase &c : cases)
    EXPECT_EQ(GetCallStr(TPoint{c.X, c.Y}, 1000), QString::fromLatin1(c.Call)) << c.X << ", " << c.Y;
  // With no position there is no call, so the text is empty.
  EXPECT_EQ(GetCallStr(std::nullopt, 1000), QString());
}

TEST_F(TargetRules, SighterOptions) {
  // For n sighters there are n + 1 options: one range starting at each letter and running to the
  // last letter, then "no Sighters". With a single sighter, that range reads "Score Sighter A".
  EXPECT_EQ(SighterOptions(3), QStringList({"Score Sighters A through C", "Score Sighters B through C",
                                            "Score Sighter C Only", "Score no Sighters"}));
  EXPECT_EQ(SighterOptions(1), QStringList({"Score Sighter A", "Score no Sighters"}));
  EXPECT_EQ(SighterOptions(2),
            QStringList({"Score Sighters A through B", "Score Sighter B Only", "Score no Sighters"}));
}

TEST_F(TargetRules, ShotListWindageTextsReadBack) {
  // Windage shows two decimals with R for positive and L for negative values. Zero has no side
  // letter. A second argument of 0 makes -1.5 read "1.5L".
  EXPECT_EQ(ShotListWindageText(1.25), "1.25R");
  EXPECT_EQ(ShotListWindageText(-0.75), "0.75L");
  EXPECT_EQ(ShotListWindageText(0), "0.00");
  EXPECT_EQ(ShotListWindageText(-1.5, 0), "1.5L");
  // When reading back, L gives a negative value, R a positive one, and a bare number is taken as
  // it is. Unreadable text gives 0.
  EXPECT_DOUBLE_EQ(ShotListWindageValue("0.75L"), -0.75);
  EXPECT_DOUBLE_EQ(ShotListWindageValue("1.25R"), 1.25);
  EXPECT_DOUBLE_EQ(ShotListWindageValue("2"), 2.0);
  EXPECT_DOUBLE_EQ(ShotListWindageValue("abc"), 0.0);
  EXPECT_DOUBLE_EQ(ShotListElevationValue("x"), 0.0);
  EXPECT_EQ(ShotListElevationText(-3.5), "-3.50");
}

TEST_F(TargetRules, CarryForwardStopsAtAnotherSetting) {
  QStringList cells{"10.00", "10.00", "10.00", "12.00"};
  cells[0] = "11.00";
  // Row 0 changed from "10.00" to "11.00". Rows 1 and 2 still held the old "10.00", so they take
  // the new value and their indexes are returned. Row 3 holds "12.00", so the carry stops there.
  EXPECT_EQ(CarryForward(cells, 0, "11.00", "10.00"), (std::vector<int>{1, 2}));
  EXPECT_EQ(cells, QStringList({"11.00", "11.00", "11.00", "12.00"}));
  // The last row has nothing after it.
  cells[3] = "13.00";
  EXPECT_TRUE(CarryForward(cells, 3, "13.00", "12.00").empty());
  // Empty cells are passed and filled.
  QStringList gaps{"1", "", "1", "2"};
  // Row 1 is empty and is filled, row 2 matches the old "1" and is filled, and row 3 holds "2", so
  // it stops.
  EXPECT_EQ(CarryForward(gaps, 0, "3", "1"), (std::vector<int>{1, 2}));
  // A second value of -100 counts as large, but -99.75 does not.
  EXPECT_TRUE(HasLargeElevation({0, -100}));
  EXPECT_FALSE(HasLargeElevation({0, -99.75}));
}

TEST_F(TargetRules, MissAndCrossShotTicks) {
  TRawShots shots;
  TRawShot *shot = shots.AddShot();
  shot->SetPosition(TPoint{0, 0});
  // A cross-shot ticked at (0, 0) makes the shot a miss and moves it to (1, 1).
  ToggleShotMark(*shot, smCrossShot);
  EXPECT_TRUE(shot->IsMiss());
  EXPECT_EQ(shot->Position(), (TPoint{1, 1}));
  EXPECT_EQ(ShotMarkOf(*shot), smCrossShot);
  // Ticking the miss clears the cross-shot and moves the shot to the centre.
  ToggleShotMark(*shot, smMiss);
  EXPECT_EQ(ShotMarkOf(*shot), smMiss);
  EXPECT_EQ(shot->Position(), (TPoint{0, 0}));
  // Clearing it leaves the shot where it is.
  ToggleShotMark(*shot, smMiss);
  EXPECT_FALSE(shot->IsMiss());
  EXPECT_EQ(shot->Position(), (TPoint{0, 0}));
  // A cross-shot away from the centre keeps its place.
  shot->SetPosition(TPoint{40, -5});
  ToggleShotMark(*shot, smCrossShot);
  EXPECT_EQ(shot->Position(), (TPoint{40, -5}));
  // Toggling the cross-shot a second time clears the mark to smNone.
  ToggleShotMark(*shot, smCrossShot);
  EXPECT_EQ(ShotMarkOf(*shot), smNone);
}

TEST_F(TargetRules, ZoomStepsAndEnds) {
  // There are 24 steps. Their ends are 0.25 and 16, since stepping out from 0.25 or in from 16
  // stays put.
  EXPECT_EQ(ZoomSteps().size(), 24u);
  EXPECT_DOUBLE_EQ(ZoomInStep(16), 16);
  EXPECT_DOUBLE_EQ(ZoomOutStep(0.25), 0.25);
  // A level between steps, such as 1.1, goes out to 1 and in to 1.25. A level outside the range
  // goes to the nearer end: 0.1 in to 0.25, and 20 out to 16.
  EXPECT_DOUBLE_EQ(ZoomOutStep(1.1), 1);
  EXPECT_DOUBLE_EQ(ZoomInStep(1.1), 1.25);
  EXPECT_DOUBLE_EQ(ZoomInStep(1), 1.25);
  EXPECT_DOUBLE_EQ(ZoomInStep(0.1), 0.25);
  EXPECT_DOUBLE_EQ(ZoomOutStep(20), 16);
  EXPECT_EQ(ZoomText(1.0), "100%");
  EXPECT_EQ(ZoomText(0.75), "75%");
  EXPECT_EQ(ZoomText(std::nullopt), "unset");
}

TEST_F(TargetRules, DetailsTextsAndValidation) {
  // Parsing accepts L, R, a bare number and a trailing prime mark. The texts show quarters: 2.3
  // reads "2.25R'", and elevation 3.1 reads "3.00'".
  EXPECT_EQ(ParseDetailsWindage("2.5L").value(), -2.5);
  EXPECT_EQ(DetailsWindageText(-2.5), "2.50L'");
  EXPECT_EQ(ParseDetailsWindage("2.3").value(), 2.3);
  EXPECT_EQ(DetailsWindageText(2.3), "2.25R'");
  EXPECT_EQ(ParseDetailsWindage("1.5R'").value(), 1.5);
  EXPECT_FALSE(ParseDetailsWindage("abc"));
  EXPECT_EQ(ParseDetailsElevation("3.1'").value(), 3.1);
  EXPECT_EQ(DetailsElevationText(3.1), "3.00'");
  EXPECT_FALSE(ParseDetailsElevation("high"));
  QString shown;
  // The foresight value parses with or without "mm", and the shown text always carries "mm".
  EXPECT_EQ(ParseDetailsForesight("12", &shown).value(), 12.0);
  EXPECT_EQ(shown, "12mm");
  EXPECT_EQ(ParseDetailsForesight("12mm", &shown).value(), 12.0);
  EXPECT_EQ(shown, "12mm");
  EXPECT_FALSE(ParseDetailsForesight("twelve"));
  EXPECT_EQ(DetailsForesightText(3.6), "3.6mm");
}

TEST_F(TargetRules, HintColourAndRichText) {
  const TColor black = RGBToColor(0, 0, 0);
  // Red is kept. Near-white and yellow are replaced by the given black.
  EXPECT_EQ(HintLabelColour(RGBToColor(255, 0, 0), black), RGBToColor(255, 0, 0));
  EXPECT_EQ(HintLabelColour(RGBToColor(250, 250, 250), black), black); // too light
  EXPECT_EQ(HintLabelColour(RGBToColor(255, 255, 0), black), black);   // yellow

  TProcessedShots shots;
  TProcessedShot *shot = shots.Add();
  shot->ShotNumber().SetDisplay("3");
  shot->SetPosition(TPoint{30, 40});
  shot->SetCallString("<High>");
  const QString hint = ShotHintText(*shot, RGBToColor(255, 0, 0), {"0.25L", "1.00"});
  const QStringList lines = hint.split("\r\n");
  ASSERT_EQ(lines.size(), 7);
  EXPECT_TRUE(lines[0].contains("<#FF0000>3</#FF0000>"));
  EXPECT_TRUE(lines[3].contains("0.25L', 1.00'"));
  EXPECT_TRUE(lines[4].endsWith("30, 40mm"));
  EXPECT_TRUE(lines[5].endsWith("50mm"));
  EXPECT_TRUE(hint.endsWith("&lt;High&gt;|"));

  // The HTML has one table row per hint line, and the colour tags become font tags.
  const QString html = ShotHintHtml(hint);
  EXPECT_EQ(html.count("<tr>"), 7);
  EXPECT_TRUE(html.contains("<font color=\"#FF0000\">3</font>"));
  EXPECT_FALSE(html.contains("\t"));
  EXPECT_FALSE(html.contains("|"));
}

} // namespace
