// Left clicks on the ECG of the example EDF beside one of its beats, in a 2-s editor window set
// through its menu item: a click that would make an interval no heart makes is refused with a beep
// and a message and inserts nothing; one a third of a second away inserts a beat as before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <QPushButton>
#include <QToolButton>

#include "ExampleOnScreen.h"
#include "fileprep/core/Dialogs.h"
#include "platform/ui/NumEdit.h"

using namespace example_on_screen;

TEST_F(OpenKeeps, AClickBesideABeatInsertsNoSecondBeat) {
    TMainForm& f = *form;
    openExample();
    ASSERT_FALSE(HasFatalFailure());
    f.Chart1MouseDown(Qt::RightButton, f.chart(1)->toPixel(QPointF(TMainForm::XOf(15.0), 800)).toPoint());
    ui.dialogHandlers.push_back([](QDialog& dlg) {
        auto& d = static_cast<TDialgForm&>(dlg);
        d.stevEdit->setText("2");
        d.OKBtnClick();
        return d.result();
    });
    f.action("ECGWindow1")->trigger();
    ASSERT_EQ(EcgEditorWindow, 2);
    ASSERT_NEAR(TMainForm::SecondsOfX(EcgViewMaxX) - TMainForm::SecondsOfX(EcgViewMinX), 2.0, 0.01);

    struct Case {
        const char* what;
        double offset; // s from the beat
        bool inserts;
    };
    const Case cases[] = {
        {"1 ms after a beat", 0.001, false},
        {"1 ms before a beat", -0.001, false},
        {"a third of a second after a beat", 1.0 / 3, true},
        {"a third of a second before a beat", -1.0 / 3, true},
    };
    // The beat nearest the window's middle and its neighbours; the inserts come last, the one after
    // it first, so that each case finds them where they were.
    const double middle = TMainForm::SecondsOfX((EcgViewMinX + EcgViewMaxX) / 2);
    std::size_t k = 0;
    while (BeatTime[k + 1] < middle) ++k;
    if (middle - BeatTime[k] > BeatTime[k + 1] - middle) ++k;
    const double beat = BeatTime[k], previous = BeatTime[k - 1], next = BeatTime[k + 1];
    ASSERT_GT(next - beat, 0.4);
    ASSERT_GT(beat - previous, 0.4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The click a pixel can come nearest to its aim.
        const QPoint pixel = f.chart(2)->toPixel(QPointF(TMainForm::XOf(beat + c.offset), 0)).toPoint();
        const double clicked = static_cast<float>(TMainForm::SecondsOfX(f.chart(2)->toValue(pixel).x()));
        ASSERT_NEAR(clicked, beat + c.offset, 0.002);
        const std::vector<double> times(BeatTime.begin(), BeatTime.begin() + BeatCount);
        const std::vector<double> rr(BeatRR.begin(), BeatRR.begin() + BeatCount);
        ui.messages.clear();
        ui.beeps.clear();

        f.Chart2MouseDown(Qt::LeftButton, pixel);

        if (!c.inserts) {
            EXPECT_EQ(std::vector<double>(BeatTime.begin(), BeatTime.begin() + BeatCount), times);
            EXPECT_EQ(std::vector<double>(BeatRR.begin(), BeatRR.begin() + BeatCount), rr);
            char ms[32];
            std::snprintf(ms, sizeof ms, "%.2f", std::fabs(clicked - beat) * 1000);
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, std::string("No beat was inserted: its interval to the beat ") +
                                               (clicked >= beat ? "before" : "after") + " it would be " + ms +
                                               " ms, below 20 ms (a heart rate above 3000 beats a minute, which no "
                                               "heart reaches).");
            EXPECT_EQ(ui.beeps, std::vector<platform::ui::BeepKind>{platform::ui::BeepKind::Default});
            continue;
        }
        // The new beat splits the interval it falls into, as before.
        ASSERT_EQ(BeatCount, static_cast<int32_t>(times.size()) + 1);
        const std::size_t at = c.offset > 0 ? k + 1 : k;
        const double from = c.offset > 0 ? beat : previous, to = c.offset > 0 ? next : beat;
        EXPECT_DOUBLE_EQ(BeatTime[at], clicked);
        EXPECT_NEAR(BeatRR[at], (clicked - from) * 1000, 1e-6);
        EXPECT_NEAR(BeatRR[at + 1], (to - clicked) * 1000, 1e-6);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_TRUE(ui.beeps.empty());
        EXPECT_TRUE(f.unsavedBeats());
    }
}
