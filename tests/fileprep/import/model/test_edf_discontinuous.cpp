// EDF+ discontinuous recordings ("EDF+D"): records that leave a gap, overlap or carry no readable
// onset are refused by the header parse with the reason; records that follow each other read as the
// same data marked EDF+C. Either kind starts at its first record's onset. The files are written by
// the test as the public EDF+ description lays them out: records of the whole recording left out,
// each kept record with its onset in its first annotation ("+300" 0x14 0x14 0).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RecordingFixtures.h"
#include "fileprep/import/EdfRecord.h"
#include "platform/sys/PathText.h"

using namespace pramo;
using fixtures::EdfFile;
using fixtures::EdfSignal;

namespace {

// A 500-Hz ECG and the annotation signal, records of 1 s, started at 10:20:30; `kept` the records of
// the whole recording the file holds.
EdfFile discontinuous(int records, std::vector<int> kept = {}) {
    EdfFile e;
    e.reserved = "EDF+D";
    e.records = records;
    EdfSignal ecg;
    ecg.values = fixtures::wave(500 * records, 400, 20000);
    EdfSignal ann;
    ann.annotations = true;
    ann.samplesPerRecord = 30;
    e.channels = {ecg, ann};
    e.kept = std::move(kept);
    return e;
}

std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int r = from; r < to; ++r) v.push_back(r);
    return v;
}

std::string parseError(const EdfFile& e) {
    const std::string bytes = e.bytes();
    return ParseEdfHeader(MemorySource(bytes)).error;
}

} // namespace

