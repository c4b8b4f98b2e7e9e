#pragma once
// The graph-parameters dialog WinParam: line width, picture format, file name stem, grid lines,
// marker and angle unit. Every control writes its element of APARGRA the moment it changes;
// there is no confirm and no cancel, the dialog is left through its close box.

#include "app/appstate.h"

#include <array>
#include <functional>

class QWidget;

namespace curvix
{

namespace kit
{
class CheckBox;
class ComboBox;
class Label;
class RadioGroup;
class Spinner;
class TextBox;
class Window;
} // namespace kit

inline constexpr const char* kParamWindowName = "WinParam";
/// The longest file name stem the dialog takes.
inline constexpr int kFileStemMaxLength = 255;

/// The controls of WinParam, in the order of their creation (also the tab order).
struct WinParamControls {
    kit::Window* window = nullptr;
    kit::Label* Label_9 = nullptr;
    kit::Spinner* spnPen = nullptr; ///< element 1
    kit::Label* LblMime = nullptr;
    kit::ComboBox* cboMime = nullptr; ///< element 2
    kit::Label* LblFNname = nullptr;
    kit::TextBox* txtFName = nullptr; ///< element 3
    kit::CheckBox* ChkVL = nullptr;   ///< element 4
    kit::CheckBox* ChkHL = nullptr;   ///< element 5
    kit::CheckBox* ChkM = nullptr;    ///< element 6
    kit::Label* lbUg = nullptr;
    kit::RadioGroup* rgUg = nullptr; ///< element 7
};

/// What the main window hands the dialog for the moment it has closed: the marker's three
/// controls, shown or hidden by element 6, and the marker's placement, run once afterwards.
struct MarkerControls {
    std::array<QWidget*, 3> labels{}; ///< LblLineV, LblPoint1, LblPoint2; a null entry is skipped
    std::function<void()> place;      ///< MOVEPOINT
};

/// \brief Builds WinParam (not shown) with every control set from `state.APARGRA` and bound to
/// write its element at each change; `state` must outlive the window.
WinParamControls buildWinParam(AppState& state);

/// \brief The action of the main window's ButParam: builds WinParam, centres it and runs it
/// modally; once the user has closed it, the marker's visibility follows element 6 and the
/// marker is placed again.
void GRAPHPARAM(AppState& state, const MarkerControls& marker);

} // namespace curvix
