/*
 * Renders the help pages' statistics pictures, one small image per statistic, all over the same
 * ten-shot group. HelpStatisticsDrawings computes the group's mean, sample deviations and bounding
 * box once. It then gives each statistic a lambda that draws only its own marks. Draw wraps every
 * lambda in the same layers: grid and aiming mark, then the marks, then the shots, then the
 * caption. Pixel maps millimetres to pixels for all of them, so every picture shares one scale and
 * origin, and each file is named stat_ followed by its code.
 */
#include "helppics/uHelpDrawings.h"

#include "foundation/uGlobal.h"
#include "statistics/uCoveringCircle.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The group, in millimetres from the aiming mark (X to the right, Y upwards), and two sighters.
const TRealPoints Group = {{2, 10}, {10, 8}, {5, 0}, {12, 2}, {-2, 4}, {8, -3}, {4, 6}, {14, 9}, {0, -1}, {7, 3}};
// These points are drawn only in the MSD picture, labelled A and B in this order.
const TRealPoints Sighters = {{-15, 17}, {-7, 12}};

// With Origin and Scale, this size shows about -20 to 23 mm across and -12 to 23 mm up, which is
// enough for the group and the sighters.
constexpr int Width = 280;
constexpr int Height = 230;
constexpr double Scale = 6.5; // pixels per millimetre
const QPointF Origin(132, 150);

const QColor ShotColour(25, 60, 140);
const QColor MarkColour(200, 30, 30);
// The fill is translucent so the grid stays visible under shaded areas.
const QColor AreaColour(200, 30, 30, 45);

// Y is flipped because image rows grow downwards: the mean (6, 3.8) lands at pixel (171, 125.3).
QPointF Pixel(const TRealPoint &p) { return {Origin.x() + p.X * Scale, Origin.y() - p.Y * Scale}; }

TRealPoint Mean(const TRealPoints &points) {
  TRealPoint mean;
  for (const TRealPoint &p : points) {
    mean.X += p.X;
    mean.Y += p.Y;
  }
  // Expects a non-empty set; only Group is passed, and its mean is (6, 3.8).
  mean.X /= double(points.size());
  mean.Y /= double(points.size());
  return mean;
}

double SampleDeviation(const TRealPoints &points, bool horizontal) {
  const TRealPoint mean = Mean(points);
  double sum = 0;
  for (const TRealPoint &p : points) {
    const double d = horizontal ? p.X - mean.X : p.Y - mean.Y;
    sum += d * d;
  }
  // Divides by n - 1, so it needs at least two points. For Group it gives about 5.19 mm across
  // (sqrt of 242 / 9) and 4.42 mm up (sqrt of 175.6 / 9).
  return std::sqrt(sum / double(points.size() - 1));
}

struct TBox {
  double Left, Right, Bottom, Top;
};

TBox Bounds(const TRealPoints &points) {
  // Seeding from the first point needs no sentinel values; for Group the box is X -2 to 14 and Y
  // -3 to 10. Top holds the larger Y, which Pixel turns into the smaller row.
  TBox box{points[0].X, points[0].X, points[0].Y, points[0].Y};
  for (const TRealPoint &p : points) {
    box.Left = std::min(box.Left, p.X);
    box.Right = std::max(box.Right, p.X);
    box.Bottom = std::min(box.Bottom, p.Y);
    box.Top = std::max(box.Top, p.Y);
  }
  return box;
}

QPen MarkPen(double width = 2.0, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(MarkColour, width, style);
  pen.setCapStyle(Qt::RoundCap);
  return pen;
}

void Arrow(QPainter &painter, QPointF from, QPointF to) {
  painter.setPen(MarkPen(1.6));
  painter.drawLine(from, to);
  const QPointF d = to - from;
  const double length = std::hypot(d.x(), d.y());
  // Below one pixel the unit vector would come from dividing by almost nothing, so the line is
  // left without heads.
  if (length < 1)
    return;
  const QPointF u = d / length;
  const QPointF n(-u.y(), u.x());
  // One head goes at each end, and the one at from points back along -u. Each head is a triangle 7
  // px long and 7 px wide at its base.
  for (const auto &[tip, dir] : {std::pair{to, u}, std::pair{from, -u}}) {
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - dir * 7 + n * 3.5);
    head.lineTo(tip - dir * 7 - n * 3.5);
    head.closeSubpath();
    painter.fillPath(head, MarkColour);
  }
}

