/*
 * Implements the program's number, a DECNUM that is either a 64-bit integer or a double carrying a
 * count of decimals and a display width, together with its texts, its parsing and its arithmetic.
 * DNVAL turns text into a number; the eval, fold and num functions compute new numbers from
 * numbers; DNSTR, DNTEXT and DNMASK turn a number back into text through layoutFixed. Integer
 * results stay integers until they overflow, and then become doubles. Each constructor sets the
 * width through widthRule, while DNVAL afterwards sets it from the shape of the parsed text. The
 * fold functions carry a default mark through FoldedConst, and FoldedConst::finish turns that mark
 * into the default count of decimals.
 */
#include "formula/decnum.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

// Every digit and rounding rule below depends on each double operation being rounded on its
// own. The build uses no fused multiply-add (no -march with FMA); keep it that way for this file.

namespace curvix
{
namespace
{

// In widthRule a value above kWideAbove or below kWideBelow gets kWideWidth and any other value
// gets kNarrowWidth; the two bounds are not the same distance from zero.
constexpr double kWideAbove = 9999999999.0;
constexpr double kWideBelow = -999999999.0;
constexpr std::int64_t kWideAboveInt = 9999999999;
constexpr std::int64_t kWideBelowInt = -999999999;
constexpr unsigned kWideWidth = 20;
constexpr unsigned kNarrowWidth = 10;
// DNSTR(n) never lays out a whole part wider than this, whatever width the number carries.
constexpr unsigned kOwnWidthLimit = 90;
// layoutDouble shows at most this many significant digits and writes zeros after them.
constexpr std::size_t kSignificantDigits = 16;
// From 2^52 on every double is whole; 2^63 bounds the int64 range, and 2^64 bounds the direct
// conversion to uint64 in appendWholeDigits.
constexpr double kTwoPow52 = 4503599627370496.0;
constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;
// Lifts values a hair below a whole number (2.9999999999999996) to it before truncation.
constexpr double kWholeFactor = 1.0 + 0x1p-52;

// Powers 0 to 15 come from this table without calling std::pow; powerOfTen uses std::pow for every
// larger exponent.
constexpr std::array<double, 16> kExactPowersOfTen = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

double powerOfTen(std::uint64_t exponent)
{
    if (exponent < kExactPowersOfTen.size())
        return kExactPowersOfTen[exponent];
    return std::pow(10.0, static_cast<double>(exponent));
}

// Takes a 64-bit count so that a text length or a sum of two counts is capped at kMaxDecimals
// before it is narrowed to unsigned.
unsigned clampDecimals(std::uint64_t count)
{
    return static_cast<unsigned>(std::min<std::uint64_t>(count, kMaxDecimals));
}

/// The count an operand brings into a rule: an integer counts 0.
unsigned countOf(const DECNUM& n)
{
    return n.isInteger() ? 0 : clampDecimals(n.decimals);
}

DECNUM makeDouble(double value, unsigned decimals)
{
    return DECNUM::fromDouble(value, decimals);
}

// Negates in unsigned arithmetic, so the int64 minimum gives 2^63 without a signed overflow.
std::uint64_t magnitude(std::int64_t value)
{
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

/// The integer a double holds, when it is whole and inside the 64-bit range.
bool wholeInt64(double value, std::int64_t& out)
{
    // NaN fails the range test because every comparison with it is false; -2^63 is accepted and
    // 2^63 is not, since 2^63 is just outside int64.
    if (!(value >= -kTwoPow63 && value < kTwoPow63) || value != std::trunc(value))
        return false;
    out = static_cast<std::int64_t>(value);
    return true;
}

// ---- comparison -----------------------------------------------------------------------------

enum class Order { Less, Equal, Greater, Unordered };

// Compares in the integer domain, so the result is exact even where converting i to a double would
// round it. For i = 2^53 + 1 and d = 2^53 the whole part w is 2^53 and the result is Greater. When
// the whole parts match, the fraction decides: i = 5 and d = 5.5 give Less, while i = -5 and d =
// -5.5 give Greater.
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

// Swaps the sides of a result; Equal and Unordered stay as they are.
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
    // Two doubles compare as doubles, so a NaN on either side gives Unordered.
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

// ---- fixed-width layout -----------------------------------------------------------------------

std::string overflowText(unsigned positions)
{
    // An overflowing value fills the whole field with '*' of the requested width.
    return std::string(positions, '*');
}

/// Digits 0..9 of an unsigned integer, most significant first.
void appendDigits(std::uint64_t value, std::vector<unsigned char>& digits)
{
    // Twenty places hold the largest uint64. The do-while writes one "0" for zero.
    std::array<unsigned char, 20> reversed{};
    std::size_t count = 0;
    do {
        reversed[count++] = static_cast<unsigned char>(value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        digits.push_back(reversed[--count]);
}

/// Exact digits of a whole, non-negative, finite double (up to 309 of them).
void appendWholeDigits(double whole, std::vector<unsigned char>& digits)
{
    // Above 2^64 the digits come from to_chars in fixed format with no decimals, which writes the
    // double's exact decimal value with no sign and no point; 320 characters hold the longest such
    // text.
    if (whole < kTwoPow64) {
        appendDigits(static_cast<std::uint64_t>(whole), digits);
        return;
    }
    std::array<char, 320> text{};
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), whole, std::chars_format::fixed, 0);
    for (const char* p = text.data(); p != result.ptr; ++p)
        digits.push_back(static_cast<unsigned char>(*p - '0'));
}

/// Writes whole digits right-aligned in `wholePositions`, the sign before them, and the
/// decimal digits after the point. The caller has checked that everything fits.
std::string compose(const std::vector<unsigned char>& digits, std::size_t wholeCount, bool minus,
                    unsigned positions, unsigned wholePositions, unsigned decimals)
{
    // Each position not written stays a space. The sign goes just before the first whole digit, so
    // the caller must leave room for it. Example: digits 1,2,3,4,5 with wholeCount 3, minus set,
    // positions 8, wholePositions 5 and decimals 2 give " -123.45".
    std::string text(positions, ' ');
    std::size_t at = wholePositions - wholeCount;
    if (minus)
        text[at - 1] = '-';
    for (std::size_t i = 0; i < wholeCount; ++i)
        text[at + i] = static_cast<char>('0' + digits[i]);
    if (decimals > 0) {
        text[wholePositions] = '.';
        for (std::size_t i = 0; i < decimals; ++i)
            text[wholePositions + 1 + i] = static_cast<char>('0' + digits[wholeCount + i]);
    }
    return text;
}

// An integer's decimals are always zeros. Example: -42 with positions 6 and no decimals gives "
// -42", and with positions 2 it gives "**".
std::string layoutInteger(std::int64_t value, unsigned positions, unsigned wholePositions, unsigned decimals)
{
    std::vector<unsigned char> digits;
    digits.reserve(20 + decimals);
    appendDigits(magnitude(value), digits);
    const std::size_t wholeCount = digits.size();
    const bool minus = value < 0;
    if (wholeCount + (minus ? 1 : 0) > wholePositions)
        return overflowText(positions);
    digits.resize(wholeCount + decimals, 0);
    return compose(digits, wholeCount, minus, positions, wholePositions, decimals);
}

std::string layoutDouble(double value, unsigned positions, unsigned wholePositions, unsigned decimals)
{
    // Builds the shown digits, rounds them half up at the shown last place or at 16 significant
    // digits, carries through 9s, and decides on the sign only after rounding.
    const double absolute = std::fabs(value);
    const double whole = std::trunc(absolute);
    // Subtracting the truncated value from a double is exact, so fraction holds precisely the part
    // below the point.
    double fraction = absolute - whole;

    // Written digits (whole part, then the decimals), followed by the digits that continue the
    // fraction's sequence: the rounding digit and those the rule for a 4 examines.
    constexpr std::size_t kFollowing = kSignificantDigits + 1;
    std::vector<unsigned char> digits;
    digits.reserve(20 + decimals + kFollowing);
    appendWholeDigits(whole, digits);
    std::size_t wholeCount = digits.size();
    // Only the digits are checked here; the sign is checked at the end, once rounding has settled
    // whether it is shown.
    if (wholeCount > wholePositions)
        return overflowText(positions);

    const std::size_t fractionDigits = std::size_t{decimals} + kFollowing;
    // Each step takes the next decimal digit from the rounded product of the fraction and 10. The
    // loop stops early once the fraction is exhausted, and the resize below fills the remaining
    // places with zeros.
    for (std::size_t i = 0; i < fractionDigits && fraction != 0.0; ++i) {
        const double product = fraction * 10.0;
        // The product of a fraction below 1 stays below 10; the bound keeps a digit a digit.
        const int digit = std::min(static_cast<int>(product), 9);
        fraction = product - digit;
        digits.push_back(static_cast<unsigned char>(digit));
    }
    digits.resize(wholeCount + fractionDigits, 0);

    // written counts the digits that appear in the text; firstSignificant skips their leading
    // zeros, and k is the number of significant digits among them.
    std::size_t written = wholeCount + decimals;
    std::size_t firstSignificant = 0;
    while (firstSignificant < written && digits[firstSignificant] == 0)
        ++firstSignificant;
    const std::size_t k = written - firstSignificant;

    std::size_t lastShown = written - 1;
    int roundingDigit = 0;
    // With more than 16 significant digits shown, the 17th becomes the rounding digit and every
    // shown digit after the 16th becomes zero. Example: a 17-digit whole number with no decimals
    // keeps 16 digits, rounds at the 17th and ends in 0.
    if (k > kSignificantDigits) {
        lastShown = firstSignificant + kSignificantDigits - 1;
        roundingDigit = digits[lastShown + 1];
        std::fill(digits.begin() + static_cast<std::ptrdiff_t>(lastShown + 1),
                  digits.begin() + static_cast<std::ptrdiff_t>(written), 0);
    } else {
        roundingDigit = digits[written];
        // With k significant digits shown, 16 - k digits after the 4 are examined: all but the
        // last must be 9 and the last at least 2. Example: for k = 2, the 13 digits after the 4
        // must all be 9 and the 14th at least 2. The index stays inside the digits produced above.
        if (k > 0 && k < kSignificantDigits && roundingDigit == 4) {
            // 4 followed by 9s and a last digit of 2 or more is a 5 lost to binary representation.
            const std::size_t examined = kSignificantDigits - k;
            bool lifted = digits[written + examined] >= 2;
            for (std::size_t i = 1; lifted && i < examined; ++i)
                lifted = digits[written + i] == 9;
            if (lifted)
                roundingDigit = 5;
        }
    }

    // The carry turns trailing 9s into 0s. If it runs past the first digit, a 1 is inserted at the
    // front: 9.96 with one decimal gives the digits 9,9 and the rounding digit 6, which become
    // 1,0,0 and the text "10.0". The insertion shifts every digit, so compose still finds the
    // decimals after wholeCount.
    if (roundingDigit >= 5) {
        std::size_t at = lastShown + 1;
        while (at > 0 && digits[at - 1] == 9)
            digits[--at] = 0;
        if (at > 0) {
            ++digits[at - 1];
        } else {
            // The carry adds a whole digit, which needs its own position.
            if (wholeCount + 1 > wholePositions)
                return overflowText(positions);
            digits.insert(digits.begin(), 1);
            ++wholeCount;
            ++written;
        }
    }

    // A value that shows only zeros gets no sign: -0.001 with two decimals is written as 0.00, and
    // so is -0.0.
    const bool shownNonZero =
        std::any_of(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(written),
                    [](unsigned char d) { return d != 0; });
    const bool minus = value < 0 && shownNonZero;
    if (wholeCount + (minus ? 1 : 0) > wholePositions)
        return overflowText(positions);
    return compose(digits, wholeCount, minus, positions, wholePositions, decimals);
}

} // namespace

// ---- the number ---------------------------------------------------------------------------------

DECNUM DECNUM::fromInteger(std::int64_t value)
{
    // An integer always has a count of zero.
    DECNUM n;
    n.kind = Kind::Integer;
    n.integer = value;
    n.decimals = 0;
    n.width = widthRule(n);
    return n;
}

// The count is capped at kMaxDecimals; the width follows from the value.
DECNUM DECNUM::fromDouble(double value, unsigned decimals)
{
    DECNUM n;
    n.kind = Kind::Double;
    n.real = value;
    n.decimals = clampDecimals(decimals);
    n.width = widthRule(n);
    return n;
}

// A NaN is laid out in the wide width.
unsigned widthRule(const DECNUM& n)
{
    if (n.isInteger())
        return n.integer < kWideBelowInt || n.integer > kWideAboveInt ? kWideWidth : kNarrowWidth;
    const double v = n.real;
    return std::isnan(v) || v > kWideAbove || v < kWideBelow ? kWideWidth : kNarrowWidth;
}

// ---- texts --------------------------------------------------------------------------------------

std::string layoutFixed(const DECNUM& n, unsigned positions, unsigned decimals)
{
    // A field of zero positions is the empty string.
    if (positions == 0)
        return {};
    // With decimals at least one position must stay before the point.
    if (decimals > 0 && decimals >= positions - 1)
        return overflowText(positions);
    // One position goes to the point. Example: 8 positions with 2 decimals leave 5 for the whole
    // part. The test above guarantees at least one.
    const unsigned wholePositions = decimals > 0 ? positions - decimals - 1 : positions;
    if (n.isInteger())
        return layoutInteger(n.integer, positions, wholePositions, decimals);
    // Infinities and NaN have no digits, so they appear as stars.
    if (!std::isfinite(n.real))
        return overflowText(positions);
    return layoutDouble(n.real, positions, wholePositions, decimals);
}

std::string DNSTR(const DECNUM& n)
{
    // The field is the capped width plus the point and the decimals. Example: width 10 with 2
    // decimals gives 13 positions, 10 of them for the whole part.
    const unsigned width = std::min(n.width, kOwnWidthLimit);
    const unsigned decimals = clampDecimals(n.decimals);
    const unsigned positions = decimals > 0 ? width + 1 + decimals : width;
    return layoutFixed(n, positions, decimals);
}

std::string DNSTR(const DECNUM& n, int w)
{
    // A width below 1 falls back to kNarrowWidth, and the value is written without decimals.
    const unsigned positions = w < 1 ? kNarrowWidth : static_cast<unsigned>(w);
    return layoutFixed(n, positions, 0);
}

std::string DNSTR(const DECNUM& n, int w, int d)
{
    const unsigned positions = w < 1 ? kNarrowWidth : static_cast<unsigned>(w);
    // Decimals are dropped for a one-position field and for a non-positive d. Otherwise
    // layoutFixed may still reject them: w = 2 with d = 1 gives "**".
    const unsigned decimals = positions == 1 || d <= 0 ? 0 : static_cast<unsigned>(d);
    return layoutFixed(n, positions, decimals);
}

std::string DNTEXT(const DECNUM& n)
{
    // Strips the leading spaces; the trailing decimals are kept.
    std::string text = DNSTR(n);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

std::string DNMASK(const DECNUM& n, std::string_view mask)
{
    // Only '9' characters take digits. The 9s before the first point size the whole part and the
    // 9s after it size the decimals, and the layout is made with exactly that many positions.
    const std::size_t point = mask.find('.');
    const std::string_view before = mask.substr(0, point);
    const std::string_view after =
        point == std::string_view::npos ? std::string_view{} : mask.substr(point + 1);
    const auto wholeNines = static_cast<unsigned>(std::count(before.begin(), before.end(), '9'));
    const auto decimalNines = static_cast<unsigned>(std::count(after.begin(), after.end(), '9'));
    const unsigned positions = wholeNines + decimalNines + (decimalNines > 0 ? 1 : 0);
    const std::string layout = layoutFixed(n, positions, decimalNines);

    // Each "9" takes the layout's character at its place; other mask characters stay as written.
    std::string text(mask);
    std::size_t from = 0;
    // from walks the layout and jumps past its point when the mask's point is reached. Example:
    // mask "99,999.99" with 1234.5 gives the layout " 1234.50" and the text " 1,234.50". Stars
    // from an overflow land in the 9s the same way.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == point) {
            text[i] = '.';
            from = wholeNines + 1;
        } else if (text[i] == '9') {
            text[i] = layout[from++];
        }
    }
    return text;
}

DECNUM DNVAL(std::string_view text)
{
    // Reads leading whitespace, an optional sign, the whole digits and an optional point with its
    // digits, and ignores whatever follows. Text without any digits, or empty text, gives the
    // integer 0.
    const std::size_t length = text.size();
    std::size_t i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const std::size_t wholeBegin = i;
    while (i < length && isDigit(text[i]))
        ++i;
    const std::string_view wholeDigits = text.substr(wholeBegin, i - wholeBegin);
    std::string_view fractionDigits;
    std::size_t point = std::string_view::npos;
    if (i < length && text[i] == '.') {
        point = i++;
        const std::size_t fractionBegin = i;
        while (i < length && isDigit(text[i]))
            ++i;
        fractionDigits = text.substr(fractionBegin, i - fractionBegin);
    } else {
        // Stray characters before a later point still count that point's decimals.
        point = text.find('.', i);
    }
    const bool hasPoint = point != std::string_view::npos;
    // The count takes every character after the point, not only digits: "12.50" counts 2, and so
    // does "12.5 ".
    const unsigned decimals = hasPoint ? clampDecimals(length - point - 1) : 0;

    DECNUM result;
    bool done = false;
    if (!hasPoint) {
        // Without a point the digits are read as an int64 if they fit. The bound is 2^63 for a
        // negative number, so "-9223372036854775808" becomes the int64 minimum through the
        // unsigned negation below. The test before each step keeps accumulated * 10 + digit at or
        // under the bound; a longer number becomes a double.
        const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
        std::uint64_t accumulated = 0;
        bool fits = true;
        for (char c : wholeDigits) {
            const auto digit = static_cast<std::uint64_t>(c - '0');
            if (accumulated > (limit - digit) / 10) {
                fits = false;
                break;
            }
            accumulated = accumulated * 10 + digit;
        }
        if (fits) {
            const std::int64_t value = negative ? static_cast<std::int64_t>(0 - accumulated)
                                                : static_cast<std::int64_t>(accumulated);
            result = DECNUM::fromInteger(value);
            done = true;
        }
    }
    if (!done) {
        // Rebuilds a clean number for from_chars, which accepts no '+' and no text that begins
        // with a point: ".5" is read as "0.5".
        std::string number;
        number.reserve(wholeDigits.size() + fractionDigits.size() + 3);
        if (negative)
            number += '-';
        number += wholeDigits.empty() ? std::string_view{"0"} : wholeDigits;
        if (!fractionDigits.empty()) {
            number += '.';
            number += fractionDigits;
        }
        double value = 0.0;
        const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value);
        // from_chars leaves value unchanged on a range error, so the value is chosen here:
        // infinity when a whole digit is not 0, otherwise 0, with the sign applied.
        if (parsed.ec == std::errc::result_out_of_range) {
            const bool huge =
                std::any_of(wholeDigits.begin(), wholeDigits.end(), [](char c) { return c != '0'; });
            value = huge ? std::numeric_limits<double>::infinity() : 0.0;
            if (negative)
                value = -value;
        }
        result = DECNUM::fromDouble(value, decimals);
    }

