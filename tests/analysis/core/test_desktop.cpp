// The preferences dialog: one page per window kind, view-only sets, copying a page back into the
// Custom set, the live preview on the tachogram, the System page and its refusals, and the main
// window's Preferences and System commands.
#include <array>

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <set>

#include "MainFormFixture.h"
#include "analysis/core/CoreDialogs.h"
#include "analysis/core/Desktop.h"
#include "analysis/core/DesktopMap.h"
#include "analysis/core/OptionColor.h"
#include "analysis/core/Services.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"

using namespace tavrin;

namespace {

// The default 600 beats alternate 800 ms at even and 1000 ms at odd indexes: 300 pairs of 1.8 s
// make a record of about 540 s.
std::vector<double> beats(int n = 600) {
    std::vector<double> rr;
    for (int i = 0; i < n; ++i)
        rr.push_back(i % 2 ? 1000 : 800);
    return rr;
}

// Plays the colour dialog: picks `color`, or cancels when it is invalid.
std::function<int(QDialog&)> pickColor(QColor color) {
    // The colour is captured by value because the handler runs later, when the dialog opens, and
    // the argument is gone by then.
    return [color](QDialog& d) {
        // The reference cast throws std::bad_cast if the dialog that opened is not a colour
        // dialog, so a wrong order in the handler queue shows up at once.
        auto& c = dynamic_cast<QColorDialog&>(d);
        if (!color.isValid()) return int(QDialog::Rejected);
        c.setCurrentColor(color);
        return int(QDialog::Accepted);
    };
}

// Clicks OK and reports how the dialog ended (Rejected while it stays open).
int clickOk(TDesktopForm& d) {
    // The result is preset because a refused OK leaves it untouched; without this, a value from an
    // earlier click could be read as the outcome of this one.
    d.setResult(QDialog::Rejected);
    d.ButtonOK->click();
    return d.result();
}

// Hidden pages stay in the tab widget and still count in count(), so visibility is asked tab by
// tab; the captions come back in tab order.
std::vector<QString> visibleTabs(const TDesktopForm& d) {
    std::vector<QString> out;
    for (int i = 0; i < d.PageControl1->count(); ++i)
        if (d.PageControl1->isTabVisible(i)) out.push_back(d.PageControl1->tabText(i));
    return out;
}

} // namespace

// Drives the real preferences dialog through queued handlers: each plays the user inside the
// dialog call and copies what it saw into locals, which the test checks after the call returns.
class DesktopTest : public MainFormFixture {
protected:
    void TearDown() override {
        // Startup dialogs are registered outside the fixture, so they are dropped here, before the
        // base teardown; otherwise the next test could find one made for a main window that no
        // longer exists.
        ForgetStartupDialogs();
        MainFormFixture::TearDown();
    }
};

// Each row opens one page under one option set. The two view-only sets disable OK, except on the
// System page, which has its own caption and stays editable even with the Standard set active.
TEST_F(DesktopTest, OnePageShowsAndTheSetDecidesCaptionAndOk) {
    TMainForm form;
    struct Case {
        int set, page;
        QString tab;
        std::string caption;
        bool okEnabled;
    } const cases[] = {
        {osPresentation, ppHistogram, "Histogram", "Presentation Settings", false},
        {osStandard, ppTrend, "Trend", "Standard Settings", false},
        {osCustom, ppLomb, "Lomb Periodogram", "Custom Settings", true},
        {osCustom, ppTachogram, "Tachogram", "Custom Settings", true},
        {osStandard, ppSystem, "System", "System Settings", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // The set must be active before the page opens, since the caption and the state of OK are
        // read while the dialog is up.
        ActiveOptionSet = c.set;
        std::vector<QString> tabs;
        std::string caption;
        bool ok = false;
        // Capturing by reference is sound here because the handler runs inside
        // ShowPreferencesPage, while these locals still exist.
        ui.dialogHandlers.push_back([&](QDialog& d) {
            auto& p = static_cast<TDesktopForm&>(d);
            tabs = visibleTabs(p);
            caption = platform::ui::toAnsi(p.windowTitle());
            ok = p.ButtonOK->isEnabled();
            return int(QDialog::Rejected);
        });
        // A rejected dialog gives 2 and an accepted one gives 1, as the other tests expect after
        // OK.
        EXPECT_EQ(ShowPreferencesPage(c.page), 2);
        EXPECT_EQ(tabs, std::vector<QString>{c.tab});
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(ok, c.okEnabled);
        // Showing a page, System included, must leave the active set as it was.
        EXPECT_EQ(ActiveOptionSet, c.set);
    }
}

// The pattern list is usable only while the rectangle gradient box is unchecked, both when the
// page is filled and after each click.
TEST_F(DesktopTest, HistogramPatternListFollowsRectGradient) {
    TMainForm form;
    ActiveOptionSet = osCustom;
    OptionTable[osCustom][162] = 1;
    OptionTable[osCustom][165] = 3;
    // Each flag starts at the opposite of its expected value, so the test also fails if the
    // handler does not run.
    bool filledEnabled = true, afterUncheck = false, afterCheck = true, labelAfterCheck = true;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& p = static_cast<TDesktopForm&>(d);
        QComboBox* list = p.comboBox("ComboPattern");
        EXPECT_EQ(list->currentIndex(), 3);
        filledEnabled = list->isEnabled();
        // click() emits the clicked signal as a user's mouse would, which setChecked() does not.
        p.checkBox("CheckRG")->click();
        afterUncheck = list->isEnabled();
        p.checkBox("CheckRG")->click();
        afterCheck = list->isEnabled();
        labelAfterCheck = p.PatternLabel->isEnabled();
        return int(QDialog::Rejected);
    });
    ShowPreferencesPage(ppHistogram);
    EXPECT_FALSE(filledEnabled);
    EXPECT_TRUE(afterUncheck);
    EXPECT_FALSE(afterCheck);
    EXPECT_FALSE(labelAfterCheck);
}

