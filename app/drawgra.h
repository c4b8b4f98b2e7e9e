#pragma once
// The plot command, the action of the main window's button ButCreate.

#include "app/appstate.h"

namespace curvix {

/// \brief Reads the interval, step and formulas from WinGra, samples them, fills the table and
/// shows the graph. False when the request was refused.
bool DRAWGRA(AppState& state);

} // namespace curvix
