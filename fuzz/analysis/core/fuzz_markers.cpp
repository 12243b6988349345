// Arbitrary bytes as an event-marker file: read, committed, and every marker shown as the marker
// list and the read-out show it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "analysis/core/RriFile.h"
#include "analysis/core/ZoomRange.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TMarkerContent m = ParseMarkerText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (m.Times.size() != m.Texts.size()) std::abort();
    CommitMarkers(m);
    const TEventMarkerList& list = EventMarkers();
    for (int i = 1; i <= list.Count; ++i) {
        if (list.Texts[i].size() > kMarkerTextMax) std::abort();
        const std::string t = FixedText(list.Times[i], 1, 64);
        if (t.size() > 64) std::abort();
        for (char c : t)
            if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == '+' || c == ' ' ||
                  (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                std::abort();
    }
    return 0;
}
