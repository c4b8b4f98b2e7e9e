/*
 * Tests the DECNUM number, which is either an integer or a double carrying a decimal count and a
 * width. Covered are how it is laid out in fixed positions (layoutFixed, DNSTR, DNMASK), its own
 * text and width, how it is read from text, and the decimal counts that evaluation (eval*) and
 * constant folding (fold*) give results. Also tested are the whole-part, rounding, min/max,
 * remainder and absolute-value helpers, and the whole-power routines, which are held to std::pow
 * bit for bit. Most tests are parameterised tables. The robustness tests sweep random doubles,
 * widths and byte strings, checking only sizes, limits and read-back accuracy.
 */
#include "formula/decnum.h"
#include "formula/formulafold.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace curvix
{
namespace
{

// Edge values used by many of the tables below.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t kMinInt = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMaxInt = std::numeric_limits<std::int64_t>::max();

DECNUM I(std::int64_t v)
{
    return DECNUM::fromInteger(v);
}
// The default count prints kPi as "3.14", and "sum of counts 255 becomes the default" finishes
// with 2, so the tables rely on kDefaultDecimals being 2.
DECNUM D(double v, unsigned decimals = kDefaultDecimals)
{
    return DECNUM::fromDouble(v, decimals);
}
// CI and CD wrap numbers as FoldedConst, the operand type of the fold* functions.
FoldedConst CI(std::int64_t v)
{
    return FoldedConst{I(v)};
}
FoldedConst CD(double v, unsigned decimals)
{
    return FoldedConst{D(v, decimals)};
}

// kPi keeps the default count, so its own text is "3.14"; kE carries ten decimals and prints all
// of them.
const DECNUM kPi = D(3.141592653589793);
const DECNUM kE = D(2.7182818284, 10);

// ---- the fixed-width layout -----------------------------------------------------------------

struct LayoutCase {
    const char* what;
    DECNUM number;
    // positions is the full length of the text, counting sign, point and leading blanks.
    unsigned positions;
    unsigned decimals;
    std::string text;
};

class Layout : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(Layout, Text)
{
    const LayoutCase& c = GetParam();
    // layoutFixed always returns exactly positions characters: the number right-aligned, or all
    // stars when it does not fit.
    EXPECT_EQ(layoutFixed(c.number, c.positions, c.decimals), c.text) << c.what;
}

// Halves round away from zero: 0.125 gives 0.13 and -0.5 gives -1. A negative value that rounds to
// zero loses its sign, so -0.4 shows as "0".
INSTANTIATE_TEST_SUITE_P(HalfAwayFromZero, Layout,
                         testing::Values(LayoutCase{"0.125 rounds up", D(0.125), 4, 2, "0.13"},
                                         LayoutCase{"-0.125 rounds away", D(-0.125), 5, 2, "-0.13"},
                                         LayoutCase{"0.625", D(0.625), 4, 2, "0.63"},
                                         LayoutCase{"2.5 without decimals", D(2.5), 3, 0, "  3"},
                                         LayoutCase{"-0.5 without decimals", D(-0.5), 3, 0, " -1"},
                                         LayoutCase{"-0.4 without decimals keeps no sign", D(-0.4), 3, 0,
                                                    "  0"},
                                         LayoutCase{"3.14159 to 4", D(3.14159, 5), 8, 4, "  3.1416"}));

// The double nearest 1.005 lies just below it, yet 1.01 is expected, like 2.675 → 2.68 and 8.995 →
// 9.00. So rounding follows the number's short decimal digits, not its exact binary value. A value
// whose digits really hold a 4 followed by a few 9s, such as 1.00499999999, still rounds down.
INSTANTIATE_TEST_SUITE_P(
    RoundingDigitFour, Layout,
    testing::Values(LayoutCase{"1.005 stored below the half", D(1.005), 4, 2, "1.01"},
                    LayoutCase{"1.45 with 1", D(1.45), 3, 1, "1.5"},
                    LayoutCase{"2.675", D(2.675), 4, 2, "2.68"}, LayoutCase{"8.995", D(8.995), 4, 2, "9.00"},
                    LayoutCase{"0.015", D(0.015), 4, 2, "0.02"},
                    LayoutCase{"-1.95 with 1", D(-1.95), 5, 1, " -2.0"},
                    LayoutCase{"a real 4 followed by few 9s", D(1.00499999999), 4, 2, "1.00"},
                    LayoutCase{"0.449999 with 1", D(0.449999), 3, 1, "0.4"},
                    LayoutCase{"no rule when nothing significant is shown", D(0.004999999999999999), 4, 2,
                               "0.00"}));

// Digits are produced only up to the 16th significant one, and later places print as zeros. So 1/3
// with 20 decimals ends in "0000", and a double above 2^53 shows 16 digits then zeros, while an
// integer of 17 digits shows all of them.
INSTANTIATE_TEST_SUITE_P(
    SixteenDigits, Layout,
    testing::Values(
        LayoutCase{"0.1 + 0.2 with 17", D(0.1 + 0.2), 19, 17, "0.30000000000000000"},
        LayoutCase{"1/3 with 20", D(1.0 / 3.0), 22, 20, "0.33333333333333330000"},
        LayoutCase{"1234567890123.4567 with 4", D(1234567890123.4567), 18, 4, "1234567890123.4570"},
        LayoutCase{"a double above 2^53", D(1.2345678901234567e16), 20, 2, "12345678901234570.00"},
        LayoutCase{"an integer shows all its digits", I(12345678901234567), 20, 2, "12345678901234567.00"},
        LayoutCase{"decimals come from repeated x10, which drifts", D(0.99999999999999989), 22, 20,
                   "0.99999999999999980000"},
        LayoutCase{"a fraction a hair below 1", D(0.99999999999999989), 4, 2, "1.00"},
        LayoutCase{"largest double", D(1.7976931348623157e308), 309, 0,
                   "1797693134862316" + std::string(293, '0')}));

// Rounding up can add a digit before the point: 9.995 becomes 10.00, which needs 5 positions, so
// in 4 it turns to stars. The extra digit may take a position that would otherwise be a leading
// blank.
INSTANTIATE_TEST_SUITE_P(Carries, Layout,
                         testing::Values(LayoutCase{"9.995 in 5", D(9.995), 5, 2, "10.00"},
                                         LayoutCase{"9.995 in 4 overflows", D(9.995), 4, 2, "****"},
                                         LayoutCase{"99.96 in 5 with 1", D(99.96), 5, 1, "100.0"},
                                         LayoutCase{"-9.96 in 5 with 1", D(-9.96), 5, 1, "-10.0"},
                                         LayoutCase{"-9.96 in 4 overflows", D(-9.96), 4, 1, "****"},
                                         LayoutCase{"0.995 in 4", D(0.995), 4, 2, "1.00"},
                                         LayoutCase{"9.6 in 1 overflows", D(9.6), 1, 0, "*"},
                                         LayoutCase{"a carry into a blank", D(9999999999.999), 23, 2,
                                                    "         10000000000.00"}));

// A minus sign appears only when a nonzero digit is shown, and it needs a position of its own.
// -0.5 with 2 decimals needs 5 positions, so in 4 it overflows. The smallest integer has 19 digits
// plus the sign, so it fits 20 positions but not 19.
INSTANTIATE_TEST_SUITE_P(
    Signs, Layout,
    testing::Values(LayoutCase{"-0.001 shows only zeros", D(-0.001), 5, 2, " 0.00"},
                    LayoutCase{"negative zero", D(-0.0), 5, 2, " 0.00"},
                    LayoutCase{"-0.005 rounds to a digit", D(-0.005), 5, 2, "-0.01"},
                    LayoutCase{"-0.5 without room for the sign", D(-0.5), 4, 2, "****"},
                    LayoutCase{"-0.5 in 5", D(-0.5), 5, 2, "-0.50"},
                    LayoutCase{"integer -7 in 1", I(-7), 1, 0, "*"},
                    LayoutCase{"integer -7 in 2", I(-7), 2, 0, "-7"},
                    LayoutCase{"smallest integer", I(kMinInt), 20, 0, "-9223372036854775808"},
                    LayoutCase{"smallest integer, no room", I(kMinInt), 19, 0, "*******************"}));

// Zero positions give an empty text. A value needs at least one place before the point: 0.5 with 2
// decimals needs 4, so 3 gives stars. Infinity and not-a-number are always stars.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Layout,
    testing::Values(LayoutCase{"no positions", D(1.0), 0, 0, ""},
                    LayoutCase{"no place before the point", D(0.5), 3, 2, "***"},
                    LayoutCase{"infinity", D(kInf), 6, 2, "******"},
                    LayoutCase{"not-a-number", D(kNaN), 3, 0, "***"},
                    LayoutCase{"tiny subnormal", D(std::numeric_limits<double>::denorm_min()), 6, 3,
                               " 0.000"},
                    LayoutCase{"1e308 does not fit 20", D(1e308), 20, 0, "********************"}));

// ---- DNTEXT and the width rule ----------------------------------------------------------------

struct TextCase {
    const char* what;
    DECNUM number;
    std::string text;
};

class OwnText : public testing::TestWithParam<TextCase>
{
};

TEST_P(OwnText, DNTEXT)
{
    // DNTEXT is the number's own text, unpadded and with its own decimal count; the shown widths
    // are the ones the width rule gives.
    EXPECT_EQ(DNTEXT(GetParam().number), GetParam().text) << GetParam().what;
}

// A real of width 20 with the default 2 decimals takes 20 + 1 + 2 = 23 positions, so an overflow
// gives 23 stars.
const std::string k23Stars(23, '*');

// 9.99e19 has 20 digits before the point and fits width 20, while 1e20 needs 21 and overflows. The
// largest integer prints all 19 digits.
INSTANTIATE_TEST_SUITE_P(
    Values, OwnText,
    testing::Values(TextCase{"E", kE, "2.7182818284"}, TextCase{"PI", kPi, "3.14"},
                    TextCase{"integer 0", I(0), "0"},
                    TextCase{"integer -999999999 in width 10", I(-999999999), "-999999999"},
                    TextCase{"integer -1000000000 in width 20", I(-1000000000), "-1000000000"},
                    TextCase{"9.99e19", D(9.99e19), "99900000000000000000.00"},
                    TextCase{"1e20 overflows", D(1e20), k23Stars}, TextCase{"infinity", D(kInf), k23Stars},
                    TextCase{"minus infinity", D(-kInf), k23Stars},
                    TextCase{"not-a-number", D(kNaN), k23Stars},
                    TextCase{"-1e9 double", D(-1e9), "-1000000000.00"},
                    TextCase{"9999999999.999 gains a digit", D(9999999999.999), "10000000000.00"},
                    TextCase{"largest integer", I(kMaxInt), "9223372036854775807"}));

// Width is 10 while the value fits ten positions, from -999999999 up to 9999999999, and 20
// otherwise. Doubles follow the same bounds, so 9999999999.5 and -999999999.5 already get 20.
// Not-a-number and both infinities get 20. The second check shows that each builder sets width by
// this rule.
TEST(WidthRule, BoundsOfTheTenPositionRange)
{
    struct Case {
        DECNUM number;
        unsigned width;
    };
    const std::vector<Case> cases = {
        {I(9999999999), 10},   {I(10000000000), 20},  {I(-999999999), 10},   {I(-1000000000), 20},
        {D(9999999999.0), 10}, {D(9999999999.5), 20}, {D(-999999999.0), 10}, {D(-999999999.5), 20},
        {D(kNaN), 20},         {D(kInf), 20},         {D(-kInf), 20},        {D(0.0), 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(widthRule(c.number), c.width) << c.number.toDouble();
        EXPECT_EQ(c.number.width, c.width);
    }
}

// ---- DNSTR ----------------------------------------------------------------------------------------

struct StrCase {
    const char* what;
    // A builder function lets a row set fields by hand, as the capped-width row does, before
    // formatting.
    std::function<std::string()> make;
    std::string text;
};

class Str : public testing::TestWithParam<StrCase>
{
};

TEST_P(Str, Text)
{
    EXPECT_EQ(GetParam().make(), GetParam().text) << GetParam().what;
}

// A width without decimals shows no decimals, so D(2.5) in 10 gives "3". Width 1 ignores the
// decimals asked for, a width below 1 counts as 10, and negative decimals mean none. Decimals that
// leave no place before the point give stars. A number's own width is capped at 90, so width 1000
// gives 89 blanks and "1".
INSTANTIATE_TEST_SUITE_P(
    Forms, Str,
    testing::Values(StrCase{"5 in 3", [] { return DNSTR(I(5), 3); }, "  5"},
                    StrCase{"1000 in 3", [] { return DNSTR(I(1000), 3); }, "***"},
                    StrCase{"own width and decimals", [] { return DNSTR(D(3.75)); }, "         3.75"},
                    StrCase{"-1.95 in 5 with 1", [] { return DNSTR(D(-1.95), 5, 1); }, " -2.0"},
                    StrCase{"3.14159 in 8 with 4", [] { return DNSTR(D(3.14159, 5), 8, 4); }, "  3.1416"},
                    StrCase{"integer with decimals", [] { return DNSTR(I(7), 6, 2); }, "  7.00"},
                    StrCase{"2.5 in 10", [] { return DNSTR(D(2.5), 10); }, "         3"},
                    StrCase{"0.5 in 4 with 2", [] { return DNSTR(D(0.5), 4, 2); }, "0.50"},
                    StrCase{"-0.5 in 4 with 2", [] { return DNSTR(D(-0.5), 4, 2); }, "****"},
                    StrCase{"9.6 in 1", [] { return DNSTR(D(9.6), 1, 0); }, "*"},
                    StrCase{"width 1 ignores decimals", [] { return DNSTR(D(1.5), 1, 2); }, "2"},
                    StrCase{"width below 1 counts as 10", [] { return DNSTR(I(42), 0); }, "        42"},
                    StrCase{"width below 1 counts as 10, with decimals", [] { return DNSTR(I(42), -3, 2); },
                            "     42.00"},
                    StrCase{"negative decimals mean none", [] { return DNSTR(D(2.4), 3, -1); }, "  2"},
                    StrCase{"decimals filling the width", [] { return DNSTR(D(1.0), 3, 2); }, "***"},
                    StrCase{"decimals beyond the width", [] { return DNSTR(D(1.0), 3, 1000); }, "***"},
                    StrCase{"formula number as one digit", [] { return DNSTR(I(2), 1); }, "2"},
                    StrCase{"own width capped at 90",
                            [] {
                                DECNUM n = I(1);
                                // The width is set past the cap by hand, since no builder produces
                                // it.
                                n.width = 1000;
                                return DNSTR(n);
                            },
                            std::string(89, ' ') + "1"},
                    StrCase{"width 0 and no decimals", [] { return DNSTR(DNVAL("")); }, ""}));

// ---- DNMASK ---------------------------------------------------------------------------------------

struct MaskCase {
    DECNUM number;
    const char* mask;
    const char* text;
};

class Mask : public testing::TestWithParam<MaskCase>
{
};

TEST_P(Mask, Text)
{
    const MaskCase& c = GetParam();
    // Each 9 in the mask is one position. The point stays where the mask puts it, and a minus sign
    // takes a digit position.
    EXPECT_EQ(DNMASK(c.number, c.mask), c.text) << c.number.toDouble() << " by " << c.mask;
}

// An overflow keeps the point and stars every other position, as in "*****.**". -0.004 rounds to
// zero and loses its sign. ".99" leaves no place before the point and is always stars, a trailing
// point is kept as in "  7.", and an empty mask gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    Examples, Mask,
    testing::Values(MaskCase{D(3.75), "99999.99", "    3.75"}, MaskCase{D(-3.75), "99999.99", "   -3.75"},
                    MaskCase{I(0), "99999.99", "    0.00"}, MaskCase{D(12345.678, 3), "99999.99", "12345.68"},
                    MaskCase{D(0.005, 3), "99999.99", "    0.01"},
                    MaskCase{D(-0.004, 3), "99999.99", "    0.00"},
                    MaskCase{D(99999.995, 3), "99999.99", "*****.**"},
                    MaskCase{D(-9999.995, 3), "99999.99", "*****.**"},
                    MaskCase{I(-10000), "99999.99", "*****.**"}, MaskCase{I(123456), "99999.99", "*****.**"},
                    MaskCase{D(kInf), "99999.99", "*****.**"}, MaskCase{D(kNaN), "99999.99", "*****.**"},
                    MaskCase{D(0.1, 1), "999.99", "  0.10"}, MaskCase{I(1000), "999.99", "***.**"},
                    MaskCase{D(0.5, 1), "999", "  1"}, MaskCase{D(7.0), "999.", "  7."},
                    MaskCase{D(0.5), ".99", ".**"}, MaskCase{I(5), "", ""}));

// ---- DNVAL ----------------------------------------------------------------------------------------

struct ValCase {
    const char* text;
    bool integer;
    double value;
    unsigned decimals;
    // The expected widths are exactly those the read gives, blanks before the digits included
    // where the table shows them.
    unsigned width;
};

class Val : public testing::TestWithParam<ValCase>
{
};

TEST_P(Val, Reads)
{
    const ValCase& c = GetParam();
    const DECNUM n = DNVAL(c.text);
    EXPECT_EQ(n.isInteger(), c.integer) << '"' << c.text << '"';
    EXPECT_EQ(n.toDouble(), c.value) << '"' << c.text << '"';
    EXPECT_EQ(n.decimals, c.decimals) << '"' << c.text << '"';
    EXPECT_EQ(n.width, c.width) << '"' << c.text << '"';
}

// A text with a point reads as a double even when its value is whole ("2."), and a text without
// one reads as an integer. An unreadable text reads as the integer 0. A text past the 64-bit range
// becomes a double, so 9223372036854775808, one above the largest integer, is not an integer.
INSTANTIATE_TEST_SUITE_P(
    Examples, Val,
    testing::Values(ValCase{"12.5", false, 12.5, 1, 2}, ValCase{"  -2.00", false, -2.0, 2, 4},
                    ValCase{"3", true, 3, 0, 1}, ValCase{".5", false, 0.5, 1, 1},
                    ValCase{"2.", false, 2, 0, 2}, ValCase{"0.10", false, 0.1, 2, 1},
                    ValCase{"abc", true, 0, 0, 3}, ValCase{"", true, 0, 0, 0},
                    ValCase{"\t\r\n 42", true, 42, 0, 6}, ValCase{"-0", true, 0, 0, 2},
                    ValCase{"-0.00", false, 0.0, 2, 2}, ValCase{"+7", true, 7, 0, 2},
                    ValCase{"99999999999999999999", false, 1e20, 0, 20}, ValCase{"-.5", false, -0.5, 1, 2},
                    ValCase{"-.0", false, 0.0, 1, 1}, ValCase{"12345678901.5", false, 12345678901.5, 1, 20},
                    ValCase{"9223372036854775807", true, 9223372036854775807.0, 0, 20},
                    ValCase{"-9223372036854775808", true, -9223372036854775808.0, 0, 20},
                    ValCase{"9223372036854775808", false, 9223372036854775808.0, 0, 20}));

// The value stops at the first stray character, but every character after the first point counts
// as a decimal. So "1.5x7" is 1.5 with 3 decimals, and "2.5  " counts its trailing blanks. An
// exponent or a comma ends the number, and a doubled or detached sign reads as 0.
INSTANTIATE_TEST_SUITE_P(StrayCharacters, Val,
                         testing::Values(ValCase{"12a.345", false, 12, 3, 3},
                                         ValCase{"1.5x7", false, 1.5, 3, 1},
                                         ValCase{"1.2.3", false, 1.2, 3, 1},
                                         ValCase{"2.5  ", false, 2.5, 3, 1}, ValCase{"1e5", true, 1, 0, 3},
                                         ValCase{"1,5", true, 1, 0, 3}, ValCase{"--5", true, 0, 0, 3},
                                         ValCase{"- 5", true, 0, 0, 3}));

// -0.00 loses its sign in print, and a read overflow prints as 20 stars. "  -2.00" lays out back
// as itself, and "1.5x7" keeps its 3 counted decimals.
TEST(Val, OwnTextsOfReadNumbers)
{
    EXPECT_EQ(DNTEXT(DNVAL("-0.00")), "0.00");
    EXPECT_EQ(DNTEXT(DNVAL("99999999999999999999")), std::string(20, '*'));
    EXPECT_EQ(DNTEXT(DNVAL("")), "");
    EXPECT_EQ(DNSTR(DNVAL("  -2.00")), "  -2.00");
    EXPECT_EQ(DNTEXT(DNVAL("1.5x7")), "1.500");
}

// A hundred thousand digits overflow to infinity with width 20. Four hundred zeros after the point
// underflow to 0, the count is capped at kMaxDecimals, and the text shows no sign. Five thousand
// leading blanks do not make the width grow past 10.
TEST(Val, ExtremeTexts)
{
    const std::string manyDigits(100000, '7');
    const DECNUM huge = DNVAL(manyDigits);
    EXPECT_FALSE(huge.isInteger());
    EXPECT_EQ(huge.real, kInf);
    EXPECT_EQ(huge.width, 20u);

    const DECNUM tiny = DNVAL("-0." + std::string(400, '0') + "1");
    EXPECT_EQ(tiny.real, 0.0);
    EXPECT_EQ(tiny.decimals, kMaxDecimals);
    EXPECT_EQ(DNTEXT(tiny), "0." + std::string(kMaxDecimals, '0'));

    const DECNUM blanks = DNVAL(std::string(5000, ' ') + "3");
    EXPECT_EQ(blanks.integer, 3);
    EXPECT_EQ(blanks.width, 10u);
}

// ---- evaluation and folding: the counts of decimals ----------------------------------------------
// How the two combine in a formula is the evaluator's table (formulaeval_test).

struct CountCase {
    const char* what;
    std::function<DECNUM()> compute;
    bool integer;
    double value;
    // The decimal count the result carries: the places its own text will show.
    unsigned decimals;
};

class Counts : public testing::TestWithParam<CountCase>
{
};

TEST_P(Counts, KindValueAndDecimals)
{
    const CountCase& c = GetParam();
    const DECNUM n = c.compute();
    EXPECT_EQ(n.isInteger(), c.integer) << c.what;
    if (std::isnan(c.value))
        EXPECT_TRUE(std::isnan(n.toDouble())) << c.what;
    else
        EXPECT_EQ(n.toDouble(), c.value) << c.what;
    EXPECT_EQ(n.decimals, c.decimals) << c.what;
    // Every result, whatever the operation, must also carry the width its value gives under the
    // width rule.
    EXPECT_EQ(n.width, widthRule(n)) << c.what;
}

// Integer +, - and negation stay integers when they fit. Past 64 bits they become doubles, with 0
// decimals for sums and differences but 2 for products. Mixed with a double, a sum takes the
// larger count and a product the sum of counts, capped at kMaxDecimals. Quotients, remainders and
// powers carry 2. Dividing by integer zero, double zero or not-a-number gives the integer 0.
INSTANTIATE_TEST_SUITE_P(
    Evaluated, Counts,
    testing::Values(
        CountCase{"integer sum", [] { return evalAdd(I(2), I(3)); }, true, 5, 0},
        CountCase{"integer sum beyond 64 bits", [] { return evalAdd(I(kMaxInt), I(1)); }, false, 0x1p63, 0},
        CountCase{"integer difference beyond 64 bits", [] { return evalSub(I(kMinInt), I(1)); }, false,
                  -0x1p63, 0},
        CountCase{"integer product beyond 64 bits", [] { return evalMul(I(kMaxInt), I(2)); }, false, 0x1p64,
                  2},
        CountCase{"smallest integer times -1", [] { return evalMul(I(kMinInt), I(-1)); }, false, 0x1p63, 2},
        CountCase{"double plus integer", [] { return evalAdd(D(1.5, 3), I(1)); }, false, 2.5, 3},
        CountCase{"larger count", [] { return evalSub(D(1.5, 3), D(1, 5)); }, false, 0.5, 5},
        CountCase{"sum of counts", [] { return evalMul(D(1.5, 3), D(2, 4)); }, false, 3, 7},
        CountCase{"counts sum to at most the largest count",
                  [] { return evalMul(D(1, kMaxDecimals), D(1, kMaxDecimals)); }, false, 1, kMaxDecimals},
        CountCase{"integer quotient", [] { return evalDiv(I(6), I(3)); }, false, 2, 2},
        CountCase{"integer remainder", [] { return evalMod(I(-7), I(3)); }, false, -1, 2},
        CountCase{"remainder by -1 of the smallest integer", [] { return evalMod(I(kMinInt), I(-1)); }, false,
                  0, 2},
        CountCase{"double remainder", [] { return evalMod(D(7.5, 1), I(2)); }, false, 1.5, 2},
        CountCase{"remainder keeps a's sign", [] { return evalMod(I(7), I(-3)); }, false, 1, 2},
        CountCase{"division by the integer 0", [] { return evalDiv(I(1), I(0)); }, true, 0, 0},
        CountCase{"division by not-a-number", [] { return evalDiv(I(1), D(kNaN)); }, true, 0, 0},
        CountCase{"remainder by a double 0", [] { return evalMod(D(1.5), D(-0.0)); }, true, 0, 0},
        CountCase{"power", [] { return evalPow(I(2), I(10)); }, false, 1024, 2},
        CountCase{"zero to a negative power", [] { return evalPow(D(-0.0), I(-1)); }, false, kInf, 2},
        CountCase{"zero to the 0", [] { return evalPow(I(0), I(0)); }, false, 1, 2},
        CountCase{"negative base, fraction", [] { return evalPow(I(-2), D(0.5, 1)); }, false, kNaN, 2},
        CountCase{"negative base, odd", [] { return evalPow(I(-2), I(3)); }, false, -8, 2},
        CountCase{"negative base, odd, too large", [] { return evalPow(I(-10), I(401)); }, false, -kInf, 2},
        CountCase{"negation of an integer", [] { return evalNeg(I(5)); }, true, -5, 0},
        CountCase{"negation of the smallest integer", [] { return evalNeg(I(kMinInt)); }, false, 0x1p63, 0},
        CountCase{"negation of a double", [] { return evalNeg(D(5, 7)); }, false, -5, 7}));

// Folding counts differently from evaluation. An integer product past 64 bits keeps 0 decimals, a
// double with an integer takes the double's count even in a product, and a sum of counts up to 254
// is kept while 255 falls back to the default. Exact integer quotients and integer remainders stay
// integers, but a power is always a double.
INSTANTIATE_TEST_SUITE_P(
    Folded, Counts,
    testing::Values(
        CountCase{"integer sum", [] { return foldAdd(CI(2), CI(3)).finish(); }, true, 5, 0},
        CountCase{"integer product beyond 64 bits", [] { return foldMul(CI(kMaxInt), CI(2)).finish(); },
                  false, 0x1p64, 0},
        CountCase{"double and integer: the double's count",
                  [] { return foldAdd(CD(1.5, 5), CI(1)).finish(); }, false, 2.5, 5},
        CountCase{"double times integer: the double's count",
                  [] { return foldMul(CI(3), CD(1.5, 5)).finish(); }, false, 4.5, 5},
        CountCase{"sum of counts 254", [] { return foldMul(CD(1, 200), CD(1, 54)).finish(); }, false, 1, 254},
        CountCase{"sum of counts 255 becomes the default",
                  [] { return foldMul(CD(1, 200), CD(1, 55)).finish(); }, false, 1, 2},
        CountCase{"exact integer quotient", [] { return foldDiv(CI(-8), CI(2)).finish(); }, true, -4, 0},
        CountCase{"inexact integer quotient", [] { return foldDiv(CI(1), CI(3)).finish(); }, false, 1.0 / 3,
                  2},
        CountCase{"smallest integer divided by -1", [] { return foldDiv(CI(kMinInt), CI(-1)).finish(); },
                  false, 0x1p63, 2},
        CountCase{"integer remainder keeps a's sign", [] { return foldMod(CI(-7), CI(3)).finish(); }, true,
                  -1, 0},
        CountCase{"remainder of the smallest integer by -1",
                  [] { return foldMod(CI(kMinInt), CI(-1)).finish(); }, true, 0, 0},
        CountCase{"negation keeps the count", [] { return foldNeg(CD(2, 7)).finish(); }, false, -2, 7},
        CountCase{"negation of the smallest integer", [] { return foldNeg(CI(kMinInt)).finish(); }, false,
                  0x1p63, 0},
        CountCase{"integer power is a double", [] { return foldPow(CI(2), CI(3)).finish(); }, false, 8, 2}));

// A folded result that got the default count carries a mark. The mark wins over any other count
// through +, -, * and negation, so even a 200-decimal operand ends at kDefaultDecimals once
// finish() is called. Operations that keep an operand's own count, or give an exact integer
// quotient, set no mark.
TEST(Folded, TheDefaultMarkCountsAboveEveryCount)
{
    const FoldedConst mark = foldPow(CI(2), CI(2));
    EXPECT_TRUE(mark.defaultMark);
    const FoldedConst many = CD(1, 200);
    EXPECT_TRUE(foldAdd(mark, many).defaultMark);
    EXPECT_TRUE(foldSub(many, mark).defaultMark);
    EXPECT_TRUE(foldMul(mark, CD(1, 1)).defaultMark);
    EXPECT_TRUE(foldMul(CI(3), mark).defaultMark);
    EXPECT_TRUE(foldNeg(mark).defaultMark);
    EXPECT_FALSE(foldAdd(CD(1, 3), CI(1)).defaultMark);
    EXPECT_FALSE(foldDiv(CI(4), CI(2)).defaultMark);
    EXPECT_EQ(foldAdd(mark, many).finish().decimals, kDefaultDecimals);
}

// ---- other number operations -------------------------------------------------------------------------

TEST(Operations, WholePart)
{
    struct Case {
        DECNUM number;
        bool integer;
        double value;
    };
    const std::vector<Case> cases = {
        {D(2.9999999999999996), true, 3},
        {D(2.5), true, 2},
        {D(-0.5), true, 0},
        {D(9.999999999999998), true, 10},
        {D(-2.9999999999999996), true, -3},
        {I(kMinInt), true, -0x1p63},
        {D(0x1p52), true, 0x1p52},
        {D(0x1p53), true, 0x1p53},
        {D(1e300), false, 1e300},
        {D(kInf), false, kInf},
    };
    for (const Case& c : cases) {
        // The whole part drops the fraction toward zero (2.5 → 2, -0.5 → 0). A double a hair below
        // a whole number still counts as that number, as 2.9999999999999996 → 3 shows. Results
        // beyond the 64-bit range stay doubles, and the width is kept as it was.
        const DECNUM whole = numInt(c.number);
        EXPECT_EQ(whole.isInteger(), c.integer) << c.number.toDouble();
        EXPECT_EQ(whole.toDouble(), c.value) << c.number.toDouble();
        EXPECT_EQ(whole.width, c.number.width);
    }
    EXPECT_TRUE(std::isnan(numInt(D(kNaN)).real));
}

TEST(Operations, RoundingHalfAwayFromZero)
{
    struct Case {
        DECNUM number;
        int decimals;
        const char* text;
    };
    // Rounding goes half away from zero on the short decimal digits. Negative places round to tens
    // and hundreds, so 1234.5678 to -2 gives 1200, and any result with no decimals left is an
    // integer.
    const std::vector<Case> cases = {
        {D(2.675, 3), 2, "2.68"},      {D(1.005, 3), 2, "1.01"}, {D(0.125, 3), 2, "0.13"},
        {D(-0.125, 3), 2, "-0.13"},    {D(2.5, 1), 0, "3"},      {D(-2.5, 1), 0, "-3"},
        {D(1234.5678, 4), -2, "1200"}, {I(1234), -2, "1200"},    {I(5), 2, "5.00"},
        {D(0, 2), 2, "0.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DNTEXT(numRound(c.number, c.decimals)), c.text)
            << c.number.toDouble() << " to " << c.decimals;
    }
    EXPECT_TRUE(numRound(D(2.5, 1), 0).isInteger());
    EXPECT_EQ(numRound(I(7), 0).integer, 7);
    EXPECT_EQ(numRound(D(1234.5678, 4), -2).integer, 1200);
    EXPECT_EQ(numRound(D(0x1p52), 0).integer, std::int64_t{1} << 52);

    // Beyond the doubles' range of scale: nothing is left to round, not a not-a-number.
    EXPECT_EQ(numRound(D(1.5, 1), 400).real, 1.5);
    EXPECT_EQ(numRound(D(1.5, 1), 400).decimals, kMaxDecimals);
    EXPECT_EQ(numRound(D(1.5, 1), -400).integer, 0);
    EXPECT_EQ(numRound(D(1.5, 1), std::numeric_limits<int>::min()).integer, 0);
    EXPECT_EQ(numRound(D(1e308, 0), 5).real, 1e308);
    EXPECT_TRUE(std::isnan(numRound(D(kNaN), 2).real));
    EXPECT_EQ(numRound(D(-kInf), -2).real, -kInf);
}

TEST(Operations, LargerAndSmaller)
{
    const DECNUM zeroInt = I(0);
    const DECNUM zeroDouble = D(0.0);
    const DECNUM nan = D(kNaN);
    // Integer zero and double zero are equal; both calls give the integer's text "0".
    EXPECT_EQ(DNTEXT(numMax(zeroInt, zeroDouble)), "0");
    EXPECT_EQ(DNTEXT(numMin(zeroInt, zeroDouble)), "0");
    // With not-a-number in both orders, numMax returns not-a-number only when it is the second
    // argument, and numMin only when it is the first.
    EXPECT_TRUE(numMax(I(1), nan).isNaN());
    EXPECT_EQ(numMax(nan, I(1)).integer, 1);
    EXPECT_EQ(numMin(I(1), nan).integer, 1);
    EXPECT_TRUE(numMin(nan, I(1)).isNaN());
    // 2^63 - 1 is above the double 2^63 - 1024, though both read 9.223372036854775807e18 roughly.
    EXPECT_TRUE(numMax(I(kMaxInt), D(0x1p63 - 1024)).isInteger());
    // The integer and the double are compared exactly. Converted to a double, kMaxInt would round
    // to 2^63 and tie, yet the double 2^63 must win as the larger.
    EXPECT_FALSE(numMax(I(kMaxInt), D(0x1p63)).isInteger());
    EXPECT_EQ(numMin(D(-1.5), I(-1)).real, -1.5);
    // The winner keeps its own decimal count.
    EXPECT_EQ(numMax(D(2.5, 7), I(2)).decimals, 7u);
}

TEST(Operations, RemainderWithTheDivisorsSign)
{
    struct Case {
        DECNUM a, b;
        double value;
    };
    // The remainder takes the divisor's sign: -7 mod 3 is 2 and -10 mod 360 is 350. For kMinInt
    // mod kMaxInt, floor(-2^63 / (2^63 - 1)) = -2, so the remainder is -2^63 + 2(2^63 - 1) = 2^63
    // - 2.
    const std::vector<Case> cases = {
        {I(7), I(3), 1},
        {I(-7), I(3), 2},
        {I(7), I(-3), -2},
        {I(-7), I(-3), -1},
        {I(6), I(-3), 0},
        {D(7.5, 1), I(2), 1.5},
        {D(-7.5, 1), I(2), 0.5},
        {D(370.0), D(360.0), 10},
        {D(-10.0), D(360.0), 350},
        {I(kMinInt), I(-1), 0},
        {I(kMinInt), I(kMaxInt), static_cast<double>(kMaxInt - 1)},
    };
    for (const Case& c : cases) {
        const DECNUM r = numMod(c.a, c.b);
        EXPECT_EQ(r.real, c.value) << c.a.toDouble() << " mod " << c.b.toDouble();
        EXPECT_EQ(r.decimals, 2u);
    }
    // Unlike evalMod, which gives the integer 0, a zero divisor here gives not-a-number.
    EXPECT_TRUE(numMod(I(1), I(0)).isNaN());
    EXPECT_TRUE(numMod(D(1.0), D(0.0)).isNaN());
}

TEST(Operations, AbsoluteValue)
{
    // The kind and decimals are kept, but the width follows the new value: -1000000000 has width
    // 20 and its absolute value 10. The smallest integer has no 64-bit absolute value, so it
    // becomes the double 2^63.
    EXPECT_EQ(numAbs(I(-5)).integer, 5);
    EXPECT_TRUE(numAbs(I(-5)).isInteger());
    EXPECT_EQ(numAbs(I(-1000000000)).width, 10u);
    EXPECT_EQ(numAbs(D(-2.5, 7)).decimals, 7u);
    EXPECT_EQ(numAbs(D(-1e10, 1)).width, 20u);
    const DECNUM smallest = numAbs(I(kMinInt));
    EXPECT_FALSE(smallest.isInteger());
    EXPECT_EQ(smallest.real, 0x1p63);
}

// Whole powers are multiplied out where that gives what std::pow gives; each way of multiplying is
// held to std::pow bit for bit, and a power it leaves alone must still come from std::pow.
struct MultiplyingWay {
    const char* name;
    // The routine returns false when it leaves a power alone; the value it writes counts only when
    // it returns true.
    bool (*power)(double, int, double&);
    bool available;
};

std::vector<MultiplyingWay> multiplyingWays()
{
    // __builtin_cpu_supports needs the feature data that __builtin_cpu_init prepares. The fused
    // way is only tried on a CPU with FMA.
    __builtin_cpu_init();
    return {{"fused", multipliedPowerFused, __builtin_cpu_supports("fma") != 0},
            {"split", multipliedPowerSplit, true}};
}

std::vector<double> powerBases()
{
    // Every two-decimal base from -1000 to 1000 is included, then 100000 signed values spread over
    // 2^-300 to 2^300, then edges: subnormals, the largest double, values next to 1, both
    // infinities and not-a-number.
    std::vector<double> bases;
    for (int units = -100000; units <= 100000; ++units) // every two-decimal base from -1000 to 1000
        bases.push_back(static_cast<double>(units) / 100);
    // A fixed seed gives the same sample on every run, so a failure can be repeated.
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> exponentOfTwo(-300, 300);
    std::uniform_real_distribution<double> spread(-1, 1);
    for (int i = 0; i < 100000; ++i)
        bases.push_back(spread(random) * std::exp2(exponentOfTwo(random)));
    for (const double edge : {0x1p-900, 0x1p900, 0x1p-1074, 0x1p-1022, 0x1.fffffffffffffp1023, 1.0, 2.0, 0.5,
                              -1.0, 1.0 + 0x1p-52, 1.0 - 0x1p-53, 3.0, 10.0, 0.1, kInf, -kInf, kNaN})
        bases.push_back(edge);
    return bases;
}

bool sameBits(double a, double b)
{
    // Compares bits, so -0.0 and 0.0 differ, while any two not-a-numbers count as the same.
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

TEST(WholePowers, MultiplyingGivesWhatPowGives)
{
    const std::vector<double> bases = powerBases();
    for (const MultiplyingWay& way : multiplyingWays()) {
        if (!way.available)
            continue;
        SCOPED_TRACE(way.name);
        int multiplied = 0;
        int mismatches = 0;
        for (const int n : {2, 3, 4, 5, 7, 10, 17, 33, 64})
            for (const double base : bases) {
                double value = 0;
                if (!way.power(base, n, value))
                    continue;
                ++multiplied;
                const double expected = std::pow(base, static_cast<double>(n));
                // Only the first five mismatches are reported, to keep the output short; the rest
                // are still counted.
                if (!sameBits(value, expected) && ++mismatches <= 5)
                    ADD_FAILURE() << std::hexfloat << base << " ^ " << n << ": " << value << " but pow "
                                  << expected;
            }
        EXPECT_EQ(mismatches, 0);
        // Most powers are multiplied out: the way is not simply always declining.
        EXPECT_GT(multiplied, 9 * static_cast<int>(bases.size()) / 2);
    }
}

TEST(WholePowers, OperatorGivesWhatPowGivesBesideTheZeroRules)
{
    const std::vector<double> bases = powerBases();
    for (const double exponent : {-2.0, 0.0, 1.0, 2.0, 3.0, 2.5, 64.0, 65.0})
        for (const double base : bases) {
            // Zero bases are skipped because they follow their own rules, as the checks below
            // show: wholePower(-0.0, 3) gives +0.0 where std::pow gives -0.0.
            if (base != 0.0) {
                ASSERT_TRUE(sameBits(powerValue(base, exponent), std::pow(base, exponent)))
                    << std::hexfloat << base << " ^ " << exponent;
            }
        }
    EXPECT_EQ(wholePower(-0.0, 3), 0.0);
    EXPECT_FALSE(std::signbit(wholePower(-0.0, 3)));
    // A power past the double range gives an infinity signed as std::pow would sign it, and one
    // below gives zero.
    EXPECT_EQ(wholePower(0x1p600, 2), kInf);
    EXPECT_EQ(wholePower(-0x1p600, 3), -kInf);
    EXPECT_EQ(wholePower(0x1p-600, 2), 0.0);
}

// ---- robustness ---------------------------------------------------------------------------------------

std::vector<double> spreadOfDoubles()
{
    // Hand-picked edges come first: both zeros, subnormals, values near whole numbers and powers
    // of ten, the width bounds 1e20 and 9.99e19, the largest doubles, infinities and not-a-number.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min(),
                                  1e-300,
                                  0.1,
                                  1.0 / 3,
                                  0.5,
                                  0.99999999999999989,
                                  -0.99999999999999989,
                                  9.999999999999998,
                                  1e15,
                                  0x1p52,
                                  0x1p53,
                                  1e16,
                                  1e17,
                                  1e19,
                                  9.99e19,
                                  1e20,
                                  1e100,
                                  1e308,
                                  -1e308,
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  kInf,
                                  -kInf,
                                  kNaN};
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 300; ++i) {
        // Random 64-bit patterns reach every kind of double, including subnormals, infinities and
        // not-a-number payloads.
        const std::uint64_t bits = random();
        double v = 0;
        // memcpy must fill the whole double with exactly the random bits.
        static_assert(sizeof v == sizeof bits);
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
    }
    std::uniform_real_distribution<double> ordinary(-1e6, 1e6);
    for (int i = 0; i < 300; ++i)
        values.push_back(ordinary(random));
    return values;
}

bool allStars(const std::string& text)
{
    return text.find_first_not_of('*') == std::string::npos;
}

// For every double, count and size, a layout must come out at exactly the asked length. The own
// text must be nonempty and no longer than 20 digits, a point and kMaxDecimals.
TEST(Robustness, EveryDoubleInEveryLayoutGivesAText)
{
    const std::vector<unsigned> positions = {0, 1, 2, 3, 4, 5, 8, 10, 13, 20, 23, 40, 90, 345, 400};
    const std::vector<unsigned> decimals = {0, 1, 2, 3, 5, 10, 16, 17, 20, 60, 254, 300};
    for (double v : spreadOfDoubles()) {
        for (unsigned d : {0u, 2u, 10u, kMaxDecimals}) {
            const DECNUM n = D(v, d);
            const std::string own = DNTEXT(n);
            EXPECT_LE(own.size(), 20u + 1 + kMaxDecimals);
            EXPECT_EQ(own.empty(), false) << v;
        }
        for (unsigned s : positions) {
            for (unsigned d : decimals) {
                const std::string text = layoutFixed(D(v), s, d);
                ASSERT_EQ(text.size(), s) << v << " in " << s << " with " << d;
                // Stars and values at or beyond 1e308 are not read back. Not-a-number also fails
                // the comparison and is skipped.
                if (allStars(text) || !(std::fabs(v) < 1e308))
                    continue;
                // A text that shows digits reads back as the value, to the last shown place or
                // to the 16 significant digits.
                const double back = DNVAL(text).toDouble();
                // Rounding moves a value by at most half a shown unit, and the 16-digit limit adds
                // a relative error. For 2 decimals and v = 3.14159, that allows 0.006 + 2e-15 ×
                // 3.14159.
                const double tolerance = 0.6 * std::pow(10.0, -static_cast<double>(d)) + 2e-15 * std::fabs(v);
                EXPECT_LE(std::fabs(back - v), tolerance)
                    << v << " in " << s << " with " << d << ": " << text;
            }
        }
    }
}

// Every width, from below 1 to past the 90 cap, and every count of decimals must give the full
// width, with 10 standing for widths below 1.
TEST(Robustness, EveryWidthAndDecimalCountOfDnstr)
{
    for (double v : {-1.5, 0.0, 123.456, -1e19, kNaN}) {
        for (int w = -3; w <= 95; ++w) {
            for (int d = -2; d <= 95; d += 3) {
                const std::string text = DNSTR(D(v), w, d);
                EXPECT_EQ(text.size(), w < 1 ? 10u : static_cast<std::size_t>(w));
            }
            EXPECT_EQ(DNSTR(I(kMinInt), w).size(), w < 1 ? 10u : static_cast<std::size_t>(w));
        }
    }
}

// A quarter of the characters are random bytes and the rest come from the characters numbers are
// made of. Whatever comes in, the decimals stay within kMaxDecimals, the width stays within 20 or
// the text's length, and the own text stays within the 90-position cap.
TEST(Robustness, DnvalOfAnyBytes)
{
    std::mt19937 random(42);
    const std::string alphabet = "0123456789.-+ \t\r\nae,";
    for (int i = 0; i < 20000; ++i) {
        std::string text(random() % 40, '\0');
        for (char& c : text)
            c = random() % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        const DECNUM n = DNVAL(text);
        EXPECT_LE(n.decimals, kMaxDecimals);
        EXPECT_LE(n.width, std::max<std::size_t>(20, text.size()));
        const std::string own = DNTEXT(n);
        EXPECT_LE(own.size(), 90u + 1 + kMaxDecimals);
    }
}

} // namespace
} // namespace curvix
