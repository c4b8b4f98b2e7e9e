/*
 * Captures the window's graph area at its fixed place and size, then hands the bitmap straight to
 * writeGraphExport and returns that result.
 */
#include "export/graphareaexport.h"

#include "export/graphexport.h"
#include "platform/bitmap/capture.h"

namespace curvix
{

GraphExportResult exportGraphArea(QWidget& window, const GraphExportRequest& request)
{
    return writeGraphExport(BT_BITMAPCAPTURECLIENTAREA(window, kGraphAreaRow, kGraphAreaColumn,
                                                       kGraphAreaWidth, kGraphAreaHeight),
                            request);
}

} // namespace curvix
