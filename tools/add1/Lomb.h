#pragma once
// Lomb periodogram of beat intervals at their own, uneven times: the computation of the add1 program.
//
//   add1 [-P] [-s] <input>
//
// The input holds one beat a line, "t rr": the cumulative time and the RR interval in whole ms,
// blank or tab separated. The spectrum goes to the input path with its extension replaced by ".tmp",
// one point a line, "%.8f %.10e" and CR LF: frequency in Hz and value. With y = RR (s) minus its
// mean and T the time span (s), the points are f_k = k / (4 T) up to 0.5 / mean RR (the step is
// widened past 1,000,000 points). P is the classic Lomb-Scargle periodogram with the tau offset;
// PSD = 2 * mean RR * P in s^2/Hz, so its area up to 0.5 / mean RR is the variance. "-s" smooths
// PSD with the weights 1/4, 1/2, 1/4 (end points kept); "-P" writes PSD / 1000, otherwise
// sqrt(PSD) / 10 is written.
//
// Exit codes: 0 done; 2 a bad invocation; 3 an input that cannot be read or is not such a beat
// series (a field that is no whole number, fewer than 4 beats, times that do not rise, an RR
// interval not above 0); 4 the output could not be written; 1 out of memory. On failure nothing is
// written.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace add1 {

enum ExitCode { ExitOk = 0, ExitUsage = 2, ExitBadInput = 3, ExitWriteFailed = 4 };

constexpr std::size_t kMaxPoints = 1000000;

struct Invocation {
    bool power = false;
    bool smooth = false;
    std::string input;
};

// The arguments after the program name; the reason when they are no valid invocation.
std::optional<std::string> ParseArgs(const std::vector<std::string>& args, Invocation& out);

// The output path: the input's extension replaced by ".tmp".
std::string OutputPath(const std::string& input);

struct Beats {
    std::vector<double> timeMs;
    std::vector<double> rrMs;
};

// Reads the "t rr" lines (CR LF or LF; blank lines skipped); the reason when the text is refused.
std::optional<std::string> ParseBeats(std::string_view text, Beats& out);

// f_k = k * step for k = 1 .. count.
struct Grid {
    double step = 0;
    std::size_t count = 0;
};

// The grid for a record spanning spanSeconds with the given mean RR (s).
Grid FrequencyGrid(double spanSeconds, double meanRrSeconds);

// The classic Lomb-Scargle periodogram with the tau offset at the grid's points, by the Press-Rybicki
// method: the sums over the beats are extirpolated onto a regular grid and taken by FFT.
// t in s, y already free of its mean.
std::vector<double> LombPeriodogram(std::span<const double> t, std::span<const double> y, const Grid& grid);

struct Spectrum {
    Grid grid;
    std::vector<double> values; // as written: PSD / 1000 or sqrt(PSD) / 10
};

// The written values for a beat series; the reason when the series gives fewer than 2 points.
std::optional<std::string> ComputeSpectrum(const Beats& beats, bool power, bool smooth, Spectrum& out);

// The output file's text.
std::string FormatSpectrum(const Spectrum& spectrum);

struct RunResult {
    int exitCode = ExitOk;
    std::string message; // one line for stderr when exitCode is not 0
};

// The whole program: arguments in, output file written, exit code out.
RunResult Run(const std::vector<std::string>& args);

} // namespace add1
