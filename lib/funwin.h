#pragma once
// Window helpers of the library: frames made of labels and dragging a captionless window; menu
// colours, drop-down menus, closing every window but the main one, shortcuts and cursors.

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QMenu;
class QWidget;

namespace curvix
{

/// \brief `LBLBOX`: adds to the window being defined four opaque labels, name + "1" .. "4", forming a
/// frame: top and left edges in the first colour, bottom and right in the second. The bottom edge
/// lies from row `bottom` to `bottom + thickness`, the right edge covers the bottom-right corner.
/// Does nothing when no window is being defined.
void LBLBOX(const std::string& name, int top, int left, int bottom, int right, int thickness,
            const std::pair<QColor, QColor>& colours);

/// \brief `MOVEACTIVEWINDOW`: the window (the active window when none is given) follows the mouse as
/// if dragged by its caption bar, until the button is released. Meant for a mouse-press action.
void MOVEACTIVEWINDOW(QWidget* window = nullptr);

/// \brief The kit's menu scheme that `SETMENUTHEMES` makes of three colour numbers: entries 1 to
/// 24 from the colours, entries 25 to 28 taken over from `current` (28 entries).
std::vector<std::uint32_t> menuThemeScheme(const std::vector<std::uint32_t>& colours,
                                           const std::vector<std::uint32_t>& current);

/// \brief `SETMENUTHEMES`: menus drawn from now on use a scheme made of the three colour numbers
/// (bar and item backgrounds, selection), the check-box entries 25 to 28 kept. Fewer than three
/// colours change nothing.
void SETMENUTHEMES(const std::vector<std::uint32_t>& colours);

/// \brief `SHOWBTNDROPMENU`: drops the menu from the lower left corner of the control of the
/// window (both named as the kit names them), returning when the menu has closed and the chosen
/// item's action has run. Nothing happens when the window, the control or the menu is missing.
void SHOWBTNDROPMENU(const std::string& window, const std::string& control, QMenu* menu);

/// \brief `ALLCHILDRELEASE`: releases by name every window of the kit except main windows, in the
/// order of the kit's window table as it stood at the call; a name no longer defined when its turn
/// comes is skipped. Windows defined but not yet shown are released as well.
void ALLCHILDRELEASE();

/// \brief `CREATELINK`: writes the shortcut file `linkFile` of this desktop, starting `target` in
/// a normal window in the program's own folder when it is a program, else opening it (a document,
/// a folder) with the desktop's opener; a relative `target` names the file in the current folder
/// at the call, whatever folder the shortcut is started in. It shows the picture of `iconFile`
/// and is described by `description`. `third` and `fourth` have no effect. False when the file
/// cannot be written at `linkFile` (a missing folder, a folder without write access, an empty
/// path); nothing is left then.
bool CREATELINK(const QString& linkFile, const QString& target, const QString& third, const QString& fourth,
                const QString& iconFile, const QString& description);

/// \brief `SETCROSSCURSOR`: every window of the window's class shows the cross cursor from now on.
void SETCROSSCURSOR(QWidget* window);

/// \brief `SETMENUBACKCOLOR`: the window's menu bar (and, with `submenus`, every menu under it)
/// takes the background colour {red, green, blue}, each entry cut to its lowest 8 bits. A window
/// without a menu bar is left as it is.
void SETMENUBACKCOLOR(QWidget* window, const std::array<int, 3>& colour, bool submenus);

} // namespace curvix
