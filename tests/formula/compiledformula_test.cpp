/*
 * Holds CompiledFormula to the text evaluator. For each formula and argument, evaluating the
 * compiled form must give what FORMULAEVAL gives on the formula with the argument's own text
 * written in for the argument. The two must agree on whether a value comes out, on the warning
 * text, on the number itself and on the zero-divisor mark. The two tables are crossed under both
 * angle units, one formula is then swept over thousands of arguments, and two smaller tests pin
 * the decimal counts of folded results and show that the zero-divisor mark belongs to each call.
 */
#include "formula/compiledformula.h"
#include "formula/formulaeval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace curvix
{
namespace
{

// Rewritten formulas as TRANSFUN gives them, and texts it never gives ("2X", "-X", "AXB"), which
// must still evaluate exactly as the replaced text does.
const std::vector<std::string> kFormulas = {
    "(X)^3-3*(X)^2+4",
    "ABS(ABS((X)^2-2*(X))-3)",
    "SINF((X))+SINF((X)/2)+SINF((X)/4)",
    "(X)*(X)*(X)",
    "(X)^2*PI",
    "E*(X)",
    "-(X)^2",
    "1/(X)",
    "(X)%(X)",
    "1/((X)-1)",
    "(X)/((X)-(X))",
    "exp(2)",
    "exp((X))*LG((X))+LN((X))+SQR((X))",
    "ARCSINF((X))+ARCCOSF((X))+TG((X))",
    "2*(X)+7%3",
    "(X)^(X)",
    "(X)^7-(X)^64+(X)^65",
    "(X)^2.5+(X)^1+(X)^0+(X)^(-2)",
    "0*SQR((X))",
    "SQR(-1)+(X)+SQR(-1)",
    "LG(0)*(X)+ARCSINF(2)+LG(-1)",
    "1/0+(X)",
    "SINF(30)*(X)+TG(45)",
    "-(2.5*PI)+(X)*(1/3)%2",
    "2X",
    "5-X",
    "X",
    "AXB",
    "(X)(X)",
    "((X)",
    "SINF((X)",
    "(X))",
    "((X)+1)",
    "(X)*0.5",
    "( X )",
};

// The arguments mix signs, both zeros, not-a-number, infinity, values far beyond the width range,
// integers and counts of 0 to 9 decimals. Each therefore prints to a different text, and rounding
// that text is where the two paths could part.
const std::vector<DECNUM> kArguments = {
    DECNUM::fromDouble(-2, 2),
    DECNUM::fromDouble(1.5, 2),
    DECNUM::fromDouble(0, 2),
    DECNUM::fromDouble(-0.0, 2),
    DECNUM::fromDouble(1, 2),
    DECNUM::fromDouble(-0.001, 2),
    DECNUM::fromDouble(0.005, 2),
    DECNUM::fromDouble(0.1 + 0.2, 2),
    DECNUM::fromDouble(99999.99, 2),
    DECNUM::fromDouble(-1.95, 2),
    DECNUM::fromDouble(1e25, 2),
    DECNUM::fromInteger(3),
    DECNUM::fromDouble(std::numeric_limits<double>::quiet_NaN(), 2),
    DECNUM::fromDouble(std::numeric_limits<double>::infinity(), 2),
    // where the text's last digit turns, and numbers whose text is not of two decimals
    DECNUM::fromDouble(0.125, 2),
    DECNUM::fromDouble(-0.285, 2),
    DECNUM::fromDouble(-0.004, 2),
    DECNUM::fromDouble(2.5, 0),
    DECNUM::fromDouble(-3, 0),
    DECNUM::fromDouble(1234567.8915, 3),
    DECNUM::fromDouble(-0.000001, 6),
    DECNUM::fromDouble(9999999.996, 2),
    DECNUM::fromDouble(-1.5, 9),
    DECNUM::fromInteger(-7),
    DECNUM::fromInteger(123456789),
    DNVAL("2.50"),
    DNVAL("-2.50"),
};

// Each compiled formula is reused for every argument and unit, so state kept between calls would
// show up as a mismatch.
TEST(CompiledFormula, GivesWhatTheTextWithTheArgumentWrittenInGives)
{
    for (const std::string& formula : kFormulas) {
        const CompiledFormula compiled(formula);
        for (const DECNUM& x : kArguments) {
            for (const AngleUnit unit : {AngleUnit::Degrees, AngleUnit::Radians}) {
                // The text path only ever sees the argument as DNTEXT writes it, rounded to its
                // decimals. For the two to agree, the compiled path must use that written value
                // too, not the raw double.
                const std::string text = substituteArgument(formula, DNTEXT(x));
                SCOPED_TRACE(text);
                WarningText fromText;
                WarningText fromCompiled;
                const auto expected = FORMULAEVAL(text, unit, fromText);
                const auto actual = compiled.evaluate(x, unit, fromCompiled);
                // If one path fails and the other does not, comparing values makes no sense, so
                // the test stops at once. Warnings are still compared when both fail.
                ASSERT_EQ(actual.has_value(), expected.has_value());
                EXPECT_EQ(fromCompiled.text(), fromText.text());
                if (!expected)
                    continue;
                EXPECT_TRUE(identicalNumbers(actual->value, expected->value))
                    << DNTEXT(actual->value) << " vs " << DNTEXT(expected->value);
                EXPECT_EQ(actual->zeroDivisor, expected->zeroDivisor);
            }
        }
    }
}

// The plot's drifting sums, and numbers of every count of decimals up to 7 on both sides of the
// places where their texts' last digits turn.
TEST(CompiledFormula, GivesWhatTheTextGivesAtManyArguments)
{
    const CompiledFormula compiled("(X)*(X)-(X)/3+(X)");
    std::vector<DECNUM> arguments;
    // Adding 0.01 again and again piles up binary error, so these arguments sit just off the
    // two-decimal grid, as a plot's x values do.
    for (double x = -3; x <= 3; x += 0.01)
        arguments.push_back(DECNUM::fromDouble(x, 2));
    for (unsigned decimals = 0; decimals <= 7; ++decimals) {
        // Each step gives (k + offset) units of the last decimal, times 1001. For 2 decimals, k =
        // 0 and offset 0.5, that is 0.5 × 0.01 × 1001 = 5.005, a value on the half where the
        // printed last digit turns.
        for (int k = -2000; k <= 2000; k += 7) {
            const double unit = std::pow(10.0, -static_cast<double>(decimals));
            for (const double offset : {0.0, 0.5, 0.4999999, -0.5, 0.45, 0.25, 0.2499})
                arguments.push_back(DECNUM::fromDouble((k + offset) * unit * 1001, decimals));
        }
    }
    for (const DECNUM& x : arguments) {
        WarningText fromText;
        WarningText fromCompiled;
        const auto expected =
            FORMULAEVAL(substituteArgument("(X)*(X)-(X)/3+(X)", DNTEXT(x)), AngleUnit::Radians, fromText);
        const auto actual = compiled.evaluate(x, AngleUnit::Radians, fromCompiled);
        ASSERT_EQ(actual.has_value(), expected.has_value()) << DNTEXT(x);
        if (expected) {
            EXPECT_TRUE(identicalNumbers(actual->value, expected->value)) << DNTEXT(x);
        }
    }
}

// With x = -2 at 2 decimals, a product adds the decimal counts, so (X)*(X) prints with 4, as
// "4.0000". (X)^2*PI also ends with 4 decimals ("12.5664"), while negation and division by the
// integer 3 keep 2 ("2.00", "-0.67").
TEST(CompiledFormula, FoldsTheArgumentAsItsLiteral)
{
    const DECNUM x = DECNUM::fromDouble(-2, 2);
    WarningText cmess;
    struct Row {
        const char* formula;
        const char* value;
    };
    for (const Row& row : {Row{"(X)*(X)", "4.0000"}, Row{"(X)^2*(X)", "-8.00"}, Row{"(X)^2*PI", "12.5664"},
                           Row{"-(X)", "2.00"}, Row{"(X)/3", "-0.67"}}) {
        const auto value = CompiledFormula(row.formula).evaluate(x, AngleUnit::Radians, cmess);
        ASSERT_TRUE(value) << row.formula;
        EXPECT_EQ(DNTEXT(value->value), row.value) << row.formula;
    }
}

// One compiled object is evaluated twice. Dividing by zero at x = 1 gives 0 with the mark set, and
// the mark must not carry over to the next call at x = 2.
TEST(CompiledFormula, KeepsTheZeroDivisorMarkPerEvaluation)
{
    const CompiledFormula compiled("1/((X)-1)");
    WarningText cmess;
    const auto atOne = compiled.evaluate(DECNUM::fromDouble(1, 2), AngleUnit::Radians, cmess);
    const auto atTwo = compiled.evaluate(DECNUM::fromDouble(2, 2), AngleUnit::Radians, cmess);
    ASSERT_TRUE(atOne && atTwo);
    EXPECT_TRUE(atOne->zeroDivisor);
    EXPECT_EQ(DNTEXT(atOne->value), "0");
    EXPECT_FALSE(atTwo->zeroDivisor);
}

} // namespace
} // namespace curvix
