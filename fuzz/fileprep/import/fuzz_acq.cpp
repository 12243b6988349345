// Arbitrary bytes as an AcqKnowledge recording; the marker lines stay within the program's limit.
#include "ReaderFuzz.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/AcqRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    pramo::MemorySource src(bytes);
    const pramo::TAcqParse p = pramo::ParseAcqHeader(src);
    if (p.ok) {
        if (p.header.markers.size() > static_cast<std::size_t>(pramo::kMaxMarkers)) std::abort();
        const std::string text = pramo::AcqMarkerFileText(p.header);
        if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) != p.header.markers.size()) std::abort();
        (void)pramo::AcqInfo(p.header, 1, "f", "d", "t");
        // What the file holds of a channel never exceeds its sample count.
        for (int c = 1; c <= p.header.channels; ++c)
            if (p.header.at(c).readable() && pramo::AcqSamplesHeld(p.header, c, size) > p.header.at(c).samples) std::abort();
    }
    return pramo::FuzzReader<pramo::TAcqReader>(data, size);
}
