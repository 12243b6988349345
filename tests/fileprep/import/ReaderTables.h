#pragma once
// Shared checks of the recording readers: fixtures and their expected sample files, and the
// truncation table (every cut of a fixture is refused with a text or converts cleanly what is whole).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fileprep/import/HeaderChecks.h"
#include "fileprep/import/ReaderCore.h"
#include "fileprep/import/RecordingFormat.h"
#include "support/TestFiles.h"

namespace readertables {

// Where a reader window's picture is saved: <build>/screenshots/<name>.
inline std::string screenshotPath(const std::string& name) {
    const std::string shots = std::string(VX_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(shots);
    return shots + "/" + name;
}

// Default settings with the given channel (1-based).
inline pramo::TConversionSettings onChannel(int channel) {
    pramo::TConversionSettings st;
    st.channel = channel;
    return st;
}

inline std::string fixtureBytes(const std::string& name) {
    return testing_support::readFile(testing_support::fixture(name));
}

// One word a line, as the reference scripts write them.
inline std::vector<std::int16_t> expectedWords(const std::string& name) {
    std::ifstream f(testing_support::fixture(name));
    std::vector<std::int16_t> w;
    for (int x; f >> x;) w.push_back(static_cast<std::int16_t>(x));
    return w;
}

// The settings of one conversion: channel, gain, zero line in percent, inverted or not.
inline pramo::TConversionSettings channelSettings(int channel, double gain, std::int32_t zeroAdjust, bool invert) {
    pramo::TConversionSettings st;
    st.channel = channel;
    st.gain = gain;
    st.zeroAdjust = zeroAdjust;
    st.invert = invert;
    return st;
}

inline std::vector<std::int16_t> convertAll(pramo::TRecordingReader& r, const std::string& bytes,
                                            const pramo::TConversionSettings& st, pramo::TConversionOutcome* outcome = nullptr) {
    pramo::MemorySource src(bytes);
    EXPECT_EQ(r.parse(src, st), "");
    pramo::TMemorySampleSink sink;
    const auto out = r.convert(src, st, sink, {});
    EXPECT_TRUE(out.ok) << out.error;
    if (outcome) *outcome = out;
    return sink.words;
}

// A conversion of `channel` refused with `expected` and nothing written.
inline void expectRefusedConversion(pramo::TRecordingReader& r, const std::string& bytes, int channel,
                                    const std::string& expected, const std::string& what) {
    pramo::MemorySource src(bytes);
    ASSERT_EQ(r.parse(src, {}), "") << what;
    pramo::TConversionSettings st;
    st.channel = channel;
    pramo::TMemorySampleSink sink;
    const auto out = r.convert(src, st, sink, {});
    EXPECT_FALSE(out.ok) << what;
    EXPECT_EQ(out.error, expected) << what;
    EXPECT_TRUE(sink.words.empty()) << what;
}

// Each named fixture of another format is refused by the header check of `code` with `text`; `own` is accepted.
inline void expectWrongFormat(int code, std::initializer_list<const char*> others, const std::string& text, const std::string& own) {
    for (const char* name : others) {
        const std::string bytes = fixtureBytes(name);
        pramo::MemorySource src(bytes);
        const pramo::THeaderCheck check = pramo::CheckRecordingHeader(code, src, {});
        EXPECT_EQ(check.verdict, pramo::TCheckVerdict::Refused) << name;
        EXPECT_EQ(pramo::WrongFormatText(check.phrase), text) << name;
    }
    const std::string bytes = fixtureBytes(own);
    pramo::MemorySource src(bytes);
    EXPECT_TRUE(pramo::CheckRecordingHeader(code, src, {}).accepted()) << own;
}

// Any bytes (a fuzzer's finding): refused with a text, or previewed and converted channel by channel
// with a text for each refusal and the trailer behind each conversion.
inline void expectAnsweredCleanly(pramo::TRecordingReader& r, const std::string& bytes) {
    pramo::MemorySource src(bytes);
    if (!r.parse(src, {}).empty()) return;
    for (const auto& row : r.preview(src, {})) EXPECT_LE(row.size(), static_cast<std::size_t>(pramo::kPreviewLength));
    for (int c = 1; c <= r.channelCount(); ++c) {
        pramo::TConversionSettings st;
        st.channel = c;
        pramo::TMemorySampleSink sink;
        const auto out = r.convert(src, st, sink, {});
        EXPECT_EQ(out.ok ? out.written + 4 : 0u, sink.words.size()) << c;
        EXPECT_EQ(out.ok, out.error.empty()) << c;
    }
}

// Every length up to `dense` bytes, 200 lengths spread over the rest, then the whole file.
inline std::vector<std::size_t> cutLengths(std::size_t size, std::size_t dense = 1024) {
    std::vector<std::size_t> cuts;
    for (std::size_t n = 0; n < std::min(dense, size); ++n) cuts.push_back(n);
    if (size > dense)
        for (std::size_t i = 0; i < 200; ++i) cuts.push_back(dense + (size - dense) * i / 200);
    cuts.push_back(size);
    return cuts;
}

// Each cut of cutLengths is refused with a text, or converts to a prefix of the full conversion followed by the
// trailer; no preview row is longer than `previewLimit`.
inline void truncationTable(const std::function<std::unique_ptr<pramo::TRecordingReader>()>& make, const std::string& bytes,
                            const pramo::TConversionSettings& st, const std::vector<std::int16_t>& full,
                            std::size_t dense = 1024, std::size_t previewLimit = pramo::kPreviewLength) {
    ASSERT_GE(full.size(), 4u);
    int converted = 0;
    for (std::size_t n : cutLengths(bytes.size(), dense)) {
        // A copy of exactly n bytes on the heap, so a read past its end is a read past an allocation.
        const std::string cut(bytes.data(), n);
        pramo::MemorySource src(cut);
        auto r = make();
        const std::string e = r->parse(src, st);
        if (!e.empty()) continue;
        for (const auto& row : r->preview(src, st)) ASSERT_LE(row.size(), previewLimit) << n;
        pramo::TMemorySampleSink sink;
        const auto out = r->convert(src, st, sink, {});
        if (!out.ok) {
            EXPECT_FALSE(out.error.empty()) << n;
            EXPECT_TRUE(sink.words.empty()) << n;
            continue;
        }
        ++converted;
        ASSERT_EQ(sink.words.size(), out.written + 4) << n;
        ASSERT_LE(out.written + 4, full.size()) << n;
        for (std::size_t i = 0; i < out.written; ++i) ASSERT_EQ(sink.words[i], full[i]) << "cut " << n << " sample " << i;
        for (std::size_t i = 0; i < 4; ++i) ASSERT_EQ(sink.words[out.written + i], full[full.size() - 4 + i]) << n;
    }
    EXPECT_GT(converted, 0);
}

} // namespace readertables
