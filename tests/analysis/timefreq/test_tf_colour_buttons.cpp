// The colour buttons of the waterfall, surface, contour and F SDmax panels, driven as a user does:
// the presentation opened from the main window's Analyse menu, a button clicked, the colour dialog
// answered, the window left by its Tachogram command and the program closed. In the Custom set each
// button recolours its part of the drawn view and its option reaches the custom option file; in the
// Standard and Presentation sets the buttons are greyed and no option file changes.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <tuple>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "analysis/core/OptionColor.h"
#include "analysis/core/OptionFiles.h"
#include "analysis/core/TimeSegments.h"
#include "analysis/core/Variable.h"
#include "analysis/timefreq/FFTSeq.h"
#include "analysis/timefreq/TfMainWindowFixture.h"
#include "platform/chart/SpectrumViews.h"
#include "support/TestFiles.h"

using namespace tavrin;

namespace {

std::string readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

using Shown = std::function<QColor(TFFTseqForm&)>;

// A button, the presentation whose panel holds it, the option of the set that keeps its colour and
// the colour of the drawn view it edits.
struct ColourButton {
    const char* menuItem;
    const char* button;
    int option;
    Shown shown;
};

QColor peakLine(TFFTseqForm& f, const char* series) {
    return f.FSDmaxChart->findLine(series)->color;
}

const ColourButton kButtons[] = {
    {"Waterfall1", "ButtonColor9", 275, [](TFFTseqForm& f) { return f.WaterfallChart->fillColor; }},
    {"Waterfall1", "ButtonColor10", 276, [](TFFTseqForm& f) { return f.WaterfallChart->penColor; }},
    {"Waterfall1", "ButtonColor38", 277, [](TFFTseqForm& f) { return f.WaterfallChart->waterLineColor; }},
    {"Surface1", "ButtonColor6", 245, [](TFFTseqForm& f) { return f.SurfaceChart->singleColor; }},
    {"Surface1", "ButtonColor7", 246, [](TFFTseqForm& f) { return f.SurfaceChart->startColor; }},
    {"Surface1", "ButtonColor8", 247, [](TFFTseqForm& f) { return f.SurfaceChart->endColor; }},
    {"Surface1", "ButtonColor42", 274, [](TFFTseqForm& f) { return f.SurfaceChart->wireColor; }},
    {"Contour1", "ButtonColor1", 242, [](TFFTseqForm& f) { return f.ContourChart->startColor; }},
    {"Contour1", "ButtonColor3", 243, [](TFFTseqForm& f) { return f.ContourChart->middleColor; }},
    {"Contour1", "ButtonColor2", 244, [](TFFTseqForm& f) { return f.ContourChart->endColor; }},
    {"Contour1", "ButtonColor4", 240, [](TFFTseqForm& f) { return f.ContourChart->backgroundColor(); }},
    {"Contour1", "ButtonColor5", 241, [](TFFTseqForm& f) { return f.ContourChart->xAxis().gridColor; }},
    {"Fmax1", "ButtonColor14", 248, [](TFFTseqForm& f) { return f.FSDmaxChart->startColor; }},
    {"Fmax1", "ButtonColor15", 249, [](TFFTseqForm& f) { return f.FSDmaxChart->middleColor; }},
    {"Fmax1", "ButtonColor16", 250, [](TFFTseqForm& f) { return f.FSDmaxChart->endColor; }},
    {"Fmax1", "ButtonColor13", 251, [](TFFTseqForm& f) { return peakLine(f, "Series5"); }},
    {"Fmax1", "ButtonColor12", 252, [](TFFTseqForm& f) { return peakLine(f, "Series7"); }},
    {"Fmax1", "ButtonColor11", 253, [](TFFTseqForm& f) { return peakLine(f, "Series8"); }},
    {"Fmax1", "ButtonColor39", 70, [](TFFTseqForm& f) { return peakLine(f, "Series45"); }},
    {"Fmax1", "ButtonColor37", 71, [](TFFTseqForm& f) { return peakLine(f, "Series46"); }},
    {"Fmax1", "ButtonColor17", 255, [](TFFTseqForm& f) { return f.FSDmaxChart->xAxis().gridColor; }},
    {"Fmax1", "ButtonColor18", 254, [](TFFTseqForm& f) { return f.FSDmaxChart->backgroundColor(); }},
    {"Fmax1", "ButtonColor19", 256, [](TFFTseqForm& f) { return peakLine(f, "Series17"); }},
};
const char* const kMenuItems[] = {"Waterfall1", "Surface1", "Contour1", "Fmax1"};
const char* const kSetFiles[] = {"adstand.cfg", "adpres.cfg", "adcust.cfg"};

class TfColourButtonsTest : public TfMainWindowTest {
protected:
    void SetUp() override {
        TfMainWindowTest::SetUp();
        FrequencyBands.Enabled = {true, true, true, true, true};
    }
    TFFTseqForm* open(const char* menuItem) {
        main->action(menuItem)->trigger();
        settle();
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<TFFTseqForm*>(s->widget()); w && !w->released()) return w;
        return nullptr;
    }
    void leave(TFFTseqForm* f) {
        f->Timedomainplot1Click();
        settle();
    }
    // The program closed as the user closes it: the option files are written then.
    void closeProgram() {
        main->close();
        settle();
    }
};

