/*
 * Draws a light-grey strip across the bottom of its parent, sized from the parent's size when
 * placeAtBottom runs, and fills it with labels. addItem stores each label beside its requested
 * width, and layoutItems places them after every add and resize. paintEvent draws a rule along the
 * top and a separator before each item after the first.
 */
#include "platform/kit/statusbar.h"

#include "platform/kit/label.h"
#include "platform/kit/metrics.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace curvix::kit
{

namespace
{
const QColor kBarFace{240, 240, 240};
const QColor kSeparator{160, 160, 160};
constexpr int kTextIndent = 2;
} // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, kBarFace);
    setPalette(p);
    setAutoFillBackground(true);
    placeAtBottom();
}

void StatusBar::addItem(const QString& text, const QColor& textColor, int requestedWidth,
                        std::function<void()> action)
{
    auto* label = new Label(this);
    label->setText(text);
    label->setTextColor(textColor);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setIndent(kTextIndent);
    if (action)
        label->setClickAction(std::move(action));
    label->show();
    items_.push_back(label);
    requested_.push_back(requestedWidth);
    layoutItems();
}

Label* StatusBar::item(int n) const
{
    // Numbers out of range, 0 included, give nullptr.
    if (n < 1 || n > itemCount())
        return nullptr;
    return items_[static_cast<std::size_t>(n - 1)];
}

void StatusBar::placeAtBottom()
{
    if (QWidget* p = parentWidget())
        setGeometry(0, p->height() - kStatusBarHeight, p->width(), kStatusBarHeight);
}

void StatusBar::layoutItems()
{
    // From the right end leftwards every item but the first gets its request less the shrink; the
    // first item takes what is left.
    int right = width();
    // The loop visits the last index down to 1 and never runs with fewer than two items. With
    // width 300, requests {_, 100, 80} and a shrink of 2: item 3 spans 222..300, item 2 spans
    // 124..222, and the first item gets 0..124.
    for (std::size_t i = items_.size(); i-- > 1;) {
        // A request smaller than the shrink gives 0, never a negative width.
        const int w = std::max(requested_[i] - kStatusItemShrink, 0);
        items_[i]->setGeometry(right - w, 0, w, height());
        right -= w;
    }
    if (!items_.empty())
        items_[0]->setGeometry(0, 0, std::max(right, 0), height());
}

void StatusBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutItems();
}

void StatusBar::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(kSeparator);
    painter.drawLine(0, 0, width() - 1, 0);
    for (std::size_t i = 1; i < items_.size(); ++i) {
        // Each separator sits one pixel left of its item's edge.
        const int x = items_[i]->x() - 1;
        painter.drawLine(x, 2, x, height() - 3);
    }
}

} // namespace curvix::kit
