/*
 * Turns one record's shots into group points in a chosen unit and builds the precision report as a
 * list of lines, each with a code, caption, estimate, value text and plain-language reading.
 * TRecordPrecision keeps only the shots that count and converts them to minutes, adjusted minutes,
 * millimetres or inches for ComputeGroupPrecision. The ring forecast always uses millimetre points
 * against the range's ring radii, whatever the report's unit. RecordPrecisionLines computes the
 * group and the forecast once each and hands them to the line builders in a fixed order: size,
 * centre, centre ellipse, offset test, expected spreads, flier, rings, expected score.
 */
#include "statistics/uRecordPrecision.h"

#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"

#include <algorithm>
#include <cmath>

namespace {

// A shot counts only when it is not a sighter and its major score is nonzero. GroupPoints,
// GroupShotIndices and GroupShotLabel all apply this same test, so the k-th group point is always
// the k-th group index.
bool InGroup(const TProcessedShot &shot) { return !shot.ShotNumber().IsSighter() && shot.Score().MajorVal() != 0.0; }

QString Fixed(double value, int decimals) { return FloatToStrF(value, ffFixed, 15, decimals); }

// Lengths shown in readings: a tenth of a millimetre, a hundredth of a minute or an inch.
QString Short(double value, TStatOutput output) {
  // Target-face units get their unit name after a space, with two decimals for inches and one
  // otherwise. Any other output gets two decimals and a prime mark, so 0.4123 shows as 0.41'.
  if (OnTargetFace(output))
    return Fixed(value, output == soInches ? 2 : 1) + u' ' + StatOutputUnit(output);
  return Fixed(value, 2) + QLatin1Char('\'');
}

// Chances strictly between 0 and 10% keep one decimal so they do not round to 0%: 0.034 shows as
// 3.4%, 0.25 as 25%, and exactly 0 as 0%.
QString Percent(double p) { return Fixed(p * 100.0, p < 0.1 && p > 0.0 ? 1 : 0) + QLatin1Char('%'); }

// A level of 0.95 shows as 95%.
QString LevelText(double level) { return Fixed(level * 100.0, 0) + QLatin1Char('%'); }

} // namespace

QString PrecisionLengthText(double value, TStatOutput output) {
  // This uses one decimal more than Short: three for inches and minutes, two for other target-face
  // units.
  if (OnTargetFace(output))
    return Fixed(value, output == soInches ? 3 : 2) + u' ' + StatOutputUnit(output);
  return Fixed(value, 3) + QLatin1Char('\'');
}

namespace {

// A length whose unit the next one repeats ("7.40" of "7.40–20.99 mm"); minutes keep their mark.
QString LengthBeforeUnit(double value, TStatOutput output) {
  QString text = PrecisionLengthText(value, output);
  if (OnTargetFace(output))
    text.chop(StatOutputUnit(output).size() + 1);
  return text;
}

} // namespace

QString PrecisionIntervalText(const TEstimate &estimate, TStatOutput output) {
  // Only the upper bound repeats the unit. Value 12, Low 7.4 and High 20.99 in millimetres give
  // "12.00 mm (7.40–20.99 mm)", with an en dash between the bounds.
  return PrecisionLengthText(estimate.Value, output) + QStringLiteral(" (") + LengthBeforeUnit(estimate.Low, output) +
         QChar(0x2013) + PrecisionLengthText(estimate.High, output) + QLatin1Char(')');
}

TRecordPrecision::TRecordPrecision(const TShootRecord &record) : FRecord(record) {}

