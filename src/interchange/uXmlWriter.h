#pragma once

// A small XML serialiser that writes the interchange document byte for byte as the format asks:
// elements are written as they are built (the document is never held in memory), unindented or
// indented with CR LF and two spaces per level, an element without children as an empty-element
// tag (" />" when indented, "/>" otherwise), an element with only text on one line, and the five
// entities for quotes, ampersands, apostrophes and angle brackets.
//
// Text content turns every line break (LF, CR LF or a lone CR) into CR LF. Attribute values keep
// tabs and line breaks as character references, which a parser would otherwise turn into spaces.
// Characters that XML 1.0 cannot carry at all (control characters other than tab, CR and LF,
// U+FFFE, U+FFFF, unpaired surrogates) are left out, so that every document is well-formed.

#include <QIODevice>
#include <QLatin1StringView>
#include <QString>
#include <QStringEncoder>

#include <cstdint>
#include <vector>

class TXmlWriter {
public:
  // Writes into `device` (open for writing) in the encoding, with its byte-order mark when asked.
  TXmlWriter(QIODevice &device, bool indent, QStringConverter::Encoding encoding = QStringConverter::Utf8,
             bool writeBom = false);
  // Writes fragments into memory: elements laid out as if `level` elements stood open around them,
  // encoded for a document in `encoding`, to be put into it by AppendFragment (pieces of one
  // document built apart, such as the records of an export formatted on several threads).
  TXmlWriter(bool indent, std::size_t level, QStringConverter::Encoding encoding);
  ~TXmlWriter();
  TXmlWriter(const TXmlWriter &) = delete;
  TXmlWriter &operator=(const TXmlWriter &) = delete;

  bool Indent() const { return FIndent; }
  QStringConverter::Encoding Encoding() const { return FEncoding; }

  // <?xml version="1.0"?>, with encoding="UTF-8" when asked.
  void WriteDeclaration(bool withUtf8Encoding);

  // Element names are the format's fixed ASCII names.
  void StartElement(QLatin1StringView name);
  // Only between StartElement and the element's first child or text.
  void Attribute(QLatin1StringView name, const QString &value);
  void Attribute(QLatin1StringView name, std::int64_t value);
  // Empty text adds nothing: the element stays an empty-element tag.
  void Text(const QString &text);
  void EndElement();
  // <name>text</name>
  void TextElement(QLatin1StringView name, const QString &text);

  // Appends raw characters (a final line break after the document).
  void Raw(QLatin1StringView text);

  // A fragment writer's encoded text, its elements closed; the writer starts empty again (and keeps
  // its buffer for the next fragment).
  QByteArray TakeFragment();
  // Puts a fragment made for the current nesting level and this writer's encoding in as children of
  // the open element.
  void AppendFragment(const QByteArray &fragment);

  // Closes any element still open and writes out what is buffered. Raises EVantoroError when the
  // device refuses the bytes.
  void Finish();

  static QString EscapeText(const QString &text);
  static QString EscapeAttribute(const QString &text);

private:
  struct TOpenElement {
    QLatin1StringView Name;
    bool HasElements = false;
  };

  void CloseStartTag();
  void BeginAttribute(QLatin1StringView name);
  void NewLine(std::size_t level);
  void FlushIfFull();
  void Flush();
  void WriteBytes(const QByteArray &bytes);

  // Null for a fragment writer.
  QIODevice *FDevice;
  bool FIndent;
  // The elements a fragment's elements stand in.
  std::size_t FBaseLevel = 0;
  QStringConverter::Encoding FEncoding;
  QStringEncoder FEncoder;
  QString FBuffer;
  std::vector<TOpenElement> FOpen;
  bool FStartTagOpen = false;
  bool FHasDeclaration = false;
};
