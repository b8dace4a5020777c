// The record window's graph labels at real sight settings: a card fired at 9 to 18 minutes of
// elevation, in a large desktop font and a low window. No label may be cut to "..." and every label
// lies within its graph.

#include "TargetFixture.h"

#include "support/Screenshots.h"

#include <QAction>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>

namespace {

using namespace TargetTest;

class TargetAxisLabels : public TTargetTestBase {
protected:
  void SetUp() override {
    TTargetTestBase::SetUp();
    TLocalSettings &settings = ProgramSettings().LocalSettings(QStringLiteral("TTarget"));
    const QString res = ProgramSettings().Constants().SettingsSections().Res();
    settings.WriteBool(res, QStringLiteral("LeftGraph"), true);
    settings.WriteBool(res, QStringLiteral("BottomGraph"), true);
  }

  // The texts the graph draws on its axes, with their places in the view.
  static std::vector<std::pair<QString, QRectF>> DrawnLabels(QChartView *view) {
    std::vector<std::pair<QString, QRectF>> labels;
    for (QGraphicsItem *item : view->scene()->items())
      if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
        labels.emplace_back(text->toPlainText(), view->mapFromScene(text->sceneBoundingRect()).boundingRect());
    return labels;
  }
};

TEST_F(TargetAxisLabels, ElevationLabelsAtRealSightSettingsAreWhole) {
  // The mean corrected elevation, -13.235', puts the bottom of the elevation axis 0.015' below a
  // whole minute (the card spans 6.25' either side), where a label falls right at the axis's end.
  const double elevations[] = {9, 10, 11, 12, 13, 14, 15, 16, 16.35, 16};
  std::vector<TShotDef> shots;
  for (int i = 0; i < 10; ++i)
    shots.push_back({(i % 3 - 1) * 40, 0, elevations[i]});
  // A large desktop font, as a shooter with poorer eyes sets it.
  const QFont before = QApplication::font();
  QFont large = before;
  large.setPointSizeF(before.pointSizeF() * 1.6);
  QApplication::setFont(large);
  TTarget *window = Open(AddRecord(AddForm(0, 10), shots));
  QApplication::setFont(before);
  auto *elevation = window->findChild<QChartView *>(QStringLiteral("teeLeft"));
  ASSERT_NE(elevation, nullptr);
  for (const QSize size : {QSize(900, 700), QSize(1100, 900), QSize(700, 520)}) {
    for (const bool corrected : {true, false}) {
      SCOPED_TRACE(testing::Message() << size.height() << (corrected ? " corrected" : " fall"));
      window->resize(size);
      QAction *plot = window->Action(QStringLiteral("mniPlotCorrectedShot"));
      if (plot->isChecked() != corrected)
        plot->trigger();
      QApplication::processEvents();
      const auto labels = DrawnLabels(elevation);
      ASSERT_FALSE(labels.empty());
      TestSupport::SaveScreenshot(*elevation,
                                  QStringLiteral("elevation-labels-%1-%2.png")
                                      .arg(size.height())
                                      .arg(corrected ? QStringLiteral("corrected") : QStringLiteral("fall")));
      for (const auto &[text, place] : labels) {
        EXPECT_FALSE(text.contains(QChar(0x2026)) || text.contains(QStringLiteral("..."))) << text.toStdString();
        EXPECT_GE(place.left(), 0) << text.toStdString();
        EXPECT_LE(place.right(), elevation->width()) << text.toStdString();
      }
    }
  }
}

} // namespace
