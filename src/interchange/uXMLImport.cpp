#include "interchange/uXMLImport.h"

#include "foundation/uErrors.h"
#include "foundation/uGlobal.h"
#include "interchange/uXMLImportChars.h"

#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <string_view>

using namespace XMLImportValues;

// ---- Document access --------------------------------------------------------------------------------

using namespace XMLImportChars;

namespace {

// Control characters other than TAB, LF and CR are not allowed in XML 1.0 and the writer never
// writes them; one that arrives anyway (as a character reference, say) is dropped, so that no
// escape sequence reaches a name or a terminal.
bool IsForbiddenControl(char32_t c) { return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; }

QString Utf8(const char *text) {
  QString result = QString::fromUtf8(text);
  result.removeIf([](QChar c) { return IsForbiddenControl(c.unicode()); });
  return result;
}

// Removes character references to forbidden control characters ("&#0;", "&#x1B;") outside CDATA
// sections, comments and processing instructions, where they are not references. The parser would
// put the character itself into the text, and a NUL would cut the text short there.
QByteArray DropControlReferences(const QByteArray &bytes) {
  // Both searches are for rare two-character marks, which std::string_view finds at the speed of
  // memchr; the text between the marks is copied in one piece.
  const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
  constexpr std::size_t None = std::string_view::npos;
  std::size_t reference = text.find("&#");
  if (reference == None)
    return bytes;
  // Where the next section may start that holds no references: "<!" opens a CDATA section or a
  // comment, "<?" a processing instruction.
  const auto nextSection = [&](std::size_t from) { return std::min(text.find("<!", from), text.find("<?", from)); };
  std::size_t section = nextSection(0);
  QByteArray result;
  result.reserve(bytes.size());
  const auto copy = [&](std::size_t from, std::size_t to) { result.append(text.data() + from, qsizetype(to - from)); };
  std::size_t p = 0;
  while (reference != None || section != None) {
    if (section < reference) {
      copy(p, section);
      p = section;
      const std::string_view rest = text.substr(p);
      const std::string_view close = rest.starts_with("<![CDATA[") ? "]]>"
                                     : rest.starts_with("<!--")    ? "-->"
                                     : rest.starts_with("<?")      ? "?>"
                                                                   : std::string_view();
      if (close.empty()) {
        // "<!" of something else (a document type): no section.
        copy(p, p + 2);
        p += 2;
      } else {
        const std::size_t found = rest.find(close, 1);
        p += found == None ? rest.size() : found + close.size();
        copy(section, p);
      }
      if (reference != None && reference < p)
        reference = text.find("&#", p);
      section = nextSection(p);
      continue;
    }
    copy(p, reference);
    p = reference;
    const bool hex = p + 2 < text.size() && (text[p + 2] == 'x' || text[p + 2] == 'X');
    std::size_t q = p + (hex ? 3 : 2);
    const std::size_t digits = q;
    std::uint32_t value = 0;
    while (q < text.size() && q - digits < 8 && (hex ? IsHexDigit(text[q]) : IsDigit(text[q]))) {
      value = value * (hex ? 16 : 10) + std::uint32_t(IsDigit(text[q]) ? text[q] - '0' : (text[q] | 0x20) - 'a' + 10);
      ++q;
    }
    if (q > digits && q < text.size() && text[q] == ';' && IsForbiddenControl(value)) {
      p = q + 1; // dropped
    } else {
      copy(p, p + 1);
      ++p;
    }
    reference = text.find("&#", p);
    if (section != None && section < p)
      section = nextSection(p);
  }
  copy(p, text.size());
  return result;
}

// Where an item stands in the document ("records/record[3]/shots/shot[2]"), kept as a chain of
// small frames and spelled out only for an error message.
struct TPath {
  const TPath *Parent;
  const char *Name;
  int Position; // 0: not counted
};

QString PathText(const TPath &path) {
  QString text = path.Parent ? PathText(*path.Parent) + QLatin1Char('/') : QString();
  text += QLatin1StringView(path.Name);
  if (path.Position > 0)
    text += QStringLiteral("[%1]").arg(path.Position);
  return text;
}

// The first child element of that name; raises naming the item when there is none.
pugi::xml_node RequiredChild(const pugi::xml_node &node, const char *name, const TPath &path) {
  const pugi::xml_node child = node.child(name);
  if (!child)
    throw EVantoroError(
        QStringLiteral("the element \"%1\" is missing in %2").arg(QLatin1StringView(name), PathText(path)));
  return child;
}

// The attribute's value as the parser holds it (UTF-8).
const char *RequiredAttribute(const pugi::xml_node &node, const char *name, const TPath &path) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute)
    throw EVantoroError(
        QStringLiteral("the attribute \"%1\" is missing in %2").arg(QLatin1StringView(name), PathText(path)));
  return attribute.value();
}

