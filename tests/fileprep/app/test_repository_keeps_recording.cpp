// Pramo's Repository through its menu commands, with the example EDF edited on screen: an entry the
// open cannot read is refused before anything is asked, and the recording on screen stays whole, so
// that a following Repository > Save stores that recording under its own name and nothing of the
// entry; a save that cannot write a file of its entry is refused before its question; Save is
// offered only while there are beats to save.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <regex>
#include <sstream>

#include <QAction>

#include "ExampleOnScreen.h"
#include "fileprep/core/Repository.h"
#include "platform/sys/PathText.h"
#include "support/FolderState.h"
#include "support/PermissionBits.h"

using namespace example_on_screen;
using testing_support::writeFile;

namespace {

const std::string kThreeBeats = "800.00\t800.00\r\n1600.00\t800.00\r\n2400.00\t800.00\r\n";

// `count` samples of a flat line closed by the words of 500 Hz, as an entry's .rpd holds them.
std::string samplesAt500(std::size_t count) { return std::string(2 * count, '\0') + SampleTrailer(500); }

// A beat every 800 ms from 800 ms up to `lastMs`, as an entry's .rpr holds them.
std::string beatsTo(int lastMs) {
    std::string out;
    for (int t = 800; t <= lastMs; t += 800) out += std::to_string(t) + ".00\t800.00\r\n";
    return out;
}

// The lines of a beat list as numbers: time and RR in ms.
std::vector<std::pair<double, double>> beatLines(const std::string& path) {
    std::vector<std::pair<double, double>> out;
    std::istringstream in(readFile(path));
    for (std::string l; std::getline(in, l);) {
        double t = 0, rr = 0;
        if (std::sscanf(l.c_str(), "%lf\t%lf", &t, &rr) == 2) out.emplace_back(t, rr);
    }
    return out;
}

// Permission bits hold for this thread: false (and the bits put back) when `probe` still gets through.
bool bitsStop(std::optional<testing_support::PermissionBitsApply>& bits, const std::function<bool()>& probe) {
    bits.emplace();
    if (!probe()) return true;
    bits.reset();
    return false;
}

class RepositoryKeeps : public OpenKeeps {
protected:
    std::string repo() const { return RepositoryDir(); }
};

} // namespace

