#pragma once
// The kit tests' main window: defined when the fixture is made, filled with the controls under
// test, then shown and made the active window, so that keys and the focus reach it; released
// when the fixture ends, so that its name never leaks into the next test.

#include "platform/kit/window.h"

#include <QTest>
#include <string>

namespace curvix::test
{

class ActiveMainWindow
{
  public:
    /// \brief Defines the main window `name` of the given outer size; it is being defined, and
    /// takes the controls added to it, until showActive().
    ActiveMainWindow(const std::string& name, int width, int height)
        : window_(kit::Window::define(definition(name, width, height)))
    {
    }
    ~ActiveMainWindow() { window_->release(); }
    ActiveMainWindow(const ActiveMainWindow&) = delete;
    ActiveMainWindow& operator=(const ActiveMainWindow&) = delete;

    kit::Window* window() const { return window_; }

    /// \brief Ends the definition (if it still runs), shows the window and waits until it is the
    /// active window: false when it did not become active in time.
    [[nodiscard]] bool showActive() const
    {
        window_->endDefinition();
        window_->show();
        window_->activateWindow();
        return QTest::qWaitForWindowActive(window_);
    }

  private:
    static kit::WindowDefinition definition(const std::string& name, int width, int height)
    {
        kit::WindowDefinition d;
        d.name = name;
        d.kind = kit::WindowKind::Main;
        d.width = width;
        d.height = height;
        return d;
    }

    kit::Window* window_;
};

} // namespace curvix::test
