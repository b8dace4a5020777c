#pragma once

// The readers of the earlier file database: INI text files in three folders, one file per shooter
// (holding all of that shooter's records), per range and per form. They fill the providers the
// conversion copies into the SQL database.
//
// The old folder is only ever read. Records kept under the short section numbers of old files are
// given new numbers in memory; nothing is written back, so that a conversion that fails or is
// interrupted leaves the old files as they were and can simply run again.
//
// What is read is checked: a file, ring or shot that cannot be used is left out, and a second copy
// of a shooter or record GUID is given a fresh one, each with a line in the report (uLegacyFiles.h).

#include "conversion/uLegacyFiles.h"
#include "foundation/uIniFile.h"
#include "persistence/uProviderBase.h"

#include <QString>

#include <memory>
#include <vector>

class TLegacyGuidMap;

// Where the earlier database lives and which GUID map names its forms and ranges.
struct TLegacySource {
  QString Shooters; // folders, each with a trailing "/"
  QString Forms;
  QString Ranges;
  // The folder that holds the three, when one was named (empty for the folders beside the
  // executable): it must then be there.
  QString Root;
  // Null: the process-wide map beside the executable.
  const TLegacyGuidMap *GuidMap = nullptr;

  // The folders beside the executable (the program constants).
  static TLegacySource Default();
  // "Shooters", "Forms" and "Ranges" inside `root`.
  static TLegacySource Beneath(const QString &root);
  const TLegacyGuidMap &Guids() const;
};

// A colour of the earlier program: a colour name such as "clBtnFace" or a number ("$00BBGGRR" or
// decimal). `def` for anything else.
TColor LegacyColour(const QString &text, TColor def);

// The shared walk of every reader: list the files, read each usable one into the provider.
class TDBReaderBase : public TReaderBase {
public:
  TDBReaderBase(TLegacySource source, TLegacyReport &report);
  ~TDBReaderBase() override;

  void Read(TProviderBase &provider) override;
  // The old database is only read: raises EVantoroError.
  void Update(TProviderBase &provider) override;

  const TLegacySource &Source() const { return FSource; }
  TLegacyReport &Report() const { return FReport; }
  // The file being read (null outside Read).
  const TIniFile *File() const { return FFile.get(); }

protected:
  virtual std::vector<TLegacyFile> ReadGetFileList(TProviderBase &provider) = 0;
  virtual void ReadAddRecords(TProviderBase &provider) = 0;

  // The file being read.
  const TLegacyFile &CurrentFile() const { return FCurrent; }
  // The open file's name without folder and extension: the entity's name.
  QString FileEntityName() const { return FCurrent.Name; }
  // Reports the file being read as left out.
  void LeftOut(const QString &why) const;

private:
  // Reads the file into memory; false (reported) when it cannot be used.
  bool SetFile(const TLegacyFile &file);

  TLegacySource FSource;
  TLegacyReport &FReport;
  TLegacyFile FCurrent;
  std::unique_ptr<TIniFile> FFile;
};

class TReaderShooter : public TDBReaderBase {
public:
  using TDBReaderBase::TDBReaderBase;

protected:
  std::vector<TLegacyFile> ReadGetFileList(TProviderBase &provider) override;
  void ReadAddRecords(TProviderBase &provider) override;
};

class TReaderForm : public TDBReaderBase {
public:
  using TDBReaderBase::TDBReaderBase;

protected:
  std::vector<TLegacyFile> ReadGetFileList(TProviderBase &provider) override;
  void ReadAddRecords(TProviderBase &provider) override;
};

class TReaderRange : public TDBReaderBase {
public:
  using TDBReaderBase::TDBReaderBase;

protected:
  std::vector<TLegacyFile> ReadGetFileList(TProviderBase &provider) override;
  void ReadAddRecords(TProviderBase &provider) override;
};

// The records of every shooter of the details provider's shooters provider.
class TReaderDetails : public TDBReaderBase {
public:
  using TDBReaderBase::TDBReaderBase;

  // The section that holds the shooter's own keys, not a record.
  static inline const QString MetaSection = QStringLiteral("__META__");

protected:
  std::vector<TLegacyFile> ReadGetFileList(TProviderBase &provider) override;
  void ReadAddRecords(TProviderBase &provider) override;

private:
  void ReadShots(const QString &section, TShootDetails &details) const;
};