// Repository > Open of an entry with a file the open cannot read: one message says which and why and
// that the entry was not opened, before "Save RR Interval File?" could be asked. The recording on
// screen keeps every beat, its edit, its work files and its name; no work folder is left over.
// Repository > Save then stores the recording shown and leaves the refused entry as it was; the
// entry mended opens, its work folder taking the recording's place.
TEST_F(RepositoryKeeps, AnEntryTheOpenCannotReadLeavesTheRecordingOnScreen) {
    TMainForm& f = *form;
    openAndEdit();
    ASSERT_FALSE(HasFatalFailure());
    fs::create_directories(repo());
    const std::string base = repo() + "/broken.";
    // Bytes as a disk or a hand may leave them: random after a start that holds a control byte, and
    // 16 MiB of NUL bytes (more than a piece of the reading).
    std::string randomBytes = std::string("\xb7\xe4R\x02", 4);
    std::mt19937 gen(103);
    while (randomBytes.size() < 5000) randomBytes.push_back(static_cast<char>(gen() & 0xFF));
    const std::string trailer0 = std::string("\x10\0\x20\0", 4) + std::string("\0\0\0\0\x0b\0\x6f\0", 8);
    const std::string beatsThenNul = kThreeBeats + "3200.00" + std::string(8, '\0');
    const struct {
        const char* what;
        const char* ext;        // the file of the entry that is spoiled
        std::string bytes;      // what it holds
        bool folder;            // a folder of its name instead
        bool unreadable;        // without read permission
        std::string said;       // the first line of the message; {dir}: the Repository folder
        std::string samples = {}; // the entry's .rpd beside it ("": none)
        std::string beats = kThreeBeats;
    } rows[] = {
        {"a beat line that is no time and RR interval", "rpr", "800.00\t800.00\r\n1600.00\t800.00\r\n2400.00\tabc\r\n",
         false, false, "Line 3 of the beat list is not a time and an RR interval."},
        {"a beat list of 16 MiB of NUL bytes", "rpr", std::string(std::size_t(16) << 20, '\0'), false, false,
         "Line 1 of the beat list holds binary data (its character 1 is the byte 0, which no text holds)."},
        {"a beat list whose text stops in its fourth line", "rpr", beatsThenNul, false, false,
         "Line 4 of the beat list holds binary data (its character 8 is the byte 0, which no text holds)."},
        {"a folder in place of the samples", "rpd", "", true, false,
         "The Repository file {dir}/broken.rpd could not be restored: Is a directory."},
        {"samples of 3 bytes", "rpd", "\x01\x02\x03", false, false,
         "The Repository file {dir}/broken.rpd holds 3 bytes, which are no whole number of 16-bit samples."},
        {"samples of 6 bytes", "rpd", "\x01\x02\x03\x04\x05\x06", false, false,
         "The Repository file {dir}/broken.rpd holds 6 bytes, fewer than the 8 of the words that close a sample "
         "file."},
        {"samples whose closing words give a rate of 0 Hz", "rpd", trailer0, false, false,
         "The Repository file {dir}/broken.rpd gives the sampling rate 0 Hz, which no recording has: a sample "
         "file's rate lies from 1 to 32767 Hz."},
        {"samples of the closing words alone", "rpd", std::string("\xf4\x01\xf4\x01\x0b\0\x6f\0", 8), false, false,
         "The Repository file {dir}/broken.rpd holds no sample before the words that close it."},
        {"markers it may not read", "rpe", "5000\tStart\r\n", false, true,
         "The Repository file {dir}/broken.rpe could not be restored: Access denied."},
        {"markers of random bytes", "rpe", randomBytes, false, false,
         "Line 1 of the marker file {dir}/broken.rpe holds binary data (its character 4 is the byte 2, which no "
         "text holds)."},
        {"a marker line without its time", "rpe", "500\tStart\r\nTilt\r\n", false, false,
         "Line 2 of the marker file {dir}/broken.rpe is not a time and a marker text."},
        {"a marker time that is no number", "rpe", "500\tStart\r\n1O00\tTilt\r\n", false, false,
         "Line 2 of the marker file {dir}/broken.rpe gives no time: \"1O00\" is no number."},
        {"a marker before the start of an entry without samples", "rpe", "-5000\tStart\r\n", false, false,
         "Line 1 of the marker file {dir}/broken.rpe gives the time -5000, which the recording does not hold: a "
         "marker's time lies from 0 to 2400 ms, the time of the entry's last beat."},
        {"a marker at 1000 days in an entry of 30 minutes", "rpe", "5000\tStart\r\n86400000000\tFar away\r\n", false,
         false,
         "Line 2 of the marker file {dir}/broken.rpe gives the time 86400000000, which the recording does not hold: a "
         "marker's time lies from 0 to 1800000 ms, the length of the entry's 900000 samples at 500 Hz.",
         samplesAt500(900000), beatsTo(1800000)},
        {"a marker before the start of an entry of 30 minutes", "rpe", "-5000\tStart\r\n", false, false,
         "Line 1 of the marker file {dir}/broken.rpe gives the time -5000, which the recording does not hold: a "
         "marker's time lies from 0 to 1800000 ms, the length of the entry's 900000 samples at 500 Hz.",
         samplesAt500(900000), beatsTo(1800000)},
        {"1000 samples under beats to 30 minutes", "rpd", samplesAt500(1000), false, false,
         "Line 3 of the beat list gives the beat time 2400.00, past the end of the recording: the entry's 1000 samples "
         "at 500 Hz last 2000.00 ms.",
         "", beatsTo(1800000)},
        {"a folder in place of the list of saved RRI files", "rps", "", true, false,
         "The Repository file {dir}/broken.rps cannot be read: Is a directory."},
    };
    const std::size_t folders = workFolders();
    const std::string opened = OpenedFilePath;
    const bool timeFormat = f.action("ime1")->isEnabled();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        for (const char* ext : kRepositoryExts) fs::remove_all(base + ext);
        writeFile(base + "rpr", r.beats);
        if (!r.samples.empty()) writeFile(base + "rpd", r.samples);
        const std::string spoiled = base + r.ext;
        if (!r.folder) writeFile(spoiled, r.bytes);
        else fs::create_directories(spoiled + "/x");
        std::optional<testing_support::PermissionBitsApply> bits;
        if (r.unreadable) {
            fs::permissions(spoiled, fs::perms::none);
            if (!bitsStop(bits, [&] { return bool(std::ifstream(spoiled)); })) {
                fs::permissions(spoiled, fs::perms::owner_all);
                SUCCEED() << "running with rights that permission bits do not limit";
                continue;
            }
        }
        const Recording before = onScreen(f);
        ui.messages.clear();
        const auto entries = testing_support::folderState(repo());
        repositoryOpen("broken.rpr");
        std::string said = r.said;
        if (const auto at = said.find("{dir}"); at != std::string::npos) said.replace(at, 5, repo());
        // The entry is read where it lies: into a folder of its own, the refused entry copies nothing.
        {
            testing_support::TempDir into;
            EXPECT_EQ(platform::sys::plainText(RestoreRepositoryEntry(base + "rpr", into.path())), said);
            EXPECT_TRUE(fs::is_empty(into.path()));
        }
        bits.reset();
        if (r.unreadable) fs::permissions(spoiled, fs::perms::owner_all);

        EXPECT_EQ(ui.texts(), std::vector<std::string>{said + "\nThe Repository entry broken.rpr was not opened."});
        if (!r.unreadable) {
            EXPECT_EQ(testing_support::folderState(repo()), entries);
        }
        EXPECT_TRUE(ui.dialogHandlers.empty());
        expectSame(onScreen(f), before);
        EXPECT_TRUE(f.unsavedBeats());
        EXPECT_FALSE(FromRepository);
        EXPECT_EQ(OpenedFilePath, opened);
        EXPECT_EQ(f.action("ime1")->isEnabled(), timeFormat);
        EXPECT_TRUE(f.action("Save1")->isEnabled());
        EXPECT_EQ(workFolders(), folders);
        for (const auto& d : ui.unexpectedDialogs) ADD_FAILURE() << "dialog: " << d;
        ui.unexpectedDialogs.clear();
    }

    // Repository > Save after the refusals: the recording shown, its inserted beat among its beats,
    // under its own name; the entry refused last keeps every file as it was.
    const auto entryBefore = testing_support::folderState(repo());
    const Recording shown = onScreen(f);
    ui.messages.clear();
    f.action("Save1")->trigger();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"Data successfully saved to the Repository."});
    auto entryAfter = testing_support::folderState(repo());
    for (const char* ext : kRepositoryExts) entryAfter.erase(std::string("example.") + ext);
    EXPECT_EQ(entryAfter, entryBefore);
    const auto saved = beatLines(repo() + "/example.rpr");
    std::vector<std::pair<double, double>> kept;
    for (std::size_t i = 0; i < shown.times.size(); ++i)
        if (shown.rr[i] != 0) kept.emplace_back(shown.times[i] * 1000, shown.rr[i]);
    ASSERT_EQ(saved.size(), kept.size());
    ASSERT_EQ(saved.size(), 2089u); // the example's 2088 beats and the one inserted
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_NEAR(saved[i].first, kept[i].first, 0.0051) << i;
        EXPECT_NEAR(saved[i].second, kept[i].second, 0.0051) << i;
    }

    // The entry mended opens; the recording's work folder goes with it.
    fs::remove_all(base + "rps");
    ui.messages.clear();
    repositoryOpen("broken.rpr");
    EXPECT_TRUE(ui.messages.empty()) << testing::PrintToString(ui.texts());
    EXPECT_TRUE(FromRepository);
    EXPECT_EQ(OpenedFilePath, base + "rpr");
    EXPECT_EQ(BeatCount, 3);
    EXPECT_NE(WorkDir, shown.workDir);
    EXPECT_FALSE(fs::exists(shown.workDir));
    EXPECT_EQ(readFile(WorkFile(kBeatListFile)), kThreeBeats);
    EXPECT_EQ(workFolders(), folders);
}