// Collects the in-group shots in shot order, each as a point in the requested unit. Only the four
// units in the switch add a point.
std::vector<TRealPoint> TRecordPrecision::GroupPoints(TStatOutput type) const {
  const TShotProcessor &shots = FRecord.Shots();
  std::vector<TRealPoint> points;
  // Reserves room for every shot, sighters included, because that is an upper bound on the group's
  // size.
  points.reserve(std::size_t(shots.Count()));
  for (int i = 0; i < shots.Count(); ++i) {
    const TProcessedShot &shot = *shots.Items(i);
    if (!InGroup(shot))
      continue;
    switch (type) {
    case soMinutes:
      points.push_back(shot.Angle().InCartesianForm());
      break;
    case soAdjustedMinutes:
      // Where the shot would have fallen with the sights at zero: the centre then says how far the
      // sights are from centring the group.
      points.push_back(shot.AdjustedAngle().InCartesianForm());
      break;
    case soMillimetres:
      points.push_back(shot.ToRealPoint());
      break;
    case soInches: {
      const TRealPoint point = shot.ToRealPoint();
      // The millimetre point is converted to the target unit one axis at a time.
      points.push_back(TRealPoint{TargetLengthIn(point.X, type), TargetLengthIn(point.Y, type)});
      break;
    }
    }
  }
  return points;
}

// Gives the shot-processor position of each in-group shot, so group position k belongs to shot
// indices[k].
std::vector<int> TRecordPrecision::GroupShotIndices() const {
  const TShotProcessor &shots = FRecord.Shots();
  std::vector<int> indices;
  for (int i = 0; i < shots.Count(); ++i)
    if (InGroup(*shots.Items(i)))
      indices.push_back(i);
  return indices;
}

// Maps a position among the group points, such as the flier test's Index, back to the shot's
// displayed number. Any out-of-range position, including -1, gives an empty label.
QString TRecordPrecision::GroupShotLabel(int groupIndex) const {
  const std::vector<int> indices = GroupShotIndices();
  if (groupIndex < 0 || groupIndex >= int(indices.size()))
    return QString();
  const TProcessedShot &shot = *FRecord.Shots().Items(indices[std::size_t(groupIndex)]);
  const QString label = shot.ShotNumber().Display();
  // A shot number with no display text falls back to its plain number.
  return label.isEmpty() ? QString::number(shot.ShotNumber().Number()) : label;
}

// Each call recomputes everything from the shots at the record's level; nothing is cached between
// calls.
TGroupPrecision TRecordPrecision::Group() const { return ComputeGroupPrecision(GroupPoints(), FLevel); }

TRingForecast TRecordPrecision::Rings() const {
  const TRange *range = FRecord.Range();
  std::vector<TForecastRing> rings;
  double outsideMajor = 0.0;
  double outsideMinor = 0.0;
  // Takes the range's rings in the range's own order, each with its radius and score. A shot
  // beyond every ring scores the range's default. Without a range the list is empty and both
  // outside scores stay zero.
  if (range) {
    for (int i = 0; i < range->Rings().Count(); ++i) {
      const TRangeRing &ring = *range->Rings()[i];
      rings.push_back({ring.Radius(), ring.Score().MajorVal(), ring.Score().MinorVal(), ring.Score().Display()});
    }
    outsideMajor = range->DefaultScore().MajorVal();
    outsideMinor = range->DefaultScore().MinorVal();
  }
  TRingForecast forecast = ForecastRings(GroupPoints(soMillimetres), rings, outsideMajor, outsideMinor);
  // ForecastRings runs even without a range or rings, but its state is then forced to
  // too-few-shots. RingsLine and AddExpectedScoreLines then show their "needs a range with rings"
  // reading instead of a forecast of every shot outside.
  if (!range || rings.empty())
    forecast.State = psTooFewShots;
  return forecast;
}

// This is the card's shot count for the per-card expectation. A negative count from the form
// becomes 0, and so does a missing form.
int TRecordPrecision::FormShots() const { return FRecord.Form() ? std::max(0, int(FRecord.Form()->Shots())) : 0; }

// ---- The report ---------------------------------------------------------------------------------

