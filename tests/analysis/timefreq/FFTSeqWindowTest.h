/*
 * Builds a synthetic beat record and fills the program's globals with a complete analysis setup,
 * so that a test only has to open the form on the graph it wants. Data flows from beats to the
 * resampled series, whose length sets the record end, the selection and then the segment count.
 * That order matters, as each step reads the globals set before it.
 */
#pragma once
// The time-frequency window on a record of just over ten minutes with 0.1 and 0.25 Hz waves around
// 800 ms: five segments of 120 s, 256 FFT points, every band on, every series shown.
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/core/LoadBeats.h"
#include "analysis/core/Resample.h"
#include "analysis/core/TimeSegments.h"
#include "analysis/core/Variable.h"
#include "analysis/timefreq/FFTSeq.h"
#include "analysis/timefreq/FFTSeqOptions.h"
#include "platform/registry/Registry.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

namespace tavrin {

class FFTSeqWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramData();
        platform::registry::setRoot(reg.path());
        EditionLetter = 'b';
        ApplyEditionLetter('b');
        // Over 10 minutes of beats: 0.1 and 0.25 Hz waves around 800 ms.
        std::vector<float> rr;
        double t = 0;
        while (t < 620) {
            const float v = static_cast<float>(800 + 40 * std::sin(2 * std::numbers::pi * 0.1 * t) +
                                               25 * std::sin(2 * std::numbers::pi * 0.25 * t));
            rr.push_back(v);
            // Each interval, converted to seconds, moves the clock on, so the waves are evaluated
            // at the beat times themselves.
            t += v / 1000.0;
        }
        testing_support::loadBeats(rr);
        ResampleStep = 0.5;
        Resampled().ResampledCount = ResampleBeatSeries(ResampleStep).Count;
        // The sample count times 0.5 s gives the end in seconds; the last selected sample below is
        // an inclusive index, hence the count minus 1.
        RecordEnd = Resampled().ResampledCount * ResampleStep;
        ViewStart = SelStart = 0;
        ViewEnd = SelEnd = RecordEnd;
        SelFirstSample = 0;
        SelLastSample = Resampled().ResampledCount - 1;
        SegmentLength = 120;
        SegmentStep = 100;
        SegmentCount = CountTimeSegments(SelStart, SelEnd, SegmentLength, SegmentStep).Count;
        MaxSegments = 100;
        FftPoints = 256;
        FrequencyBands.Low = {0, 0.003, 0.04, 0.15, 0.4};
        FrequencyBands.High = {0.003, 0.04, 0.15, 0.4, 1};
        FrequencyBands.Enabled = {true, true, true, true, true};
        DecimalsExtended = 3;
        // Everything shown, power spectra, Hanning, n.u. from 0.04 Hz.
        for (const TFFTSeqOptionRow& r : FFTSeqApplyRows())
            if (r.store == TOptionStore::Common) CommonOptions[r.option] = 1;
        CommonOptions[14] = 3;
        CommonOptions[15] = 1;
        CommonOptions[71] = 4000;
        CommonOptions[154] = 0;
        CommonOptions[168] = 0;
        CommonOptions[169] = 12;
        CommonOptions[200] = 0, CommonOptions[201] = 1, CommonOptions[202] = 5, CommonOptions[203] = 6;
        for (int i = 1; i <= kOptionCount; ++i)
            OptionTable[osCustom][i] = OptionTable[osStandard][i] = 0x102030 + i;
        AutoScale = 1;
    }
    void TearDown() override { platform::registry::setRoot({}); }
    std::unique_ptr<TFFTseqForm> open(int graph) {
        // The graph number is stored before construction, so the form finds it when it is built.
        FFTSeqGraph = graph;
        auto f = std::make_unique<TFFTseqForm>(nullptr);
        f->resize(1200, 800);
        return f;
    }
    testing_support::TempDir reg;
    testing_support::ScriptedUi ui;
};

} // namespace tavrin
