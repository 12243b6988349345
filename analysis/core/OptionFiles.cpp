/*
 * Supplies the built-in values of the option tables and reads, writes and restores the option
 * files, which hold one whole number per line in the order of the option numbers. Loading runs
 * from LoadOptionSet or LoadCommonOptions through loadInto and ReadOptionFile to ReadOptionText,
 * with the built-in table as fallback, so a missing or faulty file still gives a complete table.
 * loadInto also notes in g_loaded what was read and whether there were problems, and
 * WriteAllOptionFiles uses these notes to decide which files to write. The loads therefore have to
 * come before RememberLoadedOptions and the writing.
 */
#include "analysis/core/OptionFiles.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <initializer_list>
#include <utility>

#include "platform/ini/IniFile.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "shared/NumberText.h"

namespace tavrin {

// ---- Built-in values ----------------------------------------------------------------------------

namespace {

// Colour values as the option files hold them: 0x00BBGGRR.
constexpr int32_t cBlack = 0x000000, cWhite = 0xFFFFFF, cNavy = 0x800000, cBlue = 0xFF0000;
// Red sits in the lowest byte and blue in the third, the reverse of the usual web notation: cRed
// is 0x0000FF, and 0xFF0000 is blue.
constexpr int32_t cRed = 0x0000FF, cGreen = 0x008000, cMaroon = 0x000080, cPurple = 0x800080;
constexpr int32_t cTeal = 0x808000, cOlive = 0x008080, cGray = 0x808080, cSilver = 0xC0C0C0;
// Taken apart, cOrange 0x0080FF is red 255, green 128 and blue 0.
constexpr int32_t cYellow = 0x00FFFF, cOrange = 0x0080FF, cDarkGreen = 0x006400;
constexpr int32_t cFace = 0xF0F0F0; // light grey panel
constexpr int32_t cInfo = 0xE1FFFF; // pale yellow
constexpr int32_t cCream = 0xF0FBFF;
constexpr int32_t cSky = 0xFFF0E0; // very light blue
constexpr int32_t cPaleCyan = 0xFFFFC0;
constexpr int32_t cPaleGreen = 0xC0FFC0;
constexpr int32_t cPaleYellow = 0x80FFFF;
constexpr int32_t cBars = 0xFFA060; // light steel blue
// Frequency bands, shaded areas: ULF grey, VLF green, LF blue, HF salmon, VHF violet.
constexpr int32_t cULF = 0xD0D0D0, cVLF = 0xA0E0A0, cLF = 0xFFC8A0, cHF = 0xA0B4FF, cVHF = 0xFFB4E6;
// Lines of the bands in the time-frequency graphs.
constexpr int32_t lULF = cGray, lVLF = cGreen, lLF = cBlue, lHF = cRed, lVHF = cPurple;

using Pairs = std::initializer_list<std::pair<int, int32_t>>;

// Writes the pairs (option number, value) in their order, so a number given twice keeps the later
// value. The number is used as the index without a check and must lie within 1..kOptionCount.
void put(TOptionSet& s, Pairs values) {
    for (const auto& [n, v] : values)
        s[n] = v;
}

// Colours, styles and switches every set shares; the sets differ in panels, walls and pen widths.
TOptionSet standardSet() {
    // The set starts with zeros, so an option that appears in none of the lists below is 0. The
    // lists are grouped by window, not by number; look through all of them before giving a number
    // a new meaning.
    TOptionSet s{};
    // Tachogram: line, panel, wall, grid, axes, title, read-out boxes, segment and event marks.
    put(s, {{1, cBlue},
            {2, cFace},
            {3, cWhite},
            {4, cSilver},
            {5, cBlack},
            {6, cNavy},
            {7, cPaleYellow},
            {8, cPaleGreen},
            {9, cPaleCyan},
            {10, 0},
            {11, 0},
            {18, cTeal},
            {24, cOrange},
            {46, 0},
            {47, 0},
            {48, cWhite}});
    // Statistics window.
    put(s, {{20, cWhite}, {21, cInfo}, {22, cNavy}, {23, cBlack}});
    // Segmented statistics: switches of error bars, mean line, tachogram, segment marks, grid.
    put(s, {{34, 0},        {35, 1},        {36, 1},         {37, 1},       {38, 1},
            {39, 0},        {40, 0},        {41, 0},         {99, 0},       {100, cGreen},
            {101, cPurple}, {102, cWhite},  {103, cFace},    {104, cWhite}, {105, 0},
            {106, cBlue},   {107, cRed},    {108, 0xFFD8C0}, {109, cNavy},  {110, cTeal},
            {111, cRed},    {112, cSilver}, {113, cBlack},   {114, cNavy},  {116, cOlive}});
    // Histogram.
    put(s,
        {{147, cWhite}, {148, cFace},   {149, cWhite}, {150, cBars}, {151, cNavy}, {152, cRed}, {153, cInfo},
         {154, cRed},   {155, cSilver}, {156, cBlack}, {157, cNavy}, {158, 0},     {159, 0},    {160, 0},
         {161, 0},      {162, 0},       {163, 0},      {164, 0},     {165, 0},     {170, 1}});
    // FFT spectrum.
    put(s, {{15, cULF},    {16, cVHF},   {25, 0},      {31, 0},    {78, cNavy},  {79, cFace}, {80, cWhite},
            {81, cSilver}, {82, cBlack}, {83, cNavy},  {84, cRed}, {86, cWhite}, {87, cBars}, {88, cVLF},
            {89, cLF},     {90, cHF},    {92, cBlack}, {93, 0},    {94, 0},      {95, 0},     {96, 0},
            {97, cRed},    {98, 0},      {171, 0},     {172, 0},   {173, 0}});
    // Trend.
    put(s, {{117, cWhite},
            {118, cFace},
            {119, cWhite},
            {120, cRed},
            {121, cGreen},
            {122, cNavy},
            {123, cTeal},
            {124, cRed},
            {125, cSilver},
            {126, cBlack},
            {127, cNavy},
            {128, 0},
            {129, 0},
            {130, 0},
            {131, 0},
            {140, cOrange}});
    // Autoregressive spectrum.
    put(s, {{17, cULF},   {19, cVHF},    {30, 0},      {42, 0},       {198, cNavy},   {199, cBlack},
            {200, cVLF},  {201, cLF},    {202, cHF},   {203, cRed},   {204, cSilver}, {205, cBlack},
            {206, cNavy}, {207, cWhite}, {208, cFace}, {209, cWhite}, {210, 0},       {211, 0},
            {212, 0},     {213, 0},      {214, 0},     {215, 0},      {216, 0}});
    // Poincare plot.
    put(s, {{51, cWhite},
            {52, cFace},
            {53, cWhite},
            {54, cBlue},
            {55, cBlack},
            {56, cRed},
            {57, cSilver},
            {58, cBlack},
            {59, 0},
            {60, 0},
            {61, 0},
            {62, 0},
            {63, cNavy},
            {64, cNavy},
            {65, cRed},
            {66, cGreen},
            {67, 0},
            {68, cPurple},
            {69, 0}});
    // Data editor.
    put(s, {{220, cWhite},
            {222, cFace},
            {223, 0},
            {224, 0},
            {225, 0},
            {226, cBlack},
            {227, cSilver},
            {228, cBlack},
            {229, cInfo},
            {230, cGray},
            {231, cBlue},
            {232, 0},
            {233, 0},
            {234, cNavy},
            {235, cYellow}});
    // CZF.
    put(s, {{166, cNavy},
            {174, cNavy},
            {175, cBlack},
            {176, cRed},
            {177, cSilver},
            {178, cBlack},
            {179, cWhite},
            {180, cFace},
            {181, cWhite},
            {183, cVLF},
            {184, cLF},
            {185, cHF},
            {187, 0},
            {188, 0},
            {189, 0},
            {191, 0},
            {192, 0},
            {193, 0},
            {195, 0}});
    // Lomb periodogram (option 16 is also the FFT page's VHF colour).
    put(s, {{12, cULF},   {13, cVLF},    {14, cLF},     {27, cVHF},     {28, cNavy},  {29, cRed},
            {132, 0},     {133, 0},      {134, 0},      {135, 0},       {136, 0},     {217, cWhite},
            {218, cFace}, {219, cWhite}, {236, cBlack}, {237, cSilver}, {238, cNavy}, {239, cBlack},
            {281, 0},     {282, 0},      {293, 0},      {294, 0},       {295, 0},     {296, cRed}});
    // Time-frequency window: contour, surface, F SDmax, power, stacked power, results, waterfall,
    // Poincare over segments.
    put(s, {{240, cWhite},     {241, cSilver}, {242, cRed},    {243, cYellow},  {244, cBlue},   {245, cBars},
            {246, cYellow},    {247, cBlue},   {274, cGray},   {248, cRed},     {249, cYellow}, {250, cBlue},
            {70, lULF},        {251, lVLF},    {252, lLF},     {253, lHF},      {71, lVHF},     {254, cWhite},
            {255, cSilver},    {256, cNavy},   {72, lULF},     {257, lVLF},     {258, lLF},     {259, lHF},
            {73, lVHF},        {260, cBlack},  {261, cWhite},  {262, cSilver},  {263, cNavy},   {264, cWhite},
            {265, cSilver},    {266, cNavy},   {74, cULF},     {267, cVLF},     {268, cLF},     {269, cHF},
            {75, cVHF},        {270, cWhite},  {271, cSilver}, {272, cNavy},    {273, cRed},    {278, cBlue},
            {279, cDarkGreen}, {283, cTeal},   {284, cPurple}, {275, 0xFFE0C0}, {276, cNavy},   {277, cGray},
            {285, cNavy},      {286, cWhite},  {287, cSilver}, {288, cRed},     {289, cGreen},  {290, cBlue},
            {291, cPurple},    {292, cOlive}});
    return s;
}

// For projectors: gradients on, wider pens and larger points, stronger lines.
TOptionSet presentationSet() {
    // Starts from a copy of the standard set and changes only what differs. A new value in
    // standardSet therefore shows up here too, unless one of the steps below overwrites it.
    TOptionSet s = standardSet();
    // Panels end in light blue and start white; walls cream.
    for (int n : {2, 79, 103, 118, 148, 180, 208, 218, 52, 222})
        s[n] = cSky;
    for (int n : {3, 80, 102, 117, 147, 179, 207, 217, 51, 220})
        s[n] = cCream;
    // Gradient shown.
    for (int n : {11, 41, 94, 130, 160, 188, 211, 293, 61, 225})
        s[n] = 1;
    // Wider lines, larger points.
    for (int n : {47, 39, 99, 161, 164, 95, 98, 131, 212, 62, 67, 69, 189, 281, 295, 232, 233})
        s[n] = 1;
    // The options that become cGray here are cSilver in the standard set, which turns 0xC0C0C0
    // into the darker 0x808080. Other silver options, such as 241 and 255 of the time-frequency
    // window, keep the standard value. The remaining lines exchange curve colours, for example
    // option 120 from cRed to cMaroon and option 78 from cNavy to cBlue.
    put(s, {{1, cNavy},
            {78, cBlue},
            {198, cBlue},
            {174, cBlue},
            {28, cBlue},
            {151, cBlue},
            {120, cMaroon},
            {4, cGray},
            {81, cGray},
            {112, cGray},
            {125, cGray},
            {155, cGray},
            {177, cGray},
            {204, cGray},
            {237, cGray},
            {57, cGray},
            {227, cGray}});
    return s;
}

// The numbers here are counted separately from those of the sets: option 1 is a tachogram switch
// in this table and the colour of the tachogram line in a set. Both kinds share the type
// TOptionSet, so the compiler does not notice when one is passed for the other.
TOptionSet commonSet() {
    TOptionSet s{};
    // The table holds whole numbers only, so fractions are stored multiplied by a factor that
    // belongs to the option: 7.8125 ms becomes 78125 with the factor 10000, while 0.04 Hz becomes
    // 4000 with the factor 100000. Code that reads or sets such an option has to use the same
    // factor. Options not listed stay 0.
    put(s, {
               {1, 0},
               {2, 0},   // tachogram: segment marks hidden; no horizontal cross-hair line
               {85, 1},  // tachogram grid
               {102, 1}, // time axes of the segment windows in h:m:s
               {3, 10000},
               {59, 78125}, // histogram classes: 1 bpm and 7.8125 ms (x 10000)
               {54, 0},
               {55, 1},
               {56, 1},
               {57, 1},
               {58, 0},
               {60, 100}, // histogram line, Gauss, stats, grid, bars %
               {9, 1},
               {45, 0},
               {4, 0},
               {5, 0}, // segmented statistics series
               {48, 1},
               {49, 0},
               {50, 1},
               {51, 0},
               {52, 1},
               {53, 0}, // trend: whole, segmented, source, marks, grid, zoomed
               {91, 3},
               {92, 1},
               {93, 1},
               {94, 1},
               {95, 0},
               {97, 1},
               {98, 1},
               {99, 1},  // Poincare
               {106, 1}, // data editor grid
               {101, 0}, // Polar files hold RR intervals
               // FFT spectrum: power spectrum, Hanning window, linear scale, line and band areas,
               // results grid; axis 0..0.5 Hz, value axes automatic.
               {14, 3},
               {15, 1},
               {16, 1},
               {17, 1},
               {18, 1},
               {19, 0},
               {20, 0},
               {21, 1},
               {22, 1},
               {46, 1},
               {42, 0},
               {43, 10},
               {44, 0},
               {10, 0},
               {11, 50},
               {23, 0},
               {24, 1},
               {25, 1},
               {26, 1},
               {68, 1},
               {69, 1},
               {70, 1},
               {12, 0},
               {13, 2000000},
               {27, 0},
               {28, 2000000},
               {29, 0},
               {30, 500000000},
               {62, 0},
               {63, 10000000},
               {64, 0},
               {65, 10000000},
               {66, 0},
               {67, 10000000},
               {89, 70},
               {90, 40},
               {87, 1},
               {86, 1},
               {38, 1},
               {39, 0},    // spectrum grid; no horizontal cross-hair line
               {71, 4000}, // lower limit of the normalised units: 0.04 Hz (x 100000)
               // Autoregressive spectrum: model order 16, areas and results shown, 0..0.5 Hz.
               {81, 16},
               {82, 1},
               {83, 70},
               {84, 40},
               {108, 1},
               {72, 1},
               {75, 1},
               {73, 0},
               {74, 500000000},
               {76, 0},
               {77, 10000000},
               {78, 0},
               {79, 0},
               {80, 50},
               // CZF: areas and results shown, grid, frequency axis 0..0.5 Hz, variability automatic.
               {107, 1},
               {61, 1},
               {288, 1},
               {241, 0},
               {141, 0},
               {155, 50},
               {204, 1},
               {109, 0},
               {47, 500000000},
               // Lomb periodogram.
               {305, 1},
               {306, 0},
               {307, 10},
               {308, 1},
               {309, 0},
               {290, 1},
               {291, 1},
               {292, 0},
               {297, 50},
               {298, 0},
               {293, 1000000000},
               {294, 0},
               {295, 100},
               {296, 0},
               {299, 1},
               {300, 1},
               {301, 1000000000},
               {302, 0},
               {303, 100},
               {304, 0},
               // Time-frequency window: FFT points per segment, presentation switches and view angles.
               {205, 512},
               {110, 20},
               {111, 10},
               {112, 1},
               {113, 1},
               {131, 1},
               {147, 1}, // contour
               {114, 1},
               {115, 1},
               {117, 1},
               {156, 340},
               {157, 330},
               {158, 100},
               {159, 45},
               {160, 0}, // surface
               {116, 0},
               {118, 1},
               {119, 340},
               {120, 330},
               {161, 100},
               {162, 45}, // waterfall view
               {163, 1},
               {164, 1},
               {165, 1},
               {166, 1},
               {167, 1}, // waterfall pens
               {121, 0},
               {122, 0},
               {123, 1},
               {124, 50},
               {125, 1},
               {126, 20},
               {127, 1},
               {128, 1},
               {129, 1},
               {130, 1},
               {140, 1},
               {148, 1},
               {257, 0},
               {258, 0}, // F SDmax
               {132, 1},
               {133, 1},
               {134, 1},
               {135, 1},
               {136, 1},
               {137, 0},
               {138, 0},
               {139, 0},
               {259, 0},
               {260, 0}, // power
               {142, 1},
               {143, 1},
               {144, 1},
               {145, 1},
               {146, 1},
               {243, 0},
               {244, 0},
               {154, 0}, // stacked
               {149, 1},
               {150, 1},
               {151, 0},
               {152, 0},
               {153, 0},
               {245, 1},
               {246, 0},
               {247, 0},
               {251, 0},
               {252, 0}, // spectral results
               {261, 1},
               {262, 1},
               {263, 1},
               {264, 1},
               {265, 0},
               {266, 0},
               {267, 0},
               {268, 0},
               {269, 0},
               {270, 0},
               {280, 0},
               {6, 0}, // Poincare over segments
               {168, 0},
               {169, 12}, // smoothing
               {173, 0},
               {174, 100},
               {175, 1},
               {176, 0},
               {177, 10000},
               {178, 1},
               {179, 0},
               {180, 100},
               {181, 1},
               {182, 0},
               {183, 100},
               {184, 1},
               {185, 0},
               {186, 100},
               {187, 1},
               {188, 0},
               {189, 10000},
               {190, 1},
               {191, 0},
               {192, 100},
               {193, 1},
               {194, 0},
               {195, 100},
               {196, 1},
               {197, 0},
               {198, 10},
               {199, 1},
               {248, 1},
               {249, 0},
               {250, 100},
               {271, 0},
               {272, 100},
               {273, 0},
               {274, 5},
               {275, 1},
               {276, 1},
               {277, 0},
               {278, 100},
               {279, 1}, // axis limits
               {200, 0},
               {201, 1},
               {202, 2},
               {203, 3}, // grouped graphs
               {256, 1}, // export as text
               // Results table columns: mean, SD, RMSSD, LF and HF power, LF/HF; header rows on.
               {206, 1},
               {210, 1},
               {212, 1},
               {223, 1},
               {227, 1},
               {236, 1},
               {240, 1},
           });
    return s;
}

} // namespace

// Returns a fresh table by value, which the caller may change freely. A number that is no known
// set gives the standard one instead of an error.
TOptionSet BuiltInOptionSet(int Set) {
    switch (Set) {
    case osPresentation:
        return presentationSet();
    case osStandard:
    case osCustom: // the user's own set starts as the standard one
    default:
        return standardSet();
    }
}

// Makes the common table, built in the unnamed namespace above, available to other units.
TOptionSet BuiltInCommonOptions() {
    return commonSet();
}

// ---- Reading and writing ------------------------------------------------------------------------

std::string DefaultCopyName(const std::string& Name) {
    // Cuts at the first dot, not the last: "a.b.ini" becomes "a.qdc", and "a" without a dot
    // becomes "a.qdc" as well. Name has to be a bare file name, since a dot in a folder name would
    // cut the path there.
    const std::size_t dot = Name.find('.');
    return (dot == std::string::npos ? Name : Name.substr(0, dot)) + ".qdc";
}

// Takes the first word of a line as the value and ignores the rest, so "12 34" followed by a line
// "56" gives option 1 = 12 and option 2 = 56. An unreadable word still uses up its option number,
// which keeps the options after it in their places. Lines beyond kOptionCount values are ignored
// without a message.
OptionFileRead ReadOptionText(const std::string& bytes, const TOptionSet& fallback) {
    OptionFileRead r;
    r.opened = true;
    r.values = fallback;
    // Slot 0 belongs to no option, as the numbers start at 1; it is cleared whatever the fallback
    // holds there.
    r.values[0] = 0;
    std::size_t pos = 0, line = 1;
    int badCount = 0;
    std::string firstBad, firstWhy;
    std::size_t firstBadLine = 0;
    int firstBadOption = 0;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    for (int k = 1; k <= kOptionCount; ++k) {
        while (pos < bytes.size() && isSpace(bytes[pos])) {
            if (bytes[pos] == '\n') ++line;
            ++pos;
        }
        // The text ended early: k - 1 words were found, and option k and those after it keep the
        // fallback. An empty text, or one of blanks only, ends here with k = 1 and gets its own
        // wording.
        if (pos >= bytes.size()) {
            r.problems.push_back(k == 1 ? std::string("holds no values")
                                        : "holds only " + std::to_string(k - 1) + " of " +
                                              std::to_string(kOptionCount) + " values");
            break;
        }
        const std::size_t start = pos;
        // The word ends at a blank or at the end of the text, so a last line without a line end is
        // read as well.
        while (pos < bytes.size() && !isSpace(bytes[pos]))
            ++pos;
        const std::string token = bytes.substr(start, pos - start);
        // A whole number within an option's 32 bits, read whole: "255abc" is none, and keeps the
        // built-in value.
        const shared::FieldNumber n = shared::ReadWholeNumber(token, INT32_MIN, INT32_MAX);
        if (n) {
            // The cast loses nothing, because the reader was given the limits of int32_t as its
            // range.
            r.values[k] = static_cast<int32_t>(n.value);
        } else if (badCount++ == 0) {
            // Only the first faulty word is kept for the message, the others are just counted. It
            // is cut to 20 characters, so that a file of another kind without blanks cannot flood
            // the text shown.
            firstBad = token.size() > 20 ? token.substr(0, 20) + "..." : token;
            firstWhy = shared::NumberFaultText(n.fault);
            firstBadLine = line;
            firstBadOption = k;
        }
        // The rest of the line is not read.
        while (pos < bytes.size() && bytes[pos] != '\n')
            ++pos;
    }
    const std::string firstPlace =
        "option " + std::to_string(firstBadOption) + " on line " + std::to_string(firstBadLine);
    // Faulty values go to the front of the list, before a note that the file is too short. One
    // fault is described by itself; several give their number and the first of them as an example.
    if (badCount == 1)
        r.problems.insert(r.problems.begin(), firstPlace + " (\"" + firstBad + "\") " + firstWhy);
    else if (badCount > 1)
        r.problems.insert(r.problems.begin(), std::to_string(badCount) + " values are no whole numbers (the first, " +
                                                  firstPlace + ": \"" + firstBad + "\" " + firstWhy + ")");
    return r;
}

// A file that cannot be read gives the complete fallback and one problem, so the caller gets a
// usable table in either case. The opened flag is set to true only in ReadOptionText, that is,
// after the bytes were read.
OptionFileRead ReadOptionFile(const std::string& path, const TOptionSet& fallback) {
    std::string bytes;
    if (const int err = platform::sys::readWholeFile(path, bytes)) {
        OptionFileRead r;
        r.values = fallback;
        r.values[0] = 0;
        // A file that does not exist gets plain words of its own; other errors carry the system's
        // text.
        r.problems.push_back(err == ENOENT ? std::string("file not found")
                                           : "cannot be read (" + platform::sys::errorText(err) + ")");
        return r;
    }
    return ReadOptionText(bytes, fallback);
}

// The counterpart of ReadOptionText: line k holds option k and slot 0 is left out, so reading the
// result gives the same values for 1..kOptionCount.
std::string FormatOptionFile(const TOptionSet& values) {
    std::string out;
    // An estimate that saves reallocations, not a limit: "0" takes 3 bytes with its line end,
    // 16777215 takes 10, and the string grows when needed.
    out.reserve(kOptionCount * 9);
    for (int k = 1; k <= kOptionCount; ++k) {
        out += std::to_string(values[k]);
        // The line end is CR LF on every platform. The reader counts '\r' as a blank, so it never
        // becomes part of a number.
        out += "\r\n";
    }
    return out;
}

bool WriteOptionFile(const std::string& path, const TOptionSet& values, std::string* reason) {
    const int err = platform::sys::writeFileAtomically(path, FormatOptionFile(values));
    // The reason is filled in only on failure, and a caller that does not want it may pass null.
    if (err != 0 && reason) *reason = platform::sys::errorText(err);
    return err == 0;
}

// ---- The program's option files -----------------------------------------------------------------

namespace {

// What start-up read, per file: [0] common, [1..3] the sets. A file that failed is written back at
// close only when its values changed.
struct LoadedFile {
    // True when the last load reported at least one problem, which includes a file that was not
    // found.
    bool failed = false;
    // The values against which WriteAllOptionFiles compares the current table to find out whether
    // anything changed.
    TOptionSet values{};
};
// Before a load the failed flags are false, so a file that was never read counts as sound and is
// written.
std::array<LoadedFile, 4> g_loaded{};

// Puts the file's name before the problem, as in "name: file not found", because the problems of
// several files can end up in one list.
std::string fileProblem(const std::string& name, const std::string& problem) {
    return name + ": " + problem;
}

// Fills the target even when there were problems: options that could be read come from the file,
// the others from the built-in table. The result is true only when the file had no problem at all.
bool loadInto(const std::string& FileName, TOptionSet& target, const TOptionSet& builtIn, LoadedFile& state,
              std::vector<std::string>* problems) {
    const OptionFileRead r = ReadOptionFile(InProgramDir(FileName), builtIn);
    target = r.values;
    state.failed = !r.problems.empty();
    // A second copy beside the live table; later edits change the target only, and the difference
    // shows that something was altered.
    state.values = r.values;
    if (problems)
        for (const std::string& p : r.problems)
            problems->push_back(fileProblem(FileName, p));
    return r.problems.empty();
}

} // namespace

bool LoadOptionSet(const std::string& FileName, int Set, std::vector<std::string>* problems) {
    // Set is an index into both OptionTable and g_loaded, so a number outside the three sets is
    // refused first. In that case the result is false, although no table is touched and no problem
    // is added.
    if (Set < osStandard || Set > osCustom) return false;
    return loadInto(FileName, OptionTable[Set], BuiltInOptionSet(Set), g_loaded[Set], problems);
}

bool LoadCommonOptions(std::vector<std::string>* problems) {
    // The file name depends on the edition, the table does not; slot 0 of g_loaded is the one of
    // the common options.
    return loadInto(CommonFileNames[Edition()], CommonOptions, BuiltInCommonOptions(), g_loaded[0], problems);
}

// Returns an empty string when nothing failed. Otherwise each failed file adds a line that starts
// with the line break, so the caller can put the result directly behind a heading. A failure does
// not stop the loop, and the remaining files are still written.
std::string WriteAllOptionFiles() {
    const int e = Edition();
    // The number beside the name is the slot in g_loaded and, for the sets, also the index into
    // OptionTable; 0 stands for the common options.
    const std::pair<std::string, int> files[] = {{CustomFileNames[e], osCustom},
                                                 {StandardFileNames[e], osStandard},
                                                 {PresentationFileNames[e], osPresentation},
                                                 {CommonFileNames[e], 0}};
    std::string failedNames;
    for (const auto& [name, slot] : files) {
        const TOptionSet& values = slot == 0 ? CommonOptions : OptionTable[slot];
        const LoadedFile& state = g_loaded[slot];
        // Compares the options 1..kOptionCount with the values noted at loading; slot 0 is not
        // part of a file and is left out.
        auto same = [&] {
            for (int k = 1; k <= kOptionCount; ++k)
                if (values[k] != state.values[k]) return false;
            return true;
        };
        // A file read without problems is written even when nothing changed. A faulty or missing
        // one is written only after a change, and then completely, with the built-in values in
        // place of those that could not be read.
        if (state.failed && same()) continue; // keep the user's faulty file for him to mend
        std::string reason;
        if (!WriteOptionFile(InProgramDir(name), values, &reason))
            failedNames += "\n" + platform::sys::pathInText(InProgramDir(name)) + " (" + reason + ")";
    }
    return failedNames;
}

// Makes the current tables the new basis of comparison, so changes made between the load and this
// call do not count as changes when the files are written. The failed flags stay as they are, so a
// faulty file is still left alone. A later load replaces this basis again.
void RememberLoadedOptions() {
    g_loaded[0].values = CommonOptions;
    for (int set = osStandard; set <= osCustom; ++set)
        g_loaded[set].values = OptionTable[set];
}

// Overwrites the option file with its .qdc copy from the same folder. False has two meanings, told
// apart by the failure text: untouched when the copy could not be read, filled when the target
// could not be written.
bool RestoreDefaultFile(const std::string& Folder, const std::string& Name, std::string* failure) {
    const std::string target = Folder + "/" + Name;
    const auto copy = platform::sys::readWholeFile(Folder + "/" + DefaultCopyName(Name));
    if (!copy) return false;
    std::vector<std::string> lines = platform::ini::splitLines(*copy);
    // A short copy is filled up with empty lines to kOptionCount lines; a longer one keeps its
    // extra lines.
    if (lines.size() < static_cast<std::size_t>(kOptionCount)) lines.resize(kOptionCount);
    std::string out;
    // The lines are joined again with CR LF, the same line end that FormatOptionFile writes.
    for (const std::string& l : lines)
        out += l + "\r\n";
    const int err = platform::sys::writeFileAtomically(target, out);
    if (err != 0 && failure) *failure = platform::sys::pathInText(target) + " (" + platform::sys::errorText(err) + ")";
    return err == 0;
}

// Restores the five files of the current edition, among them the system file, which
// WriteAllOptionFiles does not write. The result has the same form as there: empty, or one line
// per failure with a leading line break.
std::string RestoreInstallerDefaultFiles(const std::string& Folder) {
    const int e = Edition();
    std::string failed;
    for (const std::string* name : {&SystemFileNames[e], &CommonFileNames[e], &CustomFileNames[e],
                                    &StandardFileNames[e], &PresentationFileNames[e]}) {
        // Declared inside the loop, so it is empty for the next file. A copy that cannot be read
        // leaves it empty and is passed over in silence; only failed writing is reported.
        std::string failure;
        if (!RestoreDefaultFile(Folder, *name, &failure) && !failure.empty()) failed += "\n" + failure;
    }
    return failed;
}

// Removes one trailing separator, so that "/" and a file name can be appended as
// RestoreDefaultFile does: "C:\Data\" becomes "C:\Data".
std::string FolderFromRegistryValue(const std::string& Value) {
    std::string f = Value;
    // The test for an empty string must come first, as back() on one is undefined. Only one
    // character goes: a lone separator gives an empty string, and of two at the end one remains.
    if (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.pop_back();
    return f;
}

} // namespace tavrin
