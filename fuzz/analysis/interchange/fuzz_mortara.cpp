// Arbitrary bytes as a Mortara H-Scribe listing; the first bytes choose the settings.
#include "FuzzConvert.h"
#include "analysis/interchange/HolterParsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzconv::input(data, size);
    tavrin::TMortaraSettings s;
    // One byte spans rates 0 to 2040 in steps of 8, zero included.
    s.SamplingRate = static_cast<int>(in.take()) * 8;
    s.RRINumber = in.take() % 20;
    const uint8_t ect = in.take();
    s.RemoveEctopics = ect & 1;
    // Bit 0 is already spent on RemoveEctopics; the other seven give 1 to 100, so 255 becomes 127,
    // then 27, then 28.
    s.MaxDRRI = 1 + (ect >> 1) % 100;
    (void)tavrin::MortaraPreview(in.rest);
    const tavrin::TConversion c = tavrin::ConvertMortara(in.rest, s, "source.txt");
    fuzzconv::check(c);
    // The name may carry over neither a folder nor the extension of "source.txt".
    if (c.Status == tavrin::TConversion::Converted &&
        (c.OutputName.empty() || c.OutputName.find_first_of("/\\.") != std::string::npos))
        std::abort();
    return 0;
}
