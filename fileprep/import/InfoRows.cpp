/*
 * Builds the titles and values that the EDF and MIT information windows show, and words and
 * carries out the deletion of a converted recording. Both page builders fill the recording's rows
 * first and add the channel's rows when the channel number is valid, so a page may come back
 * without them. Deletion takes two separate calls: the question forms a text and touches no file,
 * and the removal examines the path anew when it runs.
 */
#include "fileprep/import/InfoRows.h"

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/PathText.h"

#include "fileprep/core/Variable.h"

namespace pramo {

// The local static is one flag for the whole program. Callers get a reference and write through
// it, so a value once set stays until it is set again.
bool& LongTimePrecise() {
    static bool precise = false;
    return precise;
}

namespace {
std::string baseName(const std::string& path) {
    // Both kinds of separator count, so "/data/a.edf" and "data\a.edf" both give "a.edf"; a path
    // without one is returned whole.
    const auto p = path.find_last_of("/\\");
    return p == std::string::npos ? path : path.substr(p + 1);
}
} // namespace

TInfoPage EdfInfo(const TEdfHeader& h, int channel, std::uint64_t fileSize, const std::string& fileName,
                  const std::string& fileDate, const std::string& fileTime) {
    TInfoPage p;
    p.selected = "Selected channel  =  " + std::to_string(channel);
    p.name = platform::sys::pathInText(baseName(fileName));
    p.file = {{"Patient ID", h.patient},
              {"Comment text", h.recording},
              {"Created (Date/Time)", fileDate + "       " + fileTime},
              {"Start (Date/Time)", EdfStartText(h)},
              {"File version (EDF)", h.version},
              {"Number of channels", std::to_string(h.signalCount)}};
    // Channels count from 1. For a number outside the record the page keeps its recording rows and
    // an empty channel list, for which the window hides its second grid; the test also guards the
    // index below.
    if (channel < 1 || channel > h.signalCount) return p;
    const TEdfSignal& s = h.channels[static_cast<std::size_t>(channel - 1)];
    const double records = static_cast<double>(h.records);
    const std::int64_t whole = EdfWholeRecords(h, fileSize, 0);
    const double samples = static_cast<double>(whole) * static_cast<double>(s.samplesPerRecord);
    // The samples the file holds, which the conversion reads; the header's count beside them when it
    // gives another count (a file cut short); -1 records is a header that gives none.
    const double announced = records * static_cast<double>(s.samplesPerRecord);
    std::string count = FloatToFixed(samples, 0);
    // With 100 announced records of 256 samples and 90 whole ones in the file, the row gives 23040
    // and names 25600 as the header's count.
    if (records >= 0 && announced != samples) count += " (the header announces " + FloatToFixed(announced, 0) + ")";
    p.channel = {{"Channel ID", s.label},
                 {"Comment text", s.transducer},
                 {"Units text", s.dimension},
                 {"Filter", s.prefiltering},
                 {"Number of samples", count},
                 {"Sampling frequency", FloatToCfgText(s.rate) + " Hz"},
                 {"Duration (h:m:s)", s.rate > 0 ? LongTimeText(samples / s.rate, true) : std::string()}};
    return p;
}

TInfoPage MitInfo(const TMitHeader& h, int channel) {
    TInfoPage p;
    p.selected = "Selected channel  =  " + std::to_string(channel);
    p.name = h.recordName;
    p.file = {{"Created (date)", h.baseDate},
              {"Created (time)", h.baseTime},
              {"Number of channels", std::to_string(h.signalCount)},
              {"Sampling frequency", FloatToCfgText(h.frequency) + " Hz"}};
    p.memo = h.comments;
    // The parser keeps at most kMitMaxComments texts, so this can only pad: the memo gets a fixed
    // number of lines, blank where no comment was read.
    p.memo.resize(kMitMaxComments);
    if (channel < 1 || channel > h.signalCount) return p;
    const TMitSignal& s = h.channels[static_cast<std::size_t>(channel - 1)];
    std::string type;
    switch (s.format) {
    case 8: type = "Format 8"; break;
    case 16: type = "Format 16"; break;
    case 61: type = "Format 61"; break;
    case 80: type = "Format 80"; break;
    case 212: type = "Format212"; break;
    default: break;
    }
    p.channel = {{"Channel ID", s.description},
                 {"ADC gain", s.adcGain},
                 {"Resolution", s.resolution + " bit"},
                 {"Number of samples", std::to_string(h.sampleCount)},
                 {"Data type", type},
                 {"Duration (h:m:s)", h.frequency > 0 ? LongTimeText(static_cast<double>(h.sampleCount) / h.frequency, true) : std::string()}};
    return p;
}

std::string DeleteSourceQuestion(const std::string& path, bool recordName) {
    std::string name = baseName(path);
    // The dot is searched in the base name, so one in a folder name is not hit: "/d.1/r.2.dat"
    // asks about "r.2".
    if (const auto dot = name.rfind('.'); recordName && dot != std::string::npos) name.resize(dot);
    return "Do you really want to delete " + platform::sys::pathInText(name) + "?";
}

std::string DeleteSourceFile(const std::string& path) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link fails the regular-file test below and
    // neither it nor its target is removed.
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return "The file " + platform::sys::pathInText(path) + " no longer exists.";
    if (!S_ISREG(st.st_mode)) return path + " is not a file; it was not deleted.";
    if (::unlink(path.c_str()) != 0) return "Cannot delete " + platform::sys::pathInText(path) + ": " + platform::sys::errorText(errno);
    return {};
}

} // namespace pramo
