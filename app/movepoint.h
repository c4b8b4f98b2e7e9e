#pragma once
// The point marker: the red line and value labels at the sample of the selected table row.

#include "app/appstate.h"

namespace curvix {

/// \brief Places the marker labels LblLineV, LblPoint1, LblPoint2 of WinGra at the sample of the
/// selected row of Grid1. Runs on every change of the selected row.
void MOVEPOINT(AppState& state);

} // namespace curvix
