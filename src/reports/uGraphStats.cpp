/*
 * A free-standing window that plots chosen group measures, and 95% precision bands, of a set of
 * records against their dates. The left column chooses whose records are drawn (the shooter, range
 * or form of the record given to SetData, or the database screen's condition), a range filter, the
 * output space and the measures in a checkable tree; each of these changes ends in Redraw. Redraw
 * takes every series off the chart, reads the records through the database's details interface,
 * refills the checked series from BuildGraphSeries and rescales both axes. The chart can be
 * copied, saved as a raster or SVG picture, or printed.
 */
#include "reports/uGraphStats.h"

#include "foundation/NaturalSort.h"
#include "foundation/uClock.h"
#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "model/uDataTypes.h"
#include "persistence/uProviderBase.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "reports/uPictureFile.h"
#include "reports/uPrintTarget.h"
#include "shell/uCommandGuard.h"
#include "shell/uDialogs.h"
#include "shell/uHelpTopics.h"
#include "shell/uLongNames.h"
#include "painter/uTargetPaint.h"

#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <map>

namespace {
constexpr int DesignedWidth = 1000;
constexpr int DesignedHeight = 560;
// Added to the records choice only once SetData is given a screen condition.
const QString ScreenChoice = QStringLiteral("[Records on Database Screen]");
// Its item data is an empty key, which ChosenRange passes on as no range filter.
const QString AllRanges = QStringLiteral("All Ranges");
constexpr qint64 DayMs = 24 * 60 * 60 * 1000;
// The list items of the precision measures carry their measure plus this, apart from the fifteen.
constexpr int PrecisionRole = 1000;

struct TMeasureSection {
  const char *Caption;
  std::initializer_list<std::pair<TStat, const char *>> Items;
};
} // namespace

