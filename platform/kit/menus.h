#pragma once
// The kit's menus: popup menus and menu bars drawn in the kit's colour scheme of 28 colour numbers
// (red + 256 x green + 65536 x blue), which applies to every menu drawn after the scheme is set.

#include <QColor>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace curvix::kit
{

inline constexpr std::size_t kMenuColorCount = 28;

/// Positions (from 0) of the scheme's entries.
enum MenuColorEntry : std::size_t {
    BarBackground1 = 0,
    BarBackground2,
    BarText,
    BarSelectedText,
    BarDisabledText,
    BarSelectedBackground1,
    BarSelectedBackground2,
    ItemText,
    ItemSelectedText,
    ItemDisabledText,
    ItemBackground1,
    ItemBackground2,
    ItemSelectedBackground1,
    ItemSelectedBackground2,
    ItemDisabledBackground1,
    ItemDisabledBackground2,
    ImageColumn1,
    ImageColumn2,
    Separator,
    SeparatorSecondLine,
    ItemSelectedFrame,
    BarSelectedFrameEdge1,
    FurtherFrame,
    BarSelectedFrameEdge2,
    CheckMark,
    CheckBoxBackground,
    CheckBoxFrame,
    CheckMarkDisabled,
};

/// \brief The colour a colour number stands for (bits above the lowest 24 ignored).
QColor colorFromNumber(std::uint32_t number);
/// \brief The colour number of a colour.
std::uint32_t colorNumber(const QColor& color);

/// \brief `GETMENUCOLORS`: a copy of the current scheme, 28 colour numbers.
std::vector<std::uint32_t> GETMENUCOLORS();
/// \brief `SETMENUCOLORS`: replaces the scheme with the first 28 numbers of the list; a shorter
/// list leaves it unchanged. Menu bars on screen take the new colours at once.
void SETMENUCOLORS(const std::vector<std::uint32_t>& colors);

/// A popup menu in the kit's scheme.
class Menu : public QMenu
{
    Q_OBJECT
  public:
    explicit Menu(QWidget* parent = nullptr);
    /// \brief Adds an item that runs the action when chosen.
    QAction* addItem(const QString& text, std::function<void()> action);
    /// \brief Adds a submenu under the text.
    Menu* addSubmenu(const QString& text);
    /// \brief A background of its own in place of the scheme's item background (invalid: none).
    void setBackground(const QColor& color);
    QColor background() const { return background_; }
    /// \brief The submenus of this menu's items.
    std::vector<Menu*> submenus() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void applyScheme();
    QColor background_;
};

/// A window's menu bar in the kit's scheme.
class MenuBar : public QMenuBar
{
    Q_OBJECT
  public:
    explicit MenuBar(QWidget* parent = nullptr);
    Menu* addMenu(const QString& title);
    /// \brief A background of its own in place of the scheme's bar background; with submenus, every
    /// menu under the bar (at any depth) takes it as well.
    void setBackground(const QColor& color, bool submenus);
    QColor background() const { return background_; }
    void applyScheme();

  private:
    QColor background_;
};

/// \brief Gives the window a menu bar across the top of its client area (the one it has, if any).
MenuBar* addMenuBar(QWidget* window);
/// \brief The window's menu bar, nullptr when it has none.
MenuBar* menuBar(QWidget* window);

/// \brief Brings the owner window to the front and shows the menu with its top-left corner at the
/// screen point; returns when the menu has closed, after the chosen item's action has run.
void trackPopupMenu(QMenu* menu, const QPoint& screenPoint, QWidget* owner);

} // namespace curvix::kit
