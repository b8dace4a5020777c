/*
 * Holds an INI file in memory and converts it to and from text. SetText decodes the bytes and
 * splits them into a list of leading comments and a vector of sections. Each section holds its
 * lines in order plus a hash from folded key to line position. Reads and writes find sections and
 * keys through these hashes, and ToText rebuilds the text that UpdateFile hands to TFileWrite. The
 * typed TCustomIniFile reads and writes convert values to strings and call the virtual string
 * operations. The hashes store vector positions, so every erase must rebuild them.
 */
#include "foundation/uIniFile.h"

#include "foundation/uErrors.h"
#include "foundation/uFileWrite.h"

#include <QFile>
#include <QStringDecoder>

#include <limits>

namespace {

// Every lookup key goes through this, so " Colour" and "COLOUR" reach the same entry.
QString Fold(const QString &name) { return name.trimmed().toCaseFolded(); }

// The array is taken by value, so removing the byte order mark does not change the caller's bytes.
QString DecodeText(QByteArray bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF"))
    bytes.remove(0, 3);
  // The whole buffer is decoded in one call, so hasError reports any invalid UTF-8 anywhere in it.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  // A file written by an older program in an 8-bit code page: take its bytes one for one rather
  // than turning every accented letter into a replacement character.
  if (utf8.hasError())
    text = QString::fromLatin1(bytes);
  return text;
}

} // namespace

bool TryIniStrToInt(const QString &text, std::int64_t &value) {
  QString t = text.trimmed();
  if (t.isEmpty())
    return false;
  bool negative = false;
  // Only one sign is stripped: with "--5" the remaining "-5" fails the digit check below.
  if (t.startsWith(u'-') || t.startsWith(u'+')) {
    negative = t.startsWith(u'-');
    t.remove(0, 1);
  }
  int base = 10;
  if (t.startsWith(u'$')) {
    base = 16;
    t.remove(0, 1);
  } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    base = 16;
    t.remove(0, 2);
  }
  // toULongLong would accept blanks and a second sign inside; only digits are allowed here.
  if (t.isEmpty())
    return false;
  for (QChar c : t) {
    // isDigit also accepts non-ASCII digits, which the check against 127 rejects.
    const bool ok = base == 16 ? (c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f')) : c.isDigit();
    if (!ok || c.unicode() > 127)
      return false;
  }
  bool ok = false;
  const qulonglong magnitude = t.toULongLong(&ok, base);
  if (!ok)
    return false;
  if (negative) {
    // A negative magnitude may reach 2^31: "-$80000000" gives -2147483648, and "-$80000001" is
    // refused.
    if (magnitude > 0x80000000ULL)
      return false;
    value = -std::int64_t(magnitude);
  } else {
    // "$FFFFFFFF" gives 4294967295; "$100000000" is refused.
    if (magnitude > 0xFFFFFFFFULL)
      return false;
    value = std::int64_t(magnitude);
  }
  return true;
}

// ---- TCustomIniFile ---------------------------------------------------------------------------------

int TCustomIniFile::ReadInteger(const QString &section, const QString &ident, int def) const {
  std::int64_t value = 0;
  // A missing key reads as an empty string and gives def. Values above INT_MAX are also refused,
  // such as "$FFFFFFFF", which TryIniStrToInt accepts.
  if (!TryIniStrToInt(ReadString(section, ident, QString()), value) || value > std::numeric_limits<int>::max())
    return def;
  return int(value);
}

void TCustomIniFile::WriteInteger(const QString &section, const QString &ident, int value) {
  WriteString(section, ident, QString::number(value));
}

