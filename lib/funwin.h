#pragma once
// Window helpers of the library: frames made of labels and dragging a captionless window.

#include <QColor>
#include <string>
#include <utility>

class QWidget;

namespace curvix
{

/// \brief `LBLBOX`: adds to the window being defined four opaque labels, name + "1" .. "4", forming a
/// frame: top and left edges in the first colour, bottom and right in the second. The bottom edge
/// lies from row `bottom` to `bottom + thickness`, the right edge covers the bottom-right corner.
/// Does nothing when no window is being defined.
void LBLBOX(const std::string& name, int top, int left, int bottom, int right, int thickness,
            const std::pair<QColor, QColor>& colours);

/// \brief `MOVEACTIVEWINDOW`: the window (the active window when none is given) follows the mouse as
/// if dragged by its caption bar, until the button is released. Meant for a mouse-press action.
void MOVEACTIVEWINDOW(QWidget* window = nullptr);

} // namespace curvix
