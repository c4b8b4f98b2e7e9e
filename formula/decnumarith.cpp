#include "formula/decnumarith.h"

#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// Every rounding rule below depends on each double operation being rounded on its own. The build
// uses no fused multiply-add (no -march with FMA); keep it that way for this file. The one fused
// multiply-add, in the whole powers, is written out: it finds the exact error of a product.

namespace curvix
{
namespace
{

constexpr double kTwoPow52 = 4503599627370496.0;
constexpr double kTwoPow63 = 9223372036854775808.0;
// Lifts values a hair below a whole number (2.9999999999999996) to it before truncation.
constexpr double kWholeFactor = 1.0 + 0x1p-52;

constexpr std::array<double, 16> kExactPowersOfTen = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

double powerOfTen(std::uint64_t exponent)
{
    if (exponent < kExactPowersOfTen.size())
        return kExactPowersOfTen[exponent];
    return std::pow(10.0, static_cast<double>(exponent));
}

DECNUM makeDouble(double value, unsigned decimals)
{
    return DECNUM::fromDouble(value, decimals);
}

/// The integer a double holds, when it is whole and inside the 64-bit range.
bool wholeInt64(double value, std::int64_t& out)
{
    if (!(value >= -kTwoPow63 && value < kTwoPow63) || value != std::trunc(value))
        return false;
    out = static_cast<std::int64_t>(value);
    return true;
}

// ---- comparison -----------------------------------------------------------------------------

enum class Order { Less, Equal, Greater, Unordered };

Order compareIntDouble(std::int64_t i, double d)
{
    if (std::isnan(d))
        return Order::Unordered;
    if (d >= kTwoPow63)
        return Order::Less;
    if (d < -kTwoPow63)
        return Order::Greater;
    const double whole = std::trunc(d);
    const auto w = static_cast<std::int64_t>(whole);
    if (i != w)
        return i < w ? Order::Less : Order::Greater;
    if (d == whole)
        return Order::Equal;
    return d > whole ? Order::Less : Order::Greater;
}

Order flip(Order o)
{
    if (o == Order::Less)
        return Order::Greater;
    if (o == Order::Greater)
        return Order::Less;
    return o;
}

/// Exact comparison, also between a large integer and a double.
Order compare(const DECNUM& a, const DECNUM& b)
{
    if (a.isInteger() && b.isInteger())
        return a.integer < b.integer ? Order::Less : a.integer > b.integer ? Order::Greater : Order::Equal;
    if (a.isInteger())
        return compareIntDouble(a.integer, b.real);
    if (b.isInteger())
        return flip(compareIntDouble(b.integer, a.real));
    if (a.real < b.real)
        return Order::Less;
    if (a.real > b.real)
        return Order::Greater;
    return a.real == b.real ? Order::Equal : Order::Unordered;
}

} // namespace

double truncatedRemainder(const DECNUM& a, const DECNUM& b)
{
    if (a.isInteger() && b.isInteger())
        return b.integer == -1 ? 0.0 : static_cast<double>(a.integer % b.integer);
    return std::fmod(a.toDouble(), b.toDouble());
}

// ---- evaluation -----------------------------------------------------------------------------------

bool countsAsZero(const DECNUM& divisor)
{
    if (divisor.isInteger())
        return divisor.integer == 0;
    return divisor.real == 0.0 || std::isnan(divisor.real);
}

DECNUM evalAdd(const DECNUM& a, const DECNUM& b)
{
    if (a.isInteger() && b.isInteger()) {
        std::int64_t sum = 0;
        if (!__builtin_add_overflow(a.integer, b.integer, &sum))
            return DECNUM::fromInteger(sum);
        return makeDouble(a.toDouble() + b.toDouble(), 0);
    }
    return makeDouble(a.toDouble() + b.toDouble(), std::max(countOf(a), countOf(b)));
}

DECNUM evalSub(const DECNUM& a, const DECNUM& b)
{
    if (a.isInteger() && b.isInteger()) {
        std::int64_t difference = 0;
        if (!__builtin_sub_overflow(a.integer, b.integer, &difference))
            return DECNUM::fromInteger(difference);
        return makeDouble(a.toDouble() - b.toDouble(), 0);
    }
    return makeDouble(a.toDouble() - b.toDouble(), std::max(countOf(a), countOf(b)));
}

DECNUM evalMul(const DECNUM& a, const DECNUM& b)
{
    if (a.isInteger() && b.isInteger()) {
        std::int64_t product = 0;
        if (!__builtin_mul_overflow(a.integer, b.integer, &product))
            return DECNUM::fromInteger(product);
        return makeDouble(a.toDouble() * b.toDouble(), kDefaultDecimals);
    }
    return makeDouble(a.toDouble() * b.toDouble(), clampDecimals(std::uint64_t{countOf(a)} + countOf(b)));
}

DECNUM evalDiv(const DECNUM& a, const DECNUM& b)
{
    if (countsAsZero(b))
        return DECNUM::fromInteger(0);
    return makeDouble(a.toDouble() / b.toDouble(), kDefaultDecimals);
}

DECNUM evalMod(const DECNUM& a, const DECNUM& b)
{
    if (countsAsZero(b))
        return DECNUM::fromInteger(0);
    return makeDouble(truncatedRemainder(a, b), kDefaultDecimals);
}

namespace
{

/// a * b = product + error exactly, for products far from overflow and underflow.
template <bool kFused>
[[gnu::always_inline]] inline void exactProduct(double a, double b, double& product, double& error)
{
    product = a * b;
    if constexpr (kFused) {
        error = __builtin_fma(a, b, -product);
    } else {
        // Each factor split into two halves of 26 bits, whose products are exact.
        constexpr double kSplitter = 134217729.0; // 2^27 + 1
        const double ca = kSplitter * a;
        const double aHigh = ca - (ca - a);
        const double aLow = a - aHigh;
        const double cb = kSplitter * b;
        const double bHigh = cb - (cb - b);
        const double bLow = b - bHigh;
        error = ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
    }
}

/// (high + low) * factor as a new high + low, high the sum rounded.
template <bool kFused>
[[gnu::always_inline]] inline void multiplyInto(double& high, double& low, double factor)
{
    double product = 0;
    double error = 0;
    exactProduct<kFused>(high, factor, product, error);
    const double tail = low * factor + error;
    high = product + tail;
    low = tail - (high - product);
}

constexpr double kPowerLimit = 0x1p900;
constexpr double kPowerFloor = 0x1p-900;
// How far from the double the power may lie, in units of its last place: std::pow can give another
// double only beyond 1 - 0.54; the rest is far more than the error of the sum carried below.
constexpr double kSafeDistance = 0.45;

/// base^n by multiplying, where that is sure to be what std::pow gives; false otherwise.
template <bool kFused> [[gnu::always_inline]] inline bool powerByMultiplying(double base, int n, double& out)
{
    if (!(std::fabs(base) >= kPowerFloor && std::fabs(base) <= kPowerLimit))
        return false;
    // The power as an unevaluated sum high + low, one factor at a time; the sum is good to about
    // n units in the 104th bit.
    double high = base;
    double low = 0;
    exactProduct<kFused>(base, base, high, low);
    if (n == 3) {
        multiplyInto<kFused>(high, low, base);
    } else {
        for (int k = 2; k < n && std::fabs(high) <= kPowerLimit; ++k)
            multiplyInto<kFused>(high, low, base);
    }
    if (!(std::fabs(high) >= kPowerFloor && std::fabs(high) <= kPowerLimit))
        return false;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(high);
    constexpr std::uint64_t kExponentBits = 0x7ff0000000000000U;
    constexpr std::uint64_t kFractionBits = 0x000fffffffffffffU;
    // At a power of two the places on either side differ in size: left to std::pow.
    if ((bits & kFractionBits) == 0)
        return false;
    const double unit = std::bit_cast<double>(bits & kExponentBits) * 0x1p-52;
    if (!(std::fabs(low) <= kSafeDistance * unit))
        return false;
    out = high;
    return true;
}

} // namespace

[[gnu::target("fma")]] bool multipliedPowerFused(double base, int n, double& out)
{
    return powerByMultiplying<true>(base, n, out);
}

bool multipliedPowerSplit(double base, int n, double& out)
{
    return powerByMultiplying<false>(base, n, out);
}

namespace
{

// Where the processor fuses a multiplication and an addition, the error of a product takes one
// instruction; elsewhere it is found by splitting the factors. The way is chosen at the first
// power, not while the program's statics are set up: a static of another file may raise a power.
bool choosePower(double base, int n, double& out)
{
    __builtin_cpu_init();
    const auto chosen = __builtin_cpu_supports("fma") ? multipliedPowerFused : multipliedPowerSplit;
    multipliedPower.store(chosen, std::memory_order_relaxed);
    return chosen(base, n, out);
}

} // namespace

constinit std::atomic<bool (*)(double, int, double&)> multipliedPower = choosePower;

DECNUM evalPow(const DECNUM& a, const DECNUM& b)
{
    return makeDouble(powerValue(a.toDouble(), b.toDouble()), kDefaultDecimals);
}

DECNUM evalNeg(const DECNUM& a)
{
    if (a.isInteger()) {
        if (a.integer == std::numeric_limits<std::int64_t>::min())
            return makeDouble(-a.toDouble(), 0);
        return DECNUM::fromInteger(-a.integer);
    }
    return makeDouble(-a.real, countOf(a));
}

// ---- other operations -----------------------------------------------------------------------------

DECNUM numAbs(const DECNUM& a)
{
    if (a.isInteger())
        return a.integer < 0 ? evalNeg(a) : DECNUM::fromInteger(a.integer);
    return makeDouble(std::fabs(a.real), countOf(a));
}

DECNUM numInt(const DECNUM& a)
{
    if (a.isInteger())
        return a;
    double value = a.real;
    // From 2^52 on a double is whole already; the factor would only step it to the next one.
    if (std::fabs(value) < kTwoPow52)
        value *= kWholeFactor;
    value = std::trunc(value);
    std::int64_t whole = 0;
    DECNUM result = wholeInt64(value, whole) ? DECNUM::fromInteger(whole) : makeDouble(value, 0);
    return result.withWidth(a.width);
}

DECNUM numRound(const DECNUM& a, int d)
{
    if (d == 0 && a.isInteger())
        return a;
    const double value = a.toDouble();
    const auto decimals = static_cast<std::int64_t>(d);
    const double scale = powerOfTen(static_cast<std::uint64_t>(decimals < 0 ? -decimals : decimals));

    double result = 0.0;
    if (value != 0.0) {
        double t = decimals >= 0 ? value * scale : value / scale;
        if (std::isfinite(value) && !(std::fabs(t) < kTwoPow52)) {
            // Scaled this far a double has no digit left below the place rounded to; the steps
            // below would only move it (2^52 would become 2^52 + 1) or overflow to not-a-number.
            result = value;
        } else {
            t = t * 10.0;
            t = value >= 0 ? t + 5.0 : t - 5.0;
            t = t / 10.0;
            if (std::fabs(t) < kTwoPow52)
                t = t * kWholeFactor;
            t = std::trunc(t);
            if (t != 0.0)
                result = decimals >= 0 ? t / scale : t * scale;
        }
    }

    if (d > 0)
        return makeDouble(result, static_cast<unsigned>(d));
    std::int64_t whole = 0;
    if (wholeInt64(result, whole))
        return DECNUM::fromInteger(whole);
    return makeDouble(result, 0);
}

DECNUM numMax(const DECNUM& a, const DECNUM& b)
{
    const Order o = compare(a, b);
    return o == Order::Greater || o == Order::Equal ? a : b;
}

DECNUM numMin(const DECNUM& a, const DECNUM& b)
{
    return compare(a, b) == Order::Greater ? b : a;
}

DECNUM numMod(const DECNUM& a, const DECNUM& b)
{
    if (a.isInteger() && b.isInteger()) {
        if (b.integer == 0)
            return makeDouble(std::numeric_limits<double>::quiet_NaN(), kDefaultDecimals);
        std::int64_t r = b.integer == -1 ? 0 : a.integer % b.integer;
        // r and b differ in sign here, so the sum stays in range.
        if (r != 0 && ((a.integer > 0 && b.integer < 0) || (a.integer <= 0 && b.integer > 0)))
            r += b.integer;
        return makeDouble(static_cast<double>(r), kDefaultDecimals);
    }
    const double x = a.toDouble();
    const double y = b.toDouble();
    double r = std::fmod(x, y);
    if (r != 0.0 && ((x > 0 && y < 0) || (x <= 0 && y > 0)))
        r += y;
    return makeDouble(r, kDefaultDecimals);
}

} // namespace curvix
