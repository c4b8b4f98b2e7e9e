/*
 * Turns numbers into fixed-width texts and reads them back. DNSTR, DNTEXT and DNMASK work out a
 * count of positions and decimals and call layoutFixed. layoutFixed splits off the whole
 * positions, gives asterisks for whatever cannot fit, and hands integers to layoutInteger and
 * doubles to layoutDouble. Both gather digits in a per-thread buffer, and compose places them.
 * DNVAL reads an integer when the text has no point and the value fits 64 bits, a double
 * otherwise, and takes a width from where the text puts its point.
 */
#include "formula/decnumtext.h"

#include "formula/blanks.h"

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

// Caps the own width that DNSTR(n) lays out before the point.
constexpr unsigned kOwnWidthLimit = 90;
// At most this many significant digits are shown; written digits beyond them become zeros after
// rounding.
constexpr std::size_t kSignificantDigits = 16;
// 2^64: a whole double below it converts exactly to std::uint64_t.
constexpr double kTwoPow64 = 18446744073709551616.0;

std::uint64_t magnitude(std::int64_t value)
{
    // Negating in unsigned arithmetic also gives 2^63 for the most negative int64, which has no
    // positive int64 counterpart.
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

std::string overflowText(unsigned positions)
{
    return std::string(positions, '*');
}

/// Digits 0..9 of an unsigned integer, most significant first.
void appendDigits(std::uint64_t value, std::vector<unsigned char>& digits)
{
    // Twenty slots hold the longest uint64. The do-while makes 0 still yield the single digit 0.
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
    if (whole < kTwoPow64) {
        appendDigits(static_cast<std::uint64_t>(whole), digits);
        return;
    }
    // Beyond 2^64, to_chars writes the whole value's digits with no point; 320 characters hold the
    // largest finite double's 309 digits.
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
    std::string text(positions, ' ');
    // The whole digits end just before the point column, with the sign just left of them; the
    // caller's fit check keeps at - 1 in range. Example: wholePositions 5, digits 4 2, minus gives
    // at 3 and the text "  -42".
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

/// The digits of the number being laid out. A plot lays out thousands of cells: one buffer per
/// thread, kept with its room, spares an allocation per text.
std::vector<unsigned char>& digitBuffer(std::size_t room)
{
    // clear keeps the capacity, and every call returns the same vector, so a caller must finish
    // with it before the next layout on its thread.
    thread_local std::vector<unsigned char> digits;
    digits.clear();
    digits.reserve(room);
    return digits;
}

std::string layoutInteger(std::int64_t value, unsigned positions, unsigned wholePositions, unsigned decimals)
{
    std::vector<unsigned char>& digits = digitBuffer(20 + std::size_t{decimals});
    appendDigits(magnitude(value), digits);
    const std::size_t wholeCount = digits.size();
    const bool minus = value < 0;
    // The sign takes a whole position: -123 needs 4.
    if (wholeCount + (minus ? 1 : 0) > wholePositions)
        return overflowText(positions);
    digits.resize(wholeCount + decimals, 0);
    return compose(digits, wholeCount, minus, positions, wholePositions, decimals);
}

std::string layoutDouble(double value, unsigned positions, unsigned wholePositions, unsigned decimals)
{
    const double absolute = std::fabs(value);
    const double whole = std::trunc(absolute);
    double fraction = absolute - whole;

    // Written digits (whole part, then the decimals), followed by the digits that continue the
    // fraction's sequence: the rounding digit and those the rule for a 4 examines.
    constexpr std::size_t kFollowing = kSignificantDigits + 1;
    std::vector<unsigned char>& digits = digitBuffer(20 + std::size_t{decimals} + kFollowing);
    appendWholeDigits(whole, digits);
    std::size_t wholeCount = digits.size();
    // Only the digits are checked here; the sign is checked after rounding, since a value that
    // rounds to zero shows none.
    if (wholeCount > wholePositions)
        return overflowText(positions);

    const std::size_t fractionDigits = std::size_t{decimals} + kFollowing;
    // Each step shifts one decimal digit out by multiplying by 10. The loop stops once the
    // fraction is exactly 0, and the resize pads zeros. Example: 0.25 gives 2 with fraction 0.5,
    // then 5 with fraction 0.
    for (std::size_t i = 0; i < fractionDigits && fraction != 0.0; ++i) {
        const double product = fraction * 10.0;
        // The product of a fraction below 1 stays below 10; the bound keeps a digit a digit.
        const int digit = std::min(static_cast<int>(product), 9);
        fraction = product - digit;
        digits.push_back(static_cast<unsigned char>(digit));
    }
    digits.resize(wholeCount + fractionDigits, 0);

    // written counts the whole digits plus the shown decimals. Leading zeros, such as the 0 of
    // 0.05, do not count toward k, the number of significant digits shown.
    std::size_t written = wholeCount + decimals;
    std::size_t firstSignificant = 0;
    while (firstSignificant < written && digits[firstSignificant] == 0)
        ++firstSignificant;
    const std::size_t k = written - firstSignificant;

    std::size_t lastShown = written - 1;
    int roundingDigit = 0;
    // With more than 16 significant digits, rounding happens at the seventeenth and the rest of
    // the written digits become zeros.
    if (k > kSignificantDigits) {
        lastShown = firstSignificant + kSignificantDigits - 1;
        roundingDigit = digits[lastShown + 1];
        std::fill(digits.begin() + static_cast<std::ptrdiff_t>(lastShown + 1),
                  digits.begin() + static_cast<std::ptrdiff_t>(written), 0);
    } else {
        roundingDigit = digits[written];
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

    // Rounds half up: 9s carry to 0 leftward. When every digit was 9, a leading 1 is inserted as
    // an extra whole digit, so 99.5 with no decimals becomes 100, or asterisks without room.
    if (roundingDigit >= 5) {
        std::size_t at = lastShown + 1;
        while (at > 0 && digits[at - 1] == 9)
            digits[--at] = 0;
        if (at > 0) {
            ++digits[at - 1];
        } else {
            if (wholeCount + 1 > wholePositions)
                return overflowText(positions);
            digits.insert(digits.begin(), 1);
            ++wholeCount;
            ++written;
        }
    }

    // A minus is shown only when some shown digit is nonzero, so -0.25 with no decimals shows 0.
    const bool shownNonZero =
        std::any_of(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(written),
                    [](unsigned char d) { return d != 0; });
    const bool minus = value < 0 && shownNonZero;
    if (wholeCount + (minus ? 1 : 0) > wholePositions)
        return overflowText(positions);
    return compose(digits, wholeCount, minus, positions, wholePositions, decimals);
}

} // namespace

std::string layoutFixed(const DECNUM& n, unsigned positions, unsigned decimals)
{
    if (positions == 0)
        return {};
    // With decimals at least one position must stay before the point.
    if (decimals > 0 && decimals >= positions - 1)
        return overflowText(positions);
    // Example: 8 positions with 2 decimals leave 5 whole positions, while 3 positions with 2
    // decimals already gave asterisks above.
    const unsigned wholePositions = decimals > 0 ? positions - decimals - 1 : positions;
    if (n.isInteger())
        return layoutInteger(n.integer, positions, wholePositions, decimals);
    if (!std::isfinite(n.real))
        return overflowText(positions);
    return layoutDouble(n.real, positions, wholePositions, decimals);
}

std::string DNSTR(const DECNUM& n)
{
    // The own text is the capped width, then the point and the decimals: width 10 with 2 decimals
    // gives 13 positions.
    const unsigned width = std::min(n.width, kOwnWidthLimit);
    const unsigned decimals = clampDecimals(n.decimals);
    const unsigned positions = decimals > 0 ? width + 1 + decimals : width;
    return layoutFixed(n, positions, decimals);
}

std::string DNSTR(const DECNUM& n, int w)
{
    const unsigned positions = w < 1 ? kNarrowWidth : static_cast<unsigned>(w);
    return layoutFixed(n, positions, 0);
}

std::string DNSTR(const DECNUM& n, int w, int d)
{
    const unsigned positions = w < 1 ? kNarrowWidth : static_cast<unsigned>(w);
    // One position cannot hold a point, so it and d of at most 0 give no decimals. w 2 with d 1
    // leaves no whole position and gives "**".
    const unsigned decimals = positions == 1 || d <= 0 ? 0 : static_cast<unsigned>(d);
    return layoutFixed(n, positions, decimals);
}

std::string DNTEXT(const DECNUM& n)
{
    std::string text = DNSTR(n);
    // For an all-blank or empty layout, find_first_not_of gives npos and the whole text is erased.
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

std::string DNMASK(const DECNUM& n, std::string_view mask)
{
    const std::size_t point = mask.find('.');
    const std::string_view before = mask.substr(0, point);
    const std::string_view after =
        point == std::string_view::npos ? std::string_view{} : mask.substr(point + 1);
    // Only the 9s count as positions; other characters are copied. "9,999.99" lays out 7 positions
    // with the point, so 1234.5 reads "1,234.50".
    const auto wholeNines = static_cast<unsigned>(std::count(before.begin(), before.end(), '9'));
    const auto decimalNines = static_cast<unsigned>(std::count(after.begin(), after.end(), '9'));
    const unsigned positions = wholeNines + decimalNines + (decimalNines > 0 ? 1 : 0);
    const std::string layout = layoutFixed(n, positions, decimalNines);

    // Each "9" takes the layout's character at its place; other mask characters stay as written.
    std::string text(mask);
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == point) {
            text[i] = '.';
            // At the point, the layout index jumps past the layout's own point to its first
            // decimal.
            from = wholeNines + 1;
        } else if (text[i] == '9') {
            text[i] = layout[from++];
        }
    }
    return text;
}

DECNUM DNVAL(std::string_view text)
{
    const std::size_t length = text.size();
    std::size_t i = 0;
    // Leading characters that isBlankCharacter accepts are skipped, then at most one sign is read.
    while (i < length && isBlankCharacter(text[i]))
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
    // decimals counts every character after the point up to the end of the text, digits or not:
    // "1.50" gives 2.
    const unsigned decimals = hasPoint ? clampDecimals(length - point - 1) : 0;

    DECNUM result;
    bool done = false;
    if (!hasPoint) {
        // Without a point, the digits become an int64 when they fit; the negative limit is 2^63,
        // so the most negative value fits. Comparing accumulated with (limit - digit) / 10 keeps
        // accumulated * 10 + digit within the limit without overflow.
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
        // A double: the digits are rebuilt into a plain text, with 0 standing in for missing whole
        // digits, so ".5" parses as 0.5.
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
        // Out of range: a nonzero whole digit means the value is too large and gives infinity;
        // otherwise it underflowed to 0. The sign is applied afterwards.
        if (parsed.ec == std::errc::result_out_of_range) {
            const bool huge =
                std::any_of(wholeDigits.begin(), wholeDigits.end(), [](char c) { return c != '0'; });
            value = huge ? std::numeric_limits<double>::infinity() : 0.0;
            if (negative)
                value = -value;
        }
        result = DECNUM::fromDouble(value, decimals);
    }

    // The width counts the characters before the point, or the whole length without one. Over 10
    // takes the width rule, and a number with 0 decimals takes the full text length, blanks and
    // sign included. "-.5" gets 2 so that "-0.5" fits instead of showing asterisks.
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
    return result.withWidth(static_cast<unsigned>(width));
}

} // namespace curvix
