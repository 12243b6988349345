#include "analysis/core/Variable.h"

namespace tavrin {

void ApplyEditionLetter(char letter) {
    EditionLetter = letter;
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
    return b;
}

TResampledSeries& Resampled() {
    static TResampledSeries r{std::vector<float>(kMaxBeatIndex + 1), 0};
    return r;
}

TEventMarkerList& EventMarkers() {
    static TEventMarkerList m;
    return m;
}

std::string InProgramDir(const std::string& name) {
    std::string n = name;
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
    ActiveOptionSet = osStandard;
    CommonOptions = {};
    FrequencyBands = {};
    AnalysisDone = {};
    RriHrMode = 1;
    TimeAxisHMS = ActualTime = false;
    RecordingStartTime = RecordingTimeValue = 0;
    RecordingDate.clear();
    RecordingTime.clear();
    HasHeaderLine = ClockTimeColumn = false;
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
    LombLastFirstBeat = LombLastLastBeat = -1;
    TimeDomainStats = {};
    ClearSegmentStats();
    SegmentPoincareSummary = {};
    SegmentedDataValid = false;
}

void ClearSegmentStats() {
    TSegmentStats& s = SegmentStats;
    for (TSegmentSeries* a : {&s.SegBeatCount, &s.SegMean, &s.SegSD, &s.SegStdErr, &s.SegConf95, &s.SegConf99,
                              &s.SegRMSSD, &s.SegPNN, &s.SegMeanDNN, &s.SegPoincareSD, &s.SegPoincareSDnu})
        for (auto& row : *a)
            row.fill(0.0);
    s.SegMeanRR.fill(0.0);
}

} // namespace tavrin