// The text of an element: all of its text and CDATA children together, since a comment or a
// processing instruction splits it into several; empty when it has none. Valid until the end of the
// expression that asked for it.
class TElementText {
public:
  explicit TElementText(const pugi::xml_node &node) {
    const pugi::xml_node first = node.first_child();
    // Nearly always a single text child or none: its text as the parser holds it, without a copy.
    if (!first || !first.next_sibling()) {
      FText = node.child_value();
      return;
    }
    for (pugi::xml_node child = first; child; child = child.next_sibling())
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
        FJoined += child.value();
    FText = FJoined.c_str();
  }
  TElementText(const TElementText &) = delete;
  TElementText &operator=(const TElementText &) = delete;

  operator const char *() const { return FText; }

private:
  std::string FJoined;
  const char *FText = "";
};

TElementText Text(const pugi::xml_node &node) { return TElementText(node); }

TElementText RequiredText(const pugi::xml_node &node, const char *name, const TPath &path) {
  return Text(RequiredChild(node, name, path));
}

QUuid RequiredUid(const pugi::xml_node &node, const TPath &path) {
  const char *text = RequiredAttribute(node, "uid", path);
  QUuid guid;
  if (!ReadGuid(text, guid))
    throw EVantoroError(QStringLiteral("the uid \"%1\" of %2 is not a GUID").arg(Utf8(text), PathText(path)));
  return guid;
}

TDateTime RequiredDateTime(const char *text, const TPath &path) {
  // "yyyy-mm-dd hh:nn:ss" as the writer puts it, read without a detour through QString.
  const std::string_view plain(text);
  if (plain.size() == 19 && plain[4] == '-' && plain[7] == '-' && plain[10] == ' ' && plain[13] == ':' &&
      plain[16] == ':') {
    int parts[6] = {};
    const std::size_t starts[6] = {0, 5, 8, 11, 14, 17};
    const std::size_t lengths[6] = {4, 2, 2, 2, 2, 2};
    bool digits = true;
    for (int i = 0; i < 6 && digits; ++i) {
      const char *first = plain.data() + starts[i];
      digits = std::all_of(first, first + lengths[i], IsDigit);
      std::from_chars(first, first + lengths[i], parts[i]);
    }
    TDateTime value = 0;
    if (digits && TryEncodeDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], 0, value))
      return value;
  }
  const QString value = Utf8(text);
  try {
    return SqlStrToDateTime(value);
  } catch (const EVantoroError &) {
    throw EVantoroError(QStringLiteral("\"%1\" in %2 is not a date and time").arg(value, PathText(path)));
  }
}

int ChildCount(const pugi::xml_node &node) {
  int count = 0;
  for (auto it = node.begin(); it != node.end(); ++it)
    ++count;
  return count;
}

// Keeps a card's shots in one update batch while they are filled, also when reading fails.
class TShotsBatch {
public:
  explicit TShotsBatch(TRawShots &shots) : FShots(shots) { FShots.BeginUpdate(); }
  ~TShotsBatch() { FShots.EndUpdate(); }

private:
  TRawShots &FShots;
};

