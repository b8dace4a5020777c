// vantoro-cli plot: the picture of one record, or of every record, as the database window's
// "Output plots as images..." writes them.

#include "cli/uCliCommon.h"

#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "painter/uRecordPicture.h"

#include <QDir>

namespace {

// Wider pictures would take gigabytes of memory.
constexpr int cMaxPictureWidth = 10000;

// Takes --size out of the arguments, and without it the picture gets RecordPictureWidth. toInt
// fails on anything but a whole number, so "640px" or an empty value is a usage error, as are 0
// and 10001. "640" gives 640.
int ParseWidth(TCliContext &context) {
  const std::optional<QString> text = context.TakeValue(QStringLiteral("size"));
  if (!text)
    return RecordPictureWidth;
  bool ok = false;
  const int width = text->toInt(&ok);
  if (!ok || width < 1 || width > cMaxPictureWidth)
    throw ECliUsage(QStringLiteral("--size must be a number of pixels from 1 to %1").arg(cMaxPictureWidth));
  return width;
}

int RunPlot(TCliContext &context) {
  const bool all = context.TakeFlag(QStringLiteral("all"));
  const int width = ParseWidth(context);
  // The one convention from the program settings goes both to the recordset and to the renderer,
  // so the shots are computed and drawn in the same convention.
  const TMoAMode convention = ProgramSettings().MoAConvention();
  QTextStream &out = context.Out();

  if (all) {
    // With --all there must be exactly one positional, the folder. mkpath also creates any missing
    // parent folders.
    const QString folder = context.Positionals(1, 1).constFirst();
    if (!QDir().mkpath(folder))
      throw EVantoroError(QStringLiteral("The folder \"%1\" cannot be created.").arg(folder));
    std::unique_ptr<TProviderDetailsSql> records = context.Database().DetailsInterface().GetRecordset();
    records->SetMoAConvention(convention);
    // The result keeps the written files and the failures apart, so both can be reported below.
    const TRecordPicturesResult result = WriteRecordPictures(*records, folder, convention, width);
    for (const QString &file : result.Written)
      out << QDir::toNativeSeparators(file) << '\n';
    if (result.Failed.isEmpty())
      return 0;
    // The written files are flushed to standard output before the error lines. That way, when both
    // streams go to one terminal, the list comes out ahead of the failures.
    out.flush();
    for (const QString &failure : result.Failed)
      context.Err() << "vantoro-cli plot: not written: " << failure << '\n';
    context.Err() << "vantoro-cli plot: " << result.Failed.size() << " of " << records->Count()
                  << " pictures could not be written\n";
    // Exit code 2 tells a partial failure apart from success (0). Nothing here removes the
    // pictures that were written.
    return 2;
  }

  // Without --all there must be exactly two positionals: the record's GUID and the output file.
  const QStringList args = context.Positionals(2, 2);
  std::unique_ptr<TProviderDetailsSql> records = RecordOfGuidArgument(context, args[0]);
  records->SetMoAConvention(convention);
  // The recordset from RecordOfGuidArgument holds the one record at index 0.
  SaveRecordPicture(RenderRecordPicture(*records->FullRecord(0)->Data(), convention, width), args[1]);
  out << QDir::toNativeSeparators(args[1]) << '\n';
  return 0;
}

const TCliRegistrar registrar({QStringLiteral("plot"),
                               QStringLiteral("plot GUID OUT.png [--size PIXELS] | plot --all FOLDER [--size PIXELS]"),
                               QStringLiteral("the picture of one record, or one picture per record into a folder "
                                              "(800 pixels wide unless --size says otherwise)"),
                               RunPlot});

} // namespace