TGrapher::TGrapher(TShootSqlDatabase &database, QWidget *parent) : QWidget(parent, Qt::Window), FDatabase(database) {
  setObjectName(QStringLiteral("TGrapher"));
  setWindowTitle(QStringLiteral("Grapher"));
  setAttribute(Qt::WA_DeleteOnClose);
  SetHelpContext(this, hcGrapher);
  auto *layout = new QHBoxLayout(this);
  auto *left = new QVBoxLayout();
  left->addWidget(new QLabel(QStringLiteral("Graph Records:"), this));
  FGraphRecords = new QComboBox(this);
  FGraphRecords->setObjectName(QStringLiteral("cmbGraphRecords"));
  FGraphRecords->addItems(
      {QStringLiteral("For This Shooter"), QStringLiteral("For This Range"), QStringLiteral("For This Form")});
  FGraphRecords->setToolTip(QStringLiteral("Whose records the graph draws"));
  left->addWidget(FGraphRecords);
  left->addWidget(new QLabel(QStringLiteral("At Range:"), this));
  FGraphRange = new QComboBox(this);
  FGraphRange->setObjectName(QStringLiteral("cmbGraphRange"));
  FGraphRange->setToolTip(QStringLiteral("Only the records shot at this range, or at all ranges"));
  KeepComboNarrow(FGraphRange, 12);
  left->addWidget(FGraphRange);
  left->addWidget(new QLabel(QStringLiteral("Graph:"), this));
  FGraph = new QComboBox(this);
  FGraph->setObjectName(QStringLiteral("cmbGraph"));
  FGraph->addItems({QStringLiteral("Sight Corrected (')"), QStringLiteral("Fall of Shot (')"),
                    QStringLiteral("Fall of Shot (mm)"), QStringLiteral("Fall of Shot (in)")});
  FGraph->setCurrentIndex(1);
  FGraph->setToolTip(QStringLiteral("The unit of the values: minutes, or millimetres or inches on the target"));
  left->addWidget(FGraph);

  FItems = new QTreeWidget(this);
  FItems->setObjectName(QStringLiteral("lbxItems"));
  SetHelpContext(FItems, hcGrapherItems);
  FItems->header()->hide();
  FItems->setRootIsDecorated(false);
  // The measure items keep their TStat in Qt::UserRole and MeasureChanged reads it back, so every
  // TStat value must stay below PrecisionRole for the two kinds of item to be told apart.
  const TMeasureSection sections[] = {
      {"Standard Deviation", {{tsSDR, " Radial"}, {tsSDH, " Horizontal"}, {tsSDV, " Vertical"}}},
      {"Mean Deviation", {{tsMHD, " Horizontal"}, {tsMVD, " Vertical"}}},
      {"Spread & Dispersion",
       {{tsEXS, " Spread Between Pairs"},
        {tsEHD, " Horizontal Dispersion"},
        {tsEVD, " Vertical Dispersion"},
        {tsDIA, " Diagonal"}}},
      {"\"Quality\" Indicators", {{tsSUM, " Sum"}, {tsPROD, " Product"}}},
      {"Other",
       {{tsMGR, " Mean Group Radius"},
        {tsMSD, " Mean Sighter Distance"},
        {tsCCA, " Covering Circle Angle"},
        {tsNMS, " Normalised Score"}}},
  };
  const auto addHead = [this](const QString &caption) {
    auto *head = new QTreeWidgetItem(FItems, {caption});
    QFont bold = head->font(0);
    bold.setBold(true);
    head->setFont(0, bold);
    // Headings are only enabled, not checkable, so only the measures under them can be ticked.
    head->setFlags(Qt::ItemIsEnabled);
    return head;
  };
  for (const TMeasureSection &section : sections) {
    auto *head = new QTreeWidgetItem(FItems, {QString::fromLatin1(section.Caption)});
    QFont bold = head->font(0);
    bold.setBold(true);
    head->setFont(0, bold);
    head->setFlags(Qt::ItemIsEnabled);
    for (const auto &[stat, caption] : section.Items) {
      auto *item = new QTreeWidgetItem(head, {QString::fromLatin1(caption)});
      item->setData(0, Qt::UserRole, int(stat));
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      item->setCheckState(0, Qt::Unchecked);
    }
  }
  QTreeWidgetItem *precision = addHead(QStringLiteral("Precision (95% interval)"));
  // The precision items keep PrecisionRole plus the measure, 1000 and up, which MeasureChanged
  // turns back into a TPrecisionMeasure.
  for (const auto &[measure, caption] : {std::pair{pmSigma, " Rayleigh \u03C3 per Record"},
                                         std::pair{pmPooledSigma, " \u03C3 Pooled over 10 Records"}}) {
    auto *item = new QTreeWidgetItem(precision, {QString::fromUtf8(caption)});
    item->setData(0, Qt::UserRole, PrecisionRole + int(measure));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    item->setToolTip(0, measure == pmSigma
                            ? QStringLiteral("Each record's precision, with the band it lies in 95% of the time")
                            : QStringLiteral("Precision pooled over each record and the 9 before it: narrower bands, "
                                             "slower to follow a change"));
  }
  FItems->expandAll();
  FItems->setFixedWidth(210);
  left->addWidget(FItems, 1);
  auto *close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("btnClose"));
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  left->addWidget(close);
  layout->addLayout(left);

  auto *chart = new QChart();
  chart->setAnimationOptions(QChart::NoAnimation);
  // Beside the plot, one measure a line: the long names stay whole, where a row under the plot
  // cut them short.
  chart->legend()->setAlignment(Qt::AlignRight);
  chart->legend()->setShowToolTips(true);
  auto *axisX = new QDateTimeAxis(chart);
  axisX->setTitleText(QStringLiteral("Date"));
  axisX->setFormat(QStringLiteral("d MMM yy"));
  auto *axisY = new QValueAxis(chart);
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  // One line series per TStat, made once and kept in FAllStats at the stat's value; Redraw only
  // refills them and adds them back. Colours take the program's shot colours in turn, and max(1,
  // ...) keeps the modulo off zero when no colours are set.
  for (int i = 0; i < StatCount; ++i) {
    auto *series = new QLineSeries(chart);
    series->setName(StatLongName(TStat(i)));
    series->setColor(ColorToQColor(ProgramSettings().ShotColour(i % std::max(1, ProgramSettings().ShotColourCount()))));
    series->setPen(QPen(series->color(), 2));
    FAllStats[std::size_t(i)] = series;
  }
  const QColor precisionColours[] = {QColor(200, 90, 0), QColor(0, 110, 170)};
  const char *precisionNames[] = {"\u03C3 per record", "\u03C3 pooled (10)"};
  // Each precision measure gets a line with its points marked and a translucent area between an
  // upper and a lower series for its 95% band, both kept at the measure's value in FPrecisionLines
  // and FPrecisionBands.
  for (int i = 0; i < pmCount; ++i) {
    auto *line = new QLineSeries(chart);
    line->setName(QString::fromUtf8(precisionNames[i]));
    line->setPen(QPen(precisionColours[i], 2));
    line->setPointsVisible(true);
    auto *band = new QAreaSeries(new QLineSeries(chart), new QLineSeries(chart));
    // Parented to the chart so the band is deleted with it even while it is not on the chart.
    band->setParent(chart);
    band->setName(QString::fromUtf8(precisionNames[i]) + QStringLiteral(", 95%"));
    QColor fill = precisionColours[i];
    fill.setAlpha(50);
    band->setBrush(fill);
    band->setPen(QPen(fill.darker(), 1, Qt::DotLine));
    FPrecisionLines[std::size_t(i)] = line;
    FPrecisionBands[std::size_t(i)] = band;
  }
  FView = new QChartView(chart, this);
  FView->setObjectName(QStringLiteral("chtGraph"));
  FView->setRenderHint(QPainter::Antialiasing);
  SetHelpContext(FView, hcGrapher);
  FView->setContextMenuPolicy(Qt::CustomContextMenu);
  auto *menu = new QMenu(this);
  connect(menu->addAction(QStringLiteral("Copy to Clipboard")), &QAction::triggered, this,
          [this] { QApplication::clipboard()->setPixmap(ChartPicture()); });
  connect(menu->addAction(QStringLiteral("Save...")), &QAction::triggered, this, &TGrapher::SavePicture);
  connect(menu->addAction(QStringLiteral("Print...")), &QAction::triggered, this, &TGrapher::PrintChart);
  connect(FView, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint &pos) { menu->popup(FView->mapToGlobal(pos)); });
  layout->addWidget(FView, 1);

  // The combo's index becomes the graph type, clamped to 0..3 so the fourth item, the screen
  // choice, is the highest value.
  connect(FGraphRecords, &QComboBox::currentIndexChanged, this, [this](int index) {
    FGraphing = TGraphType(std::clamp(index, 0, 3));
    // The range's own records are at its range.
    FGraphRange->setEnabled(FGraphing != gtRange);
    Redraw();
  });
  connect(FGraphRange, &QComboBox::currentIndexChanged, this, &TGrapher::Redraw);
  // Filled after Redraw is connected to the range combo; FillRanges blocks the combo's signals, so
  // the filling draws nothing.
  FillRanges();
  connect(FGraph, &QComboBox::currentIndexChanged, this, &TGrapher::Redraw);
  connect(FItems, &QTreeWidget::itemChanged, this, &TGrapher::MeasureChanged);
  resize(DesignedWidth, DesignedHeight);
  setMinimumSize(DesignedWidth, DesignedHeight);
  // The first draw has no records and no checked measure, so it only sets the axes: today's whole
  // day and values from -0.05 to 1.05 before nice numbers are applied.
  Redraw();
}

