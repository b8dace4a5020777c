/*
 * Writes the interchange document for the options and lists the caller set, on the calling thread
 * or as a runner task. Run picks the destination and how the writer is set up. WriteDocument then
 * writes the root, the records and the forms, ranges and shooters sections, in that order. If no
 * recordset is given, the records' cards are fetched for the chosen shooters, and FRecordset
 * points at them only while the records are written. CollectItems must run before anything else is
 * written: the sections and the per-item copy decision read the written lists and FReferenced that
 * it fills. Records are formatted into per-record fragments in parallel batches and appended to
 * the document in recordset order.
 */
#include "interchange/uXMLExport.h"

#include "foundation/uClock.h"
#include "foundation/uErrors.h"
#include "foundation/uFileWrite.h"
#include "foundation/uParallel.h"
#include "interchange/uExportFormat.h"
#include "interchange/uXmlWriter.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uRecordBatches.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uTags.h"
#include "statistics/uStatCalc.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QString EmptyGuidText = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

// In a copy every item gets EmptyGuidText as its uid; otherwise it gets its own primary key text.
QString UidText(const TRifleRecordBase &entity, bool isCopy) { return isCopy ? EmptyGuidText : entity.PrimaryKey(); }

// Clears the exporter's recordset again when the run fetched it, also on the way out of an error.
class TFetchedRecordset {
public:
  // Binds to the exporter's FRecordset member itself, so Adopt and the destructor change what the
  // exporter sees.
  TFetchedRecordset(TProviderDetailsSql *&slot) : FSlot(slot) {}
  // Only a recordset taken by Adopt clears the slot; a caller's recordset stays set after the run.
  ~TFetchedRecordset() {
    if (FOwned)
      FSlot = nullptr;
  }
  // The destructor body nulls the slot before FOwned is destroyed, so the slot never points at a
  // freed recordset.
  void Adopt(std::unique_ptr<TProviderDetailsSql> recordset) {
    FOwned = std::move(recordset);
    FSlot = FOwned.get();
  }

private:
  TProviderDetailsSql *&FSlot;
  std::unique_ptr<TProviderDetailsSql> FOwned;
};

} // namespace

// Only a reference is kept: the database must outlive the exporter and every task it starts.
TXMLExport::TXMLExport(TShootSqlDatabase &database) : FDatabase(database) {}

TXMLExport::~TXMLExport() = default;

// One text GUID per list entry, in list order, repeats included, as an IN condition on
// shooterGuid.
TSqlWhere TXMLExport::ShootersCondition(const TShootSqlExportList &shooters) {
  QStringList guids;
  guids.reserve(static_cast<qsizetype>(shooters.size()));
  for (const QUuid &guid : shooters)
    guids.append(GuidToText(guid));
  return TSqlWhere::In(QStringLiteral("shooterGuid"), guids);
}

void TXMLExport::Execute(TSerializeAction action, QStringConverter::Encoding encoding, QIODevice *stream,
                         const QString &fileName, const TTaskMessage &comm) {
  // Same thread, same comm: Execute adds nothing to Run but the default empty callback.
  Run(action, encoding, stream, fileName, comm);
}

bool TXMLExport::Start(TTaskRunner &runner, TSerializeAction action, QStringConverter::Encoding encoding,
                       QIODevice *stream, const QString &fileName) {
  // Returns whatever the runner's Start returns; the lambda copies action, encoding, stream
  // pointer and file name, but uses this, so the exporter must still exist when the task runs.
  return runner.Start(
      [this, action, encoding, stream, fileName](TTaskContext &context) {
        // The hand-over object lives until Run returns or throws, covering every database read of
        // the export.
        const TDatabaseHandOver handOver(FDatabase.Connection());
        Run(action, encoding, stream, fileName, context.MessageSender());
      },
      QStringLiteral("XML export"));
}