// Repository > Save where a file of the recording's entry cannot be replaced or removed: one message
// names each such file and why, before "already exists ... replace it?" is asked; nothing in the
// Repository folder changes and the edited beats still wait to be saved.
TEST_F(RepositoryKeeps, ASaveThatCannotWriteItsEntryIsRefusedBeforeItsQuestion) {
    TMainForm& f = *form;
    openAndEdit();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(fs::exists(WorkFile(kMarkerFile))); // the example has no event markers
    f.action("Save1")->trigger();
    ASSERT_EQ(ui.lastText(), "Data successfully saved to the Repository.");
    // An edit since, and the markers of an earlier recording of that name, which the save removes.
    clickBetweenBeatsAfter(f, TMainForm::SecondsOfX((EcgViewMinX + EcgViewMaxX) / 2));
    ASSERT_TRUE(f.unsavedBeats());
    writeFile(repo() + "/example.rpe", "5000\tEarlier\r\n");

    const struct {
        const char* what;
        const char* readOnly; // a file of the entry without write permission
        bool lockedFolder;    // the Repository folder lets nothing be made, replaced or removed
        std::vector<std::string> lines;
    } rows[] = {
        {"a Repository folder that lets nothing change", nullptr, true,
         {"example.rpr (beat list) cannot be replaced in its folder: Access denied.",
          "example.rpd (sample file) cannot be replaced in its folder: Access denied.",
          "example.rpe (event markers) cannot be removed from its folder: Access denied."}},
        {"a read-only sample file", "example.rpd", false,
         {"example.rpd (sample file) cannot be replaced: File is read-only."}},
        {"a read-only marker file the recording has none for", "example.rpe", false,
         {"example.rpe (event markers) cannot be removed: File is read-only."}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string locked = r.lockedFolder ? repo() : repo() + "/" + r.readOnly;
        fs::permissions(locked, r.lockedFolder ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_read);
        const auto before = testing_support::folderState(repo());
        std::optional<testing_support::PermissionBitsApply> bits;
        const bool stops = bitsStop(bits, [&] {
            return r.lockedFolder ? std::ofstream(repo() + "/probe").is_open()
                                  : std::ofstream(locked, std::ios::app).is_open();
        });
        if (stops) {
            ui.messages.clear();
            ui.answers = {platform::ui::Yes};
            f.action("Save1")->trigger();
            bits.reset();
        }
        fs::remove(repo() + "/probe");
        fs::permissions(locked, fs::perms::owner_all);
        if (!stops) {
            SUCCEED() << "running with rights that permission bits do not limit";
            continue;
        }
        std::string text = "The recording cannot be saved to the Repository as\n" + repo() + "/example.rpr\n";
        for (const std::string& l : r.lines) text += l + "\n";
        EXPECT_EQ(ui.texts(), std::vector<std::string>{text + "\nNothing was saved to the Repository."});
        auto after = testing_support::folderState(repo());
        if (!r.lockedFolder) after[r.readOnly] = before.at(r.readOnly); // its permission is put back
        EXPECT_EQ(after, before);
        EXPECT_TRUE(f.unsavedBeats());
    }
}

// Repository > Open and Clear, closed in the real dialog where there is no Repository folder, list
// no entry and make no folder; the first save makes it.
TEST_F(RepositoryKeeps, OnlyASaveMakesTheRepositoryFolder) {
    TMainForm& f = *form;
    openExample();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(fs::exists(repo()));
    for (const char* command : {"Open2", "Clear1"}) {
        SCOPED_TRACE(command);
        ui.dialogHandlers.push_back([](QDialog& d) {
            auto& r = dynamic_cast<TRepositForm&>(d);
            r.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&r));
            EXPECT_EQ(r.FileListBox1->count(), 0);
            QTest::mouseClick(r.Cancel, Qt::LeftButton);
            r.hide();
            return r.result();
        });
        f.action(command)->trigger();
        EXPECT_TRUE(ui.dialogHandlers.empty());
        EXPECT_FALSE(fs::exists(repo()));
    }
    f.action("Save1")->trigger();
    EXPECT_EQ(ui.lastText(), "Data successfully saved to the Repository.");
    EXPECT_TRUE(fs::is_regular_file(repo() + "/example.rpr"));
}

