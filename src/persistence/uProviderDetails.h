#pragma once

// The provider of record details (the cards), sorted by shooter key, with the next legacy section
// number and the events that keep a record provider in step.

#include "persistence/uProviderBase.h"

#include <cstdint>

class TProviderDetailsItem : public TProviderItemOf<TShootDetails> {
public:
  using TProviderItemOf<TShootDetails>::TProviderItemOf;
};

class TProviderDetails : public TProviderOf<TProviderDetailsItem, TShootDetails> {
public:
  // Remembers the shooters provider (not owned) and seeds the section numbers with MicroTime.
  explicit TProviderDetails(TProviderShooter *shooters = nullptr);

  TProviderShooter *ShooterProvider() const { return FShooters; }

  // Also tells OnAdded, and routes the new details' key changes to OnKeyChanged.
  TProviderDetailsItem *Add() override;
  // Also gives the new details the next section number.
  TProviderDetailsItem *AddNew() override;
  // The larger of MicroTime now and the last number plus 1: strictly increasing within a run.
  std::int64_t GetNextIndex();

  // Set by the legacy reader when it had to convert records while reading.
  bool ConvertedRecords() const { return FConvertedRecords; }
  void SetConvertedRecords(bool value) { FConvertedRecords = value; }

  int CompareItems(int a, int b) const override;

  // (provider, index) of an item added to the collection.
  TItemEvent &OnAdded() { return FOnAdded; }
  // (provider, index) of an item whose record keys changed.
  TItemEvent &OnKeyChanged() { return FOnKeyChanged; }

private:
  TProviderShooter *FShooters;
  std::int64_t FNextIndex;
  bool FConvertedRecords = false;
  TNameCollator FCollator;
  TItemEvent FOnAdded;
  TItemEvent FOnKeyChanged;
};
