// Arbitrary bytes as a Dyna-Vision XML file: header, preview, conversion into memory. With an odd first
// byte the rest is put as the measurement section of a valid header padded to the 3200 lines the reader
// needs, so the sample lines are reached; line 8's patient attributes come from the bytes' first line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ReaderFuzz.h"
#include "fileprep/import/DynaRecord.h"

using namespace pramo;

namespace {
std::string wrapped(std::string_view body) {
    std::string s = "<?xml?>\n<rstechmedic>\n<v value=\"1.01\" />\n<r>\n<start>20261214_083015</start>\n<s>\n"
                    "<rate value=\"500\" />\n<patient a=\"1\" />\n\t<realtime_signals>\n<channels>\n";
    const char* ids[12] = {"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};
    for (const char* id : ids) s += std::string("<channel id=\"") + id + "\" unit=\"uV\" desc=\"d\" />\n";
    s += "\t<measurement>\n";
    s += body;
    s += "\n\t</measurement>\n";
    s.append(3200, '\n');
    return s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (DynaPatientLines(text.substr(0, text.find('\n'))).size() > kDynaMaxPatientLines) std::abort();
    TConversionSettings st;
    st.baseline = size % 7 == 0 ? 100 : 0;
    st.gain = 0.01;
    if (size > 0 && (data[0] & 1)) {
        const std::string file = wrapped(text.substr(1));
        return FuzzReader<TDynaReader>(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), st);
    }
    return FuzzReader<TDynaReader>(data, size, st);
}
