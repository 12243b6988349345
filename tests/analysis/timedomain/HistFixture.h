#pragma once
// The 41-beat record of StatFixture.h with the histogram's options: manual scales RR 700..1000 ms and
// HR 60..82 bpm, class intervals 25 ms and 2 bpm, bars, curve, marks and grid shown.
#include "StatFixture.h"
#include "analysis/core/Variable.h"
#include "analysis/timedomain/Hist.h"
#include "analysis/timedomain/HistMath.h"
#include "analysis/timedomain/StatText.h"

namespace testing_support {

inline void loadHistFixture() {
    using namespace tavrin;
    ResetProgramData();
    ResetHistogramState();
    ResetHistogramDisplay();
    StatRowNames = DefaultStatRowNames();
    loadStatFixture(10);
    AutoScale = 0;
    RRScaleMin = 700, RRScaleMax = 1000;
    HRScaleMin = 60, HRScaleMax = 82;
    CommonOptions[59] = 250000; // 25 ms
    CommonOptions[3] = 20000;   // 2 bpm
    CommonOptions[60] = 75;
    CommonOptions[54] = 0;
    CommonOptions[55] = CommonOptions[56] = CommonOptions[57] = 1;
    for (int set = 1; set <= 3; ++set) {
        OptionTable[set][170] = 1;
        OptionTable[set][153] = 0x00FFFF; // yellow as 0x00BBGGRR
    }
}

} // namespace testing_support