TGrapher::~TGrapher() = default;

QChart *TGrapher::Chart() const { return FView->chart(); }

void TGrapher::FillRanges() {
  // Blocked so clearing and refilling do not set off Redraw through currentIndexChanged.
  const QSignalBlocker quiet(FGraphRange);
  FGraphRange->clear();
  FGraphRange->addItem(AllRanges, QString());
  auto *ranges = FDatabase.Ranges();
  // Without a ranges list the combo holds only All Ranges.
  if (!ranges)
    return;
  // Ordered by TNaturalLess; the multimap keeps ranges that share a name as separate items, each
  // with its own key.
  std::multimap<QString, QString, TNaturalLess> names;
  for (int i = 0; i < ranges->Count(); ++i)
    names.emplace(ranges->Data(i)->Name(), ranges->Data(i)->PrimaryKey());
  for (const auto &[name, key] : names) {
    FGraphRange->addItem(name, key);
    FGraphRange->setItemData(FGraphRange->count() - 1, name, Qt::ToolTipRole);
  }
}

QString TGrapher::ChosenRange() const {
  // No range filter when graphing by range, as the key already is the range, nor while the combo
  // is disabled.
  return FGraphing == gtRange || !FGraphRange->isEnabled() ? QString() : FGraphRange->currentData().toString();
}

