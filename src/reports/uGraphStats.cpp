#include "reports/uGraphStats.h"

#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "model/uDataTypes.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "shell/uDialogs.h"
#include "shell/uHelpTopics.h"
#include "target/uTargetPaint.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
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
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {
constexpr int DesignedWidth = 820;
constexpr int DesignedHeight = 520;
const QString ScreenChoice = QStringLiteral("[Records on Database Screen]");

struct TMeasureSection {
  const char *Caption;
  std::initializer_list<std::pair<TStat, const char *>> Items;
};
} // namespace

TGrapher::TGrapher(TShootSqlDatabase &database, QWidget *parent) : QWidget(parent, Qt::Window), FDatabase(database) {
  setObjectName(QStringLiteral("TGrapher"));
  setWindowTitle(QStringLiteral("Grapher"));
  setAttribute(Qt::WA_DeleteOnClose);
  SetHelpContext(this, 10000);
  auto *layout = new QHBoxLayout(this);
  auto *left = new QVBoxLayout();
  left->addWidget(new QLabel(QStringLiteral("Graph Records:"), this));
  FGraphRecords = new QComboBox(this);
  FGraphRecords->setObjectName(QStringLiteral("cmbGraphRecords"));
  FGraphRecords->addItems(
      {QStringLiteral("For This Shooter"), QStringLiteral("For This Range"), QStringLiteral("For This Form")});
  left->addWidget(FGraphRecords);
  left->addWidget(new QLabel(QStringLiteral("Graph:"), this));
  FGraph = new QComboBox(this);
  FGraph->setObjectName(QStringLiteral("cmbGraph"));
  FGraph->addItems(
      {QStringLiteral("Sight Corrected (')"), QStringLiteral("Fall of Shot (')"), QStringLiteral("Fall of Shot (mm)")});
  FGraph->setCurrentIndex(1);
  left->addWidget(FGraph);

  FItems = new QTreeWidget(this);
  FItems->setObjectName(QStringLiteral("lbxItems"));
  SetHelpContext(FItems, 10010);
  FItems->header()->hide();
  FItems->setRootIsDecorated(false);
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
  chart->legend()->setAlignment(Qt::AlignBottom);
  auto *axisX = new QValueAxis(chart);
  // Axis titles are rich text: the arrows' angle brackets and the run of spaces are escaped so the
  // caption shows as written.
  axisX->setTitleText(
      QStringLiteral("<-- Older     Newer -->").toHtmlEscaped().replace(u' ', QStringLiteral("&nbsp;")));
  axisX->setLabelFormat(QStringLiteral("%d"));
  auto *axisY = new QValueAxis(chart);
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  for (int i = 0; i < StatCount; ++i) {
    auto *series = new QLineSeries(chart);
    series->setName(StatLongName(TStat(i)));
    series->setColor(ColorToQColor(ProgramSettings().ShotColour(i % std::max(1, ProgramSettings().ShotColourCount()))));
    series->setPen(QPen(series->color(), 2));
    FAllStats[std::size_t(i)] = series;
  }
  FView = new QChartView(chart, this);
  FView->setObjectName(QStringLiteral("chtGraph"));
  FView->setRenderHint(QPainter::Antialiasing);
  SetHelpContext(FView, 10000);
  FView->setContextMenuPolicy(Qt::CustomContextMenu);
  auto *menu = new QMenu(this);
  connect(menu->addAction(QStringLiteral("Copy to Clipboard")), &QAction::triggered, this,
          [this] { QApplication::clipboard()->setPixmap(ChartPicture()); });
  connect(menu->addAction(QStringLiteral("Save...")), &QAction::triggered, this, &TGrapher::SavePicture);
  connect(menu->addAction(QStringLiteral("Print...")), &QAction::triggered, this, &TGrapher::PrintChart);
  connect(FView, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint &pos) { menu->popup(FView->mapToGlobal(pos)); });
  layout->addWidget(FView, 1);

  connect(FGraphRecords, &QComboBox::currentIndexChanged, this, [this](int index) {
    FGraphing = TGraphType(std::clamp(index, 0, 3));
    Redraw();
  });
  connect(FGraph, &QComboBox::currentIndexChanged, this, &TGrapher::Redraw);
  connect(FItems, &QTreeWidget::itemChanged, this, &TGrapher::MeasureChanged);
  resize(DesignedWidth, DesignedHeight);
  setMinimumSize(DesignedWidth, DesignedHeight);
  Redraw();
}

TGrapher::~TGrapher() = default;

QChart *TGrapher::Chart() const { return FView->chart(); }

void TGrapher::SetData(const TShootRecord &record) {
  FShooterKey = record.Shooter() ? record.Shooter()->PrimaryKey() : QString();
  FRangeKey = record.Range() ? record.Range()->PrimaryKey() : QString();
  FFormKey = record.Form() ? record.Form()->PrimaryKey() : QString();
  FHasRecord = true;
  Redraw();
}

void TGrapher::SetData(const QString &screenCondition) {
  try {
    FRecordset = FDatabase.DetailsInterface().GetRecordset(GrapherScreenCondition(screenCondition));
  } catch (const EVantoroError &error) {
    TDialogs::Error(this, QStringLiteral("Grapher"), QStringLiteral("The records could not be read."), error.Message());
    return;
  }
  if (FGraphRecords->findText(ScreenChoice) < 0)
    FGraphRecords->addItem(ScreenChoice);
  FGraphRecords->setCurrentIndex(FGraphRecords->findText(ScreenChoice));
  FGraphing = gtRecordset;
  Redraw();
}