void TXMLExport::Run(TSerializeAction action, QStringConverter::Encoding encoding, QIODevice *stream,
                     const QString &fileName, const TTaskMessage &comm) {
  // Any encoding other than UTF-8 makes this false, which only affects the declaration
  // WriteDocument writes.
  const bool utf8 = encoding == QStringConverter::Utf8;
  const bool indent = FOptions.testFlag(soFormatOutput);
  // Status order of a file run is "Generating XML", "Writing export to file", "Done"; a stream run
  // skips the middle one.
  SendTaskMessage(comm, MsgStatus, QStringLiteral("Generating XML"));

  switch (action) {
  case saFile: {
    // A regular file is written beside the target and renamed over it only when complete.
    TFileWrite output(fileName);
    QIODevice &file = output.Device();
    if (indent) {
      // The document writes itself: UTF-8 whatever the encoding asked, no byte-order mark.
      TXmlWriter writer(file, true);
      WriteDocument(writer, utf8, comm);
      SendTaskMessage(comm, MsgStatus, QStringLiteral("Writing export to file"));
      writer.Finish();
    } else {
      // The text in the given encoding with its preamble, and a line break after the last line.
      TXmlWriter writer(file, false, encoding, true);
      WriteDocument(writer, utf8, comm);
      SendTaskMessage(comm, MsgStatus, QStringLiteral("Writing export to file"));
      writer.Finish();
      // The line break goes in after the document is finished, and the writer is finished again so
      // the break is written too.
      writer.Raw(QLatin1StringView("\r\n"));
      writer.Finish();
    }
    // Reached only after both writers finished without throwing; any exception above leaves this
    // step out.
    output.Commit();
    break;
  }
  case saStream: {
    // Checked before anything is written, so a missing or read-only stream gets no partial
    // document.
    if (!stream || !stream->isWritable())
      throw EVantoroError(QStringLiteral("The export has no stream open for writing"));
    TXmlWriter writer(*stream, indent);
    WriteDocument(writer, utf8, comm);
    writer.Finish();
    break;
  }
  default:
    // Covers every value other than saFile and saStream, 0 included, naming the number.
    throw EVantoroError(QStringLiteral("Unknown export action %1").arg(int(action)));
  }
  // An exception anywhere above means no "Done" is sent.
  SendTaskMessage(comm, MsgStatus, QStringLiteral("Done"));
}

void TXMLExport::WriteDocument(TXmlWriter &writer, bool utf8, const TTaskMessage &comm) {
  // A first estimate from the caller's lists alone, e.g. 2 forms, 1 range, 5 shooters gives 8; it
  // is replaced once the records are known.
  SendTaskMessage(comm, MsgMaximum, static_cast<int>(FForms.size() + FRanges.size() + FShooters.size()));
  const bool withRecords = !FOptions.testFlag(soNoRecords);
  // One counter for records and sections alike, so MsgStep keeps rising: 100 records then 3 forms
  // step 1 to 100, then 101 to 103.
  int count = 0;
  // Reset first, so a run without records, or one that throws before they are done, reports 0.
  FRecordsWritten = 0;

  writer.WriteDeclaration(utf8);
  writer.StartElement(QLatin1StringView("vantoro"));
  writer.Attribute(QLatin1StringView("version"), QStringLiteral("2"));
  writer.Attribute(QLatin1StringView("datestamp"), ExportDateTime(TClock::Now()));

  {
    // The guard's scope closes before the sections are written, so a fetched recordset is freed
    // and FRecordset is null again by then.
    TFetchedRecordset fetched(FRecordset);
    // A caller's recordset is used as it stands; cards are fetched only when records are wanted
    // and none was given.
    const bool readShots = withRecords && !FRecordset;
    if (readShots) {
      // The cards first; their shots are read a batch at a time as the records are written.
      const TSqlWhere where = ShootersCondition(FShooters);
      fetched.Adopt(FDatabase.DetailsInterface().GetCards(where));
    }
    // Must follow the fetch, so the records' references are collected, and precede all writing,
    // since the sections and FReferenced depend on it.
    CollectItems(withRecords);
    if (withRecords) {
      // Written items plus records, e.g. 3 forms, 2 ranges and 4 shooters written with 50 records
      // gives 59.
      SendTaskMessage(comm, MsgMaximum,
                      static_cast<int>(FFormsWritten.size() + FRangesWritten.size() + FShootersWritten.size()) +
                          FRecordset->Count());
      // count is passed by reference so the sections continue numbering after the last record.
      WriteRecords(writer, comm, count, readShots);
      FRecordsWritten = FRecordset->Count();
    }
  }

  // A section is written when it is asked for, or when the records refer to items of its kind.
  const auto section = [&](TSerializeOption option, QLatin1StringView name, const TShootSqlExportList &items,
                           const auto &output) {
    // Collected caller items exist only when their option is set, so an unasked section appears
    // only for items the records use; an asked section with nothing in it is written empty.
    if (!FOptions.testFlag(option) && items.empty())
      return;
    writer.StartElement(name);
    for (const QUuid &guid : items) {
      SendTaskMessage(comm, MsgStep, ++count);
      // In a copy only unreferenced items lose their GUID: a listed form no record uses gets the
      // copy uid, while a form some record uses keeps its key.
      output(guid, FOptions.testFlag(soIsCopy) && !FReferenced.contains(guid));
    }
    writer.EndElement();
  };
  section(soForms, QLatin1StringView("forms"), FFormsWritten, [&](const QUuid &guid, bool isCopy) {
    // Each GUID here was found in this collection by CollectItems, which is why the lookup result
    // is used without a check.
    OutputForm(writer, *FDatabase.Forms()->ByGuid(guid)->Data(), isCopy);
  });
  section(soRanges, QLatin1StringView("ranges"), FRangesWritten, [&](const QUuid &guid, bool isCopy) {
    OutputRange(writer, *FDatabase.Ranges()->ByGuid(guid)->Data(), isCopy);
  });
  section(soShooters, QLatin1StringView("shooters"), FShootersWritten, [&](const QUuid &guid, bool isCopy) {
    OutputShooter(writer, *FDatabase.Shooters()->ByGuid(guid)->Data(), isCopy);
  });
  writer.EndElement(); // vantoro
}

