// The time-frequency and results windows in a main window of 1280 x 800, opened through the
// long-term Analyse menu: every control of the spectrum panel and every chart lies inside the
// window, captions are not cut, and a picture of each presentation is saved to build/screenshots.
#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>

#include <QAbstractButton>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "analysis/core/TimeSegments.h"
#include "analysis/core/Variable.h"
#include "analysis/timefreq/FFTSeq.h"
#include "analysis/timefreq/FFTres.h"
#include "platform/chart/Chart.h"
#include "analysis/timefreq/TfMainWindowFixture.h"
#include "platform/chart/SpectrumViews.h"
#include "platform/ui/TextGrid.h"
#include "support/TestFiles.h"

using namespace tavrin;

namespace {

std::string shotPath(const std::string& name) {
    const std::string dir = std::string(VX_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// The rectangle of `w` in the coordinates of `top`.
QRect rectIn(const QWidget* w, const QWidget* top) {
    return QRect(w->mapTo(top, QPoint(0, 0)), w->size());
}

// A text shown whole: the widget is at least as wide as the text needs in its own font.
bool showsWhole(const QWidget* w, const QString& text) {
    return w->width() >= QFontMetrics(w->font()).horizontalAdvance(text);
}

using TfLayoutTest = TfMainWindowTest;

// Every presentation the long-term menu reaches, and the 3-D Poincare view.
struct Presentation {
    const char* menuItem; // of the main window's Analyse menu; empty: the window's own button
    int graph;
    const char* shot;
};
const Presentation kPresentations[] = {
    {"Waterfall1", gtWaterfall, "tf_waterfall.png"},
    {"Surface1", gtSurface, "tf_surface.png"},
    {"Contour1", gtContour, "tf_contour.png"},
    {"Fmax1", gtFSDmax, "tf_fsdmax.png"},
    {"Power1", gtPower, "tf_power.png"},
    {"StackedPower1", gtStackedPower, "tf_stacked_power.png"},
    {"LFHF1", gtSpectralResults, "tf_lfhf.png"},
    {"Group1", gtGrouped, "tf_grouped.png"},
    {"PC1", gtPoincare, "tf_poincare.png"},
};

const char* const kPanels[] = {"PanelWF", "PanelSur", "PanelCon1", "PanelCon2"};

TEST_F(TfLayoutTest, EveryPresentationFitsAWindowOf1280By800) {
    for (const Presentation& p : kPresentations) {
        SCOPED_TRACE(p.menuItem);
        main->action(p.menuItem)->trigger();
        TFFTseqForm* f = shown<TFFTseqForm>();
        ASSERT_NE(f, nullptr) << ui.lastText();
        EXPECT_EQ(FFTSeqGraph, p.graph);
        const QWidget* area = main->mdiArea()->viewport();
        // The window can be as small as the main window leaves it.
        EXPECT_LE(f->minimumSizeHint().width(), area->width());
        EXPECT_LE(f->minimumSizeHint().height(), area->height());
        EXPECT_EQ(main->width(), 1280);
        EXPECT_EQ(main->height(), 800);
        EXPECT_LE(f->minimumSizeHint().width(), 1280);
        EXPECT_LE(f->minimumSizeHint().height(), 800);
        const QRect inside = f->rect();
        EXPECT_TRUE(QRect(QPoint(0, 0), area->size()).contains(rectIn(f, area)));

        // The spectrum panel's controls (hidden only in the Poincare presentation) and the
        // buttons of the row: each shown one lies inside the window.
        std::vector<QString> named = {"sbA", "sbP", "sbSmootPlot", "UpDown14", "Edit14", "ComboBox1", "RadioGroup1",
                                      "cbprc", "ComboG1", "ComboG2", "ComboG3", "ComboG4", "sbScaleAxis",
                                      "SpeedButton9", "sbRR", "sbHR", "sb27", "sbStat", "sbRes"};
        int visible = 0;
        for (const QString& n : named) {
            QWidget* w = n == "RadioGroup1" ? f->RadioGroup1 : f->control(n);
            ASSERT_NE(w, nullptr) << n.toStdString();
            if (!w->isVisibleTo(f)) continue;
            ++visible;
            EXPECT_TRUE(inside.contains(rectIn(w, f))) << n.toStdString() << " at " << rectIn(w, f).x() << ","
                                                       << rectIn(w, f).y() << " in " << inside.width() << "x"
                                                       << inside.height();
        }
        const bool panel3 = p.graph != gtPoincare;
        EXPECT_EQ(f->control("sbA")->isVisibleTo(f), panel3);
        EXPECT_GE(visible, panel3 ? 10 : 3);
        if (p.graph == gtGrouped) {
            for (const char* n : {"ComboG1", "ComboG2", "ComboG3", "ComboG4"})
                EXPECT_TRUE(f->control(n)->isVisibleTo(f)) << n;
        }

        // The shown charts lie inside the window.
        int charts = 0;
        for (QWidget* c : f->FFTSeqChartTable) {
            if (!c || !c->isVisibleTo(f)) continue;
            ++charts;
            EXPECT_TRUE(inside.contains(rectIn(c, f))) << c->objectName().toStdString();
            EXPECT_GE(c->width(), 200) << c->objectName().toStdString();
        }
        EXPECT_GE(charts, p.graph == gtGrouped ? 4 : 1);

        // The settings panel's captions show whole: its scroller is as wide as they need.
        for (QCheckBox* c : f->findChildren<QCheckBox*>()) {
            if (!c->isVisibleTo(f)) continue;
            EXPECT_GE(c->width(), c->sizeHint().width()) << c->text().toStdString();
        }
        for (QLabel* l : f->findChildren<QLabel*>()) {
            if (!l->isVisibleTo(f) || l->text().isEmpty() || l->wordWrap()) continue;
            EXPECT_TRUE(showsWhole(l, l->text())) << l->text().toStdString();
        }

        EXPECT_TRUE(f->grab().toImage().save(QString::fromStdString(shotPath(p.shot))));
        f->Timedomainplot1Click();
        settle();
    }
}

TEST_F(TfLayoutTest, SpectrumPanelsShowTheirColourButtonsWholeInTheCustomSet) {
    main->action("Custom1")->trigger();
    const Presentation* spectra[] = {&kPresentations[0], &kPresentations[1], &kPresentations[2], &kPresentations[3]};
    const std::size_t buttons[] = {3, 4, 5, 11}; // colour buttons of the waterfall .. F SDmax panels
    for (std::size_t i = 0; i < std::size(spectra); ++i) {
        const Presentation& p = *spectra[i];
        SCOPED_TRACE(p.menuItem);
        main->action(p.menuItem)->trigger();
        TFFTseqForm* f = shown<TFFTseqForm>();
        ASSERT_NE(f, nullptr) << ui.lastText();
        QWidget* panel = f->control(QString(kPanels[i]));
        ASSERT_TRUE(panel->isVisibleTo(f));
        // The panel needs no scrolling: each of its controls lies inside the part of the panel's
        // scroller that shows, and each button shows its caption whole.
        auto* scroller = qobject_cast<QScrollArea*>(panel->parentWidget()->parentWidget()->parentWidget());
        ASSERT_NE(scroller, nullptr);
        const QRect seen = rectIn(scroller->viewport(), f);
        std::size_t colourButtons = 0;
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(f) || w->objectName().isEmpty()) continue;
            EXPECT_TRUE(seen.contains(rectIn(w, f))) << w->objectName().toStdString() << " at "
                                                     << rectIn(w, f).y() << " below " << seen.bottom();
            auto* b = qobject_cast<QToolButton*>(w);
            if (!b || !b->objectName().startsWith("ButtonColor")) continue;
            ++colourButtons;
            EXPECT_TRUE(showsWhole(b, b->text())) << b->objectName().toStdString();
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
        }
        EXPECT_EQ(colourButtons, buttons[i]);
        EXPECT_TRUE(f->grab().toImage().save(QString::fromStdString(shotPath(std::string("custom_") + p.shot))));
        f->Timedomainplot1Click();
        settle();
    }
}

// Surface Graph, Waterfall Graph and Grouped Graphs (shipped: tachogram, Poincare, waterfall and
// surface) through the main window's menu at 1280 x 800: each 3-D view shown fits its box and
// every axis label into its chart, in the window's font, no two labels overlap and each axis keeps
// at least two labels. Pictures of the windows go to tests/look.
TEST_F(TfLayoutTest, ThreeDViewsShowWholeWithTheirLabels) {
    for (const char* item : {"Surface1", "Waterfall1", "Group1"}) {
        SCOPED_TRACE(item);
        main->action(item)->trigger();
        TFFTseqForm* f = shown<TFFTseqForm>();
        ASSERT_NE(f, nullptr) << ui.lastText();
        const double fontHeight = QFontMetricsF(f->font()).height();
        int checked = 0;
        using platform::chart::SpectrumView;
        const std::array<SpectrumView*, 2> views = {f->WaterfallChart, f->SurfaceChart};
        for (SpectrumView* view : views) {
            if (!view->isVisibleTo(f)) continue;
            ++checked;
            SCOPED_TRACE(view->objectName().toStdString());
            EXPECT_TRUE(f->rect().contains(rectIn(view, f)));
            const QRectF chart(view->rect());
            const platform::chart::ViewLayout l = view == f->WaterfallChart ? f->WaterfallChart->layout(chart)
                                                                            : f->SurfaceChart->layout(chart);
            EXPECT_TRUE(chart.contains(l.box));
            int perAxis[3] = {0, 0, 0};
            for (std::size_t i = 0; i < l.labels.size(); ++i) {
                const platform::chart::ViewLabel& a = l.labels[i];
                EXPECT_TRUE(chart.contains(a.rect)) << a.text;
                EXPECT_GE(a.rect.height(), fontHeight) << a.text;
                perAxis[a.axis] += a.title ? 0 : 1;
                for (std::size_t j = i + 1; j < l.labels.size(); ++j)
                    EXPECT_FALSE(a.rect.intersects(l.labels[j].rect)) << a.text << " / " << l.labels[j].text;
            }
            for (int k = 0; k < 3; ++k)
                EXPECT_GE(perAxis[k], 2) << "axis " << k;
        }
        EXPECT_EQ(checked, std::string(item) == "Group1" ? 2 : 1);
        // The 2-D quarters side by side (tachogram, Poincare) each keep a plot of their own width.
        if (std::string(item) == "Group1") {
            int charts = 0;
            for (const auto* c : f->findChildren<platform::chart::Chart*>()) {
                if (!c->isVisibleTo(f)) continue;
                ++charts;
                EXPECT_GT(c->plotRect().width(), c->width() * 0.6) << c->objectName().toStdString();
            }
            EXPECT_EQ(charts, 2);
        }
        const std::string look = std::string("tf_fit_") + item + ".png";
        EXPECT_TRUE(f->grab().toImage().save(QString::fromStdString(testing_support::lookFile(look))));
        f->Timedomainplot1Click();
        settle();
    }
}

TEST_F(TfLayoutTest, WaterfallSwitchesStandUnderTheirColourCaptions) {
    main->action("Waterfall1")->trigger();
    TFFTseqForm* f = shown<TFFTseqForm>();
    ASSERT_NE(f, nullptr);
    const std::pair<const char*, std::vector<const char*>> groups[] = {
        {"Fill", {"CheckBox43"}}, {"Pen", {"CheckBox9", "CheckBox37"}}, {"Lines", {"CheckBox3", "CheckBox42"}}};
    for (const auto& [caption, boxes] : groups)
        for (const char* b : boxes) {
            auto* g = qobject_cast<QGroupBox*>(f->check(b)->parentWidget());
            ASSERT_NE(g, nullptr) << b;
            EXPECT_EQ(g->title(), caption) << b;
        }
}

TEST_F(TfLayoutTest, RightAxisAndItsTitleShowWhileALineIsOnIt) {
    main->action("LFHF1")->trigger();
    TFFTseqForm* f = shown<TFFTseqForm>();
    ASSERT_NE(f, nullptr);
    platform::chart::Axis& ccv = f->ChartLFHF->rightAxis();
    EXPECT_FALSE(ccv.isVisible());
    EXPECT_EQ(ccv.title(), "");
    f->check("CheckBox52")->click(); // CCVLF
    EXPECT_TRUE(f->ChartLFHF->findSeries("Series53")->isVisible());
    EXPECT_TRUE(ccv.isVisible());
    EXPECT_EQ(ccv.title(), "CCV (%)");
    settle();
    EXPECT_TRUE(f->grab().save(QString::fromStdString(shotPath("tf_lfhf_ccv.png"))));
    f->check("CheckBox52")->click();
    EXPECT_FALSE(ccv.isVisible());
    EXPECT_EQ(ccv.title(), "");

    f->Timedomainplot1Click();
    main->action("PC1")->trigger();
    f = shown<TFFTseqForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->ChartPc->rightAxis().isVisible());
    f->check("CheckBox59")->click(); // CSI
    EXPECT_TRUE(f->ChartPc->rightAxis().isVisible());
    EXPECT_EQ(f->ChartPc->rightAxis().title(), "  CSI");
}

