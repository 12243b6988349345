#pragma once
// Records as a device writes them, built for the tests: beats found at a sample rate, each interval
// cut (not rounded) to whole ms from its sample count, beside the device's own clock to the second,
// which runs a little off the sampling clock.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace testing_support {

struct TDeviceRecord {
    std::string Text;
    std::vector<float> RR;
    long long FirstClock = 0; // s of the day the first line's clock writes
};

// `hours` of beats whose first lies startMs (ms of the day) after midnight; the clock wraps at midnight.
// Rows "beat<TAB>h:mm:ss<TAB>RR" under heading (none when empty); without beat numbers, rows
// "h:mm:ss<sep>RR".
inline TDeviceRecord DeviceRecord(double hours, double startMs, const std::string& heading = {}, double hz = 128,
                                  double ppm = 50, bool beatNumbers = true, char sep = '\t') {
    static const int kRR[] = {812, 790, 805, 843, 901, 868, 776, 754, 798, 831, 880, 845, 809, 771, 793, 826, 859};
    TDeviceRecord r;
    r.Text = heading;
    long long samples = 0;
    for (size_t i = 0; samples * 1000.0 / hz < hours * 3600000; ++i) {
        const long long n = std::llround(kRR[i % 17] * hz / 1000) + static_cast<long long>(i % 5);
        samples += n;
        const long long clock =
            static_cast<long long>(std::floor(startMs + samples * 1000.0 / hz * (1 + ppm * 1e-6))) % 86400000 / 1000;
        const int rr = static_cast<int>(std::floor(n * 1000.0 / hz));
        char line[64];
        if (beatNumbers)
            std::snprintf(line, sizeof line, "%zu\t%02lld:%02lld:%02lld\t%d\r\n", i + 1, clock / 3600, clock / 60 % 60,
                          clock % 60, rr);
        else
            std::snprintf(line, sizeof line, "%02lld:%02lld:%02lld%c%d\r\n", clock / 3600, clock / 60 % 60, clock % 60, sep, rr);
        if (i == 0) r.FirstClock = clock;
        r.Text += line;
        r.RR.push_back(static_cast<float>(rr));
    }
    return r;
}

// The same without beat numbers: rows "h:mm:ss<sep>RR", no heading.
inline TDeviceRecord ClockRecord(double hours, double startMs, char sep) {
    return DeviceRecord(hours, startMs, {}, 128, 50, false, sep);
}

// A fitness program's export of a row a second: the time with one decimal, power, cadence, heart rate
// at 55 to 59 a minute, and an RR column that is 60000 / heart rate.
inline std::string OneHertzExport(int rows) {
    std::string text = "Time\tPower\tCadence\tHR\tRR (ms)\r\n";
    for (int i = 0; i < rows; ++i) {
        const int hr = 55 + (i * 3) % 5;
        char line[96];
        std::snprintf(line, sizeof line, "%d.0\t%d\t%d\t%d\t%.0f\r\n", i, 150 + (i * 7) % 30, 85 + i % 4, hr,
                      60000.0 / hr);
        text += line;
    }
    return text;
}

} // namespace testing_support