bool TCustomIniFile::ReadBool(const QString &section, const QString &ident, bool def) const {
  // def passes through as 0 or 1, so a missing or non-numeric value returns def, and "2" or "-1"
  // read as true.
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString &section, const QString &ident, bool value) {
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- TIniFile ---------------------------------------------------------------------------------------

void TIniFile::TIniSection::Reindex() {
  // QHash::insert overwrites: walking backwards lets the first of two equal keys win.
  KeyIndex.clear();
  // The test i-- > 0 counts from size-1 down to 0 and stops before the unsigned index wraps.
  for (std::size_t i = Lines.size(); i-- > 0;)
    if (!Lines[i].IsComment())
      KeyIndex.insert(Fold(Lines[i].Key), i);
}

TIniFile::TIniFile(const QString &fileName) : FFileName(fileName) {
  // Without a name the text is held in memory only and comes through SetText.
  if (fileName.isEmpty())
    return;
  QFile file(fileName);
  // A file that cannot be opened leaves every container empty, just like a missing file.
  if (file.open(QIODevice::ReadOnly))
    SetText(file.readAll());
}

void TIniFile::SetText(const QByteArray &bytes) {
  // All three containers are cleared so that a second call replaces the contents and does not
  // merge into them.
  FPreamble.clear();
  FSections.clear();
  FSectionIndex.clear();
  TIniSection *current = nullptr;
  const QString text = DecodeText(bytes);
  // Only '\n' splits lines, and trimmed() below removes the '\r' of CRLF line ends.
  for (QStringView raw : QStringView(text).split(u'\n')) {
    const QString line = raw.trimmed().toString();
    if (line.isEmpty())
      continue;
    // A comment that appears while no section is current, before the first header or after a
    // nameless one, goes to the preamble.
    if (line.startsWith(u';')) {
      if (current)
        current->Lines.push_back({QString(), QString(), line});
      else
        FPreamble << line;
      continue;
    }
    if (line.startsWith(u'[')) {
      // A header without a closing bracket is dropped, and current stays unchanged, so the keys
      // after it go to the previous section.
      if (!line.endsWith(u']'))
        continue;
      const QString name = line.mid(1, line.size() - 2).trimmed();
      if (name.isEmpty()) {
        current = nullptr; // the keys under a nameless header belong nowhere
        continue;
      }
      // A repeated header reuses the existing section, so its lines are appended there.
      current = FindSection(name);
      if (!current) {
        FSections.push_back({name, {}, {}});
        FSectionIndex.insert(Fold(name), FSections.size() - 1);
        current = &FSections.back();
      }
      continue;
    }
    // The split is at the first '=': "a=b=c" gives key "a" and value "b=c". A line starting with
    // '=' (eq == 0) has no key and is skipped.
    const qsizetype eq = line.indexOf(u'=');
    if (!current || eq <= 0)
      continue;
    const QString key = line.left(eq).trimmed();
    if (key.isEmpty())
      continue;
    current->Lines.push_back({key, line.mid(eq + 1).trimmed(), QString()});
  }
  // KeyIndex stays empty while parsing, so duplicate keys all remain in Lines and are written back
  // by ToText. Reindex then points each key at its first occurrence.
  for (TIniSection &section : FSections)
    section.Reindex();
}

QByteArray TIniFile::ToText() const {
  QString out;
  for (const QString &comment : FPreamble)
    out += comment + u'\n';
  // Sections are separated by a blank line, but no blank line comes before the first section
  // unless there is a preamble: "[A]\nx=1\n\n[B]\n...".
  bool first = FPreamble.isEmpty();
  for (const TIniSection &section : FSections) {
    if (!first)
      out += u'\n';
    first = false;
    out += QLatin1Char('[') + section.Name + QLatin1String("]\n");
    for (const TIniLine &line : section.Lines)
      out += (line.IsComment() ? line.Comment : line.Key + u'=' + line.Value) + u'\n';
  }
  return out.toUtf8();
}

const TIniFile::TIniSection *TIniFile::FindSection(const QString &section) const {
  const auto it = FSectionIndex.constFind(Fold(section));
  // *it is a position in FSections, so it holds only while FSectionIndex is rebuilt after every
  // erase.
  return it == FSectionIndex.cend() ? nullptr : &FSections[*it];
}

TIniFile::TIniSection *TIniFile::FindSection(const QString &section) {
  const auto it = FSectionIndex.constFind(Fold(section));
  return it == FSectionIndex.cend() ? nullptr : &FSections[*it];
}

const TIniFile::TIniLine *TIniFile::FindLine(const TIniSection &section, const QString &ident) {
  const auto it = section.KeyIndex.constFind(Fold(ident));
  return it == section.KeyIndex.cend() ? nullptr : &section.Lines[*it];
}

QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &def) const {
  const TIniSection *s = FindSection(section);
  const TIniLine *line = s ? FindLine(*s, ident) : nullptr;
  return line ? line->Value : def;
}