// Repository > Save is offered only while there are beats to save, as Save RR File is: not on a
// window without a recording, nor after an entry is refused there (the intro stays), nor after an
// entry of one beat opens; after an entry of three it is. Save ECG As TXT File is offered only with an
// ECG: after an entry with samples, not after one without.
TEST_F(RepositoryKeeps, SaveIsOfferedOnlyWithBeatsToSave) {
    TMainForm& f = *form;
    EXPECT_FALSE(f.action("Save1")->isEnabled());
    ASSERT_TRUE(f.introVisible());
    fs::create_directories(repo());
    const struct {
        const char* entry;
        std::string beats;
        bool opened, offered;
        std::string samples; // the entry's .rpd ("": none)
        bool ecgOffered;     // Save ECG As TXT File: only with samples
    } rows[] = {
        {"refused.rpr", "800.00\t800.00\r\nx\r\n", false, false, "", false},
        {"one.rpr", "800.00\t800.00\r\n", false, false, "", false}, // no entry opens with fewer than two beats
        {"three.rpr", kThreeBeats, true, true, "", false},
        {"sampled.rpr", kThreeBeats, true, true, samplesAt500(1500), true},
        {"three.rpr", kThreeBeats, true, true, "", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.entry);
        writeFile(repo() + "/" + r.entry, r.beats);
        if (!r.samples.empty()) writeFile(fs::path(repo() + "/" + r.entry).replace_extension("rpd").string(), r.samples);
        ui.messages.clear();
        repositoryOpen(r.entry);
        EXPECT_EQ(ui.messages.size(), r.opened ? 0u : 1u) << testing::PrintToString(ui.texts());
        EXPECT_EQ(OpenedFilePath, r.opened ? repo() + "/" + r.entry : "");
        EXPECT_EQ(f.introVisible(), !r.opened);
        EXPECT_EQ(f.action("Save1")->isEnabled(), r.offered);
        EXPECT_EQ(f.action("SaveRRFile1")->isEnabled(), r.offered);
        EXPECT_EQ(f.action("SaveECGAsTXT1")->isEnabled(), r.ecgOffered);
        EXPECT_EQ(f.series("FastLineSeries1")->count() > 0, r.ecgOffered);
    }
    // The handler itself, as a shortcut would reach it, writes nothing with fewer than two beats.
    BeatRR[1] = BeatRR[2] = 0;
    const auto before = testing_support::folderState(repo());
    ui.messages.clear();
    f.Save1Click();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"Fewer than two beats are left; a Repository entry needs "
                                                   "at least two.\nNothing was saved to the Repository."});
    EXPECT_EQ(testing_support::folderState(repo()), before);
}