// The attributes of a "shot" that the reader takes, found in one pass over the element's
// attributes (a shot is read a million times in a large document). The first attribute of a name
// counts, as with a lookup by name; a missing one raises naming it, in the order they are read.
struct TShotAttributes {
  const char *Sighter = nullptr;
  const char *Miss = nullptr;
  const char *FallXmm = nullptr;
  const char *FallYmm = nullptr;
  const char *SightX = nullptr;
  const char *SightY = nullptr;
  const char *Call = nullptr;

  TShotAttributes(const pugi::xml_node &node, const TPath &path) {
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
      // Told apart by the first letter, then compared in full.
      const char *name = attribute.name();
      const char **slot = nullptr;
      switch (name[0]) {
      case 's':
        slot = Is(name, "sightX") ? &SightX : Is(name, "sightY") ? &SightY : Is(name, "sighter") ? &Sighter : nullptr;
        break;
      case 'm':
        slot = Is(name, "miss") ? &Miss : nullptr;
        break;
      case 'f':
        slot = Is(name, "fallXmm") ? &FallXmm : Is(name, "fallYmm") ? &FallYmm : nullptr;
        break;
      case 'c':
        slot = Is(name, "call") ? &Call : nullptr;
        break;
      default:
        break;
      }
      if (slot && !*slot)
        *slot = attribute.value();
    }
    const std::pair<const char *, const char *> required[] = {
        {"sighter", Sighter}, {"miss", Miss},     {"fallXmm", FallXmm}, {"fallYmm", FallYmm},
        {"sightX", SightX},   {"sightY", SightY}, {"call", Call}};
    for (const auto &[name, value] : required)
      if (!value)
        RequiredAttribute(node, name, path); // raises
  }
};

// The children of a "record" that the reader takes, found in one pass (the first of each name).
struct TRecordChildren {
  pugi::xml_node Shooter, Range, Form, Date, Elevation, Windage, Foresight, Comment, Shots, Attributes;

  explicit TRecordChildren(const pugi::xml_node &node) {
    // Text and other nodes have an empty name and match nothing.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      const char *name = child.name();
      pugi::xml_node *slot = nullptr;
      switch (name[0]) {
      case 's':
        slot = Is(name, "shots") ? &Shots : Is(name, "shooter") ? &Shooter : nullptr;
        break;
      case 'r':
        slot = Is(name, "range") ? &Range : nullptr;
        break;
      case 'f':
        slot = Is(name, "form") ? &Form : Is(name, "foresight") ? &Foresight : nullptr;
        break;
      case 'd':
        slot = Is(name, "date") ? &Date : nullptr;
        break;
      case 'e':
        slot = Is(name, "elevation") ? &Elevation : nullptr;
        break;
      case 'w':
        slot = Is(name, "windage") ? &Windage : nullptr;
        break;
      case 'c':
        slot = Is(name, "comment") ? &Comment : nullptr;
        break;
      case 'a':
        slot = Is(name, "attributes") ? &Attributes : nullptr;
        break;
      default:
        break;
      }
      if (slot && !*slot)
        *slot = child;
    }
  }

  static const pugi::xml_node &Required(const pugi::xml_node &child, const char *name, const TPath &path) {
    if (!child)
      throw EVantoroError(
          QStringLiteral("the element \"%1\" is missing in %2").arg(QLatin1StringView(name), PathText(path)));
    return child;
  }
};

} // namespace

// ---- Reader ------------------------------------------------------------------------------------------

TXMLImport::TXMLImport()
    : FRanges(std::make_unique<TProviderRange>()), FForms(std::make_unique<TProviderForm>()),
      FShooters(std::make_unique<TProviderShooter>()), FDetails(std::make_unique<TProviderDetails>(FShooters.get())) {}

// The details refer to the shooters provider: free them first.
TXMLImport::~TXMLImport() {
  FDetails.reset();
  FShooters.reset();
}

