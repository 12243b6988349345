// Arbitrary bytes as an MIT record: the text before the first NUL byte is the header, the rest the
// signal file. Check, header, preview and conversion of each signal, into memory.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fileprep/import/MitRecord.h"

using namespace pramo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    const auto cut = all.find('\0');
    const std::string header = all.substr(0, cut);
    const std::string signal = cut == std::string::npos ? std::string() : all.substr(cut + 1);
    TCheckContext ctx;
    ctx.folder = "/records";
    ctx.findFile = [](const std::string& folder, const std::string& name) -> std::optional<std::string> {
        if (name.empty() || name == ".." || name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
            std::abort(); // only bare names are ever looked up
        return folder + "/" + name;
    };
    CheckMitHeader(MemorySource(header), ctx);
    TMitReader r;
    if (!r.parse(MemorySource(header), {}).empty()) return 0;
    const TMitHeader& h = r.header();
    if (h.signalCount < 1 || h.signalCount > 32 || h.channels.size() != static_cast<std::size_t>(h.signalCount)) std::abort();
    if (h.comments.size() > 32) std::abort();
    MemorySource sig(signal);
    r.checkSignalFile(sig);
    const auto rows = r.preview(sig, {});
    for (const auto& row : rows)
        if (row.size() > 4000) std::abort();
    for (int ch = 1; ch <= h.signalCount; ++ch) {
        TConversionSettings st;
        st.channel = ch;
        st.invert = ch % 2 == 0;
        TMemorySampleSink sink;
        const auto out = r.convert(sig, st, sink, {});
        if (out.ok && sink.words.size() != out.written + 4) std::abort();
        if (!out.ok && !sink.words.empty()) std::abort();
    }
    return 0;
}
