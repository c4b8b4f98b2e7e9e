#pragma once
// The export as the main window's command uses it: copy the graph area as it is shown, marker and
// labels included, then write the picture and the page. Kept free of the bitmap types so the
// application's code needs only this and the request.

#include "export/exportrequest.h"

class QWidget;

namespace curvix
{

/// Where the graph area lies in the main window's client area, and its size.
inline constexpr int kGraphAreaRow = 10;
inline constexpr int kGraphAreaColumn = 10;
inline constexpr int kGraphAreaWidth = 640;
inline constexpr int kGraphAreaHeight = 480;

/// \brief Captures the 640 x 480 graph area of the window at row 10, column 10 as it shows it now,
/// then writes the picture and the page of the request (writeGraphExport).
GraphExportResult exportGraphArea(QWidget& window, const GraphExportRequest& request);

} // namespace curvix
