#include "platform/kit/style.h"

#include <QApplication>
#include <QStyleOptionComplex>
#include <deque>

namespace curvix::kit
{

namespace
{

// Draws with a copy of the option that carries the shared palette; false when the option is not
// exactly an Option (a later version may hold more than a copy of this one would keep).
template <class Option, class Draw> bool drawShared(const QStyleOptionComplex* option, const Draw& draw)
{
    const auto* typed = qstyleoption_cast<const Option*>(option);
    if (!typed || typed->version != Option::Version)
        return false;
    Option copy(*typed);
    copy.palette = sharedPalette(typed->palette);
    copy.palette.setCurrentColorGroup(typed->palette.currentColorGroup());
    draw(&copy);
    return true;
}

} // namespace

const QPalette& sharedPalette(const QPalette& palette)
{
    // The program's windows show a handful of looks; a deque keeps the objects in place as it grows.
    static std::deque<QPalette> looks;
    for (const QPalette& look : looks)
        if (look == palette)
            return look;
    looks.push_back(palette);
    return looks.back();
}

void Style::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                               const QWidget* widget) const
{
    const auto draw = [&](const QStyleOptionComplex* shared) {
        QProxyStyle::drawComplexControl(control, shared, painter, widget);
    };
    if (drawShared<QStyleOptionSpinBox>(option, draw) || drawShared<QStyleOptionComboBox>(option, draw) ||
        drawShared<QStyleOptionSlider>(option, draw) || drawShared<QStyleOptionToolButton>(option, draw) ||
        drawShared<QStyleOptionTitleBar>(option, draw) || drawShared<QStyleOptionGroupBox>(option, draw) ||
        drawShared<QStyleOptionSizeGrip>(option, draw))
        return;
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void useKitStyle()
{
    if (!qApp || qobject_cast<Style*>(QApplication::style()))
        return;
    // The style in use becomes the base (the proxy takes it over, so setStyle does not delete it):
    // every look and measure stays what it was.
    QApplication::setStyle(new Style(QApplication::style()));
}

} // namespace curvix::kit
