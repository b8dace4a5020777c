/*
 * Builds a spreadsheet file from a record list: a heading line, then per record its base cells,
 * shot cells padded to a fixed number of six-cell groups, optional statistics and one cell per
 * collected attribute name. MakeLines fixes the sighter and shot group counts and runs AnalyseTags
 * before any line is made, so headings and cells share one column layout. RecordTags caches each
 * record's attribute lines across AnalyseTags and the lines. Each record is released after its
 * line; SaveToFile encodes the lines and writes them in blocks.
 */
#include "reports/uOutputCSV.h"

#include "foundation/uErrors.h"
#include "foundation/uFileWrite.h"
#include "foundation/uGlobal.h"
#include "interchange/uExportFormat.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uTags.h"
#include "statistics/uStatCalc.h"

#include <QStringEncoder>

#include <algorithm>

namespace {

// The six headings of a shot group, in the order ShotCSVEntry writes its cells; CellsPerShot must
// equal their count.
const char *const ShotColumns[] = {"FallX", "FallY", "SightX", "SightY", "Score", "Call"};
constexpr int CellsPerShot = 6;

// A quoted empty cell, so padding has the same shape as written cells.
const QString EmptyCell = QStringLiteral("\"\"");

QString JoinCells(const QStringList &cells) { return cells.join(QLatin1Char(',')); }

} // namespace

TOutputCSV::TOutputCSV(TProviderDetailsSql &recordset) : FRecordset(recordset) {}

// ---- Cells ----------------------------------------------------------------------------------------

