#pragma once

// Small builders shared by the model tests.

#include "foundation/uGlobal.h"
#include "model/uDataTypes.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace ModelFixtures {

inline double Yards(double yards) { return YardsToMetres(yards) * 1000.0; }

struct TRingDef {
  double Radius;
  const char *Display;
  double Major;
  double Minor;
};

inline std::unique_ptr<TRange> MakeRange(double distanceMm, std::initializer_list<TRingDef> rings, int width = 1000,
                                         int height = 1000) {
  auto range = std::make_unique<TRange>();
  range->SetName(QStringLiteral("Test range"));
  range->SetDistance(distanceMm);
  range->SetMeasurement(QStringLiteral("Yards"));
  range->SetWidth(width);
  range->SetHeight(height);
  for (const TRingDef &def : rings) {
    TRangeRing *ring = range->Rings().Add();
    ring->SetRadius(def.Radius);
    ring->Score() = TRingScore(QString::fromLatin1(def.Display), def.Major, def.Minor);
  }
  return range;
}

// A short-range target: V and 5 to 1, 25 mm steps, at 300 yards.
inline std::unique_ptr<TRange> MakeTargetRange() {
  return MakeRange(Yards(300), {{25, "V", 5, 1}, {50, "5", 5, 0}, {75, "4", 4, 0}, {100, "3", 3, 0}, {125, "2", 2, 0}});
}

inline std::unique_ptr<TShootForm> MakeForm(int sighters, int shots) {
  auto form = std::make_unique<TShootForm>();
  form->SetName(QStringLiteral("Test form"));
  form->SetSighters(sighters);
  form->SetShots(shots);
  return form;
}

// Number texts in these tests use a point as the decimal separator.
class CLocaleTest : public ::testing::Test {
protected:
  void SetUp() override { QLocale::setDefault(QLocale::c()); }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

} // namespace ModelFixtures
