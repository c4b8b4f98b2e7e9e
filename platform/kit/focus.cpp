#include "platform/kit/focus.h"

#include "platform/kit/settings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace curvix::kit
{

bool isPlainEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & ~Qt::KeypadModifier);
}

namespace
{

class EnterRule : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* control = qobject_cast<QWidget*>(watched);
        if (!control || !enterMovesFocus() || !isPlainEnter(event))
            return QObject::eventFilter(watched, event);
        // The control's own handling of the key comes first (its Enter action); the focus moves
        // after it, unless that handling destroyed the control.
        QPointer<QWidget> alive(control);
        static_cast<QObject*>(control)->event(event);
        if (alive)
            focusNextControl(control);
        event->accept();
        return true;
    }
};

EnterRule* enterRule()
{
    static QPointer<EnterRule> rule;
    if (!rule)
        rule = new EnterRule(qApp);
    return rule;
}

} // namespace

bool focusNextControl(QWidget* from)
{
    if (!from)
        return false;
    QWidget* top = from->window();
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        // The parts of a control (the button of a box with a button) are not the next control.
        if (w == top || w->window() != top || from->isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(top) && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

void followEnterRule(QWidget* control)
{
    if (control && qApp)
        control->installEventFilter(enterRule());
}

} // namespace curvix::kit