    // The width comes from the characters before the point, leading spaces and sign included. Text
    // longer than 10 before the point uses widthRule. Without decimals the whole length is used: "
    // 42" gives 3. "12.50" gives 2, ".5" gives 1, and "-.5" gives 2.
    const std::size_t beforePoint = hasPoint ? point : length;
    std::size_t width = 0;
    if (beforePoint > 10)
        width = widthRule(result);
    else if (result.decimals == 0)
        width = length;
    else if (beforePoint == 0)
        width = 1;
    else if (negative && beforePoint == 1 && result.toDouble() != 0.0)
        width = 2;
    else
        width = beforePoint;
    result.width = static_cast<unsigned>(width);
    return result;
}

// ---- evaluation -----------------------------------------------------------------------------------

bool countsAsZero(const DECNUM& divisor)
{
    // A NaN divisor is treated like zero.
    if (divisor.isInteger())
        return divisor.integer == 0;
    return divisor.real == 0.0 || std::isnan(divisor.real);
}

// Two integers add exactly, and an overflowing sum becomes a double with no decimals. Otherwise
// the larger count wins: 1.5 + 2 gives 3.5 with one decimal.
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

// Two doubles add their counts, capped: 1.25 * 0.5 has three. An overflowing integer product takes
// the default count.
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

