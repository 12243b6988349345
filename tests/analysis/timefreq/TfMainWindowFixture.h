#pragma once
// A main window of 1280 x 800 on its own program folder with half an hour of beats (a slow and a
// respiratory wave) opened, segments of 120 s: the time-frequency and results windows are opened
// from its menus as a user opens them.
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "analysis/core/MainFormFixture.h"
#include "analysis/core/TimeSegments.h"
#include "analysis/core/Variable.h"
#include "analysis/timefreq/FFTSeq.h"
#include "analysis/timefreq/FFTres.h"

class TfMainWindowTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        tavrin::RegisterFFTSeqWindow();
        tavrin::RegisterResultsWindow();
        std::vector<double> rr;
        for (double t = 0; t < 1800;) {
            const double v = 800 + 40 * std::sin(2 * std::numbers::pi * 0.1 * t) +
                             25 * std::sin(2 * std::numbers::pi * 0.25 * t);
            rr.push_back(std::round(v));
            t += rr.back() / 1000;
        }
        main = std::make_unique<tavrin::TMainForm>(std::vector<std::string>{writeRecord("half hour.rri", rr)});
        main->resize(1280, 800);
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        tavrin::SegmentLength = 120;
        tavrin::SegmentStep = 100;
        tavrin::MaxSegments = 1000;
        tavrin::FftPoints = 256;
        tavrin::SegmentCount = tavrin::CountTimeSegments(tavrin::SegmentLength);
        ui.messages.clear();
    }
    void TearDown() override {
        main.reset();
        MainFormFixture::TearDown();
    }
    static void settle() {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    template <class W>
    W* shown() {
        settle();
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<W*>(s->widget())) return w;
        return nullptr;
    }
    std::unique_ptr<tavrin::TMainForm> main;
};
