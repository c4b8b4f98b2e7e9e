#pragma once
// The fourteen mathematical functions of formulas, in the angle unit the user chose, with the
// substitutes and warning lines for arguments outside their domain.
//
// Texts: every string this header hands out (the warning lines of CMESS) is UTF-8, ready for the
// Qt message box. The names the evaluator compares ("ArcSin", "Lg", ...) are plain ASCII, so the
// once-per-plot rule reads the same in UTF-8 and in Windows-1251.

#include "formula/decnum.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curvix
{

/// The angle unit of the trigonometric functions and their inverses.
enum class AngleUnit { Degrees, Radians };

/// π and 180/π as the doubles the conversions multiply by; each product is rounded to a double.
inline constexpr double kDegreesToRadians = 0.017453292519943295;
inline constexpr double kRadiansToDegrees = 57.29577951308232;

/// The value of the formula constant PI (π as a double; computed, so it shows 2 decimals).
inline constexpr double kPiValue = 3.141592653589793;
/// The formula constant E: these ten decimals as written, not the full-precision e of EXP.
inline constexpr double kEValue = 2.7182818284;
inline constexpr unsigned kEDecimals = 10;

/// The warning text CMESS of one plot: lines ended by CR LF, in the order the calls produced them.
/// ArcSin, ArcCos, Lg and Ln add their line once while the text holds it; Sqr at every offending call.
/// Use one object for the whole sampling of a plot (both formulas, every sample) and copy its
/// text() into the application's CMESS afterwards; a fresh object is an empty CMESS.
class WarningText
{
  public:
    /// \brief The collected lines, UTF-8, each ended by CR LF; empty when nothing was collected.
    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }
    /// \brief Empties the text, so that every function may warn again (the start of a plot).
    void clear();

    /// \brief Appends `line` + CR LF unless the text already holds `name` (compared with case).
    void appendOnce(std::string_view name, std::string_view line);
    /// \brief Appends `line` + CR LF.
    void append(std::string_view line);

  private:
    std::string text_;
    // Which once-per-plot names the text holds; scanning a text of thousands of Sqr lines at every
    // call would make long plots quadratic. Valid because only this class writes the text.
    std::vector<std::string> onceNames_;
};

/// The warning lines, exactly as the program shows them (without the CR LF).
inline constexpr std::string_view kArcSinWarning = "ArcSin - Выход за пределы допустимых значений";
inline constexpr std::string_view kArcCosWarning = "ArcCos - Выход за пределы допустимых значений";
inline constexpr std::string_view kLgWarning = "Lg - Выход за пределы допустимых значений";
inline constexpr std::string_view kLnWarning = "Ln - Выход за пределы допустимых значений";
inline constexpr std::string_view kSqrWarning = "Sqr - Выход за пределы допустимых значений";

/// The fourteen functions under the names the formula language calls them by.
enum class MathFunction { SINF, COSF, TG, ARCSINF, ARCCOSF, ARCTG, RD, DR, LG, LN, SQR, CH, SH, TH };

/// \brief Whether `name` reads as `upper` (an upper-case name) when a to z count as A to Z.
bool nameEquals(std::string_view name, std::string_view upper);

/// \brief The function called `name` in a formula (compared without regard to case), if any of the
/// fourteen.
std::optional<MathFunction> mathFunctionByName(std::string_view name);

/// \brief Sine in the angle unit.
DECNUM SINF(const DECNUM& x, AngleUnit angleUnit);
/// \brief Cosine in the angle unit.
DECNUM COSF(const DECNUM& x, AngleUnit angleUnit);
/// \brief Tangent in the angle unit; arguments within 0.02 rad of ±π/2 and ±3π/2 are moved to
/// 0.02 rad from the pole on their side, so the result stays within about ±50.
DECNUM TG(const DECNUM& x, AngleUnit angleUnit);
/// \brief Arcsine in the angle unit; |x| > 1 warns once per plot and counts as 1.
DECNUM ARCSINF(const DECNUM& x, AngleUnit angleUnit, WarningText& cmess);
/// \brief Arccosine in the angle unit; |x| > 1 warns once per plot and counts as 1.
DECNUM ARCCOSF(const DECNUM& x, AngleUnit angleUnit, WarningText& cmess);
/// \brief Arctangent in the angle unit.
DECNUM ARCTG(const DECNUM& x, AngleUnit angleUnit);
/// \brief Radians to degrees.
DECNUM RD(const DECNUM& x);
/// \brief Degrees to radians.
DECNUM DR(const DECNUM& x);
/// \brief Decimal logarithm; x <= 0 warns once per plot and gives the integer 0.
DECNUM LG(const DECNUM& x, WarningText& cmess);
/// \brief Natural logarithm; x <= 0 warns once per plot and gives the integer 0.
DECNUM LN(const DECNUM& x, WarningText& cmess);
/// \brief Square root; x < 0 warns at every call and gives the integer 0.
DECNUM SQR(const DECNUM& x, WarningText& cmess);
/// \brief Hyperbolic cosine; too large for a double gives positive infinity.
DECNUM CH(const DECNUM& x);
/// \brief Hyperbolic sine; too large for a double gives an infinity of x's sign.
DECNUM SH(const DECNUM& x);
/// \brief Hyperbolic tangent.
DECNUM TH(const DECNUM& x);

/// \brief Calls function `f` on `x`: the evaluator's single entry to the fourteen.
DECNUM callMathFunction(MathFunction f, const DECNUM& x, AngleUnit angleUnit, WarningText& cmess);

} // namespace curvix
