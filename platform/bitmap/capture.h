#pragma once
// Capture of a window's area into the bitmap layer. Header-only on purpose: it needs Qt Widgets,
// which the bitmap library and the renderer do not link; only the code that has a window does.

#include "platform/bitmap/bitmap.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cmath>

namespace curvix
{

/// \brief A new bitmap holding what the window's client area shows in the rectangle at
/// (row, column) of width x height pixels, child widgets included. Parts outside the window
/// come out white. An empty bitmap for an empty rectangle.
inline Bitmap BT_BITMAPCAPTURECLIENTAREA(QWidget& window, double row, double column, double width,
                                         double height)
{
    const int w = static_cast<int>(std::trunc(width));
    const int h = static_cast<int>(std::trunc(height));
    if (w <= 0 || h <= 0)
        return {};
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
        painter.drawImage(shown.topLeft() - area.topLeft(), grabbed);
    }
    return bitmap;
}

} // namespace curvix
