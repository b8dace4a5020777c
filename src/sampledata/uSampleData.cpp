/*
 * Fills a database with seeded synthetic ranges, forms, shooters, records, shots and attributes.
 * TRandom is the only source of randomness, so the same seed always gives the same rows. Each
 * value depends on how many draws came before it, so adding, removing or reordering any draw
 * changes everything generated after it. GenerateSampleData first stores ranges, forms and
 * shooters, then the records and their shots, then the records' attributes, all inside one
 * immediate SQLite transaction. The tables below give the ring sets, forms, names, calls, comments
 * and attribute values that the generator picks from.
 */
#include "sampledata/uSampleData.h"

#include "foundation/uErrors.h"
#include "foundation/uGlobal.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderBase.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlTables.h"
#include "persistence/uSqlite.h"
#include "persistence/uTags.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

// A deterministic random source: every choice of the generator comes from here.
class TRandom {
public:
  explicit TRandom(std::uint32_t seed) : FEngine(seed) {}
  // Both ends are included, so Int(0, 2) can return 0, 1 or 2.
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(FEngine); }
  double Real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(FEngine); }
  double Normal(double mean, double sd) { return std::normal_distribution<double>(mean, sd)(FEngine); }
  // Real draws from [0, 1), so Chance(0) never succeeds and Chance(1) always does.
  bool Chance(double p) { return Real(0.0, 1.0) < p; }
  // The vector must not be empty; each item is equally likely.
  template <class T> const T &Pick(const std::vector<T> &items) {
    return items[std::size_t(Int(0, int(items.size()) - 1))];
  }
  // Uses exactly four engine outputs per GUID. The first word becomes data1, the second is split
  // into data2 and data3, and the last two supply the eight bytes of data4.
  QUuid Guid() {
    std::array<std::uint32_t, 4> words{};
    for (auto &word : words)
      word = FEngine();
    QUuid guid(words[0], std::uint16_t(words[1]), std::uint16_t(words[1] >> 16), std::uint8_t(words[2]),
               std::uint8_t(words[2] >> 8), std::uint8_t(words[2] >> 16), std::uint8_t(words[2] >> 24),
               std::uint8_t(words[3]), std::uint8_t(words[3] >> 8), std::uint8_t(words[3] >> 16),
               std::uint8_t(words[3] >> 24));
    // A version 4 (random) GUID, like those the program makes.
    guid.data3 = std::uint16_t((guid.data3 & 0x0FFF) | 0x4000);
    // Sets the top two bits of the first data4 byte to 10, which marks the standard RFC 4122
    // variant.
    guid.data4[0] = std::uint8_t((guid.data4[0] & 0x3F) | 0x80);
    return guid;
  }

private:
  std::mt19937 FEngine;
};

// One scoring ring. The radius is in minutes of angle and becomes grid units once the range's
// distance is known. Display, Major and Minor form the ring's score, and Fill and Border are its
// colours.
struct TRingDef {
  double RadiusMinutes;
  const char *Display;
  double Major;
  double Minor;
  TColor Fill;
  TColor Border;
};

// A range template. Distance is given in the unit named by Measurement. The card size and ring
// radii are in minutes. DefaultDisplay and DefaultMajor become the range's default score.
struct TRangeDef {
  const char *Name;
  double Distance;
  const char *Measurement;
  double CardWidthMinutes; // the card's size in minutes
  double CardHeightMinutes;
  std::vector<TRingDef> Rings;
  const char *DefaultDisplay;
  double DefaultMajor;
  const char *Group;
};

constexpr TColor Black = RGBToColor(0, 0, 0);
constexpr TColor White = RGBToColor(255, 255, 255);
constexpr TColor Buff = RGBToColor(236, 226, 198);

// Fullbore faces: a black aiming mark holding the V and bull, white outer rings.
std::vector<TRingDef> FullboreRings() {
  // Radii run from 0.5 to 5 minutes. The V ring scores major 5 with minor 1, and the rings outside
  // it score 5, 4, 3 and 2.
  return {{0.5, "V", 5, 1, Black, White},
          {1.0, "5", 5, 0, Black, White},
          {2.0, "4", 4, 0, Black, White},
          {3.5, "3", 3, 0, White, Black},
          {5.0, "2", 2, 0, White, Black}};
}

