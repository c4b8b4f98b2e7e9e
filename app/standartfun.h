#pragma once
// The functions palette WinFun: the user's formula list and eighteen buttons of standard functions
// and constants, each of which puts its text into the formula field that last had the focus.

#include "app/appstate.h"
#include "app/userformulas.h"

#include <QString>
#include <array>
#include <string>

namespace curvix
{

namespace kit
{
class Button;
class Label;
class ListBox;
class RadioGroup;
class TextBox;
class Window;
} // namespace kit

inline constexpr const char* kPaletteWindowName = "WinFun";

/// The captions of the two button blocks, button 1 to 9 each: the trigonometric functions, and the
/// other functions and the constants.
inline constexpr std::array<const char*, 9> kTrigonometricCaptions{
    "sin(x)", "cos(x)", "tg(x)", "arcsin(x)", "arccos(x)", "arctg(x)", "sh(x)", "ch(x)", "th(x)"};
inline constexpr std::array<const char*, 9> kOtherCaptions{"ln(x)",  "rd(x)", "sqr(x)", "lg(x)", "dr(x)",
                                                           "abs(x)", "Pi",    "e",      "e^x"};

/// The two formula fields of the main window, `txtCalc1` and `txtCalc2`.
struct FormulaFields {
    kit::TextBox* txtCalc1 = nullptr;
    kit::TextBox* txtCalc2 = nullptr;
};

/// The palette's controls, as building it made them.
struct WinFunControls {
    kit::Window* window = nullptr;
    kit::Label* lblFun = nullptr;
    kit::ListBox* lstFun = nullptr;
    kit::Label* lblFu = nullptr;
    std::array<kit::Button*, 9> butT{};
    std::array<kit::Button*, 9> butP{};
    kit::Label* lbUg = nullptr;
    kit::RadioGroup* rgMod = nullptr;
};

/// How the palette inserts into a formula field.
enum class InsertionMode {
    Replace, ///< the text replaces the field's
    AtStart, ///< before the field's text, a blank between
    AtEnd,   ///< after it, a blank between
    AtCaret, ///< at the insertion point, a blank on each side
};

/// \brief The insertion mode of `APARGRA` element 8 (1 replace, 2 start, 3 end, 4 caret; any
/// other number replaces), the one place those numbers are read.
InsertionMode insertionModeOf(int element8);

/// Where INSERTSTR puts its text.
struct InsertTarget {
    FormulaFields fields;
    int nfun = 1; ///< `NFUN`: 2 for txtCalc2, else txtCalc1
    InsertionMode mode = InsertionMode::Replace;
    kit::Window* palette = nullptr; ///< released once the text is in
};

/// \brief The field's new text when `text` goes into `old` by `mode`, `caret` characters standing
/// before the insertion point of InsertionMode::AtCaret. A blank `old` (only blanks, TABs, CRs and LFs) is
/// always replaced. The result has no trailing blanks, and a blank result is empty.
QString insertedText(const QString& old, int caret, InsertionMode mode, const QString& text);

/// \brief `INSERTSTR`: puts the text into the field `NFUN` names, after the end of its selection (or
/// at its caret) in InsertionMode::AtCaret, then releases the palette. A missing field receives nothing.
void INSERTSTR(const std::string& text, const InsertTarget& target);

/// \brief Builds WinFun over `state.AUSERF` (entry 1 selected, the insertion mode of
/// `state.APARGRA`); `state` and the fields must outlive the window. Not shown.
WinFunControls buildWinFun(AppState& state, const FormulaFields& fields);

/// \brief `STANDARTFUN`: reads the formula list into `AUSERF`, builds the palette, centres it and
/// shows it modally; returns once the palette has been closed, by an insertion or by the user.
void STANDARTFUN(AppState& state, const FormulaFields& fields);

} // namespace curvix
