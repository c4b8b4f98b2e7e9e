#include "formula/cp1251.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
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

// The bytes 80h to FFh in order, written once and read both as UTF-8 and as code points; 98h has no
// character of its own and stands for U+0098.
#define CP1251_UPPER_HALF                                                                                                                                            \
    "ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏђ‘’“”•–—\u0098™љ›њќћџ\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї°±Ііґµ¶·ё№є»јЅѕї" \
    "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя"
constexpr std::string_view kUpperHalfUtf8 = CP1251_UPPER_HALF;
constexpr std::u32string_view kUpperHalf = U"" CP1251_UPPER_HALF;
#undef CP1251_UPPER_HALF

/// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string> charactersOf(std::string_view utf8)
{
    std::vector<std::string> characters;
    for (const char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            characters.emplace_back();
        characters.back() += c;
    }
    return characters;
}

TEST(Cp1251, TheUpperHalfIsTheCyrillicCodePage)
{
    const std::vector<std::string> characters = charactersOf(kUpperHalfUtf8);
    ASSERT_EQ(characters.size(), 128u);
    ASSERT_EQ(kUpperHalf.size(), 128u);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const std::string byte(1, static_cast<char>(0x80 + i));
        EXPECT_EQ(utf8ToCp1251(characters[i]), byte) << characters[i];
        EXPECT_EQ(cp1251ToUtf8(byte), characters[i]) << std::hex << 0x80 + i;
    }
}

// The boxes that refuse what the file cannot hold and the writer that puts "?" read one table.
TEST(Cp1251, HoldsExactlyTheCharactersItWritesAsTheirOwnByte)
{
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        const bool inTheTable = cp < 0x80 || kUpperHalf.find(cp) != std::u32string_view::npos;
        ASSERT_EQ(cp1251Holds(cp), inTheTable) << std::hex << static_cast<unsigned>(cp);
    }

    // Every sequence of two or three bytes that starts like a character of that length, valid or
    // not: one of the table's characters is written as its byte, anything else as question marks.
    const std::vector<std::string> characters = charactersOf(kUpperHalfUtf8);
    const auto expectWritten = [&](const std::string& utf8) {
        const std::string written = utf8ToCp1251(utf8);
        const auto found = std::find(characters.begin(), characters.end(), utf8);
        if (found != characters.end())
            EXPECT_EQ(written, std::string(1, static_cast<char>(0x80 + (found - characters.begin()))));
        else
            EXPECT_EQ(written.find_first_not_of('?'), std::string::npos) << testing::PrintToString(utf8);
    };
    for (int lead = 0xC0; lead <= 0xEF; ++lead) {
        for (int second = 0x80; second <= 0xBF; ++second) {
            const std::string two{static_cast<char>(lead), static_cast<char>(second)};
            if (lead < 0xE0) {
                expectWritten(two);
                continue;
            }
            for (int third = 0x80; third <= 0xBF; ++third)
                expectWritten(two + static_cast<char>(third));
        }
    }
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
