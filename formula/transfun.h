#pragma once
// From the formula as the user typed it to the rewritten formula the plot command evaluates:
// comma to point, every argument letter to X, upper case, "*" before X after a digit, ")" or "I",
// "exp", SINF/COSF, X as "(X)"; then a check that the result is a formula worth plotting.
//
// Texts: the typed formula arrives as UTF-8 and is converted to Windows-1251 here, because the
// rewriting works on single bytes (the Cyrillic letters for x are the bytes 245 and 213). An
// accepted formula is plain ASCII, so the rewritten text is the same in both encodings. The
// messages handed to the message box are UTF-8.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace curvix
{

/// The message box seam: MSGMY(title, text, button captions, style) -> the button pressed.
/// The app binds it to its MSGMY; tests record the calls.
using MessageBoxFn = std::function<int(const std::string& title, const std::string& text,
                                       const std::vector<std::string>& buttons, int style)>;

/// The message for a formula without any argument letter (shown without the head line).
inline constexpr std::string_view kMissingArgumentMessage = "Отсутствует аргумент функции";
/// The start of the refusal line, followed by the formula as typed.
inline constexpr std::string_view kInvalidFormulaMessage = "Неверное выражение ";

/// Steps of the rewriting, for a Windows-1251 text.
struct FormulaRewrite {
    bool hasArgument = false; ///< whether an X stood in the text after the letters were replaced
    std::string rewritten;    ///< the rewritten text (valid when hasArgument)
    std::string checkText;    ///< the rewritten text with every X written "1"
};

/// \brief Rewrites a Windows-1251 formula text; stops after the argument test when no X is left.
FormulaRewrite rewriteFormula(std::string_view cp1251Text);

enum class FormulaCheck {
    Refused,                  ///< not a formula, or a zero divisor at x = 1
    AcceptedEvaluated,        ///< calls none of the fourteen functions; evaluated once at x = 1
    AcceptedWithoutEvaluation ///< calls one of the fourteen functions; not evaluated
};

/// \brief The check of a check text: parse; accept a call of one of the fourteen functions
/// unevaluated, else evaluate once and refuse a zero divisor. Never touches any warning text.
FormulaCheck checkFormula(std::string_view checkText);

/// What TRANSFUN decides, without showing anything.
struct TransfunResult {
    std::string rewritten; ///< empty after a refusal
    std::string message;   ///< the refusal's message text (UTF-8); empty when accepted
};

/// \brief TRANSFUN without the message box: the rewritten formula or the refusal's message.
/// `formulaUtf8` is the field's text as typed; `n` the formula's number, 1 or 2.
TransfunResult rewriteAndCheck(std::string_view formulaUtf8, int n);

/// \brief TRANSFUN: the rewritten formula, or "" after showing the refusal through `msgmy`
/// (title `cnameapp`, no button captions, style 2).
std::string TRANSFUN(std::string_view formulaUtf8, int n, const std::string& cnameapp,
                     const MessageBoxFn& msgmy);

} // namespace curvix
