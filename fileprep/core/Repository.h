#pragma once
// The repository of prepared recordings: entry N is N.rpr (beat lines), N.rpd (the sample file
// with its four-word trailer) and N.rpe (the marker file), directly in the repository folder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pramo {

inline const char* const kRepositoryExts[] = {"rpr", "rpd", "rpe"};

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
// The .rpr files of the folder, sorted by name.
std::vector<std::string> RepositoryEntries(const std::string& folder);

} // namespace pramo
