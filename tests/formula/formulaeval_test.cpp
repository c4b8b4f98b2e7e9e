/*
 * Drives FORMULAEVAL over formula strings and checks the number it returns, its zero-divisor flag
 * and the warning text it writes. Value cases go through DNTEXT, so one expected string checks
 * both the value and its count of decimals. The constants and power tests read the raw double and
 * decimals directly. Each check uses a fresh WarningText except the refusal test, which shares one
 * across all inputs. The call-order suite builds its expected warnings with lines, so both the
 * order and the repetition of warnings are compared exactly.
 */
#include "formula/formulaeval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace curvix
{
namespace
{

// Expected text for an infinite or not-a-number result: the Power rows expecting kStars, such as
// 0^-1 and (-8)^(1/3), are the ones the power table expects as inf or NaN.
const std::string kStars(23, '*');

struct ValueCase {
    std::string text;
    std::string value; // DNTEXT of the result
    // Defaults to false, so most cases give only the formula and its text.
    bool zeroDivisor = false;
};

// Prints only the formula, so gtest names a failing case by its text.
std::ostream& operator<<(std::ostream& out, const ValueCase& c)
{
    return out << '"' << c.text << '"';
}

class FormulaValueText : public testing::TestWithParam<ValueCase>
{
};

TEST_P(FormulaValueText, EvaluatesToItsText)
{
    const ValueCase& c = GetParam();
    WarningText cmess;
    const auto result = FORMULAEVAL(c.text, AngleUnit::Radians, cmess);
    ASSERT_TRUE(result);
    EXPECT_EQ(DNTEXT(result->value), c.value);
    EXPECT_EQ(result->zeroDivisor, c.zeroDivisor);
    EXPECT_EQ(cmess.text(), "");
}

// "2^3^2" is (2^3)^2 = 64, so ^ groups to the left, and "-2^2" is 4, so a sign binds tighter than
// ^. "2^-3^2" is 2^-3 = 0.125 squared = 0.015625, shown as 0.02. The last row does 6^7 first, then
// 12/5 = 2.4, then 2.4 % 279936 = 2.4, and 1+2-2.4 = 0.60. "5- -2" with a space is accepted, while
// "5--2" is refused below.
INSTANTIATE_TEST_SUITE_P(Grouping, FormulaValueText,
                         testing::Values(ValueCase{"2^3^2", "64.00"}, ValueCase{"8/2*4", "16"},
                                         ValueCase{"2-3-4", "-5"}, ValueCase{"1-2-3", "-4"},
                                         ValueCase{"1+2*3", "7"}, ValueCase{"(1+2)*3", "9"},
                                         ValueCase{"-(2.00)^2", "4.00"}, ValueCase{"-2^2", "4.00"},
                                         ValueCase{"-(2.00^2)", "-4.00"}, ValueCase{"2^-1", "0.50"},
                                         ValueCase{"2*-3", "-6"}, ValueCase{"2^-3^2", "0.02"},
                                         ValueCase{"2**3", "8.00"}, ValueCase{"5- -2", "7"},
                                         ValueCase{"5+-2", "3"}, ValueCase{"5-+2", "3"},
                                         ValueCase{"- - -2", "-2"}, ValueCase{"\t1\t+ 2", "3"},
                                         ValueCase{".5*2", "1.0"}, ValueCase{"1+2-3*4/5%6^7", "0.60"}));

// The remainder takes the sign of the left operand: -7%3 is -1 and 7%-3 is 1, and fractional
// operands keep their decimals.
INSTANTIATE_TEST_SUITE_P(Remainder, FormulaValueText,
                         testing::Values(ValueCase{"7%3", "1"}, ValueCase{"-7%3", "-1"},
                                         ValueCase{"7%-3", "1"}, ValueCase{"7.5%2", "1.50"},
                                         ValueCase{"-7.5%2", "-1.50"}, ValueCase{"PI%3", "0.14"}));

// A zero divisor makes that quotient or remainder the integer 0 and sets the flag, while the rest
// still evaluates. So "2+1/0" is 2, and "(1/0)*2.5" is 0.0, with one decimal from 2.5. A divisor
// from (-1)^0.5 also sets the flag, and "0/1" is the row with the flag clear.
INSTANTIATE_TEST_SUITE_P(ZeroDivisor, FormulaValueText,
                         testing::Values(ValueCase{"1/0", "0", true}, ValueCase{"1/(1-1)", "0", true},
                                         ValueCase{"(1)%0", "0", true}, ValueCase{"1/0.0", "0", true},
                                         ValueCase{"2+1/0", "2", true}, ValueCase{"1/-(0.00)", "0", true},
                                         ValueCase{"PI/0", "0", true}, ValueCase{"1%(PI-PI)", "0", true},
                                         ValueCase{"1/((-1)^0.5)", "0", true},
                                         ValueCase{"(1/0)*2.5", "0.0", true}, ValueCase{"1/(1/0)", "0", true},
                                         ValueCase{"0/1", "0", false}));

// Infinite and not-a-number powers print as kStars, while an underflow such as 10^-400 prints
// 0.00, and 0^0 gives 1.
INSTANTIATE_TEST_SUITE_P(Power, FormulaValueText,
                         testing::Values(ValueCase{"0^0", "1.00"}, ValueCase{"0.0^0", "1.00"},
                                         ValueCase{"0^3", "0.00"}, ValueCase{"0^-1", kStars},
                                         ValueCase{"(-(0.00))^-1", kStars}, ValueCase{"(-8)^(1/3)", kStars},
                                         ValueCase{"(-2)^3", "-8.00"}, ValueCase{"(-2)^2", "4.00"},
                                         ValueCase{"10^400", kStars}, ValueCase{"10^-400", "0.00"},
                                         ValueCase{"PI^0", "1.00"}, ValueCase{"(0*PI)^-2", kStars}));

// Function names match in any letter case and may have a space before the parenthesis. E prints
// with the ten decimals it is written with, and SINF takes radians here.
INSTANTIATE_TEST_SUITE_P(Functions, FormulaValueText,
                         testing::Values(ValueCase{"PI", "3.14"}, ValueCase{"E", "2.7182818284"},
                                         ValueCase{"ABS(-2.500)", "2.500"}, ValueCase{"abs(-3)", "3"},
                                         ValueCase{"EXP(0)", "1.00"}, ValueCase{"exp(1000)", kStars},
                                         ValueCase{"Exp (-1000)", "0.00"}, ValueCase{"lg(1000)+1", "4.00"},
                                         ValueCase{"SINF(PI/2)", "1.00"}));

// x put in as "(-2.00)": what folds and what is evaluated decides the count of decimals.
INSTANTIATE_TEST_SUITE_P(
    FoldingCounts, FormulaValueText,
    testing::Values(ValueCase{"(-2.00)^2", "4.00"}, ValueCase{"(-2.00)*(-2.00)", "4.0000"},
                    ValueCase{"(-2.00)*(-2.00)*(-2.00)", "-8.000000"},
                    ValueCase{"(-2.00)^2*(-2.00)", "-8.00"}, ValueCase{"(-2.00)*(-2.00)^2", "-8.00"},
                    ValueCase{"(-2.00)^2+(-2.00)*(-2.00)", "8.00"}, ValueCase{"(-2.00)*(4/2)", "-4.00"},
                    ValueCase{"(-2.00)+7%3", "-1.00"}, ValueCase{"(-2.00)%3", "-2.00"},
                    ValueCase{"(-2.00)/3", "-0.67"}, ValueCase{"(-2.00)*0.5", "-1.000"},
                    ValueCase{"-(-2.00)", "2.00"}, ValueCase{"E*(-2.00)", "-5.436563656800"},
                    ValueCase{"PI*(-2.00)", "-6.2832"}, ValueCase{"(-2.00)^2*PI", "12.5664"},
                    ValueCase{"E^(-2.00)", "0.14"}, ValueCase{"E+0.5", "3.2182818284"},
                    ValueCase{"ABS((-2.00)*(-2.00))", "4.0000"}, ValueCase{"ABS((-2.00))*(-2.00)", "-4.0000"},
                    ValueCase{"(-2.00)*1/3", "-0.67"}, ValueCase{"ABS(ABS((-2.00)^2-2*(-2.00))-3)", "5.00"},
                    ValueCase{"(-2.00)^3-3*(-2.00)^2+4", "-16.00"},
                    ValueCase{"(1.50)^3-3*(1.50)^2+4", "0.63"}));

// E is exactly 2.7182818284 as written, so E^1 and EXP(1) part from the eleventh decimal, while PI
// holds the full double.
TEST(FormulaConstants, EIsTheWrittenNumberWhileExpUsesFullPrecision)
{
    WarningText cmess;
    const auto ePower = FORMULAEVAL("E^1", AngleUnit::Radians, cmess);
    const auto expCall = FORMULAEVAL("EXP(1)", AngleUnit::Radians, cmess);
    ASSERT_TRUE(ePower && expCall);
    EXPECT_EQ(DNSTR(ePower->value, 20, 15), "   2.718281828400000");
    EXPECT_EQ(DNSTR(expCall->value, 20, 15), "   2.718281828459045");
    EXPECT_EQ(ePower->value.real, 2.7182818284);
    EXPECT_EQ(expCall->value.real, std::exp(1.0));
    const auto pi = FORMULAEVAL("PI", AngleUnit::Radians, cmess);
    ASSERT_TRUE(pi);
    EXPECT_EQ(pi->value.real, 3.141592653589793);
}

TEST(FormulaPower, FollowsThePowerTableFoldedAndEvaluated)
{
    // Zero to a negative power gives positive infinity even for a negative zero, as the
    // (-(0.00))^-1 and ^-2 rows expect.
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* text;
        double expected; // NaN: not a number
    };
    // PI-PI is a zero that is evaluated, not folded.
    for (const Row& row :
         {Row{"0^0", 1}, Row{"(PI-PI)^0", 1}, Row{"(-(0.00))^0", 1}, Row{"0^2", 0}, Row{"(PI-PI)^0.5", 0},
          Row{"0^-1", inf}, Row{"(PI-PI)^-1", inf}, Row{"(-(0.00))^-1", inf}, Row{"(-(0.00))^-2", inf},
          Row{"(-8)^(1/3)", NAN}, Row{"(-8)^(PI/PI/3)", NAN}, Row{"(-2)^3", -8}, Row{"(-2)^2", 4},
          Row{"2^-1", 0.5}, Row{"10^400", inf}, Row{"(-10)^400", inf}, Row{"10^-400", 0},
          Row{"PI^(PI-PI)", 1}, Row{"2^-3^2", 0.015625}}) {
        WarningText cmess;
        const auto result = FORMULAEVAL(row.text, AngleUnit::Radians, cmess);
        ASSERT_TRUE(result) << row.text;
        const double value = result->value.real;
        // NaN never compares equal to itself, so NaN rows are checked with isnan instead of
        // EXPECT_EQ.
        if (std::isnan(row.expected))
            EXPECT_TRUE(std::isnan(value)) << row.text;
        else
            EXPECT_EQ(value, row.expected) << row.text;
        // Every power, folded or evaluated, from integer or fractional operands, comes out with
        // two decimals, as the 0^2 and (-2)^3 rows show.
        EXPECT_EQ(result->value.decimals, 2u) << row.text;
    }
}

// The zero-divisor result is the integer 0, not a real zero with decimals.
TEST(FormulaZeroDivisor, GivesTheIntegerZero)
{
    WarningText cmess;
    const auto result = FORMULAEVAL("1/0", AngleUnit::Radians, cmess);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->value.isInteger());
    EXPECT_EQ(result->value.integer, 0);
    EXPECT_TRUE(result->zeroDivisor);
}