// Division by a zero divisor gives the integer 0. Any other quotient is a double with the default
// count, even 6 / 3.
DECNUM evalDiv(const DECNUM& a, const DECNUM& b)
{
    if (countsAsZero(b))
        return DECNUM::fromInteger(0);
    return makeDouble(a.toDouble() / b.toDouble(), kDefaultDecimals);
}

namespace
{

/// a - n*b with n = a/b truncated, exact, with the sign of a; b must not count as zero.
double truncatedRemainder(const DECNUM& a, const DECNUM& b)
{
    // The remainder takes the sign of a: -7 and 2 give -1. A divisor of -1 always leaves 0, and it
    // is kept away from %, where the int64 minimum would overflow.
    if (a.isInteger() && b.isInteger())
        return b.integer == -1 ? 0.0 : static_cast<double>(a.integer % b.integer);
    return std::fmod(a.toDouble(), b.toDouble());
}

// Zero to a negative power always gives +infinity, and zero to a positive power gives +0 whatever
// the sign of the zero.
double power(double base, double exponent)
{
    if (base == 0.0 && exponent < 0.0)
        return std::numeric_limits<double>::infinity();
    if (base == 0.0 && exponent > 0.0)
        return 0.0;
    return std::pow(base, exponent);
}

} // namespace

