// genexamples: writes the beat-file examples of RRIsamples, each laid out as its device or program
// writes it, from a synthetic recording of a resting subject.
//
//   genexamples --out FOLDER      writes the examples into FOLDER
//   genexamples --check FOLDER    exit status 1 when a file in FOLDER differs from what it would write
//
// Every example holds a minute or more of beats around 800 ms with respiratory sinus arrhythmia
// (a 4.2 s breath), a slower 0.1 Hz wave and noise. The output depends only on this program: the
// generator is std::mt19937 with our own normal transform.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The order of draws is part of the output. An added, removed or reordered call shifts what
// follows from the same seed, and then --check reports the example as changed.
class Random {
public:
    explicit Random(std::uint32_t seed) : gen_(seed) {}
    // The added 0.5 keeps the result strictly between 0 and 1 for the generator's whole range 0 to
    // 4294967295, so the logarithm in normal() never sees 0.
    double uniform() { return (static_cast<double>(gen_()) + 0.5) / 4294967296.0; }
    // Box-Muller with the cosine value alone. Each call takes two draws, the radius first and the
    // angle second; the separate statement for r fixes that order.
    double normal() {
        const double r = std::sqrt(-2.0 * std::log(uniform()));
        return r * std::cos(2.0 * kPi * uniform());
    }

private:
    std::mt19937 gen_;
};

// n intervals in whole ms around mean.
std::vector<int> intervals(std::uint32_t seed, int n, double mean) {
    // The generator is local, so the same seed, n and mean give the same series however many other
    // examples are made before it.
    Random rnd(seed);
    std::vector<int> rr;
    double t = 0;
    // This takes the first draw of the series, before the noise of any beat.
    const double phase = 2 * kPi * rnd.uniform();
    for (int i = 0; i < n; ++i) {
        // Both waves are read at the beat's time t, not at its index, so their periods are in ms:
        // 4200 for the breath and 10000 for the slow wave.
        const double v = mean + 38 * std::sin(2 * kPi * t / 4200) + 22 * std::sin(2 * kPi * t / 10000 + phase) +
                         9 * rnd.normal();
        // The clamp to 450..1400 is also what the fixed-width formats rely on: four digits in
        // marquetteMib, 13 bits in reynolds and one byte of 8 ms units in marquetteQrs.
        const int whole = static_cast<int>(std::lround(std::min(1400.0, std::max(450.0, v))));
        rr.push_back(whole);
        // Adds the rounded value, so the waves follow the beat times a reader gets by summing the
        // written intervals.
        t += whole;
    }
    return rr;
}

// The format must hold exactly one conversion for a double. Text beyond 63 characters is cut.
std::string fmt(const char* f, double a) {
    char b[64];
    std::snprintf(b, sizeof b, f, a);
    return b;
}
std::string num(long long v) { return std::to_string(v); }

// "h:m:s.mmm" of a time in ms from midnight, fields of two digits.
std::string clock(long long ms, bool fraction) {
    // Hours wrap at 24 and the parts are cut, not rounded: 36930125 ms gives 10:15:30.125.
    char b[32];
    const long long s = ms / 1000;
    if (fraction)
        std::snprintf(b, sizeof b, "%02lld:%02lld:%02lld.%03lld", s / 3600 % 24, s / 60 % 60, s % 60, ms % 1000);
    else std::snprintf(b, sizeof b, "%02lld:%02lld:%02lld", s / 3600 % 24, s / 60 % 60, s % 60);
    return b;
}

using Files = std::map<std::string, std::string>;
// This is a plain pointer, so a literal cannot be added to it directly; that is why the
// expressions start from a std::string. main opens the files in binary mode, so these two bytes
// arrive unchanged.
const char* const kEnd = "\r\n";

void bioHarness(Files& out) {
    const std::vector<int> rr = intervals(11, 101, 790);
    std::string s = std::string("Zephyr BioHarness RR export") + kEnd + "Timestamp,RtoR" + kEnd;
    long long t = (10 * 3600 + 15 * 60 + 30) * 1000LL + 125;
    for (int v : rr) {
        // The time is written before t advances, so each row carries the moment its interval
        // starts.
        s += "2010/05/12 " + clock(t, true) + "," + num(v) + kEnd;
        t += v;
    }
    out["RRI-L_BioHarness_example.CSV"] = s;
}

void burdick(Files& out) {
    const std::vector<int> rr = intervals(12, 100, 840);
    std::string s = std::string("Msec,Beat,RR,HR") + kEnd;
    long long t = 8 * 3600 * 1000LL;
    int beat = 1;
    for (int v : rr) {
        // HR is the rate of this one interval, not an average: 840 ms gives 71.4.
        s += num(t) + "," + num(beat++) + "," + num(v) + "," + fmt("%.1f", 60000.0 / v) + kEnd;
        t += v;
    }
    out["RRI-L_Burdick_example.TXB"] = s;
}

