/*
 * Manages the program's global state: edition flags and the names derived from them, the temporary
 * work folder, option sets, and the system configuration file. ResetProgramData gives the globals
 * their starting values, and ReadSystemCfg then overlays whatever the file validly holds. One
 * table, built by keyTable, ties each configuration key to the global it fills, and reading and
 * writing both go through it. Detector settings take a further step, because
 * ApplyDetectorSettingsFor has to copy the set for the recording format into the working values.
 * Option files are handled separately, as plain lists of whole numbers with built-in values to
 * fall back on.
 */
#include "fileprep/core/Variable.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <variant>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/ini/IniFile.h"
#include "platform/sys/FileLock.h"
#include "platform/sys/Sys.h"
#include "shared/FileTexts.h"

namespace pramo {

namespace fs = std::filesystem;

// ---- Editions ---------------------------------------------------------------------------------

TEditionFlags EditionFlagsFor(char letter, TEditionFlags f) {
    // Cleared for every letter, so at most one of the two can be set on return. Letter k and
    // unknown letters leave LongTerm and SmallAnimal as they were passed in.
    f.NoxaEdition = false;
    f.HrtEdition = false;
    switch (letter) {
    case 'a': f.LongTerm = false, f.SmallAnimal = false; break;
    case 'b': f.LongTerm = true, f.SmallAnimal = false; break;
    case 'f': f.LongTerm = false, f.SmallAnimal = true; break;
    case 'g': f.LongTerm = true, f.SmallAnimal = true; break;
    case 'k': f.NoxaEdition = true; break;
    case 'l': f.LongTerm = false, f.SmallAnimal = false, f.HrtEdition = true; break;
    default: break;
    }
    return f;
}

void SetEditionFlags() {
    // The current globals go in as the starting point, which is what lets letter k keep the
    // LongTerm and SmallAnimal values already set.
    const TEditionFlags f = EditionFlagsFor(EditionLetter, {LongTerm, SmallAnimal, NoxaEdition, HrtEdition});
    LongTerm = f.LongTerm;
    SmallAnimal = f.SmallAnimal;
    NoxaEdition = f.NoxaEdition;
    HrtEdition = f.HrtEdition;
}

// The two flags form an index from 0 to 3: LongTerm counts 2 and SmallAnimal 1, so a long-term
// small-animal edition takes entry 3.
std::string ProductWord() { return EditionKeyNames[LongTerm * 2 + SmallAnimal]; }

std::string MainCaption() {
    if (NoxaEdition) return EditionCaptions[3];
    if (HrtEdition) return EditionCaptions[2];
    // LongTerm counts 4 here, not 2 as in ProductWord. The index is 0, 1, 4 or 5, which leaves
    // entries 2 and 3 to the HRT and Noxa captions.
    return EditionCaptions[LongTerm * 4 + SmallAnimal];
}

std::string EditionAppTitle() {
    if (HrtEdition) return "HRT";
    if (NoxaEdition) return "Noxa";
    return AppTitles[SmallAnimal];
}

std::string WindowProductKey() {
    if (HrtEdition) return "HRT";
    if (NoxaEdition) return "Noxa";
    return ProductWord();
}

// Differs from WindowProductKey in the HRT edition, which gets the ordinary product word here
// instead of a key of its own.
std::string ProgramProductKey() { return NoxaEdition ? std::string("Noxa") : ProductWord(); }

// The Noxa name sits in the third column of row 0, so that edition gets it whatever LongTerm says.
std::string HelpProgramName() { return NoxaEdition ? HelpProgramNames[0][2] : HelpProgramNames[LongTerm][SmallAnimal]; }

std::string ExampleNameFor(char letter, const std::string& a, const std::string& b, const std::string& f,
                           const std::string& g, const std::string& k) {
    // Letter l has no example of its own and gets an empty string, like an unknown letter.
    switch (letter) {
    case 'a': return a;
    case 'b': return b;
    case 'f': return f;
    case 'g': return g;
    case 'k': return k;
    default: return {};
    }
}

// ---- Folders and work files -------------------------------------------------------------------

std::string WorkFile(const std::string& name) { return WorkDir + "/" + name; }

namespace {

// Every work folder holds this file, locked for as long as its program uses the folder. The system
// drops the lock when the program ends however it ends, so a folder whose lock no one holds was left
// by a program that was killed.
const std::string kWorkLockFile = "pramo.lock";

// The locks this program holds, by folder path. The map owns the lock objects: an entry must stay
// for as long as its folder is in use, and erasing it destroys the lock. Being local to the
// function, the map is built at the first call.
std::map<std::string, std::unique_ptr<platform::sys::FileLock>>& workLocks() {
    static std::map<std::string, std::unique_ptr<platform::sys::FileLock>> locks;
    return locks;
}

std::string temporaryFolder() {
    std::error_code ec;
    std::string base = fs::temp_directory_path(ec).string();
    // An error or an empty answer from the library falls back to /tmp, so callers always get a
    // usable base for a path.
    return ec || base.empty() ? std::string("/tmp") : base;
}

} // namespace

// Makes a private folder and locks it before handing it out. An empty string means that mkdtemp
// failed or that a hundred folders in a row could not be kept; only a folder lost to another
// program's clean-up leads to another attempt.
std::string MakeWorkFolder() {
    const std::string base = temporaryFolder();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string dir = base + "/pramo-XXXXXX";
        // mkdtemp replaces the six X in the string itself, so dir holds the real name from here
        // on. RemoveAbandonedWorkFolders recognises folders by this pattern, and the two must
        // change together.
        if (!mkdtemp(dir.data())) return {};
        const std::string lockPath = dir + "/" + kWorkLockFile;
        auto lock = std::make_unique<platform::sys::FileLock>();
        const int err = lock->lock(lockPath, true, false);
        // Getting the lock is not enough: the file may have been removed from the folder in the
        // meantime, and a lock on a removed file protects nothing. isAt has to confirm the path as
        // well.
        if (err == 0 && lock->isAt(lockPath)) {
            // Moving the lock into the map keeps it alive after this function returns; a lock left
            // in the local variable would end here and expose the folder to clean-up.
            workLocks()[dir] = std::move(lock);
            return dir;
        }
        // A file system without locks: the folder serves unlocked, and no clean-up can take it.
        if (err != 0 && err != EWOULDBLOCK) return dir;
        // Another program's clean-up took the folder between its making and its lock: a new one.
    }
    return {};
}

