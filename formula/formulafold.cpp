/*
 * Combines constant operands as FoldedConst values: a number plus a default mark that finish turns
 * into kDefaultDecimals. Two integers stay an integer where the result is exact and fits in int64.
 * Other cases compute in doubles and pick a count of decimals by operator, or set the mark. A
 * divisor for which countsAsZero holds gives the integer 0.
 */
#include "formula/formulafold.h"

#include <algorithm>
#include <limits>

namespace curvix
{
namespace
{

FoldedConst folded(const DECNUM& n, bool defaultMark = false)
{
    return FoldedConst{n, defaultMark};
}

FoldedConst foldedDouble(double value, unsigned decimals)
{
    return folded(DECNUM::fromDouble(value, decimals));
}

FoldedConst foldedDefault(double value)
{
    return folded(DECNUM::fromDouble(value, kDefaultDecimals), true);
}

// The mark counts only on a non-integer, so an integer operand never passes it on.
bool marked(const FoldedConst& c)
{
    return c.defaultMark && !c.number.isInteger();
}

/// The double's count for an integer and a double; the larger count for two doubles.
FoldedConst foldedLargerCount(double value, const FoldedConst& a, const FoldedConst& b)
{
    // With one integer operand the double alone decides, so 1 + 0.25 (count 2) gives 1.25 with
    // count 2. With two doubles either mark wins, else the larger count.
    const FoldedConst* only = a.number.isInteger() ? &b : b.number.isInteger() ? &a : nullptr;
    if (only != nullptr)
        return marked(*only) ? foldedDefault(value) : foldedDouble(value, countOf(only->number));
    if (marked(a) || marked(b))
        return foldedDefault(value);
    return foldedDouble(value, std::max(countOf(a.number), countOf(b.number)));
}

} // namespace

DECNUM FoldedConst::finish() const
{
    if (number.isInteger())
        return DECNUM::fromInteger(number.integer);
    return DECNUM::fromDouble(number.real, marked(*this) ? kDefaultDecimals : number.decimals);
}

FoldedConst foldAdd(const FoldedConst& a, const FoldedConst& b)
{
    if (a.number.isInteger() && b.number.isInteger())
        return folded(evalAdd(a.number, b.number));
    return foldedLargerCount(a.number.toDouble() + b.number.toDouble(), a, b);
}

FoldedConst foldSub(const FoldedConst& a, const FoldedConst& b)
{
    if (a.number.isInteger() && b.number.isInteger())
        return folded(evalSub(a.number, b.number));
    return foldedLargerCount(a.number.toDouble() - b.number.toDouble(), a, b);
}

FoldedConst foldMul(const FoldedConst& a, const FoldedConst& b)
{
    if (a.number.isInteger() && b.number.isInteger()) {
        std::int64_t product = 0;
        // The builtin reports int64 overflow instead of wrapping; an overflowing product such as
        // 2^62 * 4 becomes a double with 0 decimals.
        if (!__builtin_mul_overflow(a.number.integer, b.number.integer, &product))
            return folded(DECNUM::fromInteger(product));
        return foldedDouble(a.number.toDouble() * b.number.toDouble(), 0);
    }
    const double value = a.number.toDouble() * b.number.toDouble();
    if (a.number.isInteger() || b.number.isInteger())
        return foldedLargerCount(value, a, b);
    // Counts add as written decimals multiply: 0.5 * 0.25 gives 0.125 with count 3.
    const unsigned sum = countOf(a.number) + countOf(b.number);
    if (marked(a) || marked(b) || sum > kMaxDecimals)
        return foldedDefault(value);
    return foldedDouble(value, sum);
}

FoldedConst foldDiv(const FoldedConst& a, const FoldedConst& b)
{
    if (countsAsZero(b.number))
        return folded(DECNUM::fromInteger(0));
    if (a.number.isInteger() && b.number.isInteger()) {
        const std::int64_t x = a.number.integer;
        const std::int64_t y = b.number.integer;
        // INT64_MIN / -1 has no int64 result, so that pair leaves the integer path before x % y is
        // evaluated. An inexact quotient such as 7 / 2 gives 3.5 with the mark.
        const bool overflows = x == std::numeric_limits<std::int64_t>::min() && y == -1;
        if (!overflows && x % y == 0)
            return folded(DECNUM::fromInteger(x / y));
    }
    return foldedDefault(a.number.toDouble() / b.number.toDouble());
}

FoldedConst foldMod(const FoldedConst& a, const FoldedConst& b)
{
    if (countsAsZero(b.number))
        return folded(DECNUM::fromInteger(0));
    if (a.number.isInteger() && b.number.isInteger()) {
        const std::int64_t y = b.number.integer;
        // Anything modulo -1 is 0, and INT64_MIN % -1 would overflow. Otherwise C++ truncation
        // holds, so -7 % 3 gives -1.
        return folded(DECNUM::fromInteger(y == -1 ? 0 : a.number.integer % y));
    }
    return foldedDefault(truncatedRemainder(a.number, b.number));
}

FoldedConst foldPow(const FoldedConst& a, const FoldedConst& b)
{
    // Powers always take the double path and the mark, whatever the operand kinds.
    return foldedDefault(powerValue(a.number.toDouble(), b.number.toDouble()));
}

FoldedConst foldNeg(const FoldedConst& a)
{
    if (a.number.isInteger())
        return folded(evalNeg(a.number));
    return folded(evalNeg(a.number), marked(a));
}

} // namespace curvix