DECNUM evalMod(const DECNUM& a, const DECNUM& b)
{
    if (countsAsZero(b))
        return DECNUM::fromInteger(0);
    return makeDouble(truncatedRemainder(a, b), kDefaultDecimals);
}

DECNUM evalPow(const DECNUM& a, const DECNUM& b)
{
    return makeDouble(power(a.toDouble(), b.toDouble()), kDefaultDecimals);
}

// The int64 minimum has no int64 negation, so it becomes the double 2^63 with no decimals.
DECNUM evalNeg(const DECNUM& a)
{
    if (a.isInteger()) {
        if (a.integer == std::numeric_limits<std::int64_t>::min())
            return makeDouble(-a.toDouble(), 0);
        return DECNUM::fromInteger(-a.integer);
    }
    return makeDouble(-a.real, countOf(a));
}

// ---- folding --------------------------------------------------------------------------------------

namespace
{

// The mark says that the double's count is the default one; marked ignores it on an integer.
FoldedConst folded(const DECNUM& n, bool defaultMark = false)
{
    return FoldedConst{n, defaultMark};
}

FoldedConst foldedDouble(double value, unsigned decimals)
{
    return folded(makeDouble(value, decimals));
}

FoldedConst foldedDefault(double value)
{
    return folded(makeDouble(value, kDefaultDecimals), true);
}

bool marked(const FoldedConst& c)
{
    return c.defaultMark && !c.number.isInteger();
}

/// The double's count for an integer and a double; the larger count for two doubles.
FoldedConst foldedLargerCount(double value, const FoldedConst& a, const FoldedConst& b)
{
    // A mark on either double makes the result marked. Example: a marked 1/3 plus 2 stays marked,
    // while 0.5 plus 0.25 gets two decimals.
    const FoldedConst* only = a.number.isInteger() ? &b : b.number.isInteger() ? &a : nullptr;
    if (only != nullptr)
        return marked(*only) ? foldedDefault(value) : foldedDouble(value, countOf(only->number));
    if (marked(a) || marked(b))
        return foldedDefault(value);
    return foldedDouble(value, std::max(countOf(a.number), countOf(b.number)));
}

} // namespace