QString TOutputCSV::CSVQuote(const QString &text) {
  QString quoted = text;
  // Doubling the quotes keeps them inside the cell: a"b becomes "a""b".
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString TOutputCSV::CSVScoreFormat(const QString &text) {
  QString result = text;
  result.replace(QLatin1Char(':'), QChar(0x00B7));
  return result;
}

QString TOutputCSV::BoolToCSVStr(bool value) { return value ? QStringLiteral("Y") : QStringLiteral("N"); }

// ---- Base columns -----------------------------------------------------------------------------------

QString TOutputCSV::AppendBaseHeadings() const {
  QStringList cells;
  for (const char *heading :
       {"Shooter", "Form", "Range", "Date", "Elevation", "Windage", "Foresight", "Comment", "Score", "Complete"})
    cells.append(CSVQuote(QLatin1StringView(heading)));
  return JoinCells(cells);
}

// Reads the record through the recordset and hands it to BaseCells, the same cells MakeLines
// writes.
QString TOutputCSV::AppendBase(int index) { return BaseCells(*FRecordset.FullRecord(index)->Data()); }

QString TOutputCSV::BaseCells(const TShootRecord &record) const {
  const TShootDetails &details = *record.Details();
  const QStringList cells{
      CSVQuote(record.Shooter() ? record.Shooter()->Name() : QString()),
      CSVQuote(record.Form() ? record.Form()->Name() : QString()),
      CSVQuote(record.Range() ? record.Range()->Name() : QString()),
      CSVQuote(DateTimeToSqlStr(details.Date())),
      CSVQuote(ExportGeneral(details.Elevation(), 10)),
      CSVQuote(ExportGeneral(details.Windage(), 10)),
      CSVQuote(ExportGeneral(details.Foresight(), 10)),
      CSVQuote(details.Comment()),
      CSVQuote(CSVScoreFormat(record.Shots().TotalScore().ToString())),
      CSVQuote(BoolToCSVStr(record.Shots().Complete())),
  };
  return JoinCells(cells);
}

// ---- Shot columns -----------------------------------------------------------------------------------

QString TOutputCSV::AppendShotHeadings(int sighterCount, int shotCount) const {
  QStringList cells;
  auto addGroup = [&](const QString &prefix) {
    for (const char *column : ShotColumns)
      cells.append(CSVQuote(prefix + QLatin1Char('-') + QLatin1StringView(column)));
  };
  // Sighter groups are prefixed with S: with 2 sighters and 1 shot the headings run S1-FallX to
  // S1-Call, S2-FallX to S2-Call, then 1-FallX to 1-Call, 18 cells.
  for (int k = 1; k <= sighterCount; ++k)
    addGroup(QLatin1Char('S') + QString::number(k));
  for (int k = 1; k <= shotCount; ++k)
    addGroup(QString::number(k));
  return JoinCells(cells);
}

QString TOutputCSV::ShotCSVEntry(const TProcessedShot &shot) const {
  const TSubtendedAngleString fall = ExportShotFall(shot);
  // The sight cells are the shot's adjustment in minutes, written with 15 digits.
  const TRealPoint &sights = shot.AdjustedAngle().AdjustmentMinutes();
  const QStringList cells{CSVQuote(fall.X),
                          CSVQuote(fall.Y),
                          CSVQuote(ExportGeneral(sights.X, 15)),
                          CSVQuote(ExportGeneral(sights.Y, 15)),
                          CSVQuote(CSVScoreFormat(shot.Score().ToString())),
                          CSVQuote(shot.CallString())};
  return JoinCells(cells);
}

QString TOutputCSV::ShotCSVFill(int count) const {
  // A negative count is taken as zero and gives an empty string; a count of 2 gives twelve empty
  // quoted cells.
  return JoinCells(QStringList(static_cast<qsizetype>(std::max(count, 0)) * CellsPerShot, EmptyCell));
}

QString TOutputCSV::AppendShots(int index, int sighterCount, int shotCount) {
  return ShotCells(*FRecordset.FullRecord(index)->Data(), sighterCount, shotCount);
}

QString TOutputCSV::ShotCells(const TShootRecord &record, int sighterCount, int shotCount) const {
  const TShotProcessor &shots = record.Shots();
  // A record without shots gets only padding, so its line keeps the full column count.
  if (shots.Count() == 0)
    return ShotCSVFill(sighterCount + shotCount);

  // Groups of six cells, so that every line has sighterCount + shotCount of them.
  QStringList groups;
  // Skipping counts of zero or less keeps an empty string out of the join, which would add a stray
  // comma and shift every later column.
  auto fill = [&](int count) {
    if (count > 0)
      groups.append(ShotCSVFill(count));
  };
  // Sighters are expected before the scored shots. With 2 sighter and 3 shot groups, shots S, S,
  // S, 1, 2 write two sighters, drop the third, write shots 1 and 2, then pad one group: 5 groups
  // in all.
  bool sighterPhase = true;
  int written = 0;
  for (int i = 0; i < shots.Count(); ++i) {
    const TProcessedShot &shot = *shots.Items(i);
    const bool isSighter = shot.Number().IsSighter();
    if (sighterPhase) {
      if (isSighter) {
        if (written < sighterCount) {
          groups.append(ShotCSVEntry(shot));
          ++written;
        }
        continue;
      }
      // The first scored shot ends the sighting phase.
      fill(sighterCount - written);
      sighterPhase = false;
      written = 0;
    }
    // A sighter after the first scored shot gets no column.
    if (isSighter)
      continue;
    // Scored shots beyond shotCount are left out of the line.
    if (written >= shotCount)
      break;
    groups.append(ShotCSVEntry(shot));
    ++written;
  }
  // When no scored shot came, the missing sighter groups and every scored group are padding.
  if (sighterPhase)
    fill(sighterCount - written + shotCount);
  else
    fill(shotCount - written);
  return groups.join(QLatin1Char(','));
}

// ---- Statistics ------------------------------------------------------------------------------------------

QString TOutputCSV::AppendStatisticHeadings() const {
  QStringList cells;
  // ExportStatOrder drives both headings and cells, so the columns line up.
  for (const TStat stat : ExportStatOrder)
    cells.append(CSVQuote(QLatin1StringView(StatDescriptions[stat].Code)));
  return JoinCells(cells);
}

QString TOutputCSV::AppendStatistics(int index) { return StatisticCells(*FRecordset.FullRecord(index)->Data()); }

QString TOutputCSV::StatisticCells(const TShootRecord &record) const {
  TRifleStatistics statistics(record);
  // Statistics are always written in adjusted minutes, scored with the recordset's convention.
  statistics.SetOutputType(soAdjustedMinutes);
  statistics.SetMoAConvention(FRecordset.MoAConvention());
  QStringList cells;
  for (const TStat stat : ExportStatOrder)
    cells.append(CSVQuote(ExportFixed3(statistics.GetStat(stat), ExportStatPrecision(stat))));
  return JoinCells(cells);
}

// ---- Attributes ------------------------------------------------------------------------------------------

const QStringList &TOutputCSV::RecordTags(int index) {
  // A change in the record count discards every cached list and rereads on demand.
  const auto count = static_cast<std::size_t>(FRecordset.Count());
  if (FRecordTags.size() != count) {
    FRecordTags.assign(count, QStringList());
    FRecordTagsRead.assign(count, false);
  }
  const auto i = static_cast<std::size_t>(index);
  // at() throws std::out_of_range for an index outside the recordset.
  if (!FRecordTagsRead.at(i)) {
    FRecordTags[i] = FRecordset.RecordTags(index);
    FRecordTagsRead[i] = true;
  }
  return FRecordTags[i];
}

void TOutputCSV::AnalyseTags() {
  // Names are compared ignoring case, and the first spelling met is kept: "Wind", "wind" and
  // "Ammo" give the columns Ammo and Wind.
  FTagNames.clear();
  for (int i = 0; i < FRecordset.Count(); ++i) {
    for (const QString &line : RecordTags(i)) {
      const QString name = TagLineName(line);
      const bool known = std::any_of(FTagNames.cbegin(), FTagNames.cend(), [&](const QString &existing) {
        return existing.compare(name, Qt::CaseInsensitive) == 0;
      });
      if (!known)
        FTagNames.append(name);
    }
  }
  std::stable_sort(FTagNames.begin(), FTagNames.end(),
                   [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

QString TOutputCSV::AppendTagHeadings() const {
  QStringList cells;
  for (const QString &name : FTagNames)
    cells.append(CSVQuote(name));
  return JoinCells(cells);
}

QString TOutputCSV::AppendTags(int index) { return TagCells(index); }

// The first attribute line with a matching name gives the value; a record without that name gets
// an empty quoted cell, so every line has one cell per name.
QString TOutputCSV::TagCells(int index) {
  const QStringList &tags = RecordTags(index);
  QStringList cells;
  for (const QString &name : FTagNames) {
    QString value;
    for (const QString &line : tags) {
      if (TagLineName(line).compare(name, Qt::CaseInsensitive) == 0) {
        value = TagLineValue(line);
        break;
      }
    }
    cells.append(CSVQuote(value));
  }
  return JoinCells(cells);
}

// ---- Counts -----------------------------------------------------------------------------------------------

int TOutputCSV::GetHighestShotCount() {
  // Records without a form add nothing; the clamped counts of the others set the most.
  int highest = 0;
  for (int i = 0; i < FRecordset.Count(); ++i) {
    const TShootForm *form = FRecordset.FullRecord(i)->Data()->Form();
    if (form)
      highest = std::max(highest, int(ClampFormShots(form->Shots())));
  }
  return highest;
}

int TOutputCSV::GetHighestSighterCount() {
  int highest = 0;
  for (int i = 0; i < FRecordset.Count(); ++i) {
    const TShootForm *form = FRecordset.FullRecord(i)->Data()->Form();
    if (form)
      highest = std::max(highest, int(ClampFormSighters(form->Sighters())));
  }
  return highest;
}

// ---- File --------------------------------------------------------------------------------------------------

QStringList TOutputCSV::MakeLines(const TCSVOptions &options, const TTaskStep &step) {
  const bool statistics = options.Statistics;
  // Sighters off gives no sighter groups; a ShotLimit of zero or more is used as it stands, so
  // records with more shots are cut.
  const int sighterCount = options.Sighters ? GetHighestSighterCount() : 0;
  const int shotCount = options.ShotLimit >= 0 ? options.ShotLimit : GetHighestShotCount();
  // Run before the heading, so the tag headings and each line's tag cells use the same name list.
  AnalyseTags();

  QStringList lines;
  lines.reserve(FRecordset.Count() + 1);
  QString heading =
      AppendBaseHeadings() + QLatin1Char(',') + AppendShotHeadings(sighterCount, shotCount) + QLatin1Char(',');
  if (statistics)
    heading += AppendStatisticHeadings() + QLatin1Char(',');
  lines.append(heading + AppendTagHeadings());

  for (int i = 0; i < FRecordset.Count(); ++i) {
    // step gets the record's index and the total before the record is read; false returns an empty
    // list, which SaveToFile treats as a stop.
    if (step && !step(i, FRecordset.Count()))
      return {};
    const TShootRecord &record = *FRecordset.FullRecord(i)->Data();
    QString line = BaseCells(record) + QLatin1Char(',') + ShotCells(record, sighterCount, shotCount) + QLatin1Char(',');
    if (statistics)
      line += StatisticCells(record) + QLatin1Char(',');
    lines.append(line + TagCells(i));
    FRecordset.ReleaseFullRecord(i); // a large output need not keep every scored record
  }
  // A last call with index equal to total reports the end; its answer is ignored.
  if (step)
    step(FRecordset.Count(), FRecordset.Count());
  return lines;
}

bool TOutputCSV::SaveToFile(const QString &fileName, const TCSVOptions &options, QStringConverter::Encoding encoding,
                            const TTaskStep &step) {
  const QStringList lines = MakeLines(options, step);
  // Even an empty recordset has its heading line: no lines means a stop.
  if (lines.isEmpty())
    return false;
  TFileWrite file(fileName);
  // WriteBom puts the encoding's byte-order mark before the first line.
  QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
  // Written in blocks: the file is written unbuffered, and a line each would be a call each.
  constexpr qsizetype cBlock = 64 * 1024;
  QByteArray block;
  for (const QString &line : lines) {
    // Every line, the last too, ends in CR LF.
    block += encoder.encode(line + QStringLiteral("\r\n"));
    if (block.size() >= cBlock) {
      file.Write(block);
      block.clear();
    }
  }
  // The rest of the last block is written, even when empty, before Commit.
  file.Write(block);
  file.Commit();
  return true;
}