void TGrapher::SetData(const TShootRecord &record) {
  // A record without a shooter, range or form leaves that key empty.
  FShooterKey = record.Shooter() ? record.Shooter()->PrimaryKey() : QString();
  FRangeKey = record.Range() ? record.Range()->PrimaryKey() : QString();
  FFormKey = record.Form() ? record.Form()->PrimaryKey() : QString();
  FHasRecord = true;
  // The record's range first: a shooter's cards at other distances are one choice away.
  const int index = FGraphRange->findData(FRangeKey);
  {
    const QSignalBlocker quiet(FGraphRange);
    // A range not in the combo (-1) falls back to All Ranges; the blocker limits this call to the
    // one Redraw below.
    FGraphRange->setCurrentIndex(index >= 0 ? index : 0);
  }
  Redraw();
}

void TGrapher::SetData(const TSqlWhere &screenCondition) {
  FScreenCondition = screenCondition;
  FHasScreen = true;
  // The screen choice is appended once, however often SetData is called.
  if (FGraphRecords->findText(ScreenChoice) < 0)
    FGraphRecords->addItem(ScreenChoice);
  FGraphRecords->setCurrentIndex(FGraphRecords->findText(ScreenChoice));
  // Set here as well, since the records combo's signal, and so its handler, fires only when the
  // index actually changes.
  FGraphing = gtRecordset;
  Redraw();
}

// Each check state that changes fires itemChanged, so MeasureChanged rebuilds the sets and
// redraws; SetPrecisionChecked works the same way for the precision items.
void TGrapher::SetStatChecked(TStat stat, bool checked) {
  for (int i = 0; i < FItems->topLevelItemCount(); ++i) {
    QTreeWidgetItem *head = FItems->topLevelItem(i);
    for (int j = 0; j < head->childCount(); ++j)
      if (head->child(j)->data(0, Qt::UserRole).toInt() == int(stat))
        head->child(j)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  }
}

void TGrapher::SetPrecisionChecked(TPrecisionMeasure measure, bool checked) {
  for (int i = 0; i < FItems->topLevelItemCount(); ++i) {
    QTreeWidgetItem *head = FItems->topLevelItem(i);
    for (int j = 0; j < head->childCount(); ++j)
      if (head->child(j)->data(0, Qt::UserRole).toInt() == PrecisionRole + int(measure))
        head->child(j)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  }
}

// Rebuilds both sets from every checked child, splitting by role: 1001 becomes precision measure
// 1, 4 becomes TStat 4.
void TGrapher::MeasureChanged() {
  FSetStats.clear();
  FSetPrecision.clear();
  for (int i = 0; i < FItems->topLevelItemCount(); ++i) {
    QTreeWidgetItem *head = FItems->topLevelItem(i);
    for (int j = 0; j < head->childCount(); ++j) {
      if (head->child(j)->checkState(0) != Qt::Checked)
        continue;
      const int role = head->child(j)->data(0, Qt::UserRole).toInt();
      if (role >= PrecisionRole)
        FSetPrecision.insert(TPrecisionMeasure(role - PrecisionRole));
      else
        FSetStats.insert(TStat(role));
    }
  }
  Redraw();
}