// Low byte first, whatever the byte order of the machine: 0x4366 becomes 66 43. Bits above the
// lowest 16 are dropped.
void put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8 & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
    // The low half goes first, so the four bytes run from least to most significant.
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// Pathfinder 8.307 and later: 132-byte header, one word a beat, class in the top three bits.
void reynolds(Files& out) {
    std::vector<int> rr = intervals(13, 100, 870);
    std::string s = "Research Pathfinder export";
    // Pads the title with blanks so that the patient field starts at byte 64. The start and end
    // minutes then fall at bytes 72 and 76, and zeros fill the header up to 132.
    s.resize(64, ' ');
    s += "PATIENT1";
    long long total = 0;
    for (int v : rr) total += v;
    const std::uint32_t start = 22 * 60 + 30;
    put32(s, start);
    // Minutes from midnight, rounded up and wrapped at 1440: a total of 87000 ms from minute 1350
    // ends at 1352. The total comes from the unaltered intervals, which holds because the
    // premature beat and its pause keep the sum.
    put32(s, static_cast<std::uint32_t>((start + (total + 59999) / 60000) % 1440));
    s.resize(132, '\0');
    for (size_t i = 0; i < rr.size(); ++i) {
        // Beat 41 is an aberrant premature beat, its pause compensatory.
        unsigned cls = 2;
        int v = rr[i];
        if (i == 40) {
            v = rr[i] * 6 / 10;
            cls = 3;
        }
        // Gives back exactly what the beat before lost. With 870 ms for both, the premature beat
        // gets 522 and this one 1218. The same integer expression is used in both places so that
        // rounding loses nothing.
        if (i == 41) v = rr[i] + rr[i - 1] - rr[i - 1] * 6 / 10;
        // The interval has to stay below 8192 or it would run into the class bits; the longest
        // possible pause is 1960 ms. A class 2 beat of 870 ms becomes 0x4366.
        put16(s, cls << 13 | static_cast<unsigned>(v));
    }
    out["RRI-L_DelMarReynolds_example.DAT"] = s;
}

void finometer(Files& out) {
    const std::vector<int> rr = intervals(14, 110, 860);
    std::string s = std::string("Time;Sys;Dia;Mean;HR;IBI;Marker") + kEnd + "s;mmHg;mmHg;mmHg;bpm;ms;-" + kEnd;
    // The pressures have their own generator, so changing them leaves the intervals as they are.
    Random rnd(140);
    long long t = 37800000;
    for (size_t i = 0; i < rr.size(); ++i) {
        // Advances before the row is written, so here the time is the end of the interval, unlike
        // in bioHarness and burdick.
        t += rr[i];
        const int sys = static_cast<int>(std::lround(122 + 4 * rnd.normal()));
        const int dia = static_cast<int>(std::lround(76 + 3 * rnd.normal()));
        const char* mark = i == 0 ? "Start" : i == 45 ? "Deep breathing" : i == 90 ? "Rest" : "";
        // The mean pressure is the diastolic plus a third of the difference, cut to a whole
        // number: 122 over 76 gives 91.
        s += fmt("%.3f", t / 1000.0) + ";" + num(sys) + ";" + num(dia) + ";" + num((sys + 2 * dia) / 3) + ";" +
             num(std::lround(60000.0 / rr[i])) + ";" + num(rr[i]) + ";" + mark + kEnd;
    }
    out["RRI-L_Finometer-Beatscope_example.OUT"] = s;
}

void freezeFramer(Files& out) {
    // The program samples the trend every 0.5 s: 150 values are 75 s, a record of more than a minute.
    const std::vector<int> rr = intervals(15, 150, 820);
    std::string s = std::string("Freeze-Framer export") + kEnd + "faTrendIBI" + kEnd;
    for (int v : rr) s += num(v) + kEnd;
    s += std::string("faTrendTRG") + kEnd;
    // The coherence trend, one value every 5 s.
    for (int i = 0; i < 15; ++i) s += num(1 + i % 3) + kEnd;
    out["RRI-L_FreezeFramer_example.DAT"] = s;
}

void excel(Files& out) {
    const std::vector<int> rr = intervals(16, 100, 800);
    std::string s = std::string("Beat,Time") + kEnd;
    long long t = 1000;
    // The file holds beat times only, so an interval is the difference of two rows. This extra
    // first beat makes 101 rows out of 100 intervals, and the loop's numbering starts at 2.
    s += "1," + num(t) + kEnd;
    for (size_t i = 0; i < rr.size(); ++i) {
        t += rr[i];
        s += num(static_cast<long long>(i) + 2) + "," + num(t) + kEnd;
    }
    out["RRI-L_MS-Excel_example.CSV"] = s;
}

