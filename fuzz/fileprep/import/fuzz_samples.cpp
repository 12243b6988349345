// Arbitrary bytes as a one-channel binary recording, as a multichannel ADC file and as a sample file
// saved as text: conversion into memory, the split's frame arithmetic, the trailer reading.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fileprep/import/AdcSplit.h"
#include "fileprep/import/BinRecord.h"

using namespace pramo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MemorySource src(bytes);
    TBinReader r;
    TConversionSettings st;
    st.rate = size > 0 ? 1 + data[0] * 100 : 500;
    st.offset = size > 1 ? data[1] : 0;
    st.gain = size > 2 ? data[2] / 16.0 : 1;
    st.zeroAdjust = size > 3 ? data[3] % 201 - 100 : 0;
    st.invert = size % 2;
    r.parse(src, st);
    const auto rows = r.preview(src, st);
    if (rows.size() != 1 || rows[0].size() > 4000) std::abort();
    TMemorySampleSink sink;
    const auto out = r.convert(src, st, sink, {});
    if (out.ok && sink.words.size() != out.written + 4) std::abort();
    if (!out.ok && !sink.words.empty()) std::abort();
    const std::string name = "rec.CH" + std::to_string(size % 10);
    const auto adc = AdcFileInfo(name, bytes.size(), st.rate);
    if (adc && (adc->channelCount < 1 || adc->channelCount > 8 || adc->baseName != "rec.")) std::abort();
    return 0;
}
