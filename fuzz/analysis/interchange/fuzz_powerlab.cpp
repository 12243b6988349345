// Arbitrary bytes as a PowerLab Chart text export; the first bytes choose the dialog's settings.
#include "FuzzConvert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzconv::input(data, size);
    tavrin::TChartSettings s;
    s.Offset = in.take() % 40;
    s.Column = in.take() % 20;
    s.DataFormat = in.take() & 1;
    s.Gain = fuzzconv::gainOf(in.take());
    (void)tavrin::ChartPreview(in.rest);
    int used = 0;
    fuzzconv::check(tavrin::ConvertChart(in.rest, s, {}, &used));
    return 0;
}
