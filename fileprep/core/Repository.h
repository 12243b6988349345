#pragma once
// The repository of prepared recordings: entry N is N.rpr (beat lines), N.rpd (the sample file
// with its four-word trailer), N.rpe (the marker file) and N.rps (the RRI files saved from the
// recording), directly in the repository folder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileprep/core/BeatFile.h"
#include "fileprep/core/MarkerFile.h"

namespace pramo {

inline const char* const kRepositoryExts[] = {"rpr", "rpd", "rpe", "rps"};

// "rec01.acq" -> "rec01.rpr" (the recording's file name with the extension given).
std::string RepositoryEntryFile(const std::string& openedFilePath, const std::string& ext);

// The rate word of the sample file's trailer (last four 16-bit words: rate, rate, 11, 111).
std::optional<int16_t> SampleTrailerRate(std::string_view bytes);
// The trailer words for a rate.
std::string SampleTrailer(int16_t rate);
// RateFactor of a restored sample file: rate / 500 with a trailer, else 1.
double RateFactorOf(std::string_view sampleBytes);

// Deletes N.rpr, N.rpd and N.rpe of the entry whose .rpr is `selected`; only regular files directly
// in `folder` are touched. Returns the paths removed; `problem` tells why nothing could be done.
std::vector<std::string> DeleteRepositoryEntry(const std::string& folder, const std::string& selected,
                                               std::string* problem = nullptr);
// Deletes every regular .rpr, .rpd and .rpe file directly in `folder`.
std::vector<std::string> DeleteAllRepositoryFiles(const std::string& folder);
// "" or what a file directly in the repository folder is, as a save's question names it: "the beat
// list of the Repository entry rec01.rpr" (the samples, the event markers, the list of saved RRI files).
std::string RepositoryFileKind(const std::string& folder, const std::string& path);
// The part of an entry a file of that extension holds ("beat list"); "" for no file of an entry.
std::string RepositoryPartOf(const std::string& path);

// The .rpr files of the folder, sorted by name.
std::vector<std::string> RepositoryEntries(const std::string& folder);

// The samples of an entry as it opens: their count and rate (the trailer's, or 500 Hz without one).
struct TEntrySamples {
    bool present = false;
    int64_t count = 0;
    int32_t rate = 500;
};
// "" or why a sample file of `count` samples at `rate` Hz makes no Repository entry: a rate no
// recording has, or no sample. `file` names it as the reason begins ("The Repository file x.rpd");
// `closed`: the rate is its trailer's, which the reason then names.
std::string SampleRateAndCountProblem(const std::string& file, int64_t count, double rate, bool closed);
// "" or why the entry's samples at path are no sample file: an odd number of bytes, fewer than the
// four closing words, a trailer with a rate no recording has or nothing before the trailer. `named` is
// the file as the reason names it; err: 0, or the errno when it cannot be read. `samples`, when given,
// gets what the file holds.
std::string RepositorySampleProblem(const std::string& path, const std::string& named, int& err,
                                    TEntrySamples* samples = nullptr);
// What an entry's beats are held to: beats a record holds, within its samples where it has them.
TRecordRules EntryBeatRules(const TEntrySamples& samples);
// "" or why beat lines read by those rules make no entry: the line refused, or fewer than two beats.
std::string EntryBeatsProblem(const TBeatListRead& read);
// The times an entry's markers may take: its samples' length, or without samples the time of its
// last beat (ms).
TMarkerSpan EntryMarkerSpan(const TEntrySamples& samples, double lastBeatMs);
// Reads the entry whose beat list is `rpr` where it lies: every beat line (beats a record holds,
// within the samples, each after the one above where its interval puts it, at least two of them), the
// samples and the marker file (markers within the recording), each up to the first line refused; then
// copies it into `folder` as the work files (beat list, sample file, marker file). "" or why the entry
// cannot be opened; nothing is copied for an entry refused as read, and the folder may hold part of it
// when a copy fails.
std::string RestoreRepositoryEntry(const std::string& rpr, const std::string& folder);

// An RRI file saved from the recording: where it is and what was written into it. While that file
// still holds those bytes it is the recording's, and the patient record the analysis program keeps
// beside it is the recording's too.
struct TSavedRri {
    std::string Path; // absolute
    uint64_t Size = 0;
    uint64_t Hash = 0; // of the bytes written
};
TSavedRri SavedRriOf(const std::string& path, std::string_view written);
// Puts s in place of the entry of its path.
void RememberSavedRri(std::vector<TSavedRri>& saved, TSavedRri s);
void ForgetSavedRri(std::vector<TSavedRri>& saved, const std::string& path);
// What lies at path now, against `saved`: no RRI file saved there; the file (no link) still holding
// the bytes written; another content or a link; nothing; or a file that cannot be read to tell.
enum class TSavedRriState { NotSaved, Same, Changed, Gone, Unreadable };
TSavedRriState SavedRriStateOf(const std::vector<TSavedRri>& saved, const std::string& path);
// The entry's .rps text: a line for each, size TAB hash TAB path; a path holding a line break is
// left out (the file it names is then taken for another record's).
std::string SavedRriText(const std::vector<TSavedRri>& saved);
// The lines that read as written, ended by LF or CR LF, their paths without "." and ".." steps;
// others are left out.
std::vector<TSavedRri> ParseSavedRriText(std::string_view text);
// Writes the entry's .rps with `saved`, or removes a file of that name when there is none; 0 or
// the error.
int StoreSavedRris(const std::string& rps, const std::vector<TSavedRri>& saved);

} // namespace pramo
