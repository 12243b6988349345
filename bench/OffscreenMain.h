#pragma once
// The main of the benches that make windows, charts or reports: an application on the offscreen
// platform (unless QT_QPA_PLATFORM names another), so figures do not depend on a display.
#include <QApplication>

#include <benchmark/benchmark.h>

namespace bench {

inline int RunOffscreen(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