void TXMLExport::CollectItems(bool withRecords) {
  // Cleared on every run, so the written lists describe only the last run.
  FFormsWritten.clear();
  FRangesWritten.clear();
  FShootersWritten.clear();
  FReferenced.clear();
  // An item is written once, and only when the database holds it (an unknown GUID is skipped).
  QSet<QUuid> seenForms, seenRanges, seenShooters;
  // A null item is ignored, and a GUID already in seen is not added again.
  const auto add = [](TShootSqlExportList &list, QSet<QUuid> &seen, const TProviderItem *item) {
    if (item && !seen.contains(item->Data()->Guid())) {
      seen.insert(item->Data()->Guid());
      list.push_back(item->Data()->Guid());
    }
  };
  // Any of the three collections may be null; each is checked before it is searched.
  const TProviderForm *forms = FDatabase.Forms();
  const TProviderRange *ranges = FDatabase.Ranges();
  const TProviderShooter *shooters = FDatabase.Shooters();
  if (FOptions.testFlag(soForms) && forms)
    for (const QUuid &guid : FForms)
      add(FFormsWritten, seenForms, forms->ByGuid(guid));
  if (FOptions.testFlag(soRanges) && ranges)
    for (const QUuid &guid : FRanges)
      add(FRangesWritten, seenRanges, ranges->ByGuid(guid));
  if (FOptions.testFlag(soShooters) && shooters)
    for (const QUuid &guid : FShooters)
      add(FShootersWritten, seenShooters, shooters->ByGuid(guid));
  // Without records FReferenced stays empty, so in a copy every written item gets the copy uid.
  if (!withRecords || !FRecordset)
    return;
  // Then what the records use, in the order of their first use; a key that names nothing the
  // database holds stays in its record as it is.
  const auto use = [&](TShootSqlExportList &list, QSet<QUuid> &seen, const TProviderItem *item) {
    if (!item)
      return;
    add(list, seen, item);
    FReferenced.insert(item->Data()->Guid());
  };
  // Recordset order decides the order of addition: records using ranges R2, R1, R2 append R2 then
  // R1 after the caller's ranges.
  for (int i = 0; i < FRecordset->Count(); ++i) {
    const TRecordKeys &keys = FRecordset->Data(i)->Keys();
    if (forms)
      use(FFormsWritten, seenForms, forms->ByGuid(keys.FormName()));
    if (ranges)
      use(FRangesWritten, seenRanges, ranges->ByGuid(keys.RangeName()));
    if (shooters)
      use(FShootersWritten, seenShooters, shooters->ByGuid(keys.ShooterName()));
  }
}

