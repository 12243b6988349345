#include "analysis/core/FileOpen.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <map>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "analysis/core/EntryTrial.h"
#include "analysis/core/ExMessage.h"
#include "analysis/core/HeartRange.h"
#include "analysis/core/HistoryList.h"
#include "analysis/core/RecordOrTable.h"
#include "analysis/core/Resample.h"
#include "analysis/core/RriFile.h"
#include "platform/sys/FileAccess.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Ui.h"
#include "shared/StrCon.h"

// The trade mark sign of the format names (Windows-1252).
#define TM "\x99"

namespace tavrin {

namespace {

namespace fs = std::filesystem;

std::map<TInputFormat, TConverter>& converters() {
    static std::map<TInputFormat, TConverter> table;
    return table;
}

std::map<TInputFormat, TFormatRecogniser>& recognisers() {
    static std::map<TInputFormat, TFormatRecogniser> table;
    return table;
}

TConversionView& conversionView() {
    static TConversionView view;
    return view;
}
bool conversionShown = false;

TInputFormat validFormat(int f) {
    return (f >= 1 && f <= kInputFormatCount) ? f : kRriFormat;
}

void writeValue(const TSystemValueWriter& write, const std::string& key, const std::string& value) {
    if (write) write(key, value);
}

// Deletes a work file of the program folder, silently when it is absent.
void deleteWorkFile(const std::string& name) {
    if (ProgramDir.empty()) return;
    std::error_code ec;
    fs::remove(InProgramDir(name), ec);
}

std::string formatLocal(std::time_t t, const char* fmt) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    const size_t n = std::strftime(buf, sizeof buf, fmt, &tm);
    return std::string(buf, n);
}

std::string leftOut(int64_t n) { return std::to_string(n) + (n == 1 ? " was left out." : " were left out."); }

void tellLeftOut(int64_t beats, int64_t markers, bool resampleTruncated, int32_t resampledCount) {
    if (beats > 0)
        platform::ui::info("The file holds more beats than the program can analyse: the first " +
                           std::to_string(kMaxBeatIndex + 1) + " beats were loaded and " + leftOut(beats));
    if (markers > 0)
        platform::ui::info("The event-marker file holds more than " + std::to_string(kMaxMarkers) +
                           " markers: the first " + std::to_string(kMaxMarkers) + " were loaded and " + leftOut(markers));
    if (resampleTruncated) {
        const long long seconds = static_cast<long long>(resampledCount * ResampleStep);
        platform::ui::info("The record is too long to be resampled whole: the evenly sampled series used by "
                           "the spectral and trend analyses covers only the first " +
                           std::to_string(seconds) + " s.");
    }
}

} // namespace

// ---- Formats ------------------------------------------------------------------------------------

