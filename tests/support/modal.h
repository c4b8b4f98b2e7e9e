#pragma once
// Helpers for GUI tests that open modal windows: act on the window once it is open (press one of
// its real buttons, close it), and a watchdog that fails a test left hanging in a modal loop.

#include <QString>
#include <functional>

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
