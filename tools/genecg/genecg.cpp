// Writes a synthetic ECG recording as an EDF+ file: an ECG channel at 500 Hz, a respiration
// channel at 25 Hz and the annotation signal last, with start date and time and a few events.
// The heart rate varies with breathing and slower oscillations; the ECG carries baseline wander,
// noise and a few premature beats of normal QRS shape.
//
//   genecg --out ECG-EDF_L_example.edf [--minutes 30] [--seed 5]
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kEcgRate = 500;  // samples per 1-s record
constexpr int kRespRate = 25;
constexpr int kAnnotSamples = 40; // 80 bytes of annotations per record
constexpr double kPhysMax = 5.0;  // mV at the digital maximum

std::string field(const std::string& text, std::size_t width) {
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}

struct Wave {
    double at, width, height; // s from the R peak, s, mV
};
// P, Q, R, S and T as Gaussian bumps around the R peak.
const Wave kBeat[] = {{-0.20, 0.025, 0.12}, {-0.030, 0.010, -0.12}, {0.0, 0.011, 1.25},
                      {0.030, 0.011, -0.28}, {0.28, 0.045, 0.30}};

int16_t toDigital(double mv) {
    const double d = std::nearbyint(mv / kPhysMax * 32767.0);
    return static_cast<int16_t>(std::max(-32768.0, std::min(32767.0, d)));
}

void putWord(std::string& out, int16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

} // namespace

int main(int argc, char** argv) {
    std::string out;
    int minutes = 30;
    unsigned seed = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--minutes" && i + 1 < argc) minutes = std::atoi(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::atoi(argv[++i]));
        else {
            std::cerr << "usage: genecg --out FILE.edf [--minutes N] [--seed S]\n";
            return 2;
        }
    }
    if (out.empty() || minutes < 1 || minutes > 24 * 60) {
        std::cerr << "usage: genecg --out FILE.edf [--minutes N] [--seed S]\n";
        return 2;
    }
    const int records = minutes * 60;
    const double total = records;
    std::mt19937 rng(seed);
    std::normal_distribution<double> gauss(0.0, 1.0);

    // Beat times: respiratory sinus arrhythmia (0.25 Hz), a 0.1 Hz oscillation and a slow drift.
    std::vector<double> beats;
    std::vector<bool> premature;
    double t = 0.4;
    int n = 0;
    while (t < total + 1) {
        double rr = 0.86 + 0.040 * std::sin(2 * M_PI * 0.25 * t) + 0.030 * std::sin(2 * M_PI * 0.1 * t + 1.0) +
                    0.050 * std::sin(2 * M_PI * t / 400.0) + 0.008 * gauss(rng);
        bool early = n > 0 && n % 397 == 211; // a few premature beats
        if (early) rr *= 0.62;
        if (!premature.empty() && premature.back()) rr *= 1.30; // the pause after a premature beat
        beats.push_back(t);
        premature.push_back(early);
        t += rr;
        ++n;
    }

    std::string data;
    data.reserve(static_cast<std::size_t>(records) * (kEcgRate + kRespRate + kAnnotSamples) * 2);
    std::size_t first = 0;
    const std::vector<std::pair<double, std::string>> events = {
        {60.0, "Rest"}, {total * 0.4, "Standing"}, {total * 0.8, "Recovery"}};
    for (int r = 0; r < records; ++r) {
        for (int i = 0; i < kEcgRate; ++i) {
            const double s = r + static_cast<double>(i) / kEcgRate;
            while (first < beats.size() && beats[first] < s - 0.6) ++first;
            double v = 0;
            for (std::size_t b = first; b < beats.size() && beats[b] < s + 0.4; ++b)
                for (const Wave& w : kBeat) {
                    const double d = s - beats[b] - w.at;
                    v += w.height * std::exp(-d * d / (2 * w.width * w.width));
                }
            v += 0.15 * std::sin(2 * M_PI * 0.25 * s) + 0.10 * std::sin(2 * M_PI * 0.03 * s + 0.5); // baseline
            v += 0.015 * gauss(rng) + 0.01 * std::sin(2 * M_PI * 50 * s);                           // noise
            putWord(data, toDigital(v));
        }
        for (int i = 0; i < kRespRate; ++i) {
            const double s = r + static_cast<double>(i) / kRespRate;
            putWord(data, toDigital(0.8 * std::sin(2 * M_PI * 0.25 * s) + 0.02 * gauss(rng)));
        }
        // Time-keeping annotation of the record, then the events that fall into it.
        std::string tal = "+" + std::to_string(r) + "\x14\x14";
        tal.push_back('\0');
        for (const auto& [at, text] : events)
            if (at >= r && at < r + 1) {
                char onset[32];
                std::snprintf(onset, sizeof onset, "+%.1f", at);
                tal += std::string(onset) + "\x14" + text + "\x14";
                tal.push_back('\0');
            }
        tal.resize(kAnnotSamples * 2, '\0');
        data += tal;
    }

    const int ns = 3;
    std::string h;
    h += field("0", 8);
    h += field("X X X Example_Patient", 80);
    h += field("Startdate 12-MAR-2024 X X Synthetic_ECG", 80);
    h += field("12.03.24", 8);
    h += field("09.15.00", 8);
    h += field(std::to_string(256 * (ns + 1)), 8);
    h += field("EDF+C", 44);
    h += field(std::to_string(records), 8);
    h += field("1", 8);
    h += field(std::to_string(ns), 4);
    const char* labels[] = {"ECG", "Resp", "EDF Annotations"};
    const char* transducers[] = {"AgAgCl electrodes", "Thoracic belt", ""};
    const char* dims[] = {"mV", "a.u.", ""};
    const char* pmin[] = {"-5", "-5", "-1"};
    const char* pmax[] = {"5", "5", "1"};
    const char* filters[] = {"HP:0.05Hz LP:150Hz", "LP:5Hz", ""};
    const int samples[] = {kEcgRate, kRespRate, kAnnotSamples};
    for (const char* v : labels) h += field(v, 16);
    for (const char* v : transducers) h += field(v, 80);
    for (const char* v : dims) h += field(v, 8);
    for (const char* v : pmin) h += field(v, 8);
    for (const char* v : pmax) h += field(v, 8);
    for (int i = 0; i < ns; ++i) h += field("-32768", 8);
    for (int i = 0; i < ns; ++i) h += field("32767", 8);
    for (const char* v : filters) h += field(v, 80);
    for (int v : samples) h += field(std::to_string(v), 8);
    for (int i = 0; i < ns; ++i) h += field("", 32);

    // Written beside the target and renamed, so a failed run leaves no half file.
    const std::string tmp = out + ".part";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << h << data;
        if (!f) {
            std::cerr << "cannot write " << tmp << "\n";
            std::remove(tmp.c_str());
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::cerr << "cannot write " << out << "\n";
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}
