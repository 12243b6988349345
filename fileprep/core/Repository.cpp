/*
 * Keeps recordings as groups of files that share a base name and differ by extension: lists them,
 * deletes them, and copies one into a work folder once its contents have passed. A restore reads
 * the samples first, because their count and rate set the limits for the beats and then the
 * markers. The second half tracks RRI files written from a recording by path, size and hash, so
 * that a later look at a path can tell whether those bytes are still there. The functions share no
 * state; the caller owns the list of saved files and passes it in.
 */
#include "fileprep/core/Repository.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>

#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "platform/sys/FileAccess.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"

namespace pramo {

namespace fs = std::filesystem;

namespace {
// Changes ASCII letters only, so the result does not depend on the locale: ".RPR" becomes ".rpr"
// and all other bytes stay as they are.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}
// Takes in .rps too, so DeleteAllRepositoryFiles also clears the lists of saved RRI files.
bool isRepositoryExt(const fs::path& p) {
    const std::string e = lower(p.extension().string());
    return e == ".rpr" || e == ".rpd" || e == ".rpe" || e == ".rps";
}
bool regularFileIn(const fs::path& p, const fs::path& folder) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to a regular file is refused here and the
    // delete functions leave it alone.
    const auto st = fs::symlink_status(p, ec);
    if (ec || !fs::is_regular_file(st)) return false;
    // Folders are compared by what they are on disk, not by spelling, so "rep" and "./rep" match.
    // A file in a subfolder has another parent and is refused.
    return fs::equivalent(p.parent_path(), folder, ec) && !ec;
}
// FNV-1a: a replaced file differs in its bytes, and no one forges them against us.
uint64_t hashOf(std::string_view bytes) {
    // The value is written to .rps files and compared after being read back, so the constants and
    // the order, xor before multiply, must stay. With any change, files saved earlier would be
    // reported as Changed.
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}
std::string absolutePath(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::absolute(path, ec);
    // Normalising works on the text alone: "/a/b/../c.rri" becomes "/a/c.rri" whether or not the
    // file exists. If no absolute path can be formed, the path is kept as given.
    return (ec ? fs::path(path) : p).lexically_normal().string();
}
// The same name in the same folder, whichever way the folder is written or reached; p is absolute
// and normal.
bool savedAt(const TSavedRri& s, const fs::path& p) {
    // Equal text settles it without the disk, so an entry is still found when its folder is gone
    // and equivalent could only fail.
    if (s.Path == p.string()) return true;
    const fs::path q(s.Path);
    std::error_code ec;
    // The parent folders are compared rather than the files, because the RRI file itself may have
    // been deleted and must still match for SavedRriStateOf to answer Gone.
    return q.filename() == p.filename() && fs::equivalent(q.parent_path(), p.parent_path(), ec) && !ec;
}
template <typename T>
bool readNumber(std::string_view text, T& value, int base) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text has to be used up: "12x" parses as 12 but stops before the x and is refused,
    // as is a number too large for T. The value may already be set when the result is false.
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty();
}
} // namespace

std::string RepositoryEntryFile(const std::string& openedFilePath, const std::string& ext) {
    // Only the last extension is replaced, so "/in/rec.01.acq" with "rpr" gives "rec.01.rpr". The
    // folder is dropped; the caller has to add the repository's.
    return fs::path(openedFilePath).filename().replace_extension(ext).string();
}

std::optional<int16_t> SampleTrailerRate(std::string_view bytes) {
    if (bytes.size() < 8) return std::nullopt;
    std::array<int16_t, 4> w{};
    // An odd last byte is ignored: with 11 bytes the even length is 10 and the four words are read
    // from offset 2. The size check above keeps this offset from going below zero.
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
    // The factor is relative to 500 Hz: a trailer rate of 250 gives 0.5 and 1000 gives 2.0.
    return rate ? *rate / 500.0 : 1.0;
}

std::vector<std::string> DeleteRepositoryEntry(const std::string& folder, const std::string& selected,
                                               std::string* problem) {
    std::vector<std::string> removed;
    const fs::path sel(selected);
    std::error_code ec;
    // The selected file must itself be a regular .rpr file of this folder before anything is
    // removed, since the names of the other parts are derived from it.
    if (lower(sel.extension().string()) != ".rpr" || !regularFileIn(sel, folder)) {
        if (problem) *problem = "The selected file is no entry of the Repository.";
        return removed;
    }
    // The beat list goes first, as kRepositoryExts begins with "rpr". If a later removal fails,
    // what is left no longer shows up in RepositoryEntries. Parts that do not exist are passed
    // over, and only files really removed are returned.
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
    // The names are collected before the first removal, because it is unspecified whether a
    // directory iterator notices files deleted while it runs.
    std::vector<fs::path> victims;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (isRepositoryExt(e.path()) && regularFileIn(e.path(), folder)) victims.push_back(e.path());
    for (const auto& p : victims)
        if (fs::remove(p, ec)) removed.push_back(p.string());
    return removed;
}