void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value) {
  // Keys and values live on one line: a line break inside would split the entry on the next read.
  const QString key = QString(ident).replace(u'\n', u' ').replace(u'\r', u' ').trimmed();
  const QString val = QString(value).replace(u'\n', u' ').replace(u'\r', u' ').trimmed();
  const QString sectionName = section.trimmed();
  // An empty key or section name is silently ignored.
  if (key.isEmpty() || sectionName.isEmpty())
    return;
  TIniSection *s = FindSection(sectionName);
  if (!s) {
    FSections.push_back({sectionName, {}, {}});
    FSectionIndex.insert(Fold(sectionName), FSections.size() - 1);
    s = &FSections.back();
  }
  const auto it = s->KeyIndex.constFind(Fold(key));
  // An existing key keeps its stored spelling and position, and only its first occurrence gets the
  // new value.
  if (it != s->KeyIndex.cend()) {
    s->Lines[*it].Value = val;
    return;
  }
  // A new key goes at the end of the section, after any trailing comments.
  s->Lines.push_back({key, val, QString()});
  s->KeyIndex.insert(Fold(key), s->Lines.size() - 1);
}

QStringList TIniFile::ReadSection(const QString &section) const {
  QStringList keys;
  if (const TIniSection *s = FindSection(section))
    for (const TIniLine &line : s->Lines)
      if (!line.IsComment())
        keys << line.Key;
  return keys;
}

QStringList TIniFile::ReadSections() const {
  QStringList names;
  names.reserve(qsizetype(FSections.size()));
  for (const TIniSection &section : FSections)
    names << section.Name;
  return names;
}

QStringList TIniFile::ReadSectionValues(const QString &section) const {
  QStringList lines;
  if (const TIniSection *s = FindSection(section))
    for (const TIniLine &line : s->Lines)
      if (!line.IsComment())
        lines << line.Key + u'=' + line.Value;
  return lines;
}

void TIniFile::EraseSection(const QString &section) {
  const auto it = FSectionIndex.constFind(Fold(section));
  if (it == FSectionIndex.cend())
    return;
  // Erasing shifts every later section down by one, so the whole name index is rebuilt from the
  // remaining positions.
  FSections.erase(FSections.begin() + qsizetype(*it));
  FSectionIndex.clear();
  for (std::size_t i = 0; i < FSections.size(); ++i)
    FSectionIndex.insert(Fold(FSections[i].Name), i);
}

void TIniFile::DeleteKey(const QString &section, const QString &ident) {
  TIniSection *s = FindSection(section);
  if (!s)
    return;
  const auto it = s->KeyIndex.constFind(Fold(ident));
  if (it == s->KeyIndex.cend())
    return;
  // Only the first line with the key is removed. Reindex then exposes any later duplicate, which
  // becomes the value read afterwards.
  s->Lines.erase(s->Lines.begin() + qsizetype(*it));
  s->Reindex();
}

bool TIniFile::SectionExists(const QString &section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(const QString &section, const QString &ident) const {
  const TIniSection *s = FindSection(section);
  return s && FindLine(*s, ident);
}

void TIniFile::UpdateFile() {
  // Written beside and renamed, so that a full disk never leaves the settings half written.
  TFileWrite file(FFileName);
  // The whole text is built before writing starts, and the new file takes effect only at Commit.
  file.Write(ToText());
  file.Commit();
}
