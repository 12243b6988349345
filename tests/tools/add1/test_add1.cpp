// The periodogram program: its invocations as a process, and its computation called directly.
// Reference values come from lomb_reference.py (scipy.signal.lombscargle) beside this file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include "support/TestFiles.h"
#include "tools/add1/Lomb.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::fixture;
using testing_support::readFile;
using testing_support::writeFile;

struct ProcessResult {
    int exitCode = -1;
    std::string err;
};

// Runs the program to its end, for at most a minute. A crash is reported as -1, a code that no
// test here expects, so it cannot pass for a refusal.
ProcessResult runAdd1(const std::vector<std::string>& args) {
    QStringList a;
    for (const auto& s : args) a << QString::fromStdString(s);
    QProcess p;
    p.start(QStringLiteral(VX_ADD1_EXE), a);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError().toStdString()};
}

struct Point {
    double f = 0, v = 0;
};

// Reads the program's output the way the window does: two leading numbers a line.
std::vector<Point> readSpectrum(const std::string& path) {
    std::vector<Point> pts;
    const std::string text = readFile(path);
    const char* p = text.c_str();
    while (*p) {
        char* e = nullptr;
        Point pt;
        pt.f = std::strtod(p, &e);
        // strtod skips leading white space, so the second number is read from where the first one
        // ended.
        pt.v = std::strtod(e, &e);
        pts.push_back(pt);
        // The line ends are skipped here because strtod converts nothing at the last one and would
        // not move on, so the loop would never reach the closing zero.
        p = e;
        while (*p == '\r' || *p == '\n') ++p;
    }
    return pts;
}

struct Reference {
    double variance = 0, step = 0;
    std::vector<double> f, power, smoothed;
};

// The file starts with a "#" line holding the variance and the step; then come rows of frequency,
// power and smoothed power, read until a row does not give three numbers.
Reference readReference() {
    Reference r;
    FILE* in = std::fopen(fixture("lomb/sine600_reference.txt").c_str(), "r");
    EXPECT_NE(in, nullptr);
    // EXPECT_NE records the failure but carries on, and ASSERT_NE cannot be used in a function
    // that returns a value, so the null handle needs its own way out.
    if (!in) return r;
    EXPECT_EQ(std::fscanf(in, "# %lf %lf", &r.variance, &r.step), 2);
    double f, a, b;
    while (std::fscanf(in, "%lf %lf %lf", &f, &a, &b) == 3) {
        r.f.push_back(f);
        r.power.push_back(a);
        r.smoothed.push_back(b);
    }
    std::fclose(in);
    return r;
}

