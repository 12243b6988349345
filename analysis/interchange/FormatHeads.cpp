#include "analysis/interchange/FormatHeads.h"

#include "analysis/interchange/HolterParsers.h"
#include "analysis/interchange/Parsers.h"

namespace tavrin {

const std::vector<TFormatHead>& FormatHeads() {
    // Files that only a chosen column or layout tells apart (CSV, text, PowerLab, MiniAnalysis,
    // Reynolds, Zymed TXT) are left to the RRI content test.
    static const std::vector<TFormatHead> heads = {
        {2, ZephyrHead},     {4, BurdickHead},       {8, FreezeFramerHead}, {9, MarquetteMibHead},
        {12, MiniLoggerHead}, {13, MortaraHead},      {15, NerveExpressHead}, {16, BeaHead},
        {18, PolarHead},      {20, SuuntoHead},
    };
    return heads;
}

bool ShowsFormat(const TFormatHead& format, std::string_view head, bool wholeFile) {
    const std::string_view lines = WholeLines(head, wholeFile);
    // Its converter refuses a file with a line that is no text: that entry would not read it.
    return format.Claims(lines, !wholeFile) && IsTextThroughout(lines);
}

} // namespace tavrin
