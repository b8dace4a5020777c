/*
 * Works out the program's folders and files from path templates, seeds per-user copies from
 * templates beside the executable, and keeps the settings file's colours, flags and default tags
 * in memory. TProgramConstants expands the templates once in its constructor; TProgramSettings
 * reads the shared settings file on construction and writes it back in Save, which its destructor
 * also calls. TLocalSettings stores read and write that same file, and their UpdateFile leads back
 * to Save. The process-wide instances are created constants first and destroyed settings first,
 * because the settings keep a reference to the constants.
 */
#include "foundation/uSettings.h"

#include "foundation/NaturalSort.h"
#include "foundation/uErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtDebug>

#include <exception>

namespace {

// The literals of the program. The four limits are kept as texts beside the others and parsed when
// the constants are built.
const QString cUserDirTemplate = QStringLiteral("%APPDATA%/Vantoro - Rifle Shooting Database/");
// Expanded by EnvReplace: %USERDIR% and %EXEDIR% become the user and application folders, so these
// resolve only after Initialise has set those two.
const QString cSettingsDirTemplate = QStringLiteral("%USERDIR%/config");
const QString cLogDirTemplate = QStringLiteral("%USERDIR%/log");
const QString cSqlDatabaseDirTemplate = QStringLiteral("%USERDIR%/database");
const QString cDatabaseDirTemplate = QStringLiteral("%EXEDIR%");
// Help ships as a folder of HTML pages rather than one compiled help file.
const QString cHelpTemplate = QStringLiteral("%EXEDIR%/Help/");

const QString cSettingsFile = QStringLiteral("Vantoro.ini");
const QString cSqlDatabaseFile = QStringLiteral("Vantoro.db");
const QString cDBConverterSettingsFile = QStringLiteral("Vantoro-dbconv.ini");
const QString cDBRangeGroupMapFile = QStringLiteral("Vantoro-rangegroup.ini");
const QString cDefaultTagsFile = QStringLiteral("DefaultTags.ini");
const QString cPopRangesFile = QStringLiteral("Vantoro-ranges.vtdbxml");
const QString cRangeGroupConfigFile = QStringLiteral("Vantoro-disciplines.conf");

// Parsed by ParseLimit in Initialise; with these texts the colour array holds 100 + 26 = 126
// entries.
const QString cMaxShots = QStringLiteral("100");
const QString cMaxSighters = QStringLiteral("26");
const QString cInitSizeRecords = QStringLiteral("50000");
const QString cInitSizeStandard = QStringLiteral("500");

const QString cApplicationName = QStringLiteral("Vantoro: Rifle Shooting Database (v3.1)");

const QString cTagsSection = QStringLiteral("Tags");

// An empty path becomes "/"; a path already ending in a slash is returned as is, so a second call
// adds nothing.
QString IncludeTrailingDelimiter(const QString &path) { return path.endsWith(u'/') ? path : path + u'/'; }

// Strips every trailing slash but never the last character, so "a//" gives "a" and "/" stays "/"
// instead of becoming empty.
QString ExcludeTrailingDelimiter(QString path) {
  while (path.size() > 1 && path.endsWith(u'/'))
    path.chop(1);
  return path;
}

// The whole text must be an integer within int range; otherwise the fallback is returned.
int ParseLimit(const QString &text, int fallback) {
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : fallback;
}

// Without an application object the path comes from the Linux /proc link; canonicalFilePath gives
// an empty string when it cannot be resolved.
QString RunningExecutable() {
  if (QCoreApplication::instance())
    return QCoreApplication::applicationFilePath();
  // Before the application object exists (the constants are built first) ask the kernel.
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QSize DefaultScreenSize(const QSize &hint) { return hint.isValid() ? hint : QSize(0, 0); }

// Seeds a per-user file from its template on the first run. An existing file is never replaced, and
// a missing template is no error: the caller then starts from its defaults.
void CopyTemplate(const QString &source, const QString &target) {
  // An existing target means an earlier run or the user already made the file; it is kept whatever
  // the template holds.
  if (QFileInfo::exists(target) || !QFileInfo::exists(source))
    return;
  if (QFile::copy(source, target)) {
    // A template installed read-only must not make the user's own copy read-only.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
}

// Eight upper-case hex digits after a dollar sign, zero-padded: colour 0xFF8000 becomes
// "$00FF8000", the hexadecimal form the settings file reads back.
QString ColourToText(TColor colour) {
  return u'$' + QStringLiteral("%1").arg(quint32(colour), 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// ---- TSettingsSections -----------------------------------------------------------------------------

QString TSettingsSections::Res() const {
  // With no callback both numbers are 0; SetScreenSizeCallback normally installs one, and an
  // invalid hint also ends up as 0 x 0.
  const QSize size = ScreenSize ? ScreenSize() : QSize(0, 0);
  // ResFmt holds two "%d" places, width first; filled in without handing a run-time format to printf.
  QString text = ResFmt;
  // Example: ResFmt "%dx%d" and a 1920 x 1080 screen give "1920x1080". The second search finds the
  // second place because the first is already replaced; a missing place is skipped.
  const int first = int(text.indexOf(QStringLiteral("%d")));
  if (first >= 0)
    text.replace(first, 2, QString::number(size.width()));
  const int second = int(text.indexOf(QStringLiteral("%d")));
  if (second >= 0)
    text.replace(second, 2, QString::number(size.height()));
  return text;
}

// ---- TProgramConstants -----------------------------------------------------------------------------

TProgramConstants::TProgramConstants(TProgramEnvironment environment) : FEnvironment(std::move(environment)) {
  Initialise();
}

QString TProgramConstants::EnvReplace(const QString &text) const {
  // Empty environment fields fall back to Qt's writable generic data location, for both the
  // roaming and the local data folder.
  const QString appData = ExcludeTrailingDelimiter(
      !FEnvironment.AppDataDir.isEmpty() ? FEnvironment.AppDataDir
                                         : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  const QString localAppData = ExcludeTrailingDelimiter(
      !FEnvironment.LocalAppDataDir.isEmpty() ? FEnvironment.LocalAppDataDir
                                              : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  // The shared data folder is the first standard generic data location other than the writable
  // one, and /usr/share if there is none.
  QString commonAppData = FEnvironment.CommonAppDataDir;
  if (commonAppData.isEmpty()) {
    const QString writable = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    for (const QString &location : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
      if (location != writable) {
        commonAppData = location;
        break;
      }
    if (commonAppData.isEmpty())
      commonAppData = QStringLiteral("/usr/share");
  }
  commonAppData = ExcludeTrailingDelimiter(commonAppData);

  QString result = text;
  // Case-insensitive, in this order. %EXEDIR% and %USERDIR% read FDirectories, so the user-folder
  // template may use only the other placeholders.
  result.replace(QLatin1String("%APPDATA%"), appData, Qt::CaseInsensitive);
  result.replace(QLatin1String("%COMMONAPPDATA%"), commonAppData, Qt::CaseInsensitive);
  result.replace(QLatin1String("%LOCALAPPDATA%"), localAppData, Qt::CaseInsensitive);
  result.replace(QLatin1String("%EXEDIR%"), FDirectories.Application, Qt::CaseInsensitive);
  result.replace(QLatin1String("%USERDIR%"), FDirectories.User, Qt::CaseInsensitive);
  return result;
}

void TProgramConstants::Initialise() {
  // An explicit executable path wins over the running process's own path; the application folder
  // then defaults to the executable's folder.
  const QString executable = !FEnvironment.ExecutablePath.isEmpty() ? FEnvironment.ExecutablePath : RunningExecutable();

  // The application and user folders come first: the other folders are built from them.
  FDirectories.Application = ExcludeTrailingDelimiter(
      !FEnvironment.ApplicationDir.isEmpty() ? FEnvironment.ApplicationDir : QFileInfo(executable).absolutePath());
  // mkpath creates every missing parent; its result is not checked, as for the folders below.
  FDirectories.User = ExcludeTrailingDelimiter(EnvReplace(cUserDirTemplate));
  QDir().mkpath(FDirectories.User);

  // These three end in a slash, so file names are appended directly, whereas Application and User
  // have none and get u'/' added where joined.
  FDirectories.Settings = IncludeTrailingDelimiter(EnvReplace(cSettingsDirTemplate));
  FDirectories.Log = IncludeTrailingDelimiter(EnvReplace(cLogDirTemplate));
  FDirectories.SqlDatabase = IncludeTrailingDelimiter(EnvReplace(cSqlDatabaseDirTemplate));
  // Failures are ignored here: a folder that cannot be created shows up as a file that cannot be
  // written, where the error names the file.
  QDir().mkpath(FDirectories.Settings);
  QDir().mkpath(FDirectories.Log);
  QDir().mkpath(FDirectories.SqlDatabase);

  // The legacy file database lives beside the executable; its folders are only ever read.
  FDirectories.Database = IncludeTrailingDelimiter(EnvReplace(cDatabaseDirTemplate));
  FDirectories.Records = FDirectories.Database + QStringLiteral("Shooters/");
  FDirectories.Forms = FDirectories.Database + QStringLiteral("Forms/");
  FDirectories.Ranges = FDirectories.Database + QStringLiteral("Ranges/");

  FSupportFiles.Executable = executable;
  FSupportFiles.Settings = FDirectories.Settings + cSettingsFile;
  FSupportFiles.Help = IncludeTrailingDelimiter(EnvReplace(cHelpTemplate));
  FSupportFiles.SqlDatabase = FDirectories.SqlDatabase + cSqlDatabaseFile;
  FSupportFiles.DBConverterSettings = FDirectories.Application + u'/' + cDBConverterSettingsFile;
  FSupportFiles.DBRangeGroupMap = FDirectories.Application + u'/' + cDBRangeGroupMapFile;
  FSupportFiles.DefaultTags = FDirectories.Settings + cDefaultTagsFile;
  FSupportFiles.PopRanges = FDirectories.Application + u'/' + cPopRangesFile;
  FSupportFiles.RangeGroupConfig = FDirectories.Application + u'/' + cRangeGroupConfigFile;

  // Runs after the folders were created, so the copy has a target folder; each template is the
  // same file name in the application folder.
  CopyTemplate(FDirectories.Application + u'/' + cSettingsFile, FSupportFiles.Settings);
  CopyTemplate(FDirectories.Application + u'/' + cSqlDatabaseFile, FSupportFiles.SqlDatabase);

  FFileExtensions = {QStringLiteral(".rs"), QStringLiteral(".rr"), QStringLiteral(".rf")};
  FFormatChars = {QString(QChar(0x00B0)), QString(QChar(0x0027)), QString(QChar(0x0022))};
  FMaximums.MaxShots = ParseLimit(cMaxShots, 100);
  FMaximums.MaxSighters = ParseLimit(cMaxSighters, 26);
  FDatabaseIndexes.InitSizeRecords = ParseLimit(cInitSizeRecords, 5000);
  FDatabaseIndexes.InitSizeStandard = ParseLimit(cInitSizeStandard, 50);

  FSettingsSections.Global = QStringLiteral("Global");
  FSettingsSections.General = QStringLiteral("General");
  FSettingsSections.Colours = QStringLiteral("Colours");
  FSettingsSections.ResFmt = QStringLiteral("%dx%d");
  // An empty callback in the environment installs one that returns the environment's screen-size
  // hint.
  SetScreenSizeCallback(FEnvironment.ScreenSize);

  FApplicationName = cApplicationName;

  FBaseColours = BaseColourTable;
}

void TProgramConstants::SetScreenSizeCallback(std::function<QSize()> screenSize) {
  // A given callback replaces the current one; an empty one installs a lambda holding a copy of
  // the hint, so a later change to FEnvironment does not reach it.
  if (screenSize) {
    FSettingsSections.ScreenSize = std::move(screenSize);
    return;
  }
  const QSize hint = FEnvironment.ScreenSizeHint;
  FSettingsSections.ScreenSize = [hint] { return DefaultScreenSize(hint); };
}

TColor TProgramConstants::BaseColour(int i) const {
  return i >= 0 && i < BaseColourCount() ? FBaseColours[std::size_t(i)] : TColor(0);
}

// ---- TLocalSettings --------------------------------------------------------------------------------

TLocalSettings::TLocalSettings(TIniFile &file, const QString &name, TUpdateHandler onUpdate)
    : FFile(file), FName(name), FOnUpdate(std::move(onUpdate)) {}

QString TLocalSettings::ReadString(const QString &section, const QString &ident, const QString &def) const {
  return FFile.ReadString(Mapped(section), ident, def);
}

void TLocalSettings::WriteString(const QString &section, const QString &ident, const QString &value) {
  FFile.WriteString(Mapped(section), ident, value);
}

QStringList TLocalSettings::ReadSection(const QString &section) const { return FFile.ReadSection(Mapped(section)); }

// Lists only sections whose names start with the store's name and a hyphen, case-sensitively, with
// that prefix removed: for a store named "Chart", "Chart-Zoom" is listed as "Zoom" and "Other" is
// left out.
QStringList TLocalSettings::ReadSections() const {
  const QString prefix = FName + u'-';
  QStringList own;
  for (const QString &section : FFile.ReadSections())
    if (section.startsWith(prefix, Qt::CaseSensitive))
      own << section.mid(prefix.size());
  return own;
}

QStringList TLocalSettings::ReadSectionValues(const QString &section) const {
  return FFile.ReadSectionValues(Mapped(section));
}

void TLocalSettings::EraseSection(const QString &section) { FFile.EraseSection(Mapped(section)); }

void TLocalSettings::DeleteKey(const QString &section, const QString &ident) {
  FFile.DeleteKey(Mapped(section), ident);
}

bool TLocalSettings::SectionExists(const QString &section) const { return FFile.SectionExists(Mapped(section)); }

bool TLocalSettings::ValueExists(const QString &section, const QString &ident) const {
  return FFile.ValueExists(Mapped(section), ident);
}

// With a handler the write is left to the owner: TProgramSettings' handler runs its whole Save,
// which also writes the file. Without one only the shared file is written.
void TLocalSettings::UpdateFile() {
  if (FOnUpdate)
    FOnUpdate(*this);
  else
    FFile.UpdateFile();
}

// ---- TProgramSettings ------------------------------------------------------------------------------

TProgramSettings::TProgramSettings(const TProgramConstants &constants, int defaultHintPause)
    : FConstants(constants), FIniFile(std::make_unique<TIniFile>(constants.SupportFiles().Settings)),
      FDefaultHintPause(defaultHintPause) {
  // Qualified, so the constructor calls this class's Read and not an override; the file's contents
  // are in the members as soon as the object exists.
  TProgramSettings::Read();
}

TProgramSettings::~TProgramSettings() {
  // An exception leaving a destructor would end the program, so a failed save is only reported as
  // a warning. Saving here is what keeps the user's changes when the settings are destroyed.
  try {
    TProgramSettings::Save();
  } catch (const EVantoroError &e) {
    qWarning().noquote() << "The settings could not be saved:" << e.Message();
  } catch (const std::exception &e) {
    qWarning().noquote() << "The settings could not be saved:" << e.what();
  }
}

void TProgramSettings::Read() {
  const QString &global = FConstants.SettingsSections().Global;
  FDatabaseConverted = GlobalSettings::DatabaseConverted.Read(*FIniFile, global);
  FShownWelcome = GlobalSettings::ShownWelcome.Read(*FIniFile, global);
  FExitWithLastTarget = GlobalSettings::ExitWithLastTarget.Read(*FIniFile, global);
  FForceDefaultTags = GlobalSettings::ForceDefaultTags.Read(*FIniFile, global);
  // Only the two known conventions exist; anything else is taken as the default, true minutes.
  FMoAConvention = GlobalSettings::MoAConvention.Read(*FIniFile, global) == mmConventionalMinutes
                       ? mmConventionalMinutes
                       : mmTrueMinutes;
  FDatabasePopulated = GlobalSettings::DatabasePopulated.Read(*FIniFile, global);
  ReadColours();
  ReadDefaultTags();
}

void TProgramSettings::ReadColours() {
  const QStringList lines = FIniFile->ReadSectionValues(FConstants.SettingsSections().Colours);
  // Every shot and sighter slot needs a colour: 126 with the shown limits.
  const int wanted = FConstants.Maximums().MaxShots + FConstants.Maximums().MaxSighters;
  // An empty or missing section builds the whole array from base and random colours.
  if (lines.isEmpty()) {
    RewriteColourArray();
    return;
  }
  // A section that stops short of the last shot was written by an older version or edited by hand.
  std::int64_t lastKey = 0;
  // The last line's key decides: 125 passes (125 + 1 = 126), while 99 or an unreadable key, taken
  // as 0, rebuilds the array.
  if (!TryIniStrToInt(lines.last().section(u'=', 0, 0), lastKey))
    lastKey = 0;
  if (lastKey + 1 < wanted) {
    RewriteColourArray();
    return;
  }
  // Sized to the line count, one colour per line in file order; keys other than the last are not
  // checked.
  FShotColours.assign(std::size_t(lines.size()), TColor(0));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // After a regeneration the array may be shorter than the section: read only as far as it goes.
    if (std::size_t(i) >= FShotColours.size())
      break;
    std::int64_t value = 0;
    if (TryIniStrToInt(lines[i].section(u'=', 1), value))
      FShotColours[std::size_t(i)] = TColor(std::uint32_t(value));
    else
      RewriteColourArray();
  }
  // Every shot of the longest card needs a colour; a section with a gap in its keys can end on a
  // high key with too few lines. Keep the colours that were read and fill in the rest.
  while (FShotColours.size() < std::size_t(wanted)) {
    // Missing entries get the base colour of their index, and past the base table a random colour
    // generated with the array so far passed in.
    const int i = int(FShotColours.size());
    FShotColours.push_back(i < FConstants.BaseColourCount() ? FConstants.BaseColour(i)
                                                            : GenerateRandomColour(FShotColours));
  }
}

void TProgramSettings::RewriteColourArray() {
  // Only the in-memory array is rebuilt; the file gets the new colours when Save writes the
  // section.
  const int wanted = FConstants.Maximums().MaxShots + FConstants.Maximums().MaxSighters;
  FShotColours.clear();
  FShotColours.reserve(std::size_t(wanted));
  for (int i = 0; i < wanted; ++i)
    FShotColours.push_back(i < FConstants.BaseColourCount() ? FConstants.BaseColour(i)
                                                            : GenerateRandomColour(FShotColours));
}

void TProgramSettings::ReadDefaultTags() {
  const TIniFile tags(FConstants.SupportFiles().DefaultTags);
  FDefaultTags = tags.ReadSectionValues(cTagsSection);
  StringsSortNat(FDefaultTags);
}

void TProgramSettings::WriteDefaultTags() {
  StringsSortNat(FDefaultTags);
  TIniFile tags(FConstants.SupportFiles().DefaultTags);
  // Remove the old keys one by one rather than the section, so that the section keeps its place
  // and its comments.
  for (const QString &key : tags.ReadSection(cTagsSection))
    tags.DeleteKey(cTagsSection, key);
  // Each line is split at its first '=': "Wind=Gusty" writes key Wind with value Gusty, a line
  // without '=' becomes a key with an empty value, and a blank name is dropped.
  for (const QString &line : FDefaultTags) {
    const qsizetype eq = line.indexOf(u'=');
    const QString name = eq < 0 ? line : line.left(eq);
    if (name.trimmed().isEmpty())
      continue;
    tags.WriteString(cTagsSection, name, eq < 0 ? QString() : line.mid(eq + 1));
  }
  tags.UpdateFile();
}

void TProgramSettings::Save() {
  const QString &colours = FConstants.SettingsSections().Colours;
  // Keys left over from a hand-edited section would be read back as colours of later shots.
  for (const QString &key : FIniFile->ReadSection(colours))
    FIniFile->DeleteKey(colours, key);
  // Keys are the indexes 0..n-1, so ReadColours later finds a last key equal to the array size
  // less one and keeps the array.
  for (std::size_t i = 0; i < FShotColours.size(); ++i)
    FIniFile->WriteString(colours, QString::number(i), ColourToText(FShotColours[i]));

  WriteDefaultTags();

  const QString &global = FConstants.SettingsSections().Global;
  // In this order: a file without these keys gets them in it.
  GlobalSettings::DatabaseConverted.Write(*FIniFile, global, FDatabaseConverted);
  GlobalSettings::DatabasePopulated.Write(*FIniFile, global, FDatabasePopulated);
  GlobalSettings::ShownWelcome.Write(*FIniFile, global, FShownWelcome);
  GlobalSettings::ExitWithLastTarget.Write(*FIniFile, global, FExitWithLastTarget);
  GlobalSettings::ForceDefaultTags.Write(*FIniFile, global, FForceDefaultTags);
  GlobalSettings::MoAConvention.Write(*FIniFile, global, int(FMoAConvention));

  FIniFile->UpdateFile();
}

TColor TProgramSettings::ShotColour(int i) const {
  if (FShotColours.empty())
    return 0;
  const int count = int(FShotColours.size());
  // Wraps any index, negative ones too: with 126 colours, 130 gives index 4 and -1 gives 125.
  return FShotColours[std::size_t(((i % count) + count) % count)];
}

TLocalSettings &TProgramSettings::LocalSettings(const QString &name) {
  // One store per name: a second request for a name returns the existing store, found by a linear
  // search.
  for (const auto &store : FLocalSettings)
    if (store->Name() == name)
      return *store;
  // Stores share this object's ini file and capture this, so they must not be used once the
  // settings are destroyed; held by unique_ptr, their addresses stay fixed as the vector grows.
  FLocalSettings.push_back(std::make_unique<TLocalSettings>(
      *FIniFile, name, [this](TLocalSettings &sender) { OnLocalCalledUpdate(sender); }));
  return *FLocalSettings.back();
}

// Any store's UpdateFile saves the whole program settings, since every store writes into the same
// file.
void TProgramSettings::OnLocalCalledUpdate(TLocalSettings &) { Save(); }

// ---- Process-wide instances ------------------------------------------------------------------------

namespace {
std::unique_ptr<TProgramConstants> gProgramConstants;
std::unique_ptr<TProgramSettings> gProgramSettings;
} // namespace

// Creating constants again destroys any settings first, which saves them, and then the old
// constants.
TProgramConstants &CreateProgramConstants(TProgramEnvironment environment) {
  // The settings refer to the constants: they go first.
  gProgramSettings.reset();
  gProgramConstants.reset();
  gProgramConstants = std::make_unique<TProgramConstants>(std::move(environment));
  return *gProgramConstants;
}

void FreeProgramConstants() {
  gProgramSettings.reset();
  gProgramConstants.reset();
}

TProgramConstants &ProgramConstants() {
  // Throws rather than returning a null reference when called before CreateProgramConstants or
  // after FreeProgramConstants.
  if (!gProgramConstants)
    throw EVantoroError(QStringLiteral("The program constants have not been created."));
  return *gProgramConstants;
}

bool ProgramConstantsExist() { return gProgramConstants != nullptr; }

TProgramSettings &CreateProgramSettings(int defaultHintPause) {
  // Throws without constants. The old settings are destroyed, and so saved, before the new ones
  // read the file, so the new object sees what the old one held.
  TProgramConstants &constants = ProgramConstants();
  gProgramSettings.reset();
  gProgramSettings = std::make_unique<TProgramSettings>(constants, defaultHintPause);
  return *gProgramSettings;
}

void FreeProgramSettings() { gProgramSettings.reset(); }

TProgramSettings &ProgramSettings() {
  if (!gProgramSettings)
    throw EVantoroError(QStringLiteral("The program settings have not been created."));
  return *gProgramSettings;
}

bool ProgramSettingsExist() { return gProgramSettings != nullptr; }
