// Arbitrary bytes as a Vitaport recording in both layouts and at every rate, and as an Embla
// recording; the first byte picks the offset.
#include "ReaderFuzz.h"
#include "fileprep/import/EmblaRecord.h"
#include "fileprep/import/VitaportRecord.h"

namespace {
struct Vitaport16 : pramo::TVitaportReader {
    Vitaport16() : pramo::TVitaportReader(16) {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pramo::TConversionSettings st;
    st.offset = size > 0 ? data[0] : 0;
    st.gain = 1.5;
    for (int rate : {256, 512, 1024}) {
        st.rate = rate;
        pramo::FuzzReader<pramo::TVitaportReader>(data, size, st);
        pramo::FuzzReader<Vitaport16>(data, size, st);
    }
    st.rate = 200;
    st.gain = 3.25;
    return pramo::FuzzReader<pramo::TEmblaReader>(data, size, st);
}
