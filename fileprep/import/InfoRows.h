#pragma once
// What the file-information windows of the EDF and MIT readers show: row titles and values of their
// two grids, the selected-channel line and, for MIT records, the comment lines. Also the program's
// long time format, which those windows switch for the rest of the run, and the deletion of a
// recording after its conversion.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fileprep/import/EdfRecord.h"
#include "fileprep/import/MitRecord.h"

namespace pramo {

// The long time format: "hh:nn:ss" until an information window has been shown, then
// "hh : nn : ss.zzz" for the rest of the run. A setting of ours, not the C or Qt locale.
bool& LongTimePrecise();

using TInfoRows = std::vector<std::pair<std::string, std::string>>;

struct TInfoPage {
    std::string selected; // "Selected channel  =  " + number
    std::string name;     // file or record name; a file name is marked as a path (platform/sys/PathText.h)
    TInfoRows file, channel;
    std::vector<std::string> memo;
};

// fileDate and fileTime are the file's last-write date and time texts.
TInfoPage EdfInfo(const TEdfHeader& h, int channel, std::uint64_t fileSize, const std::string& fileName,
                  const std::string& fileDate, const std::string& fileTime);
TInfoPage MitInfo(const TMitHeader& h, int channel);

// "Do you really want to delete " + the file name without folder, in its own letters, + "?"; with
// recordName, the name without its extension (the recording's name, as the binary reader asks).
std::string DeleteSourceQuestion(const std::string& path, bool recordName = false);
// Removes the recording that was converted: only a regular file (never a folder or anything else);
// "" or the reason it stays.
std::string DeleteSourceFile(const std::string& path);

} // namespace pramo
