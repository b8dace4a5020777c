/*
 * Tests TXmlWriter by writing into an in-memory QBuffer and comparing the raw bytes with exact
 * expectations. Sample builds one small nested document and leaves elements open, so the expected
 * output shows that Finish closes them innermost first. The tests cover the two layouts, escaping
 * of text and attribute values, a UTF-16 encoding with a byte order mark, long output, and a
 * device that cannot be written. Expectations are whole byte strings, so any change in spacing,
 * line breaks or quoting fails them.
 */
#include "interchange/uXmlWriter.h"

#include "foundation/uErrors.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// <a x="1"><b>text</b><c/><d><e/></d></a> in both layouts.
QByteArray Sample(bool indent, const QString &text = QStringLiteral("text")) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  TXmlWriter writer(buffer, indent);
  writer.WriteDeclaration(true);
  writer.StartElement(QLatin1StringView("a"));
  writer.Attribute(QLatin1StringView("x"), std::int64_t(1));
  writer.TextElement(QLatin1StringView("b"), text);
  // An empty string gives an element with no content, which the expected output writes as a
  // self-closing tag.
  writer.TextElement(QLatin1StringView("c"), QString());
  writer.StartElement(QLatin1StringView("d"));
  writer.StartElement(QLatin1StringView("e"));
  // e, d and a are still open here; Finish must emit <e/>, </d> and </a> in that order.
  writer.Finish();
  return buffer.data();
}

TEST(XmlWriter, UnindentedHasNoBreaksBetweenMarkupAndNoSpaceBeforeTheSlash) {
  EXPECT_EQ(Sample(false),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a x=\"1\"><b>text</b><c/><d><e/></d></a>"));
}

TEST(XmlWriter, IndentedPutsEveryElementOnItsOwnLineWithTwoSpacesPerLevel) {
  // Indented output uses CR LF and a space before the slash. Nothing follows the final </a>.
  EXPECT_EQ(Sample(true), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                     "<a x=\"1\">\r\n"
                                     "  <b>text</b>\r\n"
                                     "  <c />\r\n"
                                     "  <d>\r\n"
                                     "    <e />\r\n"
                                     "  </d>\r\n"
                                     "</a>"));
}

TEST(XmlWriter, EscapesTextAndAttributes) {
  struct TCase {
    QString Input;
    QString Text;
    QString Attribute;
  };
  const TCase cases[] = {
      {QStringLiteral("plain"), QStringLiteral("plain"), QStringLiteral("plain")},
      {QStringLiteral("a\"b'c&d<e>f"), QStringLiteral("a&quot;b&apos;c&amp;d&lt;e&gt;f"),
       QStringLiteral("a&quot;b&apos;c&amp;d&lt;e&gt;f")},
      // Every line break of text becomes CR LF (an existing CR LF is not doubled).
      {QStringLiteral("one\ntwo\r\nthree\rfour"), QStringLiteral("one\r\ntwo\r\nthree\r\nfour"),
       QStringLiteral("one&#10;two&#13;&#10;three&#13;four")},
      {QStringLiteral("tab\there"), QStringLiteral("tab\there"), QStringLiteral("tab&#9;here")},
      // What XML 1.0 cannot carry is left out; proper pairs and other characters stay.
      {QString::fromUtf16(u"a\u0001b\u001Fc\uFFFEd\uFFFFe"), QStringLiteral("abcde"), QStringLiteral("abcde")},
      {QString::fromUtf16(u"x\U0001F3AFy\u00B7z"), QString::fromUtf16(u"x\U0001F3AFy\u00B7z"),
       QString::fromUtf16(u"x\U0001F3AFy\u00B7z")},
      {QString(QChar(0xD800)) + QStringLiteral("ok") + QChar(0xDC00), QStringLiteral("ok"), QStringLiteral("ok")},
  };
  // Text and attribute escaping differ only in whitespace: text keeps a tab and normalises breaks
  // to CR LF, while attributes write each CR, LF and tab as a character reference.
  for (const TCase &c : cases) {
    EXPECT_EQ(TXmlWriter::EscapeText(c.Input), c.Text) << c.Input.toStdString();
    EXPECT_EQ(TXmlWriter::EscapeAttribute(c.Input), c.Attribute) << c.Input.toStdString();
  }
}

TEST(XmlWriter, WritesOtherEncodingsWithTheirByteOrderMark) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  // The last argument is expected to produce the FF FE prefix. WriteDeclaration(false) drops the
  // encoding attribute from the declaration.
  TXmlWriter writer(buffer, false, QStringConverter::Utf16LE, true);
  writer.WriteDeclaration(false);
  writer.TextElement(QLatin1StringView("r"), QString::fromUtf16(u"\u00E9"));
  writer.Finish();
  static const char16_t text[] = u"<?xml version=\"1.0\"?><r>\u00E9</r>"; // little-endian machine
  const QByteArray expected =
      QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(text), sizeof(text) - sizeof(char16_t));
  EXPECT_EQ(buffer.data(), expected);
}

TEST(XmlWriter, LongDocumentsAreWrittenWhole) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  TXmlWriter writer(buffer, false);
  writer.StartElement(QLatin1StringView("r"));
  const QString text(1000, QChar(u'x'));
  for (int i = 0; i < 500; ++i)
    writer.TextElement(QLatin1StringView("t"), text);
  writer.Finish();
  // "<r>" is 3 bytes, each "<t>"+1000 x+"</t>" is 1007, and "</r>" is 4, for 503507 in all.
  EXPECT_EQ(buffer.data().size(), 3 + 500 * (1000 + 7) + 4);
  EXPECT_TRUE(buffer.data().endsWith("</t></r>"));
}

TEST(XmlWriter, ADeviceThatRefusesBytesRaises) {
  QBuffer buffer;
  // A read-only buffer rejects every write; the test expects the failure to surface as an
  // exception from Finish.
  buffer.open(QIODevice::ReadOnly);
  TXmlWriter writer(buffer, false);
  writer.TextElement(QLatin1StringView("r"), QStringLiteral("x"));
  EXPECT_THROW(writer.Finish(), EVantoroError);
}

} // namespace