TEST_F(DesktopTest, OkWritesExactlyThePageIntoTheCustomSet) {
    TMainForm form;
    ActiveOptionSet = osCustom;
    // Only 1 counts as checked, so a stored 2 fills the box as unchecked and OK writes it back as
    // 0.
    OptionTable[osCustom][60] = 2; // a flag stored as 2
    OptionTable[osCustom][59] = 9; // a direction without an item
    // Copied after the two odd values are planted, so the comparison below starts from them and
    // finds any other entry that OK changes.
    const TOptionTable before = OptionTable;
    const TOptionSet commonBefore = CommonOptions;
    bool filledChecked = true;
    int filledDirection = 0;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& p = static_cast<TDesktopForm&>(d);
        filledChecked = p.checkBox("CheckBox3")->isChecked();
        filledDirection = p.comboBox("CombosGrad1")->currentIndex();
        // The colour dialog opens within the click, so its handler has to be queued first, and at
        // the front, ahead of anything else waiting.
        ui.dialogHandlers.push_front(pickColor(QColor(0x12, 0x34, 0x56)));
        p.colorButton("Edit26")->click(); // "Points", option 54
        return clickOk(p);
    });
    EXPECT_EQ(ShowPreferencesPage(ppPoincare), 1);
    EXPECT_FALSE(filledChecked);
    EXPECT_EQ(filledDirection, -1);

    TOptionTable expected = before;
    // Red 0x12 goes in the lowest byte, green 0x34 in the middle and blue 0x56 on top, which gives
    // 0x563412.
    expected[osCustom][54] = 0x563412; // 0x00BBGGRR
    expected[osCustom][60] = 0;
    expected[osCustom][59] = -1; // nothing selected
    EXPECT_EQ(OptionTable, expected);
    EXPECT_EQ(CommonOptions, commonBefore);
}

// Covers two levels of cancelling: a cancelled colour pick leaves the swatch alone, and an
// accepted pick is still lost when the whole page is rejected.
TEST_F(DesktopTest, CancelAndCancelledColourStoreNothing) {
    TMainForm form;
    ActiveOptionSet = osCustom;
    OptionTable[osCustom][150] = 0x0000FF;
    const TOptionTable before = OptionTable;
    int32_t afterCancelledPick = 0;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& p = static_cast<TDesktopForm&>(d);
        ui.dialogHandlers.push_front(pickColor(QColor()));
        p.colorButton("Edit150")->click();
        // Read between the two picks, as the second one turns the swatch green.
        afterCancelledPick = p.swatch("Edit150")->colorValue();
        ui.dialogHandlers.push_front(pickColor(Qt::green));
        p.colorButton("Edit150")->click();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(ShowPreferencesPage(ppHistogram), 2);
    EXPECT_EQ(afterCancelledPick, 0x0000FF);
    EXPECT_EQ(OptionTable, before);
}

