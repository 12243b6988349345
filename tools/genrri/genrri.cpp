// genrri: writes a synthetic long-term beat-interval record (and optionally its event markers).
//
//   genrri --hours 24 --out FILE.RRI [--ema FILE.ema] [--beats N] [--start "dd.mm.yyyy" "hh:mm:ss"]
//
// --beats N writes exactly N beats whatever --hours says; the daily pattern repeats past 24 h.
//
// The record has a day/night heart-rate trend with an evening exercise bout, respiratory sinus
// arrhythmia, a Mayer-wave oscillation, 1/f-like slow drift, white noise and a few premature beats
// with compensatory pauses. Beats are placed on a 1 kHz sample grid, so RR values are whole ms.
// The output depends only on the arguments: the generator is std::mt19937 (fixed by the C++ standard) with
// our own uniform and normal transforms, not the library's distributions.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMinRr = 300.0;
constexpr double kMaxRr = 2000.0;

class Random {
public:
    explicit Random(std::uint32_t seed) : gen_(seed) {}

    // Uniform in (0, 1), never 0 or 1.
    double uniform() { return (static_cast<double>(gen_()) + 0.5) / 4294967296.0; }

    // Standard normal by Box-Muller, using both values of each pair.
    double normal() {
        if (hasSpare_) {
            hasSpare_ = false;
            return spare_;
        }
        const double r = std::sqrt(-2.0 * std::log(uniform()));
        const double a = 2.0 * kPi * uniform();
        spare_ = r * std::sin(a);
        hasSpare_ = true;
        return r * std::cos(a);
    }

private:
    std::mt19937 gen_;
    double spare_ = 0.0;
    bool hasSpare_ = false;
};

// Ornstein-Uhlenbeck process with time constant tau (s) and stationary standard deviation sd.
struct Drift {
    double tau;
    double sd;
    double x = 0.0;

    double step(double dt, Random& rnd) {
        const double a = std::exp(-dt / tau);
        x = x * a + sd * std::sqrt(1.0 - a * a) * rnd.normal();
        return x;
    }
};

double logistic(double x) {
    return 1.0 / (1.0 + std::exp(-x));
}
double bump(double x, double centre, double width) {
    const double z = (x - centre) / width;
    return std::exp(-z * z);
}

// The daily schedule in clock hours; the markers are written at the same times.
constexpr double kSleep = 23.0;
constexpr double kWake = 6.75;
constexpr double kLunch = 12.75;
constexpr double kExerciseOn = 17.5;
constexpr double kExerciseOff = 18.0;

struct Marker {
    double clockHours;
    const char* text;
};
constexpr Marker kMarkers[] = {
    {kSleep - 5.0 / 60.0, "Sleep"},    {kWake, "Wake up"},
    {kLunch - 0.25, "Lunch"},          {kExerciseOn, "Exercise"},
    {kExerciseOff, "End of exercise"},
};

// Hours since noon, so the night is one unbroken span.
double fromNoon(double clockHours) {
    return std::fmod(clockHours - 12.0 + 48.0, 24.0);
}

struct State {
    double heartRate; // bpm
    double sleep;     // 0 awake .. 1 asleep
    double exercise;  // 0 rest .. 1 full effort
};

State stateAt(double clockHours) {
    const double h = fromNoon(clockHours);
    const double tau = 0.15; // about 9 minutes for falling asleep and waking
    const double sleep = logistic((h - fromNoon(kSleep)) / tau) * logistic((fromNoon(kWake) - h) / tau);

    const double on = fromNoon(kExerciseOn);
    const double off = fromNoon(kExerciseOff);
    double exercise = 0.0;
    if (h >= on && h < off)
        exercise = 1.0 - std::exp(-(h - on) / 0.05);
    else if (h >= off)
        exercise = (1.0 - std::exp(-(off - on) / 0.05)) * std::exp(-(h - off) / 0.1);

    double hr = 74.0 + sleep * (58.0 - 74.0);
    hr -= 4.0 * sleep * bump(h, fromNoon(3.5), 2.0);  // deepest around 03:30
    hr += 6.0 * bump(h, fromNoon(7.5), 0.6);          // morning rise
    hr += 4.0 * bump(h, fromNoon(kLunch + 0.5), 0.5); // after lunch
    hr -= 2.0 * bump(h, fromNoon(20.5), 1.5);         // quiet evening
    hr += 50.0 * exercise;
    return {hr, sleep, exercise};
}

struct Options {
    double hours = 24.0;
    std::optional<long long> beats;
    std::string out;
    std::string ema;
    std::string date = "16.10.2023";
    int startSeconds = 20 * 3600;
};

