#include "analysis/interchange/FormatHeads.h"

#include <algorithm>

#include "analysis/core/EntryTrial.h"
#include "analysis/interchange/HolterParsers.h"
#include "analysis/interchange/Parsers.h"

namespace tavrin {

namespace {
TConversion zephyr(std::string_view lines, bool) { return ConvertZephyr(lines); }
TConversion burdick(std::string_view lines, bool) {
    // The dialog has no control for the offset, column and gain: the stored ones read the file.
    const TBurdickSettings s{BurdickOffset, std::min<int>(BurdickColumn, BurdickPreview(lines).Columns - 1),
                             BurdickGain, BurdickEcgFormat, BurdickRemoveEctopics, BurdickMaxDRRI};
    return ConvertBurdick(lines, s);
}
TConversion freezeFramer(std::string_view lines, bool) { return ConvertFreezeFramer(lines); }
TConversion mib(std::string_view lines, bool) { return ConvertMarquetteMib(lines); }
TConversion miniLogger(std::string_view lines, bool) {
    const TMiniLoggerPreview p = MiniLoggerPreview(lines);
    return ConvertMiniLogger(lines, p.Offset, p.Column);
}
TConversion mortara(std::string_view lines, bool) { return ConvertMortara(lines, {}, ""); }
TConversion nerveExpress(std::string_view lines, bool more) {
    // The data of a longer file go on past the lines: they end there.
    if (!more) return ConvertNerveExpress(lines);
    std::string closed(lines);
    closed += "\r\n</DATA>\r\n";
    return ConvertNerveExpress(closed);
}
TConversion bea(std::string_view lines, bool) { return ConvertBea(lines, {}); }
TConversion polar(std::string_view lines, bool) {
    // The dialog asks whether the lines hold intervals or heart rates.
    const TConversion c = ConvertPolar(lines, false);
    return c.Status == TConversion::Converted && JudgeConvertedRri(c.Rri).Kind == TConvertedRecord::Loads
               ? c
               : ConvertPolar(lines, true);
}
TConversion suunto(std::string_view lines, bool) { return ConvertSuunto(lines); }
} // namespace

const std::vector<TFormatHead>& FormatHeads() {
    // Files that only a chosen column or layout tells apart (CSV, text, PowerLab, MiniAnalysis,
    // Reynolds, Zymed TXT) are left to the RRI content test.
    static const std::vector<TFormatHead> heads = {
        {2, ZephyrHead, zephyr},           {4, BurdickHead, burdick},       {8, FreezeFramerHead, freezeFramer},
        {9, MarquetteMibHead, mib},        {12, MiniLoggerHead, miniLogger}, {13, MortaraHead, mortara},
        {15, NerveExpressHead, nerveExpress}, {16, BeaHead, bea},          {18, PolarHead, polar},
        {20, SuuntoHead, suunto},
    };
    return heads;
}

bool ShowsFormat(const TFormatHead& format, std::string_view head, bool wholeFile) {
    const std::string_view lines = WholeLines(head, wholeFile);
    // Its converter refuses a file with a line that is no text: that entry would not read it.
    return format.Claims(lines, !wholeFile) && IsTextThroughout(lines);
}

bool EntryLoadsHead(const TFormatHead& format, std::string_view head, bool wholeFile) {
    const TConversion c = format.Reads(WholeLines(head, wholeFile), !wholeFile);
    // The lines of a longer file may end before its beats start, or amid a line: there only a record
    // of beats that File > Open refuses tells against the entry.
    if (c.Status != TConversion::Converted) return !wholeFile;
    const TConvertedRecord::TKind kind = JudgeConvertedRri(c.Rri).Kind;
    return kind == TConvertedRecord::Loads || (!wholeFile && kind == TConvertedRecord::FailsContentTest);
}

} // namespace tavrin