std::string RepositoryPartOf(const std::string& path) {
    const std::string e = lower(fs::path(path).extension().string());
    if (e == ".rpr") return "beat list";
    if (e == ".rpd") return "samples";
    if (e == ".rpe") return "event markers";
    if (e == ".rps") return "list of the RRI files saved from the recording";
    return {};
}

std::string RepositoryFileKind(const std::string& folder, const std::string& path) {
    const std::string part = RepositoryPartOf(path);
    std::error_code ec;
    // The extension alone is not enough: a .rpd file outside the repository folder gives an empty
    // text, and so does a folder that cannot be compared.
    if (part.empty() || !fs::equivalent(fs::path(path).parent_path(), folder, ec) || ec) return {};
    // An entry goes by its beat list, so for rec01.rpd the text names the samples of the entry
    // rec01.rpr.
    return "the " + part + " of the Repository entry " +
           platform::sys::pathInText(fs::path(path).filename().replace_extension("rpr").string());
}

std::vector<std::string> RepositoryEntries(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // A folder that is missing or cannot be opened yields an end iterator, so the list comes back
    // empty instead of an exception being thrown.
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (lower(e.path().extension().string()) == ".rpr" && e.is_regular_file(ec)) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string RepositorySampleProblem(const std::string& path, const std::string& named, int& err,
                                    TEntrySamples* held) {
    // Errors take two ways out: a file that cannot be read sets err and returns an empty text,
    // while refused content returns a text and leaves err at 0. Callers have to look at err before
    // they take an empty text for success.
    err = platform::sys::regularFileError(path);
    if (err) return {};
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        err = ec.value();
        return {};
    }
    const std::string file = "The Repository file " + named;
    // The size is checked before opening because the reader halves it and would drop an odd byte
    // without a word.
    if (size % 2 != 0)
        return file + " holds " + std::to_string(size) + " bytes, which are no whole number of 16-bit samples.";
    if (size < SampleTrailerWords * 2)
        return file + " holds " + std::to_string(size) + " bytes, fewer than the " +
               std::to_string(SampleTrailerWords * 2) + " of the words that close a sample file.";
    TSampleFileReader samples;
    if (const auto why = samples.Open(path)) return *why + ".";
    const TSampleTrailer& t = samples.Trailer();
    // Opened without a trailer, the samples are taken at 500 Hz (RateFactor 1).
    const int32_t rate = t.Present ? t.Rate : 500;
    if (std::string why = SampleRateAndCountProblem(file, samples.SampleCount(), rate, t.Present); !why.empty())
        return why;
    // Filled in only after every check has passed, so a caller's default with present = false
    // stays as it was for a refused file.
    if (held) *held = {true, samples.SampleCount(), rate};
    return {};
}

std::string SampleRateAndCountProblem(const std::string& file, int64_t count, double rate, bool closed) {
    // Written as a negated range so that a NaN rate, for which both comparisons are false, is
    // refused too.
    if (!(rate >= MinTrailerRate && rate <= MaxTrailerRate))
        return file + (closed ? " gives the sampling rate " : " is taken at the sampling rate ") +
               platform::sys::fixedNumberText(rate, 0) + " Hz, which no recording has: a sample file's rate lies from " +
               std::to_string(MinTrailerRate) + " to " + std::to_string(MaxTrailerRate) + " Hz.";
    if (count == 0) return file + (closed ? " holds no sample before the words that close it." : " holds no sample.");
    return {};
}

namespace {
std::string samplesText(const TEntrySamples& s) {
    return "the entry's " + std::to_string(s.count) + (s.count == 1 ? " sample" : " samples") + " at " +
           std::to_string(s.rate) + " Hz";
}
// Multiplying by 1000.0 first keeps the division in floating point: 1250 samples at 500 Hz end at
// 2500 ms. The rate must not be 0, which SampleRateAndCountProblem rules out for a restored entry.
double samplesEndMs(const TEntrySamples& s) { return static_cast<double>(s.count) * 1000.0 / s.rate; }
} // namespace

