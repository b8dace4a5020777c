// The record window's shared state, the placement of a stored window size on the screen and the
// axis label texts of the graphs beside the target.

#include "foundation/uIniFile.h"
#include "painter/uTargetGraphs.h"
#include "painter/uTargetState.h"

#include <gtest/gtest.h>

namespace {

TEST(TargetState, MissingKeysGiveTheDefaultsAndAWriteReadsBack) {
  // A file with no name serves as an empty settings source, so every key read falls back to its
  // default.
  TIniFile empty(QString{});
  TTargetState state;
  state.Read(empty, QStringLiteral("General"), QStringLiteral("Res"));
  EXPECT_TRUE(state.PlotOffTarget);
  EXPECT_EQ(state.MoAMode, 2);
  EXPECT_EQ(state.Grid, 0);
  EXPECT_TRUE(state.Crosshairs);
  EXPECT_EQ(state.DefaultZoom, 2);
  EXPECT_EQ(state.LeftGraphColour, 32768u);
  EXPECT_EQ(state.AdjustedGraphColour, 16711680u);
  EXPECT_EQ(state.LeftGraphWidth, 2);
  EXPECT_TRUE(state.LeftGraph);
  EXPECT_TRUE(state.BottomGraph);
  EXPECT_FALSE(state.CEPCircle || state.R90Circle || state.CentreEllipse);

  // The write and the read back both go through this one TIniFile object.
  TIniFile file(QString{});
  state.CEPCircle = true;
  state.CentreEllipse = true;
  state.Grid = 1;
  state.ShotAsLetters = true;
  state.LeftGraphColour = 255;
  state.BottomGraph = false;
  state.TargetWidth = 700;
  state.Write(file, QStringLiteral("General"), QStringLiteral("Res"));
  TTargetState back;
  back.Read(file, QStringLiteral("General"), QStringLiteral("Res"));
  EXPECT_EQ(back.Grid, 1);
  EXPECT_TRUE(back.ShotAsLetters);
  EXPECT_EQ(back.LeftGraphColour, 255u);
  EXPECT_FALSE(back.BottomGraph);
  EXPECT_EQ(back.TargetWidth, 700);
  EXPECT_TRUE(back.CEPCircle);
  // A flag never set keeps its default through the round trip.
  EXPECT_FALSE(back.R90Circle);
  EXPECT_TRUE(back.CentreEllipse);
}

TEST(TargetState, MaximisedKeepsThePreviousSize) {
  TIniFile file(QString{});
  TTargetState state;
  state.TargetWidth = 640;
  state.TargetHeight = 480;
  state.Write(file, QStringLiteral("General"), QStringLiteral("Res"));
  // The second write happens while maximised, so it leaves the 640 by 480 stored by the first
  // write in place of 1920 by 1080.
  state.TargetMaximised = true;
  state.TargetWidth = 1920;
  state.TargetHeight = 1080;
  state.Write(file, QStringLiteral("General"), QStringLiteral("Res"));
  TTargetState back;
  back.Read(file, QStringLiteral("General"), QStringLiteral("Res"));
  EXPECT_TRUE(back.TargetMaximised);
  EXPECT_EQ(back.TargetWidth, 640);
  EXPECT_EQ(back.TargetHeight, 480);
}

TEST(TargetState, OutOfRangeValuesAreClamped) {
  TIniFile file(QString{});
  // Values outside the allowed ranges: Grid above its maximum of 2, LeftGraphWidth above 9,
  // HintPause below 0.
  file.WriteInteger(QStringLiteral("General"), QStringLiteral("Grid"), 7);
  file.WriteInteger(QStringLiteral("General"), QStringLiteral("LeftGraphWidth"), 40);
  file.WriteInteger(QStringLiteral("General"), QStringLiteral("HintPause"), -5);
  TTargetState state;
  state.Read(file, QStringLiteral("General"), QStringLiteral("Res"));
  EXPECT_EQ(state.Grid, 2);
  EXPECT_EQ(state.LeftGraphWidth, 9);
  EXPECT_EQ(state.HintPause, 0);
}

TEST(TargetGraphLabels, WindAndElevationReadNegated) {
  // Positive wind values read as left and negative ones as right; elevation is shown with its sign
  // flipped, and zero has neither a suffix nor a sign.
  EXPECT_EQ(WindAxisLabel(2), QStringLiteral("2L"));
  EXPECT_EQ(WindAxisLabel(-2), QStringLiteral("2R"));
  EXPECT_EQ(WindAxisLabel(0), QStringLiteral("0"));
  EXPECT_EQ(ElevationAxisLabel(3), QStringLiteral("-3"));
  EXPECT_EQ(ElevationAxisLabel(-2.5), QStringLiteral("2.5"));
  EXPECT_EQ(ElevationAxisLabel(0), QStringLiteral("0"));
}

TEST(TargetGraphLabels, StepKeepsLabelsApartAndUnique) {
  // Each result is a round step: 1, 5 or 50.
  EXPECT_EQ(AxisLabelStep(10, 20), 1.0);
  EXPECT_EQ(AxisLabelStep(40, 10), 5.0);
  EXPECT_EQ(AxisLabelStep(300, 10), 50.0);
  // With a step of 2 the labels run -6, -4, -2, 0, 2, 4, 6; -8 and 8 lie outside ±7.3, which
  // leaves seven labels with zero in the middle.
  const std::vector<TAxisLabel> labels = WindAxisLabels(-7.3, 7.3, 2);
  ASSERT_EQ(labels.size(), 7u);
  EXPECT_EQ(labels.front().Value, -6);
  EXPECT_EQ(labels.front().Text, QStringLiteral("6R"));
  EXPECT_EQ(labels[3].Text, QStringLiteral("0"));
  EXPECT_EQ(labels.back().Text, QStringLiteral("6L"));
}

} // namespace