// Repository > Open of entries whose beats no record holds (a time that is no number, lies below 0
// or past any record, is not after the line above; an RR of 0 or below, no number, longer than a day or
// than the step from the line above; a beat two decimals would write as 0.00 or at the time above;
// fewer than two beats): one message names the line and the value, or the count, before "Save RR Interval File?";
// the recording on screen, its work files and every entry keep every byte. Save RR File and
// Repository > Save then write only lines of numbers.
TEST_F(RepositoryKeeps, AnEntryOpensOnlyWithBeatsARecordHolds) {
    TMainForm& f = *form;
    openAndEdit();
    ASSERT_FALSE(HasFatalFailure());
    fs::create_directories(repo());
    const std::string where = "Line 2 of the beat list gives the ";
    const std::string noTime = ", which no record holds: a beat's time lies from 0 to 86400086400000 ms.";
    const std::string noRR = ", which no heart makes: an RR interval lies above 0 and up to 86400000 ms.";
    const std::string tooFew = "; a Repository entry needs at least two.";
    const struct {
        const char* what;
        std::string beats;
        std::string said;
    } rows[] = {
        {"an RR of 1e70", "800.00\t800.00\r\n1600.00\t1e70\r\n2400.00\t800.00\r\n", where + "RR interval 1e70" + noRR},
        {"an RR of 1e300", "800\t800\n1600\t1e300\n", where + "RR interval 1e300" + noRR},
        {"an RR of -800", "800\t800\n1600\t-800\n2400\t800\n", where + "RR interval -800" + noRR},
        {"an RR of nan", "800\t800\n1600\tnan\n", where + "RR interval nan" + noRR},
        {"an RR of inf", "800\t800\n1600\tinf\n", where + "RR interval inf" + noRR},
        // Too small for a double: 0, as written.
        {"an RR of 1e-400", "800\t800\n1600\t1e-400\n2400\t800\n", where + "RR interval 1e-400" + noRR},
        // Save RR File would write these as 0.00 and as the time of the line above.
        {"an RR of 1e-300", "800\t800\n1600\t1e-300\n2400\t800\n",
         where + "RR interval 1e-300, which two decimals write as 0.00: the beat list keeps intervals in milliseconds "
                 "with two decimals."},
        {"beats 0.004 ms apart", "800.000\t800.00\r\n800.004\t0.01\r\n1600.00\t799.99\r\n",
         where + "beat time 800.004, which two decimals write as 800.00, the time of the line above it: the beat list "
                 "keeps times in milliseconds with two decimals."},
        {"a time of nan", "800.00\t800.00\r\nnan\t800.00\r\n", where + "beat time nan" + noTime},
        {"a time of inf", "800\t800\ninf\t800\n", where + "beat time inf" + noTime},
        {"a time of 1e308", "800\t800\n1e308\t800\n", where + "beat time 1e308" + noTime},
        {"a time below 0", "800\t800\n-1600\t800\n", where + "beat time -1600" + noTime},
        {"two swapped lines", "800.00\t800.00\r\n2400.00\t800.00\r\n1600.00\t800.00\r\n3200.00\t800.00\r\n",
         "Line 3 of the beat list gives the beat time 1600.00, not after the time 2400.00 of the line above it: a "
         "record's beats follow one another."},
        {"every beat at one time", "1000.00\t800.00\r\n1000.00\t800.00\r\n1000.00\t800.00\r\n",
         where + "beat time 1000.00, not after the time 1000.00 of the line above it: a record's beats follow one "
                 "another."},
        {"an interval longer than the step to it", "800.00\t800.00\r\n1600.00\t800.02\r\n2400.00\t800.00\r\n",
         where + "RR interval 800.02, longer than the 800.00 ms since the line above it: a beat's interval begins "
                 "no earlier than the beat before."},
        {"an empty beat list", "", "The beat list holds no beat" + tooFew},
        {"a beat of -0 ms", "6498.00\t818.00\r\n7316.00\t-0.000\r\n8134.00\t818.00\r\n",
         where + "RR interval -0.000" + noRR},
        {"a first interval of a day after 500 ms", "500.00\t86400000.00\r\n1300.00\t800.00\r\n",
         "Line 1 of the beat list gives the RR interval 86400000.00, longer than its beat time 500.00 by more than 200 "
         "ms: a first interval begins at most that long before the recording."},
        {"only negative intervals", "800\t-800\n1600\t-800\n",
         "Line 1 of the beat list gives the RR interval -800" + noRR},
        {"a single beat", "\r\n800.00\t800.00\r\n", "The beat list holds one beat" + tooFew},
    };
    const std::size_t folders = workFolders();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        writeFile(repo() + "/broken.rpr", r.beats);
        const auto entries = testing_support::folderState(repo());
        const Recording before = onScreen(f);
        ui.messages.clear();
        repositoryOpen("broken.rpr");
        EXPECT_EQ(ui.texts(), std::vector<std::string>{r.said + "\nThe Repository entry broken.rpr was not opened."});
        expectSame(onScreen(f), before);
        EXPECT_TRUE(f.unsavedBeats());
        EXPECT_FALSE(FromRepository);
        EXPECT_EQ(testing_support::folderState(repo()), entries);
        EXPECT_EQ(workFolders(), folders);
    }

    // What is written afterwards holds the recording shown, every line two numbers.
    const std::regex beatLine(R"(\d+\.\d\d\t\d+\.\d\d\r)");
    ui.messages.clear();
    ui.answers = {platform::ui::Yes};
    f.action("SaveRRFile1")->trigger();
    f.action("Save1")->trigger();
    EXPECT_EQ(ui.lastText(), "Data successfully saved to the Repository.");
    for (const std::string& written : {RriFileName, repo() + "/example.rpr"}) {
        SCOPED_TRACE(written);
        std::istringstream in(readFile(written));
        std::size_t lines = 0, numbers = 0;
        // The RRI file may open with the recording's date and start time.
        for (std::string l; std::getline(in, l); ++lines)
            if (std::regex_match(l, beatLine)) ++numbers;
            else EXPECT_TRUE(lines == 0 && written == RriFileName) << lines << ": " << l;
        EXPECT_EQ(numbers, 2089u); // the example's 2088 beats and the one inserted
    }
}