TEST_F(TfColourButtonsTest, CustomSetStoresEachButtonsColourInItsOption) {
    main->action("Custom1")->trigger();
    ASSERT_EQ(ActiveOptionSet, osCustom);
    std::map<int, int32_t> expected;
    int k = 0;
    for (const char* item : kMenuItems) {
        TFFTseqForm* f = open(item);
        ASSERT_NE(f, nullptr) << item << ": " << ui.lastText();
        // The switches the buttons depend on, as a user sets them first.
        if (std::string(item) == "Fmax1")
            for (const char* box : {"CheckBox12", "CheckBox15"})
                if (!f->check(box)->isChecked()) f->check(box)->click();
        for (const ColourButton& b : kButtons) {
            if (std::string(b.menuItem) != item) continue;
            SCOPED_TRACE(b.button);
            if (std::string(item) == "Surface1") {
                // "Single" for its own colour, "Range" for the two range colours.
                const int mode = std::string(b.button) == "ButtonColor7" || std::string(b.button) == "ButtonColor8";
                QComboBox* list = f->combo("ComboBox2");
                list->setCurrentIndex(mode);
                emit list->activated(mode);
            }
            QToolButton* button = f->button(b.button);
            ASSERT_TRUE(button->isVisibleTo(f));
            ASSERT_TRUE(button->isEnabled());
            // A colour of its own for each button: red k, green 0x80, blue 0xF0 - k.
            const int r = 0x10 + k, g = 0x80, bl = 0xF0 - k;
            ++k;
            ui.dialogHandlers.push_back([r, g, bl](QDialog& d) {
                static_cast<QColorDialog&>(d).setCurrentColor(QColor(r, g, bl));
                return int(QDialog::Accepted);
            });
            button->click();
            settle();
            EXPECT_EQ(b.shown(*f), QColor(r, g, bl));
            expected[b.option] = r + (g << 8) + (bl << 16); // a TColor: red in the low byte
        }
        leave(f);
    }
    ASSERT_EQ(expected.size(), std::size(kButtons));
    closeProgram();
    const OptionFileRead custom = ReadOptionText(readBytes(prog.file("adcust.cfg")), {});
    for (const auto& [option, value] : expected)
        EXPECT_EQ(custom.values[option], value) << "option " << option;
}

