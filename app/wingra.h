#pragma once
// The main window WinGra: the graph area, the table of values, the formula fields, the interval
// and the step, the four command buttons and the status bar.
//
// Other commands reach its controls through the kit by window and control name, e.g.
// kit::control<kit::MaskedBox>("WinGra", "txtStep"); the names are those of the table below.
//
//   GraphArea (kit::Picture)        lblL1, lblH1, lblHX, lblHY1, lblHY2, lblH2 (kit::Label)
//   Grid1 (kit::Grid)               Label_5, L_Y1, L_Y2, Label_A1, Label_7, Label_8 (kit::Label)
//   txtCalc1, txtCalc2 (kit::TextBox)
//   txtDia1, txtDia2, txtStep (kit::MaskedBox)
//   ButParam, ButFun, ButCreate, ButSave (kit::Button)
//   LblPoint1, LblPoint2, LblLineV (kit::Label, the point marker)
//   StatusBar (kit::StatusBar)

#include "app/appstate.h"
#include "formula/decnum.h"

#include <string>

namespace curvix
{

namespace kit
{
class MaskedBox;
class Window;
} // namespace kit

inline constexpr const char* kMainWindowName = "WinGra";
/// The help file, looked for in the current folder.
inline constexpr const char* kHelpFile = "Curvix.chm";
/// The title picture of the graph area before the first plot.
inline constexpr const char* kTitlePicture = "GRATIT";

/// \brief Builds WinGra with all its controls bound to `state`, which must outlive the window.
/// The window is not shown; start-up centres and activates it.
kit::Window* buildWinGra(AppState& state);

/// \brief The got-focus action of the formula fields: the caption of the field `name`
/// ("txtCalc1" or "txtCalc2") becomes 14 point, the other 12; the result (1 or 2) becomes NFUN.
int SETNFUN(const std::string& name);

/// \brief "Value" of a numeric box: the number it shows, a DECNUM with 2 decimals.
DECNUM numericBoxValue(const kit::MaskedBox& box);

/// \brief Opens the help file Curvix.chm with the desktop's program for it (F1, status item 1).
void openHelpFile();

} // namespace curvix