void TGrapher::Redraw() {
  QChart *chart = FView->chart();
  // Every series is taken off the chart first: removeSeries gives up the chart's ownership, so the
  // series is parented to the chart again to be deleted with it; only the checked ones are added
  // back below.
  for (QLineSeries *series : FAllStats) {
    if (chart->series().contains(series))
      chart->removeSeries(series);
    series->setParent(chart);
    series->clear();
  }
  for (int i = 0; i < pmCount; ++i) {
    for (QAbstractSeries *series : {static_cast<QAbstractSeries *>(FPrecisionLines[std::size_t(i)]),
                                    static_cast<QAbstractSeries *>(FPrecisionBands[std::size_t(i)])}) {
      if (chart->series().contains(series))
        chart->removeSeries(series);
      series->setParent(chart);
    }
    FPrecisionLines[std::size_t(i)]->clear();
    FPrecisionBands[std::size_t(i)]->upperSeries()->clear();
    FPrecisionBands[std::size_t(i)]->lowerSeries()->clear();
  }
  static constexpr TStatOutput Spaces[] = {soAdjustedMinutes, soMinutes, soMillimetres, soInches};
  // The index follows the Graph combo's item order: sight-corrected minutes, minutes, millimetres,
  // inches.
  const TStatOutput space = Spaces[std::clamp(FGraph->currentIndex(), 0, 3)];
  const QList<QAbstractAxis *> vertical = chart->axes(Qt::Vertical);
  const QList<QAbstractAxis *> horizontal = chart->axes(Qt::Horizontal);
  // The constructor adds one axis on each side, so the first of each list is the value axis and
  // the date axis.
  auto *axisY = static_cast<QValueAxis *>(vertical.value(0));
  auto *axisX = static_cast<QDateTimeAxis *>(horizontal.value(0));
  QString unit = StatOutputUnitName(space);
  unit[0] = unit[0].toUpper();
  axisY->setTitleText(QStringLiteral("Value (%1)").arg(unit));
  TGraphSeries values;
  TPrecisionSeries precision;
  // A null pointer asks BuildGraphSeries for no precision, so it is computed only while a
  // precision measure is checked.
  TPrecisionSeries *wantPrecision = FSetPrecision.empty() ? nullptr : &precision;
  // Failures inside are handled by RunCommand with this caption and message; values then stays
  // empty and the chart is drawn without lines.
  RunCommand(this, {QStringLiteral("Grapher"), QStringLiteral("The records could not be read.")}, [&] {
    if (FSetStats.empty() && !wantPrecision)
      return;
    std::unique_ptr<TProviderDetailsSql> records;
    // The screen condition is used only in screen mode once SetData has given one, the other modes
    // only once a record has been given; otherwise no recordset is opened and nothing is plotted.
    if (FGraphing == gtRecordset && FHasScreen) {
      records = FDatabase.DetailsInterface().GetRecordset(GrapherScreenCondition(FScreenCondition, ChosenRange()));
    } else if (FGraphing != gtRecordset && FHasRecord) {
      // Graphing by range keys on the record's range, by form on its form, otherwise on its
      // shooter.
      const QString key = FGraphing == gtRange ? FRangeKey : (FGraphing == gtForm ? FFormKey : FShooterKey);
      records = FDatabase.DetailsInterface().GetRecordset(GrapherCondition(FGraphing, key, ChosenRange()));
    }
    if (records)
      values = BuildGraphSeries(*records, FSetStats, space, ProgramSettings().MoAConvention(), wantPrecision);
  });
  // low and high gather the extent of every plotted value and band across all series; first lets
  // the first value replace the 0 and 1 defaults.
  double low = 0.0;
  double high = 1.0;
  bool first = true;
  // The x of value i is its record's time, in milliseconds since the epoch, taken from Times at
  // the same index.
  const auto timeOf = [&values](std::size_t i) { return i < values.Times.size() ? double(values.Times[i]) : 0.0; };
  for (TStat stat : FSetStats) {
    QLineSeries *series = FAllStats[std::size_t(stat)];
    QList<QPointF> line;
    const std::vector<double> &column = values[std::size_t(stat)];
    for (std::size_t i = 0; i < column.size(); ++i) {
      line.append(QPointF(timeOf(i), column[i]));
      low = first ? column[i] : std::min(low, column[i]);
      high = first ? column[i] : std::max(high, column[i]);
      first = false;
    }
    // Points are marked only on short lines: 59 values show dots, 60 do not.
    series->setPointsVisible(column.size() < 60);
    series->replace(line);
    chart->addSeries(series);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
  }
  for (TPrecisionMeasure measure : FSetPrecision) {
    const std::vector<TPrecisionPoint> &column = measure == pmSigma ? precision.Sigma : precision.Pooled;
    QList<QPointF> line;
    QList<QPointF> upper;
    QList<QPointF> lower;
    for (std::size_t i = 0; i < column.size(); ++i) {
      // Records without a valid precision are skipped, so the line and band join the valid records
      // on either side.
      if (!column[i].Valid)
        continue;
      const double x = timeOf(i);
      line.append(QPointF(x, column[i].Value));
      upper.append(QPointF(x, column[i].High));
      lower.append(QPointF(x, column[i].Low));
      low = first ? column[i].Low : std::min(low, column[i].Low);
      high = first ? column[i].High : std::max(high, column[i].High);
      first = false;
    }
    QAreaSeries *band = FPrecisionBands[std::size_t(measure)];
    band->upperSeries()->replace(upper);
    band->lowerSeries()->replace(lower);
    // The band's low and high bounds count in the extent, so the whole band fits on the value
    // axis.
    chart->addSeries(band);
    band->attachAxis(axisX);
    band->attachAxis(axisY);
    QLineSeries *series = FPrecisionLines[std::size_t(measure)];
    series->replace(line);
    chart->addSeries(series);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
  }
  // The whole days of the first and the last card, so that one day's cards stand apart.
  const QDate today = TClock::NowQt().date();
  const QDate firstDay = values.Times.empty() ? today : QDateTime::fromMSecsSinceEpoch(values.Times.front()).date();
  const QDate lastDay = values.Times.empty() ? today : QDateTime::fromMSecsSinceEpoch(values.Times.back()).date();
  // Cards on two successive days span from the first day's midnight to the midnight after the
  // second: two days, 3 ticks and times in the labels; cards spread over a month give 5 ticks of
  // dates alone.
  const QDateTime from = firstDay.startOfDay();
  const QDateTime to = lastDay.addDays(1).startOfDay();
  axisX->setRange(from, to);
  const qint64 days = std::max<qint64>(1, from.msecsTo(to) / DayMs);
  // Few enough ticks that each date reads whole beside the legend.
  axisX->setTickCount(int(std::clamp<qint64>(days + 1, 2, 5)));
  axisX->setFormat(days <= 2 ? QStringLiteral("d MMM yy hh:mm") : QStringLiteral("d MMM yy"));
  // A flat extent, as with a single value, is widened to one unit so the axis has a span.
  if (high - low < 1e-9)
    high = low + 1.0;
  const double pad = (high - low) * 0.05;
  // The axis always includes 0, with 5% padding: low 2 and high 4 give pad 0.1 and a range of 0 to
  // 4.1 before nice numbers.
  axisY->setRange(std::min(0.0, low - pad), high + pad);
  axisY->applyNiceNumbers();
  // Hidden when nothing is checked, as the chart then holds no series.
  chart->legend()->setVisible(!FSetStats.empty() || !FSetPrecision.empty());
}