std::array<TInputFormatEntry, kInputFormatCount + 1> InputFormatTable(const std::string& finometerExtension,
                                                                      const std::string& textFileExtension) {
    struct Row {
        const char* description;
        const char* pattern;
        const char* caption; // nullptr: as the description
        const char* converter;
        const char* phrase;
    };
    static const Row rows[kInputFormatCount] = {
        {"Velantrix" TM " RRI files (*.RRI)", "*.RRI", nullptr, "", "a Velantrix" TM " RRI format"},
        {"Biopac" TM " Zephyr BioHarness" TM " files (*.CSV)", "*.CSV", nullptr, "NaloziZephyr",
         "a Biopac" TM " Zephyr BioHarness" TM " CSV format"},
        {"BMEYE" TM " Nexfin" TM " files (*.CSV)", "*.CSV", nullptr, "NaloziNexfin",
         "a BMEYE" TM " Nexfin" TM " CSV format"},
        {"Burdick" TM " VP holter files (*.TXB)", "*.TXB", nullptr, "NaloziBurdick",
         "a Burdick" TM " TXB format"},
        {"Del Mar Reynolds" TM " holter binary files (*.DAT)", "*.DAT", nullptr, "NaloziReynoldsDAT",
         "a Del Mar Reynolds-Pathfinder" TM " DAT format"},
        {"Del Mar Reynolds" TM " holter text files (*.TXT)", "*.TXT", nullptr, "NaloziReynolds",
         "a Del Mar Reynolds-Pathfinder" TM " TXT format"},
        {nullptr, nullptr, nullptr, "NaloziFinometer", ""}, // built from the extension below
        {"Freeze-Framer" TM " files (*.DAT)", "*.DAT", nullptr, "NaloziFFramer",
         "a Freeze-Framer" TM " format"},
        {"GE" TM " Marquette" TM " holter files (*.MIB)", "*.MIB", nullptr, "NaloziMarquette2",
         "a Marquette" TM " MIB format"},
        {"GE" TM " Marquette" TM " holter files (*.QRS)", "*.QRS", nullptr, "NaloziMarquette",
         "a Marquette" TM " QRS format"},
        {"MiniAnalysis" TM " files (*.ASC)", "*.ASC", nullptr, "NaloziASC", "a MiniAnalysis" TM " format"},
        {"Mini Mitter" TM " ML2000 series files (*.HR_)", "*.hr_", nullptr, "NaloziML2000",
         "a Mini Mitter" TM " ML2000 format"},
        {"Mortara" TM " (H-Scribe, ver. > 4.0) holter (*.TXT)", "*.TXT",
         "Mortara" TM " (H-Scribe, ver 4.0 and later) holter files (*.TXT)", "NaloziMortara",
         "a Mortara" TM " TXT format"},
        {kExcelEntry, "*.CSV", "MS-Excel" TM " files (*.CSV)", "NaloziExcel",
         "an MS-Excel" TM " CSV format"},
        {"Nerve-Express" TM " files (*.HRV)", "*.HRV", nullptr, "NaloziNExpress",
         "a Nerve-Express" TM " format"},
        {"Philips" TM " Zymed" TM " holter files (*.BEA)", "*.BEA", nullptr, "NaloziBEAZymed",
         "a Philips" TM " Zymed" TM " BEA format"},
        {"Philips" TM " Zymed" TM " holter files (*.TXT)", "*.TXT", nullptr, "NaloziTXTZymed",
         "a Philips" TM " Zymed" TM " TXT format"},
        {"Polar" TM " files (*.HRM)", "*.HRM", nullptr, "NaloziPolar", "a Polar" TM " format"},
        {"PowerLab" TM " Chart text files (*.TXT)", "*.TXT", nullptr, "NaloziCHT",
         "a PowerLab" TM " Chart TXT format"},
        {"Suunto" TM " files (*.SDF)", "*.SDF", nullptr, "NaloziSuunto", "a Suunto" TM " format"},
        {nullptr, nullptr, nullptr, "NaloziTXTmult", "a TEXT format"}, // built from the extension below
    };
    std::array<TInputFormatEntry, kInputFormatCount + 1> table{};
    for (int i = 0; i < kInputFormatCount; ++i) {
        const Row& r = rows[i];
        TInputFormatEntry& e = table[static_cast<size_t>(i) + 1];
        e.Number = i + 1;
        if (r.description) {
            e.Description = r.description;
            e.Pattern = r.pattern;
            e.Caption = r.caption ? r.caption : r.description;
        }
        e.Converter = r.converter;
        e.Phrase = r.phrase;
    }
    // The extensions are file-name bytes: marked, so that they show as the files are named.
    const std::string fino = platform::sys::pathInText(finometerExtension);
    const std::string text = platform::sys::pathInText(textFileExtension);
    table[7].Description = "Finometer" TM " Format - Beatscope" TM " files (*." + fino + ")";
    table[7].Pattern = "*." + fino;
    table[7].Caption = table[7].Description;
    table[21].Description = "Text Files (*." + text + ")";
    table[21].Pattern = "*." + text;
    table[21].Caption = table[21].Description;
    // Burdick and Mini Mitter items only choose the format.
    table[4].ItemOpensDialog = false;
    table[12].ItemOpensDialog = false;
    return table;
}

std::vector<std::string> OpenDialogFilters(const std::string& finometerExtension,
                                           const std::string& textFileExtension) {
    const auto table = InputFormatTable(finometerExtension, textFileExtension);
    std::vector<std::string> out;
    for (int i = 1; i <= kInputFormatCount; ++i)
        out.push_back(table[static_cast<size_t>(i)].Description);
    return out;
}

std::string OpenDialogFilterText(const std::string& finometerExtension,
                                 const std::string& textFileExtension) {
    const auto table = InputFormatTable(finometerExtension, textFileExtension);
    std::string out;
    for (int i = 1; i <= kInputFormatCount; ++i) {
        if (i > 1) out += '|';
        out += table[static_cast<size_t>(i)].Description + "|" + table[static_cast<size_t>(i)].Pattern;
    }
    return out;
}

// ---- Converters ---------------------------------------------------------------------------------

void SetConverter(TInputFormat format, TConverter converter) {
    if (format < 2 || format > kInputFormatCount) return;
    if (converter)
        converters()[format] = std::move(converter);
    else
        converters().erase(format);
}

bool HasConverter(TInputFormat format) {
    return converters().count(format) != 0;
}

void SetRecogniser(TInputFormat format, TFormatRecogniser recognise) {
    if (format < 2 || format > kInputFormatCount) return;
    if (recognise)
        recognisers()[format] = std::move(recognise);
    else
        recognisers().erase(format);
}

