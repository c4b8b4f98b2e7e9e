#pragma once
// The export as the main window's command uses it: copy the graph area as it is shown, marker and
// labels included, then write the picture and the page. The capture needs the window, so it lives
// here with the widgets; the export library itself writes files only.

#include "app/wingracontrols.h"
#include "export/exportrequest.h"
#include "platform/bitmap/bitmap.h"

class QWidget;

namespace curvix
{

/// \brief A new bitmap holding what the window's client area shows in the rectangle at
/// (row, column) of width x height pixels, child widgets included. Parts outside the window
/// come out white. An empty bitmap for an empty rectangle.
Bitmap BT_BITMAPCAPTURECLIENTAREA(QWidget& window, double row, double column, double width, double height);

/// \brief Captures the graph area of the window (kGraphArea...) as it shows it now,
/// then writes the picture and the page of the request (writeGraphExport).
GraphExportResult exportGraphArea(QWidget& window, const GraphExportRequest& request);

} // namespace curvix