// Two controls on different pages edit option 16, so a colour stored from the FFT page must fill
// the Lomb page the next time it opens.
TEST_F(DesktopTest, FftVhfAndLombHfAreOneOption) {
    TMainForm form;
    ActiveOptionSet = osCustom;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& p = static_cast<TDesktopForm&>(d);
        ui.dialogHandlers.push_front(pickColor(QColor(0xAB, 0xCD, 0xEF)));
        p.colorButton("Edit47")->click(); // FFT "VHF"
        return clickOk(p);
    });
    ShowPreferencesPage(ppFFT);
    // 0xAB is red and lands in the low byte, so the stored value reads in reverse order, 0xEFCDAB.
    EXPECT_EQ(OptionTable[osCustom][16], 0xEFCDAB);
    int32_t lombHf = 0;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        lombHf = static_cast<TDesktopForm&>(d).swatch("Edit72")->colorValue();
        return int(QDialog::Rejected);
    });
    ShowPreferencesPage(ppLomb);
    EXPECT_EQ(lombHf, 0xEFCDAB);
}

TEST_F(DesktopTest, ArResolutionRefusedOutsideItsRangeAndTakenBackAfterOk) {
    TMainForm form;
    ActiveOptionSet = osCustom;
    // The page shows the resolution as the reciprocal, 1 / 100 = 0.01 Hz, with four decimals:
    // "0.0100".
    ARPointsPerHz = 100;
    QString shown;
    int firstTry = -1;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& p = static_cast<TDesktopForm&>(d);
        shown = p.resEdit->text();
        // 5 lies above the upper limit of 1, so OK shows the message and the same dialog stays
        // open for the second entry.
        p.resEdit->setText("5");
        firstTry = clickOk(p);
        p.resEdit->setText("0.03");
        return clickOk(p);
    });
    EXPECT_EQ(ShowPreferencesPage(ppAR), 1);
    EXPECT_EQ(shown, QString("0.0100"));
    EXPECT_EQ(firstTry, int(QDialog::Rejected));
    EXPECT_EQ(ui.texts(),
              std::vector<std::string>{
                  "Invalid AR RESOLUTION entry!\r\n(AR RESOLUTION must be in the range of 0.0001 to 1)"});
    EXPECT_EQ(ui.beeps.size(), 1u);
    // 1 / 0.03 = 33.33 points per Hz, rounded.
    EXPECT_EQ(ARPointsPerHz, 33);
}

TEST_F(DesktopTest, TachogramPreviewStaysAfterCancelAndOkReappliesTheSet) {
    TMainForm form({writeRecord("alt.rri", beats())});
    // Makes the Custom set active; the Preferences command opens the dialog only then. It comes
    // before the table is copied, so the copy holds the state the dialog starts from.
    form.Custom2Click();
    // This pointer is used to the end of the test, so applying the set again must restyle the
    // existing series and not replace it.
    platform::chart::Series* line = form.chart()->findSeries("Series1");
    const TOptionTable before = OptionTable;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& p = static_cast<TDesktopForm&>(d);
        ui.dialogHandlers.push_front(pickColor(QColor(255, 0, 0)));
        p.colorButton("Edit1")->click();
        ui.dialogHandlers.push_front(pickColor(QColor(0, 0, 255)));
        p.colorButton("Edit7")->click();
        // Sets the box to the opposite of the stored flag so that the preview has something to
        // change: a stored 1 unchecks it and gives width 1, another value checks it and gives
        // width 2.
        p.checkBox("CheckDebelina")->setChecked(OptionTable[osCustom][47] != 1);
        // setChecked() does not emit clicked, so the click handler is called directly.
        p.CheckDebelinaClick();
        return int(QDialog::Rejected);
    });
    form.action("Preferences1")->trigger();
    // The preview touches only the chart and the readouts; the table must be unchanged although
    // the line is now red.
    EXPECT_EQ(OptionTable, before);
    // The preview is still on the chart and the readout boxes.
    EXPECT_EQ(line->color(), QColor(255, 0, 0));
    EXPECT_EQ(line->penWidth(), OptionTable[osCustom][47] == 1 ? 1 : 2);
    int blueBoxes = 0;
    for (QLabel* l : form.findChildren<QLabel*>())
        blueBoxes += l->styleSheet().contains("background: #0000ff");
    EXPECT_EQ(blueBoxes, 2); // both boxes of marker 1

    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& p = static_cast<TDesktopForm&>(d);
        p.comboBox("ComboBox1")->setCurrentIndex(4);
        p.ComboBox1Change();
        return clickOk(p);
    });
    // Called directly this time, while the first dialog was opened through the menu action; both
    // routes must reach the same page.
    form.Preferences1Click();
    EXPECT_EQ(OptionTable[osCustom][46], 4);
    EXPECT_EQ(TimeDiagramGradientDirection, 4);
    // OK applied the set again: the line has option 1 back.
    EXPECT_EQ(line->color(), OptionColor(OptionTable[osCustom][1]));

    // With another set active the command does nothing.
    form.Standard1Click();
    // No handler is queued here, so a dialog opened by mistake would be recorded in
    // unexpectedDialogs.
    form.Preferences1Click();
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
}

