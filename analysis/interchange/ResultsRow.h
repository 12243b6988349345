#pragma once
// One row of the results file: the label row and the data row of every selected result item, in
// the fixed column order file information, statistics, histogram, Poincare, CZF, Lomb, AR, FFT,
// and the question about analyses that were not performed. Built from a snapshot of the results and
// settings, so the texts come out the same with or without a window.
#include <array>
#include <string>

#include "analysis/core/ExportSelection.h"
#include "analysis/core/Variable.h"

namespace tavrin {

struct TExportSelectionFlags {
    std::array<bool, 6> info{};
    std::array<bool, 25> stat{};
    std::array<bool, 7> hist{};
    std::array<bool, 17> scat{};
    std::array<bool, 15> czf{};
    std::array<bool, 28> lomb{}, ar{}, fft{};
};

// Every slot set: the editions whose analyse menu leads to every analysis.
constexpr std::array<bool, 12> AllAnalysesOffered() {
    std::array<bool, 12> all{};
    for (bool& b : all) b = true;
    return all;
}

struct TResultsSnapshot {
    TExportSelectionFlags sel;
    std::array<bool, 12> done{};
    // The analyses the edition offers a command for; only these are named as not performed.
    std::array<bool, 12> offered = AllAnalysesOffered();
    int mode = 1; // RriHrMode
    int decimalsBasic = 0, decimalsExtended = 0;
    int nnThreshold = 50;
    int segmentLength = 0;
    bool segmentStatsValid = false;
    TFrequencyBands bands;
    char separator = ',';
    char decimalMark = '.';
    std::string dataFileName, rangeDuration, rangeFrom, rangeTo, recordingDate, fileDate, today;
    TTimeDomainStats stats;
    THistogramResults hist;
    TPoincareResults poincare;
    TCZFResults czf;
    std::array<double, 5> fftBandArea{};
    TBandResults fft, ar, lomb;
};

struct TResultsRow {
    std::string labels; // every label followed by the separator
    std::string data;   // every cell followed by the separator
    std::string question; // empty when every analysis behind a selected item was performed
};

TResultsRow BuildResultsRow(const TResultsSnapshot& s);

// The snapshot of the program-wide settings and result slots; `today` is the date cell's text.
TResultsSnapshot CurrentResultsSnapshot(char decimalMark, const std::string& today);

} // namespace tavrin