// Options > Standard, Presentation or Custom in the time-frequency window, with each spectrum view
// shown: the view is drawn again at once in the chosen set's colours (the shipped Standard and
// Presentation sets, a Custom set with a colour of its own for every button).
TEST_F(TfColourButtonsTest, OptionSetChosenInTheWindowRecoloursTheShownView) {
    main->action("Custom1")->trigger();
    int k = 0;
    for (const ColourButton& b : kButtons) {
        OptionTable[osCustom][b.option] = 0x102030 + 0x010203 * k++;
        ASSERT_NE(OptionTable[osCustom][b.option], OptionTable[osStandard][b.option]) << b.option;
    }
    // The view and a colour that fills a large flat area of its picture: the waterfall's fill, the
    // contour walls (the surface is shaded, so its colours are checked above only).
    using View = std::function<platform::chart::SpectrumView*(TFFTseqForm&)>;
    const std::tuple<const char*, View, int> views[] = {
        {"Waterfall1", [](TFFTseqForm& f) { return f.WaterfallChart; }, 275},
        {"Surface1", [](TFFTseqForm& f) { return f.SurfaceChart; }, 0},
        {"Contour1", [](TFFTseqForm& f) { return f.ContourChart; }, 240},
        {"Fmax1", [](TFFTseqForm& f) { return f.FSDmaxChart; }, 254}};
    for (const auto& [item, viewOf, flat] : views) {
        SCOPED_TRACE(item);
        TFFTseqForm* f = open(item);
        ASSERT_NE(f, nullptr) << ui.lastText();
        for (const char* set : {"Standard1", "Presentation1", "Custom1", "Standard1"}) {
            SCOPED_TRACE(set);
            f->action(set)->trigger();
            settle();
            for (const ColourButton& b : kButtons) {
                if (std::string(b.menuItem) != item) continue;
                EXPECT_EQ(b.shown(*f), OptionColor(OptionTable[ActiveOptionSet][b.option])) << b.button;
            }
            if (!flat) continue;
            const QImage img = viewOf(*f)->toImage(QSize(800, 600));
            int chosen = 0, other = 0;
            const QColor mine = OptionColor(OptionTable[ActiveOptionSet][flat]);
            const QColor custom = OptionColor(OptionTable[osCustom][flat]);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    chosen += c == mine;
                    other += ActiveOptionSet != osCustom && c == custom;
                }
            EXPECT_GT(chosen, 1000);
            EXPECT_EQ(other, 0);
        }
        leave(f);
    }
}

class TfColourButtonsOtherSetTest : public TfColourButtonsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TfColourButtonsOtherSetTest, ButtonsAreGreyAndTheOptionFilesStayAsTheyWere) {
    main->action(GetParam())->trigger();
    ASSERT_NE(ActiveOptionSet, osCustom);
    std::vector<std::string> before;
    for (const char* file : kSetFiles)
        before.push_back(readBytes(prog.file(file)));
    for (const char* item : kMenuItems) {
        TFFTseqForm* f = open(item);
        ASSERT_NE(f, nullptr) << item << ": " << ui.lastText();
        for (const ColourButton& b : kButtons) {
            if (std::string(b.menuItem) != item) continue;
            QToolButton* button = f->button(b.button);
            EXPECT_TRUE(button->isVisibleTo(f)) << b.button;
            EXPECT_FALSE(button->isEnabled()) << b.button;
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // The switches that enable some of them in the Custom set leave them grey here.
        if (std::string(item) == "Surface1") {
            QComboBox* list = f->combo("ComboBox2");
            for (int mode : {1, 0}) {
                list->setCurrentIndex(mode);
                emit list->activated(mode);
            }
        }
        if (std::string(item) == "Fmax1")
            for (const char* box : {"CheckBox12", "CheckBox15", "CheckBox12", "CheckBox15"})
                f->check(box)->click();
        for (const ColourButton& b : kButtons) {
            if (std::string(b.menuItem) != item) continue;
            EXPECT_FALSE(f->button(b.button)->isEnabled()) << b.button;
        }
        leave(f);
    }
    EXPECT_TRUE(ui.unexpectedDialogs.empty()); // no colour dialog opened
    closeProgram();
    for (std::size_t i = 0; i < std::size(kSetFiles); ++i)
        EXPECT_EQ(readBytes(prog.file(kSetFiles[i])), before[i]) << kSetFiles[i];
}

INSTANTIATE_TEST_SUITE_P(Sets, TfColourButtonsOtherSetTest, ::testing::Values("Standard1", "Presentation1"));

TEST_F(TfColourButtonsTest, SurfaceColourListChoosesItsButtons) {
    main->action("Custom1")->trigger();
    TFFTseqForm* f = open("Surface1");
    ASSERT_NE(f, nullptr) << ui.lastText();
    QComboBox* list = f->combo("ComboBox2");
    for (int mode : {1, 0, 1}) {
        list->setCurrentIndex(mode);
        emit list->activated(mode);
        EXPECT_EQ(f->control("ButtonColor6")->isEnabled(), mode == 0) << mode;
        EXPECT_EQ(f->control("ButtonColor7")->isEnabled(), mode == 1) << mode;
        EXPECT_EQ(f->control("ButtonColor8")->isEnabled(), mode == 1) << mode;
        EXPECT_TRUE(f->control("ButtonColor42")->isEnabled()) << mode;
        EXPECT_EQ(CommonOptions[117], mode);
    }
    // The choice survives leaving and opening again.
    leave(f);
    f = open("Surface1");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->combo("ComboBox2")->currentIndex(), 1);
    EXPECT_FALSE(f->control("ButtonColor6")->isEnabled());
    EXPECT_TRUE(f->control("ButtonColor7")->isEnabled());
}

