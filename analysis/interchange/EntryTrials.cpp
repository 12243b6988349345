#include "analysis/interchange/EntryTrials.h"

#include <algorithm>
#include <vector>

#include "analysis/core/FileOpen.h"
#include "analysis/core/HeartRange.h"
#include "analysis/core/RecordOrTable.h"
#include "analysis/core/RriFile.h"
#include "analysis/interchange/Parsers.h"

namespace tavrin {

namespace {
// A column left open is looked for among the first so many, where its heading names nothing.
constexpr int32_t kColumnsTried = 8;
// A column whose heading names a heart's is looked for wherever it stands (a fitness export holds its
// heart rate in Column 20), up to the last column Text Files' dialog offers.
constexpr int32_t kNamedColumnsTried = 32;

// Data formats: 0 RR intervals, 1 heart rates, 2 running times.
constexpr int kRR = 0, kRates = 1, kTimes = 2;

// The record written is one File > Open loads and plainly a human heart's, as every advice's must be.
bool heartsRecord(const TConversion& c) {
    if (c.Status != TConversion::Converted) return false;
    const TConvertedRecord v = JudgeConvertedRri(c.Rri);
    if (v.Kind != TConvertedRecord::Loads) return false;
    const std::vector<double> rr(v.Read.Content.RR.begin(), v.Read.Content.RR.end());
    return PlainlyHumanHeart(rr, TColumnData::RRIntervals, 1);
}

// The names of the line above the rows; none where the rows start on line 1.
std::vector<std::string_view> headingOf(std::string_view bytes, int64_t offset) {
    if (offset < 1) return {};
    TLineReader in(bytes);
    std::string_view line;
    for (int64_t i = 0; i < offset && !in.eof(); ++i) line = in.next();
    return HeadingNames(line);
}

// A column and data format to try; named: chosen by a heading that names a heart's.
struct TTry {
    int32_t Column;
    int Format;
    bool Named;
};
} // namespace

std::optional<TEntryReading> EntryHeartReading(std::string_view bytes, const TEntryReading& reading) {
    const bool excel = reading.Format == kExcelFormat;
    if (!excel && reading.Format != kTextFormat) return std::nullopt;
    const std::vector<std::string_view> names = headingOf(bytes, reading.Offset);
    auto named = [&](int32_t column) {
        return size_t(column) <= names.size() ? HeartNameOf(names[size_t(column - 1)]) : THeartName::Unknown;
    };
    std::vector<TTry> tries;
    if (reading.Column > 0) {
        // A heading that names something else tells the values are no heart's, whatever they read as;
        // times are beat times at best.
        const THeartName n = named(reading.Column);
        if (n == THeartName::Other || (n == THeartName::Times && !reading.RunningTime) ||
            (n == THeartName::Spans && reading.HeartRate))
            return std::nullopt;
        tries.push_back({reading.Column, reading.RunningTime ? kTimes : reading.HeartRate ? kRates : kRR, false});
    } else {
        // The columns a heading names a heart's first, in the data format it names first; then those
        // the heading names nothing, never one it names something else.
        const int32_t headed = std::min<int32_t>(kNamedColumnsTried, static_cast<int32_t>(names.size()));
        for (int32_t column = 1; column <= headed; ++column) {
            const THeartName n = named(column);
            if (n != THeartName::Intervals && n != THeartName::HeartRates) continue;
            if (reading.RunningTime) tries.push_back({column, kTimes, true});
            else if (n == THeartName::HeartRates) tries.insert(tries.end(), {{column, kRates, true}, {column, kRR, true}});
            else tries.insert(tries.end(), {{column, kRR, true}, {column, kRates, true}});
        }
        for (int32_t column = 1; column <= kColumnsTried; ++column) {
            const THeartName n = named(column);
            if (n != THeartName::Unknown && n != THeartName::Spans) continue;
            if (reading.RunningTime) tries.push_back({column, kTimes, false});
            else if (n == THeartName::Spans) tries.push_back({column, kRR, false});
            else tries.insert(tries.end(), {{column, kRR, false}, {column, kRates, false}});
        }
    }
    // Rows sampled at a fixed rate give one beat a sample as heart rates: no beat list.
    const bool sampled = SampledRowsOf(bytes, reading.Offset).has_value();
    std::vector<double> gains = {reading.Gain};
    if (reading.Gain == 0) gains = {1, 1000};
    const int offset = static_cast<int>(reading.Offset);
    for (const TTry& t : tries) {
        if (t.Format == kRates && sampled) continue;
        for (const double gain : gains) {
            if (t.Format == kRates && gain != gains.front()) continue; // a gain reads no heart rate
            int used = t.Column - 1;
            const TConversion c =
                excel ? ConvertCsv(bytes, TCsvKind::Excel, TCsvSettings{offset, t.Column, gain, t.Format}, {})
                      : ConvertText(bytes, TTextSettings{offset, t.Column - 1, gain, t.Format}, {}, &used);
            // Text Files reads a column past the last as the last: that column was tried as itself.
            if (used != t.Column - 1 || !heartsRecord(c)) continue;
            TEntryReading found = reading;
            found.Column = t.Column;
            found.Gain = t.Format == kRates ? 1 : gain;
            found.RunningTime = t.Format == kTimes;
            found.HeartRate = t.Format == kRates;
            found.Named = t.Named;
            return found;
        }
    }
    return std::nullopt;
}

} // namespace tavrin
