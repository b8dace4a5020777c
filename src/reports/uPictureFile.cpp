/*
 * Writes raster images, SVG pictures and PDF documents through a TFileWrite. Each function opens
 * the file, lets a Qt image writer or painter put the content into the file's device, and calls
 * Commit last. Problems found before or while starting the output become an EVantoroError through
 * CannotPaint, but only while the file itself reports no failure.
 */
#include "reports/uPictureFile.h"

#include "foundation/uErrors.h"
#include "foundation/uFileWrite.h"

#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QRect>
#include <QSize>
#include <QSvgGenerator>

namespace {

// Marked noreturn so that callers can use it as the end of a failing branch; the message always
// names the file.
[[noreturn]] void CannotPaint(const QString &fileName, const QString &what) {
  throw EVantoroError(QStringLiteral("Cannot write the file \"%1\": %2").arg(fileName, what));
}

} // namespace

// A null image is refused before the file is opened. When the write fails and the file reports a
// failure, nothing is raised here and control goes on to Commit.
void WriteImageFile(const QString &fileName, const QImage &image, const char *format, int quality) {
  if (image.isNull())
    CannotPaint(fileName, QStringLiteral("there is no picture to write"));
  TFileWrite file(fileName);
  QImageWriter writer(&file.Device(), format);
  writer.setQuality(quality);
  if (!writer.write(image)) {
    // A full disk or a closed pipe says so; otherwise the encoder failed.
    if (!file.Failed())
      CannotPaint(fileName, QStringLiteral("the picture cannot be encoded as %1 (%2)")
                                .arg(QString::fromLatin1(format), writer.errorString()));
  }
  file.Commit();
}

void WriteSvgFile(const QString &fileName, const QSize &size, const QString &title,
                  const std::function<void(QPainter &)> &draw, int resolution) {
  if (size.isEmpty())
    CannotPaint(fileName, QStringLiteral("the picture has no size"));
  TFileWrite file(fileName);
  {
    // The generator and painter live in this block, so the painter has ended and both are
    // destroyed before Commit runs.
    QSvgGenerator generator;
    generator.setOutputDevice(&file.Device());
    if (resolution > 0)
      generator.setResolution(resolution);
    generator.setSize(size);
    // A view box equal to the size makes one drawing unit one pixel: for a 400 x 300 size, draw
    // paints in 0..400 by 0..300.
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(title);
    QPainter painter;
    // If begin fails while the file reports a failure, nothing is raised: the painter stays
    // inactive, draw is skipped and Commit follows.
    if (!painter.begin(&generator) && !file.Failed())
      CannotPaint(fileName, QStringLiteral("the picture cannot be started"));
    if (painter.isActive()) {
      draw(painter);
      painter.end();
    }
  }
  file.Commit();
}

void WritePdfFile(const QString &fileName, const std::function<void(QPdfWriter &)> &setup,
                  const std::function<void(QPainter &, QPdfWriter &)> &draw) {
  TFileWrite file(fileName);
  {
    // As in WriteSvgFile, the writer must be destroyed before Commit, and setup runs before begin
    // so its layout applies to the first page.
    QPdfWriter writer(&file.Device());
    setup(writer);
    QPainter painter;
    if (!painter.begin(&writer) && !file.Failed())
      CannotPaint(fileName, QStringLiteral("the document cannot be started"));
    if (painter.isActive()) {
      draw(painter, writer);
      painter.end();
    }
  }
  file.Commit();
}
