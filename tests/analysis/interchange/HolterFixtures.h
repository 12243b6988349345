#pragma once
// The binary Holter fixtures, byte by byte from the formats' layouts, and the settings each text
// fixture is converted with.
#include <functional>
#include <string>
#include <vector>

#include "analysis/interchange/HolterParsers.h"

namespace convtest {

inline std::string bytesOf(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s += static_cast<char>(v);
    return s;
}

// Del Mar Reynolds from version 8.307: start 8:30, end 7:30 (over midnight), six beat words and an
// odd last byte.
inline std::string reynolds8307() {
    std::string s = "Research Pathfinder export";   // bytes 0-63: text, first word "Research"
    s.resize(64, ' ');
    s += "PATIENT1";                              // bytes 64-71
    s += bytesOf({0xFE, 0x01, 0x00, 0x00});       // 72-75: start 510 min = 8:30
    s += bytesOf({0xC2, 0x01, 0x00, 0x00});       // 76-79: end 450 min = 7:30
    s.resize(132, '\0');                          // 80-131: not read
    s += bytesOf({0x20, 0x43});                   // 0x4320: class 2, RR 800
    s += bytesOf({0x20, 0x63});                   // 0x6320: class 3 (aberrant), RR 800
    s += bytesOf({0x34, 0x43});                   // 0x4334: class 2, RR 820
    s += bytesOf({0x20, 0x03});                   // 0x0320: class 0, never kept
    s += bytesOf({0x20, 0xE3});                   // 0xE320: class 7, never kept
    s += bytesOf({0x0C, 0xC3});                   // 0xC30C: class 6 (paced), RR 780
    s += bytesOf({0x55});                         // odd last byte: no beat
    return s;
}

// Del Mar Reynolds up to version 8.25: start 08:05 in BCD, one block of four beats, the end block.
inline std::string reynolds825() {
    std::string s = bytesOf({16, 0, 0x08, 0x05}); // layout mark, not read, BCD hour, BCD minute
    s.resize(128, '\0');                          // 4-127: not read
    s += bytesOf({1, 12, 0, 0});                  // block type 1, K = 12: (12 - 4) / 2 = 4 beats
    s += bytesOf({0x42, 0x00});                   // class 2, RR (0 + 256) * 1000 / 128 = 2000
    s += bytesOf({0x02, 0x60});                   // class 2, RR 96 * 1000 / 128 = 750
    s += bytesOf({0x20, 0x68});                   // class 0 with the paced bit, RR 104 / 128 s = 812.5
    s += bytesOf({0x08, 0x64});                   // class 0 with the inhibited bit, RR 781.25
    s.resize(256, '\0');                          // the block's other 58 places
    s += bytesOf({19, 0, 0, 0});                  // type 19 ends the data
    s.resize(384, '\0');
    return s;
}

// GE Marquette QRS: a 512-byte header, three beats and the end mark.
inline std::string marquetteQrs() {
    std::string s = "QRS header";
    s.resize(512, '\0');                          // 0-511: not read
    s += bytesOf({100, 0});                       // 100 x 8 = 800 ms
    s += bytesOf({102, 7});                       // 816 ms; byte 2 not used
    s += bytesOf({98, 0});                        // 784 ms
    s += bytesOf({0xFF, 0xFF});                   // end mark, no beat
    return s;
}

inline tavrin::TReynoldsSettings reynoldsDatSettings() {
    // Paced beats kept, every other removable class removed.
    return {true, true, false, true};
}

struct THolterCase {
    const char* name;
    std::string fixture; // file name under fixtures/interchange, or the name written from bytes
    std::string bytes;   // binary fixtures: their bytes
    const char* expected;
    std::function<tavrin::TConversion(std::string_view)> convert;
};

inline std::vector<THolterCase> holterCases() {
    using namespace tavrin;
    return {
        {"Zymed TXT", "zymed.txt", "", "zymed.expected.RRI", [](std::string_view b) { return ConvertZymedTxt(b, false, 1); }},
        {"Burdick", "burdick.txb", "", "burdick.expected.RRI",
         [](std::string_view b) { return ConvertBurdick(b, TBurdickSettings{1, 2, 1, 0, true, 20}); }},
        {"Mortara", "mortara.txt", "", "mortara.expected.RRI",
         [](std::string_view b) { return ConvertMortara(b, TMortaraSettings{1000, 2, true, 20}, "mortara.txt"); }},
        {"ML2000", "minilogger.hr_", "", "minilogger.expected.RRI",
         [](std::string_view b) { return ConvertMiniLogger(b, 3, 1); }},
        {"Reynolds TXT", "reynolds.txt", "", "reynolds.expected.RRI",
         [](std::string_view b) { return ConvertReynoldsTxt(b, TReynoldsSettings{true, true, true, false}); }},
        {"Reynolds 8.307", "reynolds8307.dat", reynolds8307(), "reynolds8307.expected.RRI",
         [](std::string_view b) { return ConvertReynoldsDat(b, reynoldsDatSettings()); }},
        {"Reynolds 8.25", "reynolds825.dat", reynolds825(), "reynolds825.expected.RRI",
         [](std::string_view b) { return ConvertReynoldsDat(b, reynoldsDatSettings()); }},
        {"BEA", "bea.bea", "", "bea.expected.RRI",
         [](std::string_view b) { return ConvertBea(b, TBeaSettings{true, true, true, false, 20}); }},
        {"QRS", "qrs.qrs", marquetteQrs(), "qrs.expected.RRI", ConvertMarquetteQrs},
        {"MIB", "mib.mib", "", "mib.expected.RRI", ConvertMarquetteMib},
    };
}

} // namespace convtest
