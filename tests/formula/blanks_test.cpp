#include "formula/blanks.h"

#include <gtest/gtest.h>

#include <string>

namespace curvix
{
namespace
{

struct BlankCase {
    std::string text;
    bool blank;
};

class BlankText : public ::testing::TestWithParam<BlankCase>
{
};

// Only blank, TAB, CR and LF make a text blank: other control characters and the non-breaking
// space of the Cyrillic code page count as content.
TEST_P(BlankText, HoldsOnlyBlankTabCrAndLf)
{
    EXPECT_EQ(isBlankText(GetParam().text), GetParam().blank);
}

INSTANTIATE_TEST_SUITE_P(Texts, BlankText,
                         ::testing::Values(BlankCase{"", true}, BlankCase{" ", true},
                                           BlankCase{" \t\r\n", true}, BlankCase{"\r\n\r\n", true},
                                           BlankCase{" x ", false}, BlankCase{"\v", false},
                                           BlankCase{"\f", false}, BlankCase{std::string(1, '\0'), false},
                                           BlankCase{"\xA0", false}),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
} // namespace curvix
