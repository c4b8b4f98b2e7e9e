#pragma once
// The renderer draws text, which needs a GUI application for its fonts, and the windows need one
// with widgets; the benchmarks have none of their own, so the first one starts one without a
// display.

#include <QCoreApplication>

namespace curvix
{

/// \brief Starts an application of the given kind (QGuiApplication, QApplication) once.
template <class Application> void ensureApplication()
{
    static int argc = 1;
    static char name[] = "curvix_bench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: the kit's windows and styles may outlive any static of a benchmark.
    new Application(argc, argv);
}

} // namespace curvix
