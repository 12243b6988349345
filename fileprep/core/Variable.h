#pragma once
// Program-wide state of the file-preparation program: editions and their name tables, folders,
// switches, the option sets, the detector settings, the current recording's files, the beat series
// and the event markers; the configuration files (RRsystem.cfg, the two 350-line option files,
// the installer's ".qdc" copies), the registry values and the tolerant number conversion.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fileprep/core/BeatFile.h"
#include "fileprep/core/FormatCodes.h"
#include "fileprep/core/Repository.h"
#include "shared/NumberText.h"

namespace platform::ini {
class IniFile;
}

namespace pramo {

// ---- Editions ---------------------------------------------------------------------------------

inline char EditionLetter = 'b';
inline bool LongTerm = false, SmallAnimal = false, NoxaEdition = false, HrtEdition = false;

inline const std::array<std::string, 8> EditionCaptions = {"Vexa File Preparation",
                                                           "Small Animal Vexa File Preparation",
                                                           "Heart Rate Turbulence Analysis",
                                                           "Noxa File Preparation",
                                                           "LT-Vexa File Preparation",
                                                           "Small Animal LTVexa File Preparation",
                                                           "",
                                                           ""};
inline const std::array<std::string, 2> AppTitles = {"Vexa FP", "SA-Vexa FP"};
inline const std::array<std::string, 2> SystemCfgNames = {"RRsystem.cfg", "saRRsys.cfg"};
inline const std::array<std::string, 2> CustomCfgNames = {"RRcustom.cfg", "saRRcus.cfg"};
inline const std::array<std::string, 2> StandardCfgNames = {"RRstand.cfg", "saRRsta.cfg"};
inline const std::array<std::string, 4> EditionKeyNames = {"Vexa", "SA-Vexa", "LT-Vexa", "SA-LTVexa"};
// The programs Pramo starts, as they are built here (one folder, no extension).
inline const std::array<std::string, 2> AnalysisProgramNames = {"Vexa", "SAVexa"};
inline const std::array<std::string, 2> LongTermProgramNames = {"Tavrin", "SATavrin"};
inline const std::string NoxaProgramName = "Noxa";
inline const std::array<std::string, 2> AnalysisKeyNames = {"Vexa", "SA-Vexa"};
inline const std::array<std::string, 2> LongTermKeyNames = {"LT-Vexa", "SA-LTVexa"};
inline const std::array<std::array<std::string, 3>, 2> HelpProgramNames = {
    {{"VexaFPhelp_Help.exe", "SA-VexaFPhelp_Help.exe", "NoxaFPhelp_Help.exe"},
     {"LTKyrhelp_Help.exe", "SA-LTKyphelp_Help.exe", "VexaFPhelp_Help.exe"}}};
inline const std::string ApplicationTitle = "HRV File Prep.";

struct TEditionFlags {
    bool LongTerm = false, SmallAnimal = false, NoxaEdition = false, HrtEdition = false;
};
// The flags of an edition letter, starting from the given ones (letters 'k' and others keep them).
TEditionFlags EditionFlagsFor(char letter, TEditionFlags start = {});
// Sets the four program-wide flags from EditionLetter.
void SetEditionFlags();

// What an edition shows, from the flags in force.
std::string ProductWord();        // EditionKeyNames[LongTerm * 2 + SmallAnimal]
std::string MainCaption();        // the main window's caption
std::string EditionAppTitle();    // the edition's short title (boxes carry ApplicationTitle)
std::string WindowProductKey();   // registry key word of the window placement
std::string ProgramProductKey();  // registry key word of the program folder
std::string HelpProgramName();
// The example file of each edition that the wrong-format notice names.
std::string ExampleNameFor(char letter, const std::string& a, const std::string& b, const std::string& f,
                           const std::string& g, const std::string& k);

// ---- Folders and work files -------------------------------------------------------------------

inline std::string ProgramDir;   // without trailing separator
inline std::string VersionText;  // "Ver. " + version, at most 20 characters
inline std::string AnalysisProgramDir, LongTermProgramDir, NoxaProgramDir;

// Work files live in one private folder per run (WorkDir), never in the current folder.
inline const std::string kSampleFile = "Temp1.tmp";
inline const std::string kBeatListFile = "Temp.tmp";
inline const std::string kConvertedBeatList = "Temp2.tmp";
inline const std::string kMarkerFile = "Temp.ema";
inline const std::string kFilteredFile = "Temp4.tmp";
inline const std::string kVagusMarkerFile = "Temp2.ema";
inline const std::string kVagusMarkerFile2 = "Temp3.ema";
inline const std::string kScratchFile = "TEMP.$$$";
inline std::string WorkDir;
std::string WorkFile(const std::string& name);
// Makes a fresh private work folder (under the system's temporary folder); false when it cannot.
// The program holds a lock in it until it removes it, which tells it from one a killed program left.
bool MakeWorkDir();
// The same without making it WorkDir: its path, or "" when it cannot be made.
std::string MakeWorkFolder();
// Removes the work folder and everything in it; returns the texts of files that could not go.
std::vector<std::string> RemoveWorkDir();
// The same for a work folder that is no longer WorkDir (a recording replaced by a new one).
std::vector<std::string> RemoveWorkFolder(const std::string& dir);
// Removes the work folders (of this user, in the temporary folder) that programs ended by a signal
// left: those whose lock no running program holds. A running program's folder stays.
void RemoveAbandonedWorkFolders();

// The repository of prepared recordings.
std::string RepositoryDir();

// True when the path names a file that can be opened for reading.
bool FileReadable(const std::string& path);

// ---- Settings ---------------------------------------------------------------------------------

inline constexpr int kOptionCount = 350;
using TOptionRow = std::array<int32_t, kOptionCount + 1>; // option k at index k
inline int32_t SaveSettingsMode = 0, AutosaveRri = 0;
inline uint8_t ActiveOptionSet = 1;
inline std::string ScreenSetText;
inline std::array<TOptionRow, 4> CfgOptionTable{};
// Option k of the active set.
int32_t Opt(int k);
void SetOpt(int k, int32_t value);
// Which option files were read at start-up; a file never read is not written.
inline std::array<bool, 4> OptionSetLoaded{};

// The lines of the system configuration file as read at start-up, with their endings.
inline std::vector<std::string> SystemCfgLines, SystemCfgLineEnds;
inline int32_t SystemCfgLineCount = 0;
inline bool SystemCfgLoaded = false;

inline std::string EcgDir, RrDir, AdcDir, AdcExtension, EcgExtension, TxtExtension;
inline std::array<std::string, 9> ChannelDirs, ChannelExts; // [1..8]
inline std::string EcgWorkDir, RriDir, BinaryFileExt;
inline std::array<std::string, 9> SepChannelDirs, SepChannelExts;

inline int32_t RecordingFormat = 0; // none until [General] "default format" or a file names one
inline bool OpenFromCommandLine = false;
inline bool TimeAxisHMS = false, ActualTime = false, HmsLeadingZero = false, WriteStartTimeLine = false,
            RriPathIsSourcePath = false, ShowDetectorGraph = false, ShowMarkers = false;
inline double YScaleMin = 0, YScaleMax = 2000;
inline bool YAutoScale = true;
inline std::array<int32_t, 4> ZoomBorderColors{}, ZoomAreaColors{};

// ADC separator settings.
inline uint8_t AdcDeleteSource = 1;
inline int32_t AdcSamplingRate = 500, AdcEcgChannel = 1, AdcChannelCount = 0;
inline bool AdcInvert = false;
inline double AdcEcgGain = 1;
inline uint8_t ConverterDeleteSource = 1;

// The options each recording format keeps (section of RRsystem.cfg named in the key table).
struct TFormatOptions {
    std::string SourceDir;
    int32_t DeleteSource = 1; // 0 delete, 1 keep, 2 ask
    int32_t EcgChannel = 1;
    double EcgGain = 1;
    int32_t ZeroAdjust = 0; // percent, -100..100
    bool Invert = false;
    bool Filter = false;
    int32_t SamplingRate = 500;
    double Offset = 0;         // bytes, samples, lines or (EDF) seconds
    int32_t ChannelCount = 1;  // Data Translation RAW
    bool LittleEndian = true;  // EDF
    int32_t RriFormat = 0;     // EDF
    bool RriFirstLine = false; // EDF: the RRI file's date and time line
    int32_t Format = 0;        // Vitaport: 0 12 bit, 1 16 bit
    int32_t Baseline = 0;
    int32_t Smooth = 0;                 // WAV
    std::array<int32_t, 4> TimeWindow{}; // WAV [1..3]
};
inline TFormatOptions Vitaport, Bin, Edf, Txt, Embla, Raw, Acq, Poly5, Wdq, Mit, Cva, Son, Dsi, Dsia, Mortara,
    Custo, Csv, Dquest, Dyna, MedNatic, Wav;

// Detector and filter settings: stored standard and med-NATIC ones, and the ones in force.
inline int32_t StdConstNN = 9, StdConstR = -1800, StdConstRR = 500, StdConstTime2 = 200, StdConstNo2 = 64;
inline double StdDetectorScale = 1, StdFilterLowFreq = 0.5, StdFilterHighFreq = 40;
inline int32_t MedNaticConstNN = 4, MedNaticConstR = -800, MedNaticConstRR = 50, MedNaticConstTime2 = 50,
               MedNaticConstNo2 = 32;
inline double MedNaticDetectorScale = 3, MedNaticFilterLowFreq = 0.5, MedNaticFilterHighFreq = 40;
inline int32_t DetectorConstNN = 0, DetectorConstR = 0, DetectorConstRR = 0, DetectorConstTime2 = 0,
               DetectorConstNo2 = 0;
inline double DetectorScale = 1, FilterLowFreq = 0.5, FilterHighFreq = 40;
inline bool EcgFilterActive = false;
// The zero line offset (percent) the reader wrote the sample file with; 0 where a reader has none.
inline int32_t ZeroLineOffset = 0;
// The reader's own scale turned the signal upside down (an EDF signal whose physical minimum lies
// above its maximum), and the invert box it was converted with: the no-beats advice names the box.
inline bool EcgScaleReversed = false, EcgInverted = false;
// The controls of the window the recording came through, which the no-beats advice names.
inline TAdviceControls AdviceControls = FrameAdviceControls();
// Copies the med-NATIC settings (format 18) or the standard ones into the settings in force.
void ApplyDetectorSettingsFor(int32_t format);

// Display values derived from the option set (Opcija).
inline bool RrGridVisible = true, EcgGridVisible = true, EcgFixedRange = true;
inline int32_t RrCursorXorColor = 0, EcgCursorXorColor = 0, EventMarkerColor = 0;
inline int32_t EcgEditorWindow = 10, EcgViewerWindow = 30, EcgEditorZoom = 200, EcgViewerZoom = 140;

// ---- Current recording ------------------------------------------------------------------------

inline std::string SampleFileName, BeatListFileName, MarkerFileName, SourceFileName, SourceDir, RecordName,
    RriFileName, RriOutputDir, OpenedFilePath, RepositSelection;
inline std::string RecordingDateText, RecordingTimeText;
inline bool StartTimeFormat = false, FromRepository = false;
// The RRI files saved from the recording on screen (kept with its repository entry).
inline std::vector<TSavedRri> SavedRris;
// The .rpr of the repository entry the recording on screen was stored in or restored from, "" when
// it is in none: every save of an RRI file updates the entry's list of them.
inline std::string RepositoryEntry;
inline double RateFactor = 1, SamplesPerMs = 0.5;
inline int32_t SampleWordCount = 0;
inline uint8_t LayoutMode = 0;
inline double TimeOrigin = 0, SelectedTime = 0;
inline std::string ScratchStr2, ScratchStr3, ScratchStr4;
// The path named on the command line; Open takes it while OpenFromCommandLine is set.
inline std::string CommandLinePath;
// The work file the sample file moves to while it is filtered before detection.
inline std::string FilterScratchFile;
inline int32_t ConversionMode = 0;

// The beat series: time (s) and RR interval (ms) of each beat, 0 = deleted beat.
inline constexpr int32_t kMaxBeats = 1000001;
inline std::vector<double> BeatTime, BeatRR; // sized kMaxBeats by ResetProgramData
inline int32_t BeatCount = 0, LastBeatIndex = -1;
// Kept beats of the beat list as loaded, before any editing: tells a save refused after editing from
// a recording in which the detector found too few.
inline int32_t LoadedBeatCount = 0;
// Beats of the beat list as loaded, those that carry no interval (the first) included.
inline int64_t LoadedBeatLines = 0;
// Beats of the beat list as loaded beyond the kMaxBeats that fit: a save of the series lacks them.
inline int64_t LoadedBeatsLeftOut = 0;
inline double BeatRrMin = 0, BeatRrMax = 0;
inline double LastBeatListTime = 0, BeatListEndTime = 0;
inline int32_t SourceFileSize = 0, SourceDuration = 0;
inline double RrViewStart = 0, RrViewEnd = 0, RrFullStart = 0, RrFullEnd = 0;

// Detection stage and ECG view: 2 detecting, 3 editor, 4 viewer; ViewFlags [1..4].
inline int32_t ViewMode = 0;
inline std::array<bool, 5> ViewFlags{};
inline int32_t EcgWindowStart = 0;
inline double EcgViewMinX = 0, EcgViewMaxX = 0, EcgAmpMin = 0, EcgAmpMax = 0, EcgAxisMin = -2048, EcgAxisMax = 2048;
inline double InsertClickX = 0, DeleteClickX = 0, LastInsertSample = -1, LastDeleteSample = -1;
// The ECG window zoomed in by its button; the cursor line last drawn on the ECG chart (-1: none).
inline bool EcgZoomed = false;
inline int32_t EcgCrosshairX = -1, EcgCrosshairY = -1;

// PVC and HRT views: the PVCs of the last search (coupling-interval indices), the one shown (from 1)
// and TO and TS of the mean tachogram as last shown.
inline std::vector<int32_t> PvcList;
inline int32_t PvcCount = 0, PvcIndex = 0;
inline double HrtTO = 0, HrtTS = 0;

// Event markers of the recording: [1..MarkerCount].
inline constexpr int kMaxMarkers = 255;
inline int32_t MarkerCount = 0;
inline std::array<double, 257> MarkerTimes{};
inline std::array<std::string, 257> MarkerTexts;
inline bool MarkersPresent = false;

// Heart-sound recordings: the sample file holds an envelope, shown divided by this (set by the WAV
// reader from the largest envelope value), and the decimated rate.
inline double WavDisplayDivisor = 1;
inline int32_t WavSamplingRate = 500;

// Puts every variable back to its start value (tests use it between cases).
void ResetProgramData();

// ---- Configuration files ----------------------------------------------------------------------

// Every number Pramo keeps as text (gains, offsets, scales, filter limits, the numbers of a header):
// blanks dropped, so that digit groups read ("1 234,5"), and a point or a comma as the decimal
// separator, one of them at most. The number, or why the text is none (shared/NumberText.h).
shared::FieldNumber NumberNoBlanks(std::string_view text);
// The number as the configuration file keeps it: shortest text, "." as separator.
std::string FloatToCfgText(double value);

// The values the program falls back on (set 1 Standard, 3 Custom); colours are 0x00BBGGRR.
TOptionRow BuiltInOptionSet(int set);
struct TOptionFileRead {
    TOptionRow values{};
    bool ok = false;
    std::string problem; // why the file could not be used
};
// 350 whole numbers, one a line.
TOptionFileRead ParseOptionFile(const std::string& bytes);
std::string FormatOptionFile(const TOptionRow& row);
// Fills row Set of CfgOptionTable from ProgramDir + "/" + FileName; built-in values and false when
// the file is missing or malformed (problem says why).
bool LoadCfgOptionSet(const std::string& FileName, int Set, std::string* problem = nullptr);
// Writes the custom and the standard file from rows 3 and 1 (only files read at start-up); false
// with the failing path in `failed` when one could not be written.
bool SaveCfgOptionSets(std::string* failed = nullptr);

// The installer's copy of a file: its name before the first "." + ".qdc".
std::string DefaultCopyName(const std::string& FileName);
// Replaces ProgramDir/FileName by its installer copy: the system file whole, an option file as its
// first 350 lines (missing lines empty). Nothing changes without a copy.
bool RestoreCfgDefault(const std::string& FileName, bool wholeFile);
void RestoreCfgDefaults();

// A folder text as stored (with or without a trailing separator) joined with a file name.
std::string JoinFolder(const std::string& folder, const std::string& name);

// Reads every key of the system configuration file, in the order of the key table, into the
// program-wide variables (each keeps its value when its key is missing). A value that is no number
// where the key holds one, or lies outside the key's range (a delete choice other than 0, 1 or 2, a
// one-byte key beyond 255), keeps the variable's value too, and is named in `problems` with its key.
void ReadSystemCfg(const platform::ini::IniFile& ini, std::vector<std::string>* problems = nullptr);
// One key of the system configuration file: a number text (NumberNoBlanks) or a whole number (the
// ini reader's integers, "0x" hexadecimal among them) from min to max. A missing key leaves `value` as
// it is; a value that is no number, or a whole number outside min..max, leaves it too and adds
// "RRsystem.cfg: [section] "key" = "text" is no number" (or "must lie between 0 and 2") to
// `problems`. True when the key's value was taken.
bool ReadCfgNumberText(const platform::ini::IniFile& ini, const char* section, const char* key, double& value,
                       std::vector<std::string>* problems);
bool ReadCfgInteger(const platform::ini::IniFile& ini, const char* section, const char* key, int32_t& value,
                    std::vector<std::string>* problems, int32_t min = INT32_MIN, int32_t max = INT32_MAX);
// What a choice to delete a recording's source takes: 0 delete, 1 keep, 2 ask.
constexpr int32_t kDeleteChoiceMin = 0, kDeleteChoiceMax = 2;
// Stores the keys written at exit: [System] folders and extensions, [Text Format] "TXT extension",
// [General] "RRI first line".
void StoreExitKeys(platform::ini::IniFile& ini);
// Stores the keys the preferences dialog changes.
void StorePreferenceKeys(platform::ini::IniFile& ini);

// The system file with line 2 replaced by "savesett.=" + mode, every other byte as read.
std::string RewrittenSystemCfg(const std::vector<std::string>& lines, const std::vector<std::string>& ends,
                               int32_t mode);
// Writes that text over ProgramDir + "/" + the edition's system file; false when it failed.
bool RewriteSaveSettingsLine();

// The last-write time "mmmm d. yyyy - hh:mm AM/PM" and the size of a file.
void GetSourceFileDateSize(const std::string& Path, int32_t& Size, std::string& DateText);

} // namespace pramo
