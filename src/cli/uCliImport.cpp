// vantoro-cli import: brings an interchange document or another database file of the program into
// the database, as the import dialog does, with one resolution policy for every clash.

#include "cli/uCliCommon.h"

#include "foundation/uGlobal.h"
#include "interchange/uImportShared.h"
#include "interchange/uSqlImporter.h"
#include "persistence/uProviderBase.h"
#include "persistence/uSqlDatabase.h"

#include <algorithm>

namespace {

// Returns the enumerator's own identifier, so scripts see the code's names; a value not listed
// gives an empty string.
QString StatusName(TImportItemStatus status) {
  switch (status) {
  case iisNoConflict:
    return QStringLiteral("iisNoConflict");
  case iisGuidAndNameSameContentsDifferent:
    return QStringLiteral("iisGuidAndNameSameContentsDifferent");
  case iisNameSameGuidAndContentsDifferent:
    return QStringLiteral("iisNameSameGuidAndContentsDifferent");
  case iisNameAndContentsSameGuidDifferent:
    return QStringLiteral("iisNameAndContentsSameGuidDifferent");
  }
  return QString();
}

// Returns the enumerator's own identifier as well; a value not listed gives an empty string.
QString ResultName(TImportItemConflictResult result) {
  switch (result) {
  case iicrNotApplicable:
    return QStringLiteral("iicrNotApplicable");
  case iicrReplaceWithImport:
    return QStringLiteral("iicrReplaceWithImport");
  case iicrKeepOriginal:
    return QStringLiteral("iicrKeepOriginal");
  case iicrAddImportAsDuplicate:
    return QStringLiteral("iicrAddImportAsDuplicate");
  case iicrMakeSame:
    return QStringLiteral("iicrMakeSame");
  }
  return QString();
}

// The result a policy asks for; iicrNotApplicable for "proposed".
TImportItemConflictResult PolicyResult(const QString &policy) {
  // "proposed" maps to iicrNotApplicable, which ApplyPolicy takes as leaving every state at the
  // result the analysis proposed.
  if (policy == QStringLiteral("proposed"))
    return iicrNotApplicable;
  if (policy == QStringLiteral("keep"))
    return iicrKeepOriginal;
  if (policy == QStringLiteral("replace"))
    return iicrReplaceWithImport;
  if (policy == QStringLiteral("duplicate"))
    return iicrAddImportAsDuplicate;
  if (policy == QStringLiteral("merge"))
    return iicrMakeSame;
  throw ECliUsage(QStringLiteral("unknown resolution %1 (proposed, keep, replace, duplicate or merge)").arg(policy));
}

void PrintAnalysis(QTextStream &out, TImportKind kind, TProviderBase &imported, const TImportItemStates &states) {
  // Row i of states describes item i of the provider, and the loop stops at the shorter of the
  // two. Columns: kind in lower case, name, status, resolution, and the conflicting GUID, empty
  // when it is null.
  for (int i = 0; i < imported.Count() && i < int(states.size()); ++i) {
    const TImportItemState &state = states[std::size_t(i)];
    out << ImportKindName(kind).toLower() << '\t' << EntityName(imported.ItemAt(i)->Data()) << '\t'
        << StatusName(state.Status) << '\t' << ResultName(state.ConflictResult) << '\t'
        << (state.ConflictingGuid.isNull() ? QString() : GuidToText(state.ConflictingGuid)) << '\n';
  }
}

// A resolution the status does not offer falls back to the proposed one.
void ApplyPolicy(TImportItemStates &states, TImportItemConflictResult wanted) {
  // "proposed": the states stay exactly as the analysis left them.
  if (wanted == iicrNotApplicable)
    return;
  for (TImportItemState &state : states) {
    // For example, with --resolve merge, an item whose status does not offer iicrMakeSame keeps
    // the result it already had.
    const TImportItemConflictResults available = GetAvailableConflictResults(state.Status);
    if (std::find(available.begin(), available.end(), wanted) != available.end())
      state.ConflictResult = wanted;
  }
}

// One row per kind: added, updated, re-pointed, skipped and left out, in the order of the header
// line.
void PrintCounts(QTextStream &out, const QString &kind, const TImportCounts &counts) {
  out << kind << '\t' << counts.Added << '\t' << counts.Updated << '\t' << counts.Repointed << '\t' << counts.Skipped
      << '\t' << counts.LeftOut << '\n';
}

int RunImport(TCliContext &context) {
  // All options are taken before Positionals(1, 1), which then requires exactly one file name.
  const TImportItemConflictResult wanted =
      PolicyResult(context.TakeValue(QStringLiteral("resolve")).value_or(QStringLiteral("proposed")));
  const bool dryRun = context.TakeFlag(QStringLiteral("dry-run"));
  const bool skipUnresolved = context.TakeFlag(QStringLiteral("skip-unresolved"));
  const QString fileName = context.Positionals(1, 1).first();

  TShootSqlDatabase &database = context.Database();
  // A file that cannot be imported by its kind (a pipe, a device, a folder) raises here, unread.
  std::unique_ptr<TShootSqlImporterBase> importer = CreateImporter(database, fileName);
  if (!importer) {
    context.Err() << "vantoro-cli import: " << fileName << ": the file type is not recognised and cannot be imported\n";
    return 2;
  }
  // The importer's own words name the file and what is wrong with it; the general ones stand in.
  const auto fail = [&](const QString &general) {
    // Prefers the importer's own message when it has one, and always yields exit code 2.
    context.Err() << "vantoro-cli import: " << (importer->ErrorStr().isEmpty() ? general : importer->ErrorStr())
                  << "\n";
    return 2;
  };
  if (!importer->Attach())
    return fail(QStringLiteral("unable to open %1").arg(fileName));
  // The checks run in this order after Attach: sanity, version, then Initialise. Each failure
  // after Attach detaches the file first.
  if (!importer->SanityCheck()) {
    importer->Detach();
    return fail(QStringLiteral("%1 is not a valid Vantoro database").arg(fileName));
  }
  if (!importer->VersionCheck()) {
    importer->Detach();
    return fail(QStringLiteral("%1 is from a newer version of the product and cannot be imported").arg(fileName));
  }
  if (!importer->Initialise()) {
    importer->Detach();
    return fail(QStringLiteral("%1 cannot be read").arg(fileName));
  }
  // The three analyses fill the states that are printed next and that are later changed by the
  // policy and handed to the import.
  TImportItemStatesSet states;
  importer->AnalyseImportShooters(states.Shooters);
  importer->AnalyseImportRanges(states.Ranges);
  importer->AnalyseImportForms(states.Forms);

  QTextStream &out = context.Out();
  // Header of the analysis table; each row below it comes from PrintAnalysis.
  out << "kind\tname\tstatus\tresolution\tconflicting\n";
  PrintAnalysis(out, ikShooter, *importer->GetShooters(), states.Shooters);
  PrintAnalysis(out, ikRange, *importer->GetRanges(), states.Ranges);
  PrintAnalysis(out, ikForm, *importer->GetForms(), states.Forms);

  // Records that would point nowhere: refused unless the user chose to leave them out.
  const TUnresolvedRecords unresolved = importer->FindUnresolvedRecords();
  // Standard output is flushed first so the analysis appears before the message when both streams
  // go to one terminal. With --skip-unresolved the run goes on; with --dry-run it only reports;
  // otherwise it detaches and exits with 2 before anything is written.
  if (!unresolved.empty()) {
    out.flush();
    context.Err() << "vantoro-cli import: " << importer->UnresolvedRecordsMessage(unresolved) << "\n";
    if (skipUnresolved) {
      context.Err() << "These records are left out (--skip-unresolved).\n";
    } else if (dryRun) {
      context.Err() << "The import would be refused; --skip-unresolved leaves these records out.\n";
    } else {
      context.Err() << "Nothing was imported. Add --skip-unresolved to import the other records without these.\n";
      importer->Detach();
      return 2;
    }
  }
  // A dry run ends after the analysis and the report on unresolved records, with exit code 0 even
  // when a real import would be refused; nothing is written.
  if (dryRun) {
    importer->Detach();
    return 0;
  }

  // The policy is applied after the analysis was printed, so the printed resolutions are the
  // proposed ones, not the ones the import uses.
  for (TImportItemStates *list : {&states.Shooters, &states.Ranges, &states.Forms})
    ApplyPolicy(*list, wanted);
  // Must be set before the import runs, so the records left unresolved are left out rather than
  // refusing the import.
  importer->SetLeaveOutUnresolved(skipUnresolved);
  const TImportSummary summary = importer->ExecuteThreaded(states, {});
  // A blank line separates the summary table from the analysis; the four rows that follow are
  // shooters, ranges, forms and records.
  out << "\nimported\tadded\tupdated\trepointed\tskipped\tleft out\n";
  PrintCounts(out, QStringLiteral("shooters"), summary.Shooters);
  PrintCounts(out, QStringLiteral("ranges"), summary.Ranges);
  PrintCounts(out, QStringLiteral("forms"), summary.Forms);
  PrintCounts(out, QStringLiteral("records"), summary.Records);
  return 0;
}

const TCliRegistrar importRegistrar(
    {QStringLiteral("import"),
     QStringLiteral("import FILE [--resolve proposed|keep|replace|duplicate|merge] [--skip-unresolved] [--dry-run]"),
     QStringLiteral("import an interchange document or a database file: prints the analysis of every shooter, range "
                    "and form, then imports (all or nothing) and prints what was added, updated, re-pointed, skipped "
                    "and left out. Records whose shooter, form or range is in neither the file nor the database "
                    "stop the import, unless --skip-unresolved leaves them out"),
     RunImport});

} // namespace
