#pragma once

// The scatter plot window "Scatter Plot": the shots of all records of a shooter, or of the records
// on the database screen, on one target chosen freely, corrected, folded for wind, restricted to
// chosen shots and zoomed; copied, saved or printed. The plotting is TScatterPlot's (core); the
// records are read and plotted on the task runner, with progress and Cancel.

#include "foundation/uEvent.h"
#include "persistence/uSqlWhere.h"
#include "reports/uPlotScatter.h"

#include <QMainWindow>
#include <QUuid>

#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class TPlotShotSelectDialog;
class TCustomIniFile;
class TLocalSettings;
class TProgramSettings;
class TProviderDetailsSql;
class TShootSqlDatabase;
class TPlotPaintBox;

// The window's display choices and size as its settings store keeps them, each declared once here
// with its default (keys in uPlot.cpp): read when the window opens, written when it closes.
struct TPlotState {
  // Section "General".
  TPlotGridLines Grid = pglMinute;
  bool Border = false;
  bool Crosshair = true;
  bool Sighters = false;
  bool CoverCircle = false;
  // The per-resolution section.
  int Width = 900;
  int Height = 700;

  // Missing keys keep the values the object holds; a grid other than none or half-minute lines is
  // one-minute lines, and the size is at least 400 x 300.
  void Read(const TCustomIniFile &store, const QString &general, const QString &res);
  void Write(TCustomIniFile &store, const QString &general, const QString &res) const;
};

class TPlot : public QMainWindow {
  Q_OBJECT
public:
  // The caption of the shooter list's entry for the records of the database screen.
  static const QString RecordsOnScreenEntry;
  // The zoom steps, smallest first.
  static const std::vector<double> &ZoomSteps();

  TPlot(TShootSqlDatabase &database, TProgramSettings &settings, QWidget *parent = nullptr);
  ~TPlot() override;

  // Opens a plot window for all records of the shooter, or for the records of the collection (a
  // new collection over the same condition). The window deletes itself when closed.
  static TPlot *ShowForShooter(TShootSqlDatabase &database, const QUuid &shooterGuid, QWidget *parent = nullptr);
  static TPlot *ShowForRecords(TShootSqlDatabase &database, const TProviderDetailsSql &records,
                               QWidget *parent = nullptr);

  // Selects the shooter (when listed) and plots its records.
  void Execute(const QUuid &shooterGuid);
  // Puts "[Records on Database Screen]" at the top of the shooter list, selects it and plots the
  // records the collection's condition selects.
  void Execute(const TProviderDetailsSql &records);

  TScatterPlot &Plot() { return *FPlot; }
  TPlotShotSelectDialog &ShotSelection() { return *FShotSelection; }
  const TRange &GenericRange(int index) const { return *FLocalRanges.at(static_cast<std::size_t>(index)); }

  // Rebuilds the plot from the current choices.
  void Replot();
  void ZoomIn();
  void ZoomOut();
  void SetZoom(double zoom);

protected:
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void BuildControls();
  void BuildMenus();
  void FillLists();
  void ReadSettings();
  void WriteSettings();
  void DisplayOptionsChange();
  void RangeChosen();
  void WindChanged(QAction *clicked);
  void FitPaintBox();
  void ShowZoom();
  void UpdateStatus();
  void PlotCustom();
  void CopyToClipboard();
  void SaveAs();
  void Print();
  TScatterOptions CurrentOptions() const;

  TShootSqlDatabase &FDatabase;
  TProgramSettings &FProgramSettings;
  TLocalSettings &FSettings;
  // The records of the database screen: their condition, and the collection read with the first plot.
  TSqlWhere FOnScreenWhere;
  std::unique_ptr<TProviderDetailsSql> FRecordset;
  std::unique_ptr<TProviderDetailsSql> FLocalRecordset;
  std::vector<std::unique_ptr<TRange>> FLocalRanges;
  std::unique_ptr<TScatterPlot> FPlot;
  TPlotShotSelectDialog *FShotSelection;
  int FRecordCount = 0;
  // While the records are read and plotted on the task runner the plot is the task's: the window
  // shows the picture it had and leaves the plot alone. A replot asked for meanwhile follows it.
  bool FLoading = false;
  bool FReplotPending = false;

  QWidget *FPaintPanel = nullptr;
  TPlotPaintBox *FPaintBox = nullptr;
  QComboBox *FShooters = nullptr;
  QComboBox *FRanges = nullptr;
  QComboBox *FPositionType = nullptr;
  QLabel *FStatus = nullptr;
  QLabel *FZoomLabel = nullptr;

  QAction *FActSighters = nullptr;
  QAction *FActCustom = nullptr;
  QAction *FActCoverCircle = nullptr;
  QAction *FActBorder = nullptr;
  QAction *FActCrosshair = nullptr;
  QAction *FActNoGrid = nullptr;
  QAction *FActHalfGrid = nullptr;
  QAction *FActMinuteGrid = nullptr;
  QAction *FActWindEnable = nullptr;
  QAction *FActUpwindLeft = nullptr;
  QAction *FActUpwindRight = nullptr;
  QAction *FActShowZero = nullptr;
  QAction *FActHideZero = nullptr;
  // Repaints the box after every drawing; let go before the plot.
  TConnection FDrawnWatch;
};
