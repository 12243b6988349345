// Arbitrary bytes as a VAGUS recording and as its event file; the marker lines are one per test.
#include "ReaderFuzz.h"
#include "fileprep/import/VagusRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    pramo::MemorySource src(bytes);
    const pramo::TVagusParse p = pramo::ParseVagusHeader(src);
    if (p.ok) {
        if (p.header.tests.size() > static_cast<std::size_t>(pramo::kVagusMaxTests)) std::abort();
        const std::string text = pramo::VagusMarkerFileText(p.header);
        if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) != p.header.tests.size()) std::abort();
        const auto counts = pramo::VagusEventCounts(src, p.header.tests.size());
        (void)pramo::VagusInfo(p.header, size, "", "", "e.evn", counts);
    }
    (void)pramo::VagusEventCounts(src, 16);
    return pramo::FuzzReader<pramo::TVagusReader>(data, size);
}