TRecordRules EntryBeatRules(const TEntrySamples& samples) {
    TRecordRules rules;
    // Without samples there is no recording length to hold the beats to, and the rules keep their
    // defaults.
    if (samples.present) {
        rules.samplesEndMs = samplesEndMs(samples);
        rules.samples = samplesText(samples);
    }
    return rules;
}

std::string EntryBeatsProblem(const TBeatListRead& read) {
    if (!read.ok) return read.problem;
    // Nothing is stored at capacity 0: every beat is counted as left out.
    if (const int64_t beats = int64_t{read.count} + read.leftOut; beats < kMinSavedBeats)
        return std::string("The beat list holds ") + (beats == 0 ? "no beat" : "one beat") +
               "; a Repository entry needs at least two.";
    return {};
}

TMarkerSpan EntryMarkerSpan(const TEntrySamples& samples, double lastBeatMs) {
    // The text travels with the limit so that a refusal can name what the marker was measured
    // against.
    if (samples.present) return {samplesEndMs(samples), "the length of " + samplesText(samples)};
    return {lastBeatMs, "the time of the entry's last beat"};
}

std::string RestoreRepositoryEntry(const std::string& rpr, const std::string& folder) {
    // The files of an entry; only the beat list has to be there.
    struct TPart {
        const char* ext;
        std::string work;
        std::string path = {};
        bool present = false;
        uintmax_t size = 0;
    };
    TPart beats{"rpr", kBeatListFile}, samples{"rpd", kSampleFile}, markers{"rpe", kMarkerFile};
    TPart* const parts[] = {&beats, &samples, &markers};
    // The paths and sizes of all parts are taken before any content is read; the sizes are
    // compared with the copies at the end.
    for (TPart* p : parts) {
        p->path = fs::path(rpr).replace_extension(p->ext).string();
        std::error_code ec;
        p->present = fs::exists(p->path, ec);
        if (p->present) p->size = fs::file_size(p->path, ec);
    }
    if (!beats.present) return "The Repository file " + platform::sys::pathInText(beats.path) + " is missing.";
    // Every file is read where it lies before anything is copied: an entry that a hand or a disk
    // changed would otherwise show a chart of nothing, markers of random text, and be written back
    // as it stands. Reading stops at the first line that is refused. The samples come first: the
    // beats and the markers of an entry lie within its recording.
    const auto notRestored = [](const std::string& named, int err) {
        return "The Repository file " + named + " could not be restored: " + platform::sys::errorText(err) + ".";
    };
    TEntrySamples held;
    if (samples.present) {
        const std::string named = platform::sys::pathInText(samples.path);
        int err = 0;
        const std::string why = RepositorySampleProblem(samples.path, named, err, &held);
        if (err) return notRestored(named, err);
        if (!why.empty()) return why;
    }
    TBeatListRead read;
    // When the entry has no sample file, held is still at its default, and the beats are read
    // without a limit from the samples.
    const TRecordRules rules = EntryBeatRules(held);
    if (const int err = ReadBeatListFile(beats.path, false, nullptr, nullptr, 0, read, &rules))
        return notRestored(platform::sys::pathInText(beats.path), err);
    if (std::string why = EntryBeatsProblem(read); !why.empty()) return why;
    if (markers.present) {
        const std::string named = platform::sys::pathInText(markers.path);
        int err = 0;
        // Needs the beats to have been read already: without samples, the last beat's time is the
        // latest a marker may have.
        const std::string why = MarkerFileProblem(markers.path, named, EntryMarkerSpan(held, read.lastTime), err);
        if (err) return notRestored(named, err);
        if (!why.empty()) return why;
    }
    // The list of the RRI files saved from the recording is read once the open goes ahead.
    const std::string rps = fs::path(rpr).replace_extension("rps").string();
    // ENOENT passes because an entry need not have this list. Any other error refuses the entry
    // here, while the work folder is still untouched.
    if (const int err = platform::sys::regularFileError(rps); err != 0 && err != ENOENT)
        return "The Repository file " + platform::sys::pathInText(rps) + " cannot be read: " + platform::sys::errorText(err) + ".";
    for (const TPart* p : parts) {
        if (!p->present) continue;
        const std::string named = platform::sys::pathInText(p->path);
        const std::string to = folder + "/" + p->work;
        if (const int err = platform::sys::copyFileReason(p->path, to)) return notRestored(named, err);
        // What was read is what was copied.
        std::error_code ec;
        if (fs::file_size(to, ec) != p->size || ec)
            return "The Repository file " + named + " changed while it was restored.";
    }
    return {};
}

