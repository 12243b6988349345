#include "analysis/core/EntryTrial.h"

#include <utility>
#include <vector>

#include "analysis/core/HeartRange.h"
#include "analysis/core/Variable.h"

namespace tavrin {

namespace {
TEntryTrial& installedTrial() {
    static TEntryTrial trial;
    return trial;
}
} // namespace

void SetEntryTrial(TEntryTrial trial) { installedTrial() = std::move(trial); }

std::optional<TEntryReading> EntryReadingOf(std::string_view bytes, const TEntryReading& reading) {
    const TEntryTrial& trial = installedTrial();
    return trial ? trial(bytes, reading) : std::nullopt;
}

bool EntryReads(std::string_view bytes, const TEntryReading& reading) { return EntryReadingOf(bytes, reading).has_value(); }

namespace {
// A heart's range in ms, yet in an edition for human hearts no human heart's record: most intervals
// below the fastest human heart's, or numbers that rise as a count or beat times do. The converters'
// judge decides; its other refusals (a few values, one value at most beats) are a paced heart's too.
TColumnVerdict humanVerdict(const TRriContent& c) {
    if (SmallAnimal) return {};
    return JudgeConversion(std::vector<double>(c.RR.begin(), c.RR.end()), TColumnData::RRIntervals, 1);
}
} // namespace

TConvertedRecord::TKind RecordVerdict(const TRriContent& c) {
    switch (HeartUnitOfRecord(c)) {
    case THeartUnit::NoPositive: return TConvertedRecord::NoPositive;
    case THeartUnit::AboveAnyHeart: return TConvertedRecord::AboveAnyHeart;
    case THeartUnit::Seconds:
    case THeartUnit::BelowAnyHeart: return TConvertedRecord::Seconds;
    case THeartUnit::Milliseconds: break;
    }
    if (SmallAnimal) return TConvertedRecord::Loads;
    // Of the converters' judge (humanVerdict), only the two answers the load refuses by, counted in one
    // pass over the intervals where they lie: a copy of a day's record, its majority value and sort
    // cost more than the load's reading of it.
    const size_t n = c.RR.size();
    size_t notAbove0 = 0, belowAny = 0, belowHuman = 0, withinHuman = 0, rising = 0;
    for (size_t i = 0; i < n; ++i) {
        const double ms = c.RR[i];
        if (i > 0) rising += c.RR[i] > c.RR[i - 1];
        if (!(ms > 0)) {
            ++notAbove0;
            continue;
        }
        belowAny += ms < kShortestHeartInterval;
        belowHuman += ms < kShortestHumanInterval;
        withinHuman += ms >= kShortestHumanInterval && ms < kLongestConvertedInterval;
    }
    // Rising as a count or beat times first, then most below a human heart's where no earlier answer of
    // the judge takes them.
    if (n > 8 && rising * 10 >= (n - 1) * 9 && humanVerdict(c).Kind == TColumnVerdict::BeatTimes)
        return TConvertedRecord::Counting;
    if (withinHuman * 2 >= n) return TConvertedRecord::Loads;
    const bool earlier = notAbove0 == n || notAbove0 * 2 > n || belowAny * 2 > n;
    return !earlier && belowHuman * 2 > n ? TConvertedRecord::BelowHumanHeart : TConvertedRecord::Loads;
}

std::string HumanRecordRefusal(const TRriContent& c) {
    const TColumnVerdict v = humanVerdict(c);
    if (v.Kind == TColumnVerdict::BelowHumanHeart)
        return "Most RR intervals of the file lie " + BelowHumanHeartText() +
               ": no human heart's record holds them. They may be heart rates, counts or other values of a table, "
               "read as intervals in ms.";
    if (v.Kind == TColumnVerdict::BeatTimes)
        return "The RR intervals of the file rise from line to line at " + std::to_string(v.Rising) + " of their " +
               std::to_string(c.RR.size() - 1) +
               " steps, as a count of rows or the times of beats do: a heart's intervals rise and fall.";
    return {};
}

TConvertedRecord JudgeConvertedRri(std::string_view rri) {
    // The steps of File > Open after a conversion: the content test of the file written, the reader
    // (which takes no larger file) and the load's test of the intervals read.
    TConvertedRecord v;
    if (rri.size() > kMaxRriFileBytes) v.Kind = TConvertedRecord::TooLarge;
    else if (!RriTextPassesContentTest(rri)) v.Kind = TConvertedRecord::FailsContentTest;
    if (v.Kind != TConvertedRecord::Loads) return v;
    v.Read = ParseRriText(rri);
    v.Kind = v.Read.ok() ? RecordVerdict(v.Read.Content) : TConvertedRecord::Unread;
    // A converter writes every interval it makes: one at 0 ms or below is a fault of its reading, which
    // the load would pass over as it passes over a record's.
    const TRriContent& c = v.Read.Content;
    if (v.Kind == TConvertedRecord::Loads && (c.NonPositiveCount > 0 || c.LeadingNotAbove0 > 0))
        v.Kind = TConvertedRecord::NotAbove0;
    return v;
}

} // namespace tavrin
