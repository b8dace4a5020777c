#include "conversion/uLegacyReaders.h"

#include "foundation/uDbConvertPersistGuid.h"
#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "persistence/uProviderDetails.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QString cFormSection = QStringLiteral("Form");
const QString cRangeSection = QStringLiteral("Range");
const QString cGuidKey = QStringLiteral("Guid");
const QString cRingSections[] = {QStringLiteral("Radius"), QStringLiteral("RingColour"), QStringLiteral("BorderColour"),
                                 QStringLiteral("Score"),  QStringLiteral("ScoreMaj"),   QStringLiteral("ScoreMin")};
const QString cBtnFace = QStringLiteral("clBtnFace");

// The characters Windows-1252 puts at 0x80 to 0x9F; elsewhere it agrees with Latin-1. The five
// unassigned bytes keep their Latin-1 control characters.
constexpr char16_t cWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeWindows1252(const QByteArray &bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text.append(byte >= 0x80 && byte < 0xA0 ? QChar(cWindows1252High[byte - 0x80]) : QChar(char16_t(byte)));
  }
  return text;
}

QString Suffixed(const QString &folder) { return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/'; }

enum TLegacyKind : int { lkShooters, lkForms, lkRanges };

QString Extension(TLegacyKind kind) {
  if (ProgramConstantsExist()) {
    const TProgramFileExtensions &ext = ProgramConstants().FileExtensions();
    return kind == lkShooters ? ext.Records : kind == lkForms ? ext.Forms : ext.Ranges;
  }
  return kind == lkShooters ? QStringLiteral(".rs") : kind == lkForms ? QStringLiteral(".rf") : QStringLiteral(".rr");
}

double ReadFloat(const TIniFile &file, const QString &section, const QString &key, double def) {
  // Written by the earlier program with a full stop; a comma from another regional setting reads too.
  QString text = file.ReadString(section, key, QString()).trimmed();
  if (text.isEmpty())
    return def;
  bool ok = false;
  const double value = QLocale::c().toDouble(text.replace(u',', u'.'), &ok);
  return ok ? value : def;
}

QString WriteFloat(double value) { return QLocale::c().toString(value, 'g', 15); }

QString ColourText(TColor colour) { return QStringLiteral("$%1").arg(colour, 8, 16, QChar(u'0')).toUpper(); }

// "A" for sighter 1 and on.
QString SighterKey(int number) { return QString(QChar(char16_t(64 + number))); }

} // namespace

// ---- Source and helpers ---------------------------------------------------------------------------

TLegacySource TLegacySource::Default() {
  const TProgramDirectories &dirs = ProgramConstants().Directories();
  return TLegacySource{dirs.Records, dirs.Forms, dirs.Ranges};
}

TLegacySource TLegacySource::Beneath(const QString &root) {
  const QString base = Suffixed(QDir::fromNativeSeparators(root));
  return TLegacySource{base + QStringLiteral("Shooters/"), base + QStringLiteral("Forms/"),
                       base + QStringLiteral("Ranges/")};
}

const TConversionPersistGuid &TLegacySource::Guids() const {
  return GuidMap ? *GuidMap : TConversionPersistGuid::GetInstance();
}

QByteArray ReadLegacyIniBytes(const QString &fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return QByteArray();
  const QByteArray bytes = file.readAll();
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString decoded = utf8.decode(bytes);
  if (!utf8.hasError() && !decoded.isNull())
    return bytes;
  return DecodeWindows1252(bytes).toUtf8();
}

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

TDBReaderBase::TDBReaderBase(TLegacySource source) : FSource(std::move(source)) {}

TDBReaderBase::~TDBReaderBase() = default;

void TDBReaderBase::Read(TProviderBase &provider) {
  for (const QString &fileName : ReadGetFileList(provider)) {
    SetFile(fileName);
    ReadAddRecords(provider);
  }
}

void TDBReaderBase::SetFile(const QString &fileName) {
  if (FFile && FFile->FileName() == fileName)
    return;
  FFile = std::make_unique<TIniFile>(fileName);
  FFile->SetText(ReadLegacyIniBytes(fileName));
}

QString TDBReaderBase::FileEntityName() const {
  return FFile ? QFileInfo(FFile->FileName()).completeBaseName() : QString();
}