bool MakeWorkDir() {
    // WorkDir is replaced only after success, so a failed call leaves the previous value in place.
    std::string dir = MakeWorkFolder();
    if (dir.empty()) return false;
    WorkDir = std::move(dir);
    return true;
}

// Empties and removes a work folder and returns the paths that could not be deleted. An empty list
// is also the answer for an empty path, which must never reach the directory walk.
std::vector<std::string> RemoveWorkFolder(const std::string& dir) {
    std::vector<std::string> failed;
    if (dir.empty()) return failed;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        // The lock file is spared in this pass, so the folder remains recognisably in use while
        // its contents are going.
        if (e.path().filename() == kWorkLockFile) continue;
        std::error_code rc;
        fs::remove_all(e.path(), rc);
        if (rc) failed.push_back(e.path().string());
    }
    // A folder that keeps files stays this program's until they go.
    if (!failed.empty()) return failed;
    // The order matters: the lock file goes first because the folder must be empty to be removed,
    // and the lock itself is given up last, so no other program can take the folder halfway
    // through.
    fs::remove(dir + "/" + kWorkLockFile, ec);
    fs::remove(dir, ec);
    workLocks().erase(dir);
    return failed;
}

// Deletes work folders left behind by programs that ended without cleaning up. Each candidate has
// to pass every test below before anything is removed; deletion errors are ignored, and what
// remains can be tried again at a later call.
void RemoveAbandonedWorkFolders() {
    std::error_code ec;
    const uid_t me = ::getuid();
    for (const auto& e : fs::directory_iterator(temporaryFolder(), ec)) {
        const std::string name = e.path().filename().string();
        // Twelve characters are the six of "pramo-" plus the six that mkdtemp fills in.
        if (name.size() != 12 || name.rfind("pramo-", 0) != 0) continue;
        const std::string dir = e.path().string(), lockPath = dir + "/" + kWorkLockFile;
        struct stat folder {}, lockFile {};
        // lstat does not follow links, so a symbolic link with a fitting name is not taken for a
        // folder. Folders of other users are left alone.
        if (::lstat(dir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != me) continue;
        // A folder without a lock file may have been made a moment ago by a program that has not
        // locked it yet, so it is skipped.
        if (::lstat(lockPath.c_str(), &lockFile) != 0 || !S_ISREG(lockFile.st_mode)) continue;
        platform::sys::FileLock lock;
        // A program still using the folder holds its lock, and the attempt fails. The lock taken
        // here is kept until the end of the loop body, so it covers the removal too.
        if (lock.lock(lockPath, true, false) != 0 || !lock.isAt(lockPath)) continue;
        std::error_code rc;
        fs::remove_all(dir, rc);
    }
}

std::vector<std::string> RemoveWorkDir() {
    std::vector<std::string> failed = RemoveWorkFolder(WorkDir);
    // WorkDir keeps its path while files remain, so that a later call can try the same folder
    // again.
    if (failed.empty()) WorkDir.clear();
    return failed;
}

std::string RepositoryDir() { return ProgramDir + "/Repository"; }

bool FileReadable(const std::string& path) { return shared::FileReadable(path); }

// ---- Settings ---------------------------------------------------------------------------------

int32_t Opt(int k) { return CfgOptionTable[ActiveOptionSet][k]; }
// Writes to the active set only; the same k reads differently through Opt once ActiveOptionSet
// changes. Neither function checks k against the table size.
void SetOpt(int k, int32_t value) { CfgOptionTable[ActiveOptionSet][k] = value; }

// Copies one of the two groups of constants into the values the detector works with. They are
// copies: a later change to a Std or MedNatic constant has no effect on the detector until this is
// called again.
void ApplyDetectorSettingsFor(int32_t format) {
    if (format == rfMedNatic) {
        DetectorConstNN = MedNaticConstNN, DetectorConstR = MedNaticConstR, DetectorConstRR = MedNaticConstRR;
        DetectorConstTime2 = MedNaticConstTime2, DetectorConstNo2 = MedNaticConstNo2;
        DetectorScale = MedNaticDetectorScale, FilterLowFreq = MedNaticFilterLowFreq;
        FilterHighFreq = MedNaticFilterHighFreq;
    } else {
        DetectorConstNN = StdConstNN, DetectorConstR = StdConstR, DetectorConstRR = StdConstRR;
        DetectorConstTime2 = StdConstTime2, DetectorConstNo2 = StdConstNo2;
        DetectorScale = StdDetectorScale, FilterLowFreq = StdFilterLowFreq, FilterHighFreq = StdFilterHighFreq;
    }
}

// Puts the globals listed here back to their starting values. A setting missing from the
// configuration file keeps the value given here, so these are also the defaults of the keys in
// keyTable.
void ResetProgramData() {
    LongTerm = SmallAnimal = NoxaEdition = HrtEdition = false;
    ProgramDir.clear(), VersionText.clear();
    AnalysisProgramDir.clear(), LongTermProgramDir.clear(), NoxaProgramDir.clear();
    SaveSettingsMode = 0, AutosaveRri = 0, ActiveOptionSet = 1, ScreenSetText.clear();
    CfgOptionTable = {};
    OptionSetLoaded = {};
    SystemCfgLines.clear(), SystemCfgLineEnds.clear(), SystemCfgLineCount = 0, SystemCfgLoaded = false;
    EcgDir.clear(), RrDir.clear(), AdcDir.clear(), AdcExtension.clear(), EcgExtension.clear(), TxtExtension.clear();
    ChannelDirs = {}, ChannelExts = {}, SepChannelDirs = {}, SepChannelExts = {};
    EcgWorkDir.clear(), RriDir.clear(), BinaryFileExt.clear();
    RecordingFormat = 0, OpenFromCommandLine = false;
    TimeAxisHMS = ActualTime = HmsLeadingZero = WriteStartTimeLine = RriPathIsSourcePath = false;
    ShowDetectorGraph = ShowMarkers = false;
    YScaleMin = 0, YScaleMax = 2000, YAutoScale = true;
    ZoomBorderColors = {}, ZoomAreaColors = {};
    AdcDeleteSource = 1, AdcSamplingRate = 500, AdcEcgChannel = 1, AdcChannelCount = 0, AdcInvert = false;
    AdcEcgGain = 1, ConverterDeleteSource = 1;
    // Assigning a fresh object resets every field to the default in its declaration, so a field
    // added to TFormatOptions needs no line here. A new format does have to join this list.
    for (TFormatOptions* o : {&Vitaport, &Bin, &Edf, &Txt, &Embla, &Raw, &Acq, &Poly5, &Wdq, &Mit, &Cva, &Son, &Dsi,
                              &Dsia, &Mortara, &Custo, &Csv, &Dquest, &Dyna, &MedNatic, &Wav})
        *o = TFormatOptions{};
    StdConstNN = 9, StdConstR = -1800, StdConstRR = 500, StdConstTime2 = 200, StdConstNo2 = 64;
    StdDetectorScale = 1, StdFilterLowFreq = 0.5, StdFilterHighFreq = 40;
    MedNaticConstNN = 4, MedNaticConstR = -800, MedNaticConstRR = 50, MedNaticConstTime2 = 50, MedNaticConstNo2 = 32;
    MedNaticDetectorScale = 3, MedNaticFilterLowFreq = 0.5, MedNaticFilterHighFreq = 40;
    // Has to follow both groups of constants above, because it copies from them.
    ApplyDetectorSettingsFor(0);
    EcgFilterActive = false;
    ZeroLineOffset = 0;
    EcgScaleReversed = EcgInverted = false;
    AdviceControls = FrameAdviceControls();
    RrGridVisible = EcgGridVisible = EcgFixedRange = true;
    RrCursorXorColor = EcgCursorXorColor = EventMarkerColor = 0;
    EcgEditorWindow = 10, EcgViewerWindow = 30, EcgEditorZoom = 200, EcgViewerZoom = 140;
    SampleFileName.clear(), BeatListFileName.clear(), MarkerFileName.clear(), SourceFileName.clear();
    SourceDir.clear(), RecordName.clear(), RriFileName.clear(), RriOutputDir.clear(), OpenedFilePath.clear();
    RepositSelection.clear(), RecordingDateText.clear(), RecordingTimeText.clear();
    StartTimeFormat = FromRepository = false;
    SavedRris.clear();
    RepositoryEntry.clear();
    // Half a sample per millisecond corresponds to 500 samples per second, the default sampling
    // rate set above.
    RateFactor = 1, SamplesPerMs = 0.5, SampleWordCount = 0, LayoutMode = 0, TimeOrigin = 0, SelectedTime = 0;
    CommandLinePath.clear(), FilterScratchFile.clear();
    ScratchStr2.clear(), ScratchStr3.clear(), ScratchStr4.clear();
    ConversionMode = 0;
    // Both arrays get their full length at once, filled with zeros. Their size therefore says
    // nothing about how many beats are loaded; BeatCount starts at 0 for that.
    BeatTime.assign(kMaxBeats, 0.0);
    BeatRR.assign(kMaxBeats, 0.0);
    BeatCount = 0, LoadedBeatCount = 0, LoadedBeatLines = 0, LoadedBeatsLeftOut = 0, LastBeatIndex = -1, BeatRrMin = BeatRrMax = 0, LastBeatListTime = 0,
    BeatListEndTime = 0;
    SourceFileSize = 0, SourceDuration = 0, RrViewStart = RrViewEnd = RrFullStart = RrFullEnd = 0;
    MarkerCount = 0, MarkerTimes = {}, MarkerTexts = {}, MarkersPresent = false;
    WavDisplayDivisor = 1, WavSamplingRate = 500;
    ViewMode = 0, ViewFlags = {}, EcgWindowStart = 0, EcgViewMinX = EcgViewMaxX = EcgAmpMin = EcgAmpMax = 0;
    EcgAxisMin = -2048, EcgAxisMax = 2048, InsertClickX = DeleteClickX = 0, LastInsertSample = LastDeleteSample = -1;
    EcgZoomed = false, EcgCrosshairX = EcgCrosshairY = -1;
    PvcList.clear(), PvcCount = 0, PvcIndex = 0, HrtTO = HrtTS = 0;
}

// ---- Numbers ----------------------------------------------------------------------------------

shared::FieldNumber NumberNoBlanks(std::string_view text) {
    // Text without blanks is read where it lies, with no copy. Otherwise the blanks are dropped
    // first, so "1 000,5" is read as "1000,5", with either a point or a comma as decimal mark.
    // Only the space character is removed, not tabs.
    if (text.find(' ') == std::string_view::npos) return shared::ReadNumber(text, shared::DecimalMark::PointOrComma);
    std::string t;
    t.reserve(text.size());
    for (char c : text)
        if (c != ' ') t.push_back(c);
    return shared::ReadNumber(t, shared::DecimalMark::PointOrComma);
}

std::string FloatToCfgText(double value) {
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double,
    // with a point whatever the locale: 0.5 becomes "0.5". It writes no closing zero, hence the
    // length taken from r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// ---- Option files -----------------------------------------------------------------------------

TOptionRow BuiltInOptionSet(int set) {
    // Entries not named below stay 0. Colours keep blue in the highest of the three used bytes and
    // red in the lowest, so 0x00FF0000 is blue. Set 3 differs from the others in entries 11, 48,
    // 76 and 87 only.
    TOptionRow o{};
    o[1] = 0x00FF0000;  // RR line: blue
    o[2] = 0x00F0F0F0;  // panel
    o[3] = 0x00FFFFFF;  // plot background
    o[4] = 0x00C0C0C0;  // grid
    o[5] = 0x00000000;  // axes
    o[6] = 0x000000FF;  // second RR line
    o[7] = 0x000000FF;  // marker line
    o[9] = 0x00000000;  // cursor
    o[10] = 0;
    o[11] = set == 3 ? 1 : 0;
    o[12] = 1;
    o[13] = 0x00FF00FF; // event markers
    o[14] = 0x00C0C0C0; // ECG centre line
    o[18] = 0x000080FF; // viewer strip
    o[20] = 1;
    o[21] = 10;
    o[22] = 200;
    o[23] = 30;
    o[24] = 140;
    o[46] = 0;
    o[48] = set == 3 ? 0x00FFE8D0 : 0x00FFFFFF;
    o[73] = 0;
    o[74] = 1;
    o[76] = set == 3 ? 1 : 0;
    o[78] = 0x00800000; // ECG line: navy
    o[79] = 0x000000FF;
    o[80] = 0x00000000;
    o[81] = 0x00C0C0C0;
    o[82] = 0x00000000;
    o[83] = 0x00FFFFFF;
    o[84] = 0x00F0F0F0;
    o[87] = set == 3 ? 0x00FFE8D0 : 0x00FFFFFF;
    o[96] = 0;
    return o;
}

TOptionFileRead ParseOptionFile(const std::string& bytes) {
    TOptionFileRead r;
    const auto lines = platform::ini::splitLines(bytes);
    for (int k = 1; k <= kOptionCount; ++k) {
        if (k > static_cast<int>(lines.size())) {
            r.problem = "it has " + std::to_string(lines.size()) + " lines instead of " + std::to_string(kOptionCount);
            return r;
        }
        const auto v = platform::ini::parseInteger(lines[k - 1]);
        if (!v) {
            r.problem = "line " + std::to_string(k) + " is not a whole number";
            return r;
        }
        r.values[k] = *v;
    }
    r.ok = true;
    return r;
}

std::string FormatOptionFile(const TOptionRow& row) {
    std::string s;
    // Entry 0 is not written, since options count from 1. Every line, the last included, ends in
    // CR LF.
    for (int k = 1; k <= kOptionCount; ++k) s += std::to_string(row[k]) + "\r\n";
    return s;
}

bool LoadCfgOptionSet(const std::string& FileName, int Set, std::string* problem) {
    const auto bytes = platform::sys::readWholeFile(ProgramDir + "/" + FileName);
    TOptionFileRead r;
    if (!bytes) r.problem = "it cannot be read";
    else r = ParseOptionFile(*bytes);
    // The set is usable either way: a file with one bad line is replaced as a whole by the
    // built-in values, never mixed with them.
    CfgOptionTable[Set] = r.ok ? r.values : BuiltInOptionSet(Set);
    // SaveCfgOptionSets looks at this flag, so built-in values that stood in for an unreadable
    // file are not written over it.
    OptionSetLoaded[Set] = r.ok;
    if (!r.ok && problem) *problem = FileName + ": " + r.problem;
    return r.ok;
}

bool SaveCfgOptionSets(std::string* failed) {
    const std::pair<const std::string*, int> files[] = {{&CustomCfgNames[SmallAnimal], 3},
                                                       {&StandardCfgNames[SmallAnimal], 1}};
    bool ok = true;
    for (const auto& [name, set] : files) {
        if (!OptionSetLoaded[set]) continue;
        const std::string path = ProgramDir + "/" + *name;
        // A failure does not stop the loop, so the other file still gets its chance. The path
        // reported is that of the first failure, because ok is still true only then.
        if (platform::sys::writeFileAtomically(path, FormatOptionFile(CfgOptionTable[set])) != 0) {
            if (failed && ok) *failed = path;
            ok = false;
        }
    }
    return ok;
}

std::string DefaultCopyName(const std::string& FileName) {
    // Cuts at the first point, not the last: "a.b.cfg" gives "a.qdc". A name without a point is
    // kept whole and gets the ending added.
    return FileName.substr(0, FileName.find('.')) + ".qdc";
}

bool RestoreCfgDefault(const std::string& FileName, bool wholeFile) {
    const auto copy = platform::sys::readWholeFile(ProgramDir + "/" + DefaultCopyName(FileName));
    // Without a default copy nothing is written, and the current file stays as it is.
    if (!copy) return false;
    std::string out;
    if (wholeFile) {
        out = *copy;
    } else {
        const auto lines = platform::ini::splitLines(*copy);
        // An option file is rebuilt to exactly kOptionCount lines: surplus lines of the copy are
        // dropped, and missing ones become empty lines.
        for (int k = 0; k < kOptionCount; ++k)
            out += (k < static_cast<int>(lines.size()) ? lines[k] : std::string()) + "\r\n";
    }
    return platform::sys::writeFileAtomically(ProgramDir + "/" + FileName, out) == 0;
}

void RestoreCfgDefaults() {
    // The system file is sectioned text of any length and is copied byte for byte; the two option
    // files have a fixed number of lines. The results are not looked at, so one failed restore
    // does not hold up the others.
    RestoreCfgDefault(SystemCfgNames[SmallAnimal], true);
    RestoreCfgDefault(CustomCfgNames[SmallAnimal], false);
    RestoreCfgDefault(StandardCfgNames[SmallAnimal], false);
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    // A backslash counts as a separator too, so a folder written in Windows style gets no second
    // one. "rec" and "a.txt" give "rec/a.txt"; an empty folder gives the bare name, not a path
    // from the root.
    return (last == '/' || last == '\\') ? folder + name : folder + "/" + name;
}

// ---- System configuration file ----------------------------------------------------------------

namespace {

// A double stored as decimal text. NumberText and YInt wrap the same pointer type, so that the
// variant can tell which of the two notations a key uses.
struct NumberText {
    double* v;
};
// A double that the file holds as a whole number; a fraction is cut off when it is written.
struct YInt {
    double* v;
};
using Target = std::variant<int32_t*, uint8_t*, bool*, std::string*, NumberText, YInt>;
// One key of the file and the global it fills. The entry points at the global and at the key text
// without owning them, so both have to outlive the table; globals and string literals do.
struct CfgKey {
    const char* section;
    const char* key;
    Target target;
    // Whole numbers outside these are refused: a delete choice read as another one deletes a file.
    int32_t min = INT32_MIN, max = INT32_MAX;
};

// Adds the named keys of one format in the order given, since formats differ in the keys they
// have. Each name needs a branch below: without one the target would stay a null int32_t pointer,
// which readKey and writeKey would use.
void addFormat(std::vector<CfgKey>& t, const char* s, TFormatOptions& o, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        const std::string_view n = k;
        Target tg;
        if (n == "source directory") tg = &o.SourceDir;
        else if (n == "delete source") tg = &o.DeleteSource;
        else if (n == "ECG channel") tg = &o.EcgChannel;
        else if (n == "ECG gain") tg = NumberText{&o.EcgGain};
        else if (n == "zero adj.") tg = &o.ZeroAdjust;
        else if (n == "invert") tg = &o.Invert;
        else if (n == "filter") tg = &o.Filter;
        else if (n == "sampling rate") tg = &o.SamplingRate;
        else if (n == "offset") tg = NumberText{&o.Offset};
        else if (n == "no. of channels") tg = &o.ChannelCount;
        else if (n == "little endian") tg = &o.LittleEndian;
        else if (n == "RRI format") tg = &o.RriFormat;
        else if (n == "RRI first line") tg = &o.RriFirstLine;
        else if (n == "format") tg = &o.Format;
        else if (n == "baseline") tg = &o.Baseline;
        else if (n == "smooth") tg = &o.Smooth;
        else if (n == "time window 1") tg = &o.TimeWindow[1];
        else if (n == "time window 2") tg = &o.TimeWindow[2];
        else if (n == "time window 3") tg = &o.TimeWindow[3];
        // The limits go on here once, so the delete choice of every format is range-checked
        // without its caller having to ask for it.
        if (n == "delete source") t.push_back({s, k, tg, kDeleteChoiceMin, kDeleteChoiceMax});
        else t.push_back({s, k, tg});
    }
}

// The keys in the order they are read at start-up.
std::vector<CfgKey> keyTable() {
    std::vector<CfgKey> t = {
        {"settings", "savesett.", &SaveSettingsMode},
        {"General", "autosave RRI", &AutosaveRri},
        {"General", "screen", &ScreenSetText},
        {"General", "time axis format", &TimeAxisHMS},
        {"General", "delete ADC source", &AdcDeleteSource, kDeleteChoiceMin, kDeleteChoiceMax},
        {"General", "sampling rate", &AdcSamplingRate},
        {"General", "default format", &RecordingFormat},
        {"General", "show R-Wave graph", &ShowDetectorGraph},
        {"General", "RRIpath is ECGpath", &RriPathIsSourcePath},
        {"General", "h:m:s leading zero", &HmsLeadingZero},
        {"General", "time", &ActualTime},
        {"General", "RRI first line", &WriteStartTimeLine},
        {"General", "zoomrob1", &ZoomBorderColors[1]},
        {"General", "zoomarea1", &ZoomAreaColors[1]},
        {"General", "zoomrob2", &ZoomBorderColors[3]},
        {"General", "zoomarea2", &ZoomAreaColors[3]},
        {"System", "ADC directory", &AdcDir},
        {"System", "ECG directory", &EcgDir},
        {"System", "RR directory", &RrDir},
    };
    // The empty first entry lets the index equal the channel number, 1 to 8.
    static const char* const dirKeys[] = {"", "Channel 1 dir.", "Channel 2 dir.", "Channel 3 dir.", "Channel 4 dir.",
                                          "Channel 5 dir.", "Channel 6 dir.", "Channel 7 dir.", "Channel 8 dir."};
    static const char* const extKeys[] = {"", "Channel 1 ext.", "Channel 2 ext.", "Channel 3 ext.", "Channel 4 ext.",
                                          "Channel 5 ext.", "Channel 6 ext.", "Channel 7 ext.", "Channel 8 ext."};
    for (int i = 1; i <= 8; ++i) t.push_back({"System", dirKeys[i], &ChannelDirs[i]});
    t.push_back({"System", "ADC extension", &AdcExtension});
    for (int i = 1; i <= 8; ++i) t.push_back({"System", extKeys[i], &ChannelExts[i]});
    t.push_back({"System", "ECG extension", &EcgExtension});
    t.push_back({"System", "ECG index", &AdcEcgChannel});
    t.push_back({"System", "invert", &AdcInvert});
    t.push_back({"System", "ECG gain", NumberText{&AdcEcgGain}});
    t.push_back({"R-wave Detector", "constevnn", &StdConstNN});
    t.push_back({"R-wave Detector", "convalr", &StdConstR});
    t.push_back({"R-wave Detector", "zak", &StdConstRR});
    t.push_back({"R-wave Detector", "contime", &StdConstTime2});
    t.push_back({"R-wave Detector", "constev", &StdConstNo2});
    t.push_back({"R-wave Detector", "scale", NumberText{&StdDetectorScale}});
    t.push_back({"Converter", "delete source", &ConverterDeleteSource, kDeleteChoiceMin, kDeleteChoiceMax});
    addFormat(t, "Vitaport", Vitaport, {"source directory", "sampling rate", "offset", "ECG gain", "format", "filter"});
    // Bound to EcgDir, as "ECG directory" in [System] is, and not to a field of Bin. This entry is
    // read later, so its value wins when the file holds both keys.
    t.push_back({"BIN Format", "source directory", &EcgDir});
    addFormat(t, "BIN Format", Bin,
              {"delete source", "sampling rate", "offset", "ECG gain", "zero adj.", "invert", "filter"});
    addFormat(t, "Europe", Edf,
              {"source directory", "delete source", "ECG gain", "zero adj.", "offset", "ECG channel", "little endian",
               "invert", "RRI format", "filter"});
    addFormat(t, "Text Format", Txt,
              {"source directory", "delete source", "sampling rate", "offset", "ECG channel", "ECG gain", "zero adj.",
               "invert"});
    // The extension is a global of its own and not a format option, so it is added by hand between
    // two addFormat calls, which keeps its place in the order.
    t.push_back({"Text Format", "TXT extension", &TxtExtension});
    addFormat(t, "Text Format", Txt, {"filter"});
    addFormat(t, "Embla", Embla, {"source directory", "sampling rate", "offset", "ECG gain", "filter"});
    t.push_back({"Y scale", "minimum", YInt{&YScaleMin}});
    t.push_back({"Y scale", "maximum", YInt{&YScaleMax}});
    t.push_back({"Y scale", "autoscale", &YAutoScale});
    addFormat(t, "RAW Format", Raw,
              {"source directory", "delete source", "sampling rate", "no. of channels", "ECG channel", "offset",
               "ECG gain", "filter"});
    const std::initializer_list<const char*> common = {"source directory", "delete source", "ECG channel", "ECG gain",
                                                      "zero adj.",        "invert",        "filter"};
    addFormat(t, "AcqKnowledge Format", Acq, common);
    addFormat(t, "Poly5/TMS Format", Poly5, common);
    addFormat(t, "CODAS Format", Wdq, common);
    addFormat(t, "MIT Format", Mit, common);
    addFormat(t, "VAGUS Format", Cva, common);
    addFormat(t, "SON Format", Son, common);
    addFormat(t, "DSI Ponemah Format", Dsi, common);
    addFormat(t, "DSIA Ponemah Format", Dsia, common);
    addFormat(t, "Mortara Format", Mortara, common);
    addFormat(t, "Custo med Format", Custo, common);
    addFormat(t, "CSV Format", Csv,
              {"source directory", "delete source", "sampling rate", "ECG channel", "ECG gain", "zero adj.", "invert",
               "filter"});
    t.push_back({"ECG Filter", "active", &EcgFilterActive});
    t.push_back({"ECG Filter", "low freq.", NumberText{&StdFilterLowFreq}});
    t.push_back({"ECG Filter", "high freq.", NumberText{&StdFilterHighFreq}});
    addFormat(t, "Dataquest Format", Dquest,
              {"source directory", "delete source", "ECG gain", "zero adj.", "invert", "filter"});
    addFormat(t, "DynaVision Format", Dyna,
              {"source directory", "delete source", "ECG channel", "ECG gain", "zero adj.", "invert", "baseline",
               "filter"});
    addFormat(t, "medNATIC Format", MedNatic, {"source directory", "delete source", "ECG gain", "zero adj.", "invert"});
    // The key names match those of [R-wave Detector]; only the section separates the two sets of
    // constants. The filter limits belong to this section as well, while the standard ones are in
    // [ECG Filter].
    t.push_back({"medNATIC Format", "constevnn", &MedNaticConstNN});
    t.push_back({"medNATIC Format", "convalr", &MedNaticConstR});
    t.push_back({"medNATIC Format", "zak", &MedNaticConstRR});
    t.push_back({"medNATIC Format", "contime", &MedNaticConstTime2});
    t.push_back({"medNATIC Format", "constev", &MedNaticConstNo2});
    t.push_back({"medNATIC Format", "scale", NumberText{&MedNaticDetectorScale}});
    t.push_back({"medNATIC Format", "low freq.", NumberText{&MedNaticFilterLowFreq}});
    t.push_back({"medNATIC Format", "high freq.", NumberText{&MedNaticFilterHighFreq}});
    addFormat(t, "medNATIC Format", MedNatic, {"filter"});
    addFormat(t, "WAV Format", Wav,
              {"source directory", "delete source", "smooth", "time window 1", "time window 2", "time window 3"});
    t.push_back({"Markers", "show", &ShowMarkers});
    return t;
}

void readKey(const platform::ini::IniFile& ini, const CfgKey& k, std::vector<std::string>* problems) {
    // The type of the target decides how the text is read. A missing or refused key leaves the
    // global untouched, whichever branch runs.
    std::visit(
        [&](auto target) {
            using T = decltype(target);
            if constexpr (std::is_same_v<T, int32_t*>) {
                ReadCfgInteger(ini, k.section, k.key, *target, problems, k.min, k.max);
            } else if constexpr (std::is_same_v<T, uint8_t*>) {
                // One byte holds 0..255; 256 would be read as 0.
                int32_t v = *target;
                // The default limits of a key are those of int32_t, so they are narrowed to 0 to
                // 255 here; tighter limits such as those of a delete choice still hold. The detour
                // through v means the byte is stored only after the check.
                if (ReadCfgInteger(ini, k.section, k.key, v, problems, std::max<int32_t>(k.min, 0),
                                   std::min<int32_t>(k.max, UINT8_MAX)))
                    *target = static_cast<uint8_t>(v);
            } else if constexpr (std::is_same_v<T, bool*>) {
                int32_t v = *target ? 1 : 0;
                // Any whole number other than 0 counts as true.
                if (ReadCfgInteger(ini, k.section, k.key, v, problems)) *target = v != 0;
            } else if constexpr (std::is_same_v<T, std::string*>) {
                *target = ini.readString(k.section, k.key, *target);
            } else if constexpr (std::is_same_v<T, NumberText>) {
                ReadCfgNumberText(ini, k.section, k.key, *target.v, problems);
            } else if constexpr (std::is_same_v<T, YInt>) {
                int32_t v = static_cast<int32_t>(*target.v);
                if (ReadCfgInteger(ini, k.section, k.key, v, problems)) *target.v = v;
            }
        },
        k.target);
}

void writeKey(platform::ini::IniFile& ini, const CfgKey& k) {
    // The counterpart of readKey, with one branch for each target type. A type added to Target
    // needs a branch in both functions, since neither reports one that falls through.
    std::visit(
        [&](auto target) {
            using T = decltype(target);
            if constexpr (std::is_same_v<T, int32_t*>) ini.writeInteger(k.section, k.key, *target);
            else if constexpr (std::is_same_v<T, uint8_t*>) ini.writeInteger(k.section, k.key, *target);
            else if constexpr (std::is_same_v<T, bool*>) ini.writeBool(k.section, k.key, *target);
            else if constexpr (std::is_same_v<T, std::string*>) ini.writeString(k.section, k.key, *target);
            else if constexpr (std::is_same_v<T, NumberText>) ini.writeString(k.section, k.key, FloatToCfgText(*target.v));
            else if constexpr (std::is_same_v<T, YInt>)
                ini.writeInteger(k.section, k.key, static_cast<int32_t>(*target.v));
        },
        k.target);
}

// Writes the keys of the table that match one of the (section, key) pairs; "*" takes a whole section.
void writeKeys(platform::ini::IniFile& ini, const std::vector<std::pair<std::string, std::string>>& wanted) {
    // Keys are written in the order of the wanted list, not of the table. A pair that matches no
    // entry is passed over silently, so a misspelt key simply never gets saved.
    const auto table = keyTable();
    for (const auto& [s, key] : wanted)
        for (const CfgKey& k : table)
            if (s == k.section && (key == "*" || key == k.key)) writeKey(ini, k);
}

} // namespace

void ReadSystemCfg(const platform::ini::IniFile& ini, std::vector<std::string>* problems) {
    // Fills the Std and MedNatic constants but not the detector's working values;
    // ApplyDetectorSettingsFor has to run afterwards for the new constants to count.
    for (const CfgKey& k : keyTable()) readKey(ini, k, problems);
}

namespace {

void addCfgProblem(std::vector<std::string>* problems, const char* section, const char* key, const std::string& text,
                   const std::string& fault) {
    // A caller that passes no list still gets the bad value refused, only without a message.
    if (!problems) return;
    problems->push_back(SystemCfgNames[SmallAnimal] + ": [" + section + "] \"" + key + "\" = " + shared::ShownField(text) +
                        " " + fault);
}

} // namespace

bool ReadCfgNumberText(const platform::ini::IniFile& ini, const char* section, const char* key, double& value,
                       std::vector<std::string>* problems) {
    const auto text = ini.value(section, key);
    // A missing key is normal and is not reported. False therefore means only that value was left
    // alone; whether the text was faulty shows in problems.
    if (!text) return false;
    const shared::FieldNumber n = NumberNoBlanks(*text);
    if (!n) {
        addCfgProblem(problems, section, key, *text, shared::NumberFaultText(n.fault));
        return false;
    }
    value = n.value;
    return true;
}

bool ReadCfgInteger(const platform::ini::IniFile& ini, const char* section, const char* key, int32_t& value,
                    std::vector<std::string>* problems, int32_t min, int32_t max) {
    const auto text = ini.value(section, key);
    if (!text) return false;
    const auto n = platform::ini::parseInteger(*text);
    if (!n) {
        addCfgProblem(problems, section, key, *text, "is no whole number");
        return false;
    }
    // Both limits are allowed values. A number outside them is refused, not moved to the nearest
    // limit.
    if (*n < min || *n > max) {
        addCfgProblem(problems, section, key, *text,
                      "must lie between " + std::to_string(min) + " and " + std::to_string(max));
        return false;
    }
    value = *n;
    return true;
}

void StoreExitKeys(platform::ini::IniFile& ini) {
    // The [System] keys of the exit except "invert" and "ECG gain", which the ADC separator writes.
    std::vector<std::pair<std::string, std::string>> keys;
    // Taken from the table, so a key added to [System] is saved at exit without a change here,
    // unless it is excluded like these two. The string_view makes the comparisons look at the text
    // and not at the pointers.
    for (const CfgKey& k : keyTable())
        if (std::string_view(k.section) == "System" && std::string_view(k.key) != "invert" &&
            std::string_view(k.key) != "ECG gain")
            keys.emplace_back(k.section, k.key);
    keys.emplace_back("Text Format", "TXT extension");
    keys.emplace_back("General", "RRI first line");
    writeKeys(ini, keys);
}

void StorePreferenceKeys(platform::ini::IniFile& ini) {
    // The star takes in the whole detector and filter sections. [General] keys missing from this
    // list, such as "default format" and "time axis format", are not written by this function.
    std::vector<std::pair<std::string, std::string>> keys = {
        {"settings", "savesett."},        {"General", "autosave RRI"},       {"General", "screen"},
        {"General", "delete ADC source"}, {"General", "sampling rate"},      {"General", "show R-Wave graph"},
        {"General", "RRIpath is ECGpath"}, {"General", "h:m:s leading zero"}, {"General", "RRI first line"},
        {"General", "zoomrob1"},          {"General", "zoomarea1"},          {"General", "zoomrob2"},
        {"General", "zoomarea2"},         {"R-wave Detector", "*"},          {"ECG Filter", "*"},
    };
    writeKeys(ini, keys);
    StoreExitKeys(ini);
    // Named one by one, because a star would also save the source directory, delete choice and
    // other import options of this section.
    for (const char* k : {"constevnn", "convalr", "zak", "contime", "constev", "scale", "low freq.", "high freq."})
        writeKeys(ini, {{"medNATIC Format", k}});
}

// Builds the file text with only its second line replaced by the new mode, which relies on
// savesett. standing directly below the first line. With "[settings]", "savesett.=0" and
// "[General]", each but the last ended by LF, mode 2 gives "[settings]", "savesett.=2" and
// "[General]" with the same line ends.
std::string RewrittenSystemCfg(const std::vector<std::string>& lines, const std::vector<std::string>& ends,
                               int32_t mode) {
    auto endOf = [&](std::size_t i) { return i < ends.size() && !ends[i].empty() ? ends[i] : std::string("\r\n"); };
    std::string out;
    out += (lines.empty() ? std::string() : lines[0]) + endOf(0);
    out += "savesett.=" + std::to_string(mode);
    // With fewer than three lines there is nothing further to copy; the mode line is written even
    // if the file was empty.
    if (lines.size() < 3) return out + endOf(1);
    out += endOf(1);
    // Unlike endOf, this keeps an empty line end, so a last line without a line break stays
    // without one.
    for (std::size_t i = 2; i < lines.size(); ++i) out += lines[i] + (i < ends.size() ? ends[i] : std::string("\r\n"));
    return out;
}

bool RewriteSaveSettingsLine() {
    // Writes the lines held in memory from the last load, so other settings changed since then do
    // not get into the file this way.
    return platform::sys::writeFileAtomically(ProgramDir + "/" + SystemCfgNames[SmallAnimal],
                                              RewrittenSystemCfg(SystemCfgLines, SystemCfgLineEnds,
                                                                 SaveSettingsMode)) == 0;
}

void GetSourceFileDateSize(const std::string& Path, int32_t& Size, std::string& DateText) {
    std::error_code ec;
    const auto size = fs::file_size(Path, ec);
    // A size that cannot be read becomes 0, and one above 2147483647 bytes is reported as that
    // number instead of wrapping to a negative one.
    Size = ec ? 0 : static_cast<int32_t>(std::min<std::uintmax_t>(size, INT32_MAX));
    // From here on each early return leaves DateText as the caller passed it, so a caller wanting
    // an empty text for failure has to clear it first.
    if (!FileReadable(Path)) return;
    const auto ft = fs::last_write_time(Path, ec);
    if (ec) return;
    // File times run on a clock of their own, which may start at another epoch, so the time is
    // converted to the system clock before it becomes a time_t.
    const auto sys = std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(ft));
    const std::time_t tt = std::chrono::system_clock::to_time_t(sys);
    std::tm tm{};
    localtime_r(&tt, &tm);
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    // Twelve-hour clock: hour 0 is shown as 12 AM, 12 as 12 PM and 13 as 01 PM. The month names
    // come from the fixed table and stay English in any locale.
    const int h12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %d. %d - %02d:%02d %s", months[tm.tm_mon], tm.tm_mday, tm.tm_year + 1900, h12,
                  tm.tm_min, tm.tm_hour < 12 ? "AM" : "PM");
    DateText = buf;
}

} // namespace pramo
