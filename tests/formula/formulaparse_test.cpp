/*
 * Checks which texts the formula parser refuses and which it accepts, and the shape of the tree it
 * returns. FORMULAPARSE gives an empty optional on refusal. On success the tree holds its nodes in
 * postfix order with the root last, and children are referenced by index through left and right.
 * Number literals are kept apart in numbers and reached through numberOf. Parameterised suites
 * list refused and accepted texts by theme, while single tests trace precedence, grouping, literal
 * kinds and the callsMathFunction flag.
 */
#include "formula/formulaparse.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace curvix
{
namespace
{

class NotAFormula : public testing::TestWithParam<std::string>
{
};

TEST_P(NotAFormula, IsRefusedByTheParser)
{
    EXPECT_FALSE(FORMULAPARSE(GetParam()).has_value());
}

// A sign may follow another sign or operator only across a space: "5--2" is refused while "5- -2"
// in the accepted suite parses. "**" is power only when its two stars touch.
INSTANTIATE_TEST_SUITE_P(Signs, NotAFormula,
                         testing::Values("5--2", "5++2", "--2", "(++1)", "2* *3", "2***3", "-", "+"));
// Constants take no argument, and a function name needs a parenthesised argument. Only the
// program's own names count, so SIN and TAN are unknown while SINF is known. X is refused here
// because only parseFormulaWithArgument takes it.
INSTANTIATE_TEST_SUITE_P(NamesAndCalls, NotAFormula,
                         testing::Values("PI(1)", "E(1)", "SINF", "SINF()", "SINF(1)(2)", "ABS()", "ABS 1",
                                         "X", "SIN(1)", "SINFH(1)", "TAN(1)", "E5", "PIX", "D1", "(1)ABS(1)",
                                         "PI PI", "E E", "_", "_PI"));
// A point needs a digit after it. Exponents, hex and a comma as the point are refused, and spaces
// may neither split a number nor sit between two.
INSTANTIATE_TEST_SUITE_P(Numbers, NotAFormula,
                         testing::Values("2.", "2.5.3", "1e5", "0x10", "2.(1)", ". 5", "1 2", "1 .5", "1. 5",
                                         "1,5"));
// Juxtaposition is never multiplication: a number, constant or group directly followed by another
// operand is refused. Empty or blank texts and unbalanced parentheses are refused as well.
INSTANTIATE_TEST_SUITE_P(Grammar, NotAFormula,
                         testing::Values("", "   ", "\t", "2(1+1)", "(1)(1)", "2 PI", "(1)2", "1+", "*2",
                                         "(1", "1)", "()", "(1))", "((1)", "1^", "^1", "1*/2", "/", "%"));
// Punctuation outside the grammar, line breaks and bytes above 127, whether lone or in a two-byte
// sequence, are each refused.
INSTANTIATE_TEST_SUITE_P(ForeignCharacters, NotAFormula,
                         testing::Values("1;2", "'1'", "\"1\"", "1=1", "1<2", "1>2", "!1", "#1", "$1", "1&1",
                                         "1:2", "1?", "1|1", "~1", "[1]", "{1}", "1\r", "\n1", "1+\r\n2",
                                         "1\\2", "@1", "`1`", std::string("1+\xE5", 3),
                                         std::string("\xD5", 1), "1+\xD0\xB5"));

TEST(NotAFormula, EveryControlCharacterButTheTabRefusesAWellFormedText)
{
    // Of the 32 control codes only the tab (9) acts as whitespace; each of the others inside "1+2"
    // makes the text fail.
    for (int c = 0; c < 32; ++c) {
        const std::string text = std::string("1+") + static_cast<char>(c) + "2";
        EXPECT_EQ(FORMULAPARSE(text).has_value(), c == '\t') << c;
    }
    // The literal is split so that the escape \x7F cannot swallow the following 2 as one more hex
    // digit.
    EXPECT_FALSE(FORMULAPARSE(std::string("1+\x7F"
                                          "2"))
                     .has_value());
    // Every byte from 128 to 255 is refused, so the parser takes only ASCII.
    for (int c = 128; c < 256; ++c)
        EXPECT_FALSE(FORMULAPARSE(std::string("1+") + static_cast<char>(c) + "2").has_value()) << c;
}

class AFormula : public testing::TestWithParam<std::string>
{
};

TEST_P(AFormula, IsAcceptedByTheParser)
{
    EXPECT_TRUE(FORMULAPARSE(GetParam()).has_value());
}

INSTANTIATE_TEST_SUITE_P(Forms, AFormula,
                         testing::Values("PI", "E", "pi", "e", "5- -2", "5+-2", "5-+2", "- -2", "+-2", "-+2",
                                         "2**3", "2 ** 3", ".5*2", "007", "exp(1)", "Exp (1)", "EXP(1)",
                                         "\t1\t+ 2", "SINF (1)", "1%2",
                                         "ARCSINF(0)+arccosf(0)+Tg(1)+arctg(1)+rd(1)+dr(1)",
                                         "lg(1)+ln(1)+sqr(1)+ch(1)+sh(1)+th(1)+abs(1)"));

TEST(AFormula, KeepsItsNodesInPostfixOrderWithTheRootLast)
{
    // 1+2*3: 1, 2, 3, *, +
    const auto tree = FORMULAPARSE("1+2*3");
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->nodes.size(), 5u);
    // Postfix order puts the root at the back; left and right are indices into the same nodes
    // vector.
    const FormulaNode& root = tree->nodes.back();
    EXPECT_EQ(root.kind, FormulaNodeKind::Infix);
    EXPECT_EQ(root.infix, InfixOperator::Add);
    EXPECT_EQ(tree->numberOf(tree->nodes[root.left]).integer, 1);
    const FormulaNode& product = tree->nodes[root.right];
    EXPECT_EQ(product.infix, InfixOperator::Multiply);
    EXPECT_EQ(tree->numberOf(tree->nodes[product.left]).integer, 2);
    EXPECT_EQ(tree->numberOf(tree->nodes[product.right]).integer, 3);
}

TEST(AFormula, PrefixSignsBindTighterThanPowerAndPowerGroupsFromTheLeft)
{
    // -2^3^2 is ((-2)^3)^2
    const auto tree = FORMULAPARSE("-2^3^2");
    ASSERT_TRUE(tree);
    const auto& n = tree->nodes;
    // With left grouping the outermost power holds the last exponent 2, and its left operand is
    // the power whose base is the negation node, so the value is ((-2)^3)^2 = 64.
    const FormulaNode& outer = n.back();
    ASSERT_EQ(outer.infix, InfixOperator::Power);
    EXPECT_EQ(tree->numberOf(n[outer.right]).integer, 2);
    const FormulaNode& inner = n[outer.left];
    ASSERT_EQ(inner.infix, InfixOperator::Power);
    EXPECT_EQ(n[inner.left].kind, FormulaNodeKind::Negation);
    EXPECT_EQ(tree->numberOf(n[inner.right]).integer, 3);
}

TEST(AFormula, PlusSignsAndParenthesesLeaveNoNode)
{
    // Unary plus and parentheses leave nothing behind in the tree, so five wrappers around 1 still
    // yield only the number node.
    const auto tree = FORMULAPARSE("+(((+1)))");
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->nodes.size(), 1u);
    EXPECT_EQ(tree->nodes[0].kind, FormulaNodeKind::Number);
}

