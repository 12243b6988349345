// The axis-limit, order and band dialogs of the spectral windows: greying by their boxes and the
// refusals of their number entries.
#include <functional>
#include <memory>

#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "analysis/frame/AreaDlg.h"
#include "analysis/frame/XYscDlg.h"
#include "analysis/spectral/SmDlg.h"
#include "analysis/spectral/YscAR.h"
#include "analysis/spectral/YscLOSpect.h"
#include "analysis/spectral/YscSpect.h"
#include "platform/ui/NumEdit.h"
#include "support/EntryRefusal.h"
#include "support/ScriptedUi.h"

using namespace tavrin;

// The boxes are set before the dialog is shown, and the rows are read only afterwards. X starts
// automatic and Y manual, so one pass sees a greyed and a live row side by side and shows that
// each box governs its own row.
TEST(XYscDlg, BoxesGreyTheirRows) {
    TXYscDlgForm d;
    EXPECT_EQ(d.windowTitle(), "XY Axis Scale");
    d.CheckXAxisAuto->setChecked(true);
    d.CheckYAxisAuto->setChecked(false);
    d.show();
    EXPECT_FALSE(d.XminEdit->isEnabled());
    EXPECT_FALSE(d.XmaxEdit->isEnabled());
    EXPECT_TRUE(d.YminEdit->isEnabled());
    EXPECT_TRUE(d.YmaxEdit->isEnabled());
    // A click toggles the box: Y goes from manual to automatic and greys, then X goes the other
    // way and its row comes back.
    d.CheckYAxisAuto->click();
    EXPECT_FALSE(d.YminEdit->isEnabled());
    d.CheckXAxisAuto->click();
    EXPECT_TRUE(d.XmaxEdit->isEnabled());
    EXPECT_DOUBLE_EQ(d.XmaxEdit->maximum(), 500);
    EXPECT_DOUBLE_EQ(d.YmaxEdit->maximum(), 100);
    d.hide();
}

TEST(XscDlg, RefusesEntriesOutOfRange) {
    testing_support::ScriptedUi ui;
    TXscDlgForm d;
    EXPECT_EQ(d.windowTitle(), "X Axis Scale");
    // Two clicks end with the scale manual again, which leaves both fields live for the entries
    // typed below.
    d.CheckXAuto->click();
    EXPECT_FALSE(d.maxEdit->isEnabled());
    d.CheckXAuto->click();
    EXPECT_TRUE(d.minEdit->isEnabled());
    // A maximum of 0 lies below the minimum of 5, and the message names the maximum.
    d.maxEdit->setText("0");
    d.minEdit->setText("5");
    d.OKBtn->click();
    EXPECT_EQ(ui.lastText(), "Invalid MAXIMUM entry!");
    d.maxEdit->setText("100");
    // 20000 lies above the maximum of 100 and also beyond the field's own limit, yet here the
    // message names the minimum.
    d.minEdit->setText("20000");
    d.OKBtn->click();
    EXPECT_EQ(ui.lastText(), "Invalid MINIMUM entry!");
    // Two presses of OK give two messages: a refusal reports one entry only, and clicking the box
    // reports nothing.
    EXPECT_EQ(ui.messages.size(), 2u);
}

namespace {
using platform::ui::NumEdit;
// Gives every form the same signature, so the case table can hold its maker as a plain function.
// The form needs a default constructor and is handed over as its QDialog base.
template <class D> std::unique_ptr<QDialog> makeDialog() { return std::make_unique<D>(); }
} // namespace