std::vector<std::string> folderNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // directory_iterator promises no order; sorted names can be compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the program on the sine fixture copied into a fresh folder; the output's points.
std::vector<Point> spectrumOfFixture(const std::vector<std::string>& options) {
    // The output is written beside the input, so working on a copy keeps the fixture folder
    // unchanged. The folder goes when the function returns, by which time the points have been
    // read.
    TempDir dir;
    const std::string in = dir.file("beats.txt");
    writeFile(in, readFile(fixture("lomb/sine600.txt")));
    std::vector<std::string> args = options;
    args.push_back(in);
    const ProcessResult r = runAdd1(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return readSpectrum(dir.file("beats.tmp"));
}

// Needs a non-empty vector, as it dereferences the iterator found.
double largest(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

} // namespace

TEST(Add1, InvocationsAndTheirExitCodes) {
    const std::string good = "1000 800\r\n1800 800\r\n2610 810\r\n3400 790\r\n4200 800\r\n";
    struct Case {
        const char* what;
        std::vector<std::string> options; // the input path follows unless noInput
        std::string input;                // written as beats.txt; empty: no file
        int exitCode;
        bool noInput = false;
    };
    // Code 2 stands for a wrong command line, 3 for input that cannot be used. Four beats are
    // enough and three are not, so the cases with one bad line still have four lines: they cannot
    // be refused merely for being too short. The binary case gives its length because the string
    // would otherwise end at the zero byte.
    const std::vector<Case> cases = {
        {"both options", {"-P", "-s"}, good, 0},
        {"amplitude, LF line ends", {}, "1000 800\n1800 800\n2610 810\n3400 790\n", 0},
        {"tabs, blanks and blank lines", {"-s"}, "1000\t800\r\n\r\n 1800  800 \r\n2610\t 810\r\n3400 790", 0},
        {"unknown option", {"-x"}, good, 2},
        {"no input", {"-P"}, good, 2, true},
        {"two inputs", {"-P", "other.txt"}, good, 2},
        {"missing input", {"-P"}, "", 3},
        {"decimal field", {}, "1000 800\n1800.5 800\n2610 810\n3400 790\n", 3},
        {"text field", {}, "1000 800\n1800 abc\n2610 810\n3400 790\n", 3},
        {"one field", {}, "1000 800\n1800\n2610 810\n3400 790\n", 3},
        {"three fields", {}, "1000 800\n1800 800 1\n2610 810\n3400 790\n", 3},
        {"three beats", {"-P"}, "1000 800\n1800 800\n2610 810\n", 3},
        {"time does not rise", {}, "1000 800\n1800 800\n1800 810\n3400 790\n", 3},
        {"RR of 0", {}, "1000 800\n1800 0\n2610 810\n3400 790\n", 3},
        {"binary", {}, std::string("\x01\x02\x00\x7f", 4), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that the listing below shows only what this run left
        // behind.
        TempDir dir;
        const std::string in = dir.file("beats.txt");
        if (!c.input.empty()) writeFile(in, c.input);
        std::vector<std::string> args = c.options;
        if (!c.noInput) args.push_back(in);
        const ProcessResult r = runAdd1(args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        if (c.exitCode == 0) {
            EXPECT_EQ(r.err, "");
            EXPECT_GE(readSpectrum(dir.file("beats.tmp")).size(), 2u);
            continue;
        }
        // One line on stderr, and nothing written.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // rfind with position 0 looks at the start only, so this asks whether the message begins
        // with the prefix.
        EXPECT_EQ(r.err.rfind("add1: ", 0), 0u) << r.err;
        // Any output, even a partial one under another name, would show up as an extra entry.
        const std::vector<std::string> expected =
            c.input.empty() ? std::vector<std::string>{} : std::vector<std::string>{"beats.txt"};
        EXPECT_EQ(folderNames(dir.path()), expected);
    }
}

// The three steps share one folder and expect the codes 2, 4 and 3; after each, what was there
// before must still be there.
TEST(Add1, RefusesWhatWouldLoseAFile) {
    TempDir dir;
    const std::string good = "1000 800\n1800 800\n2610 810\n3400 790\n";
    // An input named like its output would be overwritten by it.
    writeFile(dir.file("beats.tmp"), good);
    ProcessResult r = runAdd1({"-P", dir.file("beats.tmp")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(readFile(dir.file("beats.tmp")), good);
    // An output that cannot be replaced: exit code 4, the folder as it was.
    fs::create_directory(dir.file("in.tmp"));
    // The folder in.tmp occupies the output's name, and a file cannot take the place of a folder
    // whatever rights the user has.
    writeFile(dir.file("in.txt"), good);
    r = runAdd1({"-P", dir.file("in.txt")});
    EXPECT_EQ(r.exitCode, 4) << r.err;
    // The full listing also catches an intermediate file left over from the failed replacement.
    EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{"beats.tmp", "in.tmp", "in.txt"}));
    // A failing run leaves an earlier output whole.
    writeFile(dir.file("short.tmp"), "old");
    writeFile(dir.file("short.txt"), "1000 800\n");
    EXPECT_EQ(runAdd1({dir.file("short.txt")}).exitCode, 3);
    EXPECT_EQ(readFile(dir.file("short.tmp")), "old");
}

TEST(Add1, OutputPathReplacesTheExtension) {
    EXPECT_EQ(add1::OutputPath("/p/Templ.$$$"), "/p/Templ.tmp");
    EXPECT_EQ(add1::OutputPath("/p/a.b/beats"), "/p/a.b/beats.tmp");
    EXPECT_EQ(add1::OutputPath("rec.txt"), "rec.tmp");
}

TEST(Add1, ReadsBeatLines) {
    add1::Beats b;
    // The result is empty on success and otherwise holds the reason, hence ASSERT_FALSE for good
    // input. The text mixes both line ends, a tab, outer blanks, an empty line and a last line
    // without an end.
    ASSERT_FALSE(add1::ParseBeats("813 813\r\n1613\t800\r\n\r\n 2403 790 \n3200 797", b));
    EXPECT_EQ(b.timeMs, (std::vector<double>{813, 1613, 2403, 3200}));
    EXPECT_EQ(b.rrMs, (std::vector<double>{813, 800, 790, 797}));
    const auto why = add1::ParseBeats("813 813\n1613 800\n2403 x\n3200 797\n", b);
    ASSERT_TRUE(why);
    // Lines are counted from 1: the bad field x is in the third.
    EXPECT_NE(why->find("line 3"), std::string::npos);
}

// By hand: T = 100 s, mean RR 0.8 s: step 1/400 Hz, up to 0.625 Hz exactly = 250 points.
// T = 1,000,000 s, mean RR 0.5 s: 4,000,000 points at 1/(4 T), so the step widens to 1 Hz / 1,000,000.
TEST(Add1, FrequencyGrid) {
    // The limit divided by the step is a whole number here, so the point lying exactly on the
    // limit must not be lost to rounding.
    add1::Grid g = add1::FrequencyGrid(100.0, 0.8);
    EXPECT_DOUBLE_EQ(g.step, 0.0025);
    EXPECT_EQ(g.count, 250u);
    g = add1::FrequencyGrid(101.0, 0.8);
    EXPECT_DOUBLE_EQ(g.step, 1.0 / 404);
    EXPECT_EQ(g.count, 252u); // 252 / 404 = 0.6238 <= 0.625 < 253 / 404
    g = add1::FrequencyGrid(1e6, 0.5);
    EXPECT_DOUBLE_EQ(g.step, 1e-6);
    EXPECT_EQ(g.count, add1::kMaxPoints);
    // The limit is 0.5 / 0.5 s = 1 Hz, and the widened step must not carry the last point past it.
    EXPECT_LE(static_cast<double>(g.count) * g.step, 1.0);
}

TEST(Add1, GridOfTheWrittenFile) {
    const std::vector<Point> pts = spectrumOfFixture({"-P"});
    const Reference ref = readReference();
    ASSERT_EQ(pts.size(), ref.f.size());
    // The fixture's mean RR by hand from its file: the sum of RR over the beat count.
    add1::Beats b;
    ASSERT_FALSE(add1::ParseBeats(readFile(fixture("lomb/sine600.txt")), b));
    double sum = 0;
    for (double v : b.rrMs) sum += v;
    // Half the mean beat rate, with RR turned from ms into s: a mean of 800 ms would give 0.5 /
    // 0.8 = 0.625 Hz.
    const double nyquist = 0.5 / (sum / 1000.0 / static_cast<double>(b.rrMs.size()));
    const double step = pts[1].f - pts[0].f;
    // The grid starts at one step, not at 0 Hz. The tolerance is half a unit of the eighth
    // decimal.
    EXPECT_NEAR(pts[0].f, ref.step, 5e-9);
    // Written frequencies are multiples of 1e-8, so gaps rounded from one true step differ by at
    // most one such unit; the extra hundredth allows for binary rounding.
    for (std::size_t i = 1; i < pts.size(); ++i) EXPECT_NEAR(pts[i].f - pts[i - 1].f, step, 1.01e-8) << i;
    EXPECT_LE(pts.back().f, nyquist + 5e-9); // written with 8 decimals
    // One more step would pass the limit, so the grid does not stop short either.
    EXPECT_GT(pts.back().f + ref.step, nyquist);
}

TEST(Add1, PowerMatchesScipy) {
    const std::vector<Point> pts = spectrumOfFixture({"-P"});
    const Reference ref = readReference();
    ASSERT_EQ(pts.size(), ref.power.size());
    // Measured against the highest peak, since a tolerance relative to each point would be far too
    // strict where the power is close to 0.
    const double tol = 1e-4 * largest(ref.power);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(pts[i].f, ref.f[i], 5e-9) << i;
        EXPECT_NEAR(pts[i].v, ref.power[i], tol) << i;
    }
    // The peak at the fixture's 0.25 Hz sine.
    std::size_t peak = 0;
    for (std::size_t i = 1; i < pts.size(); ++i)
        if (pts[i].v > pts[peak].v) peak = i;
    // Two steps of slack, as 0.25 Hz need not fall on a grid point.
    EXPECT_NEAR(pts[peak].f, 0.25, 2 * ref.step);
}

TEST(Add1, AreaIsTheVariance) {
    const std::vector<Point> pts = spectrumOfFixture({"-P"});
    const Reference ref = readReference();
    ASSERT_GE(pts.size(), 2u);
    const double step = pts[1].f - pts[0].f;
    double sum = 0;
    // The factor 1000 undoes the scale of the written power, as in AmplitudeIsRootOfPsd. Sum times
    // step is then the area under the curve, which must match the reference variance within 1 %.
    for (const Point& p : pts) sum += p.v * 1000;
    EXPECT_NEAR(sum * step * 1e6, ref.variance, 0.01 * ref.variance);
}

TEST(Add1, AmplitudeIsRootOfPsd) {
    const std::vector<Point> pow = spectrumOfFixture({"-P"});
    const std::vector<Point> amp = spectrumOfFixture({});
    ASSERT_EQ(amp.size(), pow.size());
    for (std::size_t i = 0; i < amp.size(); ++i) {
        EXPECT_EQ(amp[i].f, pow[i].f);
        // A written power of 0.004 gives sqrt(0.004 * 1000) / 10 = 0.2.
        const double expected = std::sqrt(pow[i].v * 1000) / 10;
        // Values carry eleven significant digits, so rounding stays well below 1e-9 of the value;
        // the tiny constant keeps the tolerance above 0 where the value is 0.
        EXPECT_NEAR(amp[i].v, expected, 1e-9 * expected + 1e-300) << i;
    }
}

TEST(Add1, SmoothingKeepsTheGrid) {
    const std::vector<Point> plain = spectrumOfFixture({"-P"});
    // The options stand in the reverse order of the first invocation case, so both orders are
    // covered.
    const std::vector<Point> smooth = spectrumOfFixture({"-s", "-P"});
    const Reference ref = readReference();
    ASSERT_EQ(smooth.size(), plain.size());
    const double tol = 1e-4 * largest(ref.smoothed);
    for (std::size_t i = 0; i < smooth.size(); ++i) {
        // Exact equality is right here: both runs print the same grid with the same number of
        // decimals.
        EXPECT_EQ(smooth[i].f, plain[i].f);
        EXPECT_NEAR(smooth[i].v, ref.smoothed[i], tol) << i;
    }
    EXPECT_EQ(smooth.front().v, plain.front().v); // end points kept
    EXPECT_EQ(smooth.back().v, plain.back().v);
}

TEST(Add1, LineLayout) {
    add1::Spectrum s;
    // Three points at one, two and three times the step; the zero among the values shows that it
    // is written in the same full form as the others.
    s.grid = {0.0025, 3};
    s.values = {1.5e-7, 0.0, 123.456};
    EXPECT_EQ(add1::FormatSpectrum(s),
              "0.00250000 1.5000000000e-07\r\n0.00500000 0.0000000000e+00\r\n0.00750000 1.2345600000e+02\r\n");
}