void TXMLExport::WriteRecords(TXmlWriter &writer, const TTaskMessage &comm, int &count, bool readShots) {
  // Both flags are read once for the whole run, before any batch starts.
  const bool isCopy = FOptions.testFlag(soIsCopy);
  const bool statistics = !FOptions.testFlag(soNoRecordStats);
  TProviderDetailsSql &records = *FRecordset;
  // CCA in the minute the records are scored with (the database's convention).
  const TMoAMode convention = records.MoAConvention();
  // Every record's attributes in one query rather than one query per record.
  const QHash<QString, QStringList> attributes = FDatabase.TagsInterface().GetAllRecordTags();
  // Both arms of the conditional in format are const QStringList lvalues, so OutputTags gets a
  // reference, not a copy.
  const QStringList noAttributes;

  // Scoring, statistics and the formatting of a record are its own: a batch of records is written
  // into fragments on every core, and the fragments go into the document in order. The database's
  // shooters, forms and ranges are only read.
  const TProviderForm *forms = FDatabase.Forms();
  const TProviderShooter *shooters = FDatabase.Shooters();
  const TProviderRange *ranges = FDatabase.Ranges();
  // Writes one record into the batch's writer and moves the bytes into that record's own fragment
  // slot; record and part are reused across the batch.
  const auto format = [&](int index, TShootRecord &record, TXmlWriter &part, QByteArray &fragment) {
    TShootDetails *details = records.Data(index);
    const TRecordKeys &keys = details->Keys();
    // Joined as the recordset's whole records are, placeholders for what does not exist.
    const TProviderFormItem *form = forms ? forms->ByGuid(keys.FormName()) : nullptr;
    const TProviderShooterItem *shooter = shooters ? shooters->ByGuid(keys.ShooterName()) : nullptr;
    const TProviderRangeItem *range = ranges ? ranges->ByGuid(keys.RangeName()) : nullptr;
    // The recordset's placeholder stands in for a missing collection or an unknown key, so the
    // writers below always have an object to read.
    record.SetForm(form ? form->Data() : const_cast<TShootForm *>(&records.InvalidForm()));
    record.SetShooter(shooter ? shooter->Data() : const_cast<TShooter *>(&records.InvalidShooter()));
    record.SetRange(range ? range->Data() : const_cast<TRange *>(&records.InvalidRange()));
    record.SetDetails(details);

    part.StartElement(QLatin1StringView("record"));
    part.Attribute(QLatin1StringView("uid"), UidText(*details, isCopy));
    // The position in the whole recordset, not in the batch.
    part.Attribute(QLatin1StringView("index"), std::int64_t(index));
    part.Attribute(QLatin1StringView("modifiedDate"), ExportStamp(details->UpdateStamp()));
    part.Attribute(QLatin1StringView("complete"), ExportBoolean(record.Shots().Complete()));
    OutputBase(part, record);
    // Attribute lines are looked up by the details' primary key; a record with none gets the
    // shared empty list.
    const auto found = attributes.constFind(details->PrimaryKey());
    OutputTags(part, found == attributes.constEnd() ? noAttributes : found.value());
    OutputShots(part, record);
    if (statistics)
      OutputStatistics(part, record, convention);
    part.EndElement();
    // Each index has its own slot, so batches formatted at the same time never write the same
    // element.
    fragment = part.TakeFragment();
  };

  // Every number of the document is written with the separator of the moment the export began.
  const QString separator = CurrentDecimalSeparator();
  // The separator above is read on the calling thread before any batch runs.
  writer.StartElement(QLatin1StringView("records"));
  // The records are formatted on every core a batch at a time, while the calling thread writes the
  // batch before into the document (and reads the shots of the batch after).
  std::vector<QByteArray> fragments(static_cast<std::size_t>(records.Count()));
  // fragments has one slot per recordset index, e.g. 100 records gives slots 0 to 99. A slot is
  // filled by the first callback and emptied by the second, so only formatted but unwritten
  // batches hold bytes.
  WalkRecordsInBatches(
      FDatabase.DetailsInterface(), records, readShots, TWalkOrder::Recordset, 32,
      [&](std::span<const int> indexes) {
        // Set for the duration of this callback, on whichever thread runs it.
        const TDecimalSeparatorScope scope(separator);
        // A fresh record per batch, given the recordset's convention before any details are
        // attached.
        TShootRecord record;
        record.Shots().SetMoAConvention(records.MoAConvention());
        // Laid out under "vantoro" and "records".
        TXmlWriter part(writer.Indent(), writer.Indent() ? 2 : 0, writer.Encoding());
        for (const int i : indexes)
          format(i, record, part, fragments[static_cast<std::size_t>(i)]);
        // The cards go back unwatched.
        record.SetDetails(nullptr);
      },
      [&](std::span<const int> indexes) {
        // Steps the counter once per record, appends the fragments in the order given, then frees
        // each slot.
        for (const int i : indexes) {
          SendTaskMessage(comm, MsgStep, ++count);
          writer.AppendFragment(fragments[static_cast<std::size_t>(i)]);
          fragments[static_cast<std::size_t>(i)] = QByteArray();
        }
      });
  writer.EndElement();
}