void TGrapher::SetStatChecked(TStat stat, bool checked) {
  for (int i = 0; i < FItems->topLevelItemCount(); ++i) {
    QTreeWidgetItem *head = FItems->topLevelItem(i);
    for (int j = 0; j < head->childCount(); ++j)
      if (head->child(j)->data(0, Qt::UserRole).toInt() == int(stat))
        head->child(j)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  }
}

void TGrapher::MeasureChanged() {
  FSetStats.clear();
  for (int i = 0; i < FItems->topLevelItemCount(); ++i) {
    QTreeWidgetItem *head = FItems->topLevelItem(i);
    for (int j = 0; j < head->childCount(); ++j)
      if (head->child(j)->checkState(0) == Qt::Checked)
        FSetStats.insert(TStat(head->child(j)->data(0, Qt::UserRole).toInt()));
  }
  Redraw();
}

void TGrapher::Redraw() {
  QChart *chart = FView->chart();
  for (QLineSeries *series : FAllStats) {
    if (chart->series().contains(series))
      chart->removeSeries(series);
    series->setParent(chart);
    series->clear();
  }
  static constexpr TStatOutput Spaces[] = {soAdjustedMinutes, soMinutes, soMillimetres};
  const TStatOutput space = Spaces[std::clamp(FGraph->currentIndex(), 0, 2)];
  const QList<QAbstractAxis *> vertical = chart->axes(Qt::Vertical);
  const QList<QAbstractAxis *> horizontal = chart->axes(Qt::Horizontal);
  auto *axisY = static_cast<QValueAxis *>(vertical.value(0));
  auto *axisX = static_cast<QValueAxis *>(horizontal.value(0));
  axisY->setTitleText(space == soMillimetres ? QStringLiteral("Value (Millimetres)")
                                             : QStringLiteral("Value (Minutes)"));
  TGraphSeries values;
  try {
    if (FGraphing == gtRecordset) {
      if (FRecordset)
        values = BuildGraphSeries(*FRecordset, FSetStats, space, ProgramSettings().MoAConvention());
    } else if (FHasRecord && !FSetStats.empty()) {
      const QString key = FGraphing == gtRange ? FRangeKey : (FGraphing == gtForm ? FFormKey : FShooterKey);
      std::unique_ptr<TProviderDetailsSql> records =
          FDatabase.DetailsInterface().GetRecordset(GrapherCondition(FGraphing, key));
      values = BuildGraphSeries(*records, FSetStats, space, ProgramSettings().MoAConvention());
    }
  } catch (const EVantoroError &error) {
    TDialogs::Error(this, QStringLiteral("Grapher"), QStringLiteral("The records could not be read."), error.Message());
  }
  double low = 0.0;
  double high = 1.0;
  int points = 1;
  bool first = true;
  for (TStat stat : FSetStats) {
    QLineSeries *series = FAllStats[std::size_t(stat)];
    QList<QPointF> line;
    const std::vector<double> &column = values[std::size_t(stat)];
    for (std::size_t i = 0; i < column.size(); ++i) {
      line.append(QPointF(double(i + 1), column[i]));
      low = first ? column[i] : std::min(low, column[i]);
      high = first ? column[i] : std::max(high, column[i]);
      first = false;
    }
    points = std::max(points, int(column.size()));
    series->replace(line);
    chart->addSeries(series);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
  }
  axisX->setRange(1, std::max(2, points));
  if (high - low < 1e-9)
    high = low + 1.0;
  const double pad = (high - low) * 0.05;
  axisY->setRange(std::min(0.0, low - pad), high + pad);
  axisY->applyNiceNumbers();
  chart->legend()->setVisible(!FSetStats.empty());
}

QPixmap TGrapher::ChartPicture() const { return FView->grab(); }

void TGrapher::SavePicture() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  const QString name = TDialogs::SaveFile(
      this, QStringLiteral("Save Graph"), folder,
      QStringLiteral("Bitmap (*.bmp);;Enhanced Metafile (*.emf);;JPEG Image (*.jpg);;PNG Image (*.png)"),
      QStringLiteral("png"));
  if (name.isEmpty())
    return;
  const QString extension = QFileInfo(name).suffix().toLower();
  QPixmap picture(FView->size());
  picture.fill(palette().color(QPalette::Button));
  {
    QPainter painter(&picture);
    FView->render(&painter);
  }
  bool written = true;
  if (extension == QStringLiteral("jpg"))
    written = picture.save(name, "JPG", 80);
  else if (extension == QStringLiteral("png") || extension == QStringLiteral("bmp"))
    written = picture.save(name, extension == QStringLiteral("png") ? "PNG" : "BMP");
  else if (extension == QStringLiteral("emf"))
    // No metafile writer here: the picture goes out as a bitmap under the chosen name.
    written = picture.save(name, "BMP");
  if (!written)
    TDialogs::Error(this, QStringLiteral("Save Graph"), QStringLiteral("The picture could not be saved."), name);
}

void TGrapher::PrintChart() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted)
    return;
  QPainter painter(&printer);
  const QPixmap picture = ChartPicture();
  const QRect page = painter.viewport();
  const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
  painter.drawPixmap(QRect(page.topLeft(), size), picture);
}
