/*
 * Checks the program's math functions on DECNUM arguments: their printed values in degrees and
 * radians, the tangent's shift away from its poles, the substitutes and warning lines outside each
 * domain, and behaviour on infinities and NaN. callMathFunction dispatches by MathFunction value,
 * while named functions such as TG, LN or SQR are called directly where a test needs one of them.
 * Warnings collect in a WarningText that is passed through several calls and read back with
 * text(), each line ending in \r\n. clear() empties it and lets once-only lines appear again.
 */
#include "formula/mathfun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace curvix
{
namespace
{

using F = MathFunction;
constexpr AngleUnit kDeg = AngleUnit::Degrees;
constexpr AngleUnit kRad = AngleUnit::Radians;

// One row: the function, the angle unit, an argument given as a double with two decimals, and the
// expected text.
struct ValueCase {
    F function;
    AngleUnit unit;
    double x;
    const char* text; // DNTEXT of the result
};

// Lets gtest print a failing row by its enum values and argument.
std::ostream& operator<<(std::ostream& out, const ValueCase& c)
{
    return out << "function " << static_cast<int>(c.function) << " unit " << static_cast<int>(c.unit) << " x "
               << c.x;
}

class MathFunctionValue : public testing::TestWithParam<ValueCase>
{
};

TEST_P(MathFunctionValue, GivesTheTextOfItsValueWithoutWarning)
{
    const ValueCase& c = GetParam();
    WarningText cmess;
    // Arguments carry two decimals, so results print as reals with two decimals; SINF of 30
    // degrees gives 0.50.
    const DECNUM result = callMathFunction(c.function, DECNUM::fromDouble(c.x, 2), c.unit, cmess);
    EXPECT_EQ(DNTEXT(result), c.text);
    EXPECT_EQ(cmess.text(), "");
}

// In degrees ARCSINF, ARCCOSF and ARCTG return degrees, so ARCSINF(0.5) gives 30.00.
INSTANTIATE_TEST_SUITE_P(
    Degrees, MathFunctionValue,
    testing::Values(ValueCase{F::SINF, kDeg, 30, "0.50"}, ValueCase{F::SINF, kDeg, 90, "1.00"},
                    ValueCase{F::SINF, kDeg, 180, "0.00"}, ValueCase{F::SINF, kDeg, -180, "0.00"},
                    ValueCase{F::COSF, kDeg, 60, "0.50"}, ValueCase{F::COSF, kDeg, 90, "0.00"},
                    ValueCase{F::ARCSINF, kDeg, 0.5, "30.00"}, ValueCase{F::ARCSINF, kDeg, 1, "90.00"},
                    ValueCase{F::ARCSINF, kDeg, -1, "-90.00"}, ValueCase{F::ARCCOSF, kDeg, 0.5, "60.00"},
                    ValueCase{F::ARCTG, kDeg, 1, "45.00"}));

// The tangent moves arguments within 0.02 rad of ±π/2 and ±3π/2 to 0.02 rad from the pole.
INSTANTIATE_TEST_SUITE_P(
    TangentDegrees, MathFunctionValue,
    testing::Values(ValueCase{F::TG, kDeg, 45, "1.00"}, ValueCase{F::TG, kDeg, 88, "28.64"},
                    ValueCase{F::TG, kDeg, 89, "49.99"}, ValueCase{F::TG, kDeg, 90, "-49.99"},
                    ValueCase{F::TG, kDeg, 91, "-49.99"}, ValueCase{F::TG, kDeg, -89, "-49.99"},
                    ValueCase{F::TG, kDeg, -90, "49.99"}, ValueCase{F::TG, kDeg, 269, "49.99"},
                    ValueCase{F::TG, kDeg, 270, "-49.99"}, ValueCase{F::TG, kDeg, 271, "-49.99"}));

// 1.55 is 0.021 from π/2 and keeps tan = 48.08. 1.56 and 1.57 fall on the near side and 1.58 on
// the far side. 7.85 lies just below 5π/2, where no shift applies, so it gives about 1/0.004 =
// 251.15.
INSTANTIATE_TEST_SUITE_P(
    TangentRadians, MathFunctionValue,
    testing::Values(ValueCase{F::TG, kRad, 1.55, "48.08"}, ValueCase{F::TG, kRad, 1.56, "49.99"},
                    ValueCase{F::TG, kRad, 1.57, "49.99"}, ValueCase{F::TG, kRad, 1.58, "-49.99"},
                    ValueCase{F::TG, kRad, 1.59, "-49.99"}, ValueCase{F::TG, kRad, -1.57, "-49.99"},
                    ValueCase{F::TG, kRad, 4.70, "49.99"}, ValueCase{F::TG, kRad, 4.71, "49.99"},
                    ValueCase{F::TG, kRad, 4.72, "-49.99"}, ValueCase{F::TG, kRad, 7.85, "251.15"}));

// In radians ARCSINF and ARCTG return radians; ARCSINF(1) = π/2 prints as 1.57.
INSTANTIATE_TEST_SUITE_P(Radians, MathFunctionValue,
                         testing::Values(ValueCase{F::ARCSINF, kRad, 0.5, "0.52"},
                                         ValueCase{F::ARCSINF, kRad, 1, "1.57"},
                                         ValueCase{F::ARCTG, kRad, 1, "0.79"},
                                         ValueCase{F::SINF, kRad, 1, "0.84"},
                                         ValueCase{F::COSF, kRad, 0, "1.00"}));

// The other eight do not depend on the unit: each row runs in degrees; the next suite repeats a few
// in radians.
INSTANTIATE_TEST_SUITE_P(
    UnitFree, MathFunctionValue,
    testing::Values(ValueCase{F::RD, kDeg, 1, "57.30"}, ValueCase{F::DR, kDeg, 180, "3.14"},
                    ValueCase{F::LG, kDeg, 100, "2.00"}, ValueCase{F::LG, kDeg, 0.01, "-2.00"},
                    ValueCase{F::LN, kDeg, 1, "0.00"}, ValueCase{F::SQR, kDeg, 2, "1.41"},
                    ValueCase{F::SQR, kDeg, 0, "0.00"}, ValueCase{F::CH, kDeg, 0, "1.00"},
                    ValueCase{F::SH, kDeg, 1, "1.18"}, ValueCase{F::TH, kDeg, 1, "0.76"},
                    ValueCase{F::RD, kRad, 1, "57.30"}, ValueCase{F::DR, kRad, 180, "3.14"},
                    ValueCase{F::SQR, kRad, 2, "1.41"}));

TEST(MathFunctionConversion, AnArgumentInDegreesActsAsItsConversionByDrInRadians)
{
    // The same product converts both, so right angles land on the poles the tangent moves from.
    for (const int degrees : {90, 270, -90, -270, 30, 45, 89, 91, 180, 1000}) {
        // EXPECT_EQ on doubles demands bit-identical results, so any rounding difference between
        // the degree path and DR fails here.
        const DECNUM x = DECNUM::fromInteger(degrees);
        EXPECT_EQ(TG(x, kDeg).real, TG(DR(x), kRad).real) << degrees;
        EXPECT_EQ(SINF(x, kDeg).real, SINF(DR(x), kRad).real) << degrees;
        EXPECT_EQ(COSF(x, kDeg).real, COSF(DR(x), kRad).real) << degrees;
    }
    // ARCSINF in degrees must equal RD of the radian result exactly, and arguments within [-1, 1]
    // add no warning.
    WarningText cmess;
    for (const double value : {0.5, -1.0, 0.25})
        EXPECT_EQ(ARCSINF(DECNUM::fromDouble(value, 2), kDeg, cmess).real,
                  RD(ARCSINF(DECNUM::fromDouble(value, 2), kRad, cmess)).real)
            << value;
    EXPECT_EQ(cmess.text(), "");
}

TEST(MathFunctionConversion, TangentBeyondTheMovedPolesIsNotMoved)
{
    // 450 degrees is 2.5π: no rule applies there, so the value is enormous.
    const DECNUM value = TG(DECNUM::fromInteger(450), kDeg);
    EXPECT_GT(std::fabs(value.real), 1e15);
    // The result carries two decimals even though the argument is an integer.
    EXPECT_EQ(value.decimals, 2u);
}

// A domain row: several arguments run in turn on one warning text, the text each must print, and
// the whole warning text expected afterwards.
struct DomainCase {
    F function;
    AngleUnit unit;
    std::vector<double> arguments; // called one after the other on one warning text
    const char* text;              // DNTEXT of every result
    std::string cmess;
};

class MathFunctionDomain : public testing::TestWithParam<DomainCase>
{
};

TEST_P(MathFunctionDomain, GivesTheSubstituteAndWarnsByItsRule)
{
    const DomainCase& c = GetParam();
    WarningText cmess;
    for (const double x : c.arguments)
        EXPECT_EQ(DNTEXT(callMathFunction(c.function, DECNUM::fromDouble(x, 2), c.unit, cmess)), c.text) << x;
    EXPECT_EQ(cmess.text(), c.cmess);
}

// Each expected line is the warning text followed by \r\n, the form WarningText holds.
const std::string kArcSinLine = std::string(kArcSinWarning) + "\r\n";
const std::string kArcCosLine = std::string(kArcCosWarning) + "\r\n";
const std::string kLgLine = std::string(kLgWarning) + "\r\n";
const std::string kLnLine = std::string(kLnWarning) + "\r\n";
const std::string kSqrLine = std::string(kSqrWarning) + "\r\n";

// Outside the domain ARCSINF gives the right angle of its unit for both 2 and −2, and ARCCOSF
// gives 0.00. LG, LN and SQR give the integer 0. Three SQR calls yield three lines, but two
// ARCSINF calls yield only one.
INSTANTIATE_TEST_SUITE_P(
    OutsideTheDomain, MathFunctionDomain,
    testing::Values(DomainCase{F::ARCSINF, kDeg, {2, -2}, "90.00", kArcSinLine},
                    DomainCase{F::ARCSINF, kRad, {2, -2}, "1.57", kArcSinLine},
                    DomainCase{F::ARCCOSF, kDeg, {2, -1.5}, "0.00", kArcCosLine},
                    DomainCase{F::ARCCOSF, kRad, {2}, "0.00", kArcCosLine},
                    DomainCase{F::LG, kDeg, {0, -2}, "0", kLgLine},
                    DomainCase{F::LN, kRad, {-1, 0}, "0", kLnLine},
                    DomainCase{F::SQR, kRad, {-0.01, -0.01, -4}, "0", kSqrLine + kSqrLine + kSqrLine}));

// Pins the exact warning texts, since other tests build their expected output from these
// constants.
TEST(MathFunctionDomain, WarningLinesAreTheProgramsTexts)
{
    EXPECT_EQ(kArcSinWarning, "ArcSin - Выход за пределы допустимых значений");
    EXPECT_EQ(kArcCosWarning, "ArcCos - Выход за пределы допустимых значений");
    EXPECT_EQ(kLgWarning, "Lg - Выход за пределы допустимых значений");
    EXPECT_EQ(kLnWarning, "Ln - Выход за пределы допустимых значений");
    EXPECT_EQ(kSqrWarning, "Sqr - Выход за пределы допустимых значений");
}

// Each substitute is an integer with no decimals, which is why DNTEXT prints "0" rather than
// "0.00".
TEST(MathFunctionDomain, SubstitutesAreIntegerZeros)
{
    WarningText cmess;
    for (const DECNUM& value : {LG(DECNUM::fromInteger(0), cmess), LN(DECNUM::fromInteger(-1), cmess),
                                SQR(DECNUM::fromDouble(-1, 2), cmess)}) {
        EXPECT_TRUE(value.isInteger());
        EXPECT_EQ(value.integer, 0);
        EXPECT_EQ(value.decimals, 0u);
    }
}

TEST(MathFunctionDomain, OnceLinesStandInTheOrderOfTheirFirstCallAndClearingRearmsThem)
{
    WarningText cmess;
    const DECNUM minusTwo = DECNUM::fromDouble(-2, 2);
    LN(minusTwo, cmess);
    SQR(minusTwo, cmess);
    LG(minusTwo, cmess);
    LN(minusTwo, cmess);
    ARCCOSF(minusTwo, kDeg, cmess);
    ARCSINF(minusTwo, kDeg, cmess);
    SQR(minusTwo, cmess);
    ARCSINF(minusTwo, kRad, cmess);
    // Ln, Lg, ArcCos and ArcSin each appear once, at the place of their first call, even when a
    // later ArcSin call uses another unit. Sqr appears at both of its calls.
    EXPECT_EQ(cmess.text(), kLnLine + kSqrLine + kLgLine + kArcCosLine + kArcSinLine + kSqrLine);

    // After clear() the Ln line is added again on its next failing call.
    cmess.clear();
    EXPECT_TRUE(cmess.empty());
    LN(minusTwo, cmess);
    EXPECT_EQ(cmess.text(), kLnLine);
}

TEST(MathFunctionDomain, EdgesOfTheDomainAddNoLine)
{
    WarningText cmess;
    ARCSINF(DECNUM::fromInteger(1), kDeg, cmess);
    ARCSINF(DECNUM::fromInteger(-1), kDeg, cmess);
    ARCCOSF(DECNUM::fromInteger(-1), kRad, cmess);
    SQR(DECNUM::fromInteger(0), cmess);
    SQR(DECNUM::fromDouble(-0.0, 2), cmess);
    // The boundary values ±1 for ARCSINF, −1 for ARCCOSF and both zeros for SQR lie inside the
    // domain, so none adds a line; −0.0 counts as zero.
    EXPECT_EQ(cmess.text(), "");
}

TEST(MathFunctionBeyondDoubles, GiveInfinitiesWithTheirSigns)
{
    const double inf = std::numeric_limits<double>::infinity();
    WarningText cmess;
    struct Row {
        F function;
        double x;
        double expected;
    };
    // Arguments carry no decimals here. cosh and sinh of ±711 overflow with the sign of the exact
    // value, cosh being even. Sine and cosine of ±2^53 radians and the tangent of 1e300 are
    // expected to give positive infinity.
    for (const Row& row : {Row{F::CH, 711, inf}, Row{F::SH, 711, inf}, Row{F::SH, -711, -inf},
                           Row{F::CH, -711, inf}, Row{F::SINF, 9007199254740992.0, inf},
                           Row{F::COSF, -9007199254740992.0, inf}, Row{F::TG, 1e300, inf}}) {
        const DECNUM value = callMathFunction(row.function, DECNUM::fromDouble(row.x, 0), kRad, cmess);
        EXPECT_EQ(value.real, row.expected) << row.x;
        // A result beyond what a text can show prints as 23 asterisks.
        EXPECT_EQ(DNTEXT(value), std::string(23, '*')) << row.x;
    }
    // 2^53 radians is reached in degrees only after the conversion.
    EXPECT_TRUE(std::isfinite(SINF(DECNUM::fromDouble(9007199254740992.0, 0), kDeg).real));
    // Finite, but beyond what a text shows.
    const DECNUM ch710 = CH(DECNUM::fromInteger(710));
    EXPECT_TRUE(std::isfinite(ch710.real));
    EXPECT_EQ(DNTEXT(ch710), std::string(23, '*'));
    EXPECT_EQ(cmess.text(), "");
}

TEST(MathFunctionNotANumber, NeitherWarnsNorStops)
{
    const DECNUM nan = DECNUM::fromDouble(std::numeric_limits<double>::quiet_NaN(), 2);
    WarningText cmess;
    // Calls each enumerator from SINF to TH on a NaN in both units. The warning text must stay
    // empty, so NaN triggers no domain line.
    for (int f = static_cast<int>(F::SINF); f <= static_cast<int>(F::TH); ++f)
        for (const AngleUnit unit : {kDeg, kRad})
            callMathFunction(static_cast<F>(f), nan, unit, cmess);
    EXPECT_EQ(cmess.text(), "");
}

TEST(MathFunctionNames, AreFoundWithoutRegardToCase)
{
    EXPECT_EQ(mathFunctionByName("arcsinf"), F::ARCSINF);
    EXPECT_EQ(mathFunctionByName("Sqr"), F::SQR);
    EXPECT_EQ(mathFunctionByName("TH"), F::TH);
    // Lookup ignores case but knows only the program's names, so SIN, COS, ARCSIN, LOG, ABS, EXP
    // and the empty string give no value.
    for (const char* other : {"SIN", "COS", "ABS", "EXP", "TAN", "SINFH", "", "ARCSIN", "LOG"})
        EXPECT_FALSE(mathFunctionByName(other).has_value()) << other;
}

} // namespace
} // namespace curvix
