#pragma once
// A rowing machine's stroke table as rowingdata writes it: a row a stroke (every 2.1 to 2.3 s), its
// columns named in a heading whose names, as its fields, are separated by a comma and a blank. Beside
// the pulse lie power, force, lengths, work and a temperature, each of which some reading turns into
// intervals of a heart's range that rise and fall: only its name tells it is no heart's data.
#include <cstdio>
#include <string>
#include <vector>

namespace testing_support {

// The heading's names, Column 1 first.
inline const std::vector<std::string>& RowingNames() {
    static const std::vector<std::string> names = {
        "TimeStamp (sec)",       "activityIdx",          "lapIdx",
        "pointIdx",              "ElapsedTime (sec)",    "Horizontal (meters)",
        "Cadence (stokes/min)",  "HRCur (bpm)",          "Stroke500mPace (sec/500m)",
        "Power (watts)",         "DriveLength (meters)", "StrokeDistance (meters)",
        "DriveTime (ms)",        "StrokeRecoveryTime (ms)", "AverageDriveForce (lbs)",
        "PeakDriveForce (lbs)",  "lapIdx",               "WorkPerStroke (joules)",
        "DragFactor",            "Temperature (\xC2\xB0" "C)"};
    return names;
}

// The columns named as power, length, force, work and a temperature, each with the reading that makes
// its values a heart's intervals (data format 0 RR intervals, 1 heart rates; the gain): 80 to 150 W
// read with gain 10 are 800 to 1500 ms; 1.300 to 1.478 m with gain 1000, 1300 to 1478 ms; 60 to 119
// lbs as heart rates, 504 to 1000 ms; 500 to 896 J, 500 to 896 ms; 36.10 to 37.88 degrees as heart
// rates, 1584 to 1662 ms. Each column's values jump up and down from row to row.
struct TRowingColumn {
    int Column;
    int Format;
    double Gain;
};
inline const std::vector<TRowingColumn>& RowingOtherQuantities() {
    static const std::vector<TRowingColumn> columns = {{10, 0, 10}, {11, 0, 1000}, {15, 1, 1}, {18, 0, 1}, {20, 1, 1}};
    return columns;
}

// The heading and `strokes` rows. The pulse: 131 to 149 a minute, jumping too.
inline std::string RowingTable(int strokes = 60) {
    std::string text;
    for (const std::string& n : RowingNames()) text += (text.empty() ? "" : ", ") + n;
    text += "\n";
    double elapsed = 0;
    for (int i = 0; i < strokes; ++i) {
        char row[400];
        std::snprintf(row, sizeof row,
                      "%.5f, 0, 0, %d, %.2f, %.1f, %d, %d, %.1f, %d, %.3f, %.2f, %d, %d, %d, %d, 0, %d, %d, %.2f\n",
                      1463751686.96239 + elapsed, i, elapsed, 4.6 * elapsed, 26 + i % 3, 131 + i * 7 % 19,
                      118.5 - 0.1 * (i % 7), 80 + i * 37 % 71, 1.3 + 0.002 * (i * 41 % 90), 9.8 + 0.01 * (i % 9),
                      700 + i * 53 % 250, 1300 + i * 31 % 200, 60 + i * 23 % 60, 90 + i * 29 % 70, 500 + i * 173 % 397,
                      i % 9 == 4 ? 97 : 96, 36.1 + 0.02 * (i * 47 % 90));
        text += row;
        elapsed += 2.1 + 0.2 * (i * 13 % 7) / 6;
    }
    return text;
}

} // namespace testing_support
