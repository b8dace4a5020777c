/*
 * Turns a shoot record into a target picture and writes such pictures as PNG files. The picture's
 * height follows the proportions of the record's range. Each file is named from a pattern filled
 * with the record's shooter, range and date. WriteRecordPictures drives the rest: for each record
 * of a recordset it loads the full record, picks a file name that no earlier picture of the run
 * has taken (ignoring case), renders and saves the picture, then releases the record. Every
 * failure is raised as EVantoroError.
 */
#include "target/uRecordPicture.h"

#include "foundation/uErrors.h"
#include "foundation/uUpdateScope.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <memory>

// Square unless the range has a positive width and height that differ. For a range 400 wide and
// 600 high at width 300, the height is 600/400*300 = 450. The clamp keeps a very flat range at one
// pixel or more.
QSize RecordPictureSize(const TRange *range, int width) {
  int height = width;
  if (range && range->Width() > 0 && range->Height() > 0 && range->Width() != range->Height())
    height = int(RoundHalfEven(double(range->Height()) / range->Width() * width));
  return QSize(width, std::max(height, 1));
}

QImage RenderRecordPicture(const TShootRecord &record, TMoAMode convention, int width) {
  // Checked before any drawing, so a bad width never reaches the painter.
  if (width < 1)
    throw EVantoroError(QStringLiteral("A picture must be at least 1 pixel wide, not %1.").arg(width));
  // A record whose range has gone is drawn on an empty card: the shots round the centre.
  const TRange emptyRange;
  const TRange &range = record.Range() ? *record.Range() : emptyRange;
  const QSize size = RecordPictureSize(&range, width);

  TTargetPainter painter(range, size, record.Shots());
  // A null image is reported as a size too large to be made.
  if (painter.Image().isNull())
    throw EVantoroError(
        QStringLiteral("A picture of %1 x %2 pixels is too large to be made.").arg(size.width()).arg(size.height()));
  {
    // All four settings are made inside one update scope, which ends before the image is returned.
    const TUpdateScope batch(painter);
    painter.SetMoAConvention(convention);
    painter.SetBackgroundColour(RecordPictureBackground);
    painter.SetPaintOptions(RecordPictureOptions);
    painter.SetGridSetting(tgoMinute);
  }
  return painter.Image();
}

namespace {

QString FillNamePattern(const TShootRecord &record) {
  // A missing shooter, range or details record leaves its token empty. The date uses the user's
  // locale in its short form.
  const QString name = record.Shooter() ? record.Shooter()->Name() : QString();
  const QString range = record.Range() ? record.Range()->Name() : QString();
  const QString dateTime = record.Details()
                               ? QLocale().toString(DateTimeToQDateTime(record.Details()->Date()), QLocale::ShortFormat)
                               : QString();
  // One pass, so that a name which itself holds "%range%" stays as it is.
  static const QRegularExpression token(QStringLiteral("%(name|range|datetime)%"),
                                        QRegularExpression::CaseInsensitiveOption);
  QString result;
  qsizetype last = 0;
  // Text between tokens is copied unchanged. Matching ignores case, so "%Name%" also takes the
  // shooter's name. With the pattern "%name% - %range%", shooter X and range Y, the result is "X -
  // Y".
  for (auto it = token.globalMatch(RecordPictureNamePattern); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    result += QStringView(RecordPictureNamePattern).mid(last, match.capturedStart() - last);
    const QString which = match.captured(1).toLower();
    result += which == u"name" ? name : which == u"range" ? range : dateTime;
    last = match.capturedEnd();
  }
  result += QStringView(RecordPictureNamePattern).mid(last);
  return result;
}

} // namespace

QString RecordPictureFileName(const QString &folder, const TShootRecord &record) {
  // The filled pattern is made a valid file name before ".png" is added. A pattern that fills to
  // nothing still yields a path in the folder.
  return QDir(folder).filePath(MakeValidFileName(FillNamePattern(record)) + QStringLiteral(".png"));
}

void SaveRecordPicture(const QImage &image, const QString &fileName) {
  // Written beside and renamed, so that a failed run never leaves half a picture.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EVantoroError(QStringLiteral("The picture \"%1\" cannot be written: %2").arg(fileName, file.errorString()));
  // A failed encoding discards the partly written file before the error is raised.
  if (!image.save(&file, "PNG")) {
    file.cancelWriting();
    throw EVantoroError(QStringLiteral("The picture \"%1\" cannot be written.").arg(fileName));
  }
  if (!file.commit())
    throw EVantoroError(QStringLiteral("The picture \"%1\" cannot be written: %2").arg(fileName, file.errorString()));
}

QStringList WriteRecordPictures(TProviderDetailsSql &records, const QString &folder, TMoAMode convention, int width) {
  if (!QDir(folder).exists())
    throw EVantoroError(QStringLiteral("The folder \"%1\" does not exist.").arg(folder));
  QStringList written;
  // Names are compared without regard to case, as the file systems of some users do.
  QSet<QString> used;
  for (int i = 0; i < records.Count(); ++i) {
    const TShootRecord &record = *records.FullRecord(i)->Data();
    // Removing the 4 characters of ".png" lets a counter go before the extension. A second "X.png"
    // becomes "X (2).png" and a third becomes "X (3).png".
    const QString base = RecordPictureFileName(folder, record).chopped(4);
    QString fileName = base + QStringLiteral(".png");
    // Only names chosen in this run are checked. A file already in the folder with the same name
    // is overwritten.
    for (int n = 2; used.contains(fileName.toCaseFolded()); ++n)
      fileName = base + QStringLiteral(" (%1).png").arg(n);
    used.insert(fileName.toCaseFolded());
    SaveRecordPicture(RenderRecordPicture(record, convention, width), fileName);
    written << fileName;
    // An exception from rendering or saving ends the loop. Pictures written before it stay on
    // disk, and the record being handled is not released.
    records.ReleaseFullRecord(i);
  }
  return written;
}
