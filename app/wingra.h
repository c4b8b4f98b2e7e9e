#pragma once
// The main window WinGra: the graph area, the table of values, the formula fields, the interval
// and the step, the four command buttons and the status bar.
//
// Building the window gives its controls as typed pointers (WinGraControls); the commands take
// that struct. The controls are also registered under the names of `wingra::` below, for what
// must address them by name (the kit's tab order, the tests' view of the window).

#include "app/appstate.h"
#include "formula/decnum.h"

#include <string>

namespace curvix
{

namespace kit
{
class Button;
class Grid;
class Label;
class MaskedBox;
class Picture;
class StatusBar;
class TextBox;
class Window;
} // namespace kit

inline constexpr const char* kMainWindowName = "WinGra";
/// The help file, looked for in the current folder.
inline constexpr const char* kHelpFile = "Curvix.chm";
/// The title picture of the graph area before the first plot.
inline constexpr const char* kTitlePicture = "GRATIT";

/// The names WinGra's controls are registered under, the one place they are spelt.
namespace wingra
{
inline constexpr const char* GraphArea = "GraphArea";
inline constexpr const char* lblL1 = "lblL1";
inline constexpr const char* lblH1 = "lblH1";
inline constexpr const char* lblHX = "lblHX";
inline constexpr const char* lblHY1 = "lblHY1";
inline constexpr const char* lblHY2 = "lblHY2";
inline constexpr const char* lblH2 = "lblH2";
inline constexpr const char* Grid1 = "Grid1";
inline constexpr const char* Label_5 = "Label_5";
inline constexpr const char* L_Y1 = "L_Y1";
inline constexpr const char* txtCalc1 = "txtCalc1";
inline constexpr const char* L_Y2 = "L_Y2";
inline constexpr const char* txtCalc2 = "txtCalc2";
inline constexpr const char* Label_A1 = "Label_A1";
inline constexpr const char* txtDia1 = "txtDia1";
inline constexpr const char* Label_7 = "Label_7";
inline constexpr const char* txtDia2 = "txtDia2";
inline constexpr const char* Label_8 = "Label_8";
inline constexpr const char* txtStep = "txtStep";
inline constexpr const char* ButParam = "ButParam";
inline constexpr const char* ButFun = "ButFun";
inline constexpr const char* ButCreate = "ButCreate";
inline constexpr const char* ButSave = "ButSave";
inline constexpr const char* LblPoint1 = "LblPoint1";
inline constexpr const char* LblPoint2 = "LblPoint2";
inline constexpr const char* LblLineV = "LblLineV";
inline constexpr const char* StatusBar = "StatusBar";
} // namespace wingra

/// WinGra and the controls its commands work with. Every pointer is set: the window owns the
/// controls, and the struct is valid while the window lives.
struct WinGraControls {
    kit::Window* window = nullptr;
    kit::Picture* GraphArea = nullptr;
    kit::Grid* Grid1 = nullptr;
    kit::Label* L_Y1 = nullptr; ///< caption of formula 1, 14 point while its field has the focus
    kit::Label* L_Y2 = nullptr;
    kit::TextBox* txtCalc1 = nullptr;
    kit::TextBox* txtCalc2 = nullptr;
    kit::MaskedBox* txtDia1 = nullptr; ///< lower bound
    kit::MaskedBox* txtDia2 = nullptr; ///< upper bound
    kit::MaskedBox* txtStep = nullptr;
    kit::Button* ButParam = nullptr;
    kit::Button* ButFun = nullptr;
    kit::Button* ButCreate = nullptr;
    kit::Button* ButSave = nullptr;
    kit::Label* LblPoint1 = nullptr; ///< the marker: value of formula 1
    kit::Label* LblPoint2 = nullptr; ///< value of formula 2
    kit::Label* LblLineV = nullptr;  ///< the red line
    kit::StatusBar* StatusBar = nullptr;
};

/// \brief Builds WinGra with all its controls bound to `state`, which must outlive the window.
/// The window is not shown; start-up centres and activates it.
WinGraControls buildWinGra(AppState& state);

/// \brief The controls of a built WinGra, looked up by their names.
/// \throws std::logic_error naming the control when one is missing or of another type: a
/// programming error, never a quiet no-op.
WinGraControls winGraControls(const kit::Window& window);

/// \brief The got-focus action of the formula fields: the caption of the field `name`
/// ("txtCalc1" or "txtCalc2") becomes 14 point, the other 12; the result (1 or 2) becomes NFUN.
int SETNFUN(const WinGraControls& controls, const std::string& name);

/// \brief "Value" of a numeric box: the number it shows, a DECNUM with its mask's 2 decimals, as
/// the box itself reads it.
DECNUM numericBoxValue(const kit::MaskedBox& box);

/// \brief Opens the help file Curvix.chm with the desktop's program for it (F1, status item 1).
void openHelpFile();

} // namespace curvix
