#pragma once

// The two process-wide objects built before anything else runs: TProgramConstants (every folder,
// file name, extension, limit and settings-section name of the program, and the first-run seeding of
// the per-user folders) and TProgramSettings (the persistent settings and the per-window stores).
// No other module composes a path of its own.

#include "foundation/uGlobal.h"
#include "foundation/uIniFile.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

// The first 22 per-shot colours, in order.
inline constexpr std::array<TColor, 22> BaseColourTable = {
    RGBToColor(192, 0, 0),     RGBToColor(255, 192, 0),  RGBToColor(31, 80, 39),    RGBToColor(0, 112, 192),
    RGBToColor(227, 108, 9),   RGBToColor(0, 32, 96),    RGBToColor(112, 48, 160),  RGBToColor(149, 98, 81),
    RGBToColor(255, 135, 185), RGBToColor(146, 208, 80), RGBToColor(0, 176, 240),   RGBToColor(211, 72, 23),
    RGBToColor(255, 255, 0),   RGBToColor(0, 176, 80),   RGBToColor(204, 153, 255), RGBToColor(193, 183, 129),
    RGBToColor(75, 172, 198),  RGBToColor(79, 97, 40),   RGBToColor(178, 162, 199), RGBToColor(255, 0, 0),
    RGBToColor(217, 150, 148), RGBToColor(117, 117, 117)};

// ---- Constants ----------------------------------------------------------------------------------------

// All absolute paths with "/" separators. Those marked "/" end with a trailing "/".
struct TProgramDirectories {
  QString Application; // folder of the running executable
  QString User;        // the per-user data folder
  QString Settings;    // "/"
  QString Log;         // "/"
  QString SqlDatabase; // "/"
  QString Database;    // "/" (the legacy file database lives beside the executable)
  QString Records;     // "/"
  QString Forms;       // "/"
  QString Ranges;      // "/"
};

struct TProgramSupportFiles {
  QString Executable;
  QString Settings;
  QString Help; // the folder of the help pages, with a trailing "/"
  QString SqlDatabase;
  QString DBConverterSettings;
  QString DBRangeGroupMap;
  QString DefaultTags;
  QString PopRanges;
  QString RangeGroupConfig;
};

// Extensions of the legacy file database.
struct TProgramFileExtensions {
  QString Records;
  QString Ranges;
  QString Forms;
};

// The angle marks used when formatting and parsing angles.
struct TFormatChars {
  QString Degree;
  QString Minute;
  QString Second;
};

struct TProgramMaxima {
  int MaxShots = 0;
  int MaxSighters = 0;
};

// Initial capacities of the providers' GUID indexes.
struct TDatabaseIndexes {
  int InitSizeRecords = 0;
  int InitSizeStandard = 0;
};

struct TSettingsSections {
  QString Global;
  QString General;
  QString Colours;
  QString ResFmt;
  // The per-resolution section: ResFmt with the current screen width and height, such as
  // "1920x1080". Not stored: it follows the screen on every call.
  QString Res() const;

  std::function<QSize()> ScreenSize;
};

// Where the constants find the running program and the user's folders. Empty fields take the
// real ones; tests fill them to point everything into a temporary folder.
struct TProgramEnvironment {
  QString ApplicationDir; // empty: the folder of ExecutablePath
  QString ExecutablePath; // empty: the running executable
  // The user's data folder ("%APPDATA%" and "%LOCALAPPDATA%"); empty: the XDG data home.
  QString AppDataDir;
  QString LocalAppDataDir;
  // The shared data folder ("%COMMONAPPDATA%"); empty: the first XDG data dir after the user's.
  QString CommonAppDataDir;
  // The screen size for SettingsSections.Res, asked each time a window's state is read or written
  // (the program's entry point answers with the primary screen). Empty: ScreenSizeHint, otherwise
  // 0x0.
  std::function<QSize()> ScreenSize;
  QSize ScreenSizeHint;
};

class TProgramConstants {
public:
  explicit TProgramConstants(TProgramEnvironment environment = {});
  TProgramConstants(const TProgramConstants &) = delete;
  TProgramConstants &operator=(const TProgramConstants &) = delete;

  // Replaces the tokens "%APPDATA%", "%COMMONAPPDATA%", "%LOCALAPPDATA%", "%EXEDIR%" and
  // "%USERDIR%" (in that order, without regard to letter case) by their folders, without a trailing
  // "/". A folder not yet known gives an empty text.
  QString EnvReplace(const QString &text) const;