void Caption(QPainter &painter, const QString &code, const QString &text) {
  QFont font = painter.font();
  font.setPixelSize(15);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRectF(8, 4, Width - 16, 20), Qt::AlignLeft | Qt::AlignVCenter, code);
  font.setBold(false);
  font.setPixelSize(12);
  painter.setFont(font);
  // The nearly opaque white band, 24 px high, fades whatever lies under the caption text.
  painter.fillRect(QRectF(0, Height - 24, Width, 24), QColor(255, 255, 255, 225));
  painter.setPen(QColor(70, 70, 70));
  painter.drawText(QRectF(8, Height - 22, Width - 16, 18), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void Background(QPainter &painter) {
  // The whole image is painted first because the QImage is created without being cleared.
  painter.fillRect(0, 0, Width, Height, Qt::white);
  painter.setPen(QPen(QColor(232, 232, 232), 1));
  // Grid lines are drawn every 5 mm, and each runs from -30 to 40 mm so it crosses the whole
  // picture.
  for (int mm = -20; mm <= 30; mm += 5) {
    painter.drawLine(Pixel({double(mm), -30}), Pixel({double(mm), 40}));
    painter.drawLine(Pixel({-30, double(mm)}), Pixel({40, double(mm)}));
  }
  // The aiming mark: where the sights were pointed.
  painter.setPen(QPen(QColor(60, 140, 60), 1.5));
  painter.drawLine(Origin - QPointF(10, 0), Origin + QPointF(10, 0));
  painter.drawLine(Origin - QPointF(0, 10), Origin + QPointF(0, 10));
  painter.drawEllipse(Origin, 4, 4);
}

void Shots(QPainter &painter, const TRealPoints &points = Group) {
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(ShotColour);
  for (const TRealPoint &p : points)
    painter.drawEllipse(Pixel(p), 4.5, 4.5);
  // The brush is reset so that later outlines drawn with this painter are not filled.
  painter.setBrush(Qt::NoBrush);
}

void MeanMark(QPainter &painter) {
  const QPointF m = Pixel(Mean(Group));
  painter.setPen(MarkPen(2));
  painter.drawLine(m - QPointF(5, 5), m + QPointF(5, 5));
  painter.drawLine(m - QPointF(5, -5), m + QPointF(5, -5));
}

using TDraw = std::function<void(QPainter &)>;

QImage Draw(const QString &code, const QString &text, const TDraw &marks) {
  // Layer order matters: the marks lie under the shots so the dots stay visible, and the caption
  // comes last so its band covers anything reaching the bottom.
  QImage image(Width, Height, QImage::Format_ARGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  Background(painter);
  marks(painter);
  Shots(painter);
  Caption(painter, code, text);
  return image;
}

} // namespace

std::vector<THelpDrawing> HelpStatisticsDrawings() {
  std::vector<THelpDrawing> drawings;
  const TRealPoint mean = Mean(Group);
  const double sdh = SampleDeviation(Group, true);
  const double sdv = SampleDeviation(Group, false);
  const TBox box = Bounds(Group);
  // The lambdas capture mean, sdh, sdv and box by reference; they run inside add, while those
  // locals still exist.
  auto add = [&drawings](const char *code, const QString &text, const TDraw &marks) {
    drawings.push_back(
        {QStringLiteral("stat_%1.png").arg(QString::fromLatin1(code)), Draw(QString::fromLatin1(code), text, marks)});
  };

  add("SDR", QStringLiteral("a circle of this radius round the centre"), [&](QPainter &p) {
    // The radius is the hypotenuse of the two deviations, about 6.81 mm or 44 px for Group.
    const double r = std::hypot(sdh, sdv) * Scale;
    p.setBrush(AreaColour);
    p.setPen(MarkPen(1.5, Qt::DashLine));
    p.drawEllipse(Pixel(mean), r, r);
    p.setBrush(Qt::NoBrush);
    MeanMark(p);
  });
  add("SDH", QStringLiteral("one deviation either side, left and right"), [&](QPainter &p) {
    // A vertical band from about 0.8 to 11.2 mm, reaching past the top and bottom of the picture.
    p.fillRect(QRectF(Pixel({mean.X - sdh, 40}), Pixel({mean.X + sdh, -30})), AreaColour);
    MeanMark(p);
  });
  add("SDV", QStringLiteral("one deviation either side, up and down"), [&](QPainter &p) {
    p.fillRect(QRectF(Pixel({-30, mean.Y + sdv}), Pixel({40, mean.Y - sdv})), AreaColour);
    MeanMark(p);
  });
  add("MHD", QStringLiteral("the average of the red distances"), [&](QPainter &p) {
    p.setPen(MarkPen(1, Qt::DashLine));
    p.drawLine(Pixel({mean.X, -30}), Pixel({mean.X, 40}));
    p.setPen(MarkPen(2));
    // Each line runs horizontally from a shot to the dashed mean line, so its length is that
    // shot's sideways distance from the mean.
    for (const TRealPoint &s : Group)
      p.drawLine(Pixel(s), Pixel({mean.X, s.Y}));
  });
  add("MVD", QStringLiteral("the average of the red distances"), [&](QPainter &p) {
    p.setPen(MarkPen(1, Qt::DashLine));
    p.drawLine(Pixel({-30, mean.Y}), Pixel({40, mean.Y}));
    p.setPen(MarkPen(2));
    for (const TRealPoint &s : Group)
      p.drawLine(Pixel(s), Pixel({s.X, mean.Y}));
  });
  add("EXS", QStringLiteral("the two shots furthest apart"), [&](QPainter &p) {
    // Every ordered pair is tried, self-pairs included, and the strict comparison keeps the first
    // maximum: (14, 9) to (0, -1), about 17.2 mm apart.
    std::pair<TRealPoint, TRealPoint> far{Group[0], Group[0]};
    double best = -1;
    for (const TRealPoint &a : Group)
      for (const TRealPoint &b : Group)
        if (const double d = std::hypot(a.X - b.X, a.Y - b.Y); d > best) {
          best = d;
          far = {a, b};
        }
    Arrow(p, Pixel(far.first), Pixel(far.second));
  });
  add("EHD", QStringLiteral("widest shot to widest shot, sideways"), [&](QPainter &p) {
    p.setPen(MarkPen(1, Qt::DashLine));
    p.drawLine(Pixel({box.Left, -30}), Pixel({box.Left, 40}));
    p.drawLine(Pixel({box.Right, -30}), Pixel({box.Right, 40}));
    // The arrow sits 4 mm below the lowest shot so it does not cross any shot.
    Arrow(p, Pixel({box.Left, box.Bottom - 4}), Pixel({box.Right, box.Bottom - 4}));
  });
  add("EVD", QStringLiteral("highest shot to lowest shot"), [&](QPainter &p) {
    p.setPen(MarkPen(1, Qt::DashLine));
    p.drawLine(Pixel({-30, box.Top}), Pixel({40, box.Top}));
    p.drawLine(Pixel({-30, box.Bottom}), Pixel({40, box.Bottom}));
    // The arrow sits 4 mm right of the widest shot for the same reason.
    Arrow(p, Pixel({box.Right + 4, box.Bottom}), Pixel({box.Right + 4, box.Top}));
  });
  add("DIA", QStringLiteral("the diagonal of the box round the group"), [&](QPainter &p) {
    p.setPen(MarkPen(1, Qt::DashLine));
    p.drawRect(QRectF(Pixel({box.Left, box.Top}), Pixel({box.Right, box.Bottom})));
    Arrow(p, Pixel({box.Left, box.Bottom}), Pixel({box.Right, box.Top}));
  });
  add("SUM", QStringLiteral("many sizes added into one figure"), [&](QPainter &p) {
    p.setPen(MarkPen(1, Qt::DashLine));
    p.drawRect(QRectF(Pixel({box.Left, box.Top}), Pixel({box.Right, box.Bottom})));
    // The lines start at Origin, the aiming mark, rather than at the group's mean.
    const TCircle circle = TCoveringCircle::CalculateCoveringCircle(Group);
    p.drawEllipse(Pixel(circle.Center), circle.Radius * Scale, circle.Radius * Scale);
    p.setPen(MarkPen(1.5));
    for (const TRealPoint &s : Group)
      p.drawLine(Origin, Pixel(s));
  });
  add("PROD", QStringLiteral("many sizes multiplied into one figure"), [&](QPainter &p) {
    p.setPen(MarkPen(1, Qt::DashLine));
    p.drawRect(QRectF(Pixel({box.Left, box.Top}), Pixel({box.Right, box.Bottom})));
    const TCircle circle = TCoveringCircle::CalculateCoveringCircle(Group);
    p.drawEllipse(Pixel(circle.Center), circle.Radius * Scale, circle.Radius * Scale);
    // A third outline, the SDR circle round the mean, is added to the box and the covering circle.
    const double r = std::hypot(sdh, sdv) * Scale;
    p.drawEllipse(Pixel(mean), r, r);
  });
  add("MGR", QStringLiteral("the average distance from the aiming mark"), [&](QPainter &p) {
    p.setPen(MarkPen(1.8));
    for (const TRealPoint &s : Group)
      p.drawLine(Origin, Pixel(s));
  });
  add("MSD", QStringLiteral("how far the sighters (A, B) fell from the aim"), [&](QPainter &p) {
    p.setPen(MarkPen(1.8));
    for (const TRealPoint &s : Sighters)
      p.drawLine(Origin, Pixel(s));
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    char letter = 'A';
    // White discs cover the line ends and carry the letters, so the first sighter shows A and the
    // second B.
    for (const TRealPoint &s : Sighters) {
      p.setPen(QPen(ShotColour, 1.5));
      p.setBrush(Qt::white);
      p.drawEllipse(Pixel(s), 7, 7);
      p.drawText(QRectF(Pixel(s) - QPointF(7, 7), QSizeF(14, 14)), Qt::AlignCenter, QString(QLatin1Char(letter++)));
    }
    p.setBrush(Qt::NoBrush);
  });
  add("CCA", QStringLiteral("the smallest circle round every shot"), [&](QPainter &p) {
    const TCircle circle = TCoveringCircle::CalculateCoveringCircle(Group);
    p.setBrush(AreaColour);
    p.setPen(MarkPen(1.5));
    p.drawEllipse(Pixel(circle.Center), circle.Radius * Scale, circle.Radius * Scale);
    p.setBrush(Qt::NoBrush);
    // A horizontal diameter through the centre marks the circle's size.
    Arrow(p, Pixel({circle.Center.X - circle.Radius, circle.Center.Y}),
          Pixel({circle.Center.X + circle.Radius, circle.Center.Y}));
  });
  add("NMS", QStringLiteral("the score as a share of the best possible"), [&](QPainter &p) {
    // Scoring rings round the aiming mark: every shot's score counts, not its position.
    const double radii[] = {18, 12, 6};
    const QColor fills[] = {QColor(245, 245, 245), QColor(225, 225, 225), QColor(200, 200, 200)};
    // Rings are drawn largest first so each smaller, darker one paints over the last: 18, 12 and 6
    // mm become radii of 117, 78 and 39 px. The shots that Draw adds afterwards sit on top.
    for (int i = 0; i < 3; ++i) {
      p.setPen(QPen(QColor(120, 120, 120), 1));
      p.setBrush(fills[i]);
      p.drawEllipse(Origin, radii[i] * Scale, radii[i] * Scale);
    }
    p.setBrush(Qt::NoBrush);
  });
  return drawings;
}
