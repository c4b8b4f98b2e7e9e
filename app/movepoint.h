#pragma once
// The point marker: the red line and value labels at the sample of the selected table row.

#include "app/appstate.h"
#include "app/wingracontrols.h"

#include <QRect>
#include <optional>
#include <string>

namespace curvix
{

/// Where the marker goes for one row, in window pixels.
struct MarkerPlacement {
    QRect line;                  ///< LblLineV
    std::optional<QRect> label1; ///< LblPoint1, when formula 1 is plotted
    std::string text1;
    std::optional<QRect> label2; ///< LblPoint2, when formula 2 is plotted
    std::string text2;
};

/// \brief The marker's placement for the selected row `row` (from 1; 0: none selected) with the
/// row's four texts, or nothing when the marker must stay where it is: no row, marker hidden,
/// an empty row (before the first plot) or a sample without a position.
std::optional<MarkerPlacement> markerPlacement(int row, const GridRow& texts, const AppState& state);

/// \brief Whether the graph on display gives any sample a position (a graph whose values are all
/// 0 gives none; nor does the state before the first plot).
bool graphHasPositions(const AppState& state);

/// \brief Places the marker labels LblLineV, LblPoint1, LblPoint2 of WinGra at the sample of the
/// selected row of Grid1. Runs on every change of the selected row and after every plot. After a
/// plot that gave no positions it hides the three labels instead, so that no marker of an earlier
/// graph stands on this one.
void MOVEPOINT(AppState& state, const WinGraControls& controls);

} // namespace curvix
