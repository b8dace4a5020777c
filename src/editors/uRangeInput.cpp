/*
 * Converts between a TRange and the editor's text form, checks that text form, and reads the list
 * of range groups. RangeToInput turns a range's numbers into texts. InputToRange writes them back,
 * using defaults for texts that do not read as numbers. RangeSanityCheck reports only the first
 * empty field, in a fixed order. ReadRangeGroups queries the database's range groups view. The
 * helpers in the anonymous namespace serve InputToRange and RangeSanityCheck.
 */
#include "editors/uRangeInput.h"

#include "foundation/NaturalSort.h"
#include "foundation/uGlobal.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlTables.h"
#include "persistence/uSqlite.h"

namespace {

// The width or height a range gets when its text is not a 32-bit integer.
constexpr std::int32_t DefaultCardSize = 1000;

// For example "abc" gives 1000 and "420" gives 420.
std::int32_t CardSize(const QString &text) {
  std::int64_t value = 0;
  // A size that does not fit an integer field counts as unreadable too.
  if (!TryStrToInt(text, value) || value < INT32_MIN || value > INT32_MAX)
    return DefaultCardSize;
  return static_cast<std::int32_t>(value);
}

TColor ColourOf(const QString &text) {
  std::int64_t value = 0;
  // Unreadable or out-of-range text becomes colour 0. For example "-1" and "abc" both give 0.
  if (!TryStrToInt(text, value) || value < 0 || value > 0xFFFFFF)
    return 0;
  return static_cast<TColor>(value);
}

QString RingMessage(const QString &what, int row) {
  // Rows count from 0 in code but from 1 for the user. Row 0 with "Radius" gives "You must specify
  // a Radius for Ring #1."
  return QStringLiteral("You must specify a ") + what + QStringLiteral(" for Ring #") + QString::number(row + 1) +
         QLatin1Char('.');
}

} // namespace

// Radius and ScoreText stay empty, so a new row fails the sanity check until both are filled in.
TRangeInputRing NewRangeInputRing() {
  TRangeInputRing ring;
  ring.RingColour = QString::number(NewRingColour);
  ring.BorderColour = QString::number(NewRingColour);
  return ring;
}

TRangeInput RangeToInput(const TRange &range) {
  TRangeInput input;
  input.Name = range.Name();
  // Any measurement other than "YARDS" shows as metres, including an empty one. The distance is
  // formatted after this because FloatToDistance takes the chosen unit.
  input.Measurement = range.Measurement().toUpper() == QStringLiteral("YARDS") ? YardsText : MetresText;
  input.Distance = FloatToDistance(input.Measurement, range.Distance());
  input.Width = QString::number(range.Width());
  input.Height = QString::number(range.Height());
  // A range without a group shows the ungrouped entry, which InputToRange turns back into no
  // group.
  input.Group = range.Group().isEmpty() ? UngroupedText : range.Group();
  input.DefaultScore = range.DefaultScore();
  for (int i = 0; i < range.Rings().Count(); ++i) {
    const TRangeRing &source = *range.Rings()[i];
    TRangeInputRing ring;
    ring.Radius = FloatToStr(source.Radius());
    ring.Score = source.Score();
    // The score is kept both as an object for the score panel and as formatted text for the score
    // cell.
    ring.ScoreText = TScoreFormatter::Execute(source.Score());
    ring.RingColour = QString::number(source.RingColour());
    ring.BorderColour = QString::number(source.BorderColour());
    input.Rings.push_back(ring);
  }
  return input;
}

void InputToRange(const TRangeInput &input, TRange &range) {
  range.SetWidth(CardSize(input.Width));
  range.SetHeight(CardSize(input.Height));
  range.SetName(input.Name.trimmed());
  range.SetMeasurement(input.Measurement);
  double distance = 0.0;
  // The first parse only tests whether the text is a number. The stored value comes from
  // DistanceToFloat in the chosen unit, and a text that fails the test stores 0.0.
  if (TryStrToFloat(input.Distance.trimmed(), distance))
    range.SetDistance(DistanceToFloat(input.Distance.trimmed(), input.Measurement));
  else
    range.SetDistance(0.0);
  const QString group = input.Group.trimmed();
  // "[UNGROUPED]" in any case also stores no group. Other names are stored trimmed.
  range.SetGroup(group.compare(UngroupedText, Qt::CaseInsensitive) == 0 ? QString() : group);
  range.DefaultScore().Assign(input.DefaultScore);
  // The rings are replaced as a whole, so their order follows the grid rows. A radius that is not
  // a number becomes 0.0.
  range.Rings().Clear();
  for (const TRangeInputRing &source : input.Rings) {
    TRangeRing *ring = range.Rings().Add();
    ring->SetRadius(StrToFloatDef(source.Radius, 0.0));
    ring->SetRingColour(ColourOf(source.RingColour));
    ring->SetBorderColour(ColourOf(source.BorderColour));
    ring->Score().Assign(source.Score);
  }
}

TRangeCheck RangeSanityCheck(const TRangeInput &input) {
  // Checks not tied to a ring report Ring as -1.
  const auto failed = [](TRangeCheckField field, const QString &message, int ring = -1) {
    return TRangeCheck{field, ring, message};
  };
  if (input.Name.trimmed().isEmpty())
    return failed(rcfName, QStringLiteral("You must specify a name."));
  if (input.Distance.trimmed().isEmpty())
    return failed(rcfDistance, QStringLiteral("You must specify a distance."));
  if (input.Measurement.isEmpty())
    return failed(rcfMeasurement, QStringLiteral("You must specify a measurement type."));
  if (input.Width.trimmed().isEmpty())
    return failed(rcfWidth, QStringLiteral("You must specify a target width."));
  if (input.Height.trimmed().isEmpty())
    return failed(rcfHeight, QStringLiteral("You must specify a target height."));
  // Ring rows are checked only after every range field passes. Within a row the check stops at the
  // first empty cell. If row 2 lacks both radius and score, only the radius is reported, as "Ring
  // #3".
  for (int row = 0; row < static_cast<int>(input.Rings.size()); ++row) {
    const TRangeInputRing &ring = input.Rings[static_cast<std::size_t>(row)];
    if (ring.Radius.trimmed().isEmpty())
      return failed(rcfRadius, RingMessage(QStringLiteral("Radius"), row), row);
    if (ring.ScoreText.trimmed().isEmpty())
      return failed(rcfScore, RingMessage(QStringLiteral("Score"), row), row);
    if (ring.RingColour.trimmed().isEmpty())
      return failed(rcfRingColour, RingMessage(QStringLiteral("Ring Colour"), row), row);
    if (ring.BorderColour.trimmed().isEmpty())
      return failed(rcfBorderColour, RingMessage(QStringLiteral("Border Colour"), row), row);
  }
  // The default TRangeCheck has Field rcfNone, so Passed() is true.
  return {};
}

QStringList ReadRangeGroups(TShootSqlDatabase &database) {
  QStringList groups;
  TSqliteStatement rows = database.Connection().Prepare(QStringLiteral("SELECT * FROM ") +
                                                        database.GetTableName(SqlTables::RangeGroupsView));
  // Only the first column of each row is read. Empty names are skipped so the list has no blank
  // entry.
  while (rows.Step()) {
    const QString group = rows.ColumnText(0);
    if (!group.isEmpty())
      groups.append(group);
  }
  // The list is sorted before the ungrouped entry is prepended, so that entry stays first whatever
  // the sort does.
  StringsSortNat(groups);
  groups.prepend(UngroupedText);
  return groups;
}