// Ten-ring faces: rings 10 to 1, the inner ones black with white lines.
std::vector<TRingDef> TenRings(double tenRadiusMinutes, double stepMinutes, int blackFrom) {
  // Ring i has radius tenRadiusMinutes + i × stepMinutes and major score 10 − i. The first
  // blackFrom rings are filled black. For example, TenRings(0.2, 0.55, 6) gives the "10" ring a
  // radius of 0.2 and the "1" ring a radius of 0.2 + 9 × 0.55 = 5.15 minutes, with rings 10 to 5
  // in black.
  std::vector<TRingDef> rings;
  static const char *const labels[] = {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"};
  for (int i = 0; i < 10; ++i) {
    const bool black = i < blackFrom;
    rings.push_back({tenRadiusMinutes + i * stepMinutes, labels[i], double(10 - i), 0, black ? Black : White,
                     black ? White : Black});
  }
  return rings;
}

std::vector<TRangeDef> RangeDefs() {
  std::vector<TRingDef> fclass = {{0.25, "X", 10, 1, Black, White}, {0.5, "10", 10, 0, Black, White},
                                  {1.0, "9", 9, 0, Black, White},   {1.5, "8", 8, 0, White, Black},
                                  {2.0, "7", 7, 0, White, Black},   {2.5, "6", 6, 0, White, Black},
                                  {3.0, "5", 5, 0, Buff, Black}};
  // The order of this list is the order in which range GUIDs are drawn, and the first GUID is the
  // one refuseRepeat checks first.
  return {
      {"Short Range 300 yds", 300, "Yards", 12, 14, FullboreRings(), "1", 1, "Fullbore"},
      {"Long Range 600 yds", 600, "Yards", 12, 14, FullboreRings(), "1", 1, "Fullbore"},
      {"Long Range 1000 yds", 1000, "Yards", 12, 14, FullboreRings(), "1", 1, "Fullbore"},
      {"F-Class 800 yds", 800, "Yards", 7, 7, fclass, "", 0, "F-Class"},
      {"Smallbore 50 m", 50, "Metres", 14, 14, TenRings(0.2, 0.55, 6), "", 0, "Smallbore"},
      {"Service Rifle 300 m", 300, "Metres", 22, 26, TenRings(0.5, 1.0, 4), "", 0, "Service Rifle"},
      {"Prone 100 m", 100, "Metres", 10, 10, TenRings(0.25, 0.45, 5), "0", 0, ""},
  };
}

struct TFormDef {
  const char *Name;
  int Sighters;
  int Shots;
};

// Built once on first use and shared by every later call.
const std::vector<TFormDef> &FormDefs() {
  static const std::vector<TFormDef> forms = {
      {"2 + 10", 2, 10},
      {"2 + 15", 2, 15},
      {"3 + 10", 3, 10},
      {"Practice 0 + 20", 0, 20},
      {"1 + 20 Match", 1, 20},
      {"Long Range 2 + 15", 2, 15},
      {"Grand Aggregate 2 + 10", 2, 10},
  };
  return forms;
}

const QStringList kFirstNames = {
    QStringLiteral("Alex"),   QStringLiteral("Sam"),   QStringLiteral("Jordan"), QStringLiteral("Robin"),
    QStringLiteral("Morgan"), QStringLiteral("Casey"), QStringLiteral("Jamie"),  QStringLiteral("Taylor"),
    QStringLiteral("Chris"),  QStringLiteral("Pat"),   QStringLiteral("Dana"),   QStringLiteral("Lee"),
    QStringLiteral("Ashley"), QStringLiteral("Drew"),  QStringLiteral("Kim"),    QStringLiteral("Noel")};
const QStringList kLastNames = {QStringLiteral("Hartley"),    QStringLiteral("Brennan"),   QStringLiteral("Okafor"),
                                QStringLiteral("Lindqvist"),  QStringLiteral("Moreau"),    QStringLiteral("Tanaka"),
                                QStringLiteral("Castellano"), QStringLiteral("Whitcombe"), QStringLiteral("Ferreira"),
                                QStringLiteral("Novak"),      QStringLiteral("Quinlan"),   QStringLiteral("Achterberg"),
                                QStringLiteral("MacLeod"),    QStringLiteral("Baptiste")};
const QStringList kCalls = {QStringLiteral("OK"),        QStringLiteral("Not Sighted"), QStringLiteral("High"),
                            QStringLiteral("Low"),       QStringLiteral("Left"),        QStringLiteral("Right"),
                            QStringLiteral("High-Left"), QStringLiteral("High-Right"),  QStringLiteral("Low-Left"),
                            QStringLiteral("Low-Right")};
// Some comments contain a quote, a line break or an ampersand, so the stored text includes those
// characters.
const QStringList kComments = {
    QStringLiteral(""),
    QStringLiteral(""),
    QStringLiteral(""),
    QStringLiteral("Fishtailing wind from the left, picked up the flags late."),
    QStringLiteral("Mirage boiling; held centre."),
    QStringLiteral("New barrel, first match after load development."),
    QStringLiteral("Light changed half way through, shots went high."),
    QStringLiteral("Cold start, \"cold bore\" shot low as usual."),
    QStringLiteral("Squadded with club members; good conditions."),
    QStringLiteral("Wind 5-8 mph 9 o'clock, gusting.\nChanged ammunition lot after shot 6."),
    QStringLiteral("Rain shower during the last five shots & poor light."),
};

struct TAttributeDef {
  const char *Name;
  std::vector<QString> Values;
};
// Five attribute kinds. Each record later gets two or three different kinds, with one value picked
// for each.
const std::vector<TAttributeDef> &AttributeDefs() {
  static const std::vector<TAttributeDef> defs = {
      {"Rifle",
       {QStringLiteral("Club rifle"), QStringLiteral("Target rifle #2"), QStringLiteral("F-Class rig"),
        QStringLiteral("Match 7.62")}},
      {"Ammunition",
       {QStringLiteral("Lot 23"), QStringLiteral("Lot 31"), QStringLiteral("Handload 46.2 gr"),
        QStringLiteral("Factory 155 gr")}},
      {"Weather",
       {QStringLiteral("Sunny"), QStringLiteral("Overcast"), QStringLiteral("Light rain"), QStringLiteral("Gusty"),
        QStringLiteral("Calm")}},
      {"Competition",
       {QStringLiteral("Club night"), QStringLiteral("Spring open"), QStringLiteral("League round 3"),
        QStringLiteral("State championship")}},
      {"Position", {QStringLiteral("Prone"), QStringLiteral("Prone (sling)"), QStringLiteral("Bench")}},
  };
  return defs;
}

double DistanceMm(const TRangeDef &def) {
  // Formats the distance as text and converts it together with the measurement name; the result is
  // what the range stores as its distance.
  return DistanceToFloat(QString::number(def.Distance), QString::fromLatin1(def.Measurement));
}

// One record's shots: a group around a point near the centre with a spread of about one minute,
// sights that drift between shots, calls, and now and then a miss, a wild shot or an off-card shot.
void MakeShots(TRandom &random, TShootDetails &details, const TShootForm &form, const TRange &range, double minute,
               int fixedShots) {
  TRawShots &shots = details.Shots();
  shots.BeginUpdate();

  // With fixedShots > 0 the form is ignored: 1 gives one sighter and no scored shots, and 12 gives
  // 2 sighters and 10 scored shots.
  int sighters = form.Sighters();
  int scored = form.Shots();
  if (fixedShots > 0) {
    sighters = std::min(2, fixedShots);
    scored = fixedShots - sighters;
  } else {
    // The Chance draw happens only when the form has sighters, because of short-circuit
    // evaluation; this affects every draw that follows.
    if (sighters > 0 && random.Chance(0.15))
      sighters = random.Int(0, sighters - 1); // sighters short of the form
    if (random.Chance(0.12))
      scored = random.Int(0, std::max(0, form.Shots() - 1)); // an incomplete card
    else if (random.Chance(0.03))
      scored = form.Shots() + 1; // one shot too many
  }

  // Where this card's group sits, and how the sights moved.
  const double biasX = random.Normal(0.0, 0.6) * minute;
  const double biasY = random.Normal(0.0, 0.6) * minute;
  const double spread = random.Real(0.35, 0.7) * minute;
  // The sights start from the record's own settings, which the caller sets before calling
  // MakeShots.
  double windage = details.Windage();
  double elevation = details.Elevation();
  const int halfWidth = range.Width() / 2;

  for (int i = 0; i < sighters + scored; ++i) {
    TRawShot *shot = i < sighters ? shots.AddSighter() : shots.AddShot();
    if (random.Chance(0.3))
      windage += random.Normal(0.0, 0.25);
    if (random.Chance(0.1))
      elevation += random.Normal(0.0, 0.25);
    // Sights are rounded to quarter minutes; a windage of 1.37 gives round(5.48) / 4 = 1.25.
    shot->SetSights(RealPoint(std::round(windage * 4.0) / 4.0, std::round(elevation * 4.0) / 4.0));

    double x = random.Normal(biasX, spread);
    double y = random.Normal(biasY, spread);
    if (random.Chance(0.02)) { // a wild shot off the rings, sometimes off the card
      // The vertical offset also uses halfWidth, not the card height. At ±1.3 of half the width, a
      // shot can land up to 30% of a half-width beyond the card's side edges.
      x = random.Real(-1.3, 1.3) * halfWidth;
      y = random.Real(-1.3, 1.3) * halfWidth;
    }
    shot->SetPosition(TPoint{std::int32_t(std::lround(x)), std::int32_t(std::lround(y))});
    // About 1 shot in 100 is a miss, and half of those are also moved to the origin.
    if (random.Chance(0.01)) {
      shot->SetIsMiss(true);
      if (random.Chance(0.5))
        shot->SetPosition(TPoint{0, 0});
    }
    if (random.Chance(0.35))
      shot->SetCallString(kCalls[random.Int(0, int(kCalls.size()) - 1)]);
  }
  // False only when the form asks for sighters but this card has none.
  shots.SetSightersDone(sighters > 0 || form.Sighters() == 0);
  shots.EndUpdate();
}

} // namespace