TEST_F(TfLayoutTest, PoincareMeansShowTheirCaptionsWhole) {
    main->action("PC1")->trigger();
    TFFTseqForm* f = shown<TFFTseqForm>();
    ASSERT_NE(f, nullptr);
    settle();
    for (const char* text : {"Mean Values  +/- Std. Dev.", "SD1 (ms)", "SD2 (n.u.)", "SD1/SD2"}) {
        QLabel* found = nullptr;
        for (QLabel* l : f->findChildren<QLabel*>())
            if (l->text() == text) found = l;
        ASSERT_NE(found, nullptr) << text;
        EXPECT_TRUE(found->isVisibleTo(f)) << text;
        EXPECT_TRUE(showsWhole(found, text)) << text;
        EXPECT_TRUE(f->rect().contains(rectIn(found, f))) << text;
    }
    for (const char* n : {"LabelSD1m", "Label39", "Labelcvim", "Label50"}) {
        QLabel* l = f->label(n);
        EXPECT_FALSE(l->text().isEmpty()) << n;
        EXPECT_TRUE(showsWhole(l, l->text())) << n;
    }
}

TEST_F(TfLayoutTest, ResultsWindowShowsItsSettingsCaptionsWhole) {
    EXPECT_TRUE(main->action("Results1")->isVisible());
    main->action("Results1")->trigger();
    TFFTresForm* w = shown<TFFTresForm>();
    ASSERT_NE(w, nullptr) << ui.lastText();
    settle();
    auto* grid = w->findChild<platform::ui::TextGrid*>("SGrid2");
    ASSERT_NE(grid, nullptr);
    const QFontMetrics fm(grid->font());
    int total = 0;
    for (int c = 0; c < 6; ++c) {
        total += grid->columnWidth(c);
        // Design widths 110 and 153 at the least.
        EXPECT_GE(grid->columnWidth(c), c % 2 ? 153 : 110) << c;
        for (int r = 0; r < 8; ++r) {
            const QString text = QString::fromLatin1(grid->cell(c, r).c_str());
            EXPECT_GE(grid->columnWidth(c), fm.horizontalAdvance(text)) << text.toStdString();
        }
    }
    EXPECT_LE(total, grid->viewport()->width());
    // Every row, the last ("Smoothing:") too, is whole inside the grid.
    for (int r = 0; r < 8; ++r) {
        EXPECT_GE(grid->rowHeight(r), fm.height()) << r;
        EXPECT_LE(grid->rowViewportPosition(r) + grid->rowHeight(r), grid->viewport()->height()) << r;
    }
    EXPECT_NE(grid->cell(0, 7).find("Smoothing:"), std::string::npos);
    EXPECT_LE(w->minimumSizeHint().width(), main->mdiArea()->viewport()->width());
    EXPECT_EQ(main->width(), 1280);
    EXPECT_LE(w->width(), main->mdiArea()->viewport()->width());
    for (QCheckBox* c : w->findChildren<QCheckBox*>()) {
        if (!c->isVisibleTo(w)) continue;
        EXPECT_GE(c->width(), c->sizeHint().width()) << c->text().toStdString();
    }
    EXPECT_TRUE(w->grab().save(QString::fromStdString(shotPath("tf_results.png"))));
}

} // namespace

