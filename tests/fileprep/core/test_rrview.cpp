// The RR view: loading a beat list, the RRI writers and starting the analysis programs.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <QTest>

#include <QAction>
#include <QLabel>
#include <QToolButton>

#include "PramoFixture.h"
#include "fileprep/core/BeatFile.h"
#include "fileprep/core/MarkerFile.h"
#include "platform/chart/Chart.h"
#include "platform/exec/Exec.h"
#include "shared/StrCon.h"

using namespace pramo;
using testing_support::readFile;
using testing_support::writeFile;

namespace {
// Formats a time as the labels under test do, with one decimal: 50.26 becomes "50.3". The expected
// label text can thus be built from the exact value that a pixel converts to.
std::string testing_support_oneDecimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}
// Program path and argument list of each start, in order. It is a global because the starter is a
// plain function and can carry no state of its own; SetUp empties it, so counts begin at zero in
// each test.
std::vector<std::pair<std::string, std::vector<std::string>>> g_started;
// Stands in for the real process start: it notes the call, runs nothing and reports success, so
// the form goes on as if the program had come up. The flag and the last string are ignored and no
// test checks them.
platform::exec::Result fakeStarter(const std::string& program, const std::vector<std::string>& args, bool,
                                   const std::string&) {
    g_started.emplace_back(program, args);
    return {true, 0};
}
// "Month d. yyyy - hh:mm AM" (or PM): the form of a source file's date.
bool isFileDate(const std::string& s) {
    // Reading position shared by the two lambdas below; each moves it past what it accepted, so
    // the order of the calls is the order of the text.
    std::size_t i = 0;
    // Takes digits greedily up to `most` and passes if at least `least` were there. digits(1, 2)
    // accepts "5" and "12"; of "123" it takes "12", and the text expected next then fails on the
    // "3". The cast is needed because isdigit is undefined for negative char values.
    auto digits = [&](std::size_t least, std::size_t most) {
        std::size_t n = 0;
        for (; i < s.size() && n < most && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
            ++n;
        return n >= least;
    };
    // Moves on only after a match, so that text("AM") || text("PM") tries both at the same place.
    // The position never passes the end of the string, where compare reports a difference instead
    // of throwing.
    auto text = [&](std::string_view t) {
        if (s.compare(i, t.size(), t) != 0) return false;
        i += t.size();
        return true;
    };
    // The empty string has to be turned away first, before its first character is looked at.
    if (s.empty() || !std::isupper(static_cast<unsigned char>(s[0]))) return false;
    for (i = 1; i < s.size() && std::islower(static_cast<unsigned char>(s[i]));)
        ++i;
    // i > 1 asks for at least one small letter after the capital, and the last test refuses
    // trailing text. "March 5. 2024 - 01:05 PM" passes, while "1:05 PM" in the same place fails at
    // digits(2, 2). Only the form is checked: 99:99 would pass as a time.
    return i > 1 && text(" ") && digits(1, 2) && text(". ") && digits(4, 4) && text(" - ") && digits(2, 2) &&
           text(":") && digits(2, 2) && text(" ") && (text("AM") || text("PM")) && i == s.size();
}
} // namespace

