/*
 * Tests the printed plot sheet. A TPlotSheet built from a range, a form and a minute mode supplies
 * the shot-list labels and detail fields, and PlotSheetRingColour maps ring colours for print.
 * GetPrintCells lays one, two or four sheets out on a page, DrawPlotSheetPage paints them into
 * those cells, and WritePlotSheetPdf writes whole pages. The drawing test lays GetPrintCells over
 * what DrawPlotSheetPage returns, so both must give the same layout for the same page and
 * resolution.
 */
#include "reports/uPlotSheetGen.h"

#include "support/TestSupport.h"

#include "model/uDataTypes.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Five rings of 50 to 250 mm on a 300-yard range; the two inner rings have colour 0, which the
// ring-colour test expects to print light grey.
std::unique_ptr<TRange> MakeRange() {
  auto range = std::make_unique<TRange>();
  range->SetName(QStringLiteral("300 yards"));
  range->SetDistance(YardsToMetres(300) * 1000);
  range->SetWidth(1200);
  range->SetHeight(1200);
  for (int i = 1; i <= 5; ++i) {
    TRangeRing *ring = range->Rings().Add();
    ring->SetRadius(i * 50);
    ring->SetRingColour(i <= 2 ? 0 : RGBToColor(255, 255, 255));
  }
  return range;
}

std::unique_ptr<TShootForm> MakeForm(int sighters, int shots) {
  auto form = std::make_unique<TShootForm>();
  form->SetName(QStringLiteral("2+10"));
  form->SetSighters(sighters);
  form->SetShots(shots);
  return form;
}

// A pixel is white only when every channel is above 250, so near-white pixels do not count as ink.
bool IsWhite(QRgb pixel) { return qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) > 250; }

// The smallest rectangle holding every pixel that is not white, within `area`.
QRect InkBounds(const QImage &image, const QRect &area) {
  // An empty QRect united with a 1x1 rectangle becomes that rectangle, so bounds stays empty when
  // no pixel in the area is inked.
  QRect bounds;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (!IsWhite(image.pixel(x, y)))
        bounds |= QRect(x, y, 1, 1);
  return bounds;
}

} // namespace