TEST(FormulaEval, RefusesWhatIsNotAFormula)
{
    WarningText cmess;
    // The inputs are an adjacent "--", an empty string, a function without or with an unclosed
    // argument, an unmatched parenthesis, an unknown name and two numbers without an operator.
    // Each must give no value, and the shared cmess is checked once to confirm that no refusal
    // wrote a warning.
    for (const char* text : {"5--2", "", "SQR", "SQR(-1", "1/0)", "X", "(X)", "2 3"})
        EXPECT_FALSE(FORMULAEVAL(text, AngleUnit::Radians, cmess).has_value()) << text;
    EXPECT_EQ(cmess.text(), "");
}

// Appends CR LF after each warning to match WarningText::text(), so an empty list gives "".
std::string lines(std::initializer_list<std::string_view> warnings)
{
    std::string text;
    for (const std::string_view w : warnings)
        text.append(w).append("\r\n");
    return text;
}

struct OrderCase {
    const char* text;
    // Set per case because the degree cases decide what ARCCOSF, SINF and TG compute.
    AngleUnit angleUnit;
    std::string value;
    std::string cmess;
};

class FormulaCallOrder : public testing::TestWithParam<OrderCase>
{
};

TEST_P(FormulaCallOrder, CallsEveryFunctionInnerFirstThenLeftToRight)
{
    const OrderCase& c = GetParam();
    WarningText cmess;
    const auto result = FORMULAEVAL(c.text, c.angleUnit, cmess);
    ASSERT_TRUE(result);
    EXPECT_EQ(DNTEXT(result->value), c.value);
    EXPECT_EQ(cmess.text(), c.cmess);
}

