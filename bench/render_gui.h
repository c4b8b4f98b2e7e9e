#pragma once
// The renderer draws text, which needs a GUI application for its fonts; the benchmarks have
// none of their own, so the first one starts one without a display.

#include <QGuiApplication>

namespace curvix
{

inline void ensureGuiApplication()
{
    static int argc = 1;
    static char name[] = "render_bench";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

} // namespace curvix
