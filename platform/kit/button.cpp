/*
 * Draws a push button by hand: the face fill, raised or flat edges, an optional picture whose
 * black pixels are masked out, the caption, and a dotted focus frame. Everything but the face and
 * edges moves one pixel right and down while the button is down. The setters store a value and
 * repaint. A click from the mouse, Space or a plain Enter caught in keyPressEvent runs the stored
 * action.
 */
#include "platform/kit/button.h"

#include "platform/kit/focus.h"
#include "platform/kit/picture.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace curvix::kit
{

namespace
{
constexpr int kPictureLeft = 6;
constexpr int kPictureGap = 2;
const QColor kLight{255, 255, 255};
const QColor kShadow{128, 128, 128};
const QColor kDarkShadow{64, 64, 64};
} // namespace

Button::Button(QWidget* parent) : QPushButton(parent)
{
    // Off, so focus alone never makes this a dialog's default button; a plain Enter is handled in
    // keyPressEvent instead.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (action_)
            action_();
    });
}

void Button::setFaceColor(const QColor& color)
{
    face_ = color;
    update();
}

void Button::setTextColor(const QColor& color)
{
    text_ = color;
    update();
}

bool Button::setPicture(const QString& nameOrFile)
{
    QPixmap pixmap = loadPicture(nameOrFile);
    if (!pixmap.isNull())
        pixmap.setMask(pixmap.createMaskFromColor(Qt::black));
    picture_ = pixmap;
    update();
    return !pixmap.isNull();
}

void Button::setFlatLook(bool flat)
{
    flat_ = flat;
    update();
}

void Button::setAction(std::function<void()> action)
{
    action_ = std::move(action);
}

void Button::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    const bool down = isDown();
    painter.fillRect(r, face_.isValid() ? face_ : palette().color(QPalette::Button));
    if (flat_) {
        painter.setPen(down ? kDarkShadow : kShadow);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        // Raised edges: light top and left, shadow bottom and right; swapped while pressed.
        const QColor topLeft = down ? kDarkShadow : kLight;
        const QColor bottomRight = down ? kLight : kDarkShadow;
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
        painter.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        painter.setPen(down ? kLight : kShadow);
        painter.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() - QPoint(1, 1));
        painter.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() - QPoint(1, 1));
    }
    const int shift = down ? 1 : 0;
    // Two pixels in from each edge, clear of the border, and moved with the pressed shift.
    QRect textArea = r.adjusted(2 + shift, 2 + shift, -2 + shift, -2 + shift);
    if (!picture_.isNull()) {
        // Centred vertically: a 24-pixel picture in a 30-pixel button gets a top of 3, or 4 while
        // down.
        const int top = (r.height() - picture_.height()) / 2 + shift;
        painter.drawPixmap(kPictureLeft + shift, top, picture_);
        // The caption starts after the picture and the gap: 6 + 24 + 2 = 32 for a 24-pixel
        // picture.
        textArea.setLeft(kPictureLeft + picture_.width() + kPictureGap + shift);
    }
    painter.setFont(font());
    // A disabled caption is drawn in the shadow grey, whatever text colour was set.
    painter.setPen(isEnabled() ? text_ : kShadow);
    const Qt::Alignment align = picture_.isNull() ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
    painter.drawText(textArea, static_cast<int>(align), text());
    if (hasFocus()) {
        QPen pen(kDarkShadow);
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        // Inset so the focus frame stays inside the edges drawn above.
        painter.drawRect(r.adjusted(3, 3, -4, -4));
    }
}

void Button::keyPressEvent(QKeyEvent* event)
{
    // Such an Enter clicks the button and stops here, so the base class never sees it.
    if (isPlainEnter(event)) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace curvix::kit
