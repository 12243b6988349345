#include "fileprep/core/Repository.h"

#include <algorithm>
#include <filesystem>

#include "fileprep/core/SampleFile.h"

namespace pramo {

namespace fs = std::filesystem;

namespace {
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}
bool isRepositoryExt(const fs::path& p) {
    const std::string e = lower(p.extension().string());
    return e == ".rpr" || e == ".rpd" || e == ".rpe";
}
bool regularFileIn(const fs::path& p, const fs::path& folder) {
    std::error_code ec;
    const auto st = fs::symlink_status(p, ec);
    if (ec || !fs::is_regular_file(st)) return false;
    return fs::equivalent(p.parent_path(), folder, ec) && !ec;
}
} // namespace

std::string RepositoryEntryFile(const std::string& openedFilePath, const std::string& ext) {
    return fs::path(openedFilePath).filename().replace_extension(ext).string();
}

std::optional<int16_t> SampleTrailerRate(std::string_view bytes) {
    if (bytes.size() < 8) return std::nullopt;
    std::array<int16_t, 4> w{};
    DecodeSampleWords(reinterpret_cast<const unsigned char*>(bytes.data() + (bytes.size() & ~std::size_t(1)) - 8), 4,
                      w.data());
    const TSampleTrailer t = SampleTrailerOf(w);
    if (!t.Present) return std::nullopt;
    return static_cast<int16_t>(t.Rate);
}

std::string SampleTrailer(int16_t rate) {
    const auto w = SampleTrailerWordsFor(rate);
    std::string out(8, '\0');
    EncodeSampleWords(w.data(), 4, reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

double RateFactorOf(std::string_view sampleBytes) {
    const auto rate = SampleTrailerRate(sampleBytes);
    return rate ? *rate / 500.0 : 1.0;
}

std::vector<std::string> DeleteRepositoryEntry(const std::string& folder, const std::string& selected,
                                               std::string* problem) {
    std::vector<std::string> removed;
    const fs::path sel(selected);
    std::error_code ec;
    if (lower(sel.extension().string()) != ".rpr" || !regularFileIn(sel, folder)) {
        if (problem) *problem = "The selected file is no entry of the Repository.";
        return removed;
    }
    for (const char* ext : kRepositoryExts) {
        fs::path p = sel;
        p.replace_extension(ext);
        if (!regularFileIn(p, folder)) continue;
        if (fs::remove(p, ec)) removed.push_back(p.string());
    }
    return removed;
}

std::vector<std::string> DeleteAllRepositoryFiles(const std::string& folder) {
    std::vector<std::string> removed;
    std::error_code ec;
    std::vector<fs::path> victims;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (isRepositoryExt(e.path()) && regularFileIn(e.path(), folder)) victims.push_back(e.path());
    for (const auto& p : victims)
        if (fs::remove(p, ec)) removed.push_back(p.string());
    return removed;
}

std::vector<std::string> RepositoryEntries(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (lower(e.path().extension().string()) == ".rpr" && e.is_regular_file(ec)) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace pramo
