#include "conversion/uLegacyReaders.h"

#include "foundation/uDataMaps.h"
#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "persistence/uProviderDetails.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <cmath>
#include <limits>

namespace {

const QString cFormSection = QStringLiteral("Form");
const QString cRangeSection = QStringLiteral("Range");
const QString cGuidKey = QStringLiteral("Guid");
const QString cBtnFace = QStringLiteral("clBtnFace");

QString Suffixed(const QString &folder) { return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/'; }

enum TLegacyKind : int { lkShooters, lkForms, lkRanges };

QString Extension(TLegacyKind kind) {
  if (ProgramConstantsExist()) {
    const TProgramFileExtensions &ext = ProgramConstants().FileExtensions();
    return kind == lkShooters ? ext.Records : kind == lkForms ? ext.Forms : ext.Ranges;
  }
  return kind == lkShooters ? QStringLiteral(".rs") : kind == lkForms ? QStringLiteral(".rf") : QStringLiteral(".rr");
}

int MaxSighters() { return ProgramConstantsExist() ? ProgramConstants().Maximums().MaxSighters : 26; }
int MaxShots() { return ProgramConstantsExist() ? ProgramConstants().Maximums().MaxShots : 100; }

// A number the earlier program wrote with a full stop; a comma from another regional setting reads
// too. `def` for anything else, infinities included.
double ReadFloat(const TIniFile &file, const QString &section, const QString &key, double def) {
  QString text = file.ReadString(section, key, QString()).trimmed();
  if (text.isEmpty())
    return def;
  bool ok = false;
  const double value = QLocale::c().toDouble(text.replace(u',', u'.'), &ok);
  return ok && std::isfinite(value) ? value : def;
}

// A shot's place as the earlier program wrote it: "x, y" in whole millimetres.
bool TryReadPosition(const QString &text, TPoint &point) {
  const QStringList parts = text.split(u',');
  if (parts.size() != 2)
    return false;
  std::int64_t x = 0;
  std::int64_t y = 0;
  constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
  if (!TryStrToInt(parts[0], x) || !TryStrToInt(parts[1], y) || x < low || x > high || y < low || y > high)
    return false;
  point = TPoint{std::int32_t(x), std::int32_t(y)};
  return true;
}

// "A" for sighter 1 and on.
QString SighterKey(int number) { return QString(QChar(char16_t(64 + number))); }

// The shooter's file was found by listing its folder; the path is kept in the item's stored key
// byte for byte (Latin-1 maps each byte to one character and back), since it need not be UTF-8.
QString PathToStoredKey(const QByteArray &path) { return QString::fromLatin1(path); }
QByteArray StoredKeyToPath(const QString &key) { return key.toLatin1(); }

} // namespace

// ---- Source and helpers ---------------------------------------------------------------------------

TLegacySource TLegacySource::Default() {
  const TProgramDirectories &dirs = ProgramConstants().Directories();
  return TLegacySource{dirs.Records, dirs.Forms, dirs.Ranges, QString()};
}

TLegacySource TLegacySource::Beneath(const QString &root) {
  const QString base = Suffixed(QDir::fromNativeSeparators(root));
  return TLegacySource{base + QStringLiteral("Shooters/"), base + QStringLiteral("Forms/"),
                       base + QStringLiteral("Ranges/"), root};
}

const TLegacyGuidMap &TLegacySource::Guids() const { return GuidMap ? *GuidMap : TLegacyGuidMap::GetInstance(); }

TColor LegacyColour(const QString &text, TColor def) {
  struct TNamed {
    const char *Name;
    TColor Colour;
  };
  // The colour names the earlier program wrote; system colours take their usual Windows values.
  static const TNamed named[] = {
      {"clBlack", RGBToColor(0, 0, 0)},
      {"clMaroon", RGBToColor(128, 0, 0)},
      {"clGreen", RGBToColor(0, 128, 0)},
      {"clOlive", RGBToColor(128, 128, 0)},
      {"clNavy", RGBToColor(0, 0, 128)},
      {"clPurple", RGBToColor(128, 0, 128)},
      {"clTeal", RGBToColor(0, 128, 128)},
      {"clGray", RGBToColor(128, 128, 128)},
      {"clSilver", RGBToColor(192, 192, 192)},
      {"clRed", RGBToColor(255, 0, 0)},
      {"clLime", RGBToColor(0, 255, 0)},
      {"clYellow", RGBToColor(255, 255, 0)},
      {"clBlue", RGBToColor(0, 0, 255)},
      {"clFuchsia", RGBToColor(255, 0, 255)},
      {"clAqua", RGBToColor(0, 255, 255)},
      {"clWhite", RGBToColor(255, 255, 255)},
      {"clMoneyGreen", RGBToColor(192, 220, 192)},
      {"clSkyBlue", RGBToColor(166, 202, 240)},
      {"clCream", RGBToColor(255, 251, 240)},
      {"clMedGray", RGBToColor(160, 160, 164)},
      {"clLtGray", RGBToColor(192, 192, 192)},
      {"clDkGray", RGBToColor(128, 128, 128)},
      {"clBtnFace", RGBToColor(240, 240, 240)},
      {"clWindow", RGBToColor(255, 255, 255)},
      {"clWindowText", RGBToColor(0, 0, 0)},
  };
  const QString name = text.trimmed();
  for (const TNamed &entry : named)
    if (name.compare(QLatin1StringView(entry.Name), Qt::CaseInsensitive) == 0)
      return entry.Colour;
  std::int64_t value = 0;
  if (TryIniStrToInt(name, value))
    return TColor(std::uint32_t(value) & 0xFFFFFFu);
  return def;
}

// ---- TDBReaderBase --------------------------------------------------------------------------------

TDBReaderBase::TDBReaderBase(TLegacySource source, TLegacyReport &report)
    : FSource(std::move(source)), FReport(report) {}

TDBReaderBase::~TDBReaderBase() = default;

void TDBReaderBase::Read(TProviderBase &provider) {
  for (const TLegacyFile &file : ReadGetFileList(provider))
    if (SetFile(file))
      ReadAddRecords(provider);
  FFile.reset();
}

void TDBReaderBase::Update(TProviderBase &) {
  throw EVantoroError(QStringLiteral("The old database in \"%1\" is only ever read: nothing is written back to it.")
                          .arg(QDir::toNativeSeparators(FSource.Root.isEmpty() ? FSource.Shooters : FSource.Root)));
}

bool TDBReaderBase::SetFile(const TLegacyFile &file) {
  FCurrent = file;
  FFile.reset();
  const std::optional<QByteArray> text = ReadLegacyFile(file, FReport);
  if (!text)
    return false;
  // An INI file without a file of its own: it is never written.
  FFile = std::make_unique<TIniFile>(QString());
  FFile->SetText(*text);
  return true;
}

void TDBReaderBase::LeftOut(const QString &why) const {
  FReport.LeftOut(QStringLiteral("%1 was left out: %2.").arg(FCurrent.Shown, why));
}

// ---- Shooters -------------------------------------------------------------------------------------

std::vector<TLegacyFile> TReaderShooter::ReadGetFileList(TProviderBase &) {
  return ListLegacyFiles(Source().Shooters, Extension(lkShooters), QStringLiteral("Shooters"), Report());
}

void TReaderShooter::ReadAddRecords(TProviderBase &provider) {
  auto &shooters = static_cast<TProviderShooter &>(provider);
  const QString name = FileEntityName();
  // Only a name that is not UTF-8 read as Windows-1252 can meet a UTF-8 name this way; records are
  // joined to their shooter by name, so the second could not keep its own.
  for (int i = 0; i < shooters.Count(); ++i)
    if (shooters.Data(i)->Name() == name) {
      LeftOut(QStringLiteral("another file gives the shooter name \"%1\" already").arg(name));
      return;
    }
  QUuid guid = TextToGuid(File()->ReadString(TReaderDetails::MetaSection, cGuidKey, QString()));
  if (!guid.isNull() && shooters.ByGuid(guid)) {
    Report().Note(QStringLiteral("%1: the shooter GUID %2 is %3's already; %4 is given a new one.")
                      .arg(CurrentFile().Shown, GuidToText(guid), shooters.ByGuid(guid)->Data()->Name(), name));
    guid = QUuid();
  }
  TProviderShooterItem &item = *shooters.Add();
  item.SetStoredKey(PathToStoredKey(CurrentFile().Path));
  item.Data()->SetName(name);
  item.Data()->SetGuid(guid.isNull() ? NewGuid() : guid);
}

// ---- Forms ----------------------------------------------------------------------------------------

std::vector<TLegacyFile> TReaderForm::ReadGetFileList(TProviderBase &) {
  return ListLegacyFiles(Source().Forms, Extension(lkForms), QStringLiteral("Forms"), Report());
}

void TReaderForm::ReadAddRecords(TProviderBase &provider) {
  const int sighters = File()->ReadInteger(cFormSection, QStringLiteral("Sighters"), -1);
  const int shots = File()->ReadInteger(cFormSection, QStringLiteral("Shots"), -1);
  if (sighters < 0 || sighters > MaxSighters())
    return LeftOut(
        QStringLiteral("its number of sighters is missing or not a whole number from 0 to %1").arg(MaxSighters()));
  if (shots < 1 || shots > MaxShots())
    return LeftOut(QStringLiteral("its number of shots is missing or not a whole number from 1 to %1").arg(MaxShots()));
  auto &form = *static_cast<TShootForm *>(provider.Add()->Data());
  form.SetName(FileEntityName());
  form.SetSighters(sighters);
  form.SetShots(shots);
  form.SetGuid(Source().Guids().GetForm(form.Name()));
}

// ---- Ranges ---------------------------------------------------------------------------------------

std::vector<TLegacyFile> TReaderRange::ReadGetFileList(TProviderBase &) {
  return ListLegacyFiles(Source().Ranges, Extension(lkRanges), QStringLiteral("Ranges"), Report());
}

void TReaderRange::ReadAddRecords(TProviderBase &provider) {
  const TIniFile &file = *File();
  const QString measurement = file.ReadString(cRangeSection, QStringLiteral("Measurement"), QString());
  // The distance in the unit of the measurement; the millimetres of one unit come from the shared
  // conversion, so yards and metres are told apart in one place.
  const double distance = ReadFloat(file, cRangeSection, QStringLiteral("Distance"), 0.0) *
                          DistanceToFloat(QStringLiteral("1"), measurement);
  const int width = file.ReadInteger(cRangeSection, QStringLiteral("Width"), -1);
  const int height = file.ReadInteger(cRangeSection, QStringLiteral("Height"), -1);
  if (!(distance > 0) || !std::isfinite(distance))
    return LeftOut(QStringLiteral("its distance is missing or not a number above 0"));
  if (width < 1)
    return LeftOut(QStringLiteral("its width is missing or not a whole number above 0"));
  if (height < 1)
    return LeftOut(QStringLiteral("its height is missing or not a whole number above 0"));
  // The rings end at the first number without a radius, as the earlier program read them.
  int rings = 0;
  while (file.ValueExists(QStringLiteral("Radius"), QString::number(rings + 1)))
    ++rings;
  for (int n = 1; n <= rings; ++n)
    if (!(ReadFloat(file, QStringLiteral("Radius"), QString::number(n), -1) > 0))
      return LeftOut(QStringLiteral("the radius of its ring %1 is not a number above 0").arg(n));

  auto &range = *static_cast<TRange *>(provider.Add()->Data());
  range.SetName(FileEntityName());
  range.SetMeasurement(measurement);
  range.SetDistance(distance);
  range.SetWidth(width);
  range.SetHeight(height);
  range.SetGuid(Source().Guids().GetRange(range.Name()));

  const TColor btnFace = LegacyColour(cBtnFace, 0);
  for (int n = 1; n <= rings; ++n) {
    const QString key = QString::number(n);
    TRangeRing &ring = *range.Rings().Add();
    ring.SetRadius(ReadFloat(file, QStringLiteral("Radius"), key, -1));
    ring.SetRingColour(LegacyColour(file.ReadString(QStringLiteral("RingColour"), key, cBtnFace), btnFace));
    ring.SetBorderColour(LegacyColour(file.ReadString(QStringLiteral("BorderColour"), key, cBtnFace), btnFace));
    TRingScore &score = ring.Score();
    score.SetDisplay(file.ReadString(QStringLiteral("Score"), key, QString()).trimmed());
    score.SetMajorVal(ReadFloat(file, QStringLiteral("ScoreMaj"), key, -1));
    score.SetMinorVal(ReadFloat(file, QStringLiteral("ScoreMin"), key, -1));
    // Files written before scores had values carry the display alone.
    if (score.MajorVal() == -1 && score.Display().compare(QStringLiteral("V"), Qt::CaseInsensitive) == 0) {
      score.SetMajorVal(5);
      score.SetMinorVal(1);
    } else if (score.MajorVal() == -1 && score.Display().compare(QStringLiteral("X"), Qt::CaseInsensitive) == 0) {
      score.SetMajorVal(10);
      score.SetMinorVal(1);
    }
    if (score.MajorVal() == -1) {
      bool ok = false;
      const double value = QLocale::c().toDouble(score.Display(), &ok);
      score.SetMajorVal(ok && std::isfinite(value) ? value : 0.0);
      score.SetMinorVal(0.0);
    }
    // A minor value that is not a number counts nothing.
    if (score.MinorVal() < 0)
      score.SetMinorVal(0.0);
  }
  // A ring numbered after a gap was never part of the target, in the earlier program either.
  for (const QString &key : file.ReadSection(QStringLiteral("Radius"))) {
    std::int64_t number = 0;
    if (TryStrToInt(key, number) && number > rings + 1) {
      Report().Note(QStringLiteral("%1: ring %2 is missing, so the rings numbered after it are not part of the target.")
                        .arg(CurrentFile().Shown)
                        .arg(rings + 1));
      break;
    }
  }
}

// ---- Records --------------------------------------------------------------------------------------

std::vector<TLegacyFile> TReaderDetails::ReadGetFileList(TProviderBase &provider) {
  std::vector<TLegacyFile> files;
  const TProviderShooter *shooters = static_cast<TProviderDetails &>(provider).ShooterProvider();
  if (!shooters)
    return files;
  const QString extension = Extension(lkShooters);
  for (int i = 0; i < shooters->Count(); ++i) {
    const QString &stored = shooters->ItemAt(i)->StoredKey();
    const QByteArray path = stored.isEmpty()
                                ? QFile::encodeName(Source().Shooters + shooters->Data(i)->Name() + extension)
                                : StoredKeyToPath(stored);
    TLegacyFile file = TLegacyFile::At(path, extension.size());
    // Records are joined to their shooter by the shooter's name, whatever the file's spelling.
    file.Name = shooters->Data(i)->Name();
    files.push_back(std::move(file));
  }
  return files;
}

void TReaderDetails::ReadAddRecords(TProviderBase &provider) {
  auto &details = static_cast<TProviderDetails &>(provider);
  const TIniFile &file = *File();
  for (const QString &section : file.ReadSections()) {
    // The shooter's own keys live beside the records; that section is not a card.
    if (section.compare(MetaSection, Qt::CaseInsensitive) == 0)
      continue;
    QUuid guid = TextToGuid(file.ReadString(section, cGuidKey, QString()));
    if (!guid.isNull() && details.ByGuid(guid)) {
      Report().Note(QStringLiteral("%1, record [%2]: the record GUID %3 was given twice; this copy is given a new one.")
                        .arg(CurrentFile().Shown, section, GuidToText(guid)));
      guid = QUuid();
    }
    TProviderDetailsItem *item = details.Add();
    TShootDetails &card = *item->Data();
    card.Keys().SetFileSection(section);
    card.Keys().SetShooterName(FileEntityName());
    card.Keys().SetRangeName(file.ReadString(section, QStringLiteral("Range"), QString()));
    card.Keys().SetFormName(file.ReadString(section, QStringLiteral("Form"), QString()));
    card.SetDate(RecordStrToDateTime(file.ReadString(section, QStringLiteral("Date"), QString())));
    card.SetComment(file.ReadString(section, QStringLiteral("Comment"), QString()));
    card.SetElevation(ElevationStrToFloat(file.ReadString(section, QStringLiteral("Elevation"), QString())));
    card.SetForesight(ReadFloat(file, section, QStringLiteral("Foresight"), 0.0));
    card.SetWindage(ReadFloat(file, section, QStringLiteral("Rearsight"), 0.0));
    card.SetGuid(guid.isNull() ? NewGuid() : guid);
    ReadShots(section, card);
    // Records of old files were numbered 1, 2, 3...; they get section numbers that cannot clash.
    // The new number lives in memory only: the file is never written.
    if (section.size() < 6) {
      card.Keys().SetFileSection(QString::number(details.GetNextIndex()));
      details.SetConvertedRecords(true);
    }
  }
}

void TReaderDetails::ReadShots(const QString &section, TShootDetails &details) const {
  const TIniFile &file = *File();
  TRawShots &shots = details.Shots();
  shots.SetSightersDone(file.ReadBool(section, QStringLiteral("SightersDone"), false));
  shots.BeginUpdate();
  // Every shot the file holds is kept under its own number, also after a gap (a sighter "D" without
  // a "C"): a gap is what deleting a shot leaves on a card too.
  const auto addShot = [&](const QString &key, int number, bool sighter) {
    const QString value = file.ReadString(section, key, QString());
    if (value.isEmpty())
      return;
    TPoint position;
    if (!TryReadPosition(value, position)) {
      Report().LeftOut(QStringLiteral("%1, record [%2]: %3 %4 was left out: \"%5\" is not a place on the target.")
                           .arg(CurrentFile().Shown, section,
                                sighter ? QStringLiteral("sighter") : QStringLiteral("shot"), key, value));
      return;
    }
    TRawShot &shot = *shots.Add();
    shot.ShotNumber().SetIsSighter(sighter);
    shot.ShotNumber().SetNumber(number);
    shot.ShotNumber().SetDisplay(key);
    shot.SetPosition(position);
    shot.SetCallString(file.ReadString(section, QStringLiteral("Call-") + key, QString()));
  };
  for (int n = 1; n <= MaxSighters(); ++n)
    addShot(SighterKey(n), n, true);
  for (int n = 1; n <= MaxShots(); ++n)
    addShot(QString::number(n), n, false);
  shots.EndUpdate();
}
