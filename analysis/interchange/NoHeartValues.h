#pragma once
// A single value of a table's column that no heart makes: an interval at or under the shortest a
// heart beats at (a "1,5" read as 1, a negative value read as 1 ms, "1e-400" read as 0) or a heart
// rate of 0. Its line is left out, wherever it stands, and told once the conversion is done; a column
// of such values is the judge's to refuse.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

class TNoHeartValues {
public:
    // Whether the interval about to be written (ms; 0 for a heart rate of 0) is one no heart makes:
    // then the line is counted, and the caller leaves it out. heartRate: the column holds heart rates.
    bool leaveOut(int64_t lineNumber, std::string_view line, double ms, bool heartRate);
    // "1 line of the file holds a value no heart makes in Column 2 and was left out: it is line 7
    // ("1,5"), an interval of 1 ms (at or under 20 ms)." None when no line was left out.
    std::vector<std::string> notes(int column) const;

private:
    int64_t count_ = 0;
    int64_t firstLine_ = 0;
    std::string firstText_, firstWhy_;
};

} // namespace tavrin
