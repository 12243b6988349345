// Arbitrary bytes as a CODAS/WinDAQ recording; the marker lines stay within the program's limit.
#include "ReaderFuzz.h"
#include "fileprep/import/CodasRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    pramo::MemorySource src(bytes);
    const pramo::TCodasParse p = pramo::ParseCodasHeader(src);
    if (p.ok && p.header.markers.size() > static_cast<std::size_t>(pramo::kMaxMarkers)) std::abort();
    if (p.ok) (void)pramo::CodasMarkerFileText(p.header);
    return pramo::FuzzReader<pramo::TCodasReader>(data, size);
}
