// Converting one hour of ECG at 1000 Hz into the sample file with the readers of the binary formats
// (Custo med, DSI Ponemah raw, AcqKnowledge with channels at their own rates; target under 1 s each) and of the text and XML formats (med-NATIC,
// Mortara, text recordings, DSI Ponemah ASCII, Cardiax CSV; target under 5 s each). Each recording is written once per run into a temporary folder; every iteration
// parses the header, reads the preview the window shows and converts one channel from the file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "fileprep/import/AcqRecord.h"
#include "fileprep/import/CsvRecord.h"
#include "fileprep/import/CustoRecord.h"
#include "fileprep/import/DsiAsciiRecord.h"
#include "fileprep/import/DsiRecord.h"
#include "fileprep/import/MedNaticRecord.h"
#include "fileprep/import/MortaraRecord.h"
#include "fileprep/import/TextRecord.h"

namespace {

namespace fs = std::filesystem;

constexpr long kSeconds = 3600;
constexpr long kRate = 1000;

// The inputs, in the build folder as the other benches' records (not in a shared /tmp).
const fs::path& folder() {
    static const fs::path dir = [] {
        fs::path d = fs::path(VX_BINARY_DIR) / "bench_pramo_readers";
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// An ECG-like wave in microvolts: a narrow R wave every 800 ms on a slow sine.
int ecg(long i, int lead = 0) {
    const int phase = static_cast<int>(i % 800);
    int v = static_cast<int>(300 * std::sin(i * 0.0013 + lead));
    if (phase < 20) v += (1200 - 60 * phase) * (lead % 3 + 1) / 2;
    return v;
}

void put(std::string& s, std::uint32_t v, int bytes, bool big) {
    for (int k = 0; k < bytes; ++k) {
        const int shift = 8 * (big ? bytes - 1 - k : k);
        s += static_cast<char>((v >> shift) & 0xFF);
    }
}

// Frames of nine 32-bit values: electrodes a, b, c and V1..V6.
const std::string& custoHour() {
    static const std::string path = [] {
        const std::string p = (folder() / "hour.cus").string();
        std::ofstream f(p, std::ios::binary);
        std::string block;
        for (long i = 0; i < kSeconds * kRate; ++i) {
            put(block, 0, 4, false);
            put(block, static_cast<std::uint32_t>(ecg(i)), 4, false);
            put(block, static_cast<std::uint32_t>(ecg(i, 1)), 4, false);
            for (int c = 0; c < 6; ++c) put(block, static_cast<std::uint32_t>(ecg(i, 2 + c)), 4, false);
            if (block.size() > (1u << 20)) {
                f << block;
                block.clear();
            }
        }
        f << block;
        return p;
    }();
    return path;
}

// Variant 1 (big-endian, eight physical channels, 1, 2 and 5 enabled, interval 10 x 0.1 ms), one
// block a second.
const std::string& dsiHour() {
    static const std::string path = [] {
        const std::string p = (folder() / "hour.raw").string();
        std::string h = std::string("\x55\xAA\xAA\x51", 4);
        put(h, 2026, 2, true);
        h += std::string("\x0C\x0E\x08\x00\x00\x00", 6);
        h += std::string(4 + 40 + 128, '\0');
        put(h, 10, 2, true);
        h += std::string(5, '\0');
        const bool enabled[8] = {true, true, false, false, true, false, false, false};
        for (bool e : enabled) {
            h += static_cast<char>(e ? 1 : 0);
            h += '\0';
            put(h, 1, 2, true);
            h += std::string(8, '\0');
        }
        for (int c = 0; c < 8; ++c) {
            h += std::string(4, '\0');
            put(h, 0x3F800000, 4, true); // scale 1.0f
            h += std::string(9, '\0');
        }
        std::ofstream f(p, std::ios::binary);
        f << h;
        for (long s = 0; s < kSeconds; ++s) {
            std::string block;
            put(block, 0, 4, true);
            put(block, 0, 4, true);
            put(block, 3 * 2 * kRate, 4, true);
            block += std::string(2 + 16, '\0');
            for (long k = 0; k < kRate; ++k)
                for (int lead = 0; lead < 3; ++lead) put(block, static_cast<std::uint32_t>(ecg(s * kRate + k, lead)), 2, true);
            f << block;
        }
        return p;
    }();
    return path;
}

// One line a second: a time stamp, then 1000 values in volts with a decimal comma, TAB separated.
const std::string& medNaticHour() {
    static const std::string path = [] {
        const std::string p = (folder() / "hour.txt").string();
        std::ofstream f(p, std::ios::binary);
        char value[32];
        for (long s = 0; s < kSeconds; ++s) {
            std::string line = std::to_string(80000 + s);
            for (long k = 0; k < kRate; ++k) {
                std::snprintf(value, sizeof value, "\t%.6f", ecg(s * kRate + k) / 1e6);
                for (char* c = value; *c; ++c)
                    if (*c == '.') *c = ',';
                line += value;
            }
            f << line << "\r\n";
        }
        return p;
    }();
    return path;
}

// Lines of a text file built by `line` for every sample of the hour, after `header`.
std::string textHour(const char* name, const std::string& header, void (*line)(long i, char* out, std::size_t n)) {
    const std::string p = (folder() / name).string();
    std::ofstream f(p, std::ios::binary);
    std::string block = header;
    char buf[96];
    for (long i = 0; i < kSeconds * kRate; ++i) {
        line(i, buf, sizeof buf);
        block += buf;
        if (block.size() > (1u << 20)) {
            f << block;
            block.clear();
        }
    }
    f << block;
    return p;
}

// A text recording: the time in seconds, a TAB and the ECG in millivolts, lines ended by CR LF.
const std::string& plainTextHour() {
    static const std::string path = textHour("hour_text.txt", "", [](long i, char* out, std::size_t n) {
        std::snprintf(out, n, "%.3f\t%.3f\r\n", i / 1000.0, ecg(i) / 1000.0);
    });
    return path;
}

// A DSI Ponemah ASCII export: header, "Conversion:" block, then the time and two channels in mV.
const std::string& dsiAsciiHour() {
    static const std::string path =
        textHour("hour_dsia.asc", "Ponemah export\n2026-12-14\nConversion: ASCII\nunits mV\nchannels 2\n---\n",
                 [](long i, char* out, std::size_t n) {
                     std::snprintf(out, n, "%.3f %.3f %.3f\n", i / 1000.0, ecg(i) / 1000.0, ecg(i, 1) / 1000.0);
                 });
    return path;
}

// A Cardiax CSV export: three leads in microvolts, comma separated.
const std::string& csvHour() {
    static const std::string path = textHour("hour_csv.csv", "", [](long i, char* out, std::size_t n) {
        std::snprintf(out, n, "%d,%d,%d\r\n", ecg(i), ecg(i, 1), ecg(i, 2));
    });
    return path;
}

// An annotated-ECG record with leads I, II and V1 (increment 0.001 s), 40 values a line.
const std::string& mortaraHour() {
    static const std::string path = [] {
        const std::string p = (folder() / "hour.xml").string();
        std::ofstream f(p, std::ios::binary);
        f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AnnotatedECG xmlns=\"urn:hl7-org:v3\">\n"
             "  <id root=\"61d1a24f-b47e-41aa-ae95-f8ac302f4eeb\"/>\n"
             "  <code code=\"93000\" codeSystem=\"2.16.840.1.113883.6.12\"/>\n"
             "  <effectiveTime><low value=\"20261214080000\"/></effectiveTime>\n  <component><series>\n"
             "    <sequence>\n      <code code=\"TIME_ABSOLUTE\" codeSystem=\"2.16.840.1.113883.5.4\"/>\n"
             "      <value xsi:type=\"GLIST_TS\">\n        <head value=\"20261214080000.000\"/>\n"
             "        <increment value=\"0.001\" unit=\"s\"/>\n      </value>\n    </sequence>\n";
        const char* codes[] = {"MDC_ECG_LEAD_I", "MDC_ECG_LEAD_II", "MDC_ECG_LEAD_V1"};
        for (int lead = 0; lead < 3; ++lead) {
            f << "    <sequence>\n      <code code=\"" << codes[lead] << "\" codeSystem=\"2.16.840.1.113883.6.24\"/>\n"
              << "      <value xsi:type=\"SLIST_PQ\">\n        <origin value=\"0\" unit=\"uV\"/>\n"
              << "        <scale value=\"2.5\" unit=\"uV\"/>\n        <digits>\n";
            std::string line;
            for (long i = 0; i < kSeconds * kRate; ++i) {
                line += std::to_string(ecg(i, lead));
                line += (i + 1) % 40 ? ' ' : '\n';
                if (line.size() > (1u << 20)) {
                    f << line;
                    line.clear();
                }
            }
            f << line << "        </digits>\n      </value>\n    </sequence>\n";
        }
        f << "  </series></component>\n</AnnotatedECG>\n";
        return p;
    }();
    return path;
}

// AcqKnowledge (version 38) at a base rate of 2000 Hz: four channels of the given sample dividers
// (16-bit but for a 64-bit third), the ECG in channel 2 every second tick (1000 Hz), interleaved by
// ticks, then an empty marker block.
std::string acqHour(const char* name, const std::uint32_t (&dividers)[4]) {
    const std::string p = (folder() / name).string();
    std::ofstream f(p, std::ios::binary);
    auto at = [](std::string& s, std::size_t o, const auto& v) { s.replace(o, sizeof v, reinterpret_cast<const char*>(&v), sizeof v); };
    std::string h(256, '\0');
    at(h, 2, std::int32_t{38});       // version
    at(h, 6, std::int32_t{256});      // first channel header
    at(h, 10, std::uint16_t{4});      // channels
    at(h, 16, 0.5);                   // ms a tick
    const int sizes[4] = {2, 2, 8, 2};
    const std::uint64_t ticks = 2 * kSeconds * kRate;
    for (int c = 0; c < 4; ++c) {
        std::string ch(252, '\0');
        at(ch, 0, std::int32_t{252});
        at(ch, 60, 1000.0); // volt scale
        at(ch, 88, static_cast<std::uint32_t>((ticks + dividers[c] - 1) / dividers[c]));
        at(ch, 92, 1.0);    // amplitude scale
        at(ch, 250, static_cast<std::uint16_t>(dividers[c]));
        h += ch;
    }
    put(h, 4, 2, false);
    put(h, 0, 2, false);
    for (int c = 0; c < 4; ++c) {
        put(h, static_cast<std::uint32_t>(sizes[c]), 2, false);
        put(h, sizes[c] == 8 ? 1 : 2, 2, false);
    }
    f << h;
    std::string block;
    std::uint64_t taken[4] = {};
    for (std::uint64_t t = 0; t < ticks; ++t) {
        for (int c = 0; c < 4; ++c) {
            if (t % dividers[c]) continue;
            const long k = static_cast<long>(taken[c]++);
            if (sizes[c] == 8) {
                const double v = 0.001 * k;
                block.append(reinterpret_cast<const char*>(&v), 8);
            } else {
                put(block, static_cast<std::uint32_t>(c == 1 ? ecg(k) : k % 1000), 2, false);
            }
        }
        if (block.size() > (1 << 20)) {
            f << block;
            block.clear();
        }
    }
    put(block, 0, 8, false);
    f << block;
    return p;
}

// Header, preview and conversion of one channel, as Continue runs them.
void convertHour(benchmark::State& state, pramo::TRecordingReader& r, const std::string& recording,
                 pramo::TConversionSettings st) {
    const std::string out = (folder() / "Temp1.tmp").string();
    std::uint64_t written = 0;
    for (auto _ : state) {
        pramo::FileSource src(recording);
        if (const std::string e = r.parse(src, st); !e.empty()) {
            state.SkipWithError(e.c_str());
            return;
        }
        r.preview(src, st);
        pramo::TFileSampleSink sink(out);
        const auto res = r.convert(src, st, sink, {});
        if (!res.ok) {
            state.SkipWithError(res.error.c_str());
            return;
        }
        written = res.written;
    }
    if (written != static_cast<std::uint64_t>(kSeconds * kRate)) state.SkipWithError("not an hour of samples");
    state.counters["samples"] = static_cast<double>(written);
    state.counters["MB"] = static_cast<double>(fs::file_size(recording)) / 1e6;
}

void CustoMedHour(benchmark::State& state) {
    custoHour();
    pramo::TCustoReader r;
    pramo::TConversionSettings st;
    st.channel = 2; // lead II, c - a
    convertHour(state, r, custoHour(), st);
}
BENCHMARK(CustoMedHour)->Unit(benchmark::kMillisecond)->Iterations(3);

void DsiRawHour(benchmark::State& state) {
    dsiHour();
    pramo::TDsiReader r;
    pramo::TConversionSettings st;
    st.channel = 2;
    convertHour(state, r, dsiHour(), st);
}
BENCHMARK(DsiRawHour)->Unit(benchmark::kMillisecond)->Iterations(3);

// Dividers 1, 2, 512, 1 as a real recording has them: one period of 512 ticks repeats.
void AcqDividedHour(benchmark::State& state) {
    static const std::string path = acqHour("hour_div.acq", {1, 2, 512, 1});
    pramo::TAcqReader r;
    pramo::TConversionSettings st;
    st.channel = 2;
    convertHour(state, r, path, st);
}
BENCHMARK(AcqDividedHour)->Unit(benchmark::kMillisecond)->Iterations(3);

// Dividers whose period (2 x 4001 x 4003 ticks) is too long to keep: every offset worked out on its own.
void AcqDividedHourLongPeriod(benchmark::State& state) {
    static const std::string path = acqHour("hour_div_long.acq", {1, 2, 4001, 4003});
    pramo::TAcqReader r;
    pramo::TConversionSettings st;
    st.channel = 2;
    convertHour(state, r, path, st);
}
BENCHMARK(AcqDividedHourLongPeriod)->Unit(benchmark::kMillisecond)->Iterations(3);

void MedNaticHour(benchmark::State& state) {
    medNaticHour();
    pramo::TMedNaticReader r;
    convertHour(state, r, medNaticHour(), {});
}
BENCHMARK(MedNaticHour)->Unit(benchmark::kMillisecond)->Iterations(3);

void MortaraHour(benchmark::State& state) {
    mortaraHour();
    pramo::TMortaraReader r;
    pramo::TConversionSettings st;
    st.channel = 2;
    convertHour(state, r, mortaraHour(), st);
}
BENCHMARK(MortaraHour)->Unit(benchmark::kMillisecond)->Iterations(3);

void TextHour(benchmark::State& state) {
    pramo::TTextLayout layout;
    layout.TextSeparator = 0;
    layout.TextColumnCount = 2;
    layout.TextColumn = 2;
    pramo::TTextReader r(layout);
    pramo::TConversionSettings st;
    st.channel = 2;
    st.rate = kRate;
    st.gain = 1000;
    convertHour(state, r, plainTextHour(), st);
}
BENCHMARK(TextHour)->Unit(benchmark::kMillisecond)->Iterations(3);

void DsiAsciiHour(benchmark::State& state) {
    pramo::TDsiAsciiReader r;
    pramo::TConversionSettings st;
    st.channel = 1;
    convertHour(state, r, dsiAsciiHour(), st);
}
BENCHMARK(DsiAsciiHour)->Unit(benchmark::kMillisecond)->Iterations(3);

void CsvHour(benchmark::State& state) {
    pramo::TCsvReader r;
    pramo::TConversionSettings st;
    st.channel = 2;
    st.rate = kRate;
    convertHour(state, r, csvHour(), st);
}
BENCHMARK(CsvHour)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