// One literal row: whether it stays an integer, its value as a double, and the count of digits
// after its point.
struct LiteralCase {
    const char* text;
    bool integer;
    double value;
    unsigned decimals;
};

class NumberLiteral : public testing::TestWithParam<LiteralCase>
{
};

TEST_P(NumberLiteral, CarriesItsKindAndDecimals)
{
    const LiteralCase& c = GetParam();
    const auto tree = FORMULAPARSE(c.text);
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->nodes.size(), 1u);
    const DECNUM& n = tree->numberOf(tree->nodes[0]);
    EXPECT_EQ(n.isInteger(), c.integer);
    EXPECT_EQ(n.toDouble(), c.value);
    EXPECT_EQ(n.decimals, c.decimals);
}

// Leading zeros do not count toward overflow, so 9223372036854775807, the largest signed 64-bit
// value, stays an integer even with three zeros in front. One more, 9223372036854775808, becomes a
// real with no decimals. "0.000" is a real that keeps its three decimals.
INSTANTIATE_TEST_SUITE_P(
    Literals, NumberLiteral,
    testing::Values(LiteralCase{"2.00", false, 2, 2}, LiteralCase{".5", false, 0.5, 1},
                    LiteralCase{"2.7182818284", false, 2.7182818284, 10}, LiteralCase{"007", true, 7, 0},
                    LiteralCase{"9223372036854775807", true, 9223372036854775807.0, 0},
                    LiteralCase{"0009223372036854775807", true, 9223372036854775807.0, 0},
                    LiteralCase{"9223372036854775808", false, 9223372036854775808.0, 0},
                    LiteralCase{"100000000000000000000", false, 1e20, 0}, LiteralCase{"0.000", false, 0, 3}));

