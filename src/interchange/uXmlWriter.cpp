/*
 * Serialises XML to a device or into in-memory fragments: each call appends UTF-16 text to one
 * buffer, which is encoded and written when it has reached the threshold after an element closes,
 * before a fragment is appended, and on Finish. A stack of open elements keeps each name and
 * whether it got child elements, which places the closing tags. A flag keeps the current start tag
 * open, so attributes can follow and an element with no content can close as an empty-element tag.
 */
#include "interchange/uXmlWriter.h"

#include "foundation/uErrors.h"

#include <QFileDevice>

#include <charconv>

namespace {

// Counted in UTF-16 units and checked only after an element closes, so the buffer may run past it
// by whatever that element added; the constructor reserves 4096 units above it as headroom.
constexpr qsizetype FlushThreshold = 64 * 1024;

// Whether XML 1.0 can carry the UTF-16 unit at `i` (surrogates only as a proper pair).
bool IsXmlChar(const QChar *data, qsizetype size, qsizetype i, qsizetype &units) {
  const char16_t c = data[i].unicode();
  units = 1;
  if (c < 0x20)
    return c == u'\t' || c == u'\n' || c == u'\r';
  if (QChar::isHighSurrogate(c)) {
    // E.g. U+1F600 as D83D DE00 gives units = 2 and is kept whole, while a D83D at the end of the
    // text or before a non-surrogate is dropped alone.
    if (i + 1 < size && QChar::isLowSurrogate(data[i + 1].unicode())) {
      units = 2;
      return true;
    }
    return false;
  }
  if (QChar::isLowSurrogate(c))
    return false;
  return c != 0xFFFE && c != 0xFFFF;
}

bool NeedsWork(const QString &text) {
  // Any surrogate, even a proper pair, and every control including tab, CR and LF send the text
  // through the loop, so the shortcut is taken only by text that escaping leaves unchanged.
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c < 0x20 || c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'' || (c >= 0xD800 && c <= 0xDFFF) ||
        c >= 0xFFFE)
      return true;
  }
  return false;
}

void AppendEscaped(QString &out, const QString &text, bool attribute) {
  if (!NeedsWork(text)) {
    out += text;
    return;
  }
  const QChar *data = text.constData();
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size;) {
    qsizetype units = 1;
    if (!IsXmlChar(data, size, i, units)) {
      i += units;
      continue;
    }
    const char16_t c = data[i].unicode();
    switch (c) {
    case u'&':
      out += QLatin1StringView("&amp;");
      break;
    case u'<':
      out += QLatin1StringView("&lt;");
      break;
    case u'>':
      out += QLatin1StringView("&gt;");
      break;
    case u'"':
      out += QLatin1StringView("&quot;");
      break;
    case u'\'':
      out += QLatin1StringView("&apos;");
      break;
    case u'\t':
      if (attribute)
        out += QLatin1StringView("&#9;");
      else
        out += QChar(u'\t');
      break;
    case u'\n':
      // In text any LF becomes CR LF, so "a\nb" gives "a\r\nb"; in an attribute it becomes a
      // character reference.
      out += attribute ? QLatin1StringView("&#10;") : QLatin1StringView("\r\n");
      break;
    case u'\r':
      if (attribute) {
        out += QLatin1StringView("&#13;");
      } else {
        // CR LF and a lone CR both become one CR LF.
        out += QLatin1StringView("\r\n");
        // Skipping the LF makes "a\r\nb" give one CR LF rather than two.
        if (i + 1 < size && data[i + 1] == u'\n')
          ++i;
      }
      break;
    default:
      out.append(data + i, units);
      break;
    }
    i += units;
  }
}

} // namespace

TXmlWriter::TXmlWriter(QIODevice &device, bool indent, QStringConverter::Encoding encoding, bool writeBom)
    : FDevice(&device), FIndent(indent), FEncoding(encoding),
      FEncoder(encoding, writeBom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default) {
  FBuffer.reserve(FlushThreshold + 4096);
}

// No device, so FlushIfFull and Flush do nothing and everything stays buffered until TakeFragment;
// level becomes the indentation base.
TXmlWriter::TXmlWriter(bool indent, std::size_t level, QStringConverter::Encoding encoding)
    : FDevice(nullptr), FIndent(indent), FBaseLevel(level), FEncoding(encoding), FEncoder(encoding) {}

TXmlWriter::~TXmlWriter() = default;

