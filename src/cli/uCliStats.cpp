// vantoro-cli stats: the fifteen group statistics of one record, or with --precision its precision:
// each value with its 95% interval.

#include "cli/uCliCommon.h"

#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "statistics/uRecordPrecision.h"
#include "statistics/uStatCalc.h"

namespace {

// CODE, value, low, high: the interval's ends are empty for a value without one, and a value the
// group cannot give reads "not enough shots". The centre's ellipse, the flier test and the score
// forecast print one line per figure.
void PrintValue(QTextStream &out, const QString &code, const TEstimate &e) {
  // Every line has four TAB-separated columns. An invalid estimate writes its state text followed
  // by two empty columns, and a valid value without an interval writes two empty ends.
  out << code << '\t';
  if (!e.Valid())
    out << PrecisionStateText(e.State) << "\t\t";
  else if (e.HasInterval)
    out << CliNumber(e.Value) << '\t' << CliNumber(e.Low) << '\t' << CliNumber(e.High);
  else
    out << CliNumber(e.Value) << "\t\t";
  out << '\n';
}

// The two trailing empty columns keep these lines to the same four columns as PrintValue.
void PrintText(QTextStream &out, const QString &code, const QString &text) { out << code << '\t' << text << "\t\t\n"; }

void PrintPrecision(QTextStream &out, const TRecordPrecision &precision) {
  // The group is read once, and the centre-ellipse and flier lines below both come from it.
  const TGroupPrecision group = precision.Group();
  for (const TPrecisionLine &line : RecordPrecisionLines(precision)) {
    // The centre ellipse becomes three lines (semi-major, semi-minor and angle), or a single state
    // line when it is not valid.
    if (line.Code == QStringLiteral("CENTRE_ELLIPSE")) {
      const TGroupEllipse &e = group.CentreEllipse;
      if (e.State != psValid) {
        PrintText(out, line.Code, PrecisionStateText(e.State));
        continue;
      }
      PrintText(out, QStringLiteral("CENTRE_ELLIPSE_MAJOR"), CliNumber(e.SemiMajor));
      PrintText(out, QStringLiteral("CENTRE_ELLIPSE_MINOR"), CliNumber(e.SemiMinor));
      PrintText(out, QStringLiteral("CENTRE_ELLIPSE_ANGLE"), CliNumber(e.Angle));
    } else if (line.Code == QStringLiteral("FLIER")) {
      // The flier test becomes three lines: whether a shot was flagged, that shot's label, and its
      // p-value.
      const TFlierTest &f = group.Flier;
      if (f.State != psValid) {
        PrintText(out, line.Code, PrecisionStateText(f.State));
        continue;
      }
      PrintText(out, QStringLiteral("FLIER"), f.Flagged ? QStringLiteral("yes") : QStringLiteral("no"));
      PrintText(out, QStringLiteral("FLIER_SHOT"), precision.GroupShotLabel(f.Index));
      PrintText(out, QStringLiteral("FLIER_P"), CliNumber(f.PValue));
    } else if (line.Code == QStringLiteral("RINGS") || line.Code.startsWith(QStringLiteral("EXPECTED"))) {
      // RINGS and the EXPECTED lines are skipped here and written after the loop from the ring
      // forecast, so each appears only once.
      continue;
    } else {
      PrintValue(out, line.Code, line.Estimate);
    }
  }
  const TRingForecast forecast = precision.Rings();
  // When the forecast is not valid, only one RINGS state line is written, and no ring, expected or
  // actual lines follow.
  if (forecast.State != psValid) {
    PrintText(out, QStringLiteral("RINGS"), PrecisionStateText(forecast.State));
    return;
  }
  // Each ring is labelled by its display text, or by its major value when that text is empty.
  for (const TRingChance &ring : forecast.Rings)
    PrintText(out, QStringLiteral("RING ") + (ring.Display.isEmpty() ? CliNumber(ring.Major) : ring.Display),
              CliNumber(ring.Probability));
  PrintText(out, QStringLiteral("RING OUTSIDE"), CliNumber(forecast.Outside));
  // The card expectations scale the per-shot values by the form's shot count: 9.5 per shot on a
  // 10-shot form gives an expected card of 95.
  const int shots = precision.FormShots();
  const TShotProcessor &processed = precision.Record().Shots();
  PrintText(out, QStringLiteral("EXPECTED_PER_SHOT"), CliNumber(forecast.ExpectedMajor));
  PrintText(out, QStringLiteral("EXPECTED_CENTRES_PER_SHOT"), CliNumber(forecast.ExpectedMinor));
  PrintText(out, QStringLiteral("EXPECTED_CARD"), CliNumber(forecast.ExpectedMajor * shots));
  PrintText(out, QStringLiteral("EXPECTED_CARD_CENTRES"), CliNumber(forecast.ExpectedMinor * shots));
  // The actual card comes from the record's processed shots, so it can be compared with the
  // expected lines above it.
  PrintText(out, QStringLiteral("ACTUAL_CARD"), CliNumber(processed.TotalScore().MajorVal()));
  PrintText(out, QStringLiteral("ACTUAL_CARD_CENTRES"), CliNumber(processed.TotalScore().MinorVal()));
}

int RunStats(TCliContext &context) {
  const bool precision = context.TakeFlag("precision");
  // --output defaults to mm and is parsed the same way for both reports.
  const TStatOutput output =
      ParseStatOutput(context.TakeValue(QStringLiteral("output")).value_or(QStringLiteral("mm")));
  std::unique_ptr<TProviderDetailsSql> records = RecordOfGuidArgument(context, context.Positionals(1, 1).constFirst());

  TShootRecord &record = *records->FullRecord(0)->Data();
  const TMoAMode convention = ProgramSettings().MoAConvention();
  // The convention is set on the record's shots before either report is made, so both compute in
  // it.
  record.Shots().SetMoAConvention(convention);
  if (precision) {
    TRecordPrecision report(record);
    report.SetOutputType(output);
    PrintPrecision(context.Out(), report);
    return 0;
  }
  TRifleStatistics statistics(record);
  statistics.SetOutputType(output);
  statistics.SetMoAConvention(convention);
  // Each of the StatCount statistics is printed as its code, a TAB and its value, in TStat order.
  for (int i = 0; i < StatCount; ++i) {
    const auto stat = static_cast<TStat>(i);
    context.Out() << StatCode(stat) << '\t' << CliNumber(statistics.GetStat(stat)) << '\n';
  }
  return 0;
}

const TCliRegistrar registrar({QStringLiteral("stats"),
                               QStringLiteral("stats GUID [--precision] [--output mm|in|minutes|adjusted]"),
                               QStringLiteral("the fifteen group statistics of one record, or its precision with "
                                              "95% intervals"),
                               RunStats});

} // namespace
