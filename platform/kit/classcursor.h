#pragma once
// Class cursors: a cursor given to a class of windows shows over every window of that class, those
// on screen and those shown later. A kit window's class is its kind (main window, modal window);
// any other window's class is its widget class.

#include <QCursor>

class QWidget;

namespace curvix::kit
{

/// \brief Makes the cursor the class cursor of the window's class (the window of a control counts).
void setClassCursor(QWidget* window, const QCursor& cursor);

} // namespace curvix::kit
