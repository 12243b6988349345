// Arbitrary bytes as a text recording: the options dialog's lines, the first-line layout for a few
// header-line counts and channels, the reader's preview and conversion, into memory.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fileprep/import/TextRecord.h"

using namespace pramo;

// Runs each input through analysis, preview and conversion for three offsets, aborting when a
// result breaks a limit the reader has to keep.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MemorySource src(bytes);
    const TTextDialogLines d = TextDialogLines(src);
    if (d.lines.size() > 102 || d.percentLines > 101) std::abort();
    TextFileLongEnough(src);
    for (int offset : {0, 1, 3}) {
        TTextFirstLine f = AnalyseTextFirstLine(src, offset, 64);
        if (!f.channelRefusal.empty()) {
            if (f.ok || f.layout.TextColumnCount >= 64) std::abort();
            // A refused channel must still report how many columns the line has, fewer than the 64
            // asked for. Asking again for the last of them, say 5 of 5, lets the input go on to
            // the reader instead of ending here.
            f = AnalyseTextFirstLine(src, offset, f.layout.TextColumnCount);
        }
        if (!f.ok) continue;
        const TTextLayout& l = f.layout;
        if (l.TextColumn < 1 || l.TextColumn > l.TextColumnCount) std::abort();
        if (l.TextSeparator != 0 && l.TextSeparator != 2 && l.TextSeparator != 3) std::abort();
        TTextReader r(l);
        TConversionSettings st;
        st.rate = 500;
        st.offset = offset;
        st.channel = l.TextColumn;
        st.gain = 0.5;
        const auto rows = r.preview(src, st);
        if (rows.size() != 1 || rows[0].size() > 4000) std::abort();
        // The range test is negated as a whole so that NaN, which fails both comparisons, aborts
        // too.
        for (double v : rows[0])
            if (!(v >= -32000 && v <= 32000)) std::abort();
        TMemorySampleSink sink;
        const auto out = r.convert(src, st, sink, {});
        // A successful conversion leaves four words beyond the count it reports: written 10 means
        // 14 in the sink.
        if (out.ok && sink.words.size() != out.written + 4) std::abort();
        if (!out.ok && !sink.words.empty()) std::abort();
    }
    return 0;
}
