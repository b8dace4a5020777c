/*
 * Builds the record statistics dialog: a fixed-width column of read-only fields in titled groups
 * that scroll above the buttons, a precision panel under them, and a hidden side panel that draws
 * the covering circle. Every value comes from Statistics, which builds TRifleStatistics from the
 * held record in the unit chosen in "Statistics as". Fill writes all fields, refills the precision
 * panel and repaints the picture; it runs from SetData and again on each change of the unit. Until
 * SetData gives a record, Fill and the picture do nothing.
 */
#include "reports/uRecordAdvStat.h"

#include "foundation/uSettings.h"
#include "model/uDataTypes.h"
#include "reports/uCoverPicture.h"
#include "reports/uGraphStatsData.h"
#include "reports/uRecordPrecisionPanel.h"
#include "shell/uHelpTopics.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {
// The dialog is fixed at NarrowWidth, or at WideWidth while the covering circle shows; the
// picture's minimum side is 672 - 450 - 24 = 198 pixels.
constexpr int NarrowWidth = 450;
constexpr int WideWidth = 672;

// The widened part's drawing: the group inside its covering circle, in the space "Statistics as"
// shows, drawn afresh at every paint so it follows the choice and the dialog's size.
class TCoverCircleView : public QWidget {
public:
  // The paint function gets the widget's whole rectangle at each paint, so the drawing scales with
  // the panel.
  TCoverCircleView(QWidget *parent, std::function<void(QPainter &, const QRectF &)> paint)
      : QWidget(parent), FPaint(std::move(paint)) {}

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    FPaint(painter, QRectF(rect()));
    painter.setPen(palette().color(QPalette::Mid));
    // The border is drawn after the picture so it stays on top; shrinking by one pixel keeps the
    // right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }

private:
  std::function<void(QPainter &, const QRectF &)> FPaint;
};

// Caption of one group box and its (statistic, label) pairs, in display order.
struct TFieldGroup {
  const char *Caption;
  std::initializer_list<std::pair<TStat, const char *>> Fields;
};
} // namespace

TRecordStatisticsDialog::TRecordStatisticsDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TRecordStatistics"));
  setWindowTitle(QStringLiteral("Record Statistics"));
  SetHelpContext(this, hcRecordStatistics);
  auto *outer = new QHBoxLayout(this);
  auto *left = new QWidget(this);
  left->setFixedWidth(NarrowWidth - 24);
  auto *layout = new QVBoxLayout(left);
  layout->setContentsMargins(0, 0, 0, 0);
  // The values scroll; the buttons below them stay in sight on a low screen.
  auto *scroll = new QScrollArea(left);
  scroll->setObjectName(QStringLiteral("sbStatistics"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *content = new QWidget(scroll);
  auto *fields = new QVBoxLayout(content);
  fields->setContentsMargins(0, 0, 0, 0);
  auto *top = new QFormLayout();
  FStatsAs = new QComboBox(left);
  FStatsAs->setObjectName(QStringLiteral("cmbStatsAs"));
  FStatsAs->addItems({QStringLiteral("Fall of Shot (mm)"), QStringLiteral("Fall of Shot (')"),
                      QStringLiteral("Sight Corrected (')"), QStringLiteral("Fall of Shot (in)")});
  // Index 1 is raw minutes, through the Outputs table in Statistics.
  FStatsAs->setCurrentIndex(1);
  SetHelpContext(FStatsAs, hcRecordStatistics);
  top->addRow(QStringLiteral("Statistics as"), FStatsAs);
  fields->addLayout(top);

  const TFieldGroup groups[] = {
      {"Standard Deviation",
       {{tsSDR, "Radial Std. Dev.:"}, {tsSDH, "Horizontal Std. Dev.:"}, {tsSDV, "Vertical Std. Dev.:"}}},
      {"Mean Deviation", {{tsMHD, "Mean Horizontal Dev.:"}, {tsMVD, "Mean Vertical Dev.:"}}},
      {"Spread && Dispersion",
       {{tsEXS, "Ex. Spread Between Pairs:"},
        {tsEHD, "Ex. Horizontal Dispersion:"},
        {tsEVD, "Ex. Vertical Dispersion:"},
        {tsDIA, "Diagonal:"}}},
      {"\"Quality\" Indicators", {{tsSUM, "Statistical Sum:"}, {tsPROD, "Statistical Product:"}}},
      {"Other",
       {{tsMGR, "Mean Group Radius (from aim):"},
        {tsMSD, "Mean Sighter Distance:"},
        {tsCCA, "Covering Circle Angle:"},
        {tsNMS, "Normalised Score:"}}},
  };
  std::vector<QLabel *> labels;
  for (const TFieldGroup &group : groups) {
    // Group box titles take mnemonics, so the caption's "&&" shows as a single ampersand.
    auto *box = new QGroupBox(QString::fromLatin1(group.Caption), left);
    SetHelpContext(box, hcRecordStatistics);
    auto *form = new QFormLayout(box);
    // Fill and CopyText read every index below StatCount, so each TStat needs a field in one of
    // these groups.
    for (const auto &[stat, caption] : group.Fields) {
      auto *edit = new QLineEdit(box);
      edit->setObjectName(QStringLiteral("edt") + RecordStatFieldName(stat));
      edit->setReadOnly(true);
      edit->setAlignment(Qt::AlignRight);
      SetHelpContext(edit, HelpContextOfStat(int(stat)));
      auto *label = new QLabel(QString::fromLatin1(caption), box);
      SetHelpContext(label, HelpContextOfStat(int(stat)));
      labels.push_back(label);
      form->addRow(label, edit);
      FFields[std::size_t(stat)] = edit;
    }
    fields->addWidget(box);
  }
  // One label column across the groups, so the values line up.
  int labelWidth = 0;
  // The widest label's hinted width becomes the minimum of all labels, so the value column starts
  // at the same place in every group.
  for (const QLabel *label : labels)
    labelWidth = std::max(labelWidth, label->sizeHint().width());
  for (QLabel *label : labels)
    label->setMinimumWidth(labelWidth);
  FPrecision = new TRecordPrecisionPanel(left);
  fields->addWidget(FPrecision);
  scroll->setWidget(content);
  layout->addWidget(scroll, 1);
  auto *buttons = new QHBoxLayout();
  FCoverCircle = new QPushButton(QStringLiteral("Cover Circle >>"), left);
  FCoverCircle->setObjectName(QStringLiteral("btnCoverCircle"));
  auto *copy = new QPushButton(QStringLiteral("Copy"), left);
  copy->setObjectName(QStringLiteral("btnCopy"));
  SetHelpContext(copy, hcRecordStatisticsCopy);
  auto *close = new QPushButton(QStringLiteral("&Close"), left);
  close->setObjectName(QStringLiteral("btnClose"));
  close->setDefault(true);
  buttons->addWidget(FCoverCircle);
  buttons->addStretch(1);
  buttons->addWidget(copy);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  outer->addWidget(left);

  // The widened part: a drawing area under its caption.
  FCoverPanel = new QWidget(this);
  auto *coverLayout = new QVBoxLayout(FCoverPanel);
  coverLayout->addWidget(new QLabel(QStringLiteral("Covering Circle"), FCoverPanel));
  // Draws nothing until a record is set, since Statistics dereferences the record.
  FCoverPicture = new TCoverCircleView(FCoverPanel, [this](QPainter &painter, const QRectF &area) {
    if (FRecord)
      DrawCoverCirclePicture(painter, area, Statistics());
  });
  FCoverPicture->setObjectName(QStringLiteral("pbCoverCircle"));
  FCoverPicture->setMinimumSize(WideWidth - NarrowWidth - 24, WideWidth - NarrowWidth - 24);
  coverLayout->addWidget(FCoverPicture, 1);
  FCoverPanel->hide();
  outer->addWidget(FCoverPanel);

  connect(FStatsAs, &QComboBox::currentIndexChanged, this, &TRecordStatisticsDialog::Fill);
  connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(CopyText()); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCoverCircle, &QPushButton::clicked, this, &TRecordStatisticsDialog::ToggleCoverCircle);
  // The dialog starts narrow with the side panel hidden; ToggleCoverCircle switches width and
  // panel together.
  setFixedWidth(NarrowWidth);
}

