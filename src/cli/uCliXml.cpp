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

// A shooter, form or range by its name (or its GUID text); a usage error when there is none.
template <class TProvider> QUuid FindByName(TProvider &provider, const QString &what, const QString &name) {
  const QUuid guid = TextToGuid(name);
  for (int i = 0; i < provider.Count(); ++i) {
    const auto *item = provider.Data(i);
    if (item->Name() == name || (!guid.isNull() && item->Guid() == guid))
      return item->Guid();
  }
  throw ECliUsage(QStringLiteral("no %1 named \"%2\" in the database").arg(what, name));
}

int RunExportXml(TCliContext &context) {
  const QStringList shooterNames = context.TakeValues(QStringLiteral("shooter"));
  const QStringList formNames = context.TakeValues(QStringLiteral("form"));
  const QStringList rangeNames = context.TakeValues(QStringLiteral("range"));
  const bool format = context.TakeFlag(QStringLiteral("format"));
  const bool copy = context.TakeFlag(QStringLiteral("copy"));
  const QString fileName = context.Positionals(1, 1).first();

  TShootSqlDatabase &database = context.Database();
  TXMLExport exporter(database);
  std::unique_ptr<TProviderDetailsSql> records;
  TSerializeOptions options;
  const bool wholeList = shooterNames.isEmpty() && formNames.isEmpty() && rangeNames.isEmpty();
  if (wholeList) {
    // The database window's output of its list: every record (the exporter adds the shooters, forms
    // and ranges they use).
    records = database.DetailsInterface().GetRecordset();
  } else {
    // The export dialog's data set: the chosen shooters' records, the chosen forms and ranges, and
    // the forms and ranges the chosen shooters used.
    TShootSqlExportList shooters, forms, ranges;
    for (const QString &name : shooterNames)
      AddOnce(shooters, FindByName(*database.Shooters(), QStringLiteral("shooter"), name));
    // The cards alone tell the forms and ranges used; the export reads the records itself, their
    // shots a batch at a time.
    records = database.DetailsInterface().GetCards(TXMLExport::ShootersCondition(shooters));
    for (const QString &name : formNames)
      AddOnce(forms, FindByName(*database.Forms(), QStringLiteral("form"), name));
    for (const QString &name : rangeNames)
      AddOnce(ranges, FindByName(*database.Ranges(), QStringLiteral("range"), name));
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
  exporter.SetRecordset(wholeList ? records.get() : nullptr);
  exporter.SetExportOptions(options);
  exporter.Execute(saFile, QStringConverter::Utf8, nullptr, fileName);

  // What the document holds.
  context.Out() << "records\t" << exporter.RecordsWritten() << "\nforms\t" << exporter.FormsWritten().size()
                << "\nranges\t" << exporter.RangesWritten().size() << "\nshooters\t"
                << exporter.ShootersWritten().size() << "\n";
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
                                     QStringLiteral("export-xml FILE [--shooter NAME ...] [--form NAME ...] "
                                                    "[--range NAME ...] [--format] [--copy]"),
                                     QStringLiteral("write an XML interchange document as the export dialog does: "
                                                    "the chosen shooters with their records and the forms and "
                                                    "ranges they used, and the chosen forms and ranges; with "
                                                    "none chosen, every record with the shooters, forms and "
                                                    "ranges it uses"),
                                     RunExportXml});

const TCliRegistrar readRegistrar({QStringLiteral("read-xml"), QStringLiteral("read-xml FILE"),
                                   QStringLiteral("read an XML interchange document and count what it holds"),
                                   RunReadXml});

} // namespace
