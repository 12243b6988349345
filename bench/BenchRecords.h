#pragma once
// Records and a silent prompter shared by the benchmarks.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/exec/Exec.h"
#include "platform/ui/Ui.h"

namespace bench {

namespace fs = std::filesystem;

// Answers nothing and shows nothing, so the load runs without a display.
class SilentUi final : public platform::ui::Prompter {
public:
    int message(platform::ui::MsgKind, const std::string&, const std::string&, int, int def) override {
        return def;
    }
    void beep(platform::ui::BeepKind) override {}
    std::optional<platform::ui::FileChoice> openFile(const platform::ui::FileRequest&) override { return {}; }
    std::optional<platform::ui::FileChoice> saveFile(const platform::ui::FileRequest&) override { return {}; }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> inputText(const std::string&, const std::string&,
                                         const std::string&) override {
        return {};
    }
    int execDialog(QDialog&) override { return 0; }
};

// A beat series like a Holter record: slow and respiratory waves and some scatter, written in the
// converters' layout (header, then elapsed ms and RR ms with two decimals, tab separated).
inline void writeRecord(const std::string& path, double hours, int64_t beats) {
    std::ofstream f(path, std::ios::binary);
    f << "12.03.2009\t8:00:00\r\n";
    uint32_t seed = 12345;
    double t = 0;
    char line[64];
    for (int64_t i = 0;; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 60.0;
        const double rr =
            850 + 80 * std::sin(2 * M_PI * t / 25.0) + 40 * std::sin(2 * M_PI * t / 4.0) + noise;
        std::snprintf(line, sizeof line, "%.2f\t%.2f\r\n", t * 1000, rr);
        f << line;
        t += rr / 1000;
        if (beats > 0 ? i + 1 >= beats : t >= hours * 3600) break;
    }
}

// The record from the generator tool when it writes one, else made here.
inline std::string record(const std::string& name, const std::vector<std::string>& genArgs, double hours,
                   int64_t beats) {
    const fs::path dir = fs::path(VX_BINARY_DIR) / "bench_rri";
    fs::create_directories(dir);
    const std::string path = (dir / name).string();
    std::error_code ec;
    if (fs::exists(path, ec) && fs::file_size(path, ec) > 0) return path;
    std::vector<std::string> args = genArgs;
    args.insert(args.end(), {"--out", path});
    platform::exec::start(VX_GENRRI, args, true);
    if (!fs::exists(path, ec) || fs::file_size(path, ec) == 0) writeRecord(path, hours, beats);
    return path;
}

inline const std::string& dayRecord() {
    static const std::string p = record("day.RRI", {"--hours", "24"}, 24, 0);
    return p;
}
inline const std::string& millionRecord() {
    static const std::string p = record("million.RRI", {"--beats", "1000000"}, 0, 1000000);
    return p;
}

} // namespace bench
