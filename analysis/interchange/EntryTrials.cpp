#include "analysis/interchange/EntryTrials.h"

#include <vector>

#include "analysis/core/FileOpen.h"
#include "analysis/core/HeartRange.h"
#include "analysis/core/RriFile.h"
#include "analysis/interchange/Parsers.h"

namespace tavrin {

namespace {
// A column left open is looked for among the first so many.
constexpr int32_t kColumnsTried = 8;

// The record written is one File > Open loads and plainly a human heart's, as every advice's must be.
bool heartsRecord(const TConversion& c) {
    if (c.Status != TConversion::Converted) return false;
    const TConvertedRecord v = JudgeConvertedRri(c.Rri);
    if (v.Kind != TConvertedRecord::Loads) return false;
    const std::vector<double> rr(v.Read.Content.RR.begin(), v.Read.Content.RR.end());
    return PlainlyHumanHeart(rr, TColumnData::RRIntervals, 1);
}
} // namespace

bool EntryConvertsToHearts(std::string_view bytes, const TEntryReading& reading) {
    const bool excel = reading.Format == kExcelFormat;
    if (!excel && reading.Format != kTextFormat) return false;
    const int32_t first = reading.Column > 0 ? reading.Column : 1;
    const int32_t last = reading.Column > 0 ? reading.Column : kColumnsTried;
    std::vector<double> gains = {reading.Gain};
    if (reading.Gain == 0) gains = {1, 1000};
    // Data formats: 0 RR intervals, 1 heart rates, 2 running times.
    std::vector<int> data = {reading.RunningTime ? 2 : 0};
    if (reading.Column == 0 && !reading.RunningTime) data.push_back(1);
    for (int32_t column = first; column <= last; ++column)
        for (const int format : data)
            for (const double gain : gains) {
                if (format == 1 && gain != gains.front()) continue; // a gain reads no heart rate
                const int offset = static_cast<int>(reading.Offset);
                const TConversion c =
                    excel ? ConvertCsv(bytes, TCsvKind::Excel, TCsvSettings{offset, column, gain, format}, {})
                          : ConvertText(bytes, TTextSettings{offset, column - 1, gain, format}, {});
                if (heartsRecord(c)) return true;
            }
    return false;
}

} // namespace tavrin
