#pragma once

// The display choices every record window shares, as kept in the record windows' settings store:
// read at creation and after any window changed a choice, written on every choice and on close.
// Plain data, so that the defaults and the write-read round trip are checked without a window.

#include "foundation/uGlobal.h"

#include <QString>

class TCustomIniFile;

struct TTargetState {
  // Section "General".
  bool PlotOffTarget = true;
  int MoAMode = 2;
  bool CallDialog = false;
  int Grid = 0; // 0 none, 1 half-minute lines, 2 one-minute lines
  bool ShotAsLetters = false;
  bool TargetBorder = false;
  bool Crosshairs = true;
  // The precision overlays of the View menu.
  bool CEPCircle = false;
  bool R90Circle = false;
  bool CentreEllipse = false;
  int HintPause = 0;
  int DefaultZoom = 2;
  bool MOAExplorer = false;
  bool PlotFallOfShot = true;
  TColor LeftGraphColour = 32768; // green
  bool PlotSightCorrected = true;
  TColor AdjustedGraphColour = 16711680; // blue
  int LeftGraphWidth = 2;
  // The per-resolution section.
  bool LeftGraph = true;
  bool BottomGraph = true;
  int RightSplitter = 270;
  int TopSplitter = 162;
  int TargetWidth = 983;
  int TargetHeight = 801;
  // Where the window's frame was last, on the desktop; NoPosition until a window closed, and then
  // the window system places the first window.
  static constexpr int NoPosition = -100000;
  int TargetLeft = NoPosition;
  int TargetTop = NoPosition;
  bool TargetMaximised = false;

  // Missing keys keep the values the object holds (the defaults above, or designed sizes the
  // caller put in first); values out of their range are clamped.
  void Read(const TCustomIniFile &store, const QString &general, const QString &res);
  // Writes every key but the window's size when it is maximised, so that the size it returns to
  // survives.
  void Write(TCustomIniFile &store, const QString &general, const QString &res) const;
};
