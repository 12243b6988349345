#include "analysis/core/EntryTrial.h"

#include <utility>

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

TConvertedRecord::TKind RecordVerdict(const TRriContent& c) {
    switch (HeartUnitOfRecord(c)) {
    case THeartUnit::NoPositive: return TConvertedRecord::NoPositive;
    case THeartUnit::AboveAnyHeart: return TConvertedRecord::AboveAnyHeart;
    case THeartUnit::Seconds:
    case THeartUnit::BelowAnyHeart: return TConvertedRecord::Seconds;
    case THeartUnit::Milliseconds: break;
    }
    return TConvertedRecord::Loads;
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
    return v;
}

} // namespace tavrin