const QStringList &TXMLImport::AttributesForRecord(int index) const {
  const TRecordAttributes &attributes = FAttributes.at(static_cast<std::size_t>(index));
  if (!attributes.Lines) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(attributes.Pairs.size()));
    for (const auto &[name, value] : attributes.Pairs)
      lines.append(name + QLatin1Char('=') + value);
    attributes.Lines = std::move(lines);
  }
  return *attributes.Lines;
}

const std::vector<std::pair<QString, QString>> &TXMLImport::AttributePairsForRecord(int index) const {
  return FAttributes.at(static_cast<std::size_t>(index)).Pairs;
}

void TXMLImport::Clear() {
  // A run that finds no document must not leave the version of an earlier one behind.
  FVersion = 0;
  FDetails->Clear();
  FShooters->Clear();
  FForms->Clear();
  FRanges->Clear();
  FAttributes.clear();
}

bool TXMLImport::Execute(TSerializeAction action, const QString &fileName, const TTaskMessage &comm,
                         QIODevice *stream) {
  return ExecuteInternal(action, fileName, comm, FOptions, stream);
}

bool TXMLImport::ExecuteBytes(const QByteArray &bytes, const TTaskMessage &comm) {
  Clear();
  FSourceName = QStringLiteral("the input");
  SendTaskMessage(comm, MsgStatus, QStringLiteral("Reading input file"));
  return ReadDocument(bytes, comm, FOptions);
}

bool TXMLImport::ExecuteInternal(TSerializeAction action, const QString &fileName, const TTaskMessage &comm,
                                 TSerializeOptions options, QIODevice *stream) {
  Clear();
  SendTaskMessage(comm, MsgStatus, QStringLiteral("Reading input file"));
  QByteArray bytes;
  if (action == saFile) {
    // A device, a pipe or a folder is no document: reading one would never end (/dev/zero) or
    // block for ever (a FIFO nobody writes to).
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
      throw EVantoroError(
          QStringLiteral("Cannot read the file %1: it is not a regular file (a folder, device or pipe)").arg(fileName));
    // The whole document is held in memory: a file far beyond any export is refused unread.
    if (info.size() > MaximumDocumentSize)
      throw EVantoroError(
          QStringLiteral("Cannot read the file %1: it is too large for an interchange document (%2 MB; at most %3 MB)")
              .arg(fileName)
              .arg(info.size() >> 20)
              .arg(MaximumDocumentSize >> 20));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
      throw EVantoroError(QStringLiteral("Cannot read the file %1: %2").arg(fileName, file.errorString()));
    bytes = file.readAll();
    FSourceName = fileName;
  } else if (action == saStream && stream && stream->isReadable()) {
    bytes = stream->readAll();
    FSourceName = QStringLiteral("the input");
  } else {
    SendTaskMessage(comm, MsgFailure, NoInputMessage);
    return false;
  }
  return ReadDocument(bytes, comm, options);
}

int TXMLImport::GetProcessingCount(const pugi::xml_node &root) {
  int count = 1;
  for (const char *section : {"forms", "ranges", "shooters", "records"})
    for (pugi::xml_node node = root.child(section); node; node = node.next_sibling(section))
      count += ChildCount(node);
  return count;
}