TEST_F(TfColourButtonsTest, FSDmaxButtonsFollowTheirSwitchesAndBands) {
    main->action("Custom1")->trigger();
    FrequencyBands.Enabled = {false, true, true, true, false};
    TFFTseqForm* f = open("Fmax1");
    ASSERT_NE(f, nullptr) << ui.lastText();
    for (const char* n : {"ButtonColor13", "ButtonColor12", "ButtonColor11"})
        EXPECT_TRUE(f->control(n)->isEnabled()) << n;
    for (const char* n : {"ButtonColor39", "ButtonColor37"})
        EXPECT_FALSE(f->control(n)->isEnabled()) << n;
    const std::pair<const char*, std::vector<const char*>> switches[] = {
        {"CheckBox12", {"ButtonColor14", "ButtonColor15", "ButtonColor16"}}, {"CheckBox15", {"ButtonColor19"}}};
    for (const auto& [box, buttons] : switches)
        for (int round = 0; round < 2; ++round) {
            f->check(box)->click();
            for (const char* n : buttons)
                EXPECT_EQ(f->control(n)->isEnabled(), f->check(box)->isChecked()) << box << " " << n;
        }
}

// The spectral value under a pixel of a contour picture: the grid point nearest to it.
double valueAt(const platform::chart::ContourView& v, const QRectF& pr, int x, int y) {
    const auto& g = v.grid();
    const auto [a0, a1] = v.range(v.transposed ? 2 : 0);
    const auto [u0, u1] = v.range(v.transposed ? 0 : 2);
    const double across = a0 + (x - pr.left()) / pr.width() * (a1 - a0);
    const double up = u1 - (y - pr.top()) / pr.height() * (u1 - u0);
    auto nearest = [](const std::vector<double>& axis, double value) {
        const auto it = std::lower_bound(axis.begin(), axis.end(), value);
        const std::size_t k = std::size_t(it - axis.begin());
        if (k == 0) return k;
        if (k == axis.size()) return k - 1;
        return value - axis[k - 1] < axis[k] - value ? k - 1 : k;
    };
    const double freq = v.transposed ? up : across, time = v.transposed ? across : up;
    return g.values[nearest(g.y, time) * g.cols + nearest(g.x, freq)];
}