bool TDBReaderBase::DeleteOpenFile() {
  if (QFile::remove(FFile->FileName()))
    return true;
  FFile->SetText(QByteArray());
  return false;
}

void TDBReaderBase::CommitUpdatedFile() {
  if (FFile)
    FFile->UpdateFile();
}

QStringList TDBReaderBase::FilesIn(const QString &folder, const QString &extension) {
  QStringList files;
  const QDir dir(folder);
  if (folder.isEmpty() || !dir.exists())
    return files;
  const QStringList names = dir.entryList({u'*' + extension}, QDir::Files, QDir::Name);
  for (const QString &name : names)
    files << dir.filePath(name);
  return files;
}

void TDBReaderBase::Update(TProviderBase &provider) {
  if (provider.Count() == 0)
    return;
  provider.SortForStorage();
  bool fileDeleted = false;
  for (int i = 0; i < provider.Count(); ++i) {
    const QString fileName = UpdateGetFileName(provider, i);
    SetFile(fileName);
    TProviderItem *item = provider.ItemAt(i);
    if (item->New() || item->Edited())
      UpdateRecord(provider, i);
    else if (item->Deleted())
      fileDeleted = DeleteRecord(provider, i) || fileDeleted;
    const bool lastOfFile = i + 1 == provider.Count() || UpdateGetFileName(provider, i + 1) != fileName;
    if (lastOfFile) {
      if (!fileDeleted)
        CommitUpdatedFile();
      fileDeleted = false;
    }
  }
  for (int i = provider.Count() - 1; i >= 0; --i) {
    TProviderItem *item = provider.ItemAt(i);
    if (item->Deleted()) {
      provider.Remove(i); // tells OnRemovedItem
    } else if (item->New() || item->Edited()) {
      item->SetStatus(isNormal);
    }
  }
}

// ---- Shooters -------------------------------------------------------------------------------------

QStringList TReaderShooter::ReadGetFileList(TProviderBase &) {
  return FilesIn(Source().Shooters, Extension(lkShooters));
}

void TReaderShooter::ReadAddRecords(TProviderBase &provider) {
  auto &shooter = *static_cast<TShooter *>(provider.Add()->Data());
  shooter.SetName(FileEntityName());
  const QUuid guid = TextToGuid(File()->ReadString(TReaderDetails::MetaSection, cGuidKey, QString()));
  shooter.SetGuid(guid.isNull() ? NewGuid() : guid);
}

QString TReaderShooter::UpdateGetFileName(TProviderBase &provider, int index) {
  return Source().Shooters + static_cast<TShooter *>(provider.ItemAt(index)->Data())->Name() + Extension(lkShooters);
}

void TReaderShooter::UpdateRecord(TProviderBase &provider, int index) {
  File()->WriteString(TReaderDetails::MetaSection, cGuidKey, provider.ItemAt(index)->Data()->PrimaryKey());
}

bool TReaderShooter::DeleteRecord(TProviderBase &, int) { return DeleteOpenFile(); }

// ---- Forms ----------------------------------------------------------------------------------------

QStringList TReaderForm::ReadGetFileList(TProviderBase &) { return FilesIn(Source().Forms, Extension(lkForms)); }

void TReaderForm::ReadAddRecords(TProviderBase &provider) {
  auto &form = *static_cast<TShootForm *>(provider.Add()->Data());
  form.SetName(FileEntityName());
  form.SetSighters(File()->ReadInteger(cFormSection, QStringLiteral("Sighters"), -1));
  form.SetShots(File()->ReadInteger(cFormSection, QStringLiteral("Shots"), -1));
  form.SetGuid(Source().Guids().GetForm(form.Name()));
}

QString TReaderForm::UpdateGetFileName(TProviderBase &provider, int index) {
  return Source().Forms + static_cast<TShootForm *>(provider.ItemAt(index)->Data())->Name() + Extension(lkForms);
}

void TReaderForm::UpdateRecord(TProviderBase &provider, int index) {
  const auto &form = *static_cast<TShootForm *>(provider.ItemAt(index)->Data());
  File()->SetText(QByteArray());
  File()->WriteInteger(cFormSection, QStringLiteral("Sighters"), form.Sighters());
  File()->WriteInteger(cFormSection, QStringLiteral("Shots"), form.Shots());
  File()->WriteString(cFormSection, cGuidKey, form.PrimaryKey());
}

