#pragma once
// The shipped examples (data/RRIsamples) of the formats whose files show what they are, with the
// input format of the File > Open entry that reads each.
#include <map>
#include <string>

namespace convtest {

inline const std::map<std::string, int>& shippedFormatExamples() {
    static const std::map<std::string, int> examples = {
        {"RRI-L_BioHarness_example.CSV", 2},     {"RRI-L_Burdick_example.TXB", 4},
        {"RRI-L_FreezeFramer_example.DAT", 8},   {"RRI-L_Marquette_example.MIB", 9},
        {"RRI-L_MiniMitter_example.HR_", 12},    {"RRI-L_Mortara_example.TXT", 13},
        {"RRI-L_NerveExpress_example.HRV", 15},  {"RRI-L_Philips-Zymed_example.BEA", 16},
        {"RRI-L_Polar_example.HRM", 18},         {"RRI-L_Suunto_example.SDF", 20},
    };
    return examples;
}

} // namespace convtest
