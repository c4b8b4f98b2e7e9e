#include "lib/funwin.h"

#include "platform/kit/label.h"
#include "platform/kit/window.h"

#include <QApplication>
#include <QWindow>

namespace curvix
{

void LBLBOX(const std::string& name, int top, int left, int bottom, int right, int thickness,
            const std::pair<QColor, QColor>& colours)
{
    kit::Window* window = kit::definingWindow();
    if (!window)
        return;
    const struct {
        const char* digit;
        QRect geometry;
        const QColor& colour;
    } edges[] = {
        {"1", QRect(left, top, right - left, thickness), colours.first},
        {"2", QRect(left, top, thickness, bottom - top), colours.first},
        {"3", QRect(left, bottom, right - left, thickness), colours.second},
        {"4", QRect(right, top, thickness, bottom - top + thickness), colours.second},
    };
    for (const auto& edge : edges) {
        auto* label = window->add<kit::Label>(name + edge.digit, edge.geometry);
        label->setBackgroundColor(edge.colour);
        label->raise();
    }
}

void MOVEACTIVEWINDOW(QWidget* window)
{
    QWidget* target = window ? window->window() : QApplication::activeWindow();
    if (!target || !target->windowHandle())
        return;
    target->windowHandle()->startSystemMove();
}

} // namespace curvix