// Each refusal by hand: the gap after record 300 of 1-s records lies at 300 s = 0:05:00 from a start
// at 10:20:30, so at 10:25:30 by the clock, and record 301 of the file is record 600 of the whole
// recording, at 600 s = 0:10:00.
TEST(EdfDiscontinuous, GapsOverlapsAndMissingOnsetsAreRefusedWithTheirPlace) {
    std::vector<int> gapAt300 = range(0, 300);
    for (int r : range(600, 900)) gapAt300.push_back(r);
    std::vector<int> from300GapAt600 = range(300, 600); // the first 300 s left out as well
    for (int r : range(900, 1000)) from300GapAt600.push_back(r);
    EdfFile late = discontinuous(5);
    late.onsets = {"+0", "+1", "+2.0012"};
    EdfFile noAnnotations = discontinuous(10);
    noAnnotations.channels.pop_back();
    EdfFile everyOneAndAHalf = discontinuous(3); // 1-s records every 1.5 s
    everyOneAndAHalf.onsets = {"+0", "+1.5", "+3"};
    EdfFile overlap = discontinuous(3);
    overlap.onsets = {"+0", "+1", "+1.75"};
    EdfFile letters = discontinuous(5);
    letters.onsets = {"+0", "+1", "+abc"};
    EdfFile empty = discontinuous(5);
    empty.onsets = {"+0", ""};
    EdfFile blank = discontinuous(5);
    blank.onsets = {" +0"};
    EdfFile noStopWithin = discontinuous(5);
    noStopWithin.onsets = {"+0", "+1", "+2" + std::string(200, '0')};

    EdfFile farOff = discontinuous(3);
    farOff.reserved = "EDF+C";
    farOff.onsets = {"+99999999999"};
    const std::string refused = "The recording is EDF+ discontinuous (EDF+D)";
    const struct {
        const char* name;
        EdfFile file;
        std::string error;
    } cases[] = {
        {"300-s gap after 300 s", discontinuous(900, gapAt300),
         refused + ": its data records leave a gap of 300 s after 0:05:00 from its start (10:25:30 by its clock); "
                   "data record 301 begins at 0:10:00.\nOnly records that follow each other without a gap can be "
                   "read: the beats after the gap would come 300 s too early."},
        // Counted from the first sample, 300 s after 10:20:30: the gap lies 300 s on, at 10:30:30; the
        // record after it begins 600 s on (record 900 of the whole recording).
        {"first record at +300, gap after 300 s", discontinuous(1000, from300GapAt600),
         refused + ": its data records leave a gap of 300 s after 0:05:00 from its start (10:30:30 by its clock); "
                   "data record 301 begins at 0:10:00.\nOnly records that follow each other without a gap can be "
                   "read: the beats after the gap would come 300 s too early."},
        // 1.2 ms late, more than half a 500-Hz sample (1 ms): the smallest gap told reads 0.001 s.
        {"1.2 ms late", late,
         refused + ": its data records leave a gap of 0.001 s after 0:00:02 from its start (10:20:32 by its clock); "
                   "data record 3 begins at 0:00:02.001.\nOnly records that follow each other without a gap can be "
                   "read: the beats after the gap would come 0.001 s too early."},
        {"1-s records every 1.5 s", everyOneAndAHalf,
         refused + ": its data records leave a gap of 0.5 s after 0:00:01 from its start (10:20:31 by its clock); "
                   "data record 2 begins at 0:00:01.500.\nOnly records that follow each other without a gap can be "
                   "read: the beats after the gap would come 0.5 s too early."},
        {"overlap", overlap,
         refused + ", but its data records overlap: data record 3 begins at 0:00:01.750, 0.25 s before data "
                   "record 2 ends.\nRecords that overlap cannot be read as one signal."},
        {"first onset 3,000 years on", farOff,
         "The first data record of the recording begins \"+99999999999\" seconds after the start time its header "
         "gives: more than 31 years, so its time-keeping annotation holds no time of this recording. It cannot be "
         "read."},
        {"no annotation signal", noAnnotations,
         refused + " but has no \"EDF Annotations\" signal, so the start of its data records is not known; it "
                   "cannot be read."},
        {"letters", letters,
         refused + ", but data record 3 gives no start time: its first annotation begins \"+abc\" where a time "
                   "in seconds such as \"+300\" belongs. It cannot be read."},
        {"empty", empty,
         refused + ", but data record 2 gives no start time: its first annotation is empty where a time in "
                   "seconds such as \"+300\" belongs. It cannot be read."},
        {"blank before the sign", blank,
         refused + ", but data record 1 gives no start time: its first annotation begins \" +0\" where a time "
                   "in seconds such as \"+300\" belongs. It cannot be read."},
        {"no separator in 60 bytes", noStopWithin,
         refused + ", but data record 3 gives no start time: its first annotation begins \"+20000000000000000000000"
                   "...\" where a time in seconds such as \"+300\" belongs. It cannot be read."},
    };
    for (const auto& c : cases) EXPECT_EQ(parseError(c.file), c.error) << c.name;

    // Before the window opens, File > Open says it under the file's name.
    const std::string bytes = cases[0].file.bytes();
    EXPECT_EQ(EdfUnreadableReason(MemorySource(bytes), "night 2.edf"),
              "The file " + platform::sys::pathInText("night 2.edf") + " cannot be read.\n" + cases[0].error);
}