// A marked double is given kDefaultDecimals, and the width is computed again for the final value.
DECNUM FoldedConst::finish() const
{
    DECNUM n = number;
    if (marked(*this))
        n.decimals = kDefaultDecimals;
    n.width = widthRule(n);
    return n;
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

// Unlike evalMul, an overflowing integer product folds to a double with no decimals. Two doubles
// add their counts, as evaluation does, but a sum above kMaxDecimals or a marked operand gives a
// marked result instead.
FoldedConst foldMul(const FoldedConst& a, const FoldedConst& b)
{
    if (a.number.isInteger() && b.number.isInteger()) {
        std::int64_t product = 0;
        if (!__builtin_mul_overflow(a.number.integer, b.number.integer, &product))
            return folded(DECNUM::fromInteger(product));
        return foldedDouble(a.number.toDouble() * b.number.toDouble(), 0);
    }
    const double value = a.number.toDouble() * b.number.toDouble();
    if (a.number.isInteger() || b.number.isInteger())
        return foldedLargerCount(value, a, b);
    const unsigned sum = countOf(a.number) + countOf(b.number);
    if (marked(a) || marked(b) || sum > kMaxDecimals)
        return foldedDefault(value);
    return foldedDouble(value, sum);
}

// An integer quotient that comes out whole stays an integer: 6 / 3 gives 2, while 7 / 2 gives a
// marked 3.5. The overflow test runs first, so the % never sees the int64 minimum with -1.
FoldedConst foldDiv(const FoldedConst& a, const FoldedConst& b)
{
    if (countsAsZero(b.number))
        return folded(DECNUM::fromInteger(0));
    if (a.number.isInteger() && b.number.isInteger()) {
        const std::int64_t x = a.number.integer;
        const std::int64_t y = b.number.integer;
        const bool overflows = x == std::numeric_limits<std::int64_t>::min() && y == -1;
        if (!overflows && x % y == 0)
            return folded(DECNUM::fromInteger(x / y));
    }
    return foldedDefault(a.number.toDouble() / b.number.toDouble());
}

// Unlike evalMod, two integers fold to an integer remainder.
FoldedConst foldMod(const FoldedConst& a, const FoldedConst& b)
{
    if (countsAsZero(b.number))
        return folded(DECNUM::fromInteger(0));
    if (a.number.isInteger() && b.number.isInteger()) {
        const std::int64_t y = b.number.integer;
        return folded(DECNUM::fromInteger(y == -1 ? 0 : a.number.integer % y));
    }
    return foldedDefault(truncatedRemainder(a.number, b.number));
}

// Every folded power is a marked double.
FoldedConst foldPow(const FoldedConst& a, const FoldedConst& b)
{
    return foldedDefault(power(a.number.toDouble(), b.number.toDouble()));
}

// Negating a double keeps its mark.
FoldedConst foldNeg(const FoldedConst& a)
{
    if (a.number.isInteger())
        return folded(evalNeg(a.number));
    return folded(evalNeg(a.number), marked(a));
}

// ---- other operations -----------------------------------------------------------------------------

DECNUM numAbs(const DECNUM& a)
{
    // A negative int64 minimum passes through evalNeg and becomes a double.
    if (a.isInteger())
        return a.integer < 0 ? evalNeg(a) : DECNUM::fromInteger(a.integer);
    return makeDouble(std::fabs(a.real), countOf(a));
}

// Truncates toward zero. The result is an integer when it fits int64 and otherwise a double with
// no decimals; either way it keeps the input's width.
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
    result.width = a.width;
    return result;
}

