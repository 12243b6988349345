#pragma once
// A record of even 1000 ms beats put straight into memory and drawn, so its sample count (and so
// its end) is exactly what a test chooses.
#include <QTest>
#include <gtest/gtest.h>

#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"

// `samples` resampled values of 1000 ms: the record ends at samples * 0.5 s. The time axis is in
// seconds.
inline void DrawConstantRecord(tavrin::TMainForm& form, int samples) {
    using namespace tavrin;
    form.Seconds1Click();
    auto& b = Beats();
    b.BeatCount = samples / 2 + 1;
    for (int i = 0; i <= b.BeatCount; ++i) {
        b.BeatRR[i] = 1000.0f;
        b.BeatTime[i] = static_cast<float>(i);
    }
    auto& r = Resampled();
    r.ResampledCount = samples;
    std::fill(r.ResampledRR.begin(), r.ResampledRR.begin() + samples, 1000.0f);
    AnalysisDone[adRecordLoaded] = true;
    form.FileNarisi();
    form.resize(1200, 800);
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
}
