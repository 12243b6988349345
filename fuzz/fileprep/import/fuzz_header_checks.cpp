// Arbitrary bytes checked as each of the 23 recording formats: the first byte picks the format, the
// rest is the file. Every check answers without reading past the end, and what it leaves for the
// reader stays in range.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fileprep/import/HeaderChecks.h"
#include "fileprep/import/RecordingFormat.h"

using namespace pramo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int code = 1 + data[0] % kFormatCount;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    TCheckContext ctx;
    ctx.fileName = code == rfAdcMultichannel ? "rec.CH3" : (code == rfEdf90 ? "rec.rec" : "rec.edf");
    ctx.folder = "/nonexistent";
    ctx.findFile = [](const std::string& folder, const std::string& name) -> std::optional<std::string> {
        if (name.empty() || name.find('/') != std::string::npos) std::abort();
        return folder + "/" + name;
    };
    const THeaderCheck c = CheckRecordingHeader(code, MemorySource(bytes), ctx);
    if (c.accepted()) {
        if (code == rfCsv && (c.ColumnCount < 2 || (c.CsvSeparator != ',' && c.CsvSeparator != ';' && c.CsvSeparator != 'x'))) std::abort();
        if (code == rfMortara && (c.MorSamplingRate < 1 || c.MorSamplingRate > 32767 || c.MorValuesPerLine == 0)) std::abort();
        if (code == rfAdcMultichannel && (c.AdcChannelCount < 1 || c.AdcChannelCount > 8)) std::abort();
        if (code == rfMit && c.SignalFilePath.empty()) std::abort();
    }
    return 0;
}
