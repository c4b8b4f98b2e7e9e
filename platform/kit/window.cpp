#include "platform/kit/window.h"

#include "platform/kit/metrics.h"
#include "platform/kit/picture.h"
#include "platform/kit/settings.h"
#include "platform/kit/style.h"
#include "platform/os/names.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QIcon>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <algorithm>

namespace curvix::kit
{

namespace
{

// The window table: one slot per window not yet released. A window released or destroyed leaves an
// empty slot (nullptr) that the next window defined takes, so the table's order is the order of the
// slots, not of definition.
std::vector<Window*>& registry()
{
    static std::vector<Window*> table;
    return table;
}

std::vector<Window*>& definitionStack()
{
    static std::vector<Window*> stack;
    return stack;
}

// Modal windows whose nested loop runs, innermost last.
std::vector<Window*>& modalStack()
{
    static std::vector<Window*> stack;
    return stack;
}

QPointer<Window>& mainWindowPointer()
{
    static QPointer<Window> main;
    return main;
}

bool& mainLoopRunning()
{
    static bool running = false;
    return running;
}

// Whether `owner` stands above `w` in the chain of owners (isAncestorOf stops at a window's edge).
bool ownedBy(const QWidget* w, const QWidget* owner)
{
    for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (p == owner)
            return true;
    return false;
}

void forget(Window* w)
{
    std::replace(registry().begin(), registry().end(), w, static_cast<Window*>(nullptr));
    for (auto* list : {&definitionStack(), &modalStack()})
        list->erase(std::remove(list->begin(), list->end(), w), list->end());
}

void takeSlot(Window* w)
{
    auto& table = registry();
    const auto empty = std::find(table.begin(), table.end(), nullptr);
    if (empty != table.end())
        *empty = w;
    else
        table.push_back(w);
}

Qt::WindowFlags flagsFor(const WindowDefinition& definition)
{
    Qt::WindowFlags flags = definition.kind == WindowKind::Main ? Qt::Window : Qt::Dialog;
    switch (definition.frame) {
    case Frame::Caption:
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint;
        if (definition.minimizeBox)
            flags |= Qt::WindowMinimizeButtonHint;
        break;
    case Frame::CaptionNoSystemMenu:
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        break;
    case Frame::None:
        flags |= Qt::FramelessWindowHint;
        break;
    }
    return flags;
}

QWidget* ownerFor(WindowKind kind)
{
    if (kind == WindowKind::Main)
        return nullptr;
    if (Window* modal = openModalWindow())
        return modal;
    return mainWindow();
}

} // namespace

Window* Window::define(const WindowDefinition& definition)
{
    // Windows made again and again must find the pictures their controls left in the cache.
    useKitStyle();
    if (Window* old = kit::window(definition.name))
        old->release();
    auto* w = new Window(definition, ownerFor(definition.kind));
    takeSlot(w);
    definitionStack().push_back(w);
    if (definition.kind == WindowKind::Main)
        mainWindowPointer() = w;
    return w;
}

Window::Window(const WindowDefinition& definition, QWidget* owner)
    : QWidget(owner, flagsFor(definition)), name_(definition.name), kind_(definition.kind),
      frame_(definition.frame)
{
    setObjectName(QString::fromStdString(definition.name));
    setWindowTitle(definition.caption);
    if (definition.background.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, definition.background);
        setPalette(p);
        setAutoFillBackground(true);
    }
    if (!definition.font.family().isEmpty())
        setFont(definition.font);
    const QString icon = definition.icon.isEmpty() ? defaultIcon() : definition.icon;
    if (!icon.isEmpty()) {
        const QPixmap pixmap = loadPicture(icon);
        if (!pixmap.isNull())
            setWindowIcon(QIcon(pixmap));
    }
    setOuterSize(definition.width, definition.height);
}

Window::~Window()
{
    forget(this);
    // The controls die after this object's members, in QWidget's destructor: they must not report
    // to the lists that are gone by then.
    for (QWidget* control : controls_)
        disconnect(control, &QObject::destroyed, this, nullptr);
}

