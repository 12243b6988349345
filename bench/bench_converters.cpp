// Converting a 24-hour record of each beat format file, text and binary, to file (about 100,000
// beats; the PowerLab export sampled at 4 Hz): read the source, parse it, judge the RRI text as File >
// Open would, write it through a temporary file. Target on one core: under 100 ms each.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <benchmark/benchmark.h>

#include "analysis/core/RriFile.h"
#include "analysis/interchange/ConvertFrame.h"
#include "analysis/interchange/HolterParsers.h"
#include "analysis/interchange/Parsers.h"

namespace {

using namespace tavrin;

constexpr int kBeats = 100000;

// RR intervals around 800 ms with a slow wave, whole milliseconds.
int rrOf(int i) { return 780 + (i * 37) % 50; }

std::string folder() {
    const std::string f = std::string(VX_BINARY_DIR) + "/bench_converters";
    std::filesystem::create_directories(f);
    return f;
}

std::string makeSource(const char* name, const std::function<std::string()>& text) {
    const std::string path = folder() + "/" + name;
    if (!std::filesystem::exists(path)) {
        const std::string t = text();
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(t.data(), 1, t.size(), f);
        std::fclose(f);
    }
    return path;
}

void Convert(benchmark::State& state, const char* name, const std::function<std::string()>& text,
             const std::function<TConversion(std::string_view)>& convert) {
    const std::string source = makeSource(name, text);
    const std::string target = RriOutputPath(source);
    for (auto _ : state) {
        std::string bytes;
        ReadWholeFile(source, bytes);
        const TConversion c = convert(bytes);
        // Judged as File > Open would take it before it is written, as every conversion is.
        if (!CheckRriText(c.Rri, name).empty()) state.SkipWithError("the record would be refused");
        WriteFileAtomically(target, c.Rri);
        state.counters["lines"] = static_cast<double>(std::count(c.Rri.begin(), c.Rri.end(), '\n'));
    }
}

std::string polar() {
    std::string s = "[Params]\r\nDate=20040315\r\nStartTime=08:00:00.0\r\n[HRData]\r\n";
    for (int i = 0; i < kBeats; ++i) s += std::to_string(rrOf(i)) + "\r\n";
    return s;
}
std::string suunto() {
    std::string s = "[HEADER]\r\nSTARTTIME=20.03.2005 8:00:00 AM\r\n[POINTS]\r\n";
    for (int i = 0; i < kBeats; ++i) s += std::to_string(rrOf(i)) + "\r\n";
    return s;
}
std::string zephyr() {
    std::string s = "export\r\nTimestamp,RtoR\r\n2010/05/12 08:00:00.000,800\r\n";
    for (int i = 0; i < kBeats; ++i) s += "2010/05/12 08:00:00.000," + std::to_string(rrOf(i)) + "\r\n";
    return s;
}
std::string excel() {
    std::string s = "Beat,RR\r\n";
    for (int i = 0; i < kBeats; ++i) s += std::to_string(i) + "," + std::to_string(rrOf(i)) + "\r\n";
    return s;
}
std::string nexfin() {
    std::string s = "\"Time (ms)\",\"RRI (ms)\"\r\n";
    long long t = 28800000;
    for (int i = 0; i < kBeats; ++i) {
        s += "\"" + std::to_string(t) + "\",\"" + std::to_string(rrOf(i)) + "\"\r\n";
        t += rrOf(i);
    }
    return s;
}
std::string finometer() {
    std::string s = "Time;HR;Marker\r\ns;bpm;-\r\n";
    double t = 28800;
    for (int i = 0; i < kBeats; ++i) {
        s += std::to_string(t) + ";" + std::to_string(60000 / rrOf(i)) + (i % 5000 ? ";" : ";mark") + "\r\n";
        t += rrOf(i) / 1000.0;
    }
    return s;
}
std::string powerlab() {
    std::string s = "Time\tRR\r\n";
    int beat = 0, left = rrOf(0) / 250 + 1;
    char line[64];
    for (int i = 0; i < 24 * 3600 * 4; ++i) {
        if (--left == 0) left = rrOf(++beat) / 250 + 1;
        std::snprintf(line, sizeof line, "%.2f\t%d\r\n", i * 0.25, rrOf(beat));
        s += line;
    }
    return s;
}
std::string text() {
    std::string s = "Running time export\r\nn t(ms)\r\n";
    long long t = 0;
    for (int i = 0; i < kBeats; ++i) {
        s += std::to_string(i) + " " + std::to_string(t) + "\r\n";
        t += rrOf(i);
    }
    return s;
}
std::string nerve() {
    std::string s = "<RECORDS>\r\n<date>2005-03-15</date>\r\n<DATA>\r\n";
    for (int i = 0; i < kBeats; ++i) {
        if (i % 20000 == 0) s += "s" + std::to_string(i / 20000) + "\r\n";
        s += "d0." + std::to_string(rrOf(i)) + "\r\n";
    }
    return s + "</DATA>\r\n";
}
std::string freeze() {
    std::string s = "export\r\nfaTrendIBI\r\n";
    for (int i = 0; i < kBeats; ++i) s += std::to_string(rrOf(i)) + ",5\r\n";
    return s + "faTrendTRG\r\n";
}
std::string mini() {
    std::string s;
    long long t = 1000;
    for (int i = 0; i < kBeats; ++i) {
        s += std::to_string(i + 1) + "\t" + std::to_string(t) + "\t0.5\r\n";
        t += rrOf(i);
    }
    return s;
}
std::string cardiax() {
    std::string s;
    long long t = 1000;
    for (int i = 0; i < kBeats; ++i) {
        s += std::to_string(t) + "\r\n";
        t += rrOf(i);
    }
    return s;
}

std::string zymedTxt() {
    std::string s = "Holter Study export\r\nQ 800\r\n";
    for (int i = 0; i < kBeats; ++i) s += (i % 500 == 7 ? "V " : "Q ") + std::to_string(rrOf(i)) + "\r\n";
    return s;
}
std::string burdick() {
    std::string s = "Msec,Beat,RR,HR\r\n";
    long long t = 28800000;
    for (int i = 0; i < kBeats; ++i) {
        s += std::to_string(t) + "," + std::to_string(i) + "," + std::to_string(rrOf(i)) + "," +
             std::to_string(60000 / rrOf(i)) + "\r\n";
        t += rrOf(i);
    }
    return s;
}
std::string mortara() {
    std::string s = "export\r\n\r\n\r\nPatient demographics\r\n\r\nPatient Name: Day\r\nRecord Date: 01/02/2003\r\n";
    for (int i = 8; i <= 22; ++i) s += "Key: value\r\n";
    s += "Num Time label Fail\r\n----\r\n";
    long long t = 0;
    for (int i = 0; i < kBeats; ++i) {
        s += std::to_string(i + 1) + " " + std::to_string(t) + (i % 400 == 9 ? " V 0" : " 0 0") + "\r\n";
        t += rrOf(i);
    }
    return s;
}
std::string minilogger() {
    std::string s = "# ML2000\r\n# ON time: 01/02/2003 08:00:00\r\n#-----\r\n";
    for (int i = 0; i < kBeats; ++i) s += i % 1000 == 5 ? "\r\n" : "\"" + std::to_string(i) + "\";\"" + std::to_string(rrOf(i)) + "\"\r\n";
    return s;
}
std::string reynoldsTxt() {
    std::string s;
    double t = 0;
    char line[64];
    for (int i = 0; i < kBeats; ++i) {
        std::snprintf(line, sizeof line, "%.3f %.3f %d\r\n", t, rrOf(i) / 1000.0, i % 100 == 3 ? 3 : 2);
        s += line;
        t += rrOf(i) / 1000.0;
    }
    return s;
}
std::string reynolds8307() {
    std::string s = "Research export";
    s.resize(132, ' ');
    for (int i = 0; i < kBeats; ++i) {
        const int w = (i % 100 == 3 ? 3 : 2) << 13 | rrOf(i);
        s += static_cast<char>(w & 0xFF);
        s += static_cast<char>(w >> 8);
    }
    return s;
}
std::string reynolds825() {
    std::string s(128, '\0');
    s[0] = 16;
    for (int i = 0; i < kBeats; i += 62) {
        std::string block(128, '\0');
        block[0] = 1;
        block[1] = static_cast<char>(128);
        for (int k = 0; k < 62; ++k) {
            const int n = rrOf(i + k) * 128 / 1000;
            block[size_t(4 + 2 * k)] = static_cast<char>((n >> 8) << 6 | 2);
            block[size_t(5 + 2 * k)] = static_cast<char>(n & 0xFF);
        }
        s += block;
    }
    return s;
}
std::string bea() {
    std::string s;
    long long t = 1000;
    for (int i = 0; i < kBeats; ++i) {
        s += std::to_string(t) + (i % 300 == 17 ? " APC\r\n" : " NORMAL\r\n");
        t += rrOf(i);
    }
    return s;
}
std::string qrs() {
    std::string s(512, '\0');
    for (int i = 0; i < kBeats; ++i) {
        s += static_cast<char>(rrOf(i) / 8);
        s += '\0';
    }
    return s + "\xFF\xFF";
}
std::string mib() {
    std::string s = "MIB header\r\nPatient Name=Day\r\nStart date=01.02.2003\r\nStart time=8:00:00 AM\r\nEnd header\r\nQ 800\r\n";
    for (int i = 0; i < kBeats; ++i) s += "N " + std::to_string(rrOf(i)) + "\r\n";
    return s;
}

TCsvSettings csv(int offset, int column, int format) {
    TCsvSettings s;
    s.Offset = offset;
    s.Column = column;
    s.DataFormat = format;
    s.Gain = 1;
    s.MarkerColumn = 3;
    s.MarkersOn = format == 1;
    return s;
}

} // namespace

