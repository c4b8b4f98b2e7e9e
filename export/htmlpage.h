#pragma once
// The HTML page of values that every export writes beside its picture: a fixed head that shows the
// picture, one table row per row of the table of values, a fixed end.
//
// Everything here works on UTF-8 texts; the page becomes Windows-1251 bytes only where it is written,
// so the layout can be checked character by character.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace curvix
{

/// The four texts of one row of the table of values: number (right-aligned in three), x, Y1, Y2.
using ValueRow = std::array<std::string, 4>;

/// \brief One table row: `<tr class="cls" >`, a `<td>` per width (width, align, cell), `</tr>` and CR LF.
/// cells and aligns must hold at least as many elements as widths; aligns are written unchanged.
std::string TRDATA(std::span<const int> widths, std::span<const std::string> cells,
                   std::span<const std::string> aligns, std::string_view rowClass);

/// \brief The text to put between the quotes of an HTML attribute: & < > and " as entities, all else as is.
std::string escapeHtmlAttribute(std::string_view text);

/// \brief The 19-line head (LF line ends) with the picture's file name, escaped for the attribute, in
/// place of "$IMGFILE".
std::string valuesPageHead(std::string_view pictureFileName);

/// \brief The whole page as UTF-8: head, header row of "№", "x" and the two formulas ("-" for an empty
/// one), a row per table row ("-" for an empty Y cell, the number without its leading blanks), fixed end.
/// No text but the picture name is escaped: formula and table texts go in as they are.
std::string valuesPageText(std::string_view pictureFileName, std::string_view formula1,
                           std::string_view formula2, const std::vector<ValueRow>& rows);

} // namespace curvix
