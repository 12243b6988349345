// Arbitrary bytes as a Excel table; the first bytes choose offset, columns, format, gain, markers.
#include "FuzzConvert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzconv::input(data, size);
    tavrin::TCsvSettings s;
    s.Offset = in.take() % 40;
    s.Column = in.take() % 36;
    s.DataFormat = in.take() % 3;
    s.Gain = fuzzconv::gainOf(in.take());
    s.MarkerColumn = in.take() % 36;
    s.MarkersOn = in.take() & 1;
    (void)tavrin::CsvPreview(in.rest, tavrin::TCsvKind::Excel, s);
    bool off = false;
    fuzzconv::check(tavrin::ConvertCsv(in.rest, tavrin::TCsvKind::Excel, s, {}, &off));
    return 0;
}
