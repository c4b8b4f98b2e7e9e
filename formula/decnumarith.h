#pragma once
// The arithmetic of numbers: what each operation of a formula gives, with its count of decimals,
// and the other number operations of the program.

#include "formula/decnumber.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace curvix
{

/// \brief The count an operand brings into a rule: an integer counts 0.
inline unsigned countOf(const DECNUM& n)
{
    return n.isInteger() ? 0 : clampDecimals(n.decimals);
}

// ---- operations while a formula is evaluated --------------------------------------------
// A divisor that counts as zero is the evaluator's business (it sets its zero-divisor mark);
// evalDiv/evalMod and the folding then give the integer 0 themselves, never a trap.

/// \brief True for a divisor that counts as zero: the integer 0, a double 0 or not-a-number.
bool countsAsZero(const DECNUM& divisor);

DECNUM evalAdd(const DECNUM& a, const DECNUM& b);
DECNUM evalSub(const DECNUM& a, const DECNUM& b);
DECNUM evalMul(const DECNUM& a, const DECNUM& b);
DECNUM evalDiv(const DECNUM& a, const DECNUM& b);
DECNUM evalMod(const DECNUM& a, const DECNUM& b);
DECNUM evalPow(const DECNUM& a, const DECNUM& b);
DECNUM evalNeg(const DECNUM& a);

/// \brief a - n*b with n = a/b truncated, exact, with the sign of a; b must not count as zero.
double truncatedRemainder(const DECNUM& a, const DECNUM& b);

/// The largest whole exponent that powerValue raises to by multiplying.
constexpr int kMaxWholeExponent = 64;

/// \brief True, with `n` set, for an exponent that wholePower takes: whole, from 2 to
/// kMaxWholeExponent.
inline bool wholeExponentOf(double exponent, int& n)
{
    if (!(exponent >= 2 && exponent <= kMaxWholeExponent))
        return false;
    const int whole = static_cast<int>(exponent);
    if (whole != exponent)
        return false;
    n = whole;
    return true;
}

/// \brief base^n by multiplying, for a base and a whole n from 2 to kMaxWholeExponent, where
/// the exactly rounded power lies far enough from halfway between two doubles that std::pow,
/// whose results are within 0.54 of a unit in the last place, can give only that same double;
/// false elsewhere. Set to the way that suits the processor.
extern std::atomic<bool (*)(double base, int n, double& out)> multipliedPower;
/// \brief The two ways multipliedPower can be: with fused multiply-adds (only for a processor that
/// has them) and with split factors.
bool multipliedPowerFused(double base, int n, double& out);
bool multipliedPowerSplit(double base, int n, double& out);

/// \brief base^n for a whole n from 2 to kMaxWholeExponent: the same double as std::pow(base, n)
/// (0 for a zero base).
inline double wholePower(double base, int n)
{
    if (base == 0.0)
        return 0.0;
    double value = 0;
    if (multipliedPower.load(std::memory_order_relaxed)(base, n, value))
        return value;
    return std::pow(base, static_cast<double>(n));
}

/// \brief base^exponent as the operator ^ gives it: 0 to a negative power is positive infinity,
/// 0 to a positive power is 0 (whatever the zero's sign); otherwise what std::pow gives.
inline double powerValue(double base, double exponent)
{
    if (base == 0.0 && exponent < 0.0)
        return std::numeric_limits<double>::infinity();
    if (base == 0.0 && exponent > 0.0)
        return 0.0;
    if (int n = 0; wholeExponentOf(exponent, n))
        return wholePower(base, n);
    return std::pow(base, exponent);
}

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
