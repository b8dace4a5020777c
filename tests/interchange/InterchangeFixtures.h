#pragma once

// A small database for the interchange and report tests, filled through the persistence API: named
// shooters, forms and ranges with rings, and cards with shots, sighters, misses and attributes.

#include "foundation/uClock.h"
#include "foundation/uGlobal.h"
#include "interchange/uXMLExport.h"
#include "model/uDataTypes.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uTags.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace InterchangeTest {

// Gives the exporter every shooter, form and range of the database, as the export dialog does when
// all of them are chosen.
inline void ListEverything(TShootSqlDatabase &db, TXMLExport &exporter) {
  TShootSqlExportList shooters, forms, ranges;
  for (int i = 0; i < db.Shooters()->Count(); ++i)
    shooters.push_back(db.Shooters()->Data(i)->Guid());
  for (int i = 0; i < db.Forms()->Count(); ++i)
    forms.push_back(db.Forms()->Data(i)->Guid());
  for (int i = 0; i < db.Ranges()->Count(); ++i)
    ranges.push_back(db.Ranges()->Data(i)->Guid());
  exporter.SetShootersList(shooters);
  exporter.SetFormsList(forms);
  exporter.SetRangesList(ranges);
}

inline double Yards(double yards) { return YardsToMetres(yards) * 1000.0; }

// Sets the default locale for the life of the object (number texts follow its decimal separator).
using TLocaleScope = TestSupport::TDefaultLocale;

// Fixes the clock for the life of the object.
class TClockScope {
public:
  explicit TClockScope(const QDateTime &now) { TClock::SetFixed(now); }
  ~TClockScope() { TClock::ResetFixed(); }
};

struct TShotDef {
  int X = 0;
  int Y = 0;
  bool Sighter = false;
  bool Miss = false;
  double SightX = 0.0;
  double SightY = 0.0;
  const char *Call = "";
};

struct TRingDef {
  double Radius;
  const char *Display;
  double Major;
  double Minor;
  TColor Fill = 0xFFFFFF;
  TColor Border = 0;
};

class TSampleDatabase {
public:
  TSampleDatabase() {
    EXPECT_TRUE(FDir.isValid());
    FDatabase = std::make_unique<TShootSqlDatabase>(FDir.filePath(QStringLiteral("Vantoro.db")));
    FDatabase->Initialise();
  }

  TShootSqlDatabase &Db() { return *FDatabase; }
  QString Dir() const { return FDir.path(); }
  QString FilePath(const QString &name) const { return FDir.filePath(name); }

  QUuid AddShooter(const QString &name) {
    TShooter &shooter = *FDatabase->Shooters()->AddNew()->Data();
    shooter.SetName(name);
    FDatabase->Commit();
    return shooter.Guid();
  }

  QUuid AddForm(const QString &name, int sighters, int shots) {
    TShootForm &form = *FDatabase->Forms()->AddNew()->Data();
    form.SetName(name);
    form.SetSighters(sighters);
    form.SetShots(shots);
    FDatabase->Commit();
    return form.Guid();
  }

  // A range at the distance in yards with a 1000 mm card and the rings given (innermost first).
  QUuid AddRange(const QString &name, double yards, std::initializer_list<TRingDef> rings,
                 const std::function<void(TRange &)> &adjust = {}) {
    TRange &range = *FDatabase->Ranges()->AddNew()->Data();
    range.SetName(name);
    range.SetMeasurement(QStringLiteral("Yards"));
    range.SetDistance(Yards(yards));
    range.SetWidth(1000);
    range.SetHeight(1000);
    range.DefaultScore() = TRingScore(QStringLiteral("1"), 1, 0);
    for (const TRingDef &def : rings) {
      TRangeRing &ring = *range.Rings().Add();
      ring.SetRadius(def.Radius);
      ring.Score() = TRingScore(QString::fromUtf8(def.Display), def.Major, def.Minor);
      ring.SetRingColour(def.Fill);
      ring.SetBorderColour(def.Border);
    }
    if (adjust)
      adjust(range);
    FDatabase->Commit();
    return range.Guid();
  }

  // A short-range target at 300 yards (80 mm to the true minute): V and 5 to 2 in 25 mm steps.
  QUuid AddTargetRange(const QString &name = QStringLiteral("300 yards")) {
    return AddRange(
        name, 300,
        {{25, "V", 5, 1, 0x00FFFF, 0x000000}, {50, "5", 5, 0}, {75, "4", 4, 0}, {100, "3", 3, 0}, {125, "2", 2, 0}});
  }

  // Stores a card and its attributes (name, value); returns its GUID text.
  QString AddRecord(const QUuid &shooter, const QUuid &form, const QUuid &range, std::initializer_list<TShotDef> shots,
                    std::initializer_list<std::pair<const char *, const char *>> attributes = {},
                    const std::function<void(TShootDetails &)> &adjust = {}) {
    auto records = FDatabase->DetailsInterface().NewRecordset();
    TShootDetails &card = *records->AddNew()->Data();
    card.Keys().SetShooterName(GuidToText(shooter));
    card.Keys().SetFormName(GuidToText(form));
    card.Keys().SetRangeName(GuidToText(range));
    card.SetDate(EncodeDateTime(2024, 5, 17, 14, 30, 5));
    card.Shots().BeginUpdate();
    for (const TShotDef &def : shots) {
      TRawShot &shot = def.Sighter ? *card.Shots().AddSighter() : *card.Shots().AddShot();
      shot.SetPosition(TPoint{def.X, def.Y});
      shot.SetIsMiss(def.Miss);
      shot.SetSights(TRealPoint{def.SightX, def.SightY});
      shot.SetCallString(QString::fromUtf8(def.Call));
    }
    card.Shots().EndUpdate();
    if (adjust)
      adjust(card);
    FDatabase->DetailsInterface().CommitRecordset(*records);
    const QString guid = card.PrimaryKey();
    QStringList lines;
    for (const auto &[name, value] : attributes)
      lines.append(MakeTagLine(QString::fromUtf8(name), QString::fromUtf8(value)));
    if (!lines.isEmpty())
      FDatabase->TagsInterface().ReplaceRecordTags(guid, lines);
    return guid;
  }

  std::unique_ptr<TProviderDetailsSql> AllRecords() { return FDatabase->DetailsInterface().GetRecordset(); }

private:
  QTemporaryDir FDir;
  std::unique_ptr<TShootSqlDatabase> FDatabase;
};

// Bytes as a readable text in failure messages (CR and LF shown).
inline std::string Visible(const QByteArray &bytes) {
  QByteArray copy = bytes;
  copy.replace("\r", "\\r").replace("\n", "\\n\n");
  return copy.toStdString();
}

} // namespace InterchangeTest