void marquetteMib(Files& out) {
    const std::vector<int> rr = intervals(17, 100, 880);
    std::string s;
    for (const char* l : {"MIB header", "Patient Name=Smith John", "Patient ID=12345", "Start date=12.03.2004",
                          "Start time=2:05:30 PM", "Samples per second=128", "Software revision=1.2", "End header"})
        s += std::string(l) + kEnd;
    for (size_t i = 0; i < rr.size(); ++i) {
        const char* label = i == 0 ? "Q" : i == 60 ? "V" : "N";
        char v[16];
        // Padded with zeros to four digits: 880 is written as 0880.
        std::snprintf(v, sizeof v, "%04d", rr[i]);
        s += std::string(label) + " " + v + kEnd;
    }
    out["RRI-L_Marquette_example.MIB"] = s;
}

// A 512-byte header, then the RR interval in 8 ms units and a byte not read, the end mark FF FF.
void marquetteQrs(Files& out) {
    const std::vector<int> rr = intervals(18, 100, 760);
    std::string s = "QRS header";
    s.resize(512, '\0');
    for (int v : rr) {
        // Rounds to the nearest unit: 763 ms gives 95 and 764 gives 96. The clamped intervals give
        // 56 to 175, so a beat byte cannot be mistaken for the end mark.
        s += static_cast<char>((v + 4) / 8);
        s += 'N';
    }
    s += "\xFF\xFF";
    out["RRI-L_Marquette_example.QRS"] = s;
}

void miniMitter(Files& out) {
    const std::vector<int> rr = intervals(19, 100, 830);
    std::string s = std::string("# Mini Mitter ML2000") + kEnd + "# ON time : 03/15/2004  08:00:00" + kEnd +
                    "#---------------------------" + kEnd;
    for (size_t i = 0; i < rr.size(); ++i) {
        // The logger lost the beat signal once: an empty row.
        if (i == 50) s += std::string("\"\"") + kEnd;
        s += "\"" + num(static_cast<long long>(i) + 1) + "\";\"" + num(rr[i]) + "\"" + kEnd;
    }
    out["RRI-L_MiniMitter_example.HR_"] = s;
}

void mortara(Files& out) {
    const std::vector<int> rr = intervals(20, 100, 810);
    std::string s;
    for (const char* l :
         {"H-Scribe Beat Export", "Version 4.0", "", "Patient demographics", "--------------------",
          "Record Date: 03/15/2004", "Patient Name: Doe, Jane", "Patient ID: 4711", "Start Time: 08:30:00",
          "Sex: Female", "Date of Birth: 01/02/1950", "Physician: Dr. Miller", "Notes: resting recording",
          "supine", "", "", "Scan: full", "Technician: Ann", "Reviewer: Bob", "Analysis: full",
          "Duration: 00:01:20", "Comment: none", "", "  Num   Time  label  Fail", "--------------------------"})
        s += std::string(l) + kEnd;
    long long t = 0;
    // The first beat stands at time 0 and has no interval before it, so the 100 intervals give 101
    // rows.
    s += "1 0 0 0" + std::string(kEnd);
    for (size_t i = 0; i < rr.size(); ++i) {
        t += rr[i];
        s += num(static_cast<long long>(i) + 2) + " " + num(t) + " 0 0" + kEnd;
    }
    out["RRI-L_Mortara_example.TXT"] = s;
}

void nerveExpress(Files& out) {
    const std::vector<int> rr = intervals(21, 100, 850);
    std::string s;
    for (const char* l : {"<RECORDS>", "<record>", "<date>2005-03-15</date>", "<DATA>"}) s += std::string(l) + kEnd;
    for (size_t i = 0; i < rr.size(); ++i) {
        // The test's stages: lying, standing up, standing, lying again.
        if (i % 25 == 0) s += "s" + num(static_cast<long long>(i / 25)) + kEnd;
        s += "d" + fmt("%.3f", rr[i] / 1000.0) + kEnd;
    }
    for (const char* l : {"</DATA>", "</record>", "</RECORDS>"}) s += std::string(l) + kEnd;
    out["RRI-L_NerveExpress_example.HRV"] = s;
}

void nexfin(Files& out) {
    const std::vector<int> rr = intervals(22, 100, 812);
    std::string s = std::string("\"Time (ms)\",\"RRI (ms)\"") + kEnd;
    long long t = 36000000;
    for (int v : rr) {
        s += "\"" + num(t) + "\",\"" + num(v) + "\"" + kEnd;
        t += v;
    }
    out["RRI-L_Nexfin_example.CSV"] = s;
}

