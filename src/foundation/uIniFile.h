#pragma once

// INI files: the settings file, the default-attributes file and the data maps that ship beside the
// executable. TCustomIniFile is the interface every window's setting store offers; TIniFile keeps a
// whole file in memory and writes it back in one piece.

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Parses an integer the way INI values are written: decimal with an optional sign, or hexadecimal
// after "$" or "0x" (colours are stored as "$00BBGGRR"). Surrounding blanks are ignored. Accepts
// values from -2^31 up to 2^32 - 1 so that every 32-bit colour fits; anything else is not a number.
bool TryIniStrToInt(const QString &text, std::int64_t &value);

// The operations of an INI file. Section and key names are matched without regard to letter case.
// Typed values go through the string operations, so a derived store that maps section names only
// needs to map them in the string operations.
class TCustomIniFile {
public:
  TCustomIniFile() = default;
  TCustomIniFile(const TCustomIniFile &) = delete;
  TCustomIniFile &operator=(const TCustomIniFile &) = delete;
  virtual ~TCustomIniFile() = default;

  virtual QString ReadString(const QString &section, const QString &ident, const QString &def) const = 0;
  virtual void WriteString(const QString &section, const QString &ident, const QString &value) = 0;

  // A value that is not an integer, or does not fit in one, gives `def`.
  int ReadInteger(const QString &section, const QString &ident, int def) const;
  void WriteInteger(const QString &section, const QString &ident, int value);
  // Stored as "1" and "0"; any non-zero integer reads as true, a value that is not an integer gives `def`.
  bool ReadBool(const QString &section, const QString &ident, bool def) const;
  void WriteBool(const QString &section, const QString &ident, bool value);

  // The keys of a section, in file order.
  virtual QStringList ReadSection(const QString &section) const = 0;
  // The section names, in file order.
  virtual QStringList ReadSections() const = 0;
  // The "name=value" lines of a section, in file order.
  virtual QStringList ReadSectionValues(const QString &section) const = 0;
  virtual void EraseSection(const QString &section) = 0;
  virtual void DeleteKey(const QString &section, const QString &ident) = 0;
  virtual bool SectionExists(const QString &section) const = 0;
  virtual bool ValueExists(const QString &section, const QString &ident) const = 0;
  // Makes the changes permanent. Raises EVantoroError when the file cannot be written.
  virtual void UpdateFile() = 0;
};

// An INI file held in memory. The whole file is read at construction (UTF-8, a byte order mark is
// skipped, a file that is not valid UTF-8 is read as Latin-1); a missing or unreadable file is an
// empty INI. Lines before the first section, lines without "=" and malformed section headers are
// ignored; comment lines (starting with ";") are kept with the section they stand in. A section
// that appears twice is merged into its first occurrence; within a section the first of two equal
// keys wins. Changes stay in memory until UpdateFile, which rewrites the file atomically.
class TIniFile : public TCustomIniFile {
public:
  // An empty name reads nothing: the text is given with SetText.
  explicit TIniFile(const QString &fileName);

  const QString &FileName() const { return FFileName; }

  QString ReadString(const QString &section, const QString &ident, const QString &def) const override;
  void WriteString(const QString &section, const QString &ident, const QString &value) override;
  QStringList ReadSection(const QString &section) const override;
  QStringList ReadSections() const override;
  QStringList ReadSectionValues(const QString &section) const override;
  void EraseSection(const QString &section) override;
  void DeleteKey(const QString &section, const QString &ident) override;
  bool SectionExists(const QString &section) const override;
  bool ValueExists(const QString &section, const QString &ident) const override;
  // Writes the whole file beside the old one and renames it over it, so that a crash while writing
  // never leaves a truncated file. Raises EVantoroError naming the file when that fails.
  void UpdateFile() override;

  // The file as UpdateFile writes it (UTF-8 without byte order mark, "\n" line ends).
  QByteArray ToText() const;
  // Replaces the contents by the parsed text (the same rules as reading the file).
  void SetText(const QByteArray &text);

private:
  struct TIniLine {
    QString Key; // empty for a comment line
    QString Value;
    QString Comment;
    bool IsComment() const { return Key.isEmpty(); }
  };
  struct TIniSection {
    QString Name;
    std::vector<TIniLine> Lines;
    QHash<QString, std::size_t> KeyIndex; // folded key -> first line with that key
    void Reindex();
  };

  const TIniSection *FindSection(const QString &section) const;
  TIniSection *FindSection(const QString &section);
  static const TIniLine *FindLine(const TIniSection &section, const QString &ident);

  QString FFileName;
  QStringList FPreamble; // comment lines before the first section
  std::vector<TIniSection> FSections;
  QHash<QString, std::size_t> FSectionIndex; // folded section name -> position in FSections
};
