#pragma once
// The trial behind every notice that names an entry of File > Open for a file of no record: the
// entry, run on the file's bytes with the settings named, must convert them into a heart's record.
// The converters live above the core; their library installs the trial at start-up. Also what File >
// Open makes of the text a converter writes, which every converter and every trial is held to.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/core/RriFile.h"

namespace tavrin {

// An entry of File > Open and the settings with which a notice advises it.
struct TEntryReading {
    int32_t Format = 0;       // the entry: MS-Excel or Text Files
    int32_t Column = 0;       // 1-based; 0 for any column the entry reads
    int64_t Offset = 0;       // lines before the rows
    double Gain = 0;          // 1 or 1000; 0 for either
    bool RunningTime = false; // the column holds beat times, not intervals
    bool HeartRate = false;   // the column holds heart rates
    // Found by the trial: the column was chosen by its heading, which names a heart's.
    bool Named = false;
};

// The reading that converts the bytes, the settings left open (Column 0, Gain 0) filled in; none
// where no reading does.
using TEntryTrial = std::function<std::optional<TEntryReading>(std::string_view bytes, const TEntryReading& reading)>;
// Installed beside the converters; an empty function removes it.
void SetEntryTrial(TEntryTrial trial);
// Whether the entry reads the bytes so; false where no trial is installed: without the converters a
// notice names no entry, as none was tried.
bool EntryReads(std::string_view bytes, const TEntryReading& reading);
// The reading found, where the entry reads the bytes so.
std::optional<TEntryReading> EntryReadingOf(std::string_view bytes, const TEntryReading& reading);

// What File > Open makes of the RRI text a converter writes, by the rules the load holds the file to,
// so that nothing is written that it would refuse: the record loads, or why not.
struct TConvertedRecord {
    enum TKind {
        Loads,
        TooLarge,         // larger than a record file the reader takes
        FailsContentTest, // its second line fails the open dialog's content test
        Unread,           // the reader refuses it: Read.Error and Read.Message say why
        NoPositive,       // most intervals lie at 0 ms or below
        AboveAnyHeart,    // most lie above any heart's
        Seconds,          // most lie below any heart's: seconds read as ms
        // In an edition for human hearts:
        BelowHumanHeart, // most lie below the fastest human heart's
        Counting,        // they rise from line to line as a count or beat times do
        // Most are a heart's, yet one or more lie at 0 ms or below (a time that went back): no heart's
        // interval runs back. Read.Content names the first.
        NotAbove0,
    };
    TKind Kind = Loads;
    TRriReadResult Read; // the record as the reader parsed it
};
TConvertedRecord JudgeConvertedRri(std::string_view rri);
// The load's verdict on a record it read whole: Loads, or the kind of intervals it refuses.
TConvertedRecord::TKind RecordVerdict(const TRriContent& content);
// Why the load refuses a record of the kind BelowHumanHeart or Counting: "Most RR intervals of the
// file lie below 250 ms ...", "" for any other.
std::string HumanRecordRefusal(const TRriContent& content);

} // namespace tavrin
