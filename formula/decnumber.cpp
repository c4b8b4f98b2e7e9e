/*
 * Builds each number through factories that set its kind, value and decimal count, then take the
 * width from the width rule. Decimal counts are capped at kMaxDecimals. withWidth is the only way
 * to set a width other than the rule's.
 */
#include "formula/decnumber.h"

#include <algorithm>
#include <cmath>

namespace curvix
{
namespace
{

// The ten-position range: ten digits above zero, nine digits and a sign below. 10000000000 is
// therefore wide, and -999999999 stays narrow.
constexpr double kWideAbove = 9999999999.0;
constexpr double kWideBelow = -999999999.0;
constexpr std::int64_t kWideAboveInt = 9999999999;
constexpr std::int64_t kWideBelowInt = -999999999;

} // namespace

DECNUM DECNUM::fromInteger(std::int64_t value)
{
    DECNUM n;
    n.kind = Kind::Integer;
    n.integer = value;
    n.decimals = 0;
    n.width = widthRule(n);
    return n;
}

DECNUM DECNUM::fromDouble(double value, unsigned decimals)
{
    DECNUM n;
    n.kind = Kind::Double;
    n.real = value;
    n.decimals = clampDecimals(decimals);
    n.width = widthRule(n);
    return n;
}

DECNUM DECNUM::withWidth(unsigned ownWidth) const
{
    DECNUM n = *this;
    n.width = ownWidth;
    return n;
}

unsigned widthRule(const DECNUM& n)
{
    if (n.isInteger())
        return n.integer < kWideBelowInt || n.integer > kWideAboveInt ? kWideWidth : kNarrowWidth;
    const double v = n.real;
    return std::isnan(v) || v > kWideAbove || v < kWideBelow ? kWideWidth : kNarrowWidth;
}

unsigned clampDecimals(std::uint64_t count)
{
    return static_cast<unsigned>(std::min<std::uint64_t>(count, kMaxDecimals));
}

} // namespace curvix
