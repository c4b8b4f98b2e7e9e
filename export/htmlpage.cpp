#include "export/htmlpage.h"

#include "export/programidentity.h"
#include "formula/blanks.h"

#include <algorithm>

namespace curvix
{

namespace
{

// The head is kTitleStart, the program's name and kHeadAfterName. Every line ends with LF alone
// (no CR in the head, unlike the rows). 556 characters before the replacement; "$IMGFILE" occurs
// once, on line 15. Lines 8 and 15 end with a blank.
constexpr std::string_view kTitleStart = "<HTML><HEAD><TITLE> ";
constexpr std::string_view kHeadAfterName =
    "</TITLE>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=1251\">\n"
    "<STYLE>\n"
    ".tbl  {background: #ffffff; FONT-SIZE: 8pt;}\n"
    ".tblh {background: #eaeaea; color: #000; FONT-SIZE: 9pt; }\n"
    ".tblr {background: #ffffff; }\n"
    "</STYLE>\n"
    "</HEAD> \n"
    "\n"
    "<BODY>\n"
    "<CENTER>\n"
    "<TABLE class=\"tbl\" cellspacing=0 cellpadding=0 width=640 border=0><TBODY>\n"
    "<TR><TD align=\"CENTER\">\n"
    "<BR><BR>\n"
    "<img src=\"$IMGFILE\"> \n"
    "<BR>  <FONT SIZE=3>Таблица значений </FONT>\n"
    "</TD></TR><TBODY></TABLE>\n"
    "\n"
    "<TABLE class=\"tbl\" cellspacing=0 cellpadding=3 width=640 border=1><TBODY>\n";

constexpr std::string_view kPlaceholder = "$IMGFILE";
constexpr std::string_view kEnd = "</TBODY></TABLE></CENTER></BODY></HTML>";

constexpr std::array<int, 4> kWidths = {40, 50, 270, 270};
const std::array<std::string, 4> kAligns = {"\"center\"", "\"Center\"", "\"center\"", "\"center\""};

std::string_view orDash(std::string_view text)
{
    return isBlankText(text) ? std::string_view("-") : text;
}

std::string_view withoutLeadingBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// TRDATA appending to the page in place: a page of 1001 rows is built without a string per row.
template <class CellAt>
void appendRow(std::string& out, std::span<const int> widths, const CellAt& cellAt,
               std::span<const std::string> aligns, std::string_view rowClass)
{
    out += "<tr class=\"";
    out += rowClass;
    out += "\" >";
    for (std::size_t i = 0; i < widths.size(); ++i) {
        out += "<td  width=\"";
        out += std::to_string(widths[i]);
        out += "\" align=";
        out += aligns[i];
        out += '>';
        out += cellAt(i);
        out += "</td>";
    }
    out += "</tr>\r\n";
}

} // namespace

std::string TRDATA(std::span<const int> widths, std::span<const std::string> cells,
                   std::span<const std::string> aligns, std::string_view rowClass)
{
    std::string row;
    appendRow(
        row, widths, [&cells](std::size_t i) -> std::string_view { return cells[i]; }, aligns, rowClass);
    return row;
}

std::string escapeHtmlAttribute(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string valuesPageHead(std::string_view pictureFileName)
{
    std::string head = std::string(kTitleStart) + std::string(kProgramName) + std::string(kHeadAfterName);
    const std::string name = escapeHtmlAttribute(pictureFileName);
    // The name is substituted into the head alone, so "$IMGFILE" in a formula or a cell stays as typed.
    for (auto at = head.find(kPlaceholder); at != std::string::npos; at = head.find(kPlaceholder, at)) {
        head.replace(at, kPlaceholder.size(), name);
        at += name.size();
    }
    return head;
}

std::string valuesPageText(std::string_view pictureFileName, std::string_view formula1,
                           std::string_view formula2, const std::vector<ValueRow>& rows)
{
    constexpr std::size_t kRowSizeGuess = 200;
    std::string page = valuesPageHead(pictureFileName);
    page.reserve(page.size() + (rows.size() + 1) * kRowSizeGuess + kEnd.size() + formula1.size() +
                 formula2.size());

    // A formula that is not empty heads its column unchanged, surrounding blanks included.
    const std::array<std::string_view, 4> header = {"№", "x", orDash(formula1), orDash(formula2)};
    appendRow(
        page, kWidths, [&header](std::size_t i) { return header[i]; }, kAligns, "tblh");
    for (const ValueRow& row : rows) {
        const std::array<std::string_view, 4> cells = {withoutLeadingBlanks(row[0]), row[1], orDash(row[2]),
                                                       orDash(row[3])};
        appendRow(
            page, kWidths, [&cells](std::size_t i) { return cells[i]; }, kAligns, "tblr");
    }
    page += kEnd;
    return page;
}

} // namespace curvix
