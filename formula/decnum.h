#pragma once
// Every number of the program: a value that carries the count of decimals its text shows
// and the width of that text. The count travels with the number through every operation.

#include <cstdint>
#include <string>
#include <string_view>

namespace curvix
{

/// The count of decimals given to every computed double without a rule of its own.
inline constexpr unsigned kDefaultDecimals = 2;
/// The largest count of decimals a number keeps; larger counts (sums of many products,
/// texts with hundreds of decimals) are stored as this.
inline constexpr unsigned kMaxDecimals = 254;

struct DECNUM {
    enum class Kind { Integer, Double };

    Kind kind = Kind::Integer;
    std::int64_t integer = 0; ///< the value when kind is Integer
    double real = 0.0;        ///< the value when kind is Double
    unsigned decimals = 0;    ///< digits after the point in the own text; 0 for an integer
    unsigned width = 10;      ///< positions of the own text before the point, sign included

    /// \brief An integer with 0 decimals and the width rule's width.
    static DECNUM fromInteger(std::int64_t value);
    /// \brief A double with the given decimals and the width rule's width.
    static DECNUM fromDouble(double value, unsigned decimals = kDefaultDecimals);

    bool isInteger() const { return kind == Kind::Integer; }
    /// \brief The value as a double (an integer converted).
    double toDouble() const { return isInteger() ? static_cast<double>(integer) : real; }
    bool isNaN() const { return !isInteger() && real != real; }
};

/// \brief The width rule: 10, or 20 for values beyond the ten-position range and for not-a-number.
unsigned widthRule(const DECNUM& n);

// ---- texts -------------------------------------------------------------------------------

/// \brief The own text of n without leading blanks; "" only when that text has no positions
/// at all (width 0, no decimals). Infinities and not-a-number show asterisks.
std::string DNTEXT(const DECNUM& n);
/// \brief The own text of n right-aligned in its own width, with its own decimals.
std::string DNSTR(const DECNUM& n);
/// \brief n right-aligned in w positions with no decimals (w below 1 counts as 10).
std::string DNSTR(const DECNUM& n, int w);
/// \brief n right-aligned in w positions in all, of which d decimals and the point.
std::string DNSTR(const DECNUM& n, int w, int d);
/// \brief n laid out by a mask of "9"s with at most one point, such as "99999.99".
std::string DNMASK(const DECNUM& n, std::string_view mask);
/// \brief The number at the start of a text, with the decimals and width its text gives.
DECNUM DNVAL(std::string_view text);

/// \brief The fixed-width layout of n in `positions` with `decimals` decimals (0: no point).
std::string layoutFixed(const DECNUM& n, unsigned positions, unsigned decimals);

// ---- operations while a formula is evaluated --------------------------------------------
// A divisor that counts as zero is the evaluator's business (it sets its zero-divisor mark);
// evalDiv/evalMod and foldDiv/foldMod then give the integer 0 themselves, never a trap.

/// \brief True for a divisor that counts as zero: the integer 0, a double 0 or not-a-number.
bool countsAsZero(const DECNUM& divisor);

DECNUM evalAdd(const DECNUM& a, const DECNUM& b);
DECNUM evalSub(const DECNUM& a, const DECNUM& b);
DECNUM evalMul(const DECNUM& a, const DECNUM& b);
DECNUM evalDiv(const DECNUM& a, const DECNUM& b);
DECNUM evalMod(const DECNUM& a, const DECNUM& b);
DECNUM evalPow(const DECNUM& a, const DECNUM& b);
DECNUM evalNeg(const DECNUM& a);

// ---- folding of constant sub-expressions ------------------------------------------------

/// A constant while a formula is folded: its count may be the default mark, larger than
/// every count, which becomes kDefaultDecimals when the constant is finally evaluated.
struct FoldedConst {
    DECNUM number;
    bool defaultMark = false;

    /// \brief The number it becomes when evaluated: the mark turns into 2, width by the rule.
    DECNUM finish() const;
};

FoldedConst foldAdd(const FoldedConst& a, const FoldedConst& b);
FoldedConst foldSub(const FoldedConst& a, const FoldedConst& b);
FoldedConst foldMul(const FoldedConst& a, const FoldedConst& b);
FoldedConst foldDiv(const FoldedConst& a, const FoldedConst& b);
FoldedConst foldMod(const FoldedConst& a, const FoldedConst& b);
FoldedConst foldPow(const FoldedConst& a, const FoldedConst& b);
FoldedConst foldNeg(const FoldedConst& a);

// ---- other number operations ------------------------------------------------------------

DECNUM numAbs(const DECNUM& a);
/// \brief Whole part: a double is multiplied by 1 + 2^-52, then truncated toward zero.
DECNUM numInt(const DECNUM& a);
/// \brief Rounding half away from zero to d decimals (d may be negative).
DECNUM numRound(const DECNUM& a, int d);
DECNUM numMax(const DECNUM& a, const DECNUM& b);
DECNUM numMin(const DECNUM& a, const DECNUM& b);
/// \brief Remainder with the divisor's sign, as a double with 2 decimals (not-a-number
/// for a zero divisor).
DECNUM numMod(const DECNUM& a, const DECNUM& b);

} // namespace curvix