TEST(PlotSheet, ShotListAndDetailsFollowTheFormAndRange) {
  const auto range = MakeRange();
  // With 2 sighters and 10 shots the list letters the sighters A and B and numbers the scored
  // shots 1 to 10, twelve labels in all.
  const TPlotSheet sheet(*range, *MakeForm(2, 10), mmTrueMinutes);
  EXPECT_EQ(sheet.ShotListLabels(), (QStringList{"A", "B", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  EXPECT_EQ(sheet.Shots(), 10);
  EXPECT_EQ(TPlotSheet::DetailLabels(),
            (QStringList{"Shooter", "Form", "Range", "Date/Time", "Sights", "Comments", "SCORE"}));
  EXPECT_EQ(sheet.DetailValue(1), QStringLiteral("2+10"));
  EXPECT_EQ(sheet.DetailValue(2), QStringLiteral("300 yards"));
  // Index 0 is "Shooter", which neither the range nor the form supplies, so it stays empty.
  EXPECT_EQ(sheet.DetailValue(0), QString());
}

TEST(PlotSheet, BlackRingsPrintLightGrey) {
  // Only pure black is changed: RGB(0, 0, 1), one step away, is kept as it is.
  EXPECT_EQ(PlotSheetRingColour(0), RGBToColor(192, 192, 192));
  EXPECT_EQ(PlotSheetRingColour(RGBToColor(0, 0, 1)), RGBToColor(0, 0, 1));
  EXPECT_EQ(PlotSheetRingColour(RGBToColor(255, 255, 255)), RGBToColor(255, 255, 255));
}

// An A4 page at 600 dots per inch: margins of 236 dots (10 mm) left, top and right and 590 dots
// (25 mm) at the bottom, 236 dots between the sheets.
TEST(PlotSheet, PrintCellsKeepTheMarginsAndTheGap) {
  struct TCase {
    int Count;
    std::vector<QRect> Cells;
    bool Turned;
  };
  // Page 4960 x 7016 less 236 on the left and right is 4488 wide. One sheet gets 7016 - 236 - 590
  // = 6190 high. Two rows share (6190 - 236) / 2 = 2977, and the second row starts at 236 + 2977 +
  // 236 = 3449. Two columns share (4488 - 236) / 2 = 2126, and the second column starts at 2598.
  // The cells expected to be turned are the ones taller than wide.
  const TCase cases[] = {
      {1, {QRect(236, 236, 4488, 6190)}, true},
      {2, {QRect(236, 236, 4488, 2977), QRect(236, 3449, 4488, 2977)}, false},
      {4,
       {QRect(236, 236, 2126, 2977), QRect(2598, 236, 2126, 2977), QRect(236, 3449, 2126, 2977),
        QRect(2598, 3449, 2126, 2977)},
       true},
  };
  const QSize page(4960, 7016);
  for (const TCase &c : cases) {
    const std::vector<QRect> cells = GetPrintCells(c.Count, page, 600, 600);
    EXPECT_EQ(cells, c.Cells) << c.Count;
    EXPECT_EQ(PlotSheetTurned(cells), c.Turned) << c.Count;
    // The bottom margin is kept and, between rows, the gap is whole.
    EXPECT_EQ(page.height() - (cells.back().top() + cells.back().height()), 590) << c.Count;
    if (c.Count > 1) {
      // cells[Count / 2] is the first cell of the second row: index 1 for two sheets and index 2
      // for four.
      EXPECT_EQ(cells[c.Count / 2].top() - (cells[0].top() + cells[0].height()), 236) << c.Count;
    }
  }
  // On a landscape page nothing is turned.
  EXPECT_FALSE(PlotSheetTurned(GetPrintCells(1, QSize(7016, 4960), 600, 600)));
  EXPECT_FALSE(PlotSheetTurned(GetPrintCells(4, QSize(7016, 4960), 600, 600)));
}

// The sheets as drawn: each inside its cell, filling it in one direction, and nothing drawn in the
// margins or the gaps.
TEST(PlotSheet, SheetsAreDrawnInsideTheirCells) {
  const auto range = MakeRange();
  const TPlotSheet sheet(*range, *MakeForm(2, 10), mmTrueMinutes);
  // A4 at 60 dots per inch.
  const QSize page(496, 702);
  for (const int count : {1, 2, 4}) {
    QImage image(page, QImage::Format_RGB32);
    // 60 dots per inch is 60 / 0.0254, which rounds to 2362 dots per metre, so the image carries
    // the same resolution that is passed to the drawing.
    image.setDotsPerMeterX(qRound(60 / 0.0254));
    image.setDotsPerMeterY(qRound(60 / 0.0254));
    image.fill(Qt::white);
    std::vector<QRectF> drawn;
    {
      QPainter painter(&image);
      // The painter ends with the block, so the drawing is finished before any pixel is read.
      drawn = DrawPlotSheetPage(painter, page, 60, 60, sheet, count);
    }
    const std::vector<QRect> cells = GetPrintCells(count, page, 60, 60);
    ASSERT_EQ(drawn.size(), cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const QRectF cell(cells[i]);
      // The 0.01 slack on every side allows for rounding in the floating-point rectangles.
      EXPECT_TRUE(cell.adjusted(-0.01, -0.01, 0.01, 0.01).contains(drawn[i])) << count << " " << i;
      EXPECT_TRUE(qAbs(drawn[i].width() - cell.width()) < 0.01 || qAbs(drawn[i].height() - cell.height()) < 0.01);
      // Turned sheets are taller than wide.
      EXPECT_EQ(drawn[i].height() > drawn[i].width(), PlotSheetTurned(cells)) << count;
      // Ink inside the sheet, none outside the cells.
      EXPECT_FALSE(InkBounds(image, drawn[i].toAlignedRect() & image.rect()).isEmpty());
    }
    // Painting every cell white on a copy leaves only what was drawn in the margins and gaps, and
    // any of it is then found over the whole image.
    QRect outside = image.rect();
    QImage masked = image;
    {
      QPainter painter(&masked);
      for (const QRect &cell : cells)
        painter.fillRect(cell, Qt::white);
    }
    EXPECT_TRUE(InkBounds(masked, outside).isEmpty())
        << count << ": ink at " << InkBounds(masked, outside).x() << "," << InkBounds(masked, outside).y();
  }
}

TEST(PlotSheet, PdfHasA4PagesOfSheets) {
  const auto range = MakeRange();
  const TPlotSheet sheet(*range, *MakeForm(2, 15), mmTrueMinutes);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const int count : {4, 2, 1}) {
    const QString file = dir.filePath(QStringLiteral("sheets%1.pdf").arg(count));
    // Whatever the number of sheets per page, each file is expected to hold two /Type /Page
    // entries.
    WritePlotSheetPdf(file, sheet, count, 2);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    ASSERT_TRUE(bytes.startsWith("%PDF"));
    // A4 is 595.28 x 841.89 points.
    const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    const QRegularExpressionMatch match = mediaBox.match(QString::fromLatin1(bytes));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_NEAR(match.captured(1).toDouble(), 595.28, 0.5);
    EXPECT_NEAR(match.captured(2).toDouble(), 841.89, 0.5);
    // The \b keeps "/Type /Pages", the page tree, from being counted as a page.
    EXPECT_EQ(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type /Page\\b"))), 2) << count;
  }
}
