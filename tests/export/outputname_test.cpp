/*
 * Checks how an export gets its file name: exportBaseName turns a typed stem into one name that
 * holds no folder separators, and exportOutputName picks the first page name not yet taken. The
 * name search is driven either by a caller-given predicate, so tables of imagined folder contents
 * can stand in for a disk, or by a real folder. For the real-folder form, a fixture builds files,
 * directories and symbolic links in a fresh temporary directory. One test counts the names the
 * search asks about, which shows where the numbering stops.
 */
#include "export/outputname.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace curvix
{
namespace
{

// One row of the stem table: a label that names the case in test output, the stem as typed, and
// the base name expected back.
struct BaseNameCase {
    const char* what;
    std::string stem;
    std::string base;
};

// Lets googletest print a row by its label; without it, stems holding NUL, control characters or
// Cyrillic would print as raw bytes.
void PrintTo(const BaseNameCase& c, std::ostream* out)
{
    *out << c.what;
}

class ExportBaseName : public ::testing::TestWithParam<BaseNameCase>
{
};

TEST_P(ExportBaseName, TrimsTheStemAndKeepsItInsideTheFolder)
{
    EXPECT_EQ(exportBaseName(GetParam().stem), GetParam().base);
}

// Leading blank, TAB, CR and LF are trimmed, but only blanks are trimmed at the end, so "plot\t"
// keeps its TAB. An empty or all-white stem falls back to "Graph". Each '/', '\\' and NUL becomes
// '_', so "../../etc/x" gives ".._.._etc_x" with no separator left, while ".." alone has none to
// replace and stays.
INSTANTIATE_TEST_SUITE_P(Stems, ExportBaseName,
                         ::testing::Values(BaseNameCase{"plain", "Graph", "Graph"},
                                           BaseNameCase{"blanks around", "  my graph  ", "my graph"},
                                           BaseNameCase{"leading TAB CR LF", "\t\r\n plot", "plot"},
                                           BaseNameCase{"trailing TAB kept", "plot\t", "plot\t"},
                                           BaseNameCase{"empty", "", "Graph"},
                                           BaseNameCase{"blanks only", "   ", "Graph"},
                                           BaseNameCase{"white space only", " \t\r\n", "Graph"},
                                           BaseNameCase{"Cyrillic", "График", "График"},
                                           BaseNameCase{"letters of a format", "bmp", "bmp"},
                                           BaseNameCase{"parent folders", "../../etc/x", ".._.._etc_x"},
                                           BaseNameCase{"absolute path", "/tmp/x", "_tmp_x"},
                                           BaseNameCase{"backslashes", "..\\..\\x", ".._.._x"},
                                           BaseNameCase{"dots alone", "..", ".."},
                                           BaseNameCase{"NUL", std::string("a\0/b", 4), "a__b"}));

// One folder for the numbering table: the file names it holds, and the name expected back without
// its ".html".
struct NumberingCase {
    const char* what;
    std::set<std::string> files;
    std::string name;
};

void PrintTo(const NumberingCase& c, std::ostream* out)
{
    *out << c.what;
}

class ExportOutputName : public ::testing::TestWithParam<NumberingCase>
{
};

TEST_P(ExportOutputName, TakesTheFirstFreePage)
{
    const NumberingCase& c = GetParam();
    // The predicate gets a full page name with ".html", so a folder holds a page only if that
    // exact name is in the set.
    const auto exists = [&c](const std::string& page) { return c.files.count(page) > 0; };
    EXPECT_EQ(exportOutputName("Graph", exists), c.name) << c.what;
}

// Builds "Graph.html" and "Graph_1.html" up to "Graph_<last>.html"; pagesUpTo(2), for example,
// gives three names.
std::set<std::string> pagesUpTo(int last)
{
    std::set<std::string> pages = {"Graph.html"};
    for (int n = 1; n <= last; ++n)
        pages.insert("Graph_" + std::to_string(n) + ".html");
    return pages;
}

// Only ".html" names count, so pictures called "Graph" leave the bare name free. A gap is filled
// before higher numbers: with Graph_1 and Graph_3 taken, Graph_2 comes back. Once every number
// through 999 is taken, the answer is Graph_1000 whether or not that page exists, as the last two
// rows show.
INSTANTIATE_TEST_SUITE_P(
    Folders, ExportOutputName,
    ::testing::Values(NumberingCase{"empty folder", {}, "Graph"},
                      NumberingCase{"Graph present", {"Graph.html"}, "Graph_1"},
                      NumberingCase{"Graph and Graph_1 present", {"Graph.html", "Graph_1.html"}, "Graph_2"},
                      NumberingCase{"gap", {"Graph.html", "Graph_1.html", "Graph_3.html"}, "Graph_2"},
                      NumberingCase{"only pictures", {"Graph.bmp", "Graph.png", "Graph_1.html"}, "Graph"},
                      NumberingCase{"up to 998", pagesUpTo(998), "Graph_999"},
                      NumberingCase{"up to 999", pagesUpTo(999), "Graph_1000"},
                      NumberingCase{"up to 1000", pagesUpTo(1000), "Graph_1000"}));

// A predicate that answers "taken" for every name records each name it is asked about. The bare
// name and G_1 through G_999 make exactly 1000 distinct questions, G_1000.html is never asked, and
// G_1000 still comes back.
TEST(ExportOutputName, TestsNoPageBeyondNineHundredNinetyNine)
{
    std::set<std::string> asked;
    const std::string name = exportOutputName("G", [&asked](const std::string& page) {
        asked.insert(page);
        return true;
    });
    EXPECT_EQ(name, "G_1000");
    EXPECT_EQ(asked.size(), 1000u);
    EXPECT_EQ(asked.count("G_999.html"), 1u);
    EXPECT_EQ(asked.count("G_1000.html"), 0u);
}

// Each test gets a new temporary directory, which QTemporaryDir removes again when the fixture is
// destroyed.
class OutputFolder : public ::testing::Test
{
  protected:
    std::filesystem::path folder() const { return std::filesystem::path(dir.path().toStdString()); }
    // The temporary stream is flushed and closed at the end of the statement, so the file exists
    // before the next line runs.
    void touch(const std::string& name) const { std::ofstream(folder() / name) << "x"; }

    QTemporaryDir dir;
};

// A directory named like a page does not count, so Graph_1 is still free. A link to an existing
// file does count, while a dangling link does not, so the answer moves only to Graph_2.
TEST_F(OutputFolder, CountsPlainFilesAndLinksToThemOnly)
{
    touch("Graph.html");
    std::filesystem::create_directory(folder() / "Graph_1.html");
    EXPECT_EQ(exportOutputName(folder(), "Graph"), "Graph_1");

    touch("target");
    // The link is made under a spare name because Graph_1.html is still a directory; that
    // directory is removed and the link is renamed into its place.
    std::filesystem::create_symlink(folder() / "target", folder() / "Graph_1.html.link");
    std::filesystem::remove(folder() / "Graph_1.html");
    std::filesystem::rename(folder() / "Graph_1.html.link", folder() / "Graph_1.html");
    std::filesystem::create_symlink(folder() / "missing", folder() / "Graph_2.html");
    EXPECT_EQ(exportOutputName(folder(), "Graph"), "Graph_2");
}

// The file name on disk must match a stem that holds Cyrillic letters and a blank, so that the
// page is seen as taken.
TEST_F(OutputFolder, FindsCyrillicAndBlankNames)
{
    touch("мой график.html");
    EXPECT_EQ(exportOutputName(folder(), "мой график"), "мой график_1");
}

// A folder that does not exist holds no pages, so the bare stem comes back unnumbered.
TEST(OutputFolderMissing, HasNoPages)
{
    EXPECT_EQ(exportOutputName(std::filesystem::path("/nonexistent/curvix/GRAPH"), "Graph"), "Graph");
}

} // namespace
} // namespace curvix
