#pragma once

// Pictures of single records, as the database window's "Output plots as images..." writes them:
// the target with the shots as their labels, the minute grid, the crosshair and the producer line,
// one PNG file per record named after the shooter, the range and the date.

#include "foundation/uGlobal.h"
#include "painter/uTargetPaint.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

class TProviderDetailsSql;
class TRange;
class TShootRecord;

// The picture's width unless the caller asks for another.
constexpr int RecordPictureWidth = 800;
// A light grey.
constexpr TColor RecordPictureBackground = 15658734;
constexpr TTargetPaintOptions RecordPictureOptions = TTargetPaintOptions(
    tpoTarget | tpoShots | tpoSighters | tpoGrid | tpoCrosshair | tpoShotsAsLetters | tpoProducerText);
// The file name before it is made valid; each token is replaced without regard to letter case.
inline const QString RecordPictureNamePattern = QStringLiteral("VTPlot - %name%, %range% (%datetime%)");

// `width` pixels wide and as high as the card's shape asks: square for a square card or a card
// without a size.
QSize RecordPictureSize(const TRange *range, int width = RecordPictureWidth);

// The picture of one record, its grid in minutes of the given convention. Raises EVantoroError
// for a width below 1 pixel or a picture too large to be made.
QImage RenderRecordPicture(const TShootRecord &record, TMoAMode convention, int width = RecordPictureWidth);

// The picture's file name in `folder`: the pattern filled with the shooter's name, the range's name
// and the record's date and time in the user's short format, made a valid file name without control
// characters, cut so that it and the temporary name of saving fit in the 255 bytes a file system
// takes for a name, plus ".png".
QString RecordPictureFileName(const QString &folder, const TShootRecord &record);

// Writes the image as a PNG file, replacing one of that name. Raises EVantoroError naming the file
// when it cannot be written.
void SaveRecordPicture(const QImage &image, const QString &fileName);

struct TRecordPicturesResult {
  QStringList Written;
  // One short line per picture that could not be written: the record's GUID, the start of the
  // shooter's name and the reason.
  QStringList Failed;
};

// One picture per record of the collection, in order, into an existing folder. Two records of the
// same shooter, range and minute would give the same name: the later ones get " (2)", " (3)"... so
// that no picture of this run replaces another. A picture that cannot be made or written is
// reported in Failed and the others are still written; only a missing folder raises EVantoroError.
TRecordPicturesResult WriteRecordPictures(TProviderDetailsSql &records, const QString &folder, TMoAMode convention,
                                          int width = RecordPictureWidth);