// Static: it uses only the record and writer passed in, so other writers can call it with their
// own digits.
void TXMLExport::OutputBase(TXmlWriter &writer, const TShootRecord &record, int digits) {
  const TShootDetails &details = *record.Details();
  const TRecordKeys &keys = details.Keys();
  // A record whose shooter, form or range no longer exists carries a placeholder without a GUID;
  // its own key still names what it referred to.
  auto reference = [&](QLatin1StringView element, const TRifleRecordBase *entity, const QString &name,
                       const QString &key) {
    writer.StartElement(element);
    // A missing entity, or a placeholder with a null GUID, falls back to the record's own key;
    // e.g. a deleted shooter's record still carries the shooter key it stored.
    writer.Attribute(QLatin1StringView("uid"), entity && !entity->Guid().isNull() ? entity->PrimaryKey() : key);
    writer.Text(name);
    writer.EndElement();
  };
  // The name is empty only when there is no entity at all; a placeholder supplies its own name.
  reference(QLatin1StringView("shooter"), record.Shooter(), record.Shooter() ? record.Shooter()->Name() : QString(),
            keys.ShooterName());
  reference(QLatin1StringView("form"), record.Form(), record.Form() ? record.Form()->Name() : QString(),
            keys.FormName());
  reference(QLatin1StringView("range"), record.Range(), record.Range() ? record.Range()->Name() : QString(),
            keys.RangeName());
  writer.TextElement(QLatin1StringView("date"), ExportDateTime(details.Date()));
  writer.TextElement(QLatin1StringView("score"), record.Shots().TotalScore().ToString());
  // Elevation, windage and foresight use digits significant digits, 10 by default.
  writer.TextElement(QLatin1StringView("elevation"), ExportGeneral(details.Elevation(), digits));
  writer.TextElement(QLatin1StringView("windage"), ExportGeneral(details.Windage(), digits));
  writer.TextElement(QLatin1StringView("foresight"), ExportGeneral(details.Foresight(), digits));
  writer.TextElement(QLatin1StringView("comment"), details.Comment());
}

void TXMLExport::OutputTags(TXmlWriter &writer, const QStringList &attributes) {
  // Always written, even empty, so every record has an "attributes" element.
  writer.StartElement(QLatin1StringView("attributes"));
  for (const QString &line : attributes) {
    writer.StartElement(QLatin1StringView("attribute"));
    // Each stored line is split into its name and its value text.
    writer.Attribute(QLatin1StringView("name"), TagLineName(line));
    writer.Text(TagLineValue(line));
    writer.EndElement();
  }
  writer.EndElement();
}

void TXMLExport::OutputShots(TXmlWriter &writer, const TShootRecord &record, int digits) {
  const TShotProcessor &shots = record.Shots();
  writer.StartElement(QLatin1StringView("shots"));
  // The scored and sighter counts come from the processor, not from counting the shot elements
  // below.
  writer.Attribute(QLatin1StringView("scored"), std::int64_t(shots.ScoredShotCount()));
  writer.Attribute(QLatin1StringView("sighters"), std::int64_t(shots.SighterCount()));
  for (int i = 0; i < shots.Count(); ++i) {
    const TProcessedShot &shot = *shots.Items(i);
    // The angle form of the fall comes from ExportShotFall, while the millimetre attributes come
    // from Position.
    const TSubtendedAngleString fall = ExportShotFall(shot);
    const TRealPoint &sights = shot.Sights();
    writer.StartElement(QLatin1StringView("shot"));
    writer.Attribute(QLatin1StringView("number"), shot.Number().Display());
    writer.Attribute(QLatin1StringView("sighter"), ExportBoolean(shot.Number().IsSighter()));
    writer.Attribute(QLatin1StringView("miss"), ExportBoolean(shot.IsMiss()));
    writer.Attribute(QLatin1StringView("fallXmm"), std::int64_t(shot.Position().X));
    writer.Attribute(QLatin1StringView("fallYmm"), std::int64_t(shot.Position().Y));
    writer.Attribute(QLatin1StringView("fallX"), fall.X);
    writer.Attribute(QLatin1StringView("fallY"), fall.Y);
    // Sight settings use digits significant digits, 15 by default.
    writer.Attribute(QLatin1StringView("sightX"), ExportGeneral(sights.X, digits));
    writer.Attribute(QLatin1StringView("sightY"), ExportGeneral(sights.Y, digits));
    writer.Attribute(QLatin1StringView("score"), shot.Score().ToString());
    writer.Attribute(QLatin1StringView("call"), shot.CallString());
    writer.EndElement();
  }
  writer.EndElement();
}

