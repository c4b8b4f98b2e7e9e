/*
 * Checks the values page text on its own, before any conversion to Windows-1251. valuesPageHead
 * gives the fixed head with the picture name put into its image line, and TRDATA builds one table
 * row. valuesPageText joins the head, a header row for the two formulas, one row per ValueRow and
 * the closing tags. Lengths are counted in characters so they match the page's byte sizes once
 * converted, and the tests pin the head line by line, the escaping of the picture name, and how
 * cells are trimmed, dashed or kept.
 */
#include "export/htmlpage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace curvix
{
namespace
{

// Characters, not bytes: the page is measured as it will be in Windows-1251, one byte a character.
std::size_t characters(std::string_view utf8)
{
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each character counts
    // once: a two-byte Cyrillic letter adds 1, just as its single Windows-1251 byte will.
    std::size_t count = 0;
    for (const unsigned char c : utf8)
        count += (c & 0xC0) != 0x80;
    return count;
}

// Splits on every occurrence of end and always keeps the text after the last separator, so a text
// ending in end gives an empty last piece and an empty text gives one empty piece.
std::vector<std::string> splitLines(const std::string& text, std::string_view end)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (auto at = text.find(end); at != std::string::npos; at = text.find(end, from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + end.size();
    }
    lines.push_back(text.substr(from));
    return lines;
}

// The header row and first data row expected for x^2 alone: a dash for the absent second formula,
// and CR LF after each row.
const std::string kHeaderOfXSquared = "<tr class=\"tblh\" ><td  width=\"40\" align=\"center\">№</td>"
                                      "<td  width=\"50\" align=\"Center\">x</td>"
                                      "<td  width=\"270\" align=\"center\">x^2</td>"
                                      "<td  width=\"270\" align=\"center\">-</td></tr>\r\n";
const std::string kFirstRowOfXSquared = "<tr class=\"tblr\" ><td  width=\"40\" align=\"center\">1</td>"
                                        "<td  width=\"50\" align=\"Center\">-2.0</td>"
                                        "<td  width=\"270\" align=\"center\">4.00</td>"
                                        "<td  width=\"270\" align=\"center\">-</td></tr>\r\n";
// Closes the page, with no line end after it.
constexpr std::string_view kEnd = "</TBODY></TABLE></CENTER></BODY></HTML>";

TEST(HtmlPageHead, HasNineteenLinesOfTheGivenLengthsEndedByLfAlone)
{
    const std::string head = valuesPageHead("$IMGFILE");
    EXPECT_EQ(head.find('\r'), std::string::npos);
    ASSERT_EQ(head.back(), '\n');
    // The final LF is cut off first, or the split would give an empty 20th line.
    const std::vector<std::string> lines = splitLines(head.substr(0, head.size() - 1), "\n");
    const std::vector<std::size_t> lengths = {37, 66, 7,  44, 58, 29, 8,  8, 0, 6,
                                              8,  73, 23, 8,  21, 43, 25, 0, 73};
    ASSERT_EQ(lines.size(), lengths.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(characters(lines[i]), lengths[i]) << "line " << i + 1 << ": " << lines[i];
    EXPECT_EQ(characters(head), 556u);
    EXPECT_EQ(lines[7], "</HEAD> ");
    EXPECT_EQ(lines[14], "<img src=\"$IMGFILE\"> ");
    EXPECT_EQ(lines[15], "<BR>  <FONT SIZE=3>Таблица значений </FONT>");
}

TEST(HtmlPageHead, IsFiveHundredFortyEightCharactersPlusThePictureName)
{
    // Graph.png adds its 9 characters to 548; each of the 13 characters of the Cyrillic name
    // counts once, though some take two UTF-8 bytes.
    EXPECT_EQ(characters(valuesPageHead("Graph.png")), 557u);
    EXPECT_EQ(characters(valuesPageHead("Граф 2_17.gif")), 548u + 13u);
}

struct PictureNameCase {
    const char* what;
    std::string name;
    // The name as it must stand between the quotes of the src attribute.
    std::string inAttribute;
};

void PrintTo(const PictureNameCase& c, std::ostream* out)
{
    *out << c.what;
}

class PictureNameInHead : public ::testing::TestWithParam<PictureNameCase>
{
};

TEST_P(PictureNameInHead, StandsInLineFifteenOnly)
{
    const std::vector<std::string> lines = splitLines(valuesPageHead(GetParam().name), "\n");
    // Only the image line changes with the name; the first and last lines stay fixed.
    EXPECT_EQ(lines[14], "<img src=\"" + GetParam().inAttribute + "\"> ");
    EXPECT_EQ(lines[0], "<HTML><HEAD><TITLE> Curvix-QR</TITLE>");
    EXPECT_EQ(lines[18], "<TABLE class=\"tbl\" cellspacing=0 cellpadding=3 width=640 border=1><TBODY>");
}

// Quotes, angle brackets and ampersands are escaped in the attribute, while apostrophes, blanks
// and Cyrillic stay; a name holding $IMGFILE is not expanded again.
INSTANTIATE_TEST_SUITE_P(
    Names, PictureNameInHead,
    ::testing::Values(PictureNameCase{"plain", "Graph.png", "Graph.png"},
                      PictureNameCase{"blanks", "my graph_3.bmp", "my graph_3.bmp"},
                      PictureNameCase{"Cyrillic", "График функции.jpg", "График функции.jpg"},
                      PictureNameCase{"placeholder itself", "$IMGFILE.gif", "$IMGFILE.gif"},
                      PictureNameCase{"markup", "a\"><script>x</script>.png",
                                      "a&quot;&gt;&lt;script&gt;x&lt;/script&gt;.png"},
                      PictureNameCase{"ampersand and apostrophe", "R&D's.bmp", "R&amp;D's.bmp"}));

TEST(Trdata, BuildsOneCellPerWidthAndEndsWithCrLf)
{
    // TRDATA builds one cell for each width and ignores the extra cells and aligns. The cell text
    // goes in unescaped and the align text without added quotes, so the quoted aligns in page rows
    // must be passed in with their quotes.
    const std::vector<int> widths = {7};
    const std::vector<std::string> cells = {"a<b", "unused"};
    const std::vector<std::string> aligns = {"left", "unused"};
    EXPECT_EQ(TRDATA(widths, cells, aligns, "k"),
              "<tr class=\"k\" ><td  width=\"7\" align=left>a<b</td></tr>\r\n");
}

TEST(HtmlPage, GivesTheRowsOfXSquaredFromMinus2AndEndsWithoutLineEnd)
{
    // Rows as the caller hands them over: padded numbers and a lone blank for the absent second
    // formula.
    const std::vector<ValueRow> rows = {{"  1", "-2.0", "4.00", " "}, {"  2", "-1.9", "3.61", " "}};
    const std::string page = valuesPageText("Graph.png", "x^2", "", rows);
    const std::string expected = valuesPageHead("Graph.png") + kHeaderOfXSquared + kFirstRowOfXSquared +
                                 "<tr class=\"tblr\" ><td  width=\"40\" align=\"center\">2</td>"
                                 "<td  width=\"50\" align=\"Center\">-1.9</td>"
                                 "<td  width=\"270\" align=\"center\">3.61</td>"
                                 "<td  width=\"270\" align=\"center\">-</td></tr>\r\n" +
                                 std::string(kEnd);
    EXPECT_EQ(page, expected);
}

TEST(HtmlPage, HoldsOneDataRowPerTableRow)
{
    // All 1001 identical rows must appear, each as its own table row.
    std::vector<ValueRow> rows(1001, ValueRow{"  1", "0.00", "1", "2"});
    const std::string page = valuesPageText("Graph.bmp", "1", "2", rows);
    const std::string body = page.substr(valuesPageHead("Graph.bmp").size());
    // After the head, the body splits into the header row, 1001 data rows and the closing tags,
    // which have no CR LF after them: 1003 pieces.
    const std::vector<std::string> lines = splitLines(body, "\r\n");
    ASSERT_EQ(lines.size(), 1 + 1001 + 1u);
    EXPECT_EQ(lines.back(), kEnd);
    for (std::size_t i = 1; i <= 1001; ++i)
        EXPECT_EQ(lines[i].rfind("<tr class=\"tblr\" >", 0), 0u) << "row " << i;
}

struct CellCase {
    const char* what;
    ValueRow row;
    std::string line; ///< the page's line of the row, CR LF included
};

void PrintTo(const CellCase& c, std::ostream* out)
{
    *out << c.what;
}

class HtmlPageDataCells : public ::testing::TestWithParam<CellCase>
{
};

TEST_P(HtmlPageDataCells, ShowTheTableTexts)
{
    const CellCase& c = GetParam();
    // With one row, the page must end with that row's line and the closing tags; both formulas are
    // x, so the header is the same in every case.
    const std::string page = valuesPageText("Graph.png", "x", "x", {c.row});
    const std::string expected = c.line + std::string(kEnd);
    ASSERT_GE(page.size(), expected.size());
    EXPECT_EQ(page.substr(page.size() - expected.size()), expected) << c.what;
}

// The number cell loses its leading blanks, and a blank or white-space-only formula cell becomes a
// dash. The x cell keeps a lone blank, and no cell is escaped, not even markup or $IMGFILE.
INSTANTIATE_TEST_SUITE_P(
    Rows, HtmlPageDataCells,
    ::testing::Values(CellCase{"row 10",
                               {" 10", "1.5", "2.25", "-3.4"},
                               "<tr class=\"tblr\" ><td  width=\"40\" align=\"center\">10</td>"
                               "<td  width=\"50\" align=\"Center\">1.5</td>"
                               "<td  width=\"270\" align=\"center\">2.25</td>"
                               "<td  width=\"270\" align=\"center\">-3.4</td></tr>\r\n"},
                      CellCase{"row 100",
                               {"100", "10", "0", "0"},
                               "<tr class=\"tblr\" ><td  width=\"40\" align=\"center\">100</td>"
                               "<td  width=\"50\" align=\"Center\">10</td>"
                               "<td  width=\"270\" align=\"center\">0</td>"
                               "<td  width=\"270\" align=\"center\">0</td></tr>\r\n"},
                      CellCase{"row 999",
                               {"999", "9.98", "1", "1"},
                               "<tr class=\"tblr\" ><td  width=\"40\" align=\"center\">999</td>"
                               "<td  width=\"50\" align=\"Center\">9.98</td>"
                               "<td  width=\"270\" align=\"center\">1</td>"
                               "<td  width=\"270\" align=\"center\">1</td></tr>\r\n"},
                      CellCase{"row 1000",
                               {"***", "9.99", "1", "1"},
                               "<tr class=\"tblr\" ><td  width=\"40\" align=\"center\">***</td>"
                               "<td  width=\"50\" align=\"Center\">9.99</td>"
                               "<td  width=\"270\" align=\"center\">1</td>"
                               "<td  width=\"270\" align=\"center\">1</td></tr>\r\n"},
                      CellCase{"formula 1 absent",
                               {"  3", "0.2", " ", "5"},
                               "<tr class=\"tblr\" ><td  width=\"40\" align=\"center\">3</td>"
                               "<td  width=\"50\" align=\"Center\">0.2</td>"
                               "<td  width=\"270\" align=\"center\">-</td>"
                               "<td  width=\"270\" align=\"center\">5</td></tr>\r\n"},
                      CellCase{"formula 2 absent",
                               {"  3", "0.2", "5", " "},
                               "<tr class=\"tblr\" ><td  width=\"40\" align=\"center\">3</td>"
                               "<td  width=\"50\" align=\"Center\">0.2</td>"
                               "<td  width=\"270\" align=\"center\">5</td>"
                               "<td  width=\"270\" align=\"center\">-</td></tr>\r\n"},
                      CellCase{"blank x taken as is",
                               {"  4", " ", "\t\r\n", "****"},
                               "<tr class=\"tblr\" ><td  width=\"40\" align=\"center\">4</td>"
                               "<td  width=\"50\" align=\"Center\"> </td>"
                               "<td  width=\"270\" align=\"center\">-</td>"
                               "<td  width=\"270\" align=\"center\">****</td></tr>\r\n"},
                      CellCase{"markup kept",
                               {"  5", "<b>", "a&b", "$IMGFILE"},
                               "<tr class=\"tblr\" ><td  width=\"40\" align=\"center\">5</td>"
                               "<td  width=\"50\" align=\"Center\"><b></td>"
                               "<td  width=\"270\" align=\"center\">a&b</td>"
                               "<td  width=\"270\" align=\"center\">$IMGFILE</td></tr>\r\n"}));

struct HeaderCase {
    const char* what;
    std::string formula1, formula2;
    // The header cells expected for the first and second formula.
    std::string cell3, cell4;
};

void PrintTo(const HeaderCase& c, std::ostream* out)
{
    *out << c.what;
}

class HtmlPageHeader : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(HtmlPageHeader, ShowsTheFormulasUnchangedOrADash)
{
    const HeaderCase& c = GetParam();
    // With no rows the page is the head, the header row and the closing tags alone.
    const std::string page = valuesPageText("G.png", c.formula1, c.formula2, {});
    const std::string header = "<tr class=\"tblh\" ><td  width=\"40\" align=\"center\">№</td>"
                               "<td  width=\"50\" align=\"Center\">x</td>"
                               "<td  width=\"270\" align=\"center\">" +
                               c.cell3 + "</td><td  width=\"270\" align=\"center\">" + c.cell4 +
                               "</td></tr>\r\n";
    EXPECT_EQ(page, valuesPageHead("G.png") + header + std::string(kEnd));
}

// Formulas go in unescaped and untrimmed; only an empty or white-space-only formula becomes a
// dash.
INSTANTIATE_TEST_SUITE_P(
    Formulas, HtmlPageHeader,
    ::testing::Values(HeaderCase{"formula 2 absent", "x^2", "", "x^2", "-"},
                      HeaderCase{"formula 1 absent", "", "Sin(x)", "-", "Sin(x)"},
                      HeaderCase{"blanks kept, white space empty", " x + 1 ", "\t \r\n", " x + 1 ", "-"},
                      HeaderCase{"markup kept", "x<1 & $IMGFILE", "\"q\"", "x<1 & $IMGFILE", "\"q\""}));

} // namespace
} // namespace curvix
