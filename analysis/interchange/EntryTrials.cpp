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

// The record written is one File > Open loads and plainly a human heart's, varying as a heart's does,
// as every advice's must be.
bool heartsRecord(const TConversion& c) {
    std::vector<double> rr;
    return WritesHeartsRecord(c, &rr) && VariesAsAHeart(rr);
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
    const std::vector<std::string> names =
        excel ? CsvColumnNames(bytes, TCsvKind::Excel, reading.Offset) : TextColumnNames(bytes, reading.Offset);
    auto named = [&](int32_t column) { return HeartNameOf(ColumnNameAt(names, column)); };
    // Where the table names a column a heart's, only such a column is read; else only one whose name
    // tells nothing (or times, as running times), never one named something else.
    const bool heartNamed =
        std::any_of(names.begin(), names.end(), [](const std::string& n) { return NamesHeartsData(HeartNameOf(n)); });
    auto readable = [&](THeartName n, bool runningTime) {
        return heartNamed ? NamesHeartsData(n) : n == THeartName::Unknown || (runningTime && n == THeartName::Times);
    };
    std::vector<TTry> tries;
    if (reading.Column > 0) {
        const THeartName n = named(reading.Column);
        if (!readable(n, reading.RunningTime) || (n == THeartName::Spans && reading.HeartRate)) return std::nullopt;
        tries.push_back({reading.Column, reading.RunningTime ? kTimes : reading.HeartRate ? kRates : kRR, false});
    } else if (heartNamed) {
        // The columns a heading names a heart's, wherever they stand, in the data format it names first.
        const int32_t headed = std::min<int32_t>(kNamedColumnsTried, static_cast<int32_t>(names.size()));
        for (int32_t column = 1; column <= headed; ++column) {
            const THeartName n = named(column);
            if (!NamesHeartsData(n)) continue;
            if (reading.RunningTime || n == THeartName::BeatTimes) tries.push_back({column, kTimes, true});
            else if (n == THeartName::HeartRates) tries.insert(tries.end(), {{column, kRates, true}, {column, kRR, true}});
            else if (n == THeartName::Spans) tries.push_back({column, kRR, true});
            else tries.insert(tries.end(), {{column, kRR, true}, {column, kRates, true}});
        }
    } else {
        for (int32_t column = 1; column <= kColumnsTried; ++column) {
            const THeartName n = named(column);
            if (!readable(n, reading.RunningTime)) continue;
            if (reading.RunningTime) tries.push_back({column, kTimes, false});
            else tries.insert(tries.end(), {{column, kRR, false}, {column, kRates, false}});
        }
    }
    // Rows sampled at a fixed rate, or timed otherwise than by their heart rates' beats (a rowing
    // machine's strokes), give one beat a row as heart rates: no beat list.
    const bool sampled = SampledRowsOf(bytes, reading.Offset).has_value();
    auto noBeats = [&](int32_t column) {
        return sampled || RatesTimedAsNoBeats(bytes, reading.Offset, static_cast<size_t>(column - 1));
    };
    std::vector<double> gains = {reading.Gain};
    if (reading.Gain == 0) gains = {1, 1000};
    const int offset = static_cast<int>(reading.Offset);
    for (const TTry& t : tries) {
        if (t.Format == kRates && noBeats(t.Column)) continue;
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
