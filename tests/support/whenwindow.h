#pragma once
// Acting on one of the program's own windows once it is the open modal window, for tests that
// drive a dialog from inside the modal loop that shows it.

#include "platform/kit/window.h"
#include "tests/support/polling.h"

#include <functional>
#include <string>

namespace curvix::test
{

/// \brief Runs the action once, as soon as the kit's window `name` (compared as the kit compares
/// names) is the innermost open modal window, shown and not yet released. Returns at once; the
/// action runs from whichever loop runs next. stopPolls() drops it while it still waits.
inline void whenWindow(const std::string& name, std::function<void(kit::Window*)> action)
{
    pollFromLoop([folded = kit::foldName(name), action = std::move(action)] {
        kit::Window* open = kit::openModalWindow();
        if (!open || !open->isVisible() || open->isReleased() || kit::foldName(open->name()) != folded)
            return false;
        action(open);
        return true;
    });
}

} // namespace curvix::test