// A beat the writers cannot write (an RR of 1e61 ms, more than any record holds) refuses Save RR
// File, Save RR File As and Repository > Save before any question, naming the beat and why;
// nothing is written and the Repository folder is not made.
TEST_F(RepositoryKeeps, ABeatNoRecordHoldsRefusesEverySaveBeforeItsQuestion) {
    TMainForm& f = *form;
    openAndEdit();
    ASSERT_FALSE(HasFatalFailure());
    fs::remove_all(repo());
    fs::remove(RriFileName);
    BeatRR[300] = 1e61;
    const std::string why = "Beat 301 has the RR interval 1.00e+61 ms, which no record holds (at most 86400000 "
                            "ms, a day): it cannot be written.";
    const std::string asPath = prog.file("RRIsamples/as.rri");
    for (const char* command : {"SaveRRFile1", "SaveRRFileAs1", "Save1"}) {
        SCOPED_TRACE(command);
        ui.messages.clear();
        ui.answers = {platform::ui::Yes, platform::ui::Yes};
        ui.saveChoices = {platform::ui::FileChoice{asPath, 1}};
        f.action(command)->trigger();
        const std::string after = std::string(command) == "Save1" ? "\nNothing was saved to the Repository."
                                                                  : "\nNo RRI file is written.";
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages.front().text.substr(0, why.size() + after.size()), why + after);
        EXPECT_EQ(ui.messages.size(), 1u) << testing::PrintToString(ui.texts());
        EXPECT_TRUE(f.unsavedBeats());
    }
    EXPECT_FALSE(fs::exists(RriFileName));
    EXPECT_FALSE(fs::exists(asPath));
    EXPECT_FALSE(fs::exists(repo()));
}

