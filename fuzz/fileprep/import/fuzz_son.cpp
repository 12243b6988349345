// Arbitrary bytes as a SON recording: header, preview of the waveform channels, conversion of the first
// waveform channel and the information page. The first two channels of the template are converted too
// (an event channel is refused with its text).
#include "ReaderFuzz.h"
#include "fileprep/import/SonRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    pramo::MemorySource src(bytes);
    const pramo::TSonParse p = pramo::ParseSonHeader(src);
    if (p.ok) {
        (void)pramo::SonInfo(p.header, "d", "t");
        pramo::TConversionSettings st;
        st.channel = p.header.firstWaveform();
        if (st.channel < 1) std::abort();
        pramo::TSonReader r;
        if (!r.parse(src, st).empty()) std::abort();
        pramo::TMemorySampleSink sink;
        const auto out = r.convert(src, st, sink, {});
        if (out.ok ? sink.words.size() != out.written + 4 : !sink.words.empty() || out.error.empty()) std::abort();
    }
    return pramo::FuzzReader<pramo::TSonReader>(data, size);
}