bool TXMLImport::ReadDocument(const QByteArray &bytes, const TTaskMessage &comm, TSerializeOptions options) {
  pugi::xml_document document;
  const QByteArray text = DropControlReferences(bytes);
  // Whitespace-only text is kept where it is an element's only content (a comment of blanks).
  const pugi::xml_parse_result parsed = document.load_buffer(text.constData(), static_cast<std::size_t>(text.size()),
                                                             pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!parsed) {
    // Where the parser stopped, as line and column (counted in bytes) of the text it was given.
    const qsizetype offset = std::clamp<qsizetype>(qsizetype(parsed.offset), 0, text.size());
    const qsizetype lineStart = text.lastIndexOf('\n', offset - 1) + 1;
    const qsizetype line = text.left(offset).count('\n') + 1;
    SendTaskMessage(comm, MsgFailure,
                    QStringLiteral("Import failure: %1 is not a well-formed XML document: %2 at line %3, column %4")
                        .arg(FSourceName, QString::fromUtf8(parsed.description()))
                        .arg(line)
                        .arg(offset - lineStart + 1));
    return false;
  }
  const pugi::xml_node root = document.document_element();
  // The stated failure texts first, then which file and why.
  if (!root || std::string_view(root.name()) != "vantoro") {
    SendTaskMessage(comm, MsgFailure,
                    NoRootMessage + QStringLiteral(": %1 is not a Vantoro document (its root element is \"%2\")")
                                        .arg(FSourceName, Utf8(root.name())));
    return false;
  }

  const pugi::xml_attribute version = root.attribute("version");
  FVersion = version ? ReadInteger(Utf8(version.value()), 0) : 0;
  if (FVersion <= 1) {
    SendTaskMessage(comm, MsgFailure,
                    BadVersionMessage +
                        (version ? QStringLiteral(": %1 is of version \"%2\"; version 2 and later can be imported")
                                       .arg(FSourceName, Utf8(version.value()))
                                 : QStringLiteral(": %1 does not say its version").arg(FSourceName)));
    return false;
  }
  SendTaskMessage(comm, MsgCount, GetProcessingCount(root));

  // A document split into several sections of one kind is read whole, section after section.
  const auto each = [&root](const char *name, const auto &read) {
    for (pugi::xml_node section = root.child(name); section; section = section.next_sibling(name))
      read(section);
  };
  FPositions = TPositions();
  try {
    if (options.testFlag(soRanges))
      each("ranges", [&](const pugi::xml_node &section) { ReadRanges(section, comm); });
    if (options.testFlag(soForms))
      each("forms", [&](const pugi::xml_node &section) { ReadForms(section, comm); });
    if (options.testFlag(soShooters))
      each("shooters", [&](const pugi::xml_node &section) { ReadShooters(section, comm); });
    if (!options.testFlag(soNoRecords))
      each("records", [&](const pugi::xml_node &section) { ReadRecords(section, comm); });
  } catch (const EVantoroError &error) {
    // The item's place and what is wrong with it, in the file it is in.
    throw EVantoroError(QStringLiteral("Import failure: %1 cannot be read: %2").arg(FSourceName, error.Message()));
  }

  SendTaskMessage(comm, MsgStatus, QStringLiteral("Done"));
  return true;
}

// ---- Sections ------------------------------------------------------------------------------------------

void TXMLImport::ReadRanges(const pugi::xml_node &section, const TTaskMessage &comm) {
  for (const pugi::xml_node &child : section.children()) {
    SendTaskMessage(comm, MsgTick, 1);
    if (Is(child.name(), "range")) // text and other nodes have an empty name
      ReadRange(child, ++FPositions.Ranges);
  }
}

