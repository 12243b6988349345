#pragma once
// What the tests hold a converted record to, worked out apart from the program's judge: a human
// heart's (most intervals from 250 ms, 240 a minute, to below the 3000-ms cut) or plainly one (most
// from 250 to 2000 ms), and never one value for 19 intervals in 20. And the readings a refusal of the
// table entries advises, read back from its text.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

// The share, in twentieths, of the intervals that the most frequent value holds.
inline size_t oneValueTwentieths(const std::vector<double>& rr) {
    std::map<double, size_t> counts;
    size_t most = 0;
    for (const double v : rr) most = std::max(most, ++counts[v]);
    return rr.empty() ? 0 : most * 20 / rr.size();
}

// The intervals from `from` to `to` (to itself counted where `toIncluded`).
inline size_t intervalsWithin(const std::vector<double>& rr, double from, double to, bool toIncluded) {
    return static_cast<size_t>(std::count_if(rr.begin(), rr.end(), [&](double v) {
        return v >= from && (v < to || (toIncluded && v == to));
    }));
}

// Whether intervals beat as a heart's do, over 20 of them or more: they take more than 6 values or
// change at more than 1 step in 8, and of the steps that change (8 at least) fewer than 9 in 10 go
// one way.
inline bool risesAndFalls(const std::vector<double>& rr) {
    if (rr.size() < 20) return true;
    std::map<double, size_t> counts;
    size_t up = 0, down = 0;
    for (size_t i = 0; i < rr.size(); ++i) {
        ++counts[rr[i]];
        if (i > 0) up += rr[i] > rr[i - 1], down += rr[i] < rr[i - 1];
    }
    const size_t steps = rr.size() - 1, changes = up + down;
    if (counts.size() <= 6 && (steps - changes) * 8 >= steps * 7) return false;
    return changes < 8 || std::max(up, down) * 10 < changes * 9;
}

// A human heart's record, as a conversion must write: at least half of its intervals from 250 ms to
// below 3000 ms, and, over 20 intervals or more, fewer than 19 in 20 of one value, rising and falling.
inline bool humanHeartsRecord(const std::vector<double>& rr) {
    return !rr.empty() && intervalsWithin(rr, 250, 3000, false) * 2 >= rr.size() &&
           (rr.size() < 20 || oneValueTwentieths(rr) < 19) && risesAndFalls(rr);
}

// Plainly a human heart's, as an advice must write: at least half of its intervals from 250 to
// 2000 ms, rising and falling, and no value at half of them or more.
inline bool plainlyHumanRecord(const std::vector<double>& rr) {
    std::map<double, size_t> counts;
    size_t most = 0;
    for (const double v : rr) most = std::max(most, ++counts[v]);
    return !rr.empty() && intervalsWithin(rr, 250, 2000, true) * 2 >= rr.size() && most * 2 <= rr.size() &&
           risesAndFalls(rr);
}

// A setting of a column dialog: 0 RR intervals, 1 heart rates, 2 running times, and the gain.
struct Reading {
    int format = 0;
    double gain = 1;
};

// The readings a refusal names: "Read them with Gain 1000.", "Read them as Running Time.", "Read them
// as RR Intervals with Gain 1 or as Heart Rate."; none where it names none. `read`: the reading
// refused, whose format or gain a phrase leaves as it is.
inline std::vector<Reading> advisedReadings(const std::string& message, const Reading& read) {
    std::vector<Reading> out;
    const size_t at = message.find("Read them ");
    if (at == std::string::npos) return out;
    std::string rest = message.substr(at + 10);
    EXPECT_EQ(rest.back(), '.') << message;
    rest.pop_back();
    for (size_t from = 0; from <= rest.size();) {
        size_t end = rest.find(" or ", from);
        if (end == std::string::npos) end = rest.size();
        const std::string phrase = rest.substr(from, end - from);
        Reading r = read;
        if (phrase.rfind("as RR Intervals", 0) == 0) r.format = 0;
        else if (phrase.rfind("as Heart Rate", 0) == 0) r.format = 1;
        else if (phrase.rfind("as Running Time", 0) == 0) r.format = 2;
        else EXPECT_EQ(phrase.rfind("with Gain ", 0), 0u) << message;
        if (const size_t g = phrase.find("with Gain "); g != std::string::npos) r.gain = std::stod(phrase.substr(g + 10));
        out.push_back(r);
        from = end + 4;
    }
    return out;
}

} // namespace testing_support
