#pragma once

// Pictures and PDF pages written into files through the device-safe writer (TFileWrite): a regular
// file is replaced only once the picture is complete, a device or a pipe is written in place, and
// a failed write is an error that names the file and the system's reason, whoever painted into it.
// QtGui and QtSvg only.

#include <QString>

#include <functional>

class QImage;
class QPainter;
class QPdfWriter;
class QSize;

// Writes `image` in `format` ("PNG", "JPG", "BMP") at `quality` (-1 for the format's default).
// Raises EVantoroError naming the file when it cannot be written or the image cannot be encoded.
void WriteImageFile(const QString &fileName, const QImage &image, const char *format, int quality = -1);

// Writes an SVG picture of `size` pixels (its view box) that `draw` paints; its size in millimetres
// follows `resolution` in dots per inch (the generator's own default when it is not positive).
void WriteSvgFile(const QString &fileName, const QSize &size, const QString &title,
                  const std::function<void(QPainter &)> &draw, int resolution = 0);

// Writes a PDF document: `setup` gives the writer its title, resolution and page layout before the
// painting starts, `draw` paints the pages (and starts new ones on the writer).
void WritePdfFile(const QString &fileName, const std::function<void(QPdfWriter &)> &setup,
                  const std::function<void(QPainter &, QPdfWriter &)> &draw);
