/*
 * Keeps one cursor per window class and gives it to windows of that class, both those already open
 * and those shown later. setClassCursor stores the cursor in a process-wide map under the key from
 * classOf, then sets it on each matching top-level window. It also installs, once, an
 * application-wide event filter that sets the stored cursor on each window as it is shown.
 */
#include "platform/kit/classcursor.h"

#include "platform/kit/window.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <map>
#include <string>

namespace curvix::kit
{

namespace
{

std::string classOf(const QWidget* window)
{
    if (const auto* kitWindow = qobject_cast<const Window*>(window))
        return kitWindow->kind() == WindowKind::Main ? "kit:main" : "kit:modal";
    return window->metaObject()->className();
}

std::map<std::string, QCursor>& classCursors()
{
    static std::map<std::string, QCursor> cursors;
    return cursors;
}

// Gives each window its class cursor as it is shown.
class ClassCursorFilter : public QObject
{
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow()) {
                const auto found = classCursors().find(classOf(widget));
                if (found != classCursors().end())
                    widget->setCursor(found->second);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

void installFilterOnce()
{
    static ClassCursorFilter* filter = nullptr;
    // Nothing is installed while no application exists; a later call installs the filter then.
    if (filter || !qApp)
        return;
    filter = new ClassCursorFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace

void setClassCursor(QWidget* window, const QCursor& cursor)
{
    if (!window)
        return;
    // The key comes from the top-level window, so passing a control sets the class cursor of its
    // window.
    window = window->window();
    installFilterOnce();
    const std::string key = classOf(window);
    classCursors()[key] = cursor;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (classOf(widget) == key)
            widget->setCursor(cursor);
}

} // namespace curvix::kit