// Rounds half away from zero at d places, where d may be negative. Example: 1.25 with d = 1 scales
// to 12.5, then 125 + 5 = 130, which becomes 13 and then 1.3. 1250 with d = -2 scales to 12.5,
// rounds to 13 and gives the integer 1300.
DECNUM numRound(const DECNUM& a, int d)
{
    if (d == 0 && a.isInteger())
        return a;
    const double value = a.toDouble();
    const auto decimals = static_cast<std::int64_t>(d);
    // The exponent is negated as int64, so the int minimum does not overflow.
    const double scale = powerOfTen(static_cast<std::uint64_t>(decimals < 0 ? -decimals : decimals));

    double result = 0.0;
    // Zero stays zero. A result that truncates to zero also stays +0: -0.004 rounded to two places
    // gives 0, not -0.
    if (value != 0.0) {
        double t = decimals >= 0 ? value * scale : value / scale;
        // Non-finite values take the second branch and come out unchanged, as infinity or NaN.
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

    // A positive d always gives a double with d decimals, even when the value is whole. Otherwise
    // the result is an integer if it fits.
    if (d > 0)
        return makeDouble(result, static_cast<unsigned>(d));
    std::int64_t whole = 0;
    if (wholeInt64(result, whole))
        return DECNUM::fromInteger(whole);
    return makeDouble(result, 0);
}

// On Equal the first operand is returned; on Unordered, as with a NaN, the second is.
DECNUM numMax(const DECNUM& a, const DECNUM& b)
{
    const Order o = compare(a, b);
    return o == Order::Greater || o == Order::Equal ? a : b;
}

// Only Greater picks b, so equal or unordered operands give a.
DECNUM numMin(const DECNUM& a, const DECNUM& b)
{
    return compare(a, b) == Order::Greater ? b : a;
}

// The result takes the sign of the divisor: -7 mod 3 gives 2, and 7 mod -3 gives -2. An integer
// zero divisor gives NaN, and every result is a double with the default count.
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
