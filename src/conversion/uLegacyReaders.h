#pragma once

// The readers of the earlier file database: INI text files in three folders, one file per shooter
// (holding all of that shooter's records), per range and per form. They fill the providers the
// conversion copies into the SQL database and can write a provider back in the same format (the
// conversion uses that only for records whose section names it renumbers while reading).
//
// The files were written by a Windows program: a file that is valid UTF-8 is read as UTF-8,
// anything else as Windows-1252, so that names with accents survive either way.

#include "foundation/uIniFile.h"
#include "persistence/uProviderBase.h"

#include <QString>
#include <QStringList>

#include <memory>

class TConversionPersistGuid;
class TProviderDetails;

// Where the earlier database lives and which GUID map names its forms and ranges.
struct TLegacySource {
  QString Shooters; // folders, each with a trailing "/"
  QString Forms;
  QString Ranges;
  // Null: the process-wide map beside the executable.
  const TConversionPersistGuid *GuidMap = nullptr;

  // The folders beside the executable (the program constants).
  static TLegacySource Default();
  // "Shooters", "Forms" and "Ranges" inside `root`.
  static TLegacySource Beneath(const QString &root);
  const TConversionPersistGuid &Guids() const;
};

// The text of a legacy INI file as UTF-8: kept as it is when it is valid UTF-8, otherwise decoded as
// Windows-1252. A missing file gives an empty text.
QByteArray ReadLegacyIniBytes(const QString &fileName);
// A colour of the earlier program: a colour name such as "clBtnFace" or a number ("$00BBGGRR" or
// decimal). `def` for anything else.
TColor LegacyColour(const QString &text, TColor def);

// The shared walk of every reader: list the files, read each into the provider; store the changes
// file by file.
class TDBReaderBase : public TReaderBase {
public:
  explicit TDBReaderBase(TLegacySource source);
  ~TDBReaderBase() override;

  void Read(TProviderBase &provider) override;
  void Update(TProviderBase &provider) override;

  const TLegacySource &Source() const { return FSource; }
  // The INI file open last (null before the first).
  TIniFile *File() const { return FFile.get(); }

protected:
  virtual QStringList ReadGetFileList(TProviderBase &provider) = 0;
  virtual void ReadAddRecords(TProviderBase &provider) = 0;
  virtual QString UpdateGetFileName(TProviderBase &provider, int index) = 0;
  virtual void UpdateRecord(TProviderBase &provider, int index) = 0;
  // True when the item's file itself was deleted.
  virtual bool DeleteRecord(TProviderBase &provider, int index) = 0;
  // Writes the open file to disk.
  virtual void CommitUpdatedFile();

  // Opens the file as an in-memory INI file unless it is the one already open.
  void SetFile(const QString &fileName);
  // The open file's name without folder and extension: the entity's name.
  QString FileEntityName() const;
  // Deletes the open file; when that fails its contents are cleared in memory and false returned.
  bool DeleteOpenFile();
  // Every file with the extension in the folder, in name order.
  static QStringList FilesIn(const QString &folder, const QString &extension);

private:
  TLegacySource FSource;
  std::unique_ptr<TIniFile> FFile;
};

class TReaderShooter : public TDBReaderBase {
public:
  using TDBReaderBase::TDBReaderBase;

protected:
  QStringList ReadGetFileList(TProviderBase &provider) override;
  void ReadAddRecords(TProviderBase &provider) override;
  QString UpdateGetFileName(TProviderBase &provider, int index) override;
  void UpdateRecord(TProviderBase &provider, int index) override;
  bool DeleteRecord(TProviderBase &provider, int index) override;
  // Shooter files hold the records too: only the details reader writes them.
  void CommitUpdatedFile() override {}
};

class TReaderForm : public TDBReaderBase {
public:
  using TDBReaderBase::TDBReaderBase;

protected:
  QStringList ReadGetFileList(TProviderBase &provider) override;
  void ReadAddRecords(TProviderBase &provider) override;
  QString UpdateGetFileName(TProviderBase &provider, int index) override;
  void UpdateRecord(TProviderBase &provider, int index) override;
  bool DeleteRecord(TProviderBase &provider, int index) override;
};

class TReaderRange : public TDBReaderBase {
public:
  using TDBReaderBase::TDBReaderBase;

protected:
  QStringList ReadGetFileList(TProviderBase &provider) override;
  void ReadAddRecords(TProviderBase &provider) override;
  QString UpdateGetFileName(TProviderBase &provider, int index) override;
  void UpdateRecord(TProviderBase &provider, int index) override;
  bool DeleteRecord(TProviderBase &provider, int index) override;
};

// The records of every shooter of the details provider's shooters provider.
class TReaderDetails : public TDBReaderBase {
public:
  using TDBReaderBase::TDBReaderBase;

  // The section that holds the shooter's own keys, not a record.
  static inline const QString MetaSection = QStringLiteral("__META__");

protected:
  QStringList ReadGetFileList(TProviderBase &provider) override;
  void ReadAddRecords(TProviderBase &provider) override;
  QString UpdateGetFileName(TProviderBase &provider, int index) override;
  void UpdateRecord(TProviderBase &provider, int index) override;
  bool DeleteRecord(TProviderBase &provider, int index) override;

private:
  void ReadShots(const QString &section, TShootDetails &details) const;
};
