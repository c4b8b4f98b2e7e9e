#pragma once
// The scroll bars of the library's dialogs, for the tests of the boxes and dialogs that scroll.

#include "platform/kit/window.h"

#include <QScrollBar>
#include <gtest/gtest.h>
#include <string>

namespace curvix::test
{

/// \brief Checks that every scroll bar the window shows lies wholly inside its client area and
/// under none of the labels of its frame (`lblW1` to `lblW4`, drawn over what lies below them).
/// Returns how many scroll bars it shows.
inline int expectScrollBarsInside(kit::Window* win)
{
    int shown = 0;
    for (const QScrollBar* bar : win->findChildren<QScrollBar*>()) {
        if (!bar->isVisibleTo(win))
            continue;
        ++shown;
        const QRect place(bar->mapTo(win, QPoint(0, 0)), bar->size());
        const char* direction = bar->orientation() == Qt::Vertical ? "vertical" : "horizontal";
        EXPECT_TRUE(win->rect().contains(place))
            << direction << " bar at " << place.x() << "," << place.y() << ", " << place.width() << " x "
            << place.height() << " in a client area of " << win->width() << " x " << win->height();
        for (int edge = 1; edge <= 4; ++edge) {
            const QWidget* frame = win->control("lblW" + std::to_string(edge));
            if (!frame)
                continue;
            EXPECT_FALSE(frame->geometry().intersects(place))
                << direction << " bar at column " << place.x() << " to " << place.right()
                << " under the frame's label lblW" << edge;
        }
    }
    return shown;
}

} // namespace curvix::test