// Puts fakeStarter in place of the process starter for the length of a test, and offers two ways
// to fill the view. Both helpers use the main form, but only showBeatsAndMarkers creates it;
// before loadThreeBeats a test has to call start() itself.
class RRView : public PramoFixture {
protected:
    void SetUp() override {
        PramoFixture::SetUp();
        g_started.clear();
        platform::exec::setStarter(&fakeStarter);
    }
    void TearDown() override {
        // Taken out before the base class cleans up, so that the fake does not stay in place for
        // tests of other fixtures.
        platform::exec::setStarter(nullptr);
        PramoFixture::TearDown();
    }
    // A beat list of three beats (one deleted) loaded into the view.
    void loadThreeBeats() {
        // Times and intervals are in ms. The interval of 0 in the second line marks the deleted
        // beat, which loading leaves out, so two beats remain, at 1.2345 s and 2.8 s.
        writeFile(WorkFile(kBeatListFile), "1234.5\t812\r\n2000\t0\r\n2800\t800\r\n");
        BeatListFileName = WorkFile(kBeatListFile);
        form->PripraviGrafe();
        form->FileNalozi();
        form->FileNarisi();
    }
    // The form at 1200 x 800 with 100 beats of 1 s and the markers of `markerFile` on a seconds axis.
    void showBeatsAndMarkers(const std::string& markerFile) {
        TMainForm& f = start();
        f.resize(1200, 800);
        f.show();
        // A failed assertion here leaves only this helper, not the test. Callers therefore wrap
        // the call in ASSERT_NO_FATAL_FAILURE, or they would go on with a form that has no beats.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        // Plain seconds on the axis, so that the labels read "60.0" and not a clock time.
        TimeAxisHMS = false;
        std::string list;
        // Beats at 1, 2, .. 100 s: the middle of the plot is then near 50 s, which the mouse tests
        // rely on to know the nearest marker.
        for (int i = 1; i <= 100; ++i) list += std::to_string(i * 1000) + "\t1000\r\n";
        writeFile(WorkFile(kBeatListFile), list);
        BeatListFileName = WorkFile(kBeatListFile);
        SetProgramMarkers(ParseMarkerFile(markerFile));
        MarkersPresent = ShowMarkers = true;
        f.PripraviGrafe();
        f.FileNalozi();
        f.FileNarisi();
        f.Velikost();
        // Lets pending resize and paint events run, because the tests go on to read the plot's
        // rectangle in pixels.
        QTest::qWait(100);
    }
};

TEST_F(RRView, LoadShowsTheBeatsAndEnablesTheCommands) {
    TMainForm& f = start();
    loadThreeBeats();
    EXPECT_EQ(BeatCount, 2);
    // Indices start at 0, so two beats end at index 1.
    EXPECT_EQ(LastBeatIndex, 1);
    EXPECT_DOUBLE_EQ(BeatTime[1], 2.8);
    EXPECT_DOUBLE_EQ(BeatListEndTime, 2.8);
    EXPECT_EQ(f.series("Series1")->count(), 2u);
    EXPECT_FALSE(f.introVisible());
    EXPECT_EQ(LayoutMode, 1);
    // Called directly, so the enabled commands checked next do not depend on the chart having been
    // painted.
    f.Series1AfterDrawValues();
    EXPECT_TRUE(f.button("SpeedButton4")->isEnabled());
    EXPECT_TRUE(f.action("Save1")->isEnabled());
    // -1 means that no crosshair is shown; moving the mouse off the plot gives the same value.
    EXPECT_EQ(f.CrosshairX, -1);
}

TEST_F(RRView, SaveWritesTheFileAndAsksBeforeReplacing) {
    start();
    loadThreeBeats();
    const std::string rri = prog.file("rec one.rri");
    RriFileName = rri;
    // The event markers lie in the work folder during a session; saving puts them beside the RRI
    // file under the same base name with the ending .ema.
    writeFile(WorkFile(kMarkerFile), "1000\tStart\r\n");
    EXPECT_EQ(form->FileSave(), TSaveResult::Saved);
    // Both columns get two decimals, and the deleted beat at 2000 ms does not come back in the
    // saved file.
    EXPECT_EQ(readFile(rri), "1234.50\t812.00\r\n2800.00\t800.00\r\n");
    EXPECT_EQ(readFile(prog.file("rec one.ema")), "1000\tStart\r\n");
    EXPECT_TRUE(ui.messages.empty());

    // The replace question names the marker file of that name too; No writes nothing.
    writeFile(rri, "old");
    // Queued answer for the next question. The .ema file left by the first save is still there, so
    // the question has to list two files.
    ui.answers = {platform::ui::No};
    EXPECT_EQ(form->FileSave(), TSaveResult::Declined);
    EXPECT_EQ(ui.lastText(), "Saving the record as\n" + rri +
                                 "\nchanges these files of that name:\n\n"
                                 "rec one.rri (RR intervals): replaced\n"
                                 "rec one.ema (event markers): replaced by this record's\n\n"
                                 "Do you want to replace them?");
    EXPECT_EQ(ui.messages.back().kind, platform::ui::MsgKind::Warning);
    EXPECT_EQ(readFile(rri), "old");

    // Letter case matters here: File > Save RR File names the file as it is.
    const std::string mixed = prog.file("Rec/x.RRI");
    std::filesystem::create_directories(prog.file("Rec"));
    writeFile(mixed, "old");
    RriFileName = mixed;
    ui.answers = {platform::ui::No};
    // The menu command asks its own, shorter question about the RRI file alone, unlike FileSave
    // above.
    form->action("SaveRRFile1")->trigger();
    EXPECT_EQ(ui.lastText(), "RRI file " + mixed + " already exists!\n\nDo you want to replace it?");
    EXPECT_EQ(readFile(mixed), "old");
}