// Records that follow each other are one signal whatever the onsets' form: a first onset after the
// start time, half-second records, onsets without a sign or with a duration, onsets off their place
// by less than half a sample interval of the ECG (1 ms at 500 Hz, 3.9 ms at 128 Hz, however many
// words the annotation signal has) or by less than a millisecond; and an EDF+C file is asked for its
// first onset only. Each starts at its first record's onset.
TEST(EdfDiscontinuous, RecordsThatFollowEachOtherAreAcceptedFromTheirFirstOnset) {
    // A `perRecord`-Hz ECG and an annotation signal of `words` words a record, 4 records of 1 s.
    auto rates = [](int perRecord, int words, std::vector<std::string> onsets) {
        EdfFile e = discontinuous(4);
        e.channels[0].samplesPerRecord = perRecord;
        e.channels[1].samplesPerRecord = words;
        e.onsets = std::move(onsets);
        return e;
    };
    const std::vector<std::string> jitter1ms = {"+0", "+1.001", "+1.999", "+3.001"};
    EdfFile halves = discontinuous(4);
    halves.duration = "0.5";
    halves.channels[0].samplesPerRecord = 250;
    halves.channels[1].samplesPerRecord = 15;
    halves.onsets = {"+0", "+0.5", "+1.0", "+1.50"};
    auto marked = [](const char* reserved, std::vector<std::string> onsets) {
        EdfFile e = discontinuous(3);
        e.reserved = reserved;
        e.onsets = std::move(onsets);
        return e;
    };
    const struct {
        const char* name;
        EdfFile file;
        double firstOnset;
    } cases[] = {
        {"first onset after the start time", marked("EDF+D", {"+10", "+11", "+12"}), 10},
        {"the first 300 records left out", discontinuous(900, range(300, 900)), 300},
        {"half-second records", halves, 0},
        {"onsets without a sign", marked("EDF+D", {"0", "1", "2"}), 0},
        {"onsets with a duration", marked("EDF+D", {"+0\x15" "1", "+1\x15" "1", "+2\x15" "1"}), 0},
        {"jitter within 1 ms at 500 Hz", marked("EDF+D", {"+0", "+1.0009", "+2.0003"}), 0},
        {"1-ms jitter at 128 Hz, 30 words", rates(128, 30, jitter1ms), 0},
        {"1-ms jitter at 128 Hz, 1000 words", rates(128, 1000, jitter1ms), 0},
        {"1-ms jitter at 128 Hz, 8000 words", rates(128, 8000, jitter1ms), 0},
        {"0.4 ms off at 4000 Hz", rates(4000, 30, {"+0", "+1", "+2.0004", "+3.0004"}), 0},
        {"EDF+C asked for its first onset only", marked("EDF+C", {"+0.39", "+5", "+abc"}), 0.39},
        {"EDF+C without a readable first onset", marked("EDF+C", {"+abc"}), 0},
        {"EDF is no EDF+", marked("", {"+300", "+301", "+302"}), 0},
    };
    for (const auto& c : cases) {
        const std::string bytes = c.file.bytes();
        const TEdfParse p = ParseEdfHeader(MemorySource(bytes));
        EXPECT_EQ(p.error, "") << c.name;
        EXPECT_EQ(p.header.firstOnset, c.firstOnset) << c.name;
    }
    // Only whole records are asked: a file cut inside the next record is read as two records.
    std::string cut = discontinuous(900, range(0, 2)).bytes() + "+5";
    EXPECT_EQ(ParseEdfHeader(MemorySource(cut)).error, "");
}

TEST(EdfDiscontinuous, OnsetOfAnAnnotation) {
    const struct {
        std::string bytes;
        std::optional<double> onset;
    } cases[] = {
        {"+300\x14\x14", 300.0},   {"+0.25\x14\x14", 0.25}, {"-1.5\x14", -1.5}, {"12.\x15" "3\x14", 12.0},
        {".5\x14", 0.5},           {"+\x14", std::nullopt}, {"+.\x14", std::nullopt}, {"+1e3\x14", std::nullopt},
        {"+300", std::nullopt},    {"", std::nullopt},      {"+3 \x14", std::nullopt}, {"++3\x14", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(EdfAnnotationOnset(c.bytes), c.onset) << c.bytes;
}

// An EDF+D file whose records follow each other converts to the very samples of the same data marked
// EDF+C.
TEST(EdfDiscontinuous, WithoutAGapReadsAsTheSameDataMarkedContinuous) {
    EdfFile plusD = discontinuous(20);
    EdfFile plusC = plusD;
    plusC.reserved = "EDF+C";
    std::vector<std::vector<std::int16_t>> words;
    for (const EdfFile* e : {&plusD, &plusC}) {
        const std::string bytes = e->bytes();
        MemorySource src(bytes);
        TEdfReader r;
        TConversionSettings st;
        st.channel = 1;
        ASSERT_EQ(r.parse(src, st), "");
        TMemorySampleSink sink;
        const TConversionOutcome out = r.convert(src, st, sink, {});
        ASSERT_TRUE(out.ok) << out.error;
        EXPECT_EQ(out.written, 500u * 20u);
        words.push_back(sink.words);
    }
    EXPECT_EQ(words[0], words[1]);
}
