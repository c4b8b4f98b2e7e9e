// Any byte string, however long or deeply nested, is answered: a value or "not a formula".
#include "formula/compiledformula.h"
#include "formula/formulaeval.h"
#include "formula/transfun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace curvix
{
namespace
{

// One million, used below both as a nesting depth and as a repeat count.
constexpr std::size_t kDeep = 1000000;

std::string repeat(std::string_view piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text.append(piece);
    return text;
}

// Evaluates in radians and returns DNTEXT of the value, or the marker "not a formula" when
// FORMULAEVAL refuses; warnings are discarded.
std::string valueOf(const std::string& text)
{
    WarningText cmess;
    const auto value = FORMULAEVAL(text, AngleUnit::Radians, cmess);
    return value ? DNTEXT(value->value) : "not a formula";
}

TEST(FormulaDepth, AMillionNestedGroupsSignsAndCallsAreEvaluated)
{
    // An even number of negations gives back 1. A single closing parenthesis missing at the end
    // refuses the whole text.
    EXPECT_EQ(valueOf(repeat("(", kDeep) + "1" + repeat(")", kDeep)), "1");
    EXPECT_EQ(valueOf(repeat("- ", kDeep) + "1"), "1");
    EXPECT_EQ(valueOf(repeat("-(", kDeep) + "1" + repeat(")", kDeep)), "1");
    EXPECT_EQ(valueOf(repeat("+", kDeep) + "1"), "not a formula"); // "++"
    EXPECT_EQ(valueOf(repeat("ABS(", kDeep) + "-2" + repeat(")", kDeep)), "2");
    // Power groups from the left, so the base grows to infinity long before the final ^0, and the
    // expected result is still the real 1.00.
    EXPECT_EQ(valueOf(repeat("2^", kDeep) + "0"), "1.00");
    EXPECT_EQ(valueOf(repeat("(", kDeep) + "1" + repeat(")", kDeep - 1)), "not a formula");
}

TEST(FormulaLength, MegabyteSumsAndProductsAreEvaluated)
{
    // A million integer additions stay exact and give 1000001.
    EXPECT_EQ(valueOf(repeat("1+", kDeep) + "1"), "1000001");
    EXPECT_EQ(valueOf(repeat("1*", kDeep) + "1"), "1");
    EXPECT_EQ(valueOf(repeat("1 ", kDeep)), "not a formula");
    EXPECT_EQ(valueOf(repeat("\t", kDeep) + "7" + repeat(" ", kDeep)), "7");
    WarningText cmess;
    // Each SQR(-1) adds its warning plus the two-byte line break at every call, not once, so
    // 100000 calls give 100000 lines.
    const auto roots = FORMULAEVAL(repeat("SQR(-1)+", 100000) + "0", AngleUnit::Radians, cmess);
    ASSERT_TRUE(roots);
    EXPECT_EQ(cmess.text().size(), 100000 * (kSqrWarning.size() + 2));
}

TEST(FormulaLength, HugeLiteralsBecomeInfinitiesWithoutStopping)
{
    // An integer literal beyond the 64-bit range is a double without decimals.
    EXPECT_EQ(valueOf(std::string(kDeep, '9') + "*0"), std::string(20, '*')); // infinity times 0
    EXPECT_EQ(valueOf(std::string(kDeep, '9') + "-1"), std::string(20, '*'));
    EXPECT_EQ(valueOf("1/" + std::string(kDeep, '9')), "0.00");
    // Integer overflow turns the sum into a double, shown with 16 significant digits and then
    // zeros.
    EXPECT_EQ(valueOf("9223372036854775807+1"), "9223372036854776000"); // beyond the integers: 16 digits
    EXPECT_EQ(valueOf("0-9223372036854775807-1-1"), "-9223372036854776000");
}

TEST(FormulaBytes, ArbitraryBytesAreAnsweredWithoutFault)
{
    // A fixed seed with xorshift steps makes the 2000 rounds the same on every run.
    std::uint64_t state = 88172645463325252ull;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const std::string alphabet = "0123456789.+-*/%^() \tXxEPIpiSINFCOSABSEXPLGNQRTHDhх\xD5\xF5,\r\n\x01";
    for (int round = 0; round < 2000; ++round) {
        std::string text(next() % 64, '\0');
        for (char& c : text)
            c = round % 2 ? static_cast<char>(next()) : alphabet[next() % alphabet.size()];
        WarningText cmess;
        if (const auto value = FORMULAEVAL(text, next() % 2 ? AngleUnit::Degrees : AngleUnit::Radians, cmess))
            (void)DNTEXT(value->value);
        const TransfunResult result = rewriteAndCheck(text, 1);
        // rewriteAndCheck gives exactly one of a rewritten text or a message, and every accepted
        // rewrite must evaluate once x is written in.
        EXPECT_NE(result.rewritten.empty(), result.message.empty());
        if (!result.rewritten.empty()) {
            WarningText plot;
            EXPECT_TRUE(FORMULAEVAL(substituteArgument(result.rewritten, "-2.00"), AngleUnit::Degrees, plot))
                << text;
        }
    }
}

TEST(TransfunLength, MegabyteFormulasAreRewrittenAndChecked)
{
    // Each "2x+" becomes the six bytes "2*(X)+", and the final x becomes "(X)", hence 300000*6+3.
    const TransfunResult sum = rewriteAndCheck(repeat("2x+", 300000) + "x", 1);
    EXPECT_TRUE(sum.message.empty());
    EXPECT_EQ(sum.rewritten.size(), 300000 * 6 + 3);

    const TransfunResult nested = rewriteAndCheck(repeat("sin(", 200000) + "x" + repeat(")", 200000), 2);
    EXPECT_TRUE(nested.message.empty());

    const TransfunResult refused = rewriteAndCheck(repeat("x", kDeep), 2);
    // The refusal message is the head line for n = 2 followed by the typed text unchanged, so its
    // byte length grows by exactly kDeep.
    EXPECT_EQ(refused.message.size(), std::string("Функция -2\r\nНеверное выражение ").size() + kDeep);
}

} // namespace
} // namespace curvix
