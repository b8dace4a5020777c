#pragma once

// Realistic synthetic data for trying the program out, for tests and for benchmarks: a handful of
// ranges with real-looking ring sets, forms, shooters, and records whose shots fall around the
// centre with calls, drifting sights, comments and attributes, including the awkward cases a real
// database holds (misses, shots off the rings or off the card, sighters short of the form,
// incomplete cards). The same seed always gives the same data.

#include <QString>

#include <cstdint>
#include <functional>

class TShootSqlDatabase;

struct TSampleDataOptions {
  int Shooters = 5;
  int Records = 100;
  std::uint32_t Seed = 1;
  // 0: each card as its form asks, with the awkward cases. More: every card gets two sighters and
  // the rest scored shots, for benchmarks that need cards of one size.
  int ShotsPerRecord = 0;
  // Told now and then while records are made and stored: (records done, records in all).
  std::function<void(int done, int total)> Progress;
};

struct TSampleDataSummary {
  int Ranges = 0;
  int Forms = 0;
  int Shooters = 0;
  int Records = 0;
  int Shots = 0;
  int Attributes = 0;
};

// Adds the data to an initialised database (its forms, shooters and ranges loaded) and commits it.
TSampleDataSummary GenerateSampleData(TShootSqlDatabase &database, const TSampleDataOptions &options);
