#pragma once
// The kit's style: the application's own style, except that the complex controls (spin boxes,
// drop-down lists, scroll bars) are drawn with one palette object for each set of colours.

#include <QPalette>
#include <QProxyStyle>

namespace curvix::kit
{

// The platform style draws the parts of a complex control once for each look and keeps them in
// the application's pixmap cache, named after the palette's cache key. A window made again gets
// palettes with new keys, even in the same colours: without this style every opening of a dialog
// would leave its controls' pictures behind, and the cache never forgets their names, so memory
// would grow with each opening for as long as the program runs.
class Style : public QProxyStyle
{
    Q_OBJECT
  public:
    using QProxyStyle::QProxyStyle;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

/// \brief The palette object kept for the colours of `palette` (its current colour group aside):
/// equal palettes, however they were made, give one object and so one cache key.
const QPalette& sharedPalette(const QPalette& palette);

/// \brief Makes the application's style a Style over the style it has, once.
void useKitStyle();

} // namespace curvix::kit
