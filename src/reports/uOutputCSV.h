#pragma once

// TOutputCSV writes a list of records as one comma-separated file for spreadsheets: a line of
// headings, then one line per record with its base values, every shot (sighters and scored shots in
// separate column groups, the same number of groups on every line), optionally the record's
// statistics, and one column per attribute name found in the list. Every cell is quoted; real
// numbers carry the user's decimal separator, which the quotes keep from splitting cells.
//
// The options come from the CSV options dialog (a window of the GUI); this class only writes.

#include "foundation/uTaskRunner.h"

#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <vector>

class TProviderDetailsSql;
class TShootRecord;
class TProcessedShot;

struct TCSVOptions {
  // Sighter columns (as many as the most sighters a record's form allows).
  bool Sighters = true;
  // The fifteen statistics of each record.
  bool Statistics = true;
  // Scored-shot columns: at most this many; negative for as many as the most shots a record's form
  // asks for.
  int ShotLimit = -1;
};

class TOutputCSV {
public:
  // The records to write, not owned.
  explicit TOutputCSV(TProviderDetailsSql &recordset);

  // Writes the file (replacing it only once complete): the encoding's byte-order mark, the lines
  // joined by CR LF, and a CR LF after the last. Raises EVantoroError naming the file when it cannot
  // be written.
  // `step` is told before each record; when it says stop, nothing is written and the result is
  // false.
  bool SaveToFile(const QString &fileName, const TCSVOptions &options,
                  QStringConverter::Encoding encoding = QStringConverter::Utf8, const TTaskStep &step = {});
  // The lines SaveToFile writes; empty when `step` said stop.
  QStringList MakeLines(const TCSVOptions &options, const TTaskStep &step = {});

  // The pieces of a line, each a run of quoted cells joined by commas.
  QString AppendBaseHeadings() const;
  QString AppendBase(int index);
  QString AppendShotHeadings(int sighterCount, int shotCount) const;
  QString AppendShots(int index, int sighterCount, int shotCount);
  QString ShotCSVEntry(const TProcessedShot &shot) const;
  QString ShotCSVFill(int count) const;
  QString AppendStatisticHeadings() const;
  QString AppendStatistics(int index);
  // The attribute columns of AnalyseTags.
  QString AppendTagHeadings() const;
  QString AppendTags(int index);

  // A double quote, the text with every double quote doubled, a double quote.
  static QString CSVQuote(const QString &text);
  // Every ":" of a score text replaced by a middle dot.
  static QString CSVScoreFormat(const QString &text);
  // "Y" or "N".
  static QString BoolToCSVStr(bool value);

  // Collects every attribute name of every record, sorted and without duplicates (both ignoring
  // letter case).
  void AnalyseTags();
  const QStringList &TagNames() const { return FTagNames; }
  // The most scored shots / sighters the form of any record asks for; 0 for an empty list.
  int GetHighestShotCount();
  int GetHighestSighterCount();

private:
  QString BaseCells(const TShootRecord &record) const;
  QString ShotCells(const TShootRecord &record, int sighterCount, int shotCount) const;
  QString StatisticCells(const TShootRecord &record) const;
  QString TagCells(int index);
  const QStringList &RecordTags(int index);

  TProviderDetailsSql &FRecordset;
  QStringList FTagNames;
  // The attribute lists read by AnalyseTags, so that each record's are read once.
  std::vector<QStringList> FRecordTags;
  std::vector<bool> FRecordTagsRead;
};
