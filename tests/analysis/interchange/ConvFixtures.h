/*
 * Pairs each converter with a sample input and the settings that suit it, so one test loop can run
 * them all alike. A case's fixture name leads to its input through fixtureText and to its expected
 * output through expectedName.
 */
#pragma once
// The fixtures of the converters and the settings each is converted with.
#include <functional>
#include <string>
#include <vector>

#include "analysis/interchange/Parsers.h"
#include "support/TestFiles.h"

namespace convtest {

// The format code is no unique key: both Excel cases carry 14 and differ in fixture and settings.
struct TFormatCase {
    const char* name;
    const char* fixture;
    int format; // input format code; 0 for the Cardiax converter
    // Settings are already bound inside, so a caller passes only the file's bytes.
    std::function<tavrin::TConversion(std::string_view)> convert;
};

// Format comes before gain here so that gain can default to 1; brace-initialised TCsvSettings
// takes gain first.
inline tavrin::TCsvSettings csv(int offset, int column, int format, double gain = 1) {
    tavrin::TCsvSettings s;
    s.Offset = offset;
    s.Column = column;
    s.DataFormat = format;
    s.Gain = gain;
    return s;
}

inline std::vector<TFormatCase> formatCases() {
    using namespace tavrin;
    // Captured by value below, since the returned cases outlive this local.
    tavrin::TCsvSettings fino = csv(2, 2, 1);
    fino.MarkerColumn = 3;
    fino.MarkersOn = true;
    return {
        {"Polar", "polar.hrm", 18, [](std::string_view b) { return ConvertPolar(b, true); }},
        {"Suunto", "suunto.sdf", 20, ConvertSuunto},
        {"Zephyr", "zephyr.csv", 2, ConvertZephyr},
        {"Excel", "excel.csv", 14, [](std::string_view b) { return ConvertCsv(b, TCsvKind::Excel, csv(1, 2, 2), {}); }},
        {"Excel ;", "excel_semicolon.csv", 14,
         [](std::string_view b) { return ConvertCsv(b, TCsvKind::Excel, csv(1, 1, 0), {}); }},
        {"Nexfin", "nexfin.csv", 3, [](std::string_view b) { return ConvertCsv(b, TCsvKind::Nexfin, csv(1, 2, 0), {}); }},
        {"Finometer", "finometer.out", 7,
         [fino](std::string_view b) { return ConvertCsv(b, TCsvKind::Finometer, fino, {}); }},
        {"PowerLab", "powerlab.txt", 19,
         [](std::string_view b) { return ConvertChart(b, TChartSettings{0, 1, 1, 0}, {}); }},
        {"Text", "text.txt", 21, [](std::string_view b) { return ConvertText(b, TTextSettings{2, 1, 1, 2}, {}); }},
        {"Nerve-Express", "nerve.hrv", 15, ConvertNerveExpress},
        {"Freeze-Framer", "freeze.dat", 8, ConvertFreezeFramer},
        {"MiniAnalysis", "mini.asc", 11, ConvertMiniAnalysis},
        {"Cardiax", "cardiax.crx", 0, ConvertCardiax},
    };
}

inline std::string fixtureText(const std::string& name) {
    return testing_support::readFile(testing_support::fixture("interchange/" + name));
}

// "polar.hrm" -> "polar.expected.RRI"
inline std::string expectedName(const std::string& fixture, const char* ext) {
    // Cuts at the last dot; a name without one is kept whole. Fixtures differing only in extension
    // would share an expected file.
    return fixture.substr(0, fixture.rfind('.')) + ".expected." + ext;
}

} // namespace convtest