TInputFormat RecognisedFormat(std::string_view head) {
    for (const auto& [format, recognise] : recognisers())
        if (recognise(head)) return format;
    return 0;
}

void SetConversionView(TConversionView view) { conversionView() = std::move(view); }

void ConversionBegin() {
    if (conversionView().Begin) conversionView().Begin();
    conversionShown = true;
}

void ConversionProgress(int percent) {
    if (conversionShown && conversionView().Progress) conversionView().Progress(percent);
}

void ConversionEnd() {
    if (conversionShown && conversionView().End) conversionView().End();
    conversionShown = false;
}

// ---- Default input format -----------------------------------------------------------------------

int DefaultFormatItem(const TSystemValueWriter& write) {
    InputFormat = validFormat(InputFormat);
    writeValue(write, "default format", std::to_string(InputFormat));
    return InputFormat - 1;
}

bool FormatItemClick(int item, const TSystemValueWriter& write) {
    if (item < 0 || item >= kInputFormatCount) return false;
    InputFormat = item + 1;
    DefaultFormatItem(write);
    return InputFormatTable("OUT", "TXT")[static_cast<size_t>(InputFormat)].ItemOpensDialog;
}

// ---- Notice -------------------------------------------------------------------------------------

namespace {
TInputFormatEntry entryOf(TInputFormat format) {
    return InputFormatTable(FinometerExtension, TextFileExtension.empty() ? "TXT" : TextFileExtension)
        [static_cast<size_t>(format)];
}
std::string entryName(TInputFormat format) { return entryOf(format).Description; }

// The extension an entry's filter lists, as the user set it where the user sets it.
std::string entryExtension(TInputFormat format) {
    if (format == kTextFormat) return TextFileExtension.empty() ? "TXT" : TextFileExtension;
    if (format == 7) return FinometerExtension;
    const std::string pattern = entryOf(format).Pattern;
    return pattern.size() > 2 ? pattern.substr(2) : std::string();
}

// The file name's extension, after its last '.'; "" for none.
std::string extensionOf(const std::string& path) {
    const std::string name = FileNamePart(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Whether the open dialog lists the file under the entry: its filter's "*.EXT" matches the name in
// any letter case, as the dialog matches it.
bool entryLists(TInputFormat format, const std::string& path) {
    const std::string ext = extensionOf(path);
    return !ext.empty() && ::strcasecmp(ext.c_str(), entryExtension(format).c_str()) == 0;
}

// The entry as a notice names it, and where its filter does not list the file, how to list it there:
// the dialog opens no file its filter hides. The extensions of the text and Finometer entries are
// settings of Options > System (up to three letters); other entries list a copy of the file named so.
std::string entryNamed(TInputFormat format, const std::string& path) {
    std::string named = "\"" + entryName(format) + "\"";
    if (entryLists(format, path)) return named;
    const std::string listed = platform::sys::pathInText(entryExtension(format));
    const std::string ext = extensionOf(path);
    const bool setting = format == kTextFormat || format == 7;
    const bool letters = !ext.empty() && ext.size() <= 3 &&
                         std::all_of(ext.begin(), ext.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    if (setting && letters)
        return named + " (that entry lists *." + listed + " files: set \"" +
               (format == kTextFormat ? "Text File Extension" : "Finometer File Extension") + "\" to " +
               shared::MakeUpper(ext) + " under Options > System, and it lists the file)";
    return named + " (that entry lists *." + listed + " files: a copy of the file named *." + listed + " is listed there)";
}

// Hands the file's bytes from its start to `take`, a piece at a time, until `take` has what it needs
// (returns false), the file ends or `limit` bytes were handed. False when the file cannot be opened.
bool readPieces(const std::string& path, std::size_t limit, const std::function<bool(std::string_view)>& take) {
    int err = 0;
    const int fd = platform::sys::openRegularFile(path, err);
    if (fd < 0) return false;
    char buf[1 << 16];
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit - got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
        if (!take(std::string_view(buf, static_cast<std::size_t>(n)))) break;
    }
    ::close(fd);
    return true;
}

// What a refusal and its notice look at of a file: its first kRecogniseBytes (and a byte more, which
// tells that the file goes on), read once, when first asked for, and handed to every look.
class TFileHead {
public:
    explicit TFileHead(const std::string& path) : path_(path) {}
    const std::string& path() const { return path_; }
    // Up to kRecogniseBytes: what the recognisers and the list look at; empty when unreadable.
    std::string_view recognised() { return std::string_view(bytes()).substr(0, kRecogniseBytes); }
    bool whole() { return bytes().size() <= kRecogniseBytes; }
    bool readable() {
        bytes();
        return readable_;
    }
    // The lines that fit whole in kRecogniseBytes, for the trials of the entries a notice names:
    // what an entry makes of them tells what it makes of the file, and a refusal reads no more of a
    // long file.
    std::string_view trial() {
        const std::string& b = bytes();
        if (b.size() <= kRecogniseBytes) return b;
        const size_t end = b.rfind('\n', kRecogniseBytes - 1);
        return std::string_view(b).substr(0, end == std::string::npos ? 0 : end + 1);
    }
    // Whether the file holds as many lines as the text entry needs, its lines ended by LF as that
    // entry reads them; a file larger than the entry reads holds none it can take. Lines longer than
    // the head allows are counted on in the file.
    bool textEntryTakes() {
        std::error_code ec;
        const auto size = fs::file_size(path_, ec);
        if (ec || size > platform::sys::kMaxReadBytes) return false;
        const std::string_view b = bytes();
        const auto lines = static_cast<std::size_t>(std::count(b.begin(), b.end(), '\n'));
        if (lines >= kTextEntryLeastLines) return true;
        if (whole()) return !b.empty() && lines + (b.back() != '\n') >= kTextEntryLeastLines;
        std::size_t counted = 0;
        char last = '\n';
        const bool read = readPieces(path_, platform::sys::kMaxReadBytes, [&](std::string_view piece) {
            counted += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
            last = piece.back();
            return counted < kTextEntryLeastLines;
        });
        return read && counted + (last != '\n') >= kTextEntryLeastLines;
    }

private:
    const std::string& bytes() {
        if (!read_) {
            read_ = true;
            readable_ = readPieces(path_, kRecogniseBytes + 1, [this](std::string_view piece) {
                bytes_.append(piece);
                return true;
            });
        }
        return bytes_;
    }
    std::string path_, bytes_;
    bool read_ = false, readable_ = false;
};

// The entries of the open dialog that may read a table of another program, the likelier first.
// Fields separated by "," or ";": the CSV entry for a .csv file, which that entry lists, for a file
// too short for the text entry and for fields that hold blanks, at which the text entry splits; else
// the text entry. Columns separated by tabs: the text entry, where the file is long enough for it.
std::vector<TInputFormat> tableEntries(TFileHead& head, TTableReader reader) {
    const bool csv = entryLists(kExcelFormat, head.path());
    const bool text = reader != TTableReader::None && reader != TTableReader::Spreadsheet && head.textEntryTakes();
    switch (reader) {
    case TTableReader::None: return {};
    case TTableReader::Spreadsheet: return {kExcelFormat};
    case TTableReader::TextEntry: return text ? std::vector<TInputFormat>{kTextFormat} : std::vector<TInputFormat>{};
    case TTableReader::Any: break;
    }
    if (!text) return {kExcelFormat};
    return csv ? std::vector<TInputFormat>{kExcelFormat, kTextFormat} : std::vector<TInputFormat>{kTextFormat, kExcelFormat};
}

// The settings of a column dialog that read a column: "Heart Rate in Column 14, Offset 1." (heart rates
// take no gain), "RR Intervals in Column 3, Offset 1, Gain 1000.".
std::string readingText(const TEntryReading& r) {
    const std::string where = " in Column " + std::to_string(r.Column) + ", Offset " + std::to_string(r.Offset);
    if (r.HeartRate) return "Heart Rate" + where + ".";
    return (r.RunningTime ? "Running Time" : "RR Intervals") + where + ", Gain " + (r.Gain == 1000 ? "1000." : "1.");
}

// The advice that follows a table's refusal: an entry that, run on the file, reads it as a heart's
// record, with the column named where it reads that column; "" where none does. Of the entries that
// read it, the first whose filter lists the file, else the first with how to open the file there.
std::string tableAdvice(TFileHead& head, TTableReader reader, const TTableColumn& column) {
    const std::vector<TInputFormat> entries = tableEntries(head, reader);
    std::string unlisted;
    for (const TInputFormat entry : entries) {
        const std::string named = " File > Open reads such tables under " + entryNamed(entry, head.path());
        std::string advice;
        if (column.Column != 0 &&
            EntryReads(head.trial(), {entry, column.Column, column.Offset, column.Seconds ? 1000.0 : 1.0, false}))
            advice = named + ": RR Intervals in Column " + std::to_string(column.Column) + ", Offset " +
                     std::to_string(column.Offset) + ", Gain " + (column.Seconds ? "1000." : "1.");
        else if (const auto found = EntryReadingOf(head.trial(), {entry, 0, column.Offset, 0, false}))
            // A column found by its heading is named: it may stand far to the right.
            advice = named + (found->Named ? ": " + readingText(*found) : std::string("."));
        if (advice.empty()) continue;
        if (entryLists(entry, head.path())) return advice;
        if (unlisted.empty()) unlisted = advice;
    }
    return unlisted;
}

// The text entry's settings that read a column (`what`: "lists", "files"; `data`: its data format);
// the gain turns seconds into ms.
std::string textEntryAdvice(const char* what, const char* data, int32_t column, int64_t offset, bool seconds,
                            const std::string& path) {
    return std::string(" File > Open reads such ") + what + " under " + entryNamed(kTextFormat, path) + ": " + data +
           " in Column " + std::to_string(column) + ", Offset " + std::to_string(offset) + ", Gain " +
           (seconds ? "1000." : "1.");
}

// What the entry's longest interval makes of a record read as advised (`intervals`: whose they are);
// "" when it shortens none.
std::string cappedText(const TCappedIntervals& capped, const char* intervals) {
    return capped.Count == 0 ? std::string() : " Read so, " + CutIntervalsText(capped, intervals);
}

// How the text entry reads a list of a file: below its titles and a lead-in, beat times as running
// times. "" for a list of no interval or of no heart's, and a file the entry does not take.
std::string listAdvice(const TBeatList& list, TFileHead& head) {
    if (list.Kind == TBeatList::None || list.Kind == TBeatList::NoPositive || list.NoHeart || !head.textEntryTakes())
        return {};
    if (list.Kind == TBeatList::HeartRates) {
        const TEntryReading rates{kTextFormat, 1, list.Line - 1, 1, false, true};
        if (!EntryReads(head.trial(), rates)) return {};
        return " File > Open reads such lists under " + entryNamed(kTextFormat, head.path()) + ": " + readingText(rates);
    }
    const bool times = list.Kind == TBeatList::BeatTimes;
    const int64_t offset = list.Line - 1 + (list.LeadIn ? 1 : 0);
    if (!EntryReads(head.trial(), {kTextFormat, 1, offset, list.Seconds ? 1000.0 : 1.0, times})) return {};
    return textEntryAdvice("lists", times ? "Running Time" : "RR Intervals", 1, offset, list.Seconds, head.path()) +
           cappedText(list.Capped, times ? "of the intervals between its times" : "of its intervals");
}

// A record whose intervals mostly lie below any heart's holds seconds read as ms.
std::string secondsText() {
    return "Most RR intervals of the file lie " + BelowAnyHeartText() +
           ": the intervals look like seconds, not milliseconds.";
}

// What the rows of a table of heart rates sampled at a fixed rate hold; "" for others.
std::string sampledText(TFileHead& head, TTableReader table, const TTableColumn& column) {
    if (table == TTableReader::None) return {};
    const std::optional<TSampledRows> sampled = SampledRowsOf(head.trial(), column.Offset);
    if (!sampled) return {};
    return " Its rows are samples of a heart rate taken at a fixed rate (its column \"" + sampled->Column +
           "\" steps by " + platform::sys::limitText(sampled->Step) + (sampled->Clock ? " s" : "") +
           " from row to row), not beats: read as beats, its heart rates give one beat a sample.";
}

void showNotice(TFileHead& head, const std::string& reason, TTableReader table, const TTableColumn& column) {
    std::string why = reason;
    if (!reason.empty()) why += sampledText(head, table, column) + tableAdvice(head, table, column);
    ExMessage(head.path(), TNoticeArgs{"a Velantrix" TM " RRI format",
                                       why,
                                       {"RRI-Velantrix_example.RRI", "RRI-L_Velantrix_example.RRI",
                                        "SARRI-Velantrix_example.RRI", "", ""}});
}

// The content test of File > Open on the head: its first two lines, where the head holds them whole
// (the table its rows are told as, past them, from the lines it holds), else on the file read on.
bool passesContentTest(TFileHead& head, std::string* reason, TTableReader* table, TTableColumn* column) {
    const std::string_view text = head.whole() ? head.recognised() : head.trial();
    const TRriFirstLines lines = RriFirstLines(text);
    const bool second = lines.HasSecond && lines.Second.data() + lines.Second.size() < text.data() + text.size();
    // A file that could not be read is told why by the test of its own.
    if (!head.readable() || (!head.whole() && !second)) return PassesRriContentTest(head.path(), reason, table, column);
    *reason = RriContentTestRefusal(text, table, column);
    return reason->empty();
}
} // namespace

void ShowIncompatibleRriNotice(const std::string& chosenPath, const std::string& reason, TTableReader table,
                               const TTableColumn& column) {
    TFileHead head(chosenPath);
    showNotice(head, reason, table, column);
}

bool RefusedAsRri(const std::string& path) {
    std::string reason;
    TTableReader table = TTableReader::None;
    TTableColumn column;
    TFileHead head(path);
    if (const TInputFormat format = RecognisedFormat(head.recognised())) {
        const TInputFormatEntry& e = entryOf(format);
        reason = "The file is " + e.Phrase + " file, not a list of beat lines. File > Open reads it under " +
                 entryNamed(format, path) + ".";
    } else if (passesContentTest(head, &reason, &table, &column)) {
        return false;
    } else if (table == TTableReader::None) {
        // A list under comment lines fails on line 2, a comment: the list says what reads it.
        if (const TBeatList list = BeatListOf(head.recognised()); list.Kind != TBeatList::None)
            reason = list.Reason + listAdvice(list, head);
    }
    showNotice(head, reason, table, column);
    return true;
}

// ---- Loading ------------------------------------------------------------------------------------

namespace {
// A file of 0 bytes (a copy or download that never finished) is refused as empty, not as a file of
// another format; true when it was.
bool refusedAsEmpty(const std::string& path) {
    std::error_code ec;
    if (fs::file_size(path, ec) != 0 || ec) return false;
    platform::ui::error(platform::sys::emptyFileText(path));
    return true;
}
} // namespace

namespace {
// The RRI file a converter wrote in this session and the order of day and month its format gives
// the date of the first line. Reloaded while it holds that date, the record keeps the order; the
// file alone does not tell it.
struct TConvertedDate {
    std::string path, date;
    bool dateRead = false;
    shared::TDateOrder order = shared::TDateOrder::Unknown;
};
TConvertedDate& convertedDate() {
    static TConvertedDate d;
    return d;
}
shared::TDateOrder dateOrderOf(const std::string& path, const std::string& date) {
    TConvertedDate& c = convertedDate();
    if (path != c.path) return shared::TDateOrder::Unknown;
    if (!c.dateRead) c.date = date, c.dateRead = true;
    return date == c.date ? c.order : shared::TDateOrder::Unknown;
}
} // namespace

namespace {
// What the load reads before anything of the open record changes: the record, its markers and
// patient record, and the file's date and time.
struct TRecordFiles {
    TRriReadResult rri;
    std::string markerPath, recPath, markerProblem;
    bool markersExist = false;
    TMarkerContent markers;
    TPatientRecord patient{};
    std::string dateText = FileDateText, timeText = FileTimeText;
};

TRecordFiles readRecordFiles(const std::string& path) {
    TRecordFiles f;
    // Running out of memory here costs only the new file.
    try {
        platform::ui::BusyCursor busy;
        f.rri = ReadRriFile(path);
        if (!f.rri.ok()) return f;
        f.markerPath = CompanionFile(path, "ema");
        f.markersExist = FileReadable(f.markerPath) && ReadMarkerFile(f.markerPath, f.markers, &f.markerProblem);
        f.recPath = CompanionFile(path, "rec");
        std::string recBytes;
        if (FileReadable(f.recPath) && !ReadWholeFile(f.recPath, recBytes)) f.patient = ParsePatientRecord(recBytes);
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            f.dateText = formatLocal(st.st_mtime, "%x");
            f.timeText = formatLocal(st.st_mtime, "%X");
        }
    } catch (const std::bad_alloc&) {
        f.rri = TRriReadResult{};
        f.rri.Error = TRriError::NoMemory;
        f.rri.Message = "Not enough memory to read the file\n" + platform::sys::pathInText(path);
    }
    return f;
}

// A file the reader refused: the notice for a file of no record, or the reader's error.
void tellUnread(const TRriReadResult& rri, const std::string& path, TInputFormat format) {
    if (!rri.refused()) {
        platform::ui::error(rri.Message);
        return;
    }
    // The lines named are those of the file chosen, not of a converter's output. A list is named the
    // text entry that reads it.
    TFileHead head(path);
    const std::string why = format == kRriFormat ? rri.Message + listAdvice(rri.List, head) : std::string();
    showNotice(head, why, rri.Table, rri.TableColumn);
}

// A record whose intervals mostly lie below or above any heart's is refused, naming the gain that
// reads it; true when it was.
bool refusedAsSeconds(const TRriContent& c, const std::string& path, TInputFormat format) {
    const TConvertedRecord::TKind verdict = RecordVerdict(c);
    if (verdict == TConvertedRecord::NoPositive) {
        // Zeros, or fields the reader cannot read as numbers (which read as 0): no gain helps.
        const std::string why = "Most lines of the file give an RR interval of 0 ms or below (a field that is no "
                                "number reads as 0): it holds no heart's intervals.";
        if (format != kRriFormat) platform::ui::error(why);
        else ShowIncompatibleRriNotice(path, why);
        return true;
    }
    if (verdict == TConvertedRecord::AboveAnyHeart) {
        // Milliseconds a gain of 1000 made, or no record of a heart.
        const std::string why = "Most RR intervals of the file lie " + AboveAnyHeartText() + ".";
        if (format != kRriFormat) platform::ui::error(why + " Read the file with a gain of 1.");
        else ShowIncompatibleRriNotice(path, why);
        return true;
    }
    if (verdict == TConvertedRecord::BelowHumanHeart || verdict == TConvertedRecord::Counting) {
        const std::string why = HumanRecordRefusal(c);
        if (format != kRriFormat) platform::ui::error(why);
        else ShowIncompatibleRriNotice(path, why);
        return true;
    }
    if (verdict != TConvertedRecord::Seconds) return false;
    if (format != kRriFormat) {
        // A converter's output: the gain of its entry made the seconds.
        platform::ui::error(secondsText() + " Read the file with a gain of 1000.");
        return true;
    }
    std::string why = secondsText();
    // Advised only where the column so read is plainly a human heart's.
    const std::vector<double> read(c.RR.begin(), c.RR.end());
    std::vector<double> ms = read;
    for (double& v : ms) v *= 1000;
    TFileHead head(path);
    if (PlainlyHumanHeart(read, TColumnData::RRIntervals, 1000) && head.textEntryTakes() &&
        EntryReads(head.trial(), {kTextFormat, c.RRColumn, c.Header.HasHeaderLine ? 1 : 0, 1000, false})) {
        why += textEntryAdvice("files", "RR Intervals", c.RRColumn, c.Header.HasHeaderLine ? 1 : 0, true, path) +
               cappedText(CappedOnConversion(ms), "of its intervals");
    }
    showNotice(head, why, TTableReader::None, {});
    return true;
}

// The record read replaces the open one in the program-wide data.
TResampleResult commitRecord(const TRecordFiles& f, const std::string& path, TInputFormat format) {
    platform::ui::BusyCursor busy;
    AnalysisDone[adRecordLoaded] = true;
    for (size_t i = adTimeDomainStats; i <= adLomb; ++i)
        AnalysisDone[i] = false;
    DataEdited = false;
    FileLineCountText = std::to_string(f.rri.Content.LineCount);
    FileDateText = f.dateText;
    FileTimeText = f.timeText;
    Zoomed = false;
    PagingOn = false;
    HistoryList().Add(path);
    RriFileName = path;
    DataFileName = FileNamePart(path);
    MarkerFilePath = f.markerPath;
    MarkerFileExists = f.markersExist;

    CommitRriContent(f.rri.Content);
    if (!ActualTime) RecordingStartTime = 0;

    TResampleResult resampled;
    deleteWorkFile(WorkTemp);
    if (format == kFreezeFramerFormat) {
        TBeatSeries& b = Beats();
        TResampledSeries& rs = Resampled();
        const int32_t n = std::min<int32_t>(b.BeatCount + 1, static_cast<int32_t>(rs.ResampledRR.size()));
        std::copy(b.BeatRR.begin(), b.BeatRR.begin() + n, rs.ResampledRR.begin());
        rs.ResampledCount = n;
    } else {
        resampled = ResampleBeatSeries(ResampleStep);
    }
    deleteWorkFile(WorkTemp);

    // A record without marker file has no markers, not the previous record's.
    CommitMarkers(f.markersExist ? f.markers : TMarkerContent{});
    RecFileName = f.recPath;
    PatientRecord = f.patient;
    return resampled;
}
} // namespace

TLoadOutcome LoadRecordFile(const std::string& path, TInputFormat format) {
    TLoadOutcome out;
    if (refusedAsEmpty(path)) {
        out.Refused = true;
        return out;
    }
    TRecordFiles f = readRecordFiles(path);
    if (!f.rri.ok()) {
        tellUnread(f.rri, path, format);
        out.Refused = f.rri.refused();
        return out;
    }
    if (refusedAsSeconds(f.rri.Content, path, format)) {
        out.Refused = true;
        return out;
    }
    f.rri.Content.Header.DateOrder = dateOrderOf(path, f.rri.Content.Header.RecordingDate);
    // The whole file is in hand: from here on the new record replaces the old one.
    const TResampleResult resampled = commitRecord(f, path, format);

    out.Loaded = true;
    out.Caption = ProgramTitle + " - " + platform::sys::pathInText(DataFileName);
    out.MarkerBarVisible = EventMarkers().Count != 0 && MarkerFileExists && ShowMarkers;
    out.ActualTimeChecked = RecordingStartTime != 0 && ActualTime;
    tellLeftOut(f.rri.Content.BeatsLeftOut, f.markersExist ? f.markers.LeftOut : 0, resampled.Truncated,
                Resampled().ResampledCount);
    if (const std::string notice = RecordReadNotice(f.rri.Content); !notice.empty()) platform::ui::warning(notice);
    if (Resampled().ResampledCount < 2) {
        // A line needs two points: without a word the empty chart looks like a fault.
        const int32_t beats = Beats().BeatCount + 1;
        platform::ui::info("The record holds only " + std::to_string(beats) + (beats == 1 ? " beat" : " beats") +
                           ": the tachogram draws the RR intervals resampled every " +
                           platform::sys::fixedNumberText(ResampleStep, 1) +
                           " s and needs two such samples, so its chart stays empty.");
    }
    if (!f.markerProblem.empty()) platform::ui::warning(f.markerProblem + "\nThe record is shown without markers.");
    return out;
}

TLoadOutcome RunFileOpen(const TOpenContext& context) {
    const auto table = InputFormatTable(context.FinometerExtension, context.TextFileExtension);
    while (true) {
        platform::ui::FileRequest req;
        req.title = "Open";
        req.filters = OpenDialogFilters(context.FinometerExtension, context.TextFileExtension);
        req.filterIndex = validFormat(InputFormat);
        req.initialDir = DataFolder;
        req.mustExist = true;
        req.confirmOverwrite = false;
        const auto choice = platform::ui::openFile(req);
        if (!choice || choice->path.empty()) return {};

        // A file that cannot be read is refused with the reason (no permission, gone since it was
        // chosen); a FIFO, device or folder would hang or fail deep in a reader.
        if (const int err = platform::sys::regularFileError(choice->path); err != 0) {
            platform::ui::error(platform::sys::cannotOpenText(choice->path, err));
            continue;
        }
        if (refusedAsEmpty(choice->path)) continue;
        const TInputFormat format = validFormat(choice->filterIndex);
        if (format != kRriFormat && !HasConverter(format)) {
            platform::ui::info("Files of the format \"" + table[static_cast<size_t>(format)].Caption +
                               "\" cannot be opened yet: this version has no converter for them.\n"
                               "Choose \"" +
                               table[kRriFormat].Caption + "\" to open an RRI file.");
            return {};
        }

        DataFolder = FolderPart(choice->path);
        InputFormat = format;
        writeValue(context.WriteSystemValue, "Data directory", DataFolder);
        writeValue(context.WriteSystemValue, "default format", std::to_string(InputFormat));
        deleteWorkFile(WorkLombOutput);
        deleteWorkFile(WorkLombInput);
        DefaultFormatItem(context.WriteSystemValue);

        std::string rriPath = choice->path;
        if (format != kRriFormat) {
            TConvertResult converted;
            std::string fault;
            try {
                converted = converters()[format](choice->path, format);
            } catch (const std::exception& e) {
                fault = e.what();
            } catch (...) {
                fault = "unexpected fault";
            }
            ConversionEnd();
            if (!fault.empty()) {
                platform::ui::error("The file " + platform::sys::pathInText(choice->path) + " could not be converted:\n" + fault);
                continue;
            }
            if (converted.Retry) continue;
            rriPath = converted.RriPath;
            convertedDate() = {rriPath, {}, false, converted.DateOrder};
        }
        if (format == kRriFormat) {
            if (RefusedAsRri(rriPath)) continue;
        } else if (TTableReader table = TTableReader::None; !PassesRriContentTest(rriPath, nullptr, &table)) {
            ShowIncompatibleRriNotice(choice->path, std::string(), table);
            continue;
        }
        TLoadOutcome out = LoadRecordFile(rriPath, format);
        if (out.Refused) continue;
        return out;
    }
}

namespace {
// Recent Files, the command line and a reload take a file as File > Open's RRI entry does. A file
// that cannot be read or is empty is told so by the load.
TLoadOutcome openAsRri(const std::string& path, TInputFormat format = kRriFormat) {
    std::error_code ec;
    if (platform::sys::regularFileError(path) == 0 && fs::file_size(path, ec) != 0 && !ec && RefusedAsRri(path)) {
        TLoadOutcome out;
        out.Refused = true;
        return out;
    }
    return LoadRecordFile(path, format);
}
} // namespace

TLoadOutcome ReloadRecordFile() { return openAsRri(RriFileName, InputFormat); }

TLoadOutcome OpenRecentFile(const std::string& path) {
    InputFormat = kRriFormat;
    return openAsRri(path);
}

TLoadOutcome OpenCommandLineFile(const std::vector<std::string>& args) {
    std::string path = CommandLineRriPath(args);
    if (path.empty()) return {};
    std::error_code ec;
    const fs::path abs = fs::absolute(path, ec);
    if (!ec) path = abs.string();
    DataFolder = FolderPart(path);
    return openAsRri(path);
}

} // namespace tavrin