void TXMLExport::OutputStatistics(TXmlWriter &writer, const TShootRecord &record, TMoAMode convention) {
  // Statistics are in adjusted minutes with the recordset's convention, so every record of one
  // export uses the same units.
  TRifleStatistics statistics(record);
  statistics.SetOutputType(soAdjustedMinutes);
  statistics.SetMoAConvention(convention);
  const std::array<double, StatCount> values = statistics.GetAllStats();
  writer.StartElement(QLatin1StringView("statistics"));
  // Elements follow ExportStatOrder, named by each stat's code, each with its own precision.
  for (const TStat stat : ExportStatOrder)
    writer.TextElement(QLatin1StringView(StatDescriptions[stat].Code),
                       ExportFixed3(values[stat], ExportStatPrecision(stat)));
  writer.EndElement();
}

void TXMLExport::OutputForm(TXmlWriter &writer, const TShootForm &form, bool isCopy) {
  writer.StartElement(QLatin1StringView("form"));
  writer.Attribute(QLatin1StringView("name"), form.Name());
  writer.Attribute(QLatin1StringView("uid"), UidText(form, isCopy));
  // Counts are plain decimal text, independent of the decimal separator.
  writer.TextElement(QLatin1StringView("sighters"), QString::number(form.Sighters()));
  writer.TextElement(QLatin1StringView("shots"), QString::number(form.Shots()));
  writer.EndElement();
}

void TXMLExport::OutputRange(TXmlWriter &writer, const TRange &range, bool isCopy) {
  writer.StartElement(QLatin1StringView("range"));
  writer.Attribute(QLatin1StringView("name"), range.Name());
  writer.Attribute(QLatin1StringView("uid"), UidText(range, isCopy));
  writer.Attribute(QLatin1StringView("hidden"), ExportBoolean(range.IsHidden()));
  // The distance has 15 significant digits, the scores and ring radii 10.
  writer.TextElement(QLatin1StringView("distance"), ExportGeneral(range.Distance(), 15));
  writer.TextElement(QLatin1StringView("measurement"), range.Measurement());
  writer.StartElement(QLatin1StringView("dimensions"));
  writer.Attribute(QLatin1StringView("width"), std::int64_t(range.Width()));
  writer.Attribute(QLatin1StringView("height"), std::int64_t(range.Height()));
  writer.EndElement();
  writer.StartElement(QLatin1StringView("basescore"));
  writer.Attribute(QLatin1StringView("major"), ExportGeneral(range.DefaultScore().MajorVal(), 10));
  writer.Attribute(QLatin1StringView("minor"), ExportGeneral(range.DefaultScore().MinorVal(), 10));
  writer.Text(range.DefaultScore().Display());
  writer.EndElement();
  writer.TextElement(QLatin1StringView("group"), range.Group());
  writer.StartElement(QLatin1StringView("rings"));
  // Rings are written in the order of the range's collection.
  for (int i = 0; i < range.Rings().Count(); ++i) {
    const TRangeRing &ring = *range.Rings().Items(i);
    writer.StartElement(QLatin1StringView("ring"));
    writer.Attribute(QLatin1StringView("radius"), ExportGeneral(ring.Radius(), 10));
    writer.StartElement(QLatin1StringView("color"));
    writer.Attribute(QLatin1StringView("ring"), ExportColour(ring.RingColour()));
    writer.Attribute(QLatin1StringView("border"), ExportColour(ring.BorderColour()));
    writer.EndElement();
    writer.StartElement(QLatin1StringView("score"));
    writer.Attribute(QLatin1StringView("major"), ExportGeneral(ring.Score().MajorVal(), 10));
    writer.Attribute(QLatin1StringView("minor"), ExportGeneral(ring.Score().MinorVal(), 10));
    writer.Text(ring.Score().Display());
    writer.EndElement();
    writer.EndElement();
  }
  writer.EndElement();
  writer.EndElement();
}

void TXMLExport::OutputShooter(TXmlWriter &writer, const TShooter &shooter, bool isCopy) {
  writer.StartElement(QLatin1StringView("shooter"));
  writer.Attribute(QLatin1StringView("name"), shooter.Name());
  // The uid follows the same copy rule as forms and ranges.
  writer.Attribute(QLatin1StringView("uid"), UidText(shooter, isCopy));
  writer.EndElement();
}