void TXmlWriter::WriteDeclaration(bool withUtf8Encoding) {
  FBuffer += withUtf8Encoding ? QLatin1StringView("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
                              : QLatin1StringView("<?xml version=\"1.0\"?>");
  FHasDeclaration = true;
}

void TXmlWriter::CloseStartTag() {
  if (FStartTagOpen) {
    FBuffer += QChar(u'>');
    FStartTagOpen = false;
  }
}

void TXmlWriter::NewLine(std::size_t level) {
  FBuffer += QLatin1StringView("\r\n");
  // Fills with spaces by resizing, e.g. level 3 adds CR LF and six spaces.
  FBuffer.resize(FBuffer.size() + static_cast<qsizetype>(level) * 2, QChar(u' '));
}

void TXmlWriter::StartElement(QLatin1StringView name) {
  CloseStartTag();
  // Marks the parent as having child elements, so its closing tag goes on a line of its own.
  if (!FOpen.empty())
    FOpen.back().HasElements = true;
  // The root starts the second line after a declaration; every other element a line of its own.
  if (FIndent && (!FOpen.empty() || FHasDeclaration || FBaseLevel > 0))
    NewLine(FBaseLevel + FOpen.size());
  FBuffer += QChar(u'<');
  FBuffer += name;
  // Only the view is stored, so the name's characters must stay alive until EndElement.
  FOpen.push_back(TOpenElement{name, false});
  FStartTagOpen = true;
}

void TXmlWriter::BeginAttribute(QLatin1StringView name) {
  Q_ASSERT(FStartTagOpen);
  FBuffer += QChar(u' ');
  FBuffer += name;
  FBuffer += QLatin1StringView("=\"");
}

void TXmlWriter::Attribute(QLatin1StringView name, const QString &value) {
  BeginAttribute(name);
  AppendEscaped(FBuffer, value, true);
  FBuffer += QChar(u'"');
}

void TXmlWriter::Attribute(QLatin1StringView name, std::int64_t value) {
  BeginAttribute(name);
  // 24 chars hold any 64-bit value (at most 19 digits and a sign), so to_chars cannot run out of
  // room and ptr marks the end.
  char digits[24];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
  FBuffer += QLatin1StringView(digits, written.ptr);
  FBuffer += QChar(u'"');
}

void TXmlWriter::Text(const QString &text) {
  if (text.isEmpty())
    return;
  // Text never sets HasElements, so an element with only text keeps its closing tag on the same
  // line.
  CloseStartTag();
  AppendEscaped(FBuffer, text, false);
}

void TXmlWriter::EndElement() {
  Q_ASSERT(!FOpen.empty());
  const TOpenElement element = FOpen.back();
  FOpen.pop_back();
  if (FStartTagOpen) {
    FBuffer += FIndent ? QLatin1StringView(" />") : QLatin1StringView("/>");
    FStartTagOpen = false;
  } else {
    // The depth after the pop is the element's own, e.g. a child of the root that has children of
    // its own closes after CR LF and two spaces (with no base level).
    if (FIndent && element.HasElements)
      NewLine(FBaseLevel + FOpen.size());
    FBuffer += QLatin1StringView("</");
    FBuffer += element.Name;
    FBuffer += QChar(u'>');
  }
  FlushIfFull();
}

void TXmlWriter::TextElement(QLatin1StringView name, const QString &text) {
  StartElement(name);
  Text(text);
  EndElement();
}

void TXmlWriter::Raw(QLatin1StringView text) {
  CloseStartTag();
  FBuffer += text;
}

QByteArray TXmlWriter::TakeFragment() {
  while (!FOpen.empty())
    EndElement();
  // A fragment is whole elements: the encoder holds no half character between fragments.
  QByteArray fragment = FEncoder.encode(FBuffer);
  FBuffer.resize(0); // keeps the capacity
  return fragment;
}

void TXmlWriter::AppendFragment(const QByteArray &fragment) {
  if (fragment.isEmpty())
    return;
  CloseStartTag();
  // The parent gets HasElements, so its closing tag goes on a new line after the fragment's
  // elements.
  if (!FOpen.empty())
    FOpen.back().HasElements = true;
  // What came before goes out first; the fragment's bytes are already in the document's encoding.
  Flush();
  // Goes straight to WriteBytes, which uses the device, so only a device writer can take
  // fragments.
  WriteBytes(fragment);
}

void TXmlWriter::FlushIfFull() {
  if (FDevice && FBuffer.size() >= FlushThreshold)
    Flush();
}

void TXmlWriter::Flush() {
  if (!FDevice || FBuffer.isEmpty())
    return;
  const QByteArray bytes = FEncoder.encode(FBuffer);
  FBuffer.resize(0); // keeps the capacity
  WriteBytes(bytes);
}

void TXmlWriter::WriteBytes(const QByteArray &bytes) {
  if (FDevice->write(bytes) != bytes.size()) {
    // A file is named, so that a full disk does not read as a fault of the document.
    if (const auto *file = qobject_cast<const QFileDevice *>(FDevice))
      throw EVantoroError(
          QStringLiteral("Cannot write the file \"%1\": %2").arg(file->fileName(), FDevice->errorString()));
    throw EVantoroError(QStringLiteral("Cannot write the XML document: %1").arg(FDevice->errorString()));
  }
}

void TXmlWriter::Finish() {
  while (!FOpen.empty())
    EndElement();
  Flush();
}

QString TXmlWriter::EscapeText(const QString &text) {
  // E.g. EscapeText("a<b") gives "a&lt;b", and EscapeAttribute("x\ty") gives "x&#9;y".
  QString result;
  AppendEscaped(result, text, false);
  return result;
}

QString TXmlWriter::EscapeAttribute(const QString &text) {
  QString result;
  AppendEscaped(result, text, true);
  return result;
}
