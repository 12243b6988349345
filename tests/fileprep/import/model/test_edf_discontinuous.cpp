// EDF+ discontinuous recordings ("EDF+D"): records that leave a gap, overlap or carry no readable
// onset are refused by the header parse with the reason; records that follow each other read as the
// same data marked EDF+C. The files are written by the test as the public EDF+ description lays them
// out: records of the whole recording left out, each kept record with its onset in its first
// annotation ("+300" 0x14 0x14 0).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RecordingFixtures.h"
#include "fileprep/import/EdfRecord.h"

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
        {"1-s records every 1.5 s", everyOneAndAHalf,
         refused + ": its data records leave a gap of 0.5 s after 0:00:01 from its start (10:20:31 by its clock); "
                   "data record 2 begins at 0:00:01.500.\nOnly records that follow each other without a gap can be "
                   "read: the beats after the gap would come 0.5 s too early."},
        {"overlap", overlap,
         refused + ", but its data records overlap: data record 3 begins at 0:00:01.750, 0.25 s before data "
                   "record 2 ends.\nRecords that overlap cannot be read as one signal."},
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
              "The file night 2.edf cannot be read.\n" + cases[0].error);
}

// Records that follow each other are one signal whatever the onsets' form: a first onset after the
// start time, half-second records, onsets without a sign or with a duration, onsets off by less than
// half a sample interval (1 ms at 500 Hz); and an EDF+C file is not asked for onsets at all.
TEST(EdfDiscontinuous, RecordsThatFollowEachOtherAreAccepted) {
    EdfFile late = discontinuous(4);
    late.onsets = {"+10", "+11", "+12", "+13"};
    EdfFile halves = discontinuous(4);
    halves.duration = "0.5";
    halves.channels[0].samplesPerRecord = 250;
    halves.channels[1].samplesPerRecord = 15;
    halves.onsets = {"+0", "+0.5", "+1.0", "+1.50"};
    EdfFile unsigned_ = discontinuous(3);
    unsigned_.onsets = {"0", "1", "2"};
    EdfFile withDuration = discontinuous(3);
    withDuration.onsets = {"+0\x15" "1", "+1\x15" "1", "+2\x15" "1"};
    EdfFile jitter = discontinuous(3);
    jitter.onsets = {"+0", "+1.0009", "+2.0003"};
    EdfFile continuousWithGaps = discontinuous(3);
    continuousWithGaps.reserved = "EDF+C";
    continuousWithGaps.onsets = {"+0", "+5", "+abc"};
    EdfFile cutInsideARecord = discontinuous(900, range(0, 2));
    for (const EdfFile* e : {&late, &halves, &unsigned_, &withDuration, &jitter, &continuousWithGaps})
        EXPECT_EQ(parseError(*e), "") << e->onsets[1];
    // Only whole records are asked: a file cut inside the next record is read as two records.
    std::string cut = cutInsideARecord.bytes() + "+5";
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