// Follows the System settings from the entry fields to the globals, the menu captions and the keys
// of the settings file, with one refused OK on the way.
TEST_F(DesktopTest, SystemPageStoresTheSettingsAndWritesTheKeys) {
    // The dialogs are registered before they are created, so that DesktopForm() returns the
    // startup instance checked below.
    RegisterCoreDialogs();
    TMainForm form;
    CreateStartupDialogs(&form);
    ASSERT_EQ(DesktopForm(), StartupDialog("TDesktopForm"));
    // System is offered before any record is loaded.
    ASSERT_TRUE(form.action("System1")->isEnabled());
    ActiveOptionSet = osStandard;
    TextFileExtension = "DAT";
    CsvOffset = 7;
    ARPointsPerHz = 100;
    TextScale = 1;
    // The path has 6 + 300 = 306 characters: the global keeps all of it, while the settings file
    // gets the first 255.
    const std::string longFolder = "/data/" + std::string(300, 'r');
    // The first browse is cancelled and must leave "/kept" in the field; the second returns the
    // long folder.
    ui.folderChoices = {std::nullopt, longFolder};
    QString afterCancelledFolder;
    int refusedOk = -1;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& p = static_cast<TDesktopForm&>(d);
        p.ResultsDirEdit->setText("/kept");
        p.ResultsDirButton1->click();
        afterCancelledFolder = p.ResultsDirEdit->text();
        p.ResultsDirButton1->click();
        // Typed in lower case on purpose: the extensions are stored in upper case, and the
        // open-file menu texts follow them.
        p.TXTextEdit->setText("txt");
        p.OUTextEdit->setText("fin");
        p.RadioGroup1->item(1)->click(); // Letter
        p.RadioGroup3->item(2)->click(); // Ask me!
        // 0.001 is below the lower limit of 0.01. After the refusal only the scale is corrected;
        // the other entries must still be in their fields for the second OK to store.
        p.TXTsrEdit->setText("0.001");
        refusedOk = clickOk(p);
        p.TXTsrEdit->setText("2.5");
        return clickOk(p);
    });
    form.action("System1")->trigger();
    EXPECT_EQ(afterCancelledFolder, QString("/kept"));
    EXPECT_EQ(refusedOk, int(QDialog::Rejected));
    EXPECT_EQ(ui.texts(),
              std::vector<std::string>{"Invalid SCALE entry!\r\n(SCALE must be in the range of 0.01 to 10000)"});
    EXPECT_EQ(ActiveOptionSet, osStandard);
    EXPECT_EQ(ResultsFolder, longFolder);
    EXPECT_EQ(TextFileExtension, "TXT");
    EXPECT_EQ(FinometerExtension, "FIN");
    EXPECT_EQ(ReportFormat, 1);
    EXPECT_EQ(SaveSettingsMode, 2);
    EXPECT_EQ(TextScale, 2.5);
    EXPECT_EQ(form.action("w20")->text(), QString("Text Files (*.TXT)"));
    EXPECT_EQ(form.action("w6")->text(), QString::fromUtf8("Finometer™ Format - Beatscope™ files (*.FIN)"));
    EXPECT_EQ(SystemIni.readString("System", "Results directory", ""), longFolder.substr(0, 255));
    EXPECT_EQ(SystemIni.readInteger("settings", "savesett.", -1), 2);
    EXPECT_EQ(SystemIni.readInteger("System", "Report format", -1), 1);
    // The handler does not touch the CSV offset, yet its key is written too, with the value 7 set
    // above.
    EXPECT_EQ(SystemIni.readInteger("CSV Format", "offset", -1), 7);
    EXPECT_EQ(SystemIni.readString("Text Format", "file extension", ""), "TXT");
    EXPECT_EQ(SystemIni.readString("Finometer Format", "file extension", ""), "FIN");
    EXPECT_EQ(SystemIni.readString("Text Format", "scale", ""), "2.5");
    // Written as a resolution, not as points per Hz: 1 / 100 = 0.01.
    EXPECT_EQ(SystemIni.readString("AR", "resolution", ""), "0.01");
}

