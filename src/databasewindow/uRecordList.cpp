/*
 * Fills one record-list row from a shoot record. Form, shooter, range and date stay at their
 * defaults when the record lacks that part. Counts and ratio come from the record's scored shots.
 */
#include "databasewindow/uRecordList.h"

#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"

QString TRecordListRow::RatioText() const { return FloatToStrF(Ratio, ffFixed, 15, 2); }

TRecordListRow MakeRecordListRow(const TShootRecord &record) {
  TRecordListRow row;
  if (record.Form()) {
    row.Form = record.Form()->Name();
    row.ShotsRequired = record.Form()->Shots();
  }
  if (record.Shooter())
    row.Shooter = record.Shooter()->Name();
  if (record.Range())
    row.Range = record.Range()->Name();
  if (record.Details())
    row.Date = record.Details()->Date();
  const TShotProcessor &shots = record.Shots();
  row.Score = shots.TotalScore().ToString();
  row.ShotsEntered = shots.ScoredShotCount();
  // The guard gives 0 to a record without scored shots instead of dividing by zero.
  row.Ratio = row.ShotsEntered > 0 ? shots.TotalScore().MajorVal() / row.ShotsEntered : 0.0;
  row.Guid = record.PrimaryKey();
  return row;
}
