#include "formula/cp1251.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace curvix
{
namespace
{

struct Row {
    std::string utf8;
    std::string cp1251;
};

class Cp1251 : public testing::TestWithParam<Row>
{
};

TEST_P(Cp1251, BothWays)
{
    EXPECT_EQ(utf8ToCp1251(GetParam().utf8), GetParam().cp1251);
    EXPECT_EQ(cp1251ToUtf8(GetParam().cp1251), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Cp1251,
    testing::Values(Row{"", ""}, Row{"x^3-3x^2+4\r\n", "x^3-3x^2+4\r\n"},
                    Row{"Функция -1", "\xD4\xF3\xED\xEA\xF6\xE8\xFF -1"},
                    Row{"АБВ эюя", "\xC0\xC1\xC2 \xFD\xFE\xFF"}, Row{"Ёё", "\xA8\xB8"}, Row{"№", "\xB9"},
                    Row{"€‚„…‰™", "\x88\x82\x84\x85\x89\x99"}, Row{"«»–—", "\xAB\xBB\x96\x97"},
                    Row{"ЂЃЉЌЋЏђџ", "\x80\x81\x8A\x8D\x8E\x8F\x90\x9F"},
                    Row{"ЎўЈҐґІіЇїЄєЅѕј", "\xA1\xA2\xA3\xA5\xB4\xB2\xB3\xAF\xBF\xAA\xBA\xBD\xBE\xBC"},
                    Row{"\u00A0°±µ¶·©®§¦¤¬\u00AD", "\xA0\xB0\xB1\xB5\xB6\xB7\xA9\xAE\xA7\xA6\xA4\xAC\xAD"},
                    Row{"\u0098", "\x98"}, Row{std::string("a\0b", 3), std::string("a\0b", 3)}));

TEST(Cp1251, CharactersTheCodePageLacksBecomeQuestionMarks)
{
    EXPECT_EQ(utf8ToCp1251("π ≤ ∞ 😀 ü"), "? ? ? ? ?");
    EXPECT_EQ(utf8ToCp1251("x\xFFy"), "x?y");         // not UTF-8 at all
    EXPECT_EQ(utf8ToCp1251("\xC0\xAF"), "??");        // overlong "/"
    EXPECT_EQ(utf8ToCp1251("\xED\xA0\x80"), "???");   // a surrogate
    EXPECT_EQ(utf8ToCp1251("\xD0"), "?");             // cut short
    EXPECT_EQ(utf8ToCp1251("\xD0\x94\xD0"), "\xC4?"); // Д, then cut short
}

TEST(Cp1251, EveryByteComesBackUnchanged)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = cp1251ToUtf8(all);
    EXPECT_EQ(utf8ToCp1251(utf8), all);
}

// The boxes that refuse what the file cannot hold and the writer that puts "?" read one table.
TEST(Cp1251, HoldsExactlyTheCharactersItWritesAsTheirOwnByte)
{
    int held = 0;
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        std::string utf8;
        if (cp < 0x80) {
            utf8 += static_cast<char>(cp);
        } else if (cp < 0x800) {
            utf8 += static_cast<char>(0xC0 | (cp >> 6));
            utf8 += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (cp >> 12));
            utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (cp & 0x3F));
        }
        const bool writtenAsItself = cp == '?' || utf8ToCp1251(utf8) != "?";
        EXPECT_EQ(cp1251Holds(cp), writtenAsItself) << std::hex << static_cast<unsigned>(cp);
        held += cp1251Holds(cp) ? 1 : 0;
    }
    EXPECT_EQ(held, 256) << "one character for each byte";
}

TEST(Cp1251, HoldsRussianAndTheFormulaCharactersButNotOthers)
{
    const struct {
        char32_t cp;
        bool held;
    } rows[] = {{U'x', true},  {U'^', true},       {U'Ж', true},   {U'ё', true},    {U'№', true},
                {U'€', true},  {U'\u0098', true},  {U'中', false}, {U'π', false},   {U'ü', false},
                {U'²', false}, {U'\u0099', false}, {U'😀', false},  {0xD800, false}, {0x110000, false}};
    for (const auto& row : rows)
        EXPECT_EQ(cp1251Holds(row.cp), row.held) << std::hex << static_cast<unsigned>(row.cp);
}

} // namespace
} // namespace curvix
