/*
 * Window helpers of the library, built on the kit and Qt: framing labels, window dragging, menu
 * colour schemes, a menu dropped under a control, releasing child windows, desktop shortcuts,
 * class cursors and menu bar colours. Each function stands alone. Each one reaches its window
 * either through the kit's named window table or through a QWidget passed in, and returns quietly
 * when the window, control or menu cannot be found.
 */
#include "lib/funwin.h"

#include "platform/desktop/shortcut.h"
#include "platform/kit/classcursor.h"
#include "platform/kit/errorhandler.h"
#include "platform/kit/label.h"
#include "platform/kit/menus.h"
#include "platform/kit/window.h"

#include <QApplication>
#include <QMenu>
#include <QWindow>

namespace curvix
{

void LBLBOX(const std::string& name, int top, int left, int bottom, int right, int thickness,
            const std::pair<QColor, QColor>& colours)
{
    // LBLBOX only works while a window is being defined, because the labels are added through the
    // kit's definition.
    kit::Window* window = kit::definingWindow();
    if (!window)
        return;
    // With top 0, left 0, bottom 100, right 200 and thickness 2, the edges are (0,0,200,2),
    // (0,0,2,100), (0,100,200,2) and (200,0,2,102); the right edge's extra thickness fills the
    // corner below the bottom edge.
    const struct {
        const char* digit;
        QRect geometry;
        const QColor& colour;
    } edges[] = {
        {"1", QRect(left, top, right - left, thickness), colours.first},
        {"2", QRect(left, top, thickness, bottom - top), colours.first},
        {"3", QRect(left, bottom, right - left, thickness), colours.second},
        {"4", QRect(right, top, thickness, bottom - top + thickness), colours.second},
    };
    for (const auto& edge : edges) {
        auto* label = window->add<kit::Label>(name + edge.digit, edge.geometry);
        label->setBackgroundColor(edge.colour);
        // Raising puts each edge above the controls added before it, so the frame stays visible.
        label->raise();
    }
}

void MOVEACTIVEWINDOW(QWidget* window)
{
    // A given widget is replaced by its top-level window, so any control inside the window can be
    // passed.
    QWidget* target = window ? window->window() : QApplication::activeWindow();
    // Without a native window handle there is nothing to move yet.
    if (!target || !target->windowHandle())
        return;
    target->windowHandle()->startSystemMove();
}

namespace
{
constexpr std::uint32_t kBlack = 0;
constexpr std::uint32_t kWhite = 16777215;
constexpr std::uint32_t kGreyText = 10790052;  // 164,164,164
constexpr std::uint32_t kSeparator = 10725800; // 168,169,163
constexpr std::uint32_t kFrame = 6956042;      // 10,36,106
// The count of leading scheme entries made from the three colours; the rest are carried over.
constexpr std::size_t kThemedEntries = 24;
} // namespace

std::vector<std::uint32_t> menuThemeScheme(const std::vector<std::uint32_t>& colours,
                                           const std::vector<std::uint32_t>& current)
{
    // at() throws std::out_of_range when fewer than three colours are given; SETMENUTHEMES checks
    // the size before calling.
    const std::uint32_t c1 = colours.at(0);
    const std::uint32_t c2 = colours.at(1);
    const std::uint32_t c3 = colours.at(2);
    // The positions follow the kit's menu scheme; the fixed colours fill the entries that do not
    // depend on the theme.
    std::vector<std::uint32_t> scheme = {
        c1, c2, kBlack, kWhite, kGreyText, c3, c3,         kBlack, kWhite, kGreyText, c1,     c2,
        c3, c3, c1,     c2,     c3,        c1, kSeparator, kWhite, kFrame, kFrame,    kFrame, kFrame,
    };
    // Entries from 24 up to kMenuColorCount are copied from `current`; any it lacks become 0.
    for (std::size_t i = kThemedEntries; i < kit::kMenuColorCount; ++i)
        scheme.push_back(i < current.size() ? current[i] : 0);
    return scheme;
}

void SETMENUTHEMES(const std::vector<std::uint32_t>& colours)
{
    if (colours.size() < 3)
        return;
    // The current scheme is read so that the entries beyond the themed ones stay as they are.
    kit::SETMENUCOLORS(menuThemeScheme(colours, kit::GETMENUCOLORS()));
}

void SHOWBTNDROPMENU(const std::string& window, const std::string& control, QMenu* menu)
{
    kit::Window* owner = kit::window(window);
    QWidget* widget = owner ? owner->control(control) : nullptr;
    if (!widget || !menu)
        return;
    const QPoint topLeft = widget->mapToGlobal(QPoint(0, 0));
    // The popup opens just below the control: a control whose global top-left is (100,50) and
    // whose height is 24 drops its menu at (100,74).
    kit::trackPopupMenu(menu, QPoint(topLeft.x(), topLeft.y() + widget->height()), owner);
}

void ALLCHILDRELEASE()
{
    // A copy of the names, slot by slot: each release empties its slot, and whatever a release
    // does (closing or defining other windows) is met by looking each name up again.
    for (const std::string& name : kit::windowNames()) {
        if (name.empty())
            continue;
        kit::Window* w = kit::window(name);
        // A null result means that an earlier release already removed this name; main windows are
        // never released here.
        if (!w || w->kind() == kit::WindowKind::Main)
            continue;
        w->release();
    }
}

bool CREATELINK(const QString& linkFile, const QString& target, const QString& third, const QString& fourth,
                const QString& iconFile, const QString& description)
{
    (void)third;
    (void)fourth;
    desktop::Shortcut shortcut;
    shortcut.target = target;
    shortcut.windowStyle = desktop::kShortcutNormalWindow;
    shortcut.iconFile = iconFile;
    // `third` and `fourth` are ignored; only these fields and the working folder go into the
    // shortcut.
    shortcut.description = description;
    // The root folder's text is empty (nothing to join a name to), but a working folder names it.
    const QString folder = kit::executableFolder();
    // An empty folder text stands for the root, so "/" is written instead of leaving the working
    // folder unset.
    shortcut.workingDirectory = folder.isEmpty() ? QStringLiteral("/") : folder;
    return desktop::saveShortcut(linkFile, shortcut);
}

void SETCROSSCURSOR(QWidget* window)
{
    // The cursor is set on the window's class, so it applies to every window of that class, not
    // just this one.
    kit::setClassCursor(window, QCursor(Qt::CrossCursor));
}

void SETMENUBACKCOLOR(QWidget* window, const std::array<int, 3>& colour, bool submenus)
{
    kit::MenuBar* bar = window ? kit::menuBar(window->window()) : nullptr;
    if (!bar)
        return;
    // Each component keeps its lowest 8 bits: 300 gives 44 and -1 gives 255.
    const QColor background(colour[0] & 0xFF, colour[1] & 0xFF, colour[2] & 0xFF);
    bar->setBackground(background, submenus);
    // The update repaints the bar at once in the new colour.
    bar->update();
}

} // namespace curvix
