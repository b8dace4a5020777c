/*
 * Moves the shared display choices between a TTargetState and a settings store, with the choices
 * under the general section and the window layout under the per-resolution section. Read takes
 * each key with the field's current value as its default, so the caller's values survive missing
 * keys, and clamps numbers to fixed ranges. Write stores the same keys under the same names. It
 * skips the size while the window is maximised, and the position until both coordinates are known.
 * A key renamed in one method must be renamed in the other, or the value falls back to its default
 * on the next read.
 */
#include "painter/uTargetState.h"

#include "foundation/uIniFile.h"

#include <algorithm>

void TTargetState::Read(const TCustomIniFile &store, const QString &general, const QString &res) {
  PlotOffTarget = store.ReadBool(general, QStringLiteral("Plot Off Target"), PlotOffTarget);
  // A stored value outside 0 to 2 is pulled to the nearer end: 5 reads as 2, and -1 reads as 0.
  MoAMode = std::clamp(store.ReadInteger(general, QStringLiteral("MoAMode"), MoAMode), 0, 2);
  CallDialog = store.ReadBool(general, QStringLiteral("Call Dialog"), CallDialog);
  Grid = std::clamp(store.ReadInteger(general, QStringLiteral("Grid"), Grid), 0, 2);
  ShotAsLetters = store.ReadBool(general, QStringLiteral("ShotAsLetters"), ShotAsLetters);
  TargetBorder = store.ReadBool(general, QStringLiteral("Target Border"), TargetBorder);
  Crosshairs = store.ReadBool(general, QStringLiteral("Crosshairs"), Crosshairs);
  CEPCircle = store.ReadBool(general, QStringLiteral("CEPCircle"), CEPCircle);
  R90Circle = store.ReadBool(general, QStringLiteral("R90Circle"), R90Circle);
  CentreEllipse = store.ReadBool(general, QStringLiteral("CentreEllipse"), CentreEllipse);
  // The hint pause is kept between 0 and 10000, and the default zoom between 0 and 4.
  HintPause = std::clamp(store.ReadInteger(general, QStringLiteral("HintPause"), HintPause), 0, 10000);
  DefaultZoom = std::clamp(store.ReadInteger(general, QStringLiteral("DefaultZoom"), DefaultZoom), 0, 4);
  MOAExplorer = store.ReadBool(general, QStringLiteral("MOAExplorer"), MOAExplorer);
  PlotFallOfShot = store.ReadBool(general, QStringLiteral("PlotFallOfShot"), PlotFallOfShot);
  // Only the low 24 bits are kept, so a stored -1 reads as 0xFFFFFF; the adjusted colour below is
  // masked the same way.
  LeftGraphColour =
      TColor(store.ReadInteger(general, QStringLiteral("LeftGraphColour"), int(LeftGraphColour))) & 0xFFFFFFu;
  PlotSightCorrected = store.ReadBool(general, QStringLiteral("PlotSightCorrected"), PlotSightCorrected);
  AdjustedGraphColour =
      TColor(store.ReadInteger(general, QStringLiteral("AdjustedGraphColour"), int(AdjustedGraphColour))) & 0xFFFFFFu;
  // The line width is kept between 1 and 9, so a stored 0 reads as 1.
  LeftGraphWidth = std::clamp(store.ReadInteger(general, QStringLiteral("LeftGraphWidth"), LeftGraphWidth), 1, 9);
  LeftGraph = store.ReadBool(res, QStringLiteral("LeftGraph"), LeftGraph);
  BottomGraph = store.ReadBool(res, QStringLiteral("BottomGraph"), BottomGraph);
  // Splitter positions are only floored at 0 and the target size at 1, with no upper bound.
  RightSplitter = std::max(0, store.ReadInteger(res, QStringLiteral("Right Splitter"), RightSplitter));
  TopSplitter = std::max(0, store.ReadInteger(res, QStringLiteral("Top Splitter"), TopSplitter));
  TargetWidth = std::max(1, store.ReadInteger(res, QStringLiteral("Target-Width"), TargetWidth));
  TargetHeight = std::max(1, store.ReadInteger(res, QStringLiteral("Target-Height"), TargetHeight));
  TargetMaximised = store.ReadBool(res, QStringLiteral("Target-Maximised"), TargetMaximised);
  // The position is not clamped. A missing key keeps NoPosition, which Write then leaves
  // unwritten.
  TargetLeft = store.ReadInteger(res, QStringLiteral("Target-Left"), TargetLeft);
  TargetTop = store.ReadInteger(res, QStringLiteral("Target-Top"), TargetTop);
}

void TTargetState::Write(TCustomIniFile &store, const QString &general, const QString &res) const {
  store.WriteBool(general, QStringLiteral("Plot Off Target"), PlotOffTarget);
  store.WriteInteger(general, QStringLiteral("MoAMode"), MoAMode);
  store.WriteBool(general, QStringLiteral("Call Dialog"), CallDialog);
  store.WriteInteger(general, QStringLiteral("Grid"), Grid);
  store.WriteBool(general, QStringLiteral("ShotAsLetters"), ShotAsLetters);
  store.WriteBool(general, QStringLiteral("Target Border"), TargetBorder);
  store.WriteBool(general, QStringLiteral("Crosshairs"), Crosshairs);
  store.WriteBool(general, QStringLiteral("CEPCircle"), CEPCircle);
  store.WriteBool(general, QStringLiteral("R90Circle"), R90Circle);
  store.WriteBool(general, QStringLiteral("CentreEllipse"), CentreEllipse);
  store.WriteInteger(general, QStringLiteral("HintPause"), HintPause);
  store.WriteInteger(general, QStringLiteral("DefaultZoom"), DefaultZoom);
  store.WriteBool(general, QStringLiteral("MOAExplorer"), MOAExplorer);
  store.WriteBool(general, QStringLiteral("PlotFallOfShot"), PlotFallOfShot);
  store.WriteInteger(general, QStringLiteral("LeftGraphColour"), int(LeftGraphColour));
  store.WriteBool(general, QStringLiteral("PlotSightCorrected"), PlotSightCorrected);
  store.WriteInteger(general, QStringLiteral("AdjustedGraphColour"), int(AdjustedGraphColour));
  store.WriteInteger(general, QStringLiteral("LeftGraphWidth"), LeftGraphWidth);
  store.WriteBool(res, QStringLiteral("LeftGraph"), LeftGraph);
  store.WriteBool(res, QStringLiteral("BottomGraph"), BottomGraph);
  store.WriteInteger(res, QStringLiteral("Right Splitter"), RightSplitter);
  store.WriteInteger(res, QStringLiteral("Top Splitter"), TopSplitter);
  store.WriteBool(res, QStringLiteral("Target-Maximised"), TargetMaximised);
  // While the window is maximised the stored size stays as last written, so a restored window
  // returns to it.
  if (!TargetMaximised) {
    store.WriteInteger(res, QStringLiteral("Target-Width"), TargetWidth);
    store.WriteInteger(res, QStringLiteral("Target-Height"), TargetHeight);
    // Only a complete position is written; NoPosition in either coordinate means neither is
    // written.
    if (TargetLeft != NoPosition && TargetTop != NoPosition) {
      store.WriteInteger(res, QStringLiteral("Target-Left"), TargetLeft);
      store.WriteInteger(res, QStringLiteral("Target-Top"), TargetTop);
    }
  }
}