  const TProgramDirectories &Directories() const { return FDirectories; }
  const TProgramSupportFiles &SupportFiles() const { return FSupportFiles; }
  const TProgramFileExtensions &FileExtensions() const { return FFileExtensions; }
  const TFormatChars &FormatChars() const { return FFormatChars; }
  const TProgramMaxima &Maximums() const { return FMaximums; }
  const TDatabaseIndexes &DatabaseIndexes() const { return FDatabaseIndexes; }
  const QString &ApplicationName() const { return FApplicationName; }
  // The program's web page ("Go to the Vantoro Website", the producer line of pictures).
  static QString ProductAddress() { return QStringLiteral("https://vantoro.example.org/"); }
  const TSettingsSections &SettingsSections() const { return FSettingsSections; }
  // The first per-shot colours; 0 for an index out of range.
  TColor BaseColour(int i) const;
  static constexpr int BaseColourCount() { return 22; }

  // The GUI installs where the screen size comes from once it knows its screens.
  void SetScreenSizeCallback(std::function<QSize()> screenSize);

private:
  void Initialise();

  TProgramEnvironment FEnvironment;
  TProgramDirectories FDirectories;
  TProgramSupportFiles FSupportFiles;
  TProgramFileExtensions FFileExtensions;
  TFormatChars FFormatChars;
  TProgramMaxima FMaximums;
  TDatabaseIndexes FDatabaseIndexes;
  QString FApplicationName;
  TSettingsSections FSettingsSections;
  std::array<TColor, 22> FBaseColours{};
};

// ---- Settings -----------------------------------------------------------------------------------------

// One setting, declared once with its key, its type and its value when the store has none. A window
// or a module declares its settings as constants of this type and reads and writes them in one place:
//
//   inline const TSetting<bool> ShowGrid{"Grid", true};
//   show = ShowGrid.Read(store, section);  ...  ShowGrid.Write(store, section, show);
//
// The text kept in the file is what the store's own conversions make of the value (ReadBool and
// WriteBool for bool, ReadInteger and WriteInteger for int, the text itself for QString), so a
// setting declared this way reads and writes the same bytes as a call of those conversions.
template <typename T> struct TSetting {
  static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, QString>,
                "a setting is a bool, an int or a text");

  const char *Key; // Latin-1, as it stands in the file
  T Default;

  QString Ident() const { return QString::fromLatin1(Key); }
  T Read(const TCustomIniFile &store, const QString &section) const {
    if constexpr (std::is_same_v<T, bool>)
      return store.ReadBool(section, Ident(), Default);
    else if constexpr (std::is_same_v<T, int>)
      return store.ReadInteger(section, Ident(), Default);
    else
      return store.ReadString(section, Ident(), Default);
  }
  void Write(TCustomIniFile &store, const QString &section, const T &value) const {
    if constexpr (std::is_same_v<T, bool>)
      store.WriteBool(section, Ident(), value);
    else if constexpr (std::is_same_v<T, int>)
      store.WriteInteger(section, Ident(), value);
    else
      store.WriteString(section, Ident(), value);
  }
};

// The program's own settings in the Global section of the settings file.
namespace GlobalSettings {
inline const TSetting<bool> DatabaseConverted{"SqlDb", false};
inline const TSetting<bool> DatabasePopulated{"SqlDbPopulated", false};
inline const TSetting<bool> ShownWelcome{"ShownWelcome", false};
inline const TSetting<bool> ExitWithLastTarget{"ExitWithLastTarget", true};
inline const TSetting<bool> ForceDefaultTags{"ForceDefaultTags", false};
// A TMoAMode; anything but the two known conventions reads as true minutes.
inline const TSetting<int> MoAConvention{"MoAConvention", mmTrueMinutes};
} // namespace GlobalSettings

class TProgramSettings;

// A window's own settings, kept in the shared settings file: every section name a caller passes is
// stored as Name + "-" + section, so the record window's "General" is the file's "TTarget-General".
class TLocalSettings : public TCustomIniFile {
public:
  using TUpdateHandler = std::function<void(TLocalSettings &sender)>;

  TLocalSettings(TIniFile &file, const QString &name, TUpdateHandler onUpdate = {});

  const QString &Name() const { return FName; }

  QString ReadString(const QString &section, const QString &ident, const QString &def) const override;
  void WriteString(const QString &section, const QString &ident, const QString &value) override;
  QStringList ReadSection(const QString &section) const override;
  // Only the sections of this store (their names begin with exactly Name + "-"), prefix removed.
  QStringList ReadSections() const override;
  QStringList ReadSectionValues(const QString &section) const override;
  void EraseSection(const QString &section) override;
  void DeleteKey(const QString &section, const QString &ident) override;
  bool SectionExists(const QString &section) const override;
  bool ValueExists(const QString &section, const QString &ident) const override;
  // Runs the update handler, which saves the whole settings file (global keys and colours
  // included); without a handler the shared file is written as it stands.
  void UpdateFile() override;

private:
  QString Mapped(const QString &section) const { return FName + u'-' + section; }