TSavedRri SavedRriOf(const std::string& path, std::string_view written) {
    // Size and hash come from the bytes in memory, not from reading the file back, so the caller
    // must pass exactly what it wrote.
    return {absolutePath(path), written.size(), hashOf(written)};
}

void ForgetSavedRri(std::vector<TSavedRri>& saved, const std::string& path) {
    const fs::path p = absolutePath(path);
    std::erase_if(saved, [&p](const TSavedRri& s) { return savedAt(s, p); });
}

void RememberSavedRri(std::vector<TSavedRri>& saved, TSavedRri s) {
    // Removing the old entry first keeps one entry for a path, so saving the same file again
    // replaces its size and hash.
    ForgetSavedRri(saved, s.Path);
    saved.push_back(std::move(s));
}

TSavedRriState SavedRriStateOf(const std::vector<TSavedRri>& saved, const std::string& path) {
    const fs::path p = absolutePath(path);
    const auto it = std::find_if(saved.begin(), saved.end(), [&p](const TSavedRri& s) { return savedAt(s, p); });
    if (it == saved.end()) return TSavedRriState::NotSaved;
    std::error_code ec;
    const auto st = fs::symlink_status(p, ec);
    // Asked before ec, because a missing file may set ec as well and would then be reported as
    // Unreadable instead of Gone.
    if (st.type() == fs::file_type::not_found) return TSavedRriState::Gone;
    if (ec) return TSavedRriState::Unreadable;
    // A link leads to another file than the one written under that name.
    if (!fs::is_regular_file(st) || fs::file_size(p, ec) != it->Size || ec) return TSavedRriState::Changed;
    std::string bytes;
    if (platform::sys::readWholeFile(p.string(), bytes, it->Size + 1) != 0) return TSavedRriState::Unreadable;
    // The size is compared again since the file may have changed between the size check and the
    // read.
    return bytes.size() == it->Size && hashOf(bytes) == it->Hash ? TSavedRriState::Same : TSavedRriState::Changed;
}

std::string SavedRriText(const std::vector<TSavedRri>& saved) {
    std::string out;
    for (const TSavedRri& s : saved) {
        if (s.Path.find_first_of("\r\n") != std::string::npos) continue;
        char hash[17];
        // A 64-bit value has at most 16 hex digits. to_chars writes no terminator, so r.ptr marks
        // the end: a hash of 255 is written as "ff", without leading zeros.
        const auto r = std::to_chars(hash, hash + 16, s.Hash, 16);
        out += std::to_string(s.Size) + "\t" + std::string(hash, r.ptr) + "\t" + s.Path + "\n";
    }
    return out;
}

std::vector<TSavedRri> ParseSavedRriText(std::string_view text) {
    std::vector<TSavedRri> out;
    while (!text.empty()) {
        // A last line without a line feed counts too: find then gives npos, and end becomes the
        // length of the text.
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Only the first two tabs separate fields, so a path that holds tabs itself is kept whole.
        // "12", "ff" and "/a/./b.rri" read as size 12, hash 255 and path "/a/b.rri".
        const size_t a = line.find('\t'), b = a == std::string_view::npos ? a : line.find('\t', a + 1);
        if (b == std::string_view::npos) continue;
        TSavedRri s;
        s.Path = std::string(line.substr(b + 1));
        if (readNumber(line.substr(0, a), s.Size, 10) && readNumber(line.substr(a + 1, b - a - 1), s.Hash, 16) &&
            !s.Path.empty() && s.Path.front() == '/') {
            s.Path = fs::path(s.Path).lexically_normal().string();
            out.push_back(std::move(s));
        }
    }
    return out;
}

int StoreSavedRris(const std::string& rps, const std::vector<TSavedRri>& saved) {
    if (!saved.empty()) return platform::sys::writeFileAtomically(rps, SavedRriText(saved));
    // Two error codes, because a missing .rps sets the first one and is no failure. Only a removal
    // that went wrong is returned; a link or a folder of that name is left in place and gives 0.
    std::error_code ec, gone;
    if (fs::is_regular_file(fs::symlink_status(rps, ec))) fs::remove(rps, gone);
    return gone.value();
}

} // namespace pramo
