#pragma once
// The controls of the main window WinGra that its commands (plot, marker, save) work with, as
// typed pointers: what building the window returns.

#include "formula/decnum.h"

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

/// The graph area of WinGra: where a plot's picture stands in the window's client area, and its
/// size, which is the size every plot is drawn at.
inline constexpr int kGraphAreaRow = 10;
inline constexpr int kGraphAreaColumn = 10;
inline constexpr int kGraphAreaWidth = 640;
inline constexpr int kGraphAreaHeight = 480;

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

/// \brief "Value" of a numeric box: the number it shows, a DECNUM with its mask's 2 decimals, as
/// the box itself reads it.
DECNUM numericBoxValue(const kit::MaskedBox& box);

} // namespace curvix