void TXMLImport::ReadRange(const pugi::xml_node &node, int position) {
  const TPath section{nullptr, "ranges", 0};
  const TPath path{&section, "range", position};
  TRange &range = *FRanges->Add()->Data();
  range.SetGuid(RequiredUid(node, path));
  range.SetName(Utf8(RequiredAttribute(node, "name", path)));
  if (const pugi::xml_attribute hidden = node.attribute("hidden"))
    range.SetIsHidden(ReadBoolean(hidden.value(), false));
  range.SetDistance(ReadReal(RequiredText(node, "distance", path), -1.0));
  range.SetMeasurement(Utf8(RequiredText(node, "measurement", path)));
  if (const pugi::xml_node group = node.child("group"))
    range.SetGroup(Utf8(Text(group)));
  const pugi::xml_node dimensions = RequiredChild(node, "dimensions", path);
  const TPath dimensionsPath{&path, "dimensions", 0};
  range.SetWidth(ReadInteger(RequiredAttribute(dimensions, "width", dimensionsPath), 0));
  range.SetHeight(ReadInteger(RequiredAttribute(dimensions, "height", dimensionsPath), 0));
  if (const pugi::xml_node baseScore = node.child("basescore")) {
    const TPath basePath{&path, "basescore", 0};
    range.DefaultScore().SetMajorVal(ReadReal(RequiredAttribute(baseScore, "major", basePath), 0.0));
    range.DefaultScore().SetMinorVal(ReadReal(RequiredAttribute(baseScore, "minor", basePath), 0.0));
    range.DefaultScore().SetDisplay(Utf8(Text(baseScore)));
  }

  // A range without "rings" has none; the rings of several "rings" elements are read in turn.
  const TPath ringsPath{&path, "rings", 0};
  int ringPosition = 0;
  for (pugi::xml_node rings = node.child("rings"); rings; rings = rings.next_sibling("rings")) {
    for (const pugi::xml_node &ringNode : rings.children("ring")) {
      const TPath ringPath{&ringsPath, "ring", ++ringPosition};
      TRangeRing &ring = *range.Rings().Add();
      ring.SetRadius(ReadReal(RequiredAttribute(ringNode, "radius", ringPath), 100.0));
      const pugi::xml_node colour = RequiredChild(ringNode, "color", ringPath);
      const TPath colourPath{&ringPath, "color", 0};
      ring.SetBorderColour(ReadColour(RequiredAttribute(colour, "border", colourPath), 0));
      ring.SetRingColour(ReadColour(RequiredAttribute(colour, "ring", colourPath), 0xFFFFFF));
      const pugi::xml_node score = RequiredChild(ringNode, "score", ringPath);
      const TPath scorePath{&ringPath, "score", 0};
      ring.Score().SetMajorVal(ReadReal(RequiredAttribute(score, "major", scorePath), 0.0));
      ring.Score().SetMinorVal(ReadReal(RequiredAttribute(score, "minor", scorePath), 0.0));
      ring.Score().SetDisplay(Utf8(Text(score)));
    }
  }
}

void TXMLImport::ReadForms(const pugi::xml_node &section, const TTaskMessage &comm) {
  const TPath sectionPath{nullptr, "forms", 0};
  for (const pugi::xml_node &child : section.children()) {
    SendTaskMessage(comm, MsgTick, 1);
    if (!Is(child.name(), "form")) // text and other nodes have an empty name
      continue;
    const TPath path{&sectionPath, "form", ++FPositions.Forms};
    TShootForm &form = *FForms->Add()->Data();
    form.SetGuid(RequiredUid(child, path));
    form.SetName(Utf8(RequiredAttribute(child, "name", path)));
    form.SetSighters(ClampFormSighters(ReadClampedInteger(RequiredText(child, "sighters", path), 0)));
    form.SetShots(ClampFormShots(ReadClampedInteger(RequiredText(child, "shots", path), 0)));
  }
}

void TXMLImport::ReadShooters(const pugi::xml_node &section, const TTaskMessage &comm) {
  const TPath sectionPath{nullptr, "shooters", 0};
  for (const pugi::xml_node &child : section.children()) {
    SendTaskMessage(comm, MsgTick, 1);
    if (!Is(child.name(), "shooter")) // text and other nodes have an empty name
      continue;
    const TPath path{&sectionPath, "shooter", ++FPositions.Shooters};
    TShooter &shooter = *FShooters->Add()->Data();
    shooter.SetGuid(RequiredUid(child, path));
    shooter.SetName(Utf8(RequiredAttribute(child, "name", path)));
  }
}

void TXMLImport::ReadRecords(const pugi::xml_node &section, const TTaskMessage &comm) {
  const int children = ChildCount(section);
  FDetails->Reserve(FDetails->Count() + children);
  FAttributes.reserve(FAttributes.size() + static_cast<std::size_t>(children));
  for (const pugi::xml_node &child : section.children()) {
    SendTaskMessage(comm, MsgTick, 1);
    if (Is(child.name(), "record")) // text and other nodes have an empty name
      ReadRecord(child, ++FPositions.Records);
  }
}