TEST(NumberLiteral, HugeAndTinyLiteralsBecomeInfinityAndZero)
{
    // 5000 nines overflow a double, so the literal becomes a real positive infinity rather than a
    // refusal.
    const auto huge = FORMULAPARSE(std::string(5000, '9'));
    ASSERT_TRUE(huge);
    EXPECT_FALSE(huge->numbers[0].isInteger());
    EXPECT_EQ(huge->numbers[0].real, std::numeric_limits<double>::infinity());

    const auto hugeWithPoint = FORMULAPARSE(std::string(400, '9') + ".5");
    ASSERT_TRUE(hugeWithPoint);
    EXPECT_EQ(hugeWithPoint->numbers[0].real, std::numeric_limits<double>::infinity());

    // The value underflows to 0.0, yet the text is still accepted.
    const auto tiny = FORMULAPARSE("0." + std::string(1000, '0') + "1");
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->numbers[0].real, 0.0);
    EXPECT_EQ(tiny->numbers[0].decimals, kMaxDecimals); // counts are stored up to this
}

TEST(FormulaCalls, AreToldApartFromAbsAndExp)
{
    struct Row {
        const char* text;
        bool callsMath;
    };
    // Only the program's math functions set callsMathFunction. ABS, EXP and the constants PI and E
    // leave it false, while a math function nested inside ABS or under exp still sets it.
    for (const Row& row :
         {Row{"1+2", false}, Row{"ABS(EXP(1))", false}, Row{"PI*E", false}, Row{"SQR(4)", true},
          Row{"ABS(1+th(2))", true}, Row{"1/LN(2)", true}, Row{"exp(sinf(1))", true}}) {
        const auto tree = FORMULAPARSE(row.text);
        ASSERT_TRUE(tree) << row.text;
        EXPECT_EQ(tree->callsMathFunction, row.callsMath) << row.text;
    }
}

TEST(FormulaArgument, IsANameOnlyForCompiledFormulas)
{
    // Uppercase X becomes an Argument node only through parseFormulaWithArgument. It is node 0
    // because it is the leftmost leaf, and lowercase x is refused there too.
    EXPECT_FALSE(FORMULAPARSE("(X)+1").has_value());
    const auto tree = parseFormulaWithArgument("(X)+1");
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->nodes[0].kind, FormulaNodeKind::Argument);
    EXPECT_FALSE(parseFormulaWithArgument("(x)+1").has_value());
}

} // namespace
} // namespace curvix