// Each number entry of the spectral windows' dialogs: no number, nothing, or a value beyond its
// limits is refused by OK with the entry's message, the focus on it and the dialog left open.
TEST(SpectralDialogs, EveryNumberEntryRefusesTextEmptinessAndRange) {
    using Make = std::function<std::unique_ptr<QDialog>()>;
    using Pick = std::function<NumEdit*(QDialog&)>;
    // pick casts without a check, so make and pick of one row must name the same form.
    struct Case {
        const char* name;
        Make make;
        Pick pick;
        const char* outOfRange;
        std::string refusal;
    };
    // The out-of-range texts sit just past a limit where it is known: 501 against the X limit of
    // 500, 101 against the Y limit of 100.
    const Case cases[] = {
        {"XY, X minimum", &makeDialog<TXYscDlgForm>,
         [](QDialog& d) { return static_cast<TXYscDlgForm&>(d).XminEdit; }, "501", "Invalid MINIMUM entry!"},
        {"XY, Y maximum", &makeDialog<TXYscDlgForm>,
         [](QDialog& d) { return static_cast<TXYscDlgForm&>(d).YmaxEdit; }, "101", "Invalid MAXIMUM entry!"},
        {"X, minimum", &makeDialog<TXscDlgForm>,
         [](QDialog& d) { return static_cast<TXscDlgForm&>(d).minEdit; }, "10001", "Invalid MINIMUM entry!"},
        {"FFT, amplitude minimum", &makeDialog<TYscSpectForm>,
         [](QDialog& d) { return static_cast<TYscSpectForm&>(d).AminEdit; }, "-1", "Invalid MINIMUM entry!"},
        {"FFT, RMS n.u. maximum", &makeDialog<TYscSpectForm>,
         [](QDialog& d) { return static_cast<TYscSpectForm&>(d).NURmaxEdit; }, "100000001",
         "Invalid MAXIMUM entry!"},
        {"FFT, frequency maximum", &makeDialog<TYscSpectForm>,
         [](QDialog& d) { return static_cast<TYscSpectForm&>(d).maxEdit; }, "10001",
         "Invalid Frequency MAXIMUM entry!"},
        {"Lomb, power maximum", &makeDialog<TYscLOSpectForm>,
         [](QDialog& d) { return static_cast<TYscLOSpectForm&>(d).PmaxEdit; }, "-2", "Invalid MAXIMUM entry!"},
        {"Lomb, frequency minimum", &makeDialog<TYscLOSpectForm>,
         [](QDialog& d) { return static_cast<TYscLOSpectForm&>(d).minEdit; }, "10001",
         "Invalid Frequency MINIMUM entry!"},
        {"AR, n.u. minimum", &makeDialog<TYScARForm>,
         [](QDialog& d) { return static_cast<TYScARForm&>(d).NUAminEdit; }, "-100000001", "Invalid MINIMUM entry!"},
        {"AR, frequency maximum", &makeDialog<TYScARForm>,
         [](QDialog& d) { return static_cast<TYScARForm&>(d).maxEdit; }, "100000001",
         "Invalid Frequency MAXIMUM entry!"},
        {"order", &makeDialog<TSmDlgForm>,
         [](QDialog& d) { return static_cast<TSmDlgForm&>(d).IndexEdit; }, "101", "Invalid entry!"},
        {"bands, LF minimum", &makeDialog<TAreaDlgForm>,
         [](QDialog& d) {
             // The band's box is ticked first because the loop requires the picked field to be
             // enabled.
             auto& f = static_cast<TAreaDlgForm&>(d);
             f.CheckInt[2]->setChecked(true);
             return f.fminEdit[2];
         },
         "5.5", "Invalid LF MINIMUM entry!"},
        {"bands, n.u. limit", &makeDialog<TAreaDlgForm>,
         [](QDialog& d) { return static_cast<TAreaDlgForm&>(d).VLFEdit; }, "1.5", "Invalid Frequency entry!"},
    };
    // Each case runs with three texts, each on a newly made dialog, so no refused entry carries
    // over into the next.
    for (const Case& c : cases)
        for (const std::string& text : {std::string("abc"), std::string(), std::string(c.outOfRange)}) {
            SCOPED_TRACE(testing::Message() << c.name << ", entry \"" << text << "\"");
            // Declared before the dialog and so destroyed after it; a new one per pass keeps
            // earlier messages out.
            testing_support::ScriptedUi ui;
            std::unique_ptr<QDialog> d = c.make();
            // With the other fields valid, a refusal can only come from the field under test.
            for (NumEdit* e : d->findChildren<NumEdit*>()) e->setValue(e->minimum()); // all good
            NumEdit* edit = c.pick(*d);
            d->show();
            // A greyed field takes no typing, so the test stops here rather than judge an entry
            // that never arrived.
            ASSERT_TRUE(edit->isEnabled());
            const auto seen = testing_support::typeAndConfirm(*d, edit, text, ui);
            testing_support::expectRefused(seen, c.refusal);
            // A refused OK leaves the dialog open, so it is closed by hand before the pass ends.
            d->hide();
        }
}