void TXMLImport::ReadRecord(const pugi::xml_node &node, int position) {
  const TPath section{nullptr, "records", 0};
  const TPath path{&section, "record", position};
  TShootDetails &details = *FDetails->Add()->Data();
  FAttributes.emplace_back();

  details.SetGuid(RequiredUid(node, path));
  const TPath modifiedPath{&path, "@modifiedDate", 0};
  details.SetUpdateStamp(
      DateTimeToUnixSeconds(RequiredDateTime(RequiredAttribute(node, "modifiedDate", path), modifiedPath)));
  const TRecordChildren children(node);
  const TPath shooterPath{&path, "shooter", 0}, rangePath{&path, "range", 0}, formPath{&path, "form", 0};
  details.Keys().SetShooterName(
      Utf8(RequiredAttribute(TRecordChildren::Required(children.Shooter, "shooter", path), "uid", shooterPath)));
  details.Keys().SetRangeName(
      Utf8(RequiredAttribute(TRecordChildren::Required(children.Range, "range", path), "uid", rangePath)));
  details.Keys().SetFormName(
      Utf8(RequiredAttribute(TRecordChildren::Required(children.Form, "form", path), "uid", formPath)));
  const TPath datePath{&path, "date", 0};
  // The document holds whole seconds; take the very value the database gives for that second, so
  // that a card read here compares equal (ContentsEqual) to the same card loaded from a database.
  details.SetDate(UnixSecondsToDateTime(
      DateTimeToUnixSeconds(RequiredDateTime(Text(TRecordChildren::Required(children.Date, "date", path)), datePath))));
  details.SetElevation(ReadReal(Text(TRecordChildren::Required(children.Elevation, "elevation", path)), 0.0));
  details.SetWindage(ReadReal(Text(TRecordChildren::Required(children.Windage, "windage", path)), 0.0));
  details.SetForesight(ReadReal(Text(TRecordChildren::Required(children.Foresight, "foresight", path)), 0.0));
  details.SetComment(Utf8(Text(TRecordChildren::Required(children.Comment, "comment", path))));

  // A record without "shots" has none, one without "attributes" none; the shots or attributes of
  // several such elements are read in turn.
  {
    TShotsBatch batch(details.Shots());
    const TPath shotsPath{&path, "shots", 0};
    int shotPosition = 0;
    for (pugi::xml_node shots = children.Shots; shots; shots = shots.next_sibling("shots")) {
      for (const pugi::xml_node &shotNode : shots.children("shot")) {
        const TPath shotPath{&shotsPath, "shot", ++shotPosition};
        const TShotAttributes values(shotNode, shotPath);
        TRawShot &shot =
            ReadBoolean(values.Sighter, false) ? *details.Shots().AddSighter() : *details.Shots().AddShot();
        shot.SetIsMiss(ReadBoolean(values.Miss, false));
        shot.SetPosition(TPoint{ReadClampedInteger(values.FallXmm, 0), ReadClampedInteger(values.FallYmm, 0)});
        shot.SetSights(TRealPoint{ReadReal(values.SightX, 0.0), ReadReal(values.SightY, 0.0)});
        if (*values.Call)
          shot.SetCallString(Utf8(values.Call));
      }
    }
  }

  const TPath listPath{&path, "attributes", 0};
  std::vector<std::pair<QString, QString>> &pairs = FAttributes.back().Pairs;
  int attributePosition = 0;
  for (pugi::xml_node list = children.Attributes; list; list = list.next_sibling("attributes")) {
    pairs.reserve(pairs.size() + static_cast<std::size_t>(ChildCount(list)));
    for (const pugi::xml_node &attribute : list.children("attribute")) {
      const TPath attributePath{&listPath, "attribute", ++attributePosition};
      pairs.emplace_back(Utf8(RequiredAttribute(attribute, "name", attributePath)), Utf8(Text(attribute)));
    }
  }
}
