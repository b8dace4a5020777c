#pragma once

// The record windows' options dialog ("Vantoro Options"): hint delay, shots off the target, what the
// shot list's minute columns show, the program's exit and minute settings, the default zoom and the
// graphs' line width and colours.

#include "foundation/uGlobal.h"
#include "model/uDataTypesAngles.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QSpinBox;

// The values the dialog edits.
struct TOptionsData {
  int HintPause = 0;
  bool PlotOffTarget = true;
  int MoADisplayMode = 2;
  TMoAMode MoAConvention = mmTrueMinutes;
  int DefaultZoom = 2;
  int LineWidth = 2;
  TColor ColourFallOfShot = 32768;
  TColor ColourSightCorrected = 16711680;
};

class TTargetOptionsDialog : public QDialog {
  Q_OBJECT
public:
  explicit TTargetOptionsDialog(QWidget *parent = nullptr);

  void SetData(const TOptionsData &values);
  TOptionsData Data() const;

  void SetColourFallOfShot(TColor colour);
  TColor GetColourFallOfShot() const;
  void SetColourSightCorrected(TColor colour);
  TColor GetColourSightCorrected() const;

  // Shows the dialog centred on `parent`: the edited values on OK, nothing on Cancel.
  static std::optional<TOptionsData> Execute(QWidget *parent, const TOptionsData &values);

private:
  QComboBox *ColourList(const QString &name);
  static void SetColour(QComboBox *list, TColor colour);
  static TColor Colour(const QComboBox *list);

  QSpinBox *FHintDelay = nullptr;
  QCheckBox *FPlotOffTarget = nullptr;
  QComboBox *FMoAMode = nullptr;
  QComboBox *FMoACalculation = nullptr;
  QComboBox *FDefaultZoom = nullptr;
  QSpinBox *FLineWidth = nullptr;
  QComboBox *FColourFallOfShot = nullptr;
  QComboBox *FColourSightCorrected = nullptr;
};
