#include "painter/uRecordPicture.h"

#include "foundation/uErrors.h"
#include "foundation/uFileWrite.h"
#include "foundation/uUpdateScope.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <memory>

QSize RecordPictureSize(const TRange *range, int width) {
  int height = width;
  if (range && range->Width() > 0 && range->Height() > 0 && range->Width() != range->Height())
    height = int(RoundHalfEven(double(range->Height()) / range->Width() * width));
  return QSize(width, std::max(height, 1));
}

QImage RenderRecordPicture(const TShootRecord &record, TMoAMode convention, int width) {
  if (width < 1)
    throw EVantoroError(QStringLiteral("A picture must be at least 1 pixel wide, not %1.").arg(width));
  // A record whose range has gone is drawn on an empty card: the shots round the centre.
  const TRange emptyRange;
  const TRange &range = record.Range() ? *record.Range() : emptyRange;
  const QSize size = RecordPictureSize(&range, width);

  TTargetPainter painter(range, size, record.Shots());
  if (painter.Image().isNull())
    throw EVantoroError(
        QStringLiteral("A picture of %1 x %2 pixels is too large to be made.").arg(size.width()).arg(size.height()));
  {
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

// Control characters (NUL, line breaks, escape sequences) have no place in a file name or a message.
QString WithoutControlCharacters(const QString &text) {
  QString result;
  result.reserve(text.size());
  for (const QChar c : text)
    if (c.category() != QChar::Other_Control)
      result += c;
  return result;
}

// The file name before its extension: the filled pattern, valid and clean.
QString PictureStem(const TShootRecord &record) {
  return WithoutControlCharacters(MakeValidFileName(FillNamePattern(record)));
}

// Most file systems take 255 bytes per name; UTF-8 is what Linux and macOS store. Saving writes a
// temporary file beside first, named after the picture plus ".XXXXXX", which must fit as well.
constexpr qsizetype cMaxFileNameBytes = 255 - 7;

// `stem` cut at a whole character so that it and `tail` (the uniqueness suffix and the extension,
// which are kept whole) fit in one file name.
QString FitFileName(const QString &stem, const QString &tail) {
  qsizetype budget = cMaxFileNameBytes - tail.toUtf8().size();
  qsizetype end = 0;
  while (end < stem.size()) {
    const bool pair = end + 1 < stem.size() && stem[end].isHighSurrogate() && stem[end + 1].isLowSurrogate();
    const char32_t code = pair ? QChar::surrogateToUcs4(stem[end], stem[end + 1]) : stem[end].unicode();
    const qsizetype units = pair ? 2 : 1;
    const qsizetype bytes = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    if (bytes > budget)
      break;
    budget -= bytes;
    end += units;
  }
  return stem.left(end) + tail;
}

// "Ann Example" or the first characters of a long name, for one line of a report.
QString ShortName(const TShootRecord &record) {
  constexpr qsizetype cMaxChars = 40;
  const QString name = WithoutControlCharacters(record.Shooter() ? record.Shooter()->Name() : QString());
  return name.size() <= cMaxChars ? name : name.left(cMaxChars) + QChar(0x2026);
}

} // namespace

QString RecordPictureFileName(const QString &folder, const TShootRecord &record) {
  return QDir(folder).filePath(FitFileName(PictureStem(record), QStringLiteral(".png")));
}

void SaveRecordPicture(const QImage &image, const QString &fileName) {
  // A regular file is written beside and renamed, so that a failed run never leaves half a picture.
  TFileWrite file(fileName);
  // A full disk or a closed pipe is reported by the commit, with the system's reason.
  if (!image.save(&file.Device(), "PNG") && !file.Failed())
    throw EVantoroError(QStringLiteral("The picture \"%1\" cannot be encoded as PNG.").arg(fileName));
  file.Commit();
}

TRecordPicturesResult WriteRecordPictures(TProviderDetailsSql &records, const QString &folder, TMoAMode convention,
                                          int width) {
  if (!QDir(folder).exists())
    throw EVantoroError(QStringLiteral("The folder \"%1\" does not exist.").arg(folder));
  TRecordPicturesResult result;
  const QDir dir(folder);
  // Names are compared without regard to case, as the file systems of some users do.
  QSet<QString> used;
  for (int i = 0; i < records.Count(); ++i) {
    const TShootRecord &record = *records.FullRecord(i)->Data();
    const QString stem = PictureStem(record);
    QString fileName = dir.filePath(FitFileName(stem, QStringLiteral(".png")));
    for (int n = 2; used.contains(fileName.toCaseFolded()); ++n)
      fileName = dir.filePath(FitFileName(stem, QStringLiteral(" (%1).png").arg(n)));
    used.insert(fileName.toCaseFolded());
    // One picture that fails takes nothing from the others.
    try {
      SaveRecordPicture(RenderRecordPicture(record, convention, width), fileName);
      result.Written << fileName;
    } catch (const EVantoroError &e) {
      const QString guid = record.Details() ? record.Details()->PrimaryKey() : QString();
      result.Failed << QStringLiteral("%1 \"%2\": %3").arg(guid, ShortName(record), e.Message());
    }
    records.ReleaseFullRecord(i);
  }
  return result;
}
