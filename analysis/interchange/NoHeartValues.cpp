/*
 * Tests each interval a converter is about to write and, when it is too short for a heart, counts
 * its line and keeps the first such line for one closing note.
 */
#include "analysis/interchange/NoHeartValues.h"

#include "platform/sys/Sys.h"
#include "shared/HeartLimits.h"

namespace tavrin {

bool TNoHeartValues::leaveOut(int64_t lineNumber, std::string_view line, double ms, bool heartRate) {
    if (ms > shared::kShortestHeartInterval) return false;
    if (count_++ == 0) {
        firstLine_ = lineNumber;
        // Only the first line's text is kept, cut to 80 bytes, so the note stays short however
        // many lines are left out.
        firstText_ = std::string(line.substr(0, 80));
        const std::string shortest = platform::sys::limitText(shared::kShortestHeartInterval);
        // A heart rate of 6000 gives "a heart rate that makes an interval of 10 ms"; a rate of 0
        // has no interval to name.
        firstWhy_ = heartRate && ms == 0 ? "a heart rate of 0"
                                         : std::string(heartRate ? "a heart rate that makes " : "") + "an interval of " +
                                               platform::sys::limitText(ms) + " ms (at or under " + shortest + " ms)";
    }
    return true;
}

std::vector<std::string> TNoHeartValues::notes(int column) const {
    if (count_ == 0) return {};
    const std::string lines = count_ == 1 ? "1 line of the file holds" : std::to_string(count_) + " lines of the file hold";
    return {lines + " a value no heart makes in Column " + std::to_string(column) + " and " +
            (count_ == 1 ? "was" : "were") + " left out: " + (count_ == 1 ? "it is" : "the first is") + " line " +
            std::to_string(firstLine_) + " (\"" + firstText_ + "\"), " + firstWhy_ + "."};
}

} // namespace tavrin
