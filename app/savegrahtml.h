#pragma once
// The export, the action of the main window's button ButSave.

#include "app/appstate.h"
#include "app/wingracontrols.h"

namespace curvix
{

/// \brief Saves the displayed graph as a picture with an HTML page of values in PATHGRAPH and
/// names the page in a message; when a file cannot be written, the message names that file and
/// why instead. False, after its message, when nothing has been plotted yet.
bool SAVEGRAHTML(AppState& state, const WinGraControls& controls);

} // namespace curvix
