#pragma once
// The kit's own message boxes, each with one OK button; both stay on top of all windows.

#include "platform/kit/settings.h"

#include <QString>

namespace curvix::kit
{

/// \brief A stop box (stop icon) with the text; waits until it is closed. A system-modal box blocks
/// every window of the application and is kept above all windows of the desktop.
void stopBox(const QString& text, const QString& title = QString::fromUtf8(kStopTitle),
             bool systemModal = false);

/// \brief An information box (information icon) with the text; waits until it is closed.
void infoBox(const QString& text, const QString& title);

} // namespace curvix::kit
