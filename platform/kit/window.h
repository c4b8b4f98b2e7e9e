#pragma once
// Windows of the kit: defined by name, found again by name without regard to case, holding their
// controls by name in the order of creation (which is also the tab order).

#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QEventLoop;

namespace curvix::kit
{

enum class WindowKind {
    Main,  ///< the program's main window: activation runs the application's message loop
    Modal, ///< a modal dialog: activation runs a nested loop until the window is released
};

enum class Frame {
    Caption,             ///< caption bar with the window menu and its close box
    CaptionNoSystemMenu, ///< caption bar without window menu, so without a close box
    None,                ///< no caption bar and no border: the client area is the whole window
};

struct WindowDefinition {
    std::string name;
    WindowKind kind = WindowKind::Modal;
    QString caption;
    int width = 0;  ///< outer width, frame included
    int height = 0; ///< outer height, caption bar and frame included
    Frame frame = Frame::Caption;
    bool minimizeBox = false;
    QColor background; ///< invalid: the platform's window colour
    QFont font;        ///< the font of every control that names none of its own
    QString icon;      ///< resource name; empty: the default icon of the kit
};

// One class for the main window and the modal kind, on QWidget rather than QDialog: a QDialog
// closes on Escape and presses its default button on Enter (its push buttons become auto-default),
// which the program's windows must not do, since Enter moves the focus (see followEnterRule) and
// Escape does nothing. A modal window runs its own nested QEventLoop in activate(), which is what
// QDialog::exec() would do, and release() ends it.
class Window : public QWidget
{
    Q_OBJECT
  public:
    /// \brief Defines a window and makes it the window being defined (see definingWindow) until
    /// endDefinition(). A window of the same name that still exists is released first.
    /// The owner of a modal window is the open modal window, else the main window.
    static Window* define(const WindowDefinition& definition);
    ~Window() override;

    /// \brief Ends the definition begun by define().
    void endDefinition();

    const std::string& name() const { return name_; }
    WindowKind kind() const { return kind_; }
    Frame frame() const { return frame_; }
    /// \brief The outer size: client size plus the frame metrics (none for Frame::None).
    QSize outerSize() const;
    /// \brief Sets the outer size; the client area becomes the outer size less the frame.
    void setOuterSize(int width, int height);
    /// \brief Client size for an outer size with this window's frame.
    QSize clientSizeFor(int outerWidth, int outerHeight) const;

    /// \brief Creates a control of type T at the geometry (client coordinates) under the name.
    template <class T> T* add(const std::string& name, const QRect& geometry)
    {
        T* control = new T(this);
        registerControl(control, name, geometry);
        return control;
    }

    /// \brief The control of that name (case-blind), nullptr when there is none.
    QWidget* control(std::string_view name) const;
    /// \brief The control of that name when it is a T, else nullptr.
    template <class T> T* find(std::string_view name) const { return qobject_cast<T*>(control(name)); }
    /// \brief Every control in order of creation.
    const std::vector<QWidget*>& controls() const { return controls_; }
    /// \brief The name a control was registered under ("" when it is not one of this window's).
    std::string controlName(const QWidget* control) const;

    /// \brief Centres the window: horizontally on the screen's width, vertically in the work area.
    void center();
    /// \brief Shows the window and runs its loop: the application's message loop for the main window
    /// (returning its exit code), a nested loop for a modal window (returning 0 once released).
    /// The control given setFocus() before, else the first control in tab order, takes the focus.
    int activate();
    /// \brief Closes the window with every popup open and every window it owns, ends its loop and
    /// destroys it later: once its loop has returned, or from the caller's loop when its loop does
    /// not run. Its name is free at once.
    void release();
    bool isReleased() const { return released_; }

    /// \brief Runs the action when the key is pressed while this window is the active window.
    void addHotKey(const QKeySequence& key, std::function<void()> action);

  signals:
    void releasedSignal();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    explicit Window(const WindowDefinition& definition, QWidget* owner);
    void registerControl(QWidget* control, const std::string& name, const QRect& geometry);
    static void closePopups();

    std::string name_;
    WindowKind kind_;
    Frame frame_;
    std::vector<QWidget*> controls_;
    std::vector<std::string> controlNames_; // folded, parallel to controls_
    QEventLoop* loop_ = nullptr;
    bool loopRunning_ = false; ///< activate() runs this window's loop (its own or the application's)
    bool released_ = false;
};

/// \brief The window of that name (case-blind) that has not been released, nullptr when none.
Window* window(std::string_view name);
/// \brief The control of the named window, nullptr when either is missing or not a T.
template <class T = QWidget> T* control(std::string_view windowName, std::string_view controlName)
{
    Window* w = window(windowName);
    return w ? w->find<T>(controlName) : nullptr;
}
/// \brief The window between define() and endDefinition(), innermost first; nullptr when none.
Window* definingWindow();
/// \brief The main window, nullptr before it is defined.
Window* mainWindow();
/// \brief The modal window whose loop runs innermost, nullptr when none.
Window* openModalWindow();
/// \brief Every window not yet released, in the order of the window table's slots: a window takes
/// the first slot that a released one left empty, else a new slot at the end.
std::vector<Window*> windows();
/// \brief The name in each slot of the window table, in slot order; a slot whose window was released
/// holds "" until a new window takes it.
std::vector<std::string> windowNames();

} // namespace curvix::kit