// Functions run even where their result cannot matter, as in 0*SQR, and an argument's warnings
// come before its caller's, as SQR before LG. A failing call yields the integer 0, so
// LG((-2.00))+1 is 1 and SQR(4)/0+SQR(-1) is 0. SINF(30)+TG(45) in degrees is 0.5 + 1 = 1.50.
INSTANTIATE_TEST_SUITE_P(
    Warnings, FormulaCallOrder,
    testing::Values(OrderCase{"0*SQR((-1.00))", AngleUnit::Radians, "0", lines({kSqrWarning})},
                    OrderCase{"SQR((-1.00))*LN((-1.00))+LG(SQR((-4.00)))", AngleUnit::Radians, "0",
                              lines({kSqrWarning, kLnWarning, kSqrWarning, kLgWarning})},
                    OrderCase{"ARCCOSF(2)+ARCSINF(2)+ARCCOSF(3)", AngleUnit::Degrees, "90.00",
                              lines({kArcCosWarning, kArcSinWarning})},
                    OrderCase{"LG((-2.00))+1", AngleUnit::Radians, "1", lines({kLgWarning})},
                    OrderCase{"LG((10.00))+1", AngleUnit::Radians, "2.00", ""},
                    OrderCase{"SQR(4)/0+SQR(-1)", AngleUnit::Radians, "0", lines({kSqrWarning})},
                    OrderCase{"SINF(30)+TG(45)", AngleUnit::Degrees, "1.50", ""}));

} // namespace
} // namespace curvix
