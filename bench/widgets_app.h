#pragma once
// The windows' benchmarks need an application with widgets; the benchmarks have none of their own,
// so the first one starts one without a display.

#include <QApplication>

namespace curvix
{

inline void ensureWidgetsApplication()
{
    static int argc = 1;
    static char name[] = "app_bench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: the kit's windows and styles may outlive any static of a benchmark.
    new QApplication(argc, argv);
}

} // namespace curvix
