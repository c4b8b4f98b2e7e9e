#pragma once
// Acting on one of the program's own windows once it is the open modal window, for tests that
// drive a dialog from inside the modal loop that shows it; closing it under a popup menu.

#include "platform/kit/window.h"
#include "platform/os/names.h"
#include "tests/support/polling.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <functional>
#include <string>

namespace curvix::test
{

/// \brief Runs the action once, as soon as the kit's window `name` (compared as the kit compares
/// names) is the innermost open modal window, shown and not yet released. Returns at once; the
/// action runs from whichever loop runs next. stopPolls() drops it while it still waits.
inline void whenWindow(const std::string& name, std::function<void(kit::Window*)> action)
{
    pollFromLoop([folded = os::foldName(name), action = std::move(action)] {
        kit::Window* open = kit::openModalWindow();
        if (!open || !open->isVisible() || open->isReleased() || os::foldName(open->name()) != folded)
            return false;
        action(open);
        return true;
    });
}

/// What closeWhenMenuOpen saw of the menu it closed a window under.
struct MenuUnderClose {
    QPointer<QMenu> menu;
    bool shown = false; ///< the menu was on the screen when the window was closed
};

/// \brief Closes `window` the way its close box does as soon as a popup menu is open, and keeps
/// that menu in `seen`. Returns at once, like pollFromLoop; the window may be gone by then.
inline void closeWhenMenuOpen(kit::Window* window, MenuUnderClose& seen)
{
    pollFromLoop([&seen, window = QPointer<kit::Window>(window)] {
        seen.menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!seen.menu)
            return false;
        seen.shown = seen.menu->isVisible();
        if (window)
            window->close();
        return true;
    });
}

} // namespace curvix::test