bool parseTime(const std::string& text, int& seconds) {
    int h = 0, m = 0, s = 0;
    char c1 = 0, c2 = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%2d%c%2d%c%2d%n", &h, &c1, &m, &c2, &s, &used) != 5) return false;
    if (used != static_cast<int>(text.size()) || c1 != ':' || c2 != ':') return false;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
    seconds = h * 3600 + m * 60 + s;
    return true;
}

bool validDate(const std::string& text) {
    if (text.size() != 10 || text[2] != '.' || text[5] != '.') return false;
    for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    const int day = std::stoi(text.substr(0, 2));
    const int month = std::stoi(text.substr(3, 2));
    return day >= 1 && day <= 31 && month >= 1 && month <= 12;
}

int usage(const std::string& why) {
    std::cerr << "genrri: " << why << "\n"
              << "usage: genrri --hours H --out FILE.RRI [--ema FILE.ema] [--beats N] "
                 "[--start dd.mm.yyyy hh:mm:ss]\n";
    return 2;
}

std::optional<Options> parseArgs(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](int n) {
            if (i + n >= argc) {
                error = a + " needs " + std::to_string(n) + " value(s)";
                return false;
            }
            return true;
        };
        if (a == "--hours") {
            if (!value(1)) return std::nullopt;
            char* end = nullptr;
            o.hours = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(o.hours > 0.0) || o.hours > 24.0 * 366) {
                error = "bad --hours value";
                return std::nullopt;
            }
        } else if (a == "--beats") {
            if (!value(1)) return std::nullopt;
            char* end = nullptr;
            errno = 0;
            const long long n = std::strtoll(argv[++i], &end, 10);
            if (*end != '\0' || errno != 0 || n < 1 || n > 100'000'000) {
                error = "bad --beats value";
                return std::nullopt;
            }
            o.beats = n;
        } else if (a == "--out") {
            if (!value(1)) return std::nullopt;
            o.out = argv[++i];
        } else if (a == "--ema") {
            if (!value(1)) return std::nullopt;
            o.ema = argv[++i];
        } else if (a == "--start") {
            if (!value(2)) return std::nullopt;
            o.date = argv[++i];
            if (!validDate(o.date)) {
                error = "bad start date (dd.mm.yyyy): " + o.date;
                return std::nullopt;
            }
            if (!parseTime(argv[++i], o.startSeconds)) {
                error = std::string("bad start time (hh:mm:ss): ") + argv[i];
                return std::nullopt;
            }
        } else {
            error = "unknown argument " + a;
            return std::nullopt;
        }
    }
    if (o.out.empty()) {
        error = "--out is required";
        return std::nullopt;
    }
    return o;
}

// Writes to a temporary file beside the target and renames it over the target when complete.
class SafeFile {
public:
    explicit SafeFile(std::string target) : target_(std::move(target)), temp_(target_ + ".tmp") {
        f_.open(temp_, std::ios::binary | std::ios::trunc);
    }
    ~SafeFile() {
        if (!done_) {
            f_.close();
            std::error_code ec;
            std::filesystem::remove(temp_, ec);
        }
    }
    bool ok() const { return f_.good(); }
    void write(const std::string& bytes) {
        f_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    bool commit() {
        f_.close();
        if (f_.fail()) return false;
        std::error_code ec;
        std::filesystem::rename(temp_, target_, ec);
        if (ec) return false;
        done_ = true;
        return true;
    }
    const std::string& target() const { return target_; }

private:
    std::string target_;
    std::string temp_;
    std::ofstream f_;
    bool done_ = false;
};

void appendMs(std::string& out, long long ms) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, ms);
    out.append(buf, r.ptr);
    out += ".00";
}

