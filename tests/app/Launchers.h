/*
 * Pairs each analysis kind with a callable that runs the matching click handler on the main window
 * it is given and passes back that handler's bool.
 */
#pragma once
// The main window's launcher of each window kind the program registers, as its commands call them.
#include <functional>
#include <map>

#include "analysis/core/Services.h"
#include "analysis/core/Timedom.h"

namespace testing_support {

// The map is const, so look a kind up with find() or at(); operator[] does not compile on it.
inline const std::map<tavrin::AnalysisKind, std::function<bool(tavrin::TMainForm&)>>& launchers() {
    using tavrin::AnalysisKind;
    using tavrin::TMainForm;
    // Built once, on the first call. The lambdas capture nothing, so the map holds no window and
    // serves one form after another. Iteration follows the order of the enum values, not of this
    // list, and a kind listed twice would keep just one entry.
    static const std::map<AnalysisKind, std::function<bool(TMainForm&)>> l = {
        {AnalysisKind::Statistics, [](TMainForm& m) { return m.Statistics1Click(); }},
        {AnalysisKind::SegmentedStatistics, [](TMainForm& m) { return m.EBars1Click(); }},
        {AnalysisKind::Trend, [](TMainForm& m) { return m.Trend1Click(); }},
        {AnalysisKind::Histogram, [](TMainForm& m) { return m.Histogram1Click(); }},
        {AnalysisKind::Poincare, [](TMainForm& m) { return m.sbScatClick(); }},
        {AnalysisKind::CZF, [](TMainForm& m) { return m.sbCZFClick(); }},
        {AnalysisKind::Autoregressive, [](TMainForm& m) { return m.ARClick(); }},
        {AnalysisKind::FFT, [](TMainForm& m) { return m.FFT1Click(); }},
        {AnalysisKind::FFTSequence, [](TMainForm& m) { return m.sbFFTseqClick(); }},
        {AnalysisKind::FFTResults, [](TMainForm& m) { return m.sbResClick(); }},
        {AnalysisKind::DataEditor, [](TMainForm& m) { return m.sbDataEditorClick(); }},
    };
    // Static storage keeps this reference valid after the return.
    return l;
}

} // namespace testing_support