// The RRI file named as the recording on screen, or as a name the file system makes the same file
// (a hard link, a symbolic link), is refused before any question, naming the recording.
TEST_F(RRView, TheRecordingItselfIsNeverWrittenOver) {
    start();
    loadThreeBeats();
    SourceFileName = prog.file("Aufnahme M\xC3\xBCller/rec.rri");
    std::filesystem::create_directories(prog.file("Aufnahme M\xC3\xBCller"));
    writeFile(SourceFileName, "the recording");
    // A hard link is a second name of equal standing for the same file, while the symbolic link
    // below points to rec.rri by name. Comparing path strings would find neither.
    std::filesystem::create_hard_link(SourceFileName, prog.file("Aufnahme M\xC3\xBCller/hard.rri"));
    std::filesystem::create_symlink("rec.rri", prog.file("Aufnahme M\xC3\xBCller/soft.rri"));
    for (const char* name : {"rec.rri", "hard.rri", "soft.rri"}) {
        SCOPED_TRACE(name);
        RriFileName = prog.file("Aufnahme M\xC3\xBCller/") + name;
        ui.messages.clear();
        form->action("SaveRRFile1")->trigger();
        // Exactly one message, an error: no replace question came before it.
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
        // The symbolic link leads to rec.rri, so the message names that file; a hard link has no
        // target to follow and is named as itself.
        const std::string named = name == std::string("hard.rri") ? "hard.rri" : "rec.rri";
        EXPECT_EQ(ui.lastText(), "The record cannot be saved as\n" + RriFileName + "\n" + named +
                                     " cannot be replaced: it is the recording on screen.\n\nNothing was saved.");
        EXPECT_EQ(readFile(SourceFileName), "the recording");
    }
    EXPECT_FALSE(std::filesystem::exists(prog.file("Aufnahme M\xC3\xBCller/rec.ema")));
}

// Save RR File into a folder that takes no file: the system's reason, the source kept, and neither a
// file written nor the source deleted.
class RRViewUnwritable : public RRView {
protected:
    // Expects a failed save into `folder` for the given reason. The form must be started and
    // loaded before, since the save goes through its menu command.
    void saveAndExpect(const std::string& folder, const std::string& reason) {
        const std::string source = prog.file("rec.bin");
        writeFile(source, "samples");
        // Marks the source for deletion, as it stands after an import that is to be saved. A
        // failed save must leave both the file and this mark, which is checked through
        // PendingSourcePath().
        SetPendingSourceDeletion(source, 0);
        RriFileName = folder + "/rec.rri";
        form->action("SaveRRFile1")->trigger();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.lastText(), "The RRI file " + RriFileName + " could not be written: " + reason +
                                     ".\nThe source file " + source + " is kept.");
        EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
        EXPECT_TRUE(std::filesystem::exists(source));
        EXPECT_EQ(PendingSourcePath(), source);
        // One caller passes a plain file as the folder. For a file is_empty looks at its size, and
        // that one holds a byte, so the check would fail there for no reason.
        if (std::filesystem::is_directory(folder)) {
            EXPECT_TRUE(std::filesystem::is_empty(folder));
        }
        // The mark is global state and would otherwise reach into the next test.
        ClearPendingSourceDeletion();
    }
};

TEST_F(RRViewUnwritable, ReadOnlyFolder) {
    start();
    loadThreeBeats();
    const std::string folder = prog.file("readonly");
    std::filesystem::create_directories(folder);
    // Read and search rights stay, so the folder can still be looked into; only creating files in
    // it is barred.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Permissions stop no write of the superuser: then there is no read-only folder to be had here.
    const bool stops = !std::ofstream(folder + "/probe");
    std::filesystem::remove(folder + "/probe");
    if (!stops) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        GTEST_SKIP() << "running with rights that folder permissions do not limit";
    }
    saveAndExpect(folder, "Access denied");
    // Reached even if an assertion in saveAndExpect fails, as that leaves only the helper. Without
    // write permission the folder's contents could not be changed during cleanup.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

