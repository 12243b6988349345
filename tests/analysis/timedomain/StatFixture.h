#pragma once
// A 41-beat record (33.7 s, resampled to 66 samples up to 33 s) put into the program-wide data the way
// loading and drawing it would: beats, resampled series, whole-record selection, segment settings and file
// texts.
#include <vector>

#include "analysis/core/LoadBeats.h"
#include "analysis/core/Resample.h"
#include "analysis/core/Variable.h"

namespace testing_support {

inline const std::vector<float> kFixtureRR = {
    812, 790, 805, 843, 901, 876, 820, 760, 880, 745, 778, 830, 869, 915, 880, 812, 770, 752, 801, 856, 910,
    948, 835, 790, 765, 788, 845, 905, 960, 930, 860, 800, 771, 796, 850, 912, 968, 940, 872, 815, 790};

inline void loadStatFixture(int segmentLength, const std::vector<float>& rr = kFixtureRR) {
    using namespace tavrin;
    loadBeats(rr);
    ResampleStep = 0.5;
    const TResampleResult rs = ResampleBeatSeries(ResampleStep);
    Resampled().ResampledCount = rs.Count;
    RecordEnd = rs.Count * ResampleStep;
    ViewStart = SelStart = 0;
    ViewEnd = SelEnd = RecordEnd;
    SelFirstSample = AnalysedFirst = 0;
    SelLastSample = AnalysedLast = rs.Count - 1;
    AnalysedCount = rs.Count;
    AnalysedEnd = RecordEnd;
    SegmentLength = segmentLength;
    SegmentStep = 100;
    MaxSegments = 100;
    DecimalsBasic = 2;
    DecimalsExtended = 3;
    NNThresholds = {50, 27, 100};
    NNThresholdIndex = 2;
    DataFileName = "fixture.rri";
    FileDateText = "12.03.2009";
    FileTimeText = "10:25:00";
    ProgramName = "LT-Vexa";
    ProgramTitle = "Long-Term Vexa Analysis";
    VersionText = "Ver. 1.0.0";
    AnalysisDone = {};
    AnalysisDone[adRecordLoaded] = true;
}

} // namespace testing_support
