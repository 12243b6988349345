#pragma once
// Program-wide data of the analysis program: every window reads and writes the record, the
// selection, the settings and the result slots through these variables. One GUI thread, no locks.
//
// Arrays that the program numbers from 1 keep that numbering: element 0 is present but unused, so
// option 85 is Options[85] everywhere.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ini/IniFile.h"
#include "shared/DateText.h"
#include "shared/FileTexts.h"

namespace tavrin {

// ---- Editions -----------------------------------------------------------------------------------

using TEdition = int; // LongTerm * 2 + SmallAnimal, 0..3
constexpr int kEditionCount = 4;

inline const std::array<std::string, kEditionCount> EditionTitles = {
    "Vexa Analysis", "Small Animal Vexa Analysis", "Long-Term Vexa Analysis", "Small Animal LT-Vexa Analysis"};
inline const std::array<std::string, kEditionCount> EditionKeyNames = {"Vexa", "SA-Vexa", "LT-Vexa",
                                                                         "SA-LTVexa"};
inline const std::array<std::string, kEditionCount> PresentationFileNames = {"presenta.cfg", "sapres.cfg",
                                                                               "adpres.cfg", "saadpres.cfg"};
inline const std::array<std::string, kEditionCount> CustomFileNames = {"custom.cfg", "sacust.cfg", "adcust.cfg",
                                                                         "saadcust.cfg"};
inline const std::array<std::string, kEditionCount> StandardFileNames = {"standard.cfg", "sastand.cfg",
                                                                           "adstand.cfg", "saadstand.cfg"};
inline const std::array<std::string, kEditionCount> CommonFileNames = {"common.cfg", "sacomm.cfg", "adcomm.cfg",
                                                                         "saadcomm.cfg"};
inline const std::array<std::string, kEditionCount> HelpProgramNames = {
    "Vexahelp_Help.exe", "SA-Vexahelp_Help.exe", "DAZuradovi_Vuri.exe", "SA-DAZuradovi_Vuri.exe"};
inline const std::array<std::string, kEditionCount> SystemFileNames = {"ZIVUdezar.cfg", "sVexaSys.cfg",
                                                                         "ZIVUdezar.cfg", "sVexaSys.cfg"};

inline char EditionLetter = 0;
inline int LongTerm = 0;
inline int SmallAnimal = 0;
inline TEdition Edition() { return LongTerm * 2 + SmallAnimal; }

// Derives the edition flags from the build letter; other letters leave them as they are.
void ApplyEditionLetter(char letter);

inline std::string ProgramTitle;
inline std::string ProgramName;
inline std::string VersionText; // at most 20 characters
inline std::string ProductVersionText;

// ---- Beat series --------------------------------------------------------------------------------

constexpr int32_t kMaxBeatIndex = 1000000; // BeatCount is at most this; arrays hold kMaxBeatIndex + 1

struct TBeatSeries {
    int32_t BeatCount = 0;       // index N of the last beat; beats 0..N
    std::vector<float> BeatRR;   // ms
    std::vector<float> BeatTime; // s, accumulated in 32-bit floats
};
TBeatSeries& Beats();

// ---- Resampled series ---------------------------------------------------------------------------

struct TResampledSeries {
    std::vector<float> ResampledRR; // ms; sample i lies at (i + 1) * ResampleStep
    int32_t ResampledCount = 0;
};
TResampledSeries& Resampled();
inline double ResampleStep = 0.5; // s
inline double RecordEnd = 0;      // s, time of the last sample

// ---- Selection and view -------------------------------------------------------------------------

inline double ViewStart = 0, ViewEnd = 0;
inline double SelStart = 0, SelEnd = 0;
inline int32_t SelFirstSample = 0, SelLastSample = 0;
inline int32_t AnalysedFirst = 0, AnalysedLast = 0, AnalysedCount = 0;
inline double AnalysedEnd = 0;
inline int32_t SelFirstBeat = 0, SelLastBeat = 0, SelBeatCount = 0;
inline bool Zoomed = false;
inline bool PagingOn = false;

// ---- Time segments ------------------------------------------------------------------------------

inline int32_t SegmentLength = 0;  // s
inline int32_t SegmentOverlap = 0; // % distance between segment starts when overlapping is on
inline bool SegmentOverlapOn = false;
inline int32_t SegmentStep = 100; // % distance between segment starts
inline int32_t SegmentCount = 0;
inline int32_t MaxSegments = 0;
inline int32_t FftPoints = 0;

// ---- Event markers and patient record -----------------------------------------------------------

constexpr int kMaxMarkers = 1000;
constexpr std::size_t kMarkerTextMax = 80;

struct TEventMarkerList {
    int32_t Count = 0;
    std::array<double, kMaxMarkers + 1> Times{};       // [1..1000], s from the record start
    std::array<std::string, kMaxMarkers + 1> Texts{};  // [1..1000], at most 80 characters
};
TEventMarkerList& EventMarkers();
inline std::string MarkerFilePath;
inline bool MarkerFileExists = false;
inline bool ShowMarkers = false;

using TPatientRecord = std::array<std::string, 13>; // [1..12]
inline TPatientRecord PatientRecord{};
inline std::string RecFileName;

// ---- Options ------------------------------------------------------------------------------------

constexpr int kOptionCount = 320;
using TOptionSet = std::array<int32_t, kOptionCount + 1>; // [1..320]
using TOptionTable = std::array<TOptionSet, 4>;           // [1..3]
enum TOptionSetKind : int { osStandard = 1, osPresentation = 2, osCustom = 3 };
inline TOptionTable OptionTable{};
inline int ActiveOptionSet = osStandard;
inline TOptionSet CommonOptions{};
// The option in force of the active set.
inline int32_t Opt(int n) { return OptionTable[ActiveOptionSet][n]; }
// Options of the set that several windows read: the tachogram's colours and gradient.
constexpr int kOptTachoLineColor = 1;
constexpr int kOptTachoBackColor = 2;
constexpr int kOptTachoGradientDirection = 46;
constexpr int kOptTachoGradientColor = 48;
// Common options that the spectrum windows share.
constexpr int kCommonSpectrumShowResults = 82;
constexpr int kCommonSpectrumExportType = 86;

// ---- Frequency bands ----------------------------------------------------------------------------

struct TFrequencyBands {
    std::array<double, 5> Low{};
    std::array<double, 5> High{};
    std::array<bool, 5> Enabled{};
};
inline TFrequencyBands FrequencyBands;
inline const std::array<std::string, 5> BandNames = {"ULF", "VLF", " LF", " HF", "VHF"};

// ---- Analysis results ---------------------------------------------------------------------------

// The slots of AnalysisDone, each named after what it records; 2, 3, 10 and 11 are unused.
enum TAnalysisSlot : std::size_t {
    adRecordLoaded = 0,
    adTimeDomainStats = 1,
    adHistogram = 4,
    adPoincare = 5,
    adAutoregressive = 6,
    adFft = 7,
    adCzf = 8,
    adLomb = 9,
};
// Which slots hold results of the current record and selection.
inline std::array<bool, 12> AnalysisDone{};
// Clears the flags of every result that depends on the selection.
inline void ClearSelectionResults() {
    AnalysisDone[adTimeDomainStats] = false;
    for (std::size_t i = adHistogram; i <= adLomb; ++i)
        AnalysisDone[i] = false;
}

// ---- Display state ------------------------------------------------------------------------------

inline uint8_t RriHrMode = 1; // 1 RR intervals, 2 heart rate
inline bool TimeAxisHMS = false;
inline bool ActualTime = false;
inline double RecordingStartTime = 0; // fraction of a day
inline std::string RecordingDate, RecordingTime;
// Whether RecordingDate's writer puts the day or the month first, when known (a record converted in
// this session): a "03/05/2004" from a file alone could be either.
inline shared::TDateOrder RecordingDateOrder = shared::TDateOrder::Unknown;
inline double RecordingTimeValue = 0;
inline bool HasHeaderLine = false;
inline bool ClockTimeColumn = false;
// The start time (and RecordingDate) came from the clock of the first beat's line.
inline bool StartFromBeatLine = false;
// The header line's layout as read (blank or tab between its fields, time before date), so that
// Save As writes a header that reads back the same.
inline char HeaderSeparator = ' ';
inline bool TimeFirst = false;
inline const std::array<std::string, 3> SeriesTitles = {"", "RR Interval", "Heart Rate"};
inline const std::array<std::string, 3> SeriesUnits = {"", "ms", "bpm"};
inline const std::array<std::string, 3> SeriesAbbrevs = {"", "RR", "HR"};

// ---- Folders and file names ---------------------------------------------------------------------

inline std::string ProgramDir;
inline std::string DataFolder;
inline std::string ResultsFolder;
inline std::string RriFileName;
inline std::string DataFileName;
inline std::string FileDateText, FileTimeText, FileLineCountText;
inline std::string ExportFileName;
using TInputFormat = int; // 1..21
inline TInputFormat InputFormat = 1;

// Work files of the program folder, named relative to it. One constant per file, whatever case a
// caller spells it in.
inline const std::string WorkLombInput = "/Templ.$$$";
inline const std::string WorkLombOutput = "/Templ.tmp";
inline const std::string WorkTemp = "/temp.$$$";
inline const std::string WorkChartFile = "/temp.wmf";
// ProgramDir + a name that starts with "/" (or "\" as the program writes it).
std::string InProgramDir(const std::string& name);

// ---- Value-axis scale ---------------------------------------------------------------------------

inline int32_t AutoScale = 1;
inline int32_t RRScaleMin = 0, RRScaleMax = 0;
inline int32_t HRScaleMin = 0, HRScaleMax = 0;
inline double ScaleMin = 0, ScaleMax = 0;
inline double AutoScaleMin = 0, AutoScaleMax = 0;

// ---- Tachogram display --------------------------------------------------------------------------

inline bool ShowSegments = false;
inline bool TimeDiagramGrid = false;
inline int32_t TimeDiagramSeriesColor = 0;
inline int32_t TimeDiagramPenWidth = 1;
inline int32_t MarkerPenColor = 0;
inline int32_t CrossCursorColor = 0;
inline std::string RangeFromText, RangeToText, RangeDurationText;
inline std::string CsvSeparator = ";";

// ---- Window layout ------------------------------------------------------------------------------

inline int32_t NavButtonsLeft = 522;
inline int32_t NavButtonWidth = 0;
inline int32_t MainWidth = 0, MainHeight = 0;
inline int32_t SpeedBarHeight = 0;

// ---- Other shared settings ----------------------------------------------------------------------

inline std::array<uint16_t, 3> NNThresholds = {50, 27, 100};
inline int NNThresholdIndex = 0;
inline int DecimalsBasic = 0;
inline int DecimalsExtended = 0;
inline int ReportFormat = 0; // 0 A4, other Letter
inline bool NormalizedUnits = false;
inline int ARPointsPerHz = 0;
inline int FFTSeqGraph = 0;
inline bool FFTSeqGraphPreset = false;
inline bool DataEdited = false;
inline int SaveSettingsMode = 0;

// Results export settings.
inline bool ExportEnabled = false;
inline bool ExportOnExit = false;

// Periodogram program state.
inline bool LombRunning = false;
inline bool LombPower = false;
inline bool LombSmooth = false;
inline bool LombRecompute = false;
inline int32_t LombLastFirstBeat = -1, LombLastLastBeat = -1;
inline bool LombLastPower = false, LombLastSmooth = false;

// Resets every variable to its start-of-run value (tests use it between cases).
void ResetProgramData();

// ---- Time-domain results ------------------------------------------------------------------------

// [1] from the RR intervals (ms), [2] from the heart rate (bpm); [0] unused, so RriHrMode indexes it.
using TStatPair = std::array<double, 3>;

// The summary statistics of the selection; every analysis window and the results export read them.
struct TTimeDomainStats {
    TStatPair StatCount{}, StatMax{}, StatMin{}, StatMean{}, StatMeanDiff{}, StatMaxMin{}, StatRange{};
    TStatPair StatVariance{}, StatSDNN{}, StatSE{}, StatCI95{}, StatCI99{}, StatCV{};
    TStatPair StatRMSSD{}, StatNN{}, StatPNN{}, StatSDSD{};
    TStatPair StatSegments{}, StatSDANN{}, StatSDNNIndex{}, StatSDASD{};
    TStatPair StatMedian{}, StatLnHRV{};
};
inline TTimeDomainStats TimeDomainStats;

// Rotated Poincare coordinates of a run of beat pairs (ms; "nu" = percent of the centroid).
struct TPoincareAxes {
    double Centroid = 0;
    double SD1 = 0, SD2 = 0, SD1nu = 0, SD2nu = 0;
    double DRRt = 0, DRRr = 0, DRRtnu = 0, DRRrnu = 0;
};

// Per-segment values: [1][k] from RR, [2][k] from heart rate, segments k = 1..10000.
constexpr int32_t kMaxSegmentSlots = 10000;
using TSegmentSeries = std::array<std::array<double, kMaxSegmentSlots + 1>, 3>;

struct TSegmentStats {
    TSegmentSeries SegBeatCount, SegMean, SegSD, SegStdErr, SegConf95, SegConf99;
    TSegmentSeries SegRMSSD, SegPNN, SegMeanDNN;
    TSegmentSeries SegPoincareSD;                       // [1] SD1, [2] SD2 (long-term edition)
    TSegmentSeries SegPoincareSDnu;                     // the same in normalised units
    std::array<double, kMaxSegmentSlots + 1> SegMeanRR; // Poincare centroid of each segment
};
// Fixed tables for the whole run (static storage, never copied).
inline TSegmentStats SegmentStats;

// Long-term edition: means and deviations over the segments' Poincare values.
struct TSegmentPoincareSummary {
    double SD1Mean = 0, SD2Mean = 0, SD1nuMean = 0, SD2nuMean = 0, RatioMean = 0, CSIMean = 0, CVIMean = 0;
    double SD1Dev = 0, SD2Dev = 0, SD1nuDev = 0, SD2nuDev = 0, RatioDev = 0, CSIDev = 0, CVIDev = 0;
};
inline TSegmentPoincareSummary SegmentPoincareSummary;

// Two flags, one per kind of segment result; a reader of one kind never looks at the other's.
// True when the segment statistics (SegmentStats, StatSegments, StatSDANN, StatSDNNIndex, StatSDASD
// and SegmentPoincareSummary) were computed for the current selection. Only the statistics run
// (RunTimeDomainStats) sets it; without it those values are not shown or written, not even as 0.
inline bool SegmentStatsValid = false;
// True when the segment spectra (SegmentSpectra, FFTSegmentCount) were computed for the selection.
// Only a segment-spectra run sets it; a selection too short for two segments clears it.
inline bool SegmentSpectraValid = false;
// The segmentation (length in s, step in %) the last statistics run cut the selection into, and how
// many of its segments held fewer than two beats (their values, and the summaries over every
// segment, are NaN). A new length or overlap leaves the results of the old one behind: readers ask
// the functions below rather than the flags alone.
inline int32_t SegmentStatsLength = 0, SegmentStatsStep = 100;
inline int32_t SegmentStatsEmpty = 0;
// The statistics of the selection were computed with the segmentation now set.
inline bool TimeDomainStatsCurrent() {
    return AnalysisDone[adTimeDomainStats] && SegmentStatsLength == SegmentLength && SegmentStatsStep == SegmentStep;
}
// The segment results belong to the selection and were cut into segments of `length` s at `step` %.
inline bool SegmentStatsFor(int32_t length, int32_t step) {
    return SegmentStatsValid && AnalysisDone[adTimeDomainStats] && SegmentStatsLength == length &&
           SegmentStatsStep == step;
}
// The segment results belong to the selection and segmentation now set.
inline bool SegmentStatsCurrent() {
    return SegmentStatsFor(SegmentLength, SegmentStep);
}
// ... and so do their summaries over every segment (SDANN, SDNN index, SDASD, the segment count).
inline bool SegmentSummaryCurrent() { return SegmentStatsCurrent() && SegmentStatsEmpty == 0; }

// The notice of values not defined last shown, with the selection and segmentation it was about;
// emptied when a record is loaded, so that each record and selection tells it once.
inline std::string ShownStatsNotice;

// Zeroes the segment tables in place (no temporary of their size).
void ClearSegmentStats(TSegmentStats& s);
void ClearSegmentStats();
// ---- System configuration -----------------------------------------------------------------------

// The system file: its path, its lines as read at start-up ([1..SystemCfgLineCount], element 0 unused)
// and the ini object over it that handlers write single keys into; the disk sees it at close.
inline std::string SystemCfgPath;
inline std::vector<std::string> SystemCfgLines(1);
inline int32_t SystemCfgLineCount = 0;
inline platform::ini::IniFile SystemIni;
// Clears the variables of this section (part of ResetProgramData).
void ResetSystemConfigData();

// Results export selection: the texts as stored and the flags derived from them.
inline std::string ExportInfoText, ExportStatText, ExportHistText, ExportScatText;
inline std::string ExportCZFText, ExportLombText, ExportARText, ExportFFTText;
inline std::array<bool, 6> ExportInfoFlags{};      // [0..5], 0 = column labels
inline std::array<bool, 25> ExportStatFlags{};     // [1..24]
inline std::array<bool, 7> ExportHistFlags{};      // [1..6]
inline std::array<bool, 17> ExportPoincareFlags{}; // [1..16]
inline std::array<bool, 15> ExportCZFFlags{};      // [1..14]
inline std::array<bool, 28> ExportLombFlags{};     // [1..27]
inline std::array<bool, 28> ExportARFlags{};       // [1..27]
inline std::array<bool, 28> ExportFFTFlags{};      // [1..27]

// Data editor correction settings.
inline bool EditAutoMode = false;
inline uint8_t EditIdentification = 0; // 0 percent of the mean, 1 multiples of the SD
inline uint8_t EditCorrection = 0;     // 0 deleting, 1 interpolating
inline uint8_t EditBeatCount = 0;      // preceding beats of the reference
inline uint8_t EditPercent = 0;
inline double EditSDFactor = 0;

// Converter settings, one group per input format.
inline uint8_t CsvColumn = 0;
inline int32_t CsvOffset = 0;
inline double CsvGain = 0;
inline int16_t CsvEcgFormat = 0;
inline uint8_t BurdickColumn = 0;
inline int32_t BurdickOffset = 0;
inline double BurdickGain = 0;
inline int16_t BurdickEcgFormat = 0;
inline bool BurdickRemoveEctopics = false;
inline int16_t BurdickMaxDRRI = 0;
inline int16_t MortaraSamplingRate = 0;
inline bool MortaraRemoveEctopics = false;
inline int16_t MortaraMaxDRRI = 0;
inline int16_t MortaraRRINumber = 0;
inline uint8_t MiniLoggerColumn = 0;
inline int32_t MiniLoggerOffset = 0;
inline std::string TextFileExtension; // at most 4 characters
inline double TextScale = 0;
inline std::array<uint8_t, 3> TextOffset{};     // [1..2]; element 2 is the stored one
inline std::array<uint8_t, 3> TextColumn{};     // [1..2]
inline std::array<double, 3> TextGain{};        // [1..2]
inline std::array<uint8_t, 3> TextDataFormat{}; // [1..2]
inline int16_t ZymedEcgFormat = 0;
inline bool BeaExcludeAPC = false, BeaExcludeSubtype = false, BeaExcludeArtifact = false,
            BeaExcludeAESC = false;
inline bool ZymedRemoveEctopics = false;
inline int16_t ZymedMaxDRRI = 0;
inline uint8_t FinometerColumn = 0;
inline uint8_t FinometerMarkerColumn = 0;
inline int32_t FinometerOffset = 0;
inline double FinometerGain = 0;
inline int16_t FinometerEcgFormat = 0;
inline std::string FinometerExtension; // at most 4 characters
inline bool FinometerShowMarkers = false;
inline bool ReynoldsRemoveAberrant = false, ReynoldsRemoveInhibited = false;
inline bool ReynoldsRemovePaced = false, ReynoldsRemoveHrvExcluded = false;
inline int32_t ChartOffset = 0;
inline uint8_t ChartColumn = 0;
inline double ChartGain = 0;
inline uint8_t ChartDataFormat = 0;
inline uint8_t NexfinColumn = 0;
inline int32_t NexfinOffset = 0;
inline double NexfinGain = 0;
inline uint8_t NexfinDataFormat = 0;

// ---- File and number helpers --------------------------------------------------------------------

// True when the name is not empty and the file can be opened for reading; no message.
using shared::FileReadable;

// The file's number of lines and its last-write date and time (the user's short date and long time
// formats). When the file cannot be opened the three texts keep their content and false is returned.
bool GetFileDateLines(const std::string& FileName, std::string& LineCount, std::string& Date,
                      std::string& Time);

// ---- Poincare plot results ----------------------------------------------------------------------

// The Poincare analysis of the selection, [1] SD1 / dRRt and [2] SD2 / dRRr; element 0 unused. The
// regression tables are [slot 1..200][variant 1..4]; the analysis writes only [2][1].
struct TPoincareResults {
    std::array<double, 3> SD{};    // ms
    std::array<double, 3> SDnu{};  // n.u.
    std::array<double, 3> DRR{};   // ms
    std::array<double, 3> DRRnu{}; // n.u.
    double Centroid = 0;           // ms
    std::array<std::array<double, 5>, 201> R2{};
    std::array<std::array<double, 5>, 201> SEE{};
};
inline TPoincareResults PoincareResults;
// ---- Trend analysis -----------------------------------------------------------------------------

// Regression sums of the trend lines; every field [1..4] by equation kind (only kind 1 is used).
struct TTrendSums {
    std::array<double, 5> X{}, Y{}, SumXY{}, SumX{}, SumY{}, SumXX{}, SumYY{};
};
inline TTrendSums TrendSums;

// Slots: 1 whole record, 2 selection, 3 + n time segment n. [slot][kind], kind 1..4.
constexpr int32_t kTrendSlots = 10000;
using TTrendTable = std::array<std::array<double, 5>, kTrendSlots + 1>;
inline TTrendTable TrendA, TrendB, TrendR2, TrendSEE;

// Captions of the equation kinds [1..4].
inline const std::array<std::string, 5> TrendEquationNames = {
    "", "Linear  Y = A + B*X", "Exp  Y = A*e^(B*X)", "Log  Y = A + B*Log(X)", "Power  Y = A*X^B"};
inline uint8_t TrendCurveKind = 1;
// Segments of the last computation: n = TrendFirstSegment .. TrendFirstSegment + TrendSegmentCount - 1.
inline int32_t TrendFirstSegment = 0;
inline int32_t TrendSegmentCount = 0;

// Display flags of the trend window (kept in common options 48 to 53).
inline bool TrendShowWhole = false, TrendShowZoomed = false, TrendShowSegmented = false;
inline bool TrendShowSource = false, TrendShowMarks = false, TrendShowGrid = false;
inline bool TrendMeasureMode = false;
inline bool TrendSavedShowSource = false, TrendSavedShowSegmented = false;
inline int32_t TrendLineWidth = 1;
inline std::string TrendFromText, TrendToText, TrendDurationText;
// Re-entry guard of the trend report's preview (shared with the time-frequency report's page 1).
inline bool PreviewBusyTrend = false;

// Clears the variables of this section (part of ResetProgramData).
void ResetTrendData();

// ---- Histogram results --------------------------------------------------------------------------

// The shape of the distribution of the selection's values: [1] from the RR intervals, [2] from the
// heart rates. A computation writes only the element of the quantity it was made for.
struct THistogramResults {
    TStatPair Mode{};             // centre of the fullest class (ms or bpm)
    TStatPair Kurtosis{};         // m4 / m2^2 - 3
    TStatPair Skewness{};         // m3 / sqrt(m2^3)
    TStatPair VariabilityIndex{}; // sum of the bar heights / scale peak
    TStatPair Uncertainty{};      // 2 SD / sqrt(N)
    TStatPair Dispersion{};       // SD / mean
    TStatPair FxUpper{};          // peak of the fitted normal curve, beats per class
};
inline THistogramResults HistResults;
// ---- Segmented statistics -----------------------------------------------------------------------

// The two-group t-test of the segmented statistics window. The groups picked since the mode was last
// switched on (segment index j, 0-based; -1: not picked), the last completed test (-1 before the
// first one of the run), its t value, and whether it is shown (chart, export, report).
inline int32_t TTestGroup1 = -1, TTestGroup2 = -1;
inline int32_t TTestResultGroup1 = -1, TTestResultGroup2 = -1;
inline double TTestValue = 0;
inline bool TTestShown = false;
// Re-entry guard of the segmented statistics report's preview.
inline bool PreviewBusySegStat = false;

// ---- Preferences dialog -------------------------------------------------------------------------

// Page the preferences dialog shows next (1..12); the window that opens it sets it.
inline int PreferencesPage = 1;
// Gradient direction of the tachogram (0..6) as last chosen on the dialog's tachogram page.
inline int TimeDiagramGradientDirection = 0;
// ---- Tachogram printing --------------------------------------------------------------------------

// Set while the tachogram report's preview is being built or shown: a second preview is ignored.
inline bool PreviewBusyTachogram = false;

// ---- Spectral results ----------------------------------------------------------------------------

// Results of one spectrum over the five bands, index 0..4 = ULF, VLF, LF, HF, VHF.
struct TBandResults {
    std::array<double, 5> Power{};    // absolute units; 0 for a band switched off
    std::array<double, 5> PowerNU{};  // percent of the content above the n.u. limit
    std::array<double, 5> PeakFreq{}; // Hz; FFT and periodogram: 0 for a band off or without a value above 0
    double TotalPower = 0;
    double TotalPowerNU = 0;
};
inline TBandResults FFTResults, ARResults, LombResults;
// VLF, LF, HF (1..3) of the last FFT spectrum whether the band is on or not; 0 and 4 stay 0.
inline std::array<double, 5> FFTBandArea{};
// The CZF sums (ms*ms).
struct TCZFResults {
    double VLF = 0, LF = 0, HF = 0;
};
inline TCZFResults CZFResults;
inline const std::array<std::string, 5> SpectrumTypeNames = {"", "Amplitude", "RMS", "Power", "Autoregressive"};
// [0..11] in menu order.
inline const std::array<std::string, 12> WindowFunctionNames = {
    "Rectangular", "Hanning",       "Hamming",       "FlatTop",   "Bartlet",         "Blackman",
    "Exponent",    "Blackman Exact", "Blackman Harris", "Chebyshev", "Cosine Tappered", "Kaiser"};
inline const std::array<std::string, 4> SpectrumUnitsSec = {"", "sec/sqrt(Hz)", "sec/sqrt(Hz)", "sec*sec/Hz"};
inline const std::array<std::string, 4> SpectrumUnitsMs = {"", "ms/sqrt(Hz)", "ms/sqrt(Hz)", "ms*ms/Hz"};
// Re-entry guards of the spectrum windows' Print Preview.
inline bool PreviewBusyFFT = false, PreviewBusyAR = false, PreviewBusyLomb = false, PreviewBusyCZF = false;
// Clears the variables of this section (part of ResetProgramData).
void ResetSpectralResults();

// ---- Time-frequency segment results ---------------------------------------------------------------

// Band results of every time segment, by band b (0 ULF .. 4 VHF) and the segment's number s on the
// record's segment grid (1-based, element 0 unused). The segment pipelines of the time-frequency
// window and the results table write them; rows of other segments keep what an earlier run left.
// A run first grows the arrays to its highest segment number, so no row lies outside them.
struct TSegmentSpectra {
    std::array<std::vector<double>, 5> BandPower;    // trapezoid area x 1,000,000; 0 for a band off
    std::array<std::vector<double>, 5> BandPowerNU;  // percent of the reference total; 0 for a band off
    std::array<std::vector<double>, 5> BandPeakFreq; // Hz; 0 for a band off or without a value above 0
    std::vector<double> TotalPower, TotalPowerNU;    // sums over the five bands
    std::vector<uint8_t> NuDefined; // 0: nothing above the n.u. limit, the segment has no n.u. values
    // The highest segment number the arrays hold.
    int32_t Slots() const { return TotalPower.empty() ? 0 : static_cast<int32_t>(TotalPower.size()) - 1; }
    void EnsureSlots(int32_t s) {
        if (s <= Slots()) return;
        const std::size_t n = static_cast<std::size_t>(s) + 1;
        for (int b = 0; b < 5; ++b) {
            BandPower[b].resize(n);
            BandPowerNU[b].resize(n);
            BandPeakFreq[b].resize(n);
        }
        TotalPower.resize(n);
        TotalPowerNU.resize(n);
        NuDefined.resize(n);
    }
    // Every value back to 0, the slots kept.
    void Clear() {
        for (int b = 0; b < 5; ++b)
            for (auto* v : {&BandPower[b], &BandPowerNU[b], &BandPeakFreq[b]}) std::fill(v->begin(), v->end(), 0.0);
        std::fill(TotalPower.begin(), TotalPower.end(), 0.0);
        std::fill(TotalPowerNU.begin(), TotalPowerNU.end(), 0.0);
        std::fill(NuDefined.begin(), NuDefined.end(), uint8_t{0});
    }
};
inline TSegmentSpectra SegmentSpectra;
// Segments of the last run (copied from SegmentCount).
inline int32_t FFTSegmentCount = 0;

// ---- Time-frequency printing ----------------------------------------------------------------------
// Re-entry guard of the time-frequency window's grouped-page preview.
inline bool PreviewBusyGrouped = false;

} // namespace tavrin
