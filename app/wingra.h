#pragma once
// The main window WinGra: the graph area, the table of values, the formula fields, the interval
// and the step, the four command buttons and the status bar.
//
// Building the window gives its controls as typed pointers (WinGraControls, in a header of its
// own so that the commands take the struct without including the window's builder). The
// controls are also registered under the names of `wingra::` below, for what must address them
// by name (the kit's tab order, the tests' view of the window).

#include "app/appstate.h"
#include "app/wingracontrols.h"

#include <string>

namespace curvix
{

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

/// \brief Opens the help file Curvix.chm with the desktop's program for it (F1, status item 1).
void openHelpFile();

} // namespace curvix
