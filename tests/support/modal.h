#pragma once
// Helpers for GUI tests that open modal windows: act on the window once it is open (press one of
// its real buttons, close it), record the message boxes a test opens, and a watchdog that fails a
// test left hanging in a modal loop.

#include <QMessageBox>
#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;
class QWidget;

namespace curvix::test
{

/// \brief Once a modal window is open (polled from the running loop), runs the action with it,
/// once. Call before the code that opens the window.
void whenModal(std::function<void(QWidget* modal)> action);

/// \brief The visible button of the window whose object name or text (ampersands removed) is
/// `nameOrText`; nullptr when there is none.
QAbstractButton* findButton(QWidget* window, const QString& nameOrText);

/// \brief Once a modal window is open, presses its button `nameOrText` with a real mouse click.
/// A missing button fails the test and closes the window.
void pressWhenModal(const QString& nameOrText);

/// \brief Once a modal window is open, closes it the way the window manager would (close event).
void closeWhenModal();

/// What a message box showed when it opened.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon; ///< NoIcon for a box that is not a QMessageBox
    bool onTop = false;
    int buttons = 0; ///< its visible buttons
};

/// \brief The text a box shows: a QMessageBox's text, else the texts of the window's visible
/// labels in the order of their creation, one per line.
QString boxText(QWidget* box);

/// Records every modal window that opens while it lives (a QMessageBox of the kit or a window of
/// the program's own, such as its message box) and answers each by a real click on its button
/// `answer`; a box without that button fails the test and is closed.
class BoxRecorder
{
  public:
    /// `whileOpen` (may be empty) runs with each box before it is answered. With `atMost` >= 0 the
    /// recorder leaves every box after the first `atMost` alone.
    explicit BoxRecorder(QString answer = "OK", std::function<void(QWidget* box)> whileOpen = {},
                         int atMost = -1);
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    /// \brief From now on only modal windows of this object name count as boxes; the others
    /// (a dialog that opens the boxes) are left alone.
    void onlyNamed(const QString& objectName);

    const std::vector<SeenBox>& boxes() const { return boxes_; }
    void clear() { boxes_.clear(); }

  private:
    struct Impl;
    Impl* impl_;
    std::vector<SeenBox> boxes_;
};

/// Fails the running test when it is still alive after the time, and closes every modal window
/// so that the test returns instead of hanging.
class Watchdog
{
  public:
    explicit Watchdog(int milliseconds = 10000);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    struct Impl;
    Impl* impl_;
};

} // namespace curvix::test
