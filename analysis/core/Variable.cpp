/*
 * Holds the large record tables behind accessor functions, returns the shared variables to their
 * start-up values, and supplies a few file and path helpers. ResetProgramData does the broad reset
 * and calls the section resets for configuration, trend and spectral data, which can also run
 * alone. Big tables are cleared in place or just have their count set to 0, so their contents mean
 * something only together with the counts and validity flags reset beside them.
 */
#include "analysis/core/Variable.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>

#include <sys/stat.h>

#include "platform/sys/Sys.h"

namespace tavrin {

// The letter is recorded before it is examined, so EditionLetter changes even when the flags do
// not.
void ApplyEditionLetter(char letter) {
    EditionLetter = letter;
    // Edition() combines the flags into an index for the edition tables: 'a' gives 0, 'f' gives 0
    // * 2 + 1 = 1, 'b' gives 1 * 2 + 0 = 2 and 'g' gives 3.
    switch (letter) {
    case 'a': LongTerm = 0, SmallAnimal = 0; break;
    case 'b': LongTerm = 1, SmallAnimal = 0; break;
    case 'f': LongTerm = 0, SmallAnimal = 1; break;
    case 'g': LongTerm = 1, SmallAnimal = 1; break;
    default: break;
    }
}

TBeatSeries& Beats() {
    // Allocated once for the whole run; a record never grows them.
    static TBeatSeries b{0, std::vector<float>(kMaxBeatIndex + 1), std::vector<float>(kMaxBeatIndex + 1)};
    // Returned by reference: a caller that stores the result in a plain auto variable copies two
    // vectors of 1,000,001 floats and then edits the copy.
    return b;
}

TResampledSeries& Resampled() {
    // The vector comes first here and the count second, because aggregate initialisation follows
    // the member order of the struct, which differs from TBeatSeries.
    static TResampledSeries r{std::vector<float>(kMaxBeatIndex + 1), 0};
    return r;
}

TEventMarkerList& EventMarkers() {
    static TEventMarkerList m;
    return m;
}

std::string InProgramDir(const std::string& name) {
    std::string n = name;
    // Drops one leading separator so that the join below does not double it: "/temp.wmf" and
    // "temp.wmf" both end as ProgramDir + "/temp.wmf". An empty name yields the folder with a
    // trailing slash.
    if (!n.empty() && (n.front() == '\\' || n.front() == '/')) n.erase(0, 1);
    return ProgramDir + "/" + n;
}

void ResetProgramData() {
    EditionLetter = 0;
    LongTerm = SmallAnimal = 0;
    ProgramTitle.clear();
    ProgramName.clear();
    VersionText.clear();
    ProductVersionText.clear();
    // Only the counts of the two series go back to 0. The vectors keep their size and old values,
    // so readers must stay within the count.
    Beats().BeatCount = 0;
    Resampled().ResampledCount = 0;
    ResampleStep = 0.5;
    RecordEnd = 0;
    ViewStart = ViewEnd = SelStart = SelEnd = AnalysedEnd = 0;
    SelFirstSample = SelLastSample = AnalysedFirst = AnalysedLast = AnalysedCount = 0;
    SelFirstBeat = SelLastBeat = SelBeatCount = 0;
    Zoomed = PagingOn = false;
    SegmentLength = SegmentOverlap = SegmentCount = MaxSegments = FftPoints = 0;
    SegmentOverlapOn = false;
    SegmentStep = 100;
    EventMarkers() = TEventMarkerList{};
    MarkerFilePath.clear();
    MarkerFileExists = ShowMarkers = false;
    PatientRecord = {};
    RecFileName.clear();
    OptionTable = {};
    // The sets are numbered from 1, so a zero here would make Opt() read the unused element of
    // OptionTable.
    ActiveOptionSet = osStandard;
    CommonOptions = {};
    FrequencyBands = {};
    AnalysisDone = {};
    // Has to be 1 or 2, since it directly indexes the statistics pairs, whose element 0 is unused.
    RriHrMode = 1;
    TimeAxisHMS = ActualTime = false;
    RecordingStartTime = RecordingTimeValue = 0;
    RecordingDate.clear();
    RecordingTime.clear();
    RecordingDateOrder = shared::TDateOrder::Unknown;
    HasHeaderLine = ClockTimeColumn = StartFromBeatLine = false;
    HeaderSeparator = ' ';
    TimeFirst = false;
    ProgramDir.clear();
    DataFolder.clear();
    ResultsFolder.clear();
    RriFileName.clear();
    DataFileName.clear();
    FileDateText.clear();
    FileTimeText.clear();
    FileLineCountText.clear();
    ExportFileName.clear();
    InputFormat = 1;
    AutoScale = 1;
    RRScaleMin = RRScaleMax = HRScaleMin = HRScaleMax = 0;
    ScaleMin = ScaleMax = AutoScaleMin = AutoScaleMax = 0;
    ShowSegments = TimeDiagramGrid = false;
    TimeDiagramSeriesColor = MarkerPenColor = CrossCursorColor = 0;
    TimeDiagramPenWidth = 1;
    RangeFromText.clear();
    RangeToText.clear();
    RangeDurationText.clear();
    CsvSeparator = ";";
    NavButtonsLeft = 522;
    NavButtonWidth = MainWidth = MainHeight = SpeedBarHeight = 0;
    NNThresholds = {50, 27, 100};
    NNThresholdIndex = 0;
    DecimalsBasic = DecimalsExtended = 0;
    ReportFormat = 0;
    NormalizedUnits = false;
    ARPointsPerHz = 0;
    FFTSeqGraph = 0;
    FFTSeqGraphPreset = false;
    DataEdited = false;
    SaveSettingsMode = 0;
    ExportEnabled = ExportOnExit = false;
    LombRunning = LombPower = LombSmooth = false;
    LombRecompute = LombLastPower = LombLastSmooth = false;
    // Beat indexes start at 0, so -1 cannot equal a real selection limit.
    LombLastFirstBeat = LombLastLastBeat = -1;
    TimeDomainStats = {};
    ClearSegmentStats();
    SegmentPoincareSummary = {};
    SegmentStatsValid = SegmentSpectraValid = false;
    // Length 0 and step 100 equal the reset SegmentLength and SegmentStep, so comparing the
    // segmentation alone would report a match. The cleared AnalysisDone and SegmentStatsValid are
    // what make SegmentStatsCurrent() return false after a reset.
    SegmentStatsLength = SegmentStatsEmpty = 0;
    SegmentStatsStep = 100;
    ShownStatsNotice.clear();
    ResetSystemConfigData();
    PoincareResults = {};
    ResetTrendData();
    HistResults = {};
    TTestGroup1 = TTestGroup2 = -1;
    TTestResultGroup1 = TTestResultGroup2 = -1;
    TTestValue = 0;
    TTestShown = false;
    PreviewBusySegStat = false;
    PreferencesPage = 1;
    TimeDiagramGradientDirection = 0;
    PreviewBusyTachogram = false;
    ResetSpectralResults();
}

// Leaves AnalysisDone untouched: when this is called outside ResetProgramData, the flags of the
// spectral slots still stand although their results are now zero.
void ResetSpectralResults() {
    FFTResults = ARResults = LombResults = {};
    FFTBandArea = {};
    CZFResults = {};
    // Releases the rows as well, unlike Clear(), so Slots() is 0 afterwards and EnsureSlots must
    // run before a segment is indexed again.
    SegmentSpectra = {};
    FFTSegmentCount = 0;
    PreviewBusyFFT = PreviewBusyAR = PreviewBusyLomb = PreviewBusyCZF = false;
}

void ClearSegmentStats(TSegmentStats& s) {
    // Goes through pointers to fill each table where it lies. Eleven tables of 3 x 10,001 doubles
    // plus SegMeanRR come to about 2.7 MB, which as a temporary could exhaust a thread's stack.
    for (TSegmentSeries* a : {&s.SegBeatCount, &s.SegMean, &s.SegSD, &s.SegStdErr, &s.SegConf95, &s.SegConf99,
                              &s.SegRMSSD, &s.SegPNN, &s.SegMeanDNN, &s.SegPoincareSD, &s.SegPoincareSDnu})
        for (auto& row : *a)
            row.fill(0.0);
    s.SegMeanRR.fill(0.0);
}

void ClearSegmentStats() { ClearSegmentStats(SegmentStats); }

// ---- System configuration -----------------------------------------------------------------------

void ResetSystemConfigData() {
    SystemCfgPath.clear();
    // Keeps the unused element 0 in place, so that the first real line has index 1 while the count
    // is 0.
    SystemCfgLines.assign(1, std::string());
    SystemCfgLineCount = 0;
    SystemIni.clear();
    SystemIni.setPath({});
    for (std::string* t : {&ExportInfoText, &ExportStatText, &ExportHistText, &ExportScatText, &ExportCZFText,
                           &ExportLombText, &ExportARText, &ExportFFTText})
        t->clear();
    ExportInfoFlags = {};
    ExportStatFlags = {};
    ExportHistFlags = {};
    ExportPoincareFlags = {};
    ExportCZFFlags = {};
    ExportLombFlags = {};
    ExportARFlags = {};
    ExportFFTFlags = {};
    EditAutoMode = false;
    EditIdentification = EditCorrection = EditBeatCount = EditPercent = 0;
    EditSDFactor = 0;
    CsvColumn = 0, CsvOffset = 0, CsvGain = 0, CsvEcgFormat = 0;
    BurdickColumn = 0, BurdickOffset = 0, BurdickGain = 0, BurdickEcgFormat = 0;
    BurdickRemoveEctopics = false, BurdickMaxDRRI = 0;
    MortaraSamplingRate = 0, MortaraRemoveEctopics = false, MortaraMaxDRRI = 0, MortaraRRINumber = 0;
    MiniLoggerColumn = 0, MiniLoggerOffset = 0;
    TextFileExtension.clear();
    TextScale = 0;
    TextOffset = {}, TextColumn = {}, TextDataFormat = {};
    TextGain = {};
    ZymedEcgFormat = 0;
    BeaExcludeAPC = BeaExcludeSubtype = BeaExcludeArtifact = BeaExcludeAESC = false;
    ZymedRemoveEctopics = false, ZymedMaxDRRI = 0;
    FinometerColumn = 0, FinometerMarkerColumn = 0, FinometerOffset = 0, FinometerGain = 0;
    FinometerEcgFormat = 0;
    FinometerExtension.clear();
    FinometerShowMarkers = false;
    ReynoldsRemoveAberrant = ReynoldsRemoveInhibited = ReynoldsRemovePaced = ReynoldsRemoveHrvExcluded =
        false;
    ChartOffset = 0, ChartColumn = 0, ChartGain = 0, ChartDataFormat = 0;
    NexfinColumn = 0, NexfinOffset = 0, NexfinGain = 0, NexfinDataFormat = 0;
}

// ---- File and number helpers --------------------------------------------------------------------

bool GetFileDateLines(const std::string& FileName, std::string& LineCount, std::string& Date,
                      std::string& Time) {
    const auto bytes = platform::sys::readWholeFile(FileName);
    struct stat st {};
    // Both the read and the stat must succeed before an output is assigned, which is how a failure
    // leaves the caller's texts intact.
    if (!bytes || ::stat(FileName.c_str(), &st) != 0) return false;
    std::size_t lines = static_cast<std::size_t>(std::count(bytes->begin(), bytes->end(), '\n'));
    // Counts a last line without a newline: "a\nb" has one newline but gives 2, as does "a\nb\n".
    // An empty file gives 0.
    if (!bytes->empty() && bytes->back() != '\n') ++lines;
    LineCount = std::to_string(lines);

    std::tm tm{};
    const time_t t = st.st_mtime;
    ::localtime_r(&t, &tm);
    std::locale loc = std::locale::classic();
    try {
        // std::locale("") throws when the environment names a locale that is not installed; the
        // classic locale then stays in force and the function still succeeds.
        loc = std::locale("");
    } catch (const std::exception&) {
    }
    std::ostringstream d, h;
    // put_time takes its formats from the stream's locale, so the locale must be set before
    // anything is written.
    d.imbue(loc);
    h.imbue(loc);
    d << std::put_time(&tm, "%x");
    h << std::put_time(&tm, "%X");
    Date = d.str();
    Time = h.str();
    return true;
}

// ---- Trend analysis -------------------------------------------------------------------------------

void ResetTrendData() {
    TrendSums = {};
    // Filled row by row in place for the same reason as the segment tables; each of the four takes
    // about 400 KB.
    for (TTrendTable* t : {&TrendA, &TrendB, &TrendR2, &TrendSEE})
        for (auto& row : *t)
            row.fill(0.0);
    // Kind 1 is the linear equation; element 0 of the kind arrays is unused.
    TrendCurveKind = 1;
    TrendFirstSegment = TrendSegmentCount = 0;
    TrendShowWhole = TrendShowZoomed = TrendShowSegmented = false;
    TrendShowSource = TrendShowMarks = TrendShowGrid = false;
    TrendMeasureMode = TrendSavedShowSource = TrendSavedShowSegmented = false;
    TrendLineWidth = 1;
    TrendFromText.clear();
    TrendToText.clear();
    TrendDurationText.clear();
    PreviewBusyTrend = false;
}

} // namespace tavrin