bool TReaderForm::DeleteRecord(TProviderBase &, int) { return DeleteOpenFile(); }

// ---- Ranges ---------------------------------------------------------------------------------------

QStringList TReaderRange::ReadGetFileList(TProviderBase &) { return FilesIn(Source().Ranges, Extension(lkRanges)); }

void TReaderRange::ReadAddRecords(TProviderBase &provider) {
  const TIniFile &file = *File();
  auto &range = *static_cast<TRange *>(provider.Add()->Data());
  range.SetName(FileEntityName());
  range.SetMeasurement(file.ReadString(cRangeSection, QStringLiteral("Measurement"), QString()));
  range.SetDistance(DistanceToFloat(file.ReadString(cRangeSection, QStringLiteral("Distance"), QStringLiteral("0")),
                                    range.Measurement()));
  range.SetWidth(file.ReadInteger(cRangeSection, QStringLiteral("Width"), -1));
  range.SetHeight(file.ReadInteger(cRangeSection, QStringLiteral("Height"), -1));
  range.SetGuid(Source().Guids().GetRange(range.Name()));

  const TColor btnFace = LegacyColour(cBtnFace, 0);
  for (int n = 1; file.ValueExists(QStringLiteral("Radius"), QString::number(n)); ++n) {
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
      score.SetMajorVal(ok ? value : 0.0);
      score.SetMinorVal(0.0);
    }
  }
}

QString TReaderRange::UpdateGetFileName(TProviderBase &provider, int index) {
  return Source().Ranges + static_cast<TRange *>(provider.ItemAt(index)->Data())->Name() + Extension(lkRanges);
}

void TReaderRange::UpdateRecord(TProviderBase &provider, int index) {
  const auto &range = *static_cast<TRange *>(provider.ItemAt(index)->Data());
  TIniFile &file = *File();
  file.SetText(QByteArray());
  file.WriteString(cRangeSection, QStringLiteral("Distance"), FloatToDistance(range.Measurement(), range.Distance()));
  file.WriteString(cRangeSection, QStringLiteral("Measurement"), range.Measurement());
  file.WriteInteger(cRangeSection, QStringLiteral("Width"), range.Width());
  file.WriteInteger(cRangeSection, QStringLiteral("Height"), range.Height());
  file.WriteString(cRangeSection, cGuidKey, range.PrimaryKey());
  for (int i = 0; i < range.Rings().Count(); ++i) {
    const TRangeRing &ring = *range.Rings()[i];
    const QString key = QString::number(i + 1);
    file.WriteString(QStringLiteral("Radius"), key, WriteFloat(ring.Radius()));
    file.WriteString(QStringLiteral("Score"), key,
                     ring.Score().Display().isEmpty() ? WriteFloat(ring.Score().MajorVal()) : ring.Score().Display());
    file.WriteString(QStringLiteral("ScoreMaj"), key, WriteFloat(ring.Score().MajorVal()));
    file.WriteString(QStringLiteral("ScoreMin"), key, WriteFloat(ring.Score().MinorVal()));
    file.WriteString(QStringLiteral("RingColour"), key, ColourText(ring.RingColour()));
    file.WriteString(QStringLiteral("BorderColour"), key, ColourText(ring.BorderColour()));
  }
}

bool TReaderRange::DeleteRecord(TProviderBase &, int) { return DeleteOpenFile(); }

// ---- Records --------------------------------------------------------------------------------------

QStringList TReaderDetails::ReadGetFileList(TProviderBase &provider) {
  QStringList files;
  const TProviderShooter *shooters = static_cast<TProviderDetails &>(provider).ShooterProvider();
  if (!shooters)
    return files;
  for (int i = 0; i < shooters->Count(); ++i)
    files << Source().Shooters + shooters->Data(i)->Name() + Extension(lkShooters);
  return files;
}

