/*
 * Checks how a typed formula in x is rewritten, checked and reported. rewriteFormula works on
 * CP1251 bytes. It yields the rewritten text with each x as (X), a check text with 1 in that
 * place, and whether an argument was found. checkFormula then accepts the check text with or
 * without evaluating it, or refuses it. rewriteAndCheck and TRANSFUN take UTF-8 input and give the
 * rewritten text or a message, and TRANSFUN shows the message through a callback. Later tests
 * follow a plot, where the rewritten text gets x written in and is evaluated anew at each sample.
 */
#include "formula/transfun.h"

#include "formula/compiledformula.h"
#include "formula/cp1251.h"
#include "formula/formulaeval.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace curvix
{
namespace
{

// The four results a typed formula can reach; NoArgument is decided before the check text is
// judged.
enum class Outcome { Evaluated, WithoutEvaluation, Refused, NoArgument };

struct RewriteCase {
    std::string typed; // UTF-8, as in the field
    // Expected rewrite, with every x as (X).
    std::string rewritten;
    // The rewrite with 1 in place of X, which checkFormula judges.
    std::string checkText;
    Outcome outcome;
};

std::ostream& operator<<(std::ostream& out, const RewriteCase& c)
{
    return out << '"' << c.typed << '"';
}

// Maps a rewrite to an Outcome: no argument first, then the check's verdict. A refusal and any
// value outside the three cases both end as Refused.
Outcome outcomeOf(const FormulaRewrite& rewrite)
{
    if (!rewrite.hasArgument)
        return Outcome::NoArgument;
    switch (checkFormula(rewrite.checkText)) {
    case FormulaCheck::AcceptedEvaluated:
        return Outcome::Evaluated;
    case FormulaCheck::AcceptedWithoutEvaluation:
        return Outcome::WithoutEvaluation;
    case FormulaCheck::Refused:
        break;
    }
    return Outcome::Refused;
}

class FormulaRewriting : public testing::TestWithParam<RewriteCase>
{
};

TEST_P(FormulaRewriting, RewritesChecksAndDecides)
{
    const RewriteCase& c = GetParam();
    // rewriteFormula takes CP1251, so the UTF-8 row is converted first; rewriteAndCheck below
    // takes the UTF-8 text itself.
    const FormulaRewrite rewrite = rewriteFormula(utf8ToCp1251(c.typed));
    // For a missing argument the texts are not compared.
    if (c.outcome != Outcome::NoArgument) {
        EXPECT_EQ(rewrite.rewritten, c.rewritten);
        EXPECT_EQ(rewrite.checkText, c.checkText);
    }
    EXPECT_EQ(outcomeOf(rewrite), c.outcome);

    const TransfunResult result = rewriteAndCheck(c.typed, 1);
    const bool accepted = c.outcome == Outcome::Evaluated || c.outcome == Outcome::WithoutEvaluation;
    // rewriteAndCheck returns the rewritten text only when accepted, and then an empty message;
    // otherwise it returns an empty text and a message.
    EXPECT_EQ(result.rewritten, accepted ? c.rewritten : "");
    EXPECT_EQ(result.message.empty(), accepted);
}

using O = Outcome;

// A number before x gains *, a comma becomes a point, and Sin maps to SINF while exp stays
// lowercase. A rewrite calling a math function is accepted without evaluation, while the others
// are evaluated at x = 1, so 1/(x-1) fails there and is refused. Adjacent operands such as 2(x+1)
// or xx stay unjoined and are refused.
INSTANTIATE_TEST_SUITE_P(
    TypicalFormulas, FormulaRewriting,
    testing::Values(
        RewriteCase{"x^3-3x^2+4", "(X)^3-3*(X)^2+4", "(1)^3-3*(1)^2+4", O::Evaluated},
        RewriteCase{"Sin(x)+Sin(x/2)+Sin(x/4)", "SINF((X))+SINF((X)/2)+SINF((X)/4)",
                    "SINF((1))+SINF((1)/2)+SINF((1)/4)", O::WithoutEvaluation},
        RewriteCase{"Abs(Abs(x^2-2x)-3)", "ABS(ABS((X)^2-2*(X))-3)", "ABS(ABS((1)^2-2*(1))-3)", O::Evaluated},
        RewriteCase{"2,5x", "2.5*(X)", "2.5*(1)", O::Evaluated},
        RewriteCase{"pix", "PI*(X)", "PI*(1)", O::Evaluated},
        RewriteCase{"sinx", "SINF(X)", "SINF(1)", O::WithoutEvaluation},
        RewriteCase{"expx", "exp(X)", "exp(1)", O::Evaluated},
        RewriteCase{"e^x", "E^(X)", "E^(1)", O::Evaluated},
        RewriteCase{"exp(2)", "exp(2)", "exp(2)", O::Evaluated},
        RewriteCase{"2х+1", "2*(X)+1", "2*(1)+1", O::Evaluated},
        RewriteCase{"ex", "E(X)", "E(1)", O::Refused},
        RewriteCase{"2(x+1)", "2((X)+1)", "2((1)+1)", O::Refused},
        RewriteCase{"xx", "(X)(X)", "(1)(1)", O::Refused},
        RewriteCase{"2pix", "2PI*(X)", "2PI*(1)", O::Refused},
        RewriteCase{"sinh(x)", "SINFH((X))", "SINFH((1))", O::Refused},
        RewriteCase{"1/(x-1)", "1/((X)-1)", "1/((1)-1)", O::Refused},
        RewriteCase{"sin(x)/(x-1)", "SINF((X))/((X)-1)", "SINF((1))/((1)-1)", O::WithoutEvaluation},
        RewriteCase{"x>1", "(X)>1", "(1)>1", O::Refused},
        RewriteCase{"sin(x)+y", "SINF((X))+Y", "SINF((1))+Y", O::Refused},
        RewriteCase{"2+3", "", "", O::NoArgument}));

// An x inside a longer name is still replaced, as in max. Because sin gains F wherever it appears,
// sinh and sinf become the unknown SINFH and SINFF. Cyrillic letters other than х stay single
// CP1251 bytes and are refused. A tab passes but a line feed is refused.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, FormulaRewriting,
    testing::Values(
        RewriteCase{"2Х", "2*(X)", "2*(1)", O::Evaluated}, RewriteCase{"2х", "2*(X)", "2*(1)", O::Evaluated},
        RewriteCase{"x^0,5", "(X)^0.5", "(1)^0.5", O::Evaluated},
        RewriteCase{"max(x,2)", "MA(X)((X).2)", "MA(1)((1).2)", O::Refused},
        RewriteCase{"SIN X", "SINF (X)", "SINF (1)", O::WithoutEvaluation},
        RewriteCase{"10x", "10*(X)", "10*(1)", O::Evaluated},
        RewriteCase{"0.5x", "0.5*(X)", "0.5*(1)", O::Evaluated},
        RewriteCase{"(x+1)x", "((X)+1)*(X)", "((1)+1)*(1)", O::Evaluated},
        RewriteCase{"-x^2", "-(X)^2", "-(1)^2", O::Evaluated}, RewriteCase{"x2", "(X)2", "(1)2", O::Refused},
        RewriteCase{"x(x+1)", "(X)((X)+1)", "(1)((1)+1)", O::Refused},
        RewriteCase{"2 x", "2 (X)", "2 (1)", O::Refused},
        RewriteCase{"sin(x)/0", "SINF((X))/0", "SINF((1))/0", O::WithoutEvaluation},
        RewriteCase{"x/0", "(X)/0", "(1)/0", O::Refused},
        RewriteCase{"(x+1)%(x-1)", "((X)+1)%((X)-1)", "((1)+1)%((1)-1)", O::Refused},
        RewriteCase{"ln(x-1)", "LN((X)-1)", "LN((1)-1)", O::WithoutEvaluation},
        RewriteCase{"Exp(x)", "exp((X))", "exp((1))", O::Evaluated},
        RewriteCase{"2exp(x)", "2exp((X))", "2exp((1))", O::Refused},
        RewriteCase{"cosh(x)", "COSFH((X))", "COSFH((1))", O::Refused},
        RewriteCase{"cos(x)*ch(x)", "COSF((X))*CH((X))", "COSF((1))*CH((1))", O::WithoutEvaluation},
        RewriteCase{"arcsin(x)+arccos(x)", "ARCSINF((X))+ARCCOSF((X))", "ARCSINF((1))+ARCCOSF((1))",
                    O::WithoutEvaluation},
        RewriteCase{"sinf(x)", "SINFF((X))", "SINFF((1))", O::Refused},
        RewriteCase{"asin(x)", "ASINF((X))", "ASINF((1))", O::Refused},
        RewriteCase{"tan(x)", "TAN((X))", "TAN((1))", O::Refused},
        RewriteCase{"sqrt(x)", "SQRT((X))", "SQRT((1))", O::Refused},
        RewriteCase{"log(x)", "LOG((X))", "LOG((1))", O::Refused},
        RewriteCase{"int(x)", "INT((X))", "INT((1))", O::Refused},
        RewriteCase{"x+е", "(X)+\xE5", "(1)+\xE5", O::Refused},          // Cyrillic е
        RewriteCase{"сos(x)", "\xF1OS((X))", "\xF1OS((1))", O::Refused}, // Cyrillic с
        RewriteCase{"XX", "(X)(X)", "(1)(1)", O::Refused},
        RewriteCase{"x\t+ 1", "(X)\t+ 1", "(1)\t+ 1", O::Evaluated},
        RewriteCase{"x\n+1", "(X)\n+1", "(1)\n+1", O::Refused},
        RewriteCase{"abs(x)", "ABS((X))", "ABS((1))", O::Evaluated}, RewriteCase{"pi", "", "", O::NoArgument},
        RewriteCase{"   ", "", "", O::NoArgument}));

// One recorded call of the message callback.
struct ShownBox {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
    int style;
};

class TransfunMessages : public testing::Test
{
  protected:
    // Runs TRANSFUN with a fixed title and a callback that records each box and returns 2.
    std::string run(std::string_view typed, int n)
    {
        return TRANSFUN(typed, n, "Curvix-QR",
                        [this](const std::string& title, const std::string& text,
                               const std::vector<std::string>& buttons, int style) {
                            boxes.push_back({title, text, buttons, style});
                            return 2;
                        });
    }
    std::vector<ShownBox> boxes;
};

TEST_F(TransfunMessages, AcceptedFormulaShowsNothingAndReturnsTheRewrittenText)
{
    EXPECT_EQ(run("x^3-3x^2+4", 1), "(X)^3-3*(X)^2+4");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TransfunMessages, RefusalShowsTheHeadLineAndTheFormulaAsTyped)
{
    EXPECT_EQ(run("2(x+1)", 2), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Curvix-QR");
    // A refusal shows one box with the given title, the head line for -n, a CRLF and the formula
    // as typed in UTF-8, no buttons and style 2.
    EXPECT_EQ(boxes[0].text, "Функция -2\r\nНеверное выражение 2(x+1)");
    EXPECT_TRUE(boxes[0].buttons.empty());
    EXPECT_EQ(boxes[0].style, 2);

    // Leading and trailing spaces of the typed text are kept in the message.
    EXPECT_EQ(run(" сos(х) ", 1), "");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Функция -1\r\nНеверное выражение  сos(х) ");
}

TEST_F(TransfunMessages, MissingArgumentShowsItsMessageWithoutHeadLine)
{
    // Texts without x, whether numbers or constants alone, show only the missing-argument line,
    // for either n.
    for (const int n : {1, 2}) {
        EXPECT_EQ(run("2+3", n), "");
        EXPECT_EQ(run("Pi", n), "");
    }
    ASSERT_EQ(boxes.size(), 4u);
    for (const ShownBox& box : boxes) {
        EXPECT_EQ(box.text, "Отсутствует аргумент функции");
        EXPECT_EQ(box.style, 2);
        EXPECT_EQ(box.title, "Curvix-QR");
    }
}

// The road of a plot: the rewritten text, x written in with two decimals, evaluated afresh.
std::string plotValue(std::string_view typed, const char* x, AngleUnit angleUnit = AngleUnit::Radians)
{
    // Rewrites with n = 1 and expects acceptance. It then writes x in as text and evaluates in the
    // given unit with a fresh warning text.
    const TransfunResult rewritten = rewriteAndCheck(typed, 1);
    EXPECT_TRUE(rewritten.message.empty()) << typed;
    WarningText cmess;
    const auto value = FORMULAEVAL(substituteArgument(rewritten.rewritten, x), angleUnit, cmess);
    EXPECT_TRUE(value) << typed;
    return value ? DNTEXT(value->value) : "not a formula";
}

TEST(SampleFormulas, GiveTheirValuesAtMinusTwoAndOneAndAHalf)
{
    struct Row {
        const char* typed;
        const char* x;
        const char* value;
    };
    // Worked case: x^3-3x^2+4 at -2.00 is -8 - 12 + 4 = -16.00, and at 1.50 is 3.375 - 6.75 + 4 =
    // 0.625, printed 0.63.
    for (const Row& row :
         {Row{"Abs(Abs(x^2-2x)-3)", "-2.00", "5.00"}, Row{"x^3-3x^2+4", "-2.00", "-16.00"},
          Row{"Sin(x)+Sin(x/2)+Sin(x/4)", "-2.00", "-2.23"}, Row{"Abs(Abs(x^2-2x)-3)", "1.50", "2.25"},
          Row{"x^3-3x^2+4", "1.50", "0.63"}, Row{"Sin(x)+Sin(x/2)+Sin(x/4)", "1.50", "2.05"}})
        EXPECT_EQ(plotValue(row.typed, row.x), row.value) << row.typed << " at " << row.x;
}

TEST(SampleFormulas, MinusXSquaredIsTheSquareOfMinusX)
{
    // The sign binds before the power, so -(2.00)^2 is 4.00.
    EXPECT_EQ(plotValue("-x^2", "2.00"), "4.00");
    // Division by zero inside an accepted formula is expected to print the integer 0, not to be
    // refused.
    EXPECT_EQ(plotValue("sin(x)/0", "2.00"), "0");
    // exp(2) has no x to replace, so every x gives the same value.
    EXPECT_EQ(plotValue("exp(2)", "5.00"), plotValue("exp(2)", "-1.00"));
}

// The plot command's walk: from the lower bound by adding the step while x does not exceed the
// upper bound; every sample evaluates each formula afresh on one warning text.
std::string warningsOfPlot(std::string_view typed, double lower, double upper, double step)
{
    const TransfunResult rewritten = rewriteAndCheck(typed, 1);
    EXPECT_TRUE(rewritten.message.empty()) << typed;
    WarningText cmess;
    // x advances by evalAdd on two-decimal DECNUMs. The Sqr counts below rely on the sample at 0
    // adding no line.
    const DECNUM delta = DECNUM::fromDouble(step, 2);
    for (DECNUM x = DECNUM::fromDouble(lower, 2); x.real <= upper; x = evalAdd(x, delta))
        EXPECT_TRUE(
            FORMULAEVAL(substituteArgument(rewritten.rewritten, DNTEXT(x)), AngleUnit::Radians, cmess));
    // Returns every line collected over all samples.
    return cmess.text();
}

// Builds the given number of copies of line, each ending with \r\n, the form of a warning text.
std::string repeated(std::string_view line, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text.append(line).append("\r\n");
    return text;
}

TEST(PlotWarnings, LogarithmsWarnOncePerPlotAndTheRootAtEveryCall)
{
    // Lg and Ln warn once per plot whatever the step. sqr warns at each call: from -1 to 1 by 0.5
    // the samples -1 and -0.5 each call it twice, giving four lines, and from -2 to 2 the four
    // negative samples give four. ln(x-1) from 2 to 3 never leaves its domain.
    EXPECT_EQ(warningsOfPlot("lg(x)+ln(x)", -2, 2, 0.1), repeated(kLgWarning, 1) + repeated(kLnWarning, 1));
    EXPECT_EQ(warningsOfPlot("lg(x)+ln(x)", -2, 2, 1), repeated(kLgWarning, 1) + repeated(kLnWarning, 1));
    EXPECT_EQ(warningsOfPlot("sqr(x)+sqr(x)", -1, 1, 0.5), repeated(kSqrWarning, 4));
    EXPECT_EQ(warningsOfPlot("sqr(x)", -2, 2, 0.5), repeated(kSqrWarning, 4));
    EXPECT_EQ(warningsOfPlot("ln(x-1)", 2, 3, 0.5), "");
}

} // namespace
} // namespace curvix