// An extension emptied (or left blank) on the System page, or a text with a line break the settings
// file would split: OK refuses it as it refuses the scale, the dialog stays with the entry in focus,
// and nothing is stored.
TEST_F(DesktopTest, SystemRefusesAnEmptyExtension) {
    TMainForm form;
    TextFileExtension = "TXT";
    FinometerExtension = "OUT";
    const auto lineBreak = [](const char* field) {
        return "\"" + std::string(field) + "\" holds a line break, which the system settings cannot keep: its file "
               "holds the text on one line.\nRemove the line break; nothing was saved.";
    };
    struct Case {
        const char* text;
        const char* fin;
        std::string refusal;
        int focused; // 0 text, 1 Finometer extension, 2 results folder
        // The first three rows leave the folder out and get this default; only the last one gives
        // a folder with a line break.
        const char* folder = "/results";
    } const cases[] = {
        {"", "OUT", "Invalid TEXT FILE EXTENSION entry!\r\n(TEXT FILE EXTENSION must have 1 to 3 characters)", 0},
        {"TXT", "  ", "Invalid FINOMETER FILE EXTENSION entry!\r\n(FINOMETER FILE EXTENSION must have 1 to 3 characters)",
         1},
        {"T\nX", "OUT", lineBreak("Text File Extension"), 0},
        {"TXT", "OUT", lineBreak("Results File Path"), 2, "/results\nB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        ui.messages.clear();
        // Taken anew for each row, so the comparison at the end shows that this refusal wrote no
        // key.
        const std::string iniBefore = SystemIni.text();
        int refusedOk = -1;
        bool focused = false;
        ui.dialogHandlers.push_back([&](QDialog& d) {
            auto& p = static_cast<TDesktopForm&>(d);
            p.ResultsDirEdit->setText(c.folder);
            p.TXTextEdit->setText(c.text);
            p.OUTextEdit->setText(c.fin);
            refusedOk = clickOk(p);
            // focusWidget() tells which child would have the focus within the dialog, so the check
            // does not need the window to be active on the desktop.
            focused = p.focusWidget() == std::array<QWidget*, 3>{p.TXTextEdit, p.OUTextEdit, p.ResultsDirEdit}[c.focused];
            // The refused OK left the dialog open, so the handler ends it as a cancel.
            return int(QDialog::Rejected);
        });
        form.System1Click();
        EXPECT_EQ(refusedOk, int(QDialog::Rejected));
        EXPECT_EQ(ui.texts(), std::vector<std::string>{c.refusal});
        EXPECT_TRUE(focused);
        EXPECT_EQ(TextFileExtension, "TXT");
        EXPECT_EQ(FinometerExtension, "OUT");
        EXPECT_EQ(SystemIni.text(), iniBefore);
    }
}

TEST_F(DesktopTest, SystemCancelStoresNothing) {
    TMainForm form;
    ResultsFolder = "/results";
    ReportFormat = 0;
    const std::string iniBefore = SystemIni.text();
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& p = static_cast<TDesktopForm&>(d);
        p.ResultsDirEdit->setText("/elsewhere");
        p.RadioGroup1->item(1)->click();
        return int(QDialog::Rejected);
    });
    form.System1Click();
    EXPECT_EQ(ResultsFolder, "/results");
    EXPECT_EQ(ReportFormat, 0);
    EXPECT_EQ(SystemIni.text(), iniBefore);
}

// Needs no main window, as it reads only the static link between controls and options. Two
// controls on one option would overwrite each other's value when a page is stored, so sharing is
// limited to option 16.
TEST(DesktopMapTest, ControlNamesAreUniqueAndOnlyOption16IsShared) {
    std::set<std::string> names;
    std::map<int, int> uses;
    for (const auto& o : PreferenceOptionMap()) {
        // insert() reports false in second when the name is already in the set, which names the
        // duplicate control in the failure text.
        EXPECT_TRUE(names.insert(o.control).second) << o.control;
        ++uses[o.option];
    }
    for (const auto& [option, count] : uses)
        EXPECT_EQ(count, option == 16 ? 2 : 1) << option;
    // The System page works on its own settings instead of the option table, so the map must list
    // nothing for it.
    EXPECT_TRUE(PreferencePageOptions(ppSystem).empty());
}