// Repository > Save of beats the entry would not open with, as its lines write them: a time of -0.00
// after one of 500.00, an RR of 1e-300 written as 0.00, a first interval longer
// than its time by more than 200 ms, a beat past the end of the example's 900000 samples at 500 Hz
// (1800000 ms): refused before any question, naming the line, and nothing is written. Markers outside
// the recording are left out of the entry, and it says so; the entry opens again.
TEST_F(RepositoryKeeps, ASaveWritesOnlyAnEntryTheOpenReads) {
    TMainForm& f = *form;
    openAndEdit();
    ASSERT_FALSE(HasFatalFailure());
    fs::create_directories(repo());
    const std::string again = "The Repository entry would not open again: ";
    const std::string nothing = "\nNothing was saved to the Repository.";
    const struct {
        const char* what;
        std::function<void()> change;
        std::string said;
    } rows[] = {
        {"a time of -0.00 after one of 500.00",
         [] {
             BeatTime[0] = 0.5, BeatRR[0] = 500;
             BeatTime[1] = -1e-9;
         },
         again + "Line 2 of the beat list gives the beat time -0.00, not after the time 500.00 of the line above it: a "
                 "record's beats follow one another." + nothing},
        {"an RR of 1e-300 among the beats, written as 0.00", [] { BeatRR[300] = 1e-300; },
         again + "Line 301 of the beat list gives the RR interval 0.00, which no heart makes: an RR interval lies above "
                 "0 and up to 86400000 ms." + nothing},
        {"a first interval longer than its time by 500 ms",
         [] { BeatTime[0] = 0.5, BeatRR[0] = 1000; },
         again + "Line 1 of the beat list gives the RR interval 1000.00, longer than its beat time 500.00 by more than "
                 "200 ms: a first interval begins at most that long before the recording." + nothing},
        {"a last beat past the end of the samples",
         [] {
             const int32_t last = BeatCount - 1;
             BeatTime[std::size_t(last)] = 1800.5;
             BeatRR[std::size_t(last)] = (1800.5 - BeatTime[std::size_t(last - 1)]) * 1000;
         },
         again + "Line 2089 of the beat list gives the beat time 1800500.00, past the end of the recording: the "
                 "entry's 900000 samples at 500 Hz last 1800000.00 ms." + nothing},
    };
    const std::vector<double> times(BeatTime.begin(), BeatTime.begin() + BeatCount),
        rr(BeatRR.begin(), BeatRR.begin() + BeatCount);
    const int32_t count = BeatCount;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        r.change();
        const auto entries = testing_support::folderState(repo());
        ui.messages.clear();
        ui.answers = {platform::ui::Yes};
        f.action("Save1")->trigger();
        EXPECT_EQ(ui.texts(), std::vector<std::string>{r.said});
        EXPECT_EQ(testing_support::folderState(repo()), entries);
        EXPECT_TRUE(f.unsavedBeats());
        BeatCount = count;
        std::copy(times.begin(), times.end(), BeatTime.begin());
        std::copy(rr.begin(), rr.end(), BeatRR.begin());
    }

    // Markers outside the recording are left out of the entry; the entry opens with the others.
    writeFile(WorkFile(kMarkerFile), "5000\tStart\r\n86400000000\tFar away\r\n-1\tBefore\r\n");
    ui.messages.clear();
    f.action("Save1")->trigger();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"Data successfully saved to the Repository.\n2 event markers lie "
                                                   "outside the recording (the first at 86400000000 ms): the entry "
                                                   "leaves them out."});
    EXPECT_EQ(readFile(repo() + "/example.rpe"), "5000\tStart\r\n");
    ui.messages.clear();
    repositoryOpen("example.rpr");
    EXPECT_TRUE(ui.messages.empty()) << testing::PrintToString(ui.texts());
    EXPECT_TRUE(FromRepository);
    EXPECT_EQ(BeatCount, count);
    EXPECT_EQ(MarkerCount, 1);
    EXPECT_EQ(MarkerTimes[1], 5.0);
}

// A beat of 1e-300 ms lies above 0, but two decimals write it as 0.00, which no entry opens with (nor
// does Repository > Open take it from an entry): Repository > Save over the entry is refused naming the
// line before "Do you want to replace it?", and the entry keeps every byte.
TEST_F(RepositoryKeeps, ASaveThatWouldWriteABeatOf0MsIsRefusedBeforeItsQuestion) {
    TMainForm& f = *form;
    fs::create_directories(repo());
    writeFile(repo() + "/tiny.rpr", "800.00\t800.00\r\n1600.00\t800.00\r\n1600.01\t0.01\r\n2400.00\t799.99\r\n");
    repositoryOpen("tiny.rpr");
    ASSERT_TRUE(FromRepository) << testing::PrintToString(ui.texts());
    ASSERT_EQ(BeatCount, 4);
    BeatRR[2] = 1e-300;
    const auto entries = testing_support::folderState(repo());
    ui.messages.clear();
    ui.answers = {platform::ui::Yes};
    f.action("Save1")->trigger();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"The Repository entry would not open again: Line 3 of the beat list "
                                                   "gives the RR interval 0.00, which no heart makes: an RR interval "
                                                   "lies above 0 and up to 86400000 ms.\nNothing was saved to the "
                                                   "Repository."});
    EXPECT_EQ(testing_support::folderState(repo()), entries);
}