void TRecordStatisticsDialog::SetData(const TShootRecord &record) {
  FRecord = &record;
  Fill();
  // Opens as tall as its values (the first fill makes the precision rows), not at two thirds of the
  // screen; a lower screen cuts it down as it opens and the values scroll.
  const auto *scroll = findChild<QScrollArea *>(QStringLiteral("sbStatistics"));
  // The new height takes the dialog's hinted height, removes the scroll area's own hint and adds
  // its content's full hint, so all rows show without scrolling. This happens only before the
  // dialog is shown, leaving a later SetData at the user's size.
  if (!isVisible() && scroll && scroll->widget())
    resize(width(), sizeHint().height() - scroll->sizeHint().height() + scroll->widget()->sizeHint().height());
}

void TRecordStatisticsDialog::Fill() {
  if (!FRecord)
    return;
  const TRifleStatistics statistics = Statistics();
  // Every statistic is written in the chosen unit, and the panel and picture follow the same
  // choice.
  for (int i = 0; i < StatCount; ++i)
    FFields[std::size_t(i)]->setText(RecordStatText(statistics, TStat(i)));
  FPrecision->Fill(*FRecord, statistics.OutputType());
  FCoverPicture->update();
}

TRifleStatistics TRecordStatisticsDialog::Statistics() const {
  // The order must match the entries of "Statistics as"; the clamp sends -1, an empty selection,
  // to millimetres.
  static constexpr TStatOutput Outputs[] = {soMillimetres, soMinutes, soAdjustedMinutes, soInches};
  TRifleStatistics statistics(*FRecord);
  statistics.SetOutputType(Outputs[std::clamp(FStatsAs->currentIndex(), 0, 3)]);
  statistics.SetMoAConvention(ProgramSettings().MoAConvention());
  return statistics;
}

// Copies the texts as they stand in the fields, so the copy carries the unit currently shown.
QString TRecordStatisticsDialog::CopyText() const {
  std::array<QString, StatCount> texts;
  for (int i = 0; i < StatCount; ++i)
    texts[std::size_t(i)] = FFields[std::size_t(i)]->text();
  return RecordStatisticsCopyText(texts);
}

void TRecordStatisticsDialog::ToggleCoverCircle() {
  // The panel's hidden state decides the direction, so each click flips panel, button arrow and
  // width together.
  const bool widen = FCoverPanel->isHidden();
  FCoverPanel->setVisible(widen);
  FCoverCircle->setText(widen ? QStringLiteral("Cover Circle <<") : QStringLiteral("Cover Circle >>"));
  setFixedWidth(widen ? WideWidth : NarrowWidth);
}

void TRecordStatisticsDialog::Execute(QWidget *parent, const TShootRecord &record) {
  TRecordStatisticsDialog dialog(parent);
  dialog.SetData(record);
  dialog.exec();
}