std::string clockText(int seconds) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<Options> opt = parseArgs(argc, argv, error);
    if (!opt) return usage(error);
    const Options& o = *opt;

    SafeFile rri(o.out);
    if (!rri.ok()) {
        std::cerr << "genrri: cannot write " << o.out << "\n";
        return 1;
    }

    Random rnd(20231016u);
    // Slow drift with time constants four times apart and equal variance: a roughly 1/f spectrum.
    std::vector<Drift> drift;
    for (double tau = 5.0; tau < 6000.0; tau *= 4.0)
        drift.push_back({tau, 0.012});
    Drift respJitter{60.0, 0.015};   // breathing rate wanders, Hz
    Drift mayerJitter{120.0, 0.006}; // Mayer-wave frequency wanders, Hz
    Drift rsaDepth{30.0, 0.3};       // depth of breathing varies

    const double limitMs = o.hours * 3600.0 * 1000.0;
    const long long wantBeats = o.beats.value_or(-1);

    std::string buf = o.date + "\t" + clockText(o.startSeconds) + "\r\n";
    buf.reserve(1 << 20);

    double t = 0.0;       // continuous time of the last beat, ms from the record's start
    long long lastMs = 0; // the same on the 1 kHz grid
    long long firstMs = -1;
    double respPhase = 0.0, mayerPhase = rnd.uniform() * 2.0 * kPi;
    double pendingPause = 0.0; // RR owed after a premature beat
    long long count = 0;
    int premature = 0;

    for (;;) {
        if (wantBeats >= 0 && count >= wantBeats) break;
        const double clockHours = std::fmod(o.startSeconds + t / 1000.0, 86400.0) / 3600.0;
        const State s = stateAt(clockHours);
        const double base = 60000.0 / s.heartRate;
        const double dtSec = base / 1000.0;

        double slow = 0.0;
        for (Drift& d : drift)
            slow += d.step(dtSec, rnd);
        slow *= (1.0 + 0.3 * s.sleep) * (1.0 - 0.7 * s.exercise);

        const double respHz = 0.25 - 0.02 * s.sleep + 0.15 * s.exercise + respJitter.step(dtSec, rnd);
        const double mayerHz = 0.1 + mayerJitter.step(dtSec, rnd);
        const double rsaAmp = (0.02 + 0.03 * s.sleep) * (1.0 - 0.8 * s.exercise) *
                              std::max(0.2, 1.0 + rsaDepth.step(dtSec, rnd));
        const double mayerAmp = (0.03 - 0.012 * s.sleep) * (1.0 - 0.7 * s.exercise);

        double rr = base * (1.0 + rsaAmp * std::sin(respPhase) + mayerAmp * std::sin(mayerPhase) + slow) +
                    4.0 * rnd.normal();
        const double ectopicDraw = rnd.uniform();
        if (pendingPause > 0.0) {
            rr = pendingPause;
            pendingPause = 0.0;
        } else if (ectopicDraw < 1.0 / 2500.0) {
            const double c = 0.55 + 0.15 * rnd.uniform();
            pendingPause = (2.0 - c) * rr;
            rr *= c;
            ++premature;
        }
        rr = std::clamp(rr, kMinRr, kMaxRr);

        respPhase = std::fmod(respPhase + 2.0 * kPi * std::max(0.05, respHz) * rr / 1000.0, 2.0 * kPi);
        mayerPhase = std::fmod(mayerPhase + 2.0 * kPi * mayerHz * rr / 1000.0, 2.0 * kPi);

        const double next = t + rr;
        if (wantBeats < 0 && next > limitMs) break;
        t = next;
        const long long ms = static_cast<long long>(std::floor(t + 0.5));
        const long long rrMs = ms - lastMs;
        lastMs = ms;
        if (firstMs < 0) firstMs = ms;

        appendMs(buf, ms - firstMs);
        buf += '\t';
        appendMs(buf, rrMs);
        buf += "\r\n";
        ++count;
        if (buf.size() > (1u << 20) - 64) {
            rri.write(buf);
            buf.clear();
        }
    }
    rri.write(buf);
    if (!rri.ok() || !rri.commit()) {
        std::cerr << "genrri: writing " << o.out << " failed\n";
        return 1;
    }

    if (!o.ema.empty() && count > 0) {
        SafeFile ema(o.ema);
        std::string text;
        const double startHours = o.startSeconds / 3600.0;
        const double endMs = static_cast<double>(lastMs - firstMs);
        // Markers of every day the record covers, in time order.
        for (int day = 0; day * 86400000.0 <= endMs + static_cast<double>(firstMs); ++day) {
            std::vector<std::pair<double, const char*>> todays;
            for (const Marker& m : kMarkers) {
                double h = m.clockHours - startHours;
                if (h < 0) h += 24.0;
                const double atMs = (day * 24.0 + h) * 3600.0 * 1000.0 - static_cast<double>(firstMs);
                if (atMs >= 0.0 && atMs <= endMs) todays.emplace_back(atMs, m.text);
            }
            std::sort(todays.begin(), todays.end());
            for (const auto& [atMs, label] : todays) {
                appendMs(text, static_cast<long long>(std::floor(atMs + 0.5)));
                text += '\t';
                text += label;
                text += "\r\n";
            }
        }
        ema.write(text);
        if (!ema.ok() || !ema.commit()) {
            std::cerr << "genrri: writing " << o.ema << " failed\n";
            return 1;
        }
    }

    std::cout << "genrri: " << count << " beats (" << premature << " premature), "
              << (lastMs - std::max(firstMs, 0LL)) / 3600000.0 << " h, written to " << o.out << "\n";
    return 0;
}