TSampleDataSummary GenerateSampleData(TShootSqlDatabase &database, const TSampleDataOptions &options) {
  // Every draw below comes from this one sequence, in order.
  TRandom random(options.Seed);
  TSampleDataSummary summary;
  // Everything in one transaction: a run that fails at any point leaves the database as it was.
  // It takes the write lock at once, so that another run started at the same moment waits for this
  // one's commit and then sees its rows.
  TSqliteTransaction transaction(database.Connection(), TSqliteTransaction::tkImmediate);
  // The same seed gives the same GUIDs, and the first ones drawn are the ranges': finding one of
  // them stored means this seed was used on this database before, and a second run would store
  // every shooter, form and record twice under the same GUIDs. The database is asked, not the
  // ranges loaded before the transaction began: another run may have stored them since.
  TSqliteStatement storedRange(database.Connection(), QStringLiteral("SELECT 1 FROM ") +
                                                          database.GetTableName(SqlTables::Ranges) +
                                                          QStringLiteral(" WHERE guid = ?"));
  // Only range GUIDs are checked. It looks at both the loaded provider and the table, and Reset
  // lets the same statement be bound and stepped again for each range.
  const auto refuseRepeat = [&](const QUuid &guid) {
    storedRange.Reset();
    storedRange.BindText(1, GuidToText(guid));
    if (database.Ranges()->ByGuid(guid) || storedRange.Step())
      throw EVantoroError(QStringLiteral("The database %1 already holds the data of seed %2; use another seed.")
                              .arg(database.FileName())
                              .arg(options.Seed));
  };

  // Ranges.
  TProviderRange &ranges = *database.Ranges();
  std::vector<TRange *> newRanges;
  for (const TRangeDef &def : RangeDefs()) {
    const QUuid guid = random.Guid();
    // The check runs before Add, so the range that would repeat never gets an item.
    refuseRepeat(guid);
    TProviderRangeItem *item = ranges.Add();
    TRange *range = item->Data();
    range->SetGuid(guid);
    range->SetName(QString::fromLatin1(def.Name));
    range->SetMeasurement(QString::fromLatin1(def.Measurement));
    range->SetDistance(DistanceMm(def));
    // Grid units per true minute at this distance; card sizes and ring radii below are multiplied
    // by it.
    const int minute = GetMinuteGridWidth(range->Distance(), mmTrueMinutes);
    range->SetWidth(int(std::lround(def.CardWidthMinutes * minute)));
    range->SetHeight(int(std::lround(def.CardHeightMinutes * minute)));
    range->DefaultScore().SetDisplay(QString::fromLatin1(def.DefaultDisplay));
    range->DefaultScore().SetMajorVal(def.DefaultMajor);
    range->SetGroup(QString::fromLatin1(def.Group));
    for (const TRingDef &ringDef : def.Rings) {
      TRangeRing *ring = range->Rings().Add();
      // Radii are rounded to a tenth of a grid unit.
      ring->SetRadius(std::round(ringDef.RadiusMinutes * minute * 10.0) / 10.0);
      ring->Score().SetDisplay(QString::fromLatin1(ringDef.Display));
      ring->Score().SetMajorVal(ringDef.Major);
      ring->Score().SetMinorVal(ringDef.Minor);
      ring->SetRingColour(ringDef.Fill);
      ring->SetBorderColour(ringDef.Border);
    }
    // Each range, form and shooter item is marked new before the database.Commit below.
    item->OverrideStatus(isNew);
    newRanges.push_back(range);
  }
  summary.Ranges = int(newRanges.size());

  // Forms.
  TProviderForm &forms = *database.Forms();
  std::vector<TShootForm *> newForms;
  for (const TFormDef &def : FormDefs()) {
    TProviderFormItem *item = forms.Add();
    TShootForm *form = item->Data();
    form->SetGuid(random.Guid());
    form->SetName(QString::fromLatin1(def.Name));
    form->SetSighters(def.Sighters);
    form->SetShots(def.Shots);
    item->OverrideStatus(isNew);
    newForms.push_back(form);
  }
  summary.Forms = int(newForms.size());

  // Shooters.
  TProviderShooter &shooters = *database.Shooters();
  std::vector<TShooter *> newShooters;
  for (int i = 0; i < options.Shooters; ++i) {
    TProviderShooterItem *item = shooters.Add();
    TShooter *shooter = item->Data();
    shooter->SetGuid(random.Guid());
    QString name = kFirstNames[random.Int(0, int(kFirstNames.size()) - 1)] + u' ' +
                   kLastNames[random.Int(0, int(kLastNames.size()) - 1)];
    // The int index is compared with the list's size. From the seventeenth shooter on, the name
    // gets its number appended, so i = 16 gives " 17"; the first sixteen can still repeat a full
    // name.
    if (i >= kFirstNames.size())
      name += QStringLiteral(" %1").arg(i + 1);
    shooter->SetName(name);
    item->OverrideStatus(isNew);
    newShooters.push_back(shooter);
  }
  summary.Shooters = int(newShooters.size());
  // Stores ranges, forms and shooters inside the open transaction, before records name them by
  // primary key.
  database.Commit();

  // With no shooters there is nothing to assign records to, so no records are made even if Records
  // > 0. The summary then reports zero records and shots.
  if (options.Records <= 0 || newShooters.empty()) {
    transaction.Commit();
    return summary;
  }

  // Records, stored in one transaction.
  std::unique_ptr<TProviderDetailsSql> records = database.DetailsInterface().NewRecordset();
  records->Reserve(options.Records);
  const TDateTime firstDay = EncodeDateTime(2021, 3, 1);
  // Attributes are collected per record in the same order as the recordset. They are stored only
  // after the records themselves have been committed.
  std::vector<std::vector<std::pair<QString, QString>>> attributes;
  attributes.reserve(std::size_t(options.Records));
  for (int r = 0; r < options.Records; ++r) {
    // The shooter, form and range draws must stay in this order to keep output identical for a
    // given seed.
    TShooter *shooter = newShooters[std::size_t(random.Int(0, int(newShooters.size()) - 1))];
    TShootForm *form = newForms[std::size_t(random.Int(0, int(newForms.size()) - 1))];
    TRange *range = newRanges[std::size_t(random.Int(0, int(newRanges.size()) - 1))];

    TProviderDetailsItem *item = records->Add();
    TShootDetails *details = item->Data();
    details->SetGuid(random.Guid());
    details->Keys().SetShooterName(shooter->PrimaryKey());
    details->Keys().SetFormName(form->PrimaryKey());
    details->Keys().SetRangeName(range->PrimaryKey());
    // Weekend mornings and evenings over five years, to whole minutes.
    const int day = random.Int(0, 5 * 365);
    // Seven times in ten the time falls between 8:00 and 12:00, otherwise between 17:00 and 20:00.
    // Dividing by 1440 turns minutes into a fraction of a day, so 540 gives 0.375.
    const int minuteOfDay = random.Chance(0.7) ? random.Int(8 * 60, 12 * 60) : random.Int(17 * 60, 20 * 60);
    details->SetDate(firstDay + day + minuteOfDay / 1440.0);
    // The update stamp is 10 minutes to one day after the record's date.
    details->SetUpdateStamp(DateTimeToUnixSeconds(details->Date()) + random.Int(600, 86400));
    details->SetElevation(std::round(random.Real(2.0, 30.0) * 4.0) / 4.0);
    details->SetWindage(std::round(random.Normal(0.0, 1.5) * 4.0) / 4.0);
    // A foresight between 3.4 and 4.4, rounded to a tenth, seven times in ten; otherwise 0.
    details->SetForesight(random.Chance(0.7) ? std::round(random.Real(3.4, 4.4) * 10.0) / 10.0 : 0.0);
    details->SetComment(kComments[random.Int(0, int(kComments.size()) - 1)]);
    MakeShots(random, *details, *form, *range, GetMinuteGridWidth(range->Distance(), mmTrueMinutes),
              options.ShotsPerRecord);
    summary.Shots += details->Shots().Count();
    item->OverrideStatus(isNew);

    std::vector<std::pair<QString, QString>> tags;
    std::vector<int> kinds(AttributeDefs().size());
    for (std::size_t k = 0; k < kinds.size(); ++k)
      kinds[k] = int(k);
    // Partial Fisher–Yates shuffle: after step a, kinds[0..a] hold different randomly chosen
    // kinds, so no record repeats an attribute name.
    const int count = random.Int(2, 3);
    for (int a = 0; a < count; ++a) {
      const int pick = random.Int(a, int(kinds.size()) - 1);
      std::swap(kinds[std::size_t(a)], kinds[std::size_t(pick)]);
      const TAttributeDef &def = AttributeDefs()[std::size_t(kinds[std::size_t(a)])];
      tags.emplace_back(QString::fromLatin1(def.Name), random.Pick(def.Values));
    }
    attributes.push_back(std::move(tags));
    // Called after every 1000th record, plus once more after the final commit with (Records,
    // Records), so the total is always reported even when it is not a multiple of 1000.
    if (options.Progress && (r + 1) % 1000 == 0)
      options.Progress(r + 1, options.Records);
  }
  database.DetailsInterface().CommitRecordset(*records);
  summary.Records = records->Count();

  // Attributes, in one update of the attributes interface.
  TSqlTagsInterface &tags = database.TagsInterface();
  // All tags go into one update. If AddRecordTag throws, the update is ended with false and the
  // exception is rethrown, which also abandons the transaction.
  tags.BeginUpdate();
  try {
    // Record r here is assumed to be the record built at step r of the loop above, since it is
    // paired with attributes[r].
    for (int r = 0; r < records->Count(); ++r) {
      const TShootDetails &details = *records->ItemAt(r)->Data();
      for (const auto &[name, value] : attributes[std::size_t(r)]) {
        tags.AddRecordTag(details, name, value);
        ++summary.Attributes;
      }
    }
  } catch (...) {
    tags.EndUpdate(false);
    throw;
  }
  tags.EndUpdate(true);
  // Makes every row from this run permanent in one commit.
  transaction.Commit();
  if (options.Progress)
    options.Progress(options.Records, options.Records);
  return summary;
}