void TReaderDetails::ReadAddRecords(TProviderBase &provider) {
  auto &details = static_cast<TProviderDetails &>(provider);
  TIniFile &file = *File();
  QStringList shortSections;
  for (const QString &section : file.ReadSections()) {
    // The shooter's own keys live beside the records; that section is not a card.
    if (section.compare(MetaSection, Qt::CaseInsensitive) == 0)
      continue;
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
    const QUuid guid = TextToGuid(file.ReadString(section, cGuidKey, QString()));
    card.SetGuid(guid.isNull() ? NewGuid() : guid);
    ReadShots(section, card);
    // Records of old files were numbered 1, 2, 3...; they get section numbers that cannot clash.
    if (section.size() < 6) {
      card.Keys().SetFileSection(QString::number(details.GetNextIndex()));
      item->Edit();
      shortSections << section;
    }
  }
  if (shortSections.isEmpty())
    return;
  for (const QString &section : shortSections)
    file.EraseSection(section);
  file.UpdateFile();
  details.SetConvertedRecords(true);
}

void TReaderDetails::ReadShots(const QString &section, TShootDetails &details) const {
  const TIniFile &file = *File();
  const int maxSighters = ProgramConstantsExist() ? ProgramConstants().Maximums().MaxSighters : 26;
  const int maxShots = ProgramConstantsExist() ? ProgramConstants().Maximums().MaxShots : 100;
  TRawShots &shots = details.Shots();
  shots.SetSightersDone(file.ReadBool(section, QStringLiteral("SightersDone"), false));
  shots.BeginUpdate();
  const auto addShot = [&](const QString &key, int number, bool sighter) {
    const QString value = file.ReadString(section, key, QString());
    if (value.isEmpty())
      return false;
    TRawShot &shot = *shots.Add();
    shot.ShotNumber().SetIsSighter(sighter);
    shot.ShotNumber().SetNumber(number);
    shot.ShotNumber().SetDisplay(key);
    shot.SetPosition(StrToPoints(value));
    shot.SetCallString(file.ReadString(section, QStringLiteral("Call-") + key, QString()));
    return true;
  };
  for (int n = 1; n <= maxSighters && addShot(SighterKey(n), n, true); ++n) {
  }
  for (int n = 1; n <= maxShots && addShot(QString::number(n), n, false); ++n) {
  }
  shots.EndUpdate();
}

QString TReaderDetails::UpdateGetFileName(TProviderBase &provider, int index) {
  return Source().Shooters + static_cast<TShootDetails *>(provider.ItemAt(index)->Data())->Keys().ShooterName() +
         Extension(lkShooters);
}

void TReaderDetails::UpdateRecord(TProviderBase &provider, int index) {
  const auto &card = *static_cast<TShootDetails *>(provider.ItemAt(index)->Data());
  TIniFile &file = *File();
  const QString section = card.Keys().FileSection();
  file.EraseSection(section);
  // The earlier program wrote dates in the English (Australia) form, day first.
  file.WriteString(section, QStringLiteral("Date"),
                   QLocale(QStringLiteral("en_AU"))
                       .toString(DateTimeToQDateTime(card.Date()), QStringLiteral("d/MM/yyyy h:mm:ss AP")));
  file.WriteString(section, QStringLiteral("Comment"), card.Comment());
  file.WriteString(section, QStringLiteral("Elevation"), WriteFloat(card.Elevation()));
  file.WriteString(section, QStringLiteral("Rearsight"), WriteFloat(card.Windage()));
  file.WriteString(section, QStringLiteral("Foresight"), WriteFloat(card.Foresight()));
  file.WriteString(section, QStringLiteral("Range"), card.Keys().RangeName());
  file.WriteString(section, QStringLiteral("Form"), card.Keys().FormName());
  file.WriteString(section, cGuidKey, card.PrimaryKey());
  file.WriteBool(section, QStringLiteral("SightersDone"), card.Shots().SightersDone());
  for (int i = 0; i < card.Shots().Count(); ++i) {
    const TRawShot &shot = *card.Shots()[i];
    const QString key = shot.ShotNumber().IsSighter() ? SighterKey(shot.ShotNumber().Number())
                                                      : QString::number(shot.ShotNumber().Number());
    file.WriteString(section, key, PointToStr(shot.Position()));
    file.WriteString(section, QStringLiteral("Call-") + key, shot.CallString());
  }
}

bool TReaderDetails::DeleteRecord(TProviderBase &provider, int index) {
  File()->EraseSection(static_cast<TShootDetails *>(provider.ItemAt(index)->Data())->Keys().FileSection());
  return false;
}