TEST_F(RRViewUnwritable, FolderThatIsAFile) {
    start();
    loadThreeBeats();
    const std::string notAFolder = prog.file("plain");
    writeFile(notAFolder, "x");
    saveAndExpect(notAFolder, "Not a directory");
    EXPECT_EQ(readFile(notAFolder), "x");
}

TEST_F(RRView, FirstLineOnlyUnderItsThreeConditions) {
    start();
    loadThreeBeats();
    RecordingDateText = "12.03.2024";
    RecordingTimeText = "1:05:09 PM";
    struct Case {
        bool write, repository, startTime, header;
    };
    // The first row meets all three conditions; each further row breaks exactly one of them, so
    // every condition is shown to matter by itself.
    const Case cases[] = {{true, false, true, true},
                          {false, false, true, false},
                          {true, true, true, false},
                          {true, false, false, false}};
    int i = 0;
    for (const Case& c : cases) {
        WriteStartTimeLine = c.write;
        FromRepository = c.repository;
        StartTimeFormat = c.startTime;
        // A new name for each case, h0.rri to h3.rri, so that no replace question comes up.
        RriFileName = prog.file("h" + std::to_string(i++) + ".rri");
        ASSERT_EQ(form->FileSave(), TSaveResult::Saved);
        const std::string text = readFile(RriFileName);
        // rfind with position 0 tests only the start of the text. The expected start runs on into
        // the first beat, so the line must come directly before the beats, with 1:05:09 PM turned
        // into 13:05:09.
        EXPECT_EQ(text.rfind("12.03.2024\t13:05:09\r\n1234.50", 0) == 0, c.header) << text;
    }
}

TEST_F(RRView, ARepositoryRecordingIsSavedToTheRriFolder) {
    start();
    loadThreeBeats();
    std::filesystem::create_directories(RriDir);
    RriFileName = prog.file("Repository/rec01.rpr");
    ASSERT_EQ(form->FileSave(), TSaveResult::Saved);
    // Only the base name rec01 survives: folder and ending are replaced, and RriFileName itself is
    // changed to the new path.
    EXPECT_EQ(RriFileName, RriDir + "/rec01.rri");
    EXPECT_TRUE(std::filesystem::exists(RriDir + "/rec01.rri"));
}

TEST_F(RRView, LaunchPassesTheRriPathAsItsOneArgument) {
    start();
    loadThreeBeats();
    // The file only has to exist for the program to count as installed; fakeStarter never runs it.
    writeFile(prog.file("Tavrin"), "#!/bin/sh\n");
    // Blanks and both kinds of quotes would break a command line put together as text. The two
    // long parts take the path beyond 255 characters while each folder name stays at 130, within
    // the usual limit for one name.
    const std::string dir = prog.file("with blanks \"and\" 'quotes'") + "/" + std::string(130, 'd') + "/" + std::string(130, 'e');
    std::filesystem::create_directories(dir);
    RriFileName = dir + "/rec 1.rri";
    ASSERT_GT(RriFileName.size(), 255u);
    form->SpeedButton4Click();
    ASSERT_EQ(g_started.size(), 1u);
    EXPECT_EQ(g_started[0].first, prog.file("Tavrin"));
    EXPECT_EQ(g_started[0].second, std::vector<std::string>{RriFileName});
    EXPECT_TRUE(std::filesystem::exists(RriFileName));

    // Kept an existing file: that file is passed.
    ui.answers = {platform::ui::No};
    // The file now exists, so the save asks. No keeps it, and the program is started all the same,
    // which makes the second entry.
    form->SpeedButton4Click();
    EXPECT_EQ(g_started.size(), 2u);
}

TEST_F(RRView, MissingProgramBeepsSaysSoAndSavesNothing) {
    start();
    loadThreeBeats();
    RriFileName = prog.file("never.rri");
    form->SpeedButton4Click();
    EXPECT_TRUE(g_started.empty());
    ASSERT_FALSE(ui.beeps.empty());
    EXPECT_EQ(ui.lastText(), "Velantrix LT-Vexa software is NOT installed on this computer!");
    // The program is looked for before anything is saved, so a missing one leaves no RRI file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(RriFileName));
    form->SpeedButton1Click();
    EXPECT_EQ(ui.lastText(), "Velantrix LT-Vexa software is NOT installed on this computer!");
    form->SpeedButton5Click();
    EXPECT_EQ(ui.lastText(), "Velantrix Noxa (Somnexa) software\n is NOT installed on this computer!");
    form->HelpContents1Click();
    EXPECT_EQ(ui.lastText(), "Velantrix LT-Vexa Help file is NOT installed on this computer!");
    EXPECT_TRUE(g_started.empty());
}

