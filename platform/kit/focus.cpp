#include "platform/kit/focus.h"

#include "platform/kit/settings.h"

#include <QKeyEvent>
#include <QWidget>

namespace curvix::kit
{

bool focusNextControl(QWidget* from)
{
    if (!from)
        return false;
    QWidget* top = from->window();
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w == top || w->window() != top)
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(top) && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

bool applyEnterRule(QWidget* control, QKeyEvent* event)
{
    if (!enterMovesFocus() || event->type() != QEvent::KeyPress)
        return false;
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (!focusNextControl(control))
        return false;
    event->accept();
    return true;
}

} // namespace curvix::kit
