/*
 * Keeps one program-wide scheme of colour numbers and draws popup menus and menu bars from it.
 * Menu and MenuBar each build a style sheet from the scheme in applyScheme. A Menu rebuilds its
 * sheet each time it is about to show, and paints its own backgrounds, image column and check
 * boxes beneath and around what the sheet draws. SETMENUCOLORS replaces the scheme and reapplies
 * it at once only to existing menu bars; popup menus take it when next shown. A background set on
 * a bar, or passed down to its menus, replaces the scheme's backgrounds.
 */
#include "platform/kit/menus.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <array>

namespace curvix::kit
{

namespace
{

constexpr int kImageColumnWidth = 24;
constexpr int kCheckBoxSize = 13;

// Created on first use and shared by every menu, in the order of MenuColorEntry; it always holds
// 28 numbers, because SETMENUCOLORS only ever stores exactly kMenuColorCount.
std::vector<std::uint32_t>& scheme()
{
    // Light grey menus with a dark blue selection until a program sets its own.
    static std::vector<std::uint32_t> colors = {
        15790320, 14737632, 0,       16777215, 10790052, 6956042,  6956042, 0,        16777215, 10790052,
        15790320, 14737632, 6956042, 6956042,  15790320, 14737632, 6956042, 15790320, 10725800, 16777215,
        6956042,  6956042,  6956042, 6956042,  0,        16777215, 6956042, 10790052,
    };
    return colors;
}

QColor entry(std::size_t position)
{
    // There is no bounds check, so the position must be below kMenuColorCount.
    return colorFromNumber(scheme()[position]);
}

QString css(const QColor& color)
{
    return color.name(QColor::HexRgb);
}

QString verticalGradient(const QColor& top, const QColor& bottom)
{
    // The same top-to-bottom gradient as fillVertical, but in style-sheet syntax.
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(css(top), css(bottom));
}

void fillVertical(QPainter& painter, const QRect& rect, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(rect, gradient);
}

void setStyleSheetIfChanged(QWidget* widget, const QString& sheet)
{
    // Setting a sheet restyles the widget, and applyScheme runs at every show, so an unchanged
    // sheet is not set again.
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

} // namespace

QColor colorFromNumber(std::uint32_t number)
{
    // Red is the lowest byte, then green, then blue. For example, 33023 gives red 255 (33023 &
    // 0xFF), green 128 and blue 0; colorNumber turns these back into 255 + 256 x 128 = 33023.
    return QColor(static_cast<int>(number & 0xFF), static_cast<int>((number >> 8) & 0xFF),
                  static_cast<int>((number >> 16) & 0xFF));
}

std::uint32_t colorNumber(const QColor& color)
{
    return static_cast<std::uint32_t>(color.red()) + 256u * static_cast<std::uint32_t>(color.green()) +
           65536u * static_cast<std::uint32_t>(color.blue());
}

std::vector<std::uint32_t> GETMENUCOLORS()
{
    return scheme();
}

void SETMENUCOLORS(const std::vector<std::uint32_t>& colors)
{
    // A longer list is cut to its first 28 numbers.
    if (colors.size() < kMenuColorCount)
        return;
    scheme().assign(colors.begin(), colors.begin() + kMenuColorCount);
    // Only menu bars are reapplied here; popup menus reapply the scheme through aboutToShow.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* bar = qobject_cast<MenuBar*>(widget))
            bar->applyScheme();
}

// ---- popup menus -----------------------------------------------------------------------------

Menu::Menu(QWidget* parent) : QMenu(parent)
{
    // The scheme is read each time the menu opens, so a menu shows the scheme of its moment.
    connect(this, &QMenu::aboutToShow, this, &Menu::applyScheme);
    applyScheme();
}

QAction* Menu::addItem(const QString& text, std::function<void()> action)
{
    QAction* item = addAction(text);
    // An empty action makes the item do nothing when chosen.
    connect(item, &QAction::triggered, this, [action = std::move(action)] {
        if (action)
            action();
    });
    return item;
}

Menu* Menu::addSubmenu(const QString& text)
{
    // Being a Menu, the submenu follows the scheme and is found by submenus and
    // MenuBar::setBackground; this menu owns it.
    auto* submenu = new Menu(this);
    submenu->setTitle(text);
    addMenu(submenu);
    return submenu;
}

void Menu::setBackground(const QColor& color)
{
    background_ = color;
    // The own background is used only by paintEvent, not by the sheet, so a repaint is enough.
    update();
}

std::vector<Menu*> Menu::submenus() const
{
    std::vector<Menu*> found;
    // Only submenus that are Menu objects are returned; a plain QMenu under an item is skipped.
    for (QAction* item : actions())
        if (auto* submenu = qobject_cast<Menu*>(item->menu()))
            found.push_back(submenu);
    return found;
}

void Menu::applyScheme()
{
    // The backgrounds, the image column and the check boxes are painted by paintEvent; the sheet
    // draws the texts, the selection and the separators over them.
    const QString sheet =
        QStringLiteral("QMenu { background: transparent; border: 1px solid %1; }"
                       "QMenu::item { color: %2; background: transparent; padding: 3px 24px 3px %3px;"
                       " border: 1px solid transparent; }"
                       "QMenu::item:selected { color: %4; background: %5; border: 1px solid %6; }"
                       "QMenu::item:disabled { color: %7; background: transparent; }"
                       "QMenu::separator { height: 1px; margin: 2px 0px 2px %3px; background: %8;"
                       " border-bottom: 1px solid %9; }"
                       "QMenu::indicator { width: %10px; height: %10px; image: none; background: transparent;"
                       " border: none; }")
            .arg(css(entry(Separator)), css(entry(ItemText)), QString::number(kImageColumnWidth + 4),
                 css(entry(ItemSelectedText)),
                 verticalGradient(entry(ItemSelectedBackground1), entry(ItemSelectedBackground2)),
                 css(entry(ItemSelectedFrame)), css(entry(ItemDisabledText)), css(entry(Separator)),
                 css(entry(SeparatorSecondLine)))
            .arg(kCheckBoxSize);
    setStyleSheetIfChanged(this, sheet);
}

void Menu::paintEvent(QPaintEvent* event)
{
    {
        // This painter lives in its own block, so it has ended before QMenu::paintEvent paints the
        // same widget.
        QPainter painter(this);
        // An own background covers the whole menu in place of the item gradients; disabled items
        // still get the disabled gradient.
        if (background_.isValid())
            painter.fillRect(rect(), background_);
        else
            painter.fillRect(rect(), entry(ItemBackground1));
        for (QAction* item : actions()) {
            // Separators and hidden items get no gradient; the whole-menu fill shows behind them.
            if (item->isSeparator() || !item->isVisible())
                continue;
            const QRect area = actionGeometry(item);
            if (!item->isEnabled())
                fillVertical(painter, area, entry(ItemDisabledBackground1), entry(ItemDisabledBackground2));
            else if (!background_.isValid())
                fillVertical(painter, area, entry(ItemBackground1), entry(ItemBackground2));
        }
        // The image column is filled last, across the full height, with a left-to-right gradient
        // that covers the items' left ends.
        const QRect column(0, 0, kImageColumnWidth, height());
        QLinearGradient gradient(column.topLeft(), column.topRight());
        gradient.setColorAt(0, entry(ImageColumn1));
        gradient.setColorAt(1, entry(ImageColumn2));
        painter.fillRect(column, gradient);
    }
    // Through the transparent sheet, the base class draws texts, selection and separators over the
    // fills.
    QMenu::paintEvent(event);
    QPainter painter(this);
    for (QAction* item : actions()) {
        if (!item->isCheckable() || !item->isVisible())
            continue;
        const QRect area = actionGeometry(item);
        // The box is centred in the image column and on the item's middle: with 24 and 13 it
        // starts at x 5, and y is the centre minus 6.
        const QRect box((kImageColumnWidth - kCheckBoxSize) / 2, area.center().y() - kCheckBoxSize / 2,
                        kCheckBoxSize, kCheckBoxSize);
        painter.fillRect(box, entry(CheckBoxBackground));
        painter.setPen(entry(CheckBoxFrame));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        if (item->isChecked()) {
            QPainterPath tick;
            // The tick runs from the box's left middle down near its bottom, then up to its top
            // right, keeping 3 pixels inside the box.
            tick.moveTo(box.left() + 3, box.center().y());
            tick.lineTo(box.left() + 5, box.bottom() - 3);
            tick.lineTo(box.right() - 3, box.top() + 3);
            painter.setPen(QPen(entry(item->isEnabled() ? CheckMark : CheckMarkDisabled), 2));
            painter.drawPath(tick);
        }
    }
}

// ---- menu bars -------------------------------------------------------------------------------

MenuBar::MenuBar(QWidget* parent) : QMenuBar(parent)
{
    // The bar stays a widget inside the window, so the sheet and the geometry set by addMenuBar
    // apply to it.
    setNativeMenuBar(false);
    applyScheme();
}

Menu* MenuBar::addMenu(const QString& title)
{
    auto* menu = new Menu(this);
    menu->setTitle(title);
    QMenuBar::addMenu(menu);
    return menu;
}

void MenuBar::setBackground(const QColor& color, bool submenus)
{
    background_ = color;
    applyScheme();
    if (!submenus)
        return;
    // The tree is walked depth-first, with a stack of menus still to colour, down to submenus at
    // any depth.
    std::vector<Menu*> pending;
    for (QAction* item : actions())
        if (auto* menu = qobject_cast<Menu*>(item->menu()))
            pending.push_back(menu);
    while (!pending.empty()) {
        Menu* menu = pending.back();
        pending.pop_back();
        menu->setBackground(color);
        for (Menu* submenu : menu->submenus())
            pending.push_back(submenu);
    }
}

void MenuBar::applyScheme()
{
    // An own background is a flat colour; the scheme's bar background is a gradient.
    const QString background = background_.isValid()
                                   ? css(background_)
                                   : verticalGradient(entry(BarBackground1), entry(BarBackground2));
    const QString sheet =
        QStringLiteral("QMenuBar { background: %1; }"
                       "QMenuBar::item { color: %2; background: transparent; padding: 2px 8px;"
                       " border: 1px solid transparent; }"
                       "QMenuBar::item:selected { color: %3; background: %4; border: 1px solid;"
                       " border-color: %5 %6 %6 %5; }"
                       "QMenuBar::item:disabled { color: %7; }")
            .arg(background, css(entry(BarText)), css(entry(BarSelectedText)),
                 verticalGradient(entry(BarSelectedBackground1), entry(BarSelectedBackground2)),
                 css(entry(BarSelectedFrameEdge1)), css(entry(BarSelectedFrameEdge2)),
                 css(entry(BarDisabledText)));
    setStyleSheetIfChanged(this, sheet);
}

MenuBar* addMenuBar(QWidget* window)
{
    if (!window)
        return nullptr;
    // A second call returns the bar found by menuBar instead of adding another.
    if (MenuBar* existing = menuBar(window))
        return existing;
    auto* bar = new MenuBar(window);
    // The bar is placed at the window's top-left corner, as wide as the window is now and as high
    // as its size hint.
    bar->setGeometry(0, 0, window->width(), bar->sizeHint().height());
    bar->show();
    return bar;
}

MenuBar* menuBar(QWidget* window)
{
    // Only direct children are searched, so a menu bar inside a child widget is not taken.
    return window ? window->findChild<MenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void trackPopupMenu(QMenu* menu, const QPoint& screenPoint, QWidget* owner)
{
    if (!menu)
        return;
    // The owner comes to the front first, so the menu opens over the active window.
    if (owner) {
        owner->raise();
        owner->activateWindow();
    }
    // exec() returns after the chosen item's triggered() has run its action.
    menu->exec(screenPoint);
}

} // namespace curvix::kit