void Window::endDefinition()
{
    auto& stack = definitionStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

QSize Window::clientSizeFor(int outerWidth, int outerHeight) const
{
    if (frame_ == Frame::None)
        return {std::max(outerWidth, 0), std::max(outerHeight, 0)};
    return {std::max(outerWidth - kFrameExtraWidth, 0), std::max(outerHeight - kFrameExtraHeight, 0)};
}

QSize Window::outerSize() const
{
    if (frame_ == Frame::None)
        return size();
    return size() + QSize(kFrameExtraWidth, kFrameExtraHeight);
}

void Window::setOuterSize(int width, int height)
{
    setFixedSize(clientSizeFor(width, height));
}

void Window::registerControl(QWidget* control, const std::string& name, const QRect& geometry)
{
    control->setObjectName(QString::fromStdString(name));
    if (!geometry.isNull())
        control->setGeometry(geometry);
    controls_.push_back(control);
    controlNames_.push_back(os::foldName(name));
    // A control destroyed before its window must not stay findable.
    connect(control, &QObject::destroyed, this, [this](QObject* gone) {
        for (std::size_t i = 0; i < controls_.size(); ++i) {
            if (controls_[i] == gone) {
                controls_.erase(controls_.begin() + static_cast<std::ptrdiff_t>(i));
                controlNames_.erase(controlNames_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    });
}

QWidget* Window::control(std::string_view name) const
{
    const std::string folded = os::foldName(name);
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controlNames_[i] == folded)
            return controls_[i];
    return nullptr;
}

std::string Window::controlName(const QWidget* control) const
{
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i] == control)
            return controls_[i]->objectName().toStdString();
    return {};
}

void Window::center()
{
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect full = s->geometry();
    const QRect work = s->availableGeometry();
    const QSize outer = outerSize();
    move(full.x() + (full.width() - outer.width()) / 2, work.y() + (work.height() - outer.height()) / 2);
}

int Window::activate()
{
    if (released_)
        return 0;
    endDefinition();
    if (!focusWidget()) {
        for (QWidget* c : controls_) {
            if ((c->focusPolicy() & Qt::TabFocus) && c->isEnabled() && !c->isHidden()) {
                c->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    if (kind_ == WindowKind::Main) {
        show();
        raise();
        activateWindow();
        mainLoopRunning() = true;
        loopRunning_ = true;
        const int code = QApplication::exec();
        loopRunning_ = false;
        mainLoopRunning() = false;
        // Every loop nested in the application's has returned with it: nothing of this window
        // is on the stack any more.
        if (released_)
            delete this;
        return code;
    }
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    loop_ = &loop;
    modalStack().push_back(this);
    show();
    raise();
    activateWindow();
    if (!released_) {
        loopRunning_ = true;
        loop.exec(QEventLoop::DialogExec);
        loopRunning_ = false;
    }
    loop_ = nullptr;
    auto& stack = modalStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    // Released while its loop ran: the loops that its controls opened inside (a context menu, a
    // box) have all returned by now, so the window may go once control is back in the caller's loop.
    if (released_)
        deleteLater();
    return 0;
}

void Window::release()
{
    if (released_)
        return;
    released_ = true;
    forget(this);
    if (kind_ == WindowKind::Main) {
        // Closing the main window releases every window and ends the application's loop.
        for (Window* other : windows())
            other->release();
        if (mainLoopRunning())
            QCoreApplication::exit(0);
    } else {
        // The windows this one owns (a box opened over it) go with it.
        for (Window* other : windows())
            if (ownedBy(other, this))
                other->release();
    }
    closePopups();
    hide();
    if (loop_)
        loop_->quit();
    emit releasedSignal();
    // A close request may arrive while a control of this window runs a loop of its own (a context
    // menu's, whose object may even live on that control's stack): deleting the window then would
    // pull the control out from under its running code. While the window's own loop runs, that
    // loop returns only after every loop nested in it, and activate() deletes the window then.
    if (!loopRunning_)
        deleteLater();
}

void Window::closePopups()
{
    // A popup left open would outlive its window on the screen, and its loop would keep the
    // window's own loop from returning. A popup that will not close ends the attempt.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        if (QApplication::activePopupWidget() == popup)
            break;
    }
}

void Window::closeEvent(QCloseEvent* event)
{
    event->accept();
    release();
}

void Window::addHotKey(const QKeySequence& key, std::function<void()> action)
{
    auto* shortcut = new QShortcut(key, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

Window* window(std::string_view name)
{
    const std::string folded = os::foldName(name);
    for (Window* w : registry())
        if (w && os::foldName(w->name()) == folded)
            return w;
    return nullptr;
}

Window* definingWindow()
{
    auto& stack = definitionStack();
    return stack.empty() ? nullptr : stack.back();
}

Window* mainWindow()
{
    Window* w = mainWindowPointer().data();
    return (w && !w->isReleased()) ? w : nullptr;
}

Window* openModalWindow()
{
    auto& stack = modalStack();
    return stack.empty() ? nullptr : stack.back();
}

std::vector<Window*> windows()
{
    std::vector<Window*> open;
    for (Window* w : registry())
        if (w)
            open.push_back(w);
    return open;
}

std::vector<std::string> windowNames()
{
    std::vector<std::string> names;
    for (const Window* w : registry())
        names.push_back(w ? w->name() : std::string());
    return names;
}

} // namespace curvix::kit
