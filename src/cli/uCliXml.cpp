// vantoro-cli export-xml and read-xml: the XML interchange document written from the database and
// read back, as the export dialog, the database window and the importer do.

#include "cli/uCliCommon.h"

#include "foundation/uGlobal.h"
#include "interchange/uXMLExport.h"
#include "interchange/uXMLImport.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"

#include <algorithm>

namespace {

void AddOnce(TShootSqlExportList &list, const QUuid &guid) {
  if (!guid.isNull() && std::find(list.begin(), list.end(), guid) == list.end())
    list.push_back(guid);
}

int RunExportXml(TCliContext &context) {
  const QStringList shooterTexts = context.TakeValues(QStringLiteral("shooter"));
  const bool format = context.TakeFlag(QStringLiteral("format"));
  const bool copy = context.TakeFlag(QStringLiteral("copy"));
  const QString fileName = context.Positionals(1, 1).first();

  TShootSqlDatabase &database = context.Database();
  TXMLExport exporter(database);
  std::unique_ptr<TProviderDetailsSql> records;
  TSerializeOptions options;
  if (shooterTexts.isEmpty()) {
    // The database window's output of its list: every record, nothing else.
    records = database.DetailsInterface().GetRecordset();
  } else {
    // The export dialog's data set: the shooters' records with the forms and ranges they use.
    TShootSqlExportList shooters, forms, ranges;
    for (const QString &text : shooterTexts) {
      const QUuid guid = TextToGuid(text);
      if (guid.isNull())
        throw ECliUsage(QStringLiteral("%1 is not a GUID").arg(text));
      if (!database.Shooters()->ByGuid(guid))
        context.Err() << "vantoro-cli export-xml: no shooter " << GuidToText(guid) << " in the database\n";
      AddOnce(shooters, guid);
    }
    records = database.DetailsInterface().GetRecordset(QStringLiteral("shooterGuid IN (") +
                                                       TXMLExport::MakeExportString(shooters) + QStringLiteral(")"));
    for (int i = 0; i < records->Count(); ++i) {
      AddOnce(forms, TextToGuid(records->Data(i)->Keys().FormName()));
      AddOnce(ranges, TextToGuid(records->Data(i)->Keys().RangeName()));
    }
    exporter.SetShootersList(shooters);
    exporter.SetFormsList(forms);
    exporter.SetRangesList(ranges);
    options = TSerializeOptions{soNoRecordStats, soForms, soRanges, soShooters};
  }
  if (format)
    options |= soFormatOutput;
  if (copy)
    options |= soIsCopy;
  exporter.SetRecordset(records.get());
  exporter.SetExportOptions(options);
  exporter.Execute(saFile, QStringConverter::Utf8, nullptr, fileName);

  context.Out() << "records\t" << records->Count() << "\nforms\t" << exporter.Forms().size() << "\nranges\t"
                << exporter.Ranges().size() << "\nshooters\t" << exporter.Shooters().size() << "\n";
  return 0;
}

int RunReadXml(TCliContext &context) {
  const QString fileName = context.Positionals(1, 1).first();
  TXMLImport reader;
  reader.SetImportOptions(TSerializeOptions{soForms, soRanges, soShooters});
  QString failure;
  const bool ok = reader.Execute(saFile, fileName, [&failure](int number, const QVariant &value) {
    if (number == TXMLImport::MsgFailure)
      failure = value.toString();
  });
  if (!ok) {
    context.Err() << "vantoro-cli read-xml: " << failure << "\n";
    return 2;
  }
  int shots = 0;
  for (int i = 0; i < reader.Details().Count(); ++i)
    shots += reader.Details().Data(i)->Shots().Count();
  context.Out() << "version\t" << reader.Version() << "\nranges\t" << reader.Ranges().Count() << "\nforms\t"
                << reader.Forms().Count() << "\nshooters\t" << reader.Shooters().Count() << "\nrecords\t"
                << reader.Details().Count() << "\nshots\t" << shots << "\n";
  return 0;
}

const TCliRegistrar exportRegistrar({QStringLiteral("export-xml"),
                                     QStringLiteral("export-xml FILE [--shooter GUID ...] [--format] [--copy]"),
                                     QStringLiteral("write an XML interchange document: the named shooters with "
                                                    "their records, forms and ranges, or else every record"),
                                     RunExportXml});

const TCliRegistrar readRegistrar({QStringLiteral("read-xml"), QStringLiteral("read-xml FILE"),
                                   QStringLiteral("read an XML interchange document and count what it holds"),
                                   RunReadXml});

} // namespace