  TIniFile &FFile;
  QString FName;
  TUpdateHandler FOnUpdate;
};

class TProgramSettings {
public:
  // Opens the settings file SupportFiles.Settings and reads it. `defaultHintPause` is the GUI's hint
  // delay in milliseconds at this moment, kept so that windows which change it can restore it.
  explicit TProgramSettings(const TProgramConstants &constants, int defaultHintPause = 500);
  TProgramSettings(const TProgramSettings &) = delete;
  TProgramSettings &operator=(const TProgramSettings &) = delete;
  // Writes the settings once more. A failure is only logged: a destructor cannot report it.
  virtual ~TProgramSettings();

  // Loads every setting from the settings file (already in memory) and the default attributes file.
  virtual void Read();
  // Puts every setting (the per-window stores' included) into the files and saves them: the default
  // attributes file, then the settings file. Raises EVantoroError when a file cannot be written.
  virtual void Save();

  // The setters change the value in memory only; Save keeps it.
  bool DatabaseConverted() const { return FDatabaseConverted; }
  void SetDatabaseConverted(bool value) { FDatabaseConverted = value; }
  bool DatabasePopulated() const { return FDatabasePopulated; }
  void SetDatabasePopulated(bool value) { FDatabasePopulated = value; }
  bool ShownWelcome() const { return FShownWelcome; }
  void SetShownWelcome(bool value) { FShownWelcome = value; }
  bool ExitWithLastTarget() const { return FExitWithLastTarget; }
  void SetExitWithLastTarget(bool value) { FExitWithLastTarget = value; }
  bool ForceDefaultTags() const { return FForceDefaultTags; }
  void SetForceDefaultTags(bool value) { FForceDefaultTags = value; }
  TMoAMode MoAConvention() const { return FMoAConvention; }
  void SetMoAConvention(TMoAMode value) { FMoAConvention = value; }

  // name=value lines, kept in natural order.
  const QStringList &DefaultTags() const { return FDefaultTags; }
  void SetDefaultTags(const QStringList &tags) { FDefaultTags = tags; }

  // Colour of the i-th shot; an index past the end wraps round.
  TColor ShotColour(int i) const;
  int ShotColourCount() const { return int(FShotColours.size()); }
  const std::vector<TColor> &ShotColours() const { return FShotColours; }

  int DefaultHintPause() const { return FDefaultHintPause; }

  // The store of the given name, created on the first request and owned by the settings.
  TLocalSettings &LocalSettings(const QString &name);
  // A local store asked for the file to be written: save everything.
  void OnLocalCalledUpdate(TLocalSettings &sender);

  const TProgramConstants &Constants() const { return FConstants; }

protected:
  // Refills the colour array: the base colours, then random colours unlike those before them.
  void RewriteColourArray();
  void ReadColours();
  void ReadDefaultTags();
  void WriteDefaultTags();

private:
  const TProgramConstants &FConstants;
  std::unique_ptr<TIniFile> FIniFile;
  std::vector<std::unique_ptr<TLocalSettings>> FLocalSettings;

  bool FDatabaseConverted = false;
  bool FDatabasePopulated = false;
  bool FShownWelcome = false;
  bool FExitWithLastTarget = true;
  bool FForceDefaultTags = false;
  TMoAMode FMoAConvention = mmTrueMinutes;
  QStringList FDefaultTags;
  std::vector<TColor> FShotColours;
  int FDefaultHintPause = 500;
};

// ---- Process-wide instances ------------------------------------------------------------------------

// The program creates the constants first and the settings second, and frees them in reverse order;
// freeing the settings writes them once more. ProgramConstants() and ProgramSettings() raise
// EVantoroError when the object has not been created.
TProgramConstants &CreateProgramConstants(TProgramEnvironment environment = {});
void FreeProgramConstants();
TProgramConstants &ProgramConstants();
bool ProgramConstantsExist();

// Built over ProgramConstants().
TProgramSettings &CreateProgramSettings(int defaultHintPause = 500);
void FreeProgramSettings();
TProgramSettings &ProgramSettings();
bool ProgramSettingsExist();

// Creates the constants and the settings for a program's whole run and frees them (writing the
// settings once more) on every way out, in reverse order.
class TProgramFoundationScope {
public:
  explicit TProgramFoundationScope(TProgramEnvironment environment = {}, int defaultHintPause = 500) {
    CreateProgramConstants(std::move(environment));
    CreateProgramSettings(defaultHintPause);
  }
  ~TProgramFoundationScope() {
    FreeProgramSettings();
    FreeProgramConstants();
  }
  TProgramFoundationScope(const TProgramFoundationScope &) = delete;
  TProgramFoundationScope &operator=(const TProgramFoundationScope &) = delete;
};
