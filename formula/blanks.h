#pragma once
// The blank characters of the program's texts: blank, TAB, CR and LF. A text of these alone is
// not present (no formula, no file-name stem, a dash in the page of values), and they are
// skipped where a text starts (a number, a start-up argument, a line of the formula list).

#include <string_view>

namespace curvix
{

inline constexpr std::string_view kBlankCharacters = " \t\r\n";

/// \brief True for blank, TAB, CR and LF.
constexpr bool isBlankCharacter(char c)
{
    return kBlankCharacters.find(c) != std::string_view::npos;
}

/// \brief True when the text holds blank characters only, or nothing.
constexpr bool isBlankText(std::string_view text)
{
    return text.find_first_not_of(kBlankCharacters) == std::string_view::npos;
}

} // namespace curvix
