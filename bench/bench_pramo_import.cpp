// Converting a 24-hour EDF recording (ECG at 1000 Hz and a 25-Hz signal, records of 1 s) into the
// sample file, then band-pass filtering that file. Targets on one core: conversion under 2 s;
// conversion, band-pass, detection and beat-list load together under 5 s. Also the road of a day-long
// one-channel binary device file at 500 Hz (block-structured, so the detector rewrites the sample file
// without its block heads first): its peak memory is that of the process, e.g. under /usr/bin/time -v
// with --benchmark_filter=BinaryDay; the road streams, so it stays far below the file's 86 MB.
// And the header of a day-long EDF+ discontinuous recording (ECG at 512 Hz and the annotation signal,
// 86400 records of 1 s, each with its onset), which File > Open reads once: it reads every record's
// onset to find a gap. And Repository > Open's refusal of an entry whose beat list is 400 MB of NUL
// bytes, and its reading and copying of a day's entry.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "fileprep/core/BeatFile.h"
#include "fileprep/core/IIRFILDelf.h"
#include "fileprep/core/RWaveDetector.h"
#include "fileprep/core/Repository.h"
#include "fileprep/import/BinRecord.h"
#include "fileprep/import/EdfRecord.h"

namespace {

namespace fs = std::filesystem;

std::string field(const std::string& s, std::size_t n) {
    std::string f = s.substr(0, n);
    f.resize(n, ' ');
    return f;
}

// The inputs, in the build folder as the other benches' records (not in a shared /tmp).
const fs::path& folder() {
    static const fs::path dir = [] {
        fs::path d = fs::path(VX_BINARY_DIR) / "bench_pramo_import";
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// The header of two signals in 86400 records of 1 s, started 14.12.26 at `time`.
struct DaySignal {
    const char *label, *dimension, *physMin, *physMax, *digMin, *digMax;
    int perRecord;
};
std::string dayHeader(const char* time, const char* reserved, const std::array<DaySignal, 2>& s) {
    std::string h = field("0", 8) + field("X X X X", 80) + field("Startdate 14-DEC-2026 X X X", 80) +
                    field("14.12.26", 8) + field(time, 8) + field("768", 8) + field(reserved, 44) +
                    field("86400", 8) + field("1", 8) + field("2", 4);
    h += field(s[0].label, 16) + field(s[1].label, 16) + field("", 160) + field(s[0].dimension, 8) + field(s[1].dimension, 8);
    h += field(s[0].physMin, 8) + field(s[1].physMin, 8) + field(s[0].physMax, 8) + field(s[1].physMax, 8);
    h += field(s[0].digMin, 8) + field(s[1].digMin, 8) + field(s[0].digMax, 8) + field(s[1].digMax, 8);
    h += field("", 160) + field(std::to_string(s[0].perRecord), 8) + field(std::to_string(s[1].perRecord), 8) + field("", 64);
    return h;
}

// Written once per run: 86400 records of 1000 ECG samples (a beat every 800 ms) and 25 samples.
const std::string& dayEdf() {
    static const std::string path = [] {
        const std::string p = (folder() / "day.edf").string();
        std::ofstream f(p, std::ios::binary);
        f << dayHeader("08.00.00", "", {{{"ECG", "uV", "-1000", "1000", "-32768", "32767", 1000},
                                         {"Resp", "mV", "-5", "5", "-2048", "2047", 25}}});
        std::vector<char> rec(2 * 1025);
        for (long r = 0; r < 86400; ++r) {
            for (int k = 0; k < 1000; ++k) {
                const long i = r * 1000 + k;
                const int phase = static_cast<int>(i % 800);
                int v = static_cast<int>(2000 * std::sin(i * 0.0013));
                if (phase < 20) v += 16000 - 800 * phase;
                rec[2 * k] = static_cast<char>(v & 0xFF);
                rec[2 * k + 1] = static_cast<char>((v >> 8) & 0xFF);
            }
            for (int k = 0; k < 25; ++k) {
                const int v = static_cast<int>(1500 * std::sin((r * 25 + k) * 0.05));
                rec[2000 + 2 * k] = static_cast<char>(v & 0xFF);
                rec[2000 + 2 * k + 1] = static_cast<char>((v >> 8) & 0xFF);
            }
            f.write(rec.data(), static_cast<std::streamsize>(rec.size()));
        }
        return p;
    }();
    return path;
}

// Written once per run: 86400 records of 512 ECG samples and 30 annotation words ("+r" 0x14 0x14).
const std::string& dayEdfPlusD() {
    static const std::string path = [] {
        constexpr int ecg = 512, words = 30;
        const std::string p = (folder() / "day_d.edf").string();
        std::ofstream f(p, std::ios::binary);
        f << dayHeader("22.00.00", "EDF+D", {{{"ECG", "uV", "-1000", "1000", "-32768", "32767", ecg},
                                              {"EDF Annotations", "", "-1", "1", "-32768", "32767", words}}});
        std::vector<char> rec(2 * (ecg + words), 0);
        for (int r = 0; r < 86400; ++r) {
            for (int k = 0; k < ecg; ++k) rec[2 * static_cast<std::size_t>(k)] = static_cast<char>((r + k) % 200);
            char tal[2 * words] = {};
            std::snprintf(tal, sizeof tal, "+%d\x14\x14", r);
            std::copy(tal, tal + sizeof tal, rec.begin() + 2 * ecg);
            f.write(rec.data(), static_cast<std::streamsize>(rec.size()));
        }
        return p;
    }();
    return path;
}

void EdfPlusDHeaderOfADay(benchmark::State& state) {
    const std::string& path = dayEdfPlusD();
    for (auto _ : state) {
        pramo::FileSource src(path);
        const pramo::TEdfParse p = pramo::ParseEdfHeader(src);
        if (!p.ok) state.SkipWithError(p.error.c_str());
        benchmark::DoNotOptimize(p.header.signalCount);
    }
}
BENCHMARK(EdfPlusDHeaderOfADay)->Unit(benchmark::kMillisecond)->Iterations(10);

bool convertDay(const std::string& out, double gain = 0.25) {
    pramo::FileSource src(dayEdf());
    pramo::TEdfReader r;
    pramo::TConversionSettings st;
    st.gain = gain;
    if (!r.parse(src, st).empty()) return false;
    pramo::TFileSampleSink sink(out);
    return r.convert(src, st, sink, {}).ok;
}

void EdfConversionOfADay(benchmark::State& state) {
    const std::string out = (folder() / "Temp1.tmp").string();
    dayEdf();
    for (auto _ : state)
        if (!convertDay(out)) state.SkipWithError("conversion failed");
    state.counters["samples"] = 86400.0 * 1000;
}
BENCHMARK(EdfConversionOfADay)->Unit(benchmark::kMillisecond)->Iterations(3);

void EdfConversionAndBandPassOfADay(benchmark::State& state) {
    const std::string out = (folder() / "Temp1.tmp").string();
    const std::string filtered = (folder() / "Temp4.tmp").string();
    dayEdf();
    for (auto _ : state) {
        if (!convertDay(out)) state.SkipWithError("conversion failed");
        const auto f = pramo::FilterSampleFile(pramo::BandPass, 0, 5, 35, out, filtered, 1000);
        if (f.Error) state.SkipWithError(f.Error->c_str());
    }
}
BENCHMARK(EdfConversionAndBandPassOfADay)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole road of a day's recording after Continue: conversion (at a gain that puts the R waves
// at about 1000 units), band-pass into the filtered file, detection into the beat list and loading
// the beat list as the RR view does.
void EdfConversionBandPassDetectionAndBeatListOfADay(benchmark::State& state) {
    const std::string out = (folder() / "Temp1.tmp").string();
    const std::string filtered = (folder() / "Temp4.tmp").string();
    const std::string list = (folder() / "Temp.tmp").string();
    dayEdf();
    std::vector<double> time(1000001), rr(1000001);
    std::int32_t beats = 0;
    for (auto _ : state) {
        if (!convertDay(out, 1.0)) state.SkipWithError("conversion failed");
        const auto f = pramo::FilterSampleFile(pramo::BandPass, 0, 5, 35, out, filtered, 1000);
        if (f.Error) state.SkipWithError(f.Error->c_str());
        pramo::TData2RROptions o;
        o.RateFactor = 1000 / 500.0;
        if (pramo::Data2RR(filtered, list, o).Error) state.SkipWithError("detection failed");
        std::ifstream in(list, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        beats = pramo::ParseBeatList(bytes, false, time.data(), rr.data(), 1000001).count;
    }
    state.counters["beats"] = beats;
}
BENCHMARK(EdfConversionBandPassDetectionAndBeatListOfADay)->Unit(benchmark::kMillisecond)->Iterations(2);

// Written once per run: a 269-byte header whose bytes 56 .. 60 sum to 536, then blocks of a 15-byte
// head and 2000 samples (x 16, as the device stores them) of a beat every 800 ms.
const std::string& dayBlockFile() {
    static const std::string path = [] {
        const std::string p = (folder() / "day_blocks.bin").string();
        std::string header(269, '\0');
        header[55] = static_cast<char>(200);
        header[56] = static_cast<char>(200);
        header[57] = 100;
        header[58] = 30;
        header[59] = 6;
        std::ofstream f(p, std::ios::binary);
        f << header;
        std::vector<char> block(15 + 4000, '\x55');
        for (long i = 0; i < 86400L * 500;) {
            for (int k = 0; k < 2000; ++k, ++i) {
                const int phase = static_cast<int>(i % 400);
                int v = static_cast<int>(200 * std::sin(i * 0.0026));
                if (phase < 10) v += 1600 - 160 * phase;
                v *= 16;
                block[15 + 2 * k] = static_cast<char>(v & 0xFF);
                block[15 + 2 * k + 1] = static_cast<char>((v >> 8) & 0xFF);
            }
            f.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        return p;
    }();
    return path;
}

// The road after Continue of the one-channel binary reader on a day at 500 Hz: conversion, the block
// heads stripped from the sample file, detection and the beat list loaded.
void BinaryDayConversionStripDetectionAndBeatList(benchmark::State& state) {
    const std::string out = (folder() / "Temp1.tmp").string();
    const std::string list = (folder() / "Temp.tmp").string();
    dayBlockFile();
    std::vector<double> time(1000001), rr(1000001);
    std::int32_t beats = 0;
    for (auto _ : state) {
        pramo::FileSource src(dayBlockFile());
        pramo::TBinReader r;
        pramo::TConversionSettings st;
        st.rate = 500;
        pramo::TFileSampleSink sink(out);
        if (!r.parse(src, st).empty() || !r.convert(src, st, sink, {}).ok) state.SkipWithError("conversion failed");
        pramo::TData2RROptions o;
        o.StripHeaders = true;
        const auto d = pramo::Data2RR(out, list, o);
        if (d.Error || !d.HeadersStripped) state.SkipWithError("detection failed");
        std::ifstream in(list, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        beats = pramo::ParseBeatList(bytes, false, time.data(), rr.data(), 1000001).count;
    }
    state.counters["beats"] = beats;
}
BENCHMARK(BinaryDayConversionStripDetectionAndBeatList)->Unit(benchmark::kMillisecond)->Iterations(2);

// Repository > Open's reading of an entry whose beat list is 400 MB of NUL bytes (a sparse file):
// refused at its first byte, before anything is copied. Target: well under a second.
void RepositoryEntryOfNulBytesRefused(benchmark::State& state) {
    const fs::path rpr = folder() / "nul.rpr", into = folder() / "restored";
    std::error_code ec;
    fs::remove(rpr, ec);
    { std::ofstream(rpr, std::ios::binary); }
    fs::resize_file(rpr, std::uintmax_t(400) << 20);
    fs::create_directories(into);
    for (auto _ : state) {
        const std::string why = pramo::RestoreRepositoryEntry(rpr.string(), into.string());
        if (why.find("binary data") == std::string::npos || !fs::is_empty(into)) state.SkipWithError("not refused");
        benchmark::DoNotOptimize(why);
    }
    fs::remove(rpr, ec);
}
BENCHMARK(RepositoryEntryOfNulBytesRefused)->Unit(benchmark::kMillisecond);

// Repository > Open's reading and copying of a day's entry as Pramo saves it: 108,000 beat lines of
// 800 ms, the samples of a day at 500 Hz (43,200,000 words and the closing words, a sparse file) and
// 255 markers spread over the day.
void RepositoryEntryOfADayRestored(benchmark::State& state) {
    const fs::path rpr = folder() / "day.rpr", into = folder() / "restored-day";
    const fs::path rpd = fs::path(rpr).replace_extension("rpd"), rpe = fs::path(rpr).replace_extension("rpe");
    {
        std::ofstream beats(rpr, std::ios::binary);
        for (long t = 800; t <= 86400000L; t += 800) beats << t << ".00\t800.00\r\n";
        std::ofstream markers(rpe, std::ios::binary);
        for (int k = 1; k <= 255; ++k) markers << k * 300000L << "\tMarker " << k << "\r\n";
    }
    {
        std::ofstream(rpd, std::ios::binary).close();
        fs::resize_file(rpd, std::uintmax_t(86400) * 500 * 2);
        std::ofstream(rpd, std::ios::binary | std::ios::app) << pramo::SampleTrailer(500);
    }
    fs::create_directories(into);
    for (auto _ : state) {
        const std::string why = pramo::RestoreRepositoryEntry(rpr.string(), into.string());
        if (!why.empty()) state.SkipWithError(why.c_str());
    }
    std::error_code ec;
    for (const fs::path& p : {rpr, rpd, rpe}) fs::remove(p, ec);
    fs::remove_all(into, ec);
}
BENCHMARK(RepositoryEntryOfADayRestored)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