// The shipped example in a time-frequency window of 700 x 500: the waterfall keeps labels on its value axis,
// and the Power chart's legend leaves every label of the value axis uncovered (the top one reaches
// half its height above the plot).
TEST_F(TfLayoutTest, SmallWindowKeepsWaterfallValueLabelsAndPowerAxisLabelsClearOfTheLegend) {
    main->HistoryListClick(prog.path() + "/RRIsamples/RRI-L_Velantrix_example.RRI");
    settle();
    main->action("Waterfall1")->trigger();
    TFFTseqForm* f = shown<TFFTseqForm>();
    ASSERT_NE(f, nullptr) << ui.lastText();
    // The window brought down to 700 x 500 inside the main window.
    const auto smaller = [&](TFFTseqForm* w) {
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(sub, nullptr);
        sub->showNormal();
        sub->resize(700, 500);
        settle();
    };
    smaller(f);
    platform::chart::WaterfallView& wf = *f->WaterfallChart;
    ASSERT_TRUE(wf.isVisibleTo(f));
    int values = 0;
    for (const platform::chart::ViewLabel& l : wf.layout(QRectF(wf.rect())).labels)
        values += l.axis == 1 && !l.title;
    EXPECT_GE(values, 2) << wf.width() << "x" << wf.height();
    EXPECT_TRUE(f->grab().save(QString::fromStdString(testing_support::lookFile("tf_waterfall_700.png"))));
    f->Timedomainplot1Click();
    settle();

    main->action("Power1")->trigger();
    f = shown<TFFTseqForm>();
    ASSERT_NE(f, nullptr) << ui.lastText();
    smaller(f);
    ASSERT_TRUE(f->ChartPower->isVisibleTo(f));
    EXPECT_TRUE(f->grab().save(QString::fromStdString(testing_support::lookFile("tf_power_700.png"))));
    const QChart* qc = f->ChartPower->findChild<QChartView*>()->chart();
    ASSERT_TRUE(qc->legend()->isVisible());
    const QRectF legend = qc->legend()->geometry(), plot = qc->plotArea();
    int labels = 0;
    for (QAbstractAxis* a : qc->axes(Qt::Vertical)) {
        auto* cat = qobject_cast<QCategoryAxis*>(a);
        if (!cat || !a->isVisible() || a->alignment() != Qt::AlignLeft) continue;
        const QFontMetricsF fm(cat->labelsFont());
        for (const QString& text : cat->categoriesLabels()) {
            const double v = cat->endValue(text);
            const double y = plot.top() + (cat->max() - v) / (cat->max() - cat->min()) * plot.height();
            const double w = fm.horizontalAdvance(text);
            const QRectF label(plot.left() - w - 4, y - fm.height() / 2, w, fm.height());
            ++labels;
            EXPECT_FALSE(label.intersects(legend)) << text.toStdString() << " under the legend";
        }
    }
    EXPECT_GE(labels, 2);
}