// The view's pixels as shown on screen, used for the clipboard and for printing.
QPixmap TGrapher::ChartPicture() const { return FView->grab(); }

void TGrapher::SavePicture() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // The metafile of the designed list is written as SVG, the vector format here.
  const QString name = TDialogs::SaveFile(
      this, QStringLiteral("Save Graph"), folder,
      QStringLiteral("Bitmap (*.bmp);;Scalable Vector Graphics (*.svg);;JPEG Image (*.jpg);;PNG Image (*.png)"),
      QStringLiteral("png"));
  if (name.isEmpty())
    return;
  const QString extension = QFileInfo(name).suffix().toLower();
  // The file name's extension, not the chosen filter, decides the format; any other extension
  // returns without saving.
  const char *raster = extension == QStringLiteral("jpg")   ? "JPG"
                       : extension == QStringLiteral("png") ? "PNG"
                       : extension == QStringLiteral("bmp") ? "BMP"
                                                            : nullptr;
  if (!raster && extension != QStringLiteral("svg"))
    return;
  // The file is replaced only once the picture is complete; a device or a pipe is written into.
  RunCommand(this, {QStringLiteral("Save Graph"), QStringLiteral("The picture could not be saved.")}, [&] {
    if (raster) {
      QPixmap picture(FView->size());
      // A new pixmap's contents are undefined, so it is filled before the view is rendered onto
      // it.
      picture.fill(palette().color(QPalette::Button));
      {
        QPainter painter(&picture);
        FView->render(&painter);
      }
      WriteImageFile(name, picture.toImage(), raster, extension == QStringLiteral("jpg") ? 80 : -1);
    } else {
      // SVG keeps the chart as vector drawing, at the view's size and with the window title.
      WriteSvgFile(name, FView->size(), windowTitle(), [this](QPainter &painter) { FView->render(&painter); });
    }
  });
}

void TGrapher::PrintChart() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted)
    return;
  // A cancelled print dialog prints nothing; failures while printing are handled by RunCommand.
  RunCommand(this, {QStringLiteral("Print"), QStringLiteral("The graph was not printed.")}, [&] {
    TPrintTarget target(printer);
    {
      // The painter lives in its own block so it has ended before Finish is called on the target.
      QPainter painter(&target.Device());
      const QPixmap picture = ChartPicture();
      const QRect page = painter.viewport();
      // The picture keeps its proportions at the largest size that fits the page, placed at the
      // top left: a 1000 by 560 picture on a 4000 by 6000 viewport prints at 4000 by 2240.
      const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
      painter.drawPixmap(QRect(page.topLeft(), size), picture);
    }
    target.Finish();
  });
}