TEST_F(RRView, RightClickSetsTheMarkerAndTheMouseReadsTimeAndNearestMarker) {
    ASSERT_NO_FATAL_FAILURE(showBeatsAndMarkers("10000\tA\r\n60000\tB\r\n"));
    TMainForm& f = *form;
    platform::chart::Chart* c = f.chart(1);
    const QRectF r = c->plotRect();
    ASSERT_FALSE(r.isEmpty());
    const QPoint at(int(r.left() + r.width() * 0.5), int(r.center().y()));
    // Read back from the whole pixel, not from the plot's exact middle, so the expected values
    // come from the very point that is clicked.
    const double x = c->toValue(at).x();
    f.Chart1MouseDown(Qt::RightButton, at);
    // The clicked time rounded by SamplesPerMs (0.5 at 500 Hz): to half seconds.
    EXPECT_DOUBLE_EQ(SelectedTime, std::nearbyint(x / 0.5) * 0.5);
    EXPECT_EQ(f.series("Series7")->count(), 2u);
    EXPECT_NEAR(f.series("Series7")->x(0), SelectedTime, 1e-9);
    // The label shows the clicked time itself and not the rounded one: a click at 50.3 s selects
    // 50.5 (50.3 / 0.5 = 100.6, rounded to 101) but reads "50.3".
    EXPECT_EQ(f.label("Marker1Time")->text().toStdString(), testing_support_oneDecimal(x));
    f.Chart1MouseMove(at);
    EXPECT_EQ(f.CrosshairX, at.x());
    EXPECT_EQ(f.label("tempT")->text().toStdString(), testing_support_oneDecimal(x));
    // The middle of the range lies after the midpoint 35 s of the two markers: marker 2.
    EXPECT_EQ(f.label("Label22")->text(), "2/2");
    EXPECT_EQ(f.label("Label26")->text(), "B");
    EXPECT_EQ(f.label("Label24")->text(), "60.0");
    // The corner of the chart lies outside the plot, which takes the crosshair away.
    f.Chart1MouseMove(QPoint(0, 0));
    EXPECT_EQ(f.CrosshairX, -1);
    f.Unzoom1Click();
    EXPECT_EQ(f.label("Marker1Time")->text(), "0");
}

TEST(SourceFile, DateAndSize) {
    testing_support::TempDir d;
    writeFile(d.file("rec.adc"), std::string(1234, 'x'));
    int32_t size = 0;
    std::string date;
    GetSourceFileDateSize(d.file("rec.adc"), size, date);
    EXPECT_EQ(size, 1234);
    // The date is that of a file written just now, so only its form can be compared.
    EXPECT_TRUE(isFileDate(date)) << date;
}

// Marker texts are read from the marker file byte by byte and keep only blank, "(", ")", "+", ",",
// "-", ".", digits, ":", ";" and the letters A-Z, a-z: no pair of other bytes becomes a letter, also
// where two of them happen to form a UTF-8 sequence (DF 93, E0 A0 BB).
TEST_F(RRView, TheMarkerBarShowsTheKeptCharactersOfMarkerTexts) {
    ASSERT_NO_FATAL_FAILURE(showBeatsAndMarkers("10000\tStation \x84Gru\xDF\x93\r\n60000\td\xE9j\xE0\xA0\xBB\r\n"));
    TMainForm& f = *form;
    const QRectF r = f.chart(1)->plotRect();
    ASSERT_FALSE(r.isEmpty());
    // Shares of 0.05 and 0.8 fall near 6 s and 80 s, on either side of the midpoint at 35 s, and
    // so pick the first and the second marker.
    const struct {
        double at; // share of the plot's width
        const char* shown;
    } cases[] = {{0.05, "Station Gru"}, {0.8, "dj"}};
    for (const auto& c : cases) {
        const QPoint at(int(r.left() + r.width() * c.at), int(r.center().y()));
        f.Chart1MouseMove(at);
        f.Chart1MouseMove(at);
        EXPECT_EQ(f.label("Label26")->text(), QString::fromUtf8(c.shown)) << c.at;
    }
}