namespace {

TPrecisionLine Line(const QString &code, const QString &caption, const TEstimate &estimate, TStatOutput output,
                    const QString &reading) {
  TPrecisionLine line;
  line.Code = code;
  line.Caption = caption;
  line.Estimate = estimate;
  // An estimate that is not valid gets its state text and a fixed reading, and the caller's
  // reading is dropped. A valid one shows its interval only when it has one.
  if (!estimate.Valid()) {
    line.ValueText = PrecisionStateText(estimate.State);
    line.Reading = QStringLiteral("Needs more shots (see help).");
    return line;
  }
  line.ValueText =
      estimate.HasInterval ? PrecisionIntervalText(estimate, output) : PrecisionLengthText(estimate.Value, output);
  line.Reading = reading;
  return line;
}

QString Between(const TEstimate &estimate, TStatOutput output) {
  // The two bounds at short precision, for example "0.39' and 0.44'".
  return Short(estimate.Low, output) + QStringLiteral(" and ") + Short(estimate.High, output);
}

// "2.0 mm right, 3.0 mm high" (or left, low).
QString Offset(double x, double y, TStatOutput output) {
  // The sign chooses the direction, and exactly zero counts as right and high.
  return Short(std::abs(x), output) + (x >= 0.0 ? QStringLiteral(" right, ") : QStringLiteral(" left, ")) +
         Short(std::abs(y), output) + (y >= 0.0 ? QStringLiteral(" high") : QStringLiteral(" low"));
}

// The size of the group: sigma, the mean radius and the circles that hold a share of the shots.
void AddSizeLines(std::vector<TPrecisionLine> &lines, const TGroupPrecision &group, TStatOutput output,
                  const QString &level) {
  // Each reading is built before Line checks validity. For an invalid estimate, Line throws the
  // reading away, so its formatted bounds never show.
  lines.push_back(Line(QStringLiteral("SIGMA"), QStringLiteral("Rayleigh \u03C3:"), group.Sigma, output,
                       level + QStringLiteral(" sure the rifle's \u03C3 is between ") + Between(group.Sigma, output) +
                           QLatin1Char('.')));
  lines.push_back(Line(QStringLiteral("MR"), QStringLiteral("Mean radius from group centre:"), group.MeanRadius, output,
                       QStringLiteral("A shot lands this far from the centre on average; ") + level +
                           QStringLiteral(" sure: ") + Between(group.MeanRadius, output) + QLatin1Char('.')));
  lines.push_back(Line(QStringLiteral("CEP"), QStringLiteral("CEP 50% (round):"), group.CEP, output,
                       QStringLiteral("Half the shots fall inside this circle; ") + level + QStringLiteral(" sure: ") +
                           Between(group.CEP, output) + QLatin1Char('.')));
  // These have no interval, so Line shows the plain value and the reading does not quote bounds.
  lines.push_back(Line(QStringLiteral("CEP_ELLIPTICAL"), QStringLiteral("CEP 50% (elliptical):"), group.CEPElliptical,
                       output,
                       QStringLiteral("The same allowing for the group's shape; no interval, trust it from 10 "
                                      "shots.")));
  lines.push_back(Line(QStringLiteral("R90"), QStringLiteral("R90:"), group.R90, output,
                       QStringLiteral("9 shots in 10 inside this circle; ") + level + QStringLiteral(" sure: ") +
                           Between(group.R90, output) + QLatin1Char('.')));
  lines.push_back(Line(QStringLiteral("R90_ELLIPTICAL"), QStringLiteral("R90 (elliptical):"), group.R90Elliptical,
                       output, QStringLiteral("9 shots in 10, allowing for the group's shape.")));
  lines.push_back(Line(QStringLiteral("R95"), QStringLiteral("R95:"), group.R95, output,
                       QStringLiteral("19 shots in 20 inside this circle; ") + level + QStringLiteral(" sure: ") +
                           Between(group.R95, output) + QLatin1Char('.')));
  lines.push_back(Line(QStringLiteral("R95_ELLIPTICAL"), QStringLiteral("R95 (elliptical):"), group.R95Elliptical,
                       output, QStringLiteral("19 shots in 20, allowing for the group's shape.")));
}

// The centre and the correction that would move it onto the aiming mark.
void AddCentreLines(std::vector<TPrecisionLine> &lines, const TGroupPrecision &group, TStatOutput output,
                    const QString &level) {
  TPrecisionLine x =
      Line(QStringLiteral("CENTRE_X"), QStringLiteral("Centre, across:"), group.CentreX, output, QString());
  TPrecisionLine y =
      Line(QStringLiteral("CENTRE_Y"), QStringLiteral("Centre, up/down:"), group.CentreY, output, QString());
  // CentreX's state stands for both axes. When it is not valid, both lines keep the state text and
  // reading that Line gave them.
  const bool valid = group.CentreX.Valid();
  if (valid) {
    // The correction is the offset negated, with high/low reworded as up/down. A centre 2.0 mm
    // right and 3.0 mm high gives "Sight correction 2.0 mm left, 3.0 mm down".
    const QString correction =
        QStringLiteral("Sight correction ") + Offset(-group.CentreX.Value, -group.CentreY.Value, output)
                                                  .replace(QStringLiteral(" high"), QStringLiteral(" up"))
                                                  .replace(QStringLiteral(" low"), QStringLiteral(" down"));
    x.Reading = QStringLiteral("Group centre ") + Offset(group.CentreX.Value, group.CentreY.Value, output) +
                QStringLiteral(". ") + correction + QLatin1Char('.');
    if (group.CentreX.HasInterval)
      x.Reading += QLatin1Char(' ') + level + QStringLiteral(" sure the true centre is between ") +
                   Between(group.CentreX, output) + QStringLiteral(" across.");
    // With a single shot there is no interval. The y line then carries only the hint, and the x
    // line appends it below.
    y.Reading = group.CentreY.HasInterval ? level + QStringLiteral(" sure it is between ") +
                                                Between(group.CentreY, output) + QStringLiteral(" up and down.")
                                          : QStringLiteral("A second shot gives the interval.");
    if (!group.CentreX.HasInterval)
      x.Reading += QStringLiteral(" A second shot gives the interval.");
  }
  lines.push_back(x);
  lines.push_back(y);
}

TPrecisionLine CentreEllipseLine(const TGroupPrecision &group, TStatOutput output, const QString &level) {
  TPrecisionLine ellipse;
  ellipse.Code = QStringLiteral("CENTRE_ELLIPSE");
  ellipse.Caption = QStringLiteral("Centre ") + level + QStringLiteral(" ellipse:");
  const TGroupEllipse &e = group.CentreEllipse;
  ellipse.Estimate.State = e.State;
  // The estimate holds the semi-major axis as Value and High and the semi-minor axis as Low. The
  // text reads "a × b mm at θ°", with the angle rounded to whole degrees.
  if (e.State == psValid) {
    ellipse.Estimate = TEstimate{psValid, e.SemiMajor, e.SemiMinor, e.SemiMajor, true};
    ellipse.ValueText = LengthBeforeUnit(e.SemiMajor, output) + QStringLiteral(" \u00D7 ") +
                        PrecisionLengthText(e.SemiMinor, output) + QStringLiteral(" at ") + Fixed(e.Angle, 0) +
                        QChar(0x00B0);
    ellipse.Reading = level + QStringLiteral(" sure the true centre lies inside this ellipse about the group "
                                             "centre (half-axes shown).");
  } else {
    ellipse.ValueText = PrecisionStateText(e.State);
    ellipse.Reading = QStringLiteral("Needs 3 shots not in a line.");
  }
  return ellipse;
}

// Whether the centre is off the aiming mark by more than chance explains.
TPrecisionLine CentreOffsetLine(const TGroupPrecision &group) {
  TPrecisionLine p;
  p.Code = QStringLiteral("CENTRE_OFFSET_P");
  p.Caption = QStringLiteral("Offset by chance:");
  p.Estimate = group.CentreOffsetPValue;
  p.HasUnit = false;
  if (p.Estimate.Valid()) {
    p.ValueText = Fixed(p.Estimate.Value, 3);
    // The p-value is compared with one minus the level, so at 95% only p below 0.05 calls the
    // offset real. A p of 0.12 reads "happens by chance 12% of the time".
    p.Reading = p.Estimate.Value < 1.0 - group.Level
                    ? QStringLiteral("The centre is really off the aiming mark: correct the sights.")
                    : QStringLiteral("An offset this size happens by chance ") + Percent(p.Estimate.Value) +
                          QStringLiteral(" of the time: no proof the sights are off.");
  } else {
    p.ValueText = PrecisionStateText(p.Estimate.State);
    p.Reading = QStringLiteral("Needs 3 shots not in a line.");
  }
  return p;
}

// What groups of 5 and 10 shots at this precision measure.
void AddSpreadLines(std::vector<TPrecisionLine> &lines, const TGroupPrecision &group, TStatOutput output,
                    const QString &level) {
  // The 5-shot and 10-shot spreads are read with the same pattern: the average, then the interval
  // at the level.
  lines.push_back(Line(QStringLiteral("ES5"), QStringLiteral("Expected 5-shot spread:"), group.ExpectedSpread5, output,
                       QStringLiteral("What a 5-shot group at this precision measures on average; ") + level +
                           QStringLiteral(" sure: ") + Between(group.ExpectedSpread5, output) + QLatin1Char('.')));
  lines.push_back(Line(QStringLiteral("ES10"), QStringLiteral("Expected 10-shot spread:"), group.ExpectedSpread10,
                       output,
                       QStringLiteral("The same for 10 shots; ") + level + QStringLiteral(" sure: ") +
                           Between(group.ExpectedSpread10, output) + QLatin1Char('.')));
}

TPrecisionLine FlierLine(const TRecordPrecision &precision, const TGroupPrecision &group) {
  TPrecisionLine flier;
  flier.Code = QStringLiteral("FLIER");
  flier.Caption = QStringLiteral("Flier test:");
  flier.HasUnit = false;
  const TFlierTest &test = group.Flier;
  flier.Estimate.State = test.State;
  // The p-value fills Value, Low and High with no interval. The shot is named through
  // GroupShotLabel because test.Index counts group points, not all shots. A test that does not
  // flag still names the farthest shot, as in "none (farthest shot 7), p = 0.412".
  if (test.State == psValid) {
    flier.Estimate = TEstimate{psValid, test.PValue, test.PValue, test.PValue, false};
    const QString shot = QStringLiteral("shot ") + precision.GroupShotLabel(test.Index);
    flier.ValueText = (test.Flagged ? shot : QStringLiteral("none (farthest ") + shot + QLatin1Char(')')) +
                      QStringLiteral(", p = ") + Fixed(test.PValue, 3);
    flier.Reading = test.Flagged ? QStringLiteral("Shot ") + precision.GroupShotLabel(test.Index) +
                                       QStringLiteral(" is farther out than chance explains: a flier? It still "
                                                      "counts in every figure.")
                                 : QStringLiteral("No shot is farther out than chance explains.");
  } else {
    flier.ValueText = PrecisionStateText(test.State);
    flier.Reading = QStringLiteral("Needs 3 shots.");
  }
  return flier;
}

// The next shot, ring by ring.
TPrecisionLine RingsLine(const TRingForecast &forecast) {
  TPrecisionLine rings;
  rings.Code = QStringLiteral("RINGS");
  rings.Caption = QStringLiteral("Next shot by ring:");
  rings.HasUnit = false;
  rings.Estimate.State = forecast.State;
  if (forecast.State == psValid) {
    // The value is the chance that the next shot lands inside some ring.
    rings.Estimate = TEstimate{psValid, 1.0 - forecast.Outside, 0.0, 0.0, false};
    QStringList parts;
    for (const TRingChance &ring : forecast.Rings)
      if (ring.Probability >= 0.0005)
        parts << (ring.Display.isEmpty() ? TScoreFormatter::Execute(TRingScore(QString(), ring.Major, ring.Minor))
                                         : ring.Display) +
                     QStringLiteral(": ") + Percent(ring.Probability);
    if (forecast.Outside >= 0.0005)
      parts << QStringLiteral("outside: ") + Percent(forecast.Outside);
    rings.ValueText = parts.join(QStringLiteral(", "));
    rings.Reading = QStringLiteral("Where the next shot goes if it is like these.");
  } else {
    rings.ValueText = PrecisionStateText(forecast.State);
    rings.Reading = QStringLiteral("Needs 2 shots apart on a range with rings.");
  }
  return rings;
}

// The score to expect per shot and for the card, beside the actual one.
void AddExpectedScoreLines(std::vector<TPrecisionLine> &lines, const TRecordPrecision &precision,
                           const TRingForecast &forecast) {
  const TShootRecord &record = precision.Record();
  // The per-card figures are the per-shot figures times the form's shot count, so a record without
  // a form shows 0 for the card. The actual per-shot mean divides by the scored shot count and is
  // 0 when nothing was scored.
  const int shots = precision.FormShots();
  const int scored = record.Shots().ScoredShotCount();
  const TScore &total = record.Shots().TotalScore();
  TPrecisionLine perShot;
  perShot.Code = QStringLiteral("EXPECTED_PER_SHOT");
  perShot.Caption = QStringLiteral("Expected per shot:");
  perShot.HasUnit = false;
  TPrecisionLine perCard;
  perCard.Code = QStringLiteral("EXPECTED_CARD");
  perCard.Caption = QStringLiteral("Expected for ") + QString::number(shots) + QStringLiteral(" shots:");
  perCard.HasUnit = false;
  if (forecast.State == psValid) {
    // Expected centres go in Low and High only to carry them; HasInterval stays false. Expecting
    // 4.6 with 0.8 centres per shot over 10 shots gives "46.0, centres 8.0".
    perShot.Estimate =
        TEstimate{psValid, forecast.ExpectedMajor, forecast.ExpectedMinor, forecast.ExpectedMinor, false};
    perShot.ValueText =
        Fixed(forecast.ExpectedMajor, 2) + QStringLiteral(", centres ") + Fixed(forecast.ExpectedMinor, 2);
    const double actualMean = scored > 0 ? total.MajorVal() / scored : 0.0;
    const double actualMinor = scored > 0 ? total.MinorVal() / scored : 0.0;
    perShot.Reading = QStringLiteral("Actual: ") + Fixed(actualMean, 2) + QStringLiteral(", centres ") +
                      Fixed(actualMinor, 2) + QStringLiteral(" per shot.");
    perCard.Estimate = TEstimate{psValid, forecast.ExpectedMajor * shots, forecast.ExpectedMinor * shots,
                                 forecast.ExpectedMinor * shots, false};
    perCard.ValueText = Fixed(forecast.ExpectedMajor * shots, 1) + QStringLiteral(", centres ") +
                        Fixed(forecast.ExpectedMinor * shots, 1);
    perCard.Reading = QStringLiteral("Actual: ") + TScoreFormatter::Execute(total) + QStringLiteral(" from ") +
                      QString::number(scored) + QStringLiteral(" scored shots.");
  } else {
    // Both lines take the forecast's state and the same text and reading.
    perShot.Estimate.State = perCard.Estimate.State = forecast.State;
    perShot.ValueText = perCard.ValueText = PrecisionStateText(forecast.State);
    perShot.Reading = perCard.Reading = QStringLiteral("Needs 2 shots apart on a range with rings.");
  }
  lines.push_back(perShot);
  lines.push_back(perCard);
}

} // namespace

std::vector<TPrecisionLine> RecordPrecisionLines(const TRecordPrecision &precision) {
  const TStatOutput output = precision.OutputType();
  // Group and Rings are each computed once. The forecast is shared by the rings line and the
  // expected-score lines, so they always agree.
  const TGroupPrecision group = precision.Group();
  const QString level = LevelText(group.Level);
  std::vector<TPrecisionLine> lines;
  AddSizeLines(lines, group, output, level);
  AddCentreLines(lines, group, output, level);
  lines.push_back(CentreEllipseLine(group, output, level));
  lines.push_back(CentreOffsetLine(group));
  AddSpreadLines(lines, group, output, level);
  lines.push_back(FlierLine(precision, group));
  const TRingForecast forecast = precision.Rings();
  lines.push_back(RingsLine(forecast));
  AddExpectedScoreLines(lines, precision, forecast);
  return lines;
}
