/*
 * A QLabel that can paint an opaque background, set its text colour and font size, make itself as
 * wide as its text, and run an action when the left button is pressed on it.
 */
#include "platform/kit/label.h"

#include "platform/kit/metrics.h"
#include "platform/kit/settings.h"

#include <QMouseEvent>
#include <QPalette>

namespace curvix::kit
{

Label::Label(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransparent();
}

void Label::setBackgroundColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

void Label::setTransparent()
{
    setAutoFillBackground(false);
}

void Label::setTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void Label::setFontSize(int points)
{
    QFont f = font();
    // The font is sized in pixels, converted from points by controlFontPixels; fontSize turns it
    // back into points with fontPoints.
    f.setPixelSize(controlFontPixels(points));
    setFont(f);
}

int Label::fontSize() const
{
    return fontPoints(font());
}

void Label::fitToText()
{
    const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, text());
    resize(bounds.width(), height());
}

void Label::mousePressEvent(QMouseEvent* event)
{
    // Other buttons, or a label with no action, go on to QLabel unchanged.
    if (event->button() == Qt::LeftButton && clickAction_) {
        event->accept();
        clickAction_();
        return;
    }
    QLabel::mousePressEvent(event);
}

} // namespace curvix::kit