BENCHMARK_CAPTURE(Convert, Polar, "day.hrm", polar, [](std::string_view b) { return ConvertPolar(b, false); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, Suunto, "day.sdf", suunto, ConvertSuunto)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, Zephyr, "zephyr.csv", zephyr, ConvertZephyr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, Excel, "excel.csv", excel,
                  [](std::string_view b) { return ConvertCsv(b, TCsvKind::Excel, csv(1, 2, 0), {}); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, Nexfin, "nexfin.csv", nexfin,
                  [](std::string_view b) { return ConvertCsv(b, TCsvKind::Nexfin, csv(1, 2, 0), {}); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, Finometer, "day.out", finometer,
                  [](std::string_view b) { return ConvertCsv(b, TCsvKind::Finometer, csv(2, 2, 1), {}); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, PowerLab, "day_powerlab.txt", powerlab,
                  [](std::string_view b) { return ConvertChart(b, TChartSettings{0, 1, 1, 0}, {}); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, Text, "day_text.txt", text,
                  [](std::string_view b) { return ConvertText(b, TTextSettings{2, 1, 1, 2}, {}); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, NerveExpress, "day.hrv", nerve, ConvertNerveExpress)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, FreezeFramer, "day.dat", freeze, ConvertFreezeFramer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, MiniAnalysis, "day.asc", mini, ConvertMiniAnalysis)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, Cardiax, "day.crx", cardiax, ConvertCardiax)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(Convert, ZymedTxt, "day_zymed.txt", zymedTxt,
                  [](std::string_view b) { return ConvertZymedTxt(b, false, 1); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, Burdick, "day.txb", burdick,
                  [](std::string_view b) { return ConvertBurdick(b, TBurdickSettings{1, 2, 1, 0, true, 20}); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, Mortara, "day_mortara.txt", mortara,
                  [](std::string_view b) { return ConvertMortara(b, TMortaraSettings{1000, 10, true, 20}, "day"); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, MiniLogger, "day.hr_", minilogger, [](std::string_view b) { return ConvertMiniLogger(b, 3, 1); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, ReynoldsTxt, "day_reynolds.txt", reynoldsTxt,
                  [](std::string_view b) { return ConvertReynoldsTxt(b, TReynoldsSettings{}); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, Reynolds8307, "day8307.dat", reynolds8307,
                  [](std::string_view b) { return ConvertReynoldsDat(b, TReynoldsSettings{}); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, Reynolds825, "day825.dat", reynolds825,
                  [](std::string_view b) { return ConvertReynoldsDat(b, TReynoldsSettings{}); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, ZymedBea, "day.bea", bea,
                  [](std::string_view b) { return ConvertBea(b, TBeaSettings{true, true, true, true, 20}); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, MarquetteQrs, "day.qrs", qrs, ConvertMarquetteQrs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, MarquetteMib, "day.mib", mib, ConvertMarquetteMib)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
