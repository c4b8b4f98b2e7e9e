/*
 * Copies a rectangle of a window, child widgets included, into a new white bitmap and passes the
 * graph area's copy to the export writer, which writes the picture and the page.
 */
#include "app/graphareaexport.h"

#include "export/graphexport.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cmath>

namespace curvix
{

Bitmap BT_BITMAPCAPTURECLIENTAREA(QWidget& window, double row, double column, double width, double height)
{
    const int w = static_cast<int>(std::trunc(width));
    const int h = static_cast<int>(std::trunc(height));
    if (w <= 0 || h <= 0)
        return {};
    // QRect takes x before y, so the column comes before the row.
    const QRect area(static_cast<int>(std::trunc(column)), static_cast<int>(std::trunc(row)), w, h);
    Bitmap bitmap = BT_BITMAPCREATENEW(w, h, {255, 255, 255});
    const QRect shown = area & window.rect();
    if (bitmap.isNull() || shown.isEmpty())
        return bitmap;
    QImage grabbed = window.grab(shown).toImage();
    if (!grabbed.isNull() && grabbed.size() != shown.size()) // a scaled screen
        grabbed = grabbed.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!grabbed.isNull()) {
        QPainter painter(&bitmap.image());
        // The grabbed part is drawn at its offset inside the requested rectangle. For example, an
        // area starting at column -20 has its window part drawn from bitmap column 20, and columns
        // 0 to 19 stay white.
        painter.drawImage(shown.topLeft() - area.topLeft(), grabbed);
    }
    return bitmap;
}

GraphExportResult exportGraphArea(QWidget& window, const GraphExportRequest& request)
{
    return writeGraphExport(BT_BITMAPCAPTURECLIENTAREA(window, kGraphAreaRow, kGraphAreaColumn,
                                                       kGraphAreaWidth, kGraphAreaHeight),
                            request);
}

} // namespace curvix
