#pragma once

// The files of the earlier file database as its readers get them. The old folder is only ever
// read: nothing here opens a file for writing.
//
// Folders are listed entry by entry as the file system spells the names, since files written on
// Windows and copied over need not have UTF-8 names; such a name is read as Windows-1252. Every
// entry is checked to be a regular file (a link is followed) before a byte of it is read, and no
// file is read beyond a generous size, so that a link to a device or a named pipe cannot hold the
// conversion up. Whatever cannot be used is left out with one line in the report.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One file of the old database.
struct TLegacyFile {
  QString Name;    // the entity's name: the file name without its extension
  QString Shown;   // how the log names the file: its folder's name, "/", its file name
  QByteArray Path; // the path as the file system spells it

  // The file at `path` (as the file system spells it) whose extension is `extensionLength` long.
  static TLegacyFile At(const QByteArray &path, qsizetype extensionLength);
};

// What the readers met on their way, as lines for the conversion's log.
class TLegacyReport {
public:
  // A folder, file, section or shot that could not be used: the conversion counts it as an error.
  void LeftOut(const QString &line);
  // Something the user should know but that loses nothing (a missing folder, a GUID given twice).
  void Note(const QString &line);

  const QStringList &Lines() const { return FLines; }
  bool AnythingLeftOut() const { return FLeftOut > 0; }

private:
  QStringList FLines;
  int FLeftOut = 0;
};

// No legacy file comes anywhere near this; a file beyond it is not one of them.
inline constexpr qint64 LegacyFileSizeLimit = qint64(64) * 1024 * 1024;

// The state of a folder of the old database.
enum TLegacyFolderState : int { lfsFolder, lfsMissing, lfsUnusable };
// Whether `folder` is a folder that can be listed; `reason` says why not, in a shooter's words.
TLegacyFolderState LegacyFolderState(const QString &folder, QString *reason = nullptr);

// The regular files of `folder` whose names end with `extension` (any letter case), in name
// order. A missing folder gives a note, an unusable folder and every entry that is not a regular
// file give a line each that they were left out. `kind` names the folder in those lines ("Forms").
std::vector<TLegacyFile> ListLegacyFiles(const QString &folder, const QString &extension, const QString &kind,
                                         TLegacyReport &report);

// The file's text as UTF-8: kept as it is when it is valid UTF-8, otherwise decoded as
// Windows-1252. Nothing (and a line in the report) when it is not a regular file, cannot be read,
// is larger than LegacyFileSizeLimit or holds binary data.
std::optional<QByteArray> ReadLegacyFile(const TLegacyFile &file, TLegacyReport &report);

// Text of the old program as UTF-8: kept as it is when it is valid UTF-8, otherwise decoded as
// Windows-1252.
QByteArray DecodeLegacyText(const QByteArray &bytes);
// A file name as the file system spells it, decoded the same way.
QString DecodeLegacyName(const QByteArray &name);