// A colour chosen with "Highest" is the colour of the highest isolines drawn, near the spectral
// peaks; the one chosen with "Lowest" that of the lowest, near the floor.
TEST_F(TfColourButtonsTest, HighestAndLowestButtonsColourTheHighestAndLowestLevels) {
    main->action("Custom1")->trigger();
    const QColor high(0xC8, 0x10, 0x20), middle(0x10, 0xB0, 0x30), low(0x20, 0x30, 0xC0);
    struct Palette {
        const char* menuItem;
        const char* highest;
        const char* middle;
        const char* lowest;
    };
    for (const Palette& p : {Palette{"Contour1", "ButtonColor1", "ButtonColor3", "ButtonColor2"},
                             Palette{"Fmax1", "ButtonColor14", "ButtonColor15", "ButtonColor16"}}) {
        SCOPED_TRACE(p.menuItem);
        TFFTseqForm* f = open(p.menuItem);
        ASSERT_NE(f, nullptr) << ui.lastText();
        if (!f->check("CheckBox12")->isChecked()) f->check("CheckBox12")->click(); // the F SDmax contour
        for (const auto& [name, colour] : {std::pair{p.highest, high}, {p.middle, middle}, {p.lowest, low}}) {
            ui.dialogHandlers.push_back([c = colour](QDialog& d) {
                static_cast<QColorDialog&>(d).setCurrentColor(c);
                return int(QDialog::Accepted);
            });
            f->button(name)->click();
            settle();
        }
        platform::chart::ContourView& view = std::string(p.menuItem) == "Fmax1" ? *f->FSDmaxChart : *f->ContourChart;
        ASSERT_FALSE(view.grid().empty());
        double zmin = 1e300, zmax = -1e300;
        for (double v : view.grid().values)
            if (std::isfinite(v)) zmin = std::min(zmin, v), zmax = std::max(zmax, v);
        const QRectF target(0, 0, 1000, 700);
        const QImage img = view.toImage(target.size().toSize());
        const std::string look = std::string("tf_palette_") + p.menuItem + ".png";
        img.save(QString::fromStdString(testing_support::lookFile(look)));
        const QRectF pr = view.plotRect(target);
        double highSum = 0, lowSum = 0;
        int highCount = 0, lowCount = 0;
        for (int y = int(pr.top()) + 1; y < int(pr.bottom()); ++y)
            for (int x = int(pr.left()) + 1; x < int(pr.right()); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c == high) highSum += valueAt(view, pr, x, y), ++highCount;
                if (c == low) lowSum += valueAt(view, pr, x, y), ++lowCount;
            }
        ASSERT_GT(highCount, 10);
        ASSERT_GT(lowCount, 10);
        // The highest level lies near the top of the value range, the lowest near its floor.
        const double mid = (zmin + zmax) / 2;
        EXPECT_GT(highSum / highCount, mid);
        EXPECT_LT(lowSum / lowCount, mid);
        leave(f);
    }
}

// The colour dialog the user sees: its HTML field typed into, then OK or Cancel clicked.
TEST_F(TfColourButtonsTest, RealColourDialogDecidesTheWaterfallFill) {
    main->action("Custom1")->trigger();
    TFFTseqForm* f = open("Waterfall1");
    ASSERT_NE(f, nullptr) << ui.lastText();
    const QColor before = f->WaterfallChart->fillColor;
    const int32_t stored = OptionTable[osCustom][275];
    for (const char* answer : {"Cancel", "OK"}) {
        SCOPED_TRACE(answer);
        bool played = false;
        ui.dialogHandlers.push_back([&](QDialog& d) {
            QTimer::singleShot(0, [&] {
                auto* shownDialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
                if (!shownDialog) return;
                for (QLineEdit* e : shownDialog->findChildren<QLineEdit*>()) {
                    if (!e->text().startsWith('#')) continue;
                    e->selectAll();
                    QTest::keyClicks(e, "#123456");
                    QTest::keyClick(e, Qt::Key_Tab);
                }
                auto* box = shownDialog->findChild<QDialogButtonBox*>();
                const auto role = std::string(answer) == "OK" ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel;
                if (box && box->button(role)) {
                    played = true;
                    QTest::mouseClick(box->button(role), Qt::LeftButton);
                } else {
                    shownDialog->reject();
                }
            });
            return d.exec();
        });
        QTest::mouseClick(f->button("ButtonColor9"), Qt::LeftButton);
        settle();
        EXPECT_TRUE(played);
        const bool ok = std::string(answer) == "OK";
        EXPECT_EQ(f->WaterfallChart->fillColor, ok ? QColor(0x12, 0x34, 0x56) : before);
        // Stored at the click: red in the low byte.
        EXPECT_EQ(OptionTable[osCustom][275], ok ? 0x563412 : stored);
    }
}

} // namespace