// One beat a line: time in ms from midnight and label; annotations share a beat's time.
void zymedBea(Files& out) {
    const std::vector<int> rr = intervals(23, 100, 900);
    std::string s;
    long long t = 9 * 3600 * 1000LL;
    s += num(t) + " NORMAL" + kEnd;
    for (size_t i = 0; i < rr.size(); ++i) {
        // Written before t advances, so the extra line falls inside the interval and the times
        // stay in order. For 900 ms it lies 495 ms after the last beat; the normal beats keep
        // their places.
        if (i == 30) s += num(t + rr[i] * 55 / 100) + " APC" + kEnd;
        if (i == 70) s += num(t + rr[i] / 3) + " ARFCT" + kEnd;
        t += rr[i];
        s += num(t) + " NORMAL" + kEnd;
        // Comes after t has advanced, and so shares the time of the beat just written.
        if (i == 50) s += num(t) + " RHYTHM" + kEnd;
    }
    out["RRI-L_Philips-Zymed_example.BEA"] = s;
}

void polar(Files& out) {
    const std::vector<int> rr = intervals(24, 110, 780);
    long long total = 0;
    for (int v : rr) total += v;
    std::string s;
    for (const char* l : {"[Params]", "Version=106", "Monitor=22", "SMode=000000000", "Date=20040315",
                          "StartTime=10:21:32.0"})
        s += std::string(l) + kEnd;
    // Cuts the total to tenths and keeps ten characters: 85840 ms gives 00:01:25.8.
    s += "Length=" + clock(total / 100 * 100, true).substr(0, 10) + kEnd;
    // The second interval time, 00:01:20.5, lies inside the record only while the 110 intervals
    // add up to more than that; they come to about 86 s.
    for (const char* l : {"Interval=238", "Upper1=0", "Lower1=0", "StartDelay=500", "", "[IntTimes]",
                          "00:00:40.5\t77\t70\t76\t84", "0\t0\t0\t0\t0", "00:01:20.5\t78\t71\t77\t85",
                          "0\t0\t0\t0\t0", "", "[IntNotes]", "1\tWarm-up done", "2\tBreathing test", "",
                          "[HRData]"})
        s += std::string(l) + kEnd;
    for (int v : rr) s += num(v) + kEnd;
    out["RRI-L_Polar_example.HRM"] = s;
}

void suunto(Files& out) {
    const std::vector<int> rr = intervals(25, 100, 800);
    std::string s;
    // SAMPLES is fixed text and has to match the count passed to intervals().
    for (const char* l : {"[HEADER]", "STARTTIME=20.03.2005 9:05:33 PM", "SAMPLES=100", "[POINTS]"})
        s += std::string(l) + kEnd;
    for (int v : rr) s += num(v) + kEnd;
    out["RRI-L_Suunto_example.SDF"] = s;
}

void text(Files& out) {
    const std::vector<int> rr = intervals(26, 100, 800);
    std::string s = std::string("RR interval (ms)") + kEnd;
    for (int v : rr) s += num(v) + kEnd;
    out["RRI-L_TEXT_example.TXT"] = s;
}

Files all() {
    Files f;
    // A writer has to be listed here to be written or checked. Each needs a file name of its own,
    // since a repeated key would replace the earlier example.
    for (auto* w : {bioHarness, burdick, reynolds, finometer, freezeFramer, excel, marquetteMib, marquetteQrs,
                    miniMitter, mortara, nerveExpress, nexfin, zymedBea, polar, suunto, text})
        w(f);
    return f;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "--out" && std::string(argv[1]) != "--check")) {
        std::cerr << "usage: genexamples --out FOLDER | --check FOLDER\n";
        return 2;
    }
    const bool check = std::string(argv[1]) == "--check";
    const std::filesystem::path folder = argv[2];
    int differ = 0;
    for (const auto& [name, bytes] : all()) {
        const std::filesystem::path p = folder / name;
        if (check) {
            std::ifstream in(p, std::ios::binary);
            std::ostringstream have;
            have << in.rdbuf();
            // A file that cannot be opened counts as different. The comparison is byte for byte,
            // line ends included, and the loop goes on so that one run names each differing file.
            if (!in || have.str() != bytes) {
                std::cerr << p.string() << " is not what genexamples writes\n";
                ++differ;
            }
            continue;
        }
        std::ofstream o(p, std::ios::binary);
        o << bytes;
        // Also catches a failed open, for example when the folder does not exist, as it is not
        // created here. Writing stops at the first failure and leaves the earlier files in place.
        if (!o) {
            std::cerr << "cannot write " << p.string() << "\n";
            return 1;
        }
    }
    return differ ? 1 : 0;
}