// An entry of more beats than fit opens cut, saying so, its RR chart ending at the last beat kept;
// Repository > Save over it then says in its question that the entry loses the beats left out, and
// No keeps every line of it; Save RR File writes the beats kept and says what it leaves out.
TEST_F(RepositoryKeeps, ASaveOfAnEntryCutOnOpeningSaysItLosesTheBeatsLeftOut) {
    TMainForm& f = *form;
    fs::create_directories(repo());
    std::string beats;
    beats.reserve(std::size_t(kMaxBeats + 2) * 20);
    for (int64_t i = 1; i <= kMaxBeats + 2; ++i) beats += std::to_string(i * 800) + ".00\t800.00\r\n";
    const std::string entry = repo() + "/long.rpr";
    writeFile(entry, beats);
    ui.messages.clear();
    repositoryOpen("long.rpr");
    ASSERT_EQ(ui.texts(), std::vector<std::string>{"The beat list holds 2 beats more than the 1000001 that fit; they "
                                                   "were left out."});
    ASSERT_EQ(BeatCount, kMaxBeats);
    // The last beat kept is line 1,000,001, at 1,000,001 x 0.8 s.
    EXPECT_NEAR(f.chart(1)->bottomAxis().maximum(), TMainForm::XOf(800000.8), TMainForm::XOf(1e-6));
    ui.messages.clear();
    ui.answers = {platform::ui::No};
    f.action("Save1")->trigger();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"Repository file " + entry +
                                                   " already exists!\r\nIt is the entry shown, which was opened "
                                                   "without the 2 beats more than the 1000001 that fit: the entry "
                                                   "will lose them.\r\n\r\nDo you want to replace it?"});
    EXPECT_TRUE(readFile(entry) == beats);

    ui.messages.clear();
    f.action("SaveRRFile1")->trigger();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"The RRI file " + RriFileName + " is written without the 2 beats "
                                                   "more than the 1000001 that fit, which were left out when the "
                                                   "beat list was loaded."});
    const std::string rri = readFile(RriFileName);
    const std::string lastKept = "800000800.00\t800.00\r\n";
    EXPECT_TRUE(rri == beats.substr(0, beats.find(lastKept) + lastKept.size())) << rri.size();
}

// The files of the Repository are told as what they are: Save RR File As and Save ECG As TXT onto
// a file of the entry of the recording on screen, or onto a work file, are refused naming it, and
// nothing changes; over another entry's file the question says whose part it is, and No keeps it.
TEST_F(RepositoryKeeps, TheRepositorysFilesAreToldAsWhatTheyAre) {
    TMainForm& f = *form;
    openExample();
    ASSERT_FALSE(HasFatalFailure());
    f.action("Save1")->trigger();
    ASSERT_EQ(ui.lastText(), "Data successfully saved to the Repository.");
    fs::copy_file(repo() + "/example.rpr", repo() + "/other.rpr");
    fs::copy_file(repo() + "/example.rpd", repo() + "/other.rpd");
    const std::string own = repo() + "/example.rpr", work = WorkFile(kBeatListFile), other = repo() + "/other.rpd";
    const struct {
        const char* command;
        std::string target;
        std::string said;
    } rows[] = {
        {"SaveRRFileAs1", own,
         "The record cannot be saved as\n" + own + "\nexample.rpr cannot be replaced: it is the beat list of the "
         "Repository entry of the recording on screen.\n"},
        {"SaveECGAsTXT1", own,
         "The ECG cannot be saved as\n" + own + "\nexample.rpr cannot be replaced: it is the beat list of the "
         "Repository entry of the recording on screen.\n"},
        {"SaveRRFileAs1", work,
         "The record cannot be saved as\n" + work + "\n" + kBeatListFile +
             " cannot be replaced: it is a work file of the recording on screen.\n"},
        {"SaveECGAsTXT1", WorkFile(kSampleFile),
         "The ECG cannot be saved as\n" + WorkFile(kSampleFile) + "\n" + kSampleFile +
             " cannot be replaced: it is a work file of the recording on screen.\n"},
        {"SaveRRFileAs1", other,
         "The file " + other + " already exists!\nIt is the samples of the Repository entry other.rpr, not an RRI "
         "file.\n\nDo you want to replace it?"},
        {"SaveECGAsTXT1", other,
         "other.rpd already exists.\nIt is the samples of the Repository entry other.rpr.\nDo you want to replace it?"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.command) + " onto " + r.target);
        const auto entries = testing_support::folderState(repo());
        const std::string workBefore = readFile(work);
        ui.messages.clear();
        ui.answers = {platform::ui::No};
        ui.saveChoices = {platform::ui::FileChoice{r.target, 1}};
        f.action(r.command)->trigger();
        ASSERT_EQ(ui.messages.size(), 1u) << testing::PrintToString(ui.texts());
        EXPECT_EQ(ui.messages.front().text.substr(0, r.said.size()), r.said);
        EXPECT_EQ(testing_support::folderState(repo()), entries);
        EXPECT_TRUE(readFile(work) == workBefore);
    }
}
