/*
 * Drives writeGraphExport end to end in a fresh temporary folder. Every test builds its request
 * through the fixture's exportWith, which uses a 640x480 picture with one grey row and one red
 * column plus two sample table rows. It then checks the returned GraphExportResult and the files
 * left on disk. Parameterised suites repeat the checks over the four picture formats, over
 * obstacles planted so a write fails, over stems holding path characters and over kinds of output
 * folder. The page is compared with valuesPageText converted to Windows-1251, so here only its
 * bytes on disk matter.
 */
#include "export/graphexport.h"

#include "formula/cp1251.h"
#include "platform/os/files.h"
#include "tests/support/tempfolder.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

namespace curvix
{
namespace
{

namespace fs = std::filesystem;

// Column of the red marker line and row of the grey grid line. The pixel checks read them back, so
// moving either must keep those checks, and the JPEG neighbour 12 columns away, inside the 640x480
// picture.
constexpr int kMarkerColumn = 300;
constexpr int kGridRow = 200;

// A test picture in flat colours, drawn like a graph: white, a grey grid row and a red marker line.
Bitmap samplePicture()
{
    Bitmap bitmap = BT_BITMAPCREATENEW(640, 480, {255, 255, 255});
    DrawingContext dc = BT_CREATEDC(bitmap);
    // The grey line runs along row kGridRow from column 86 to 608, and the red one runs down
    // column kMarkerColumn from row 45 to 438, as the pixel checks below expect; point (400, 100)
    // stays white.
    BT_DRAWLINE(dc, kGridRow, 86, kGridRow, 608, {160, 160, 160}, 1);
    BT_DRAWLINE(dc, 45, kMarkerColumn, 438, kMarkerColumn, {255, 0, 0}, 1);
    BT_DELETEDC(dc);
    return bitmap;
}

// Two table rows as the caller hands them over: the number padded with blanks, and a lone blank
// for the absent second formula, which the page shows as 1 and a dash.
std::vector<ValueRow> sampleRows()
{
    return {{"  1", "-2.0", "4.00", " "}, {"  2", "-1.9", "3.61", " "}};
}

// The whole file as raw bytes; binary mode keeps CR LF pairs and Windows-1251 bytes as they lie on
// disk. A file that cannot be opened gives an empty string.
std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How far red outweighs the other two channels: pure red (255,0,0) gives 255 and any grey or white
// gives 0, so the JPEG checks can judge a smeared line by thresholds.
int redness(const QColor& colour)
{
    return colour.red() - (colour.green() + colour.blue()) / 2;
}

class GraphExport : public ::testing::Test
{
  protected:
    // Every test starts with an empty GRAPH folder inside its own temporary root; tests that need
    // it missing or replaced remove it first.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        fs::create_directory(folder());
    }
    fs::path rootPath() const { return fs::path(root.path().toStdString()); }
    fs::path folder() const { return rootPath() / "GRAPH"; }

    // Writes samplePicture with sampleRows and formula x^2 under the given stem, leaving formula2
    // unset; the expected pages are built with an empty second formula. The folder goes in with a
    // trailing slash, and the expected result paths are that folder joined to the file name by one
    // slash.
    GraphExportResult exportWith(const std::string& stem, int format)
    {
        GraphExportRequest request;
        request.folder = folder().string() + "/";
        request.format = format;
        request.stem = stem;
        request.formula1 = "x^2";
        request.rows = sampleRows();
        return writeGraphExport(samplePicture(), request);
    }

    // Removed with all it holds when the fixture is destroyed, so no test sees another test's
    // files.
    QTemporaryDir root;
};

// One picture format: its request code, the extension the export must give the file, and whether
// decoded pixels must match the drawn colours exactly (false for lossy JPEG).
struct FormatCase {
    int format;
    std::string extension;
    bool exactColours;
};

// Names each instance by its extension in test output.
void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << c.extension;
}

class GraphExportFormat : public GraphExport, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(GraphExportFormat, WritesThePictureAndItsPage)
{
    const FormatCase& c = GetParam();
    const GraphExportResult result = exportWith("Graph", c.format);
    EXPECT_TRUE(result.pictureWritten);
    EXPECT_TRUE(result.pageWritten);
    EXPECT_EQ(result.outputName, "Graph");
    EXPECT_EQ(result.pageFile, folder().string() + "/Graph.html");
    // Only the picture and its page are written: the folder holds exactly these two names.
    EXPECT_EQ(test::namesIn(folder()), (std::set<std::string>{"Graph." + c.extension, "Graph.html"}));

    const fs::path picture = folder() / ("Graph." + c.extension);
    // For BMP the size follows from 24-bit pixels and a 54-byte header: 640*480*3 + 54 = 921654,
    // with no row padding since a 1920-byte row is a multiple of 4.
    if (c.format == 1) {
        EXPECT_EQ(fs::file_size(picture), 921654u);
    }
    const QImage image(QString::fromStdString(picture.string()));
    ASSERT_EQ(image.size(), QSize(640, 480));
    // (300,300) lies on the red column within rows 45 to 438, (400,200) on the grey row within
    // columns 86 to 608, and (400,100) on neither.
    if (c.exactColours) {
        EXPECT_EQ(image.pixelColor(kMarkerColumn, 300), QColor(255, 0, 0));
        EXPECT_EQ(image.pixelColor(400, kGridRow), QColor(160, 160, 160));
        EXPECT_EQ(image.pixelColor(400, 100), QColor(255, 255, 255));
    } else {
        // JPEG smears a one-pixel line over its neighbours: compare it with the columns around it.
        EXPECT_GT(redness(image.pixelColor(kMarkerColumn, 300)), 40);
        // Twelve columns away the red must have faded: 10 leaves room for JPEG noise on white,
        // while more than 40 at the line still proves red.
        EXPECT_LT(redness(image.pixelColor(kMarkerColumn + 12, 300)), 10);
        // Green below 200 tells the grey row from the white background, whose green must stay
        // above 235.
        EXPECT_LT(image.pixelColor(400, kGridRow).green(), 200);
        EXPECT_GT(image.pixelColor(400, 100).green(), 235);
    }

    const std::string page = readFile(folder() / "Graph.html");
    // The page on disk is the text valuesPageText builds for the picture's file name, converted
    // from UTF-8 to Windows-1251, with an empty second formula.
    EXPECT_EQ(page, utf8ToCp1251(valuesPageText("Graph." + c.extension, "x^2", "", sampleRows())));
}

// Format codes 1 to 4 give bmp, jpg, png and gif; only JPEG is judged by thresholds.
INSTANTIATE_TEST_SUITE_P(Formats, GraphExportFormat,
                         ::testing::Values(FormatCase{1, "bmp", true}, FormatCase{2, "jpg", false},
                                           FormatCase{3, "png", true}, FormatCase{4, "gif", true}));

// The page as it lies on disk, byte for byte, for the two rows of a plot of x^2 alone.
TEST_F(GraphExport, WritesThePageInWindows1251)
{
    // PNG with stem Graph: the head is 548 characters plus the 9 of Graph.png, so the table rows
    // start at byte 557.
    exportWith("Graph", 3);
    const std::string page = readFile(folder() / "Graph.html");
    const std::string head = page.substr(0, 557);
    // The page starts straight with the markup, with no byte-order mark before it.
    EXPECT_EQ(head.substr(0, 6), "<HTML>") << "no byte-order mark";
    // The picture line and the caption line below it; the caption must be in single Windows-1251
    // bytes, not UTF-8.
    EXPECT_NE(head.find("\n<img src=\"Graph.png\"> \n<BR>  <FONT SIZE=3>\xD2\xE0\xE1\xEB\xE8\xF6\xE0 "
                        "\xE7\xED\xE0\xF7\xE5\xED\xE8\xE9 </FONT>\n</TD></TR><TBODY></TABLE>\n\n"),
              std::string::npos);
    // The head's lines end in LF alone, while every table row below ends in CR LF.
    EXPECT_EQ(head.find('\r'), std::string::npos);
    // The last 74 bytes of the head are the 73-character table line and its LF.
    EXPECT_EQ(head.substr(head.size() - 74),
              "<TABLE class=\"tbl\" cellspacing=0 cellpadding=3 width=640 border=1><TBODY>\n");
    // The header row, one row per sample row, then the closing tags with no line end; the row
    // number shows without its padding and the blank second formula as a dash.
    EXPECT_EQ(page.substr(557),
              "<tr class=\"tblh\" ><td  width=\"40\" align=\"center\">\xB9</td><td  width=\"50\" "
              "align=\"Center\">x</td><td  width=\"270\" align=\"center\">x^2</td><td  width=\"270\" "
              "align=\"center\">-</td></tr>\r\n"
              "<tr class=\"tblr\" ><td  width=\"40\" align=\"center\">1</td><td  width=\"50\" "
              "align=\"Center\">-2.0</td><td  width=\"270\" align=\"center\">4.00</td><td  width=\"270\" "
              "align=\"center\">-</td></tr>\r\n"
              "<tr class=\"tblr\" ><td  width=\"40\" align=\"center\">2</td><td  width=\"50\" "
              "align=\"Center\">-1.9</td><td  width=\"270\" align=\"center\">3.61</td><td  width=\"270\" "
              "align=\"center\">-</td></tr>\r\n"
              "</TBODY></TABLE></CENTER></BODY></HTML>");
}

TEST_F(GraphExport, WritesACyrillicNameAsOneByteACharacterInThePage)
{
    // The blanks around the stem are trimmed. The files on disk carry the name in its UTF-8 form,
    // while the page holds it in Windows-1251, one byte a character, with the $IMGFILE placeholder
    // fully replaced.
    exportWith(" График ", 1);
    EXPECT_TRUE(fs::is_regular_file(folder() / "График.bmp"));
    const std::string page = readFile(folder() / "График.html");
    EXPECT_NE(page.find("<img src=\"\xC3\xF0\xE0\xF4\xE8\xEA.bmp\"> \n"), std::string::npos);
    EXPECT_EQ(page.find("$IMGFILE"), std::string::npos);
}

TEST_F(GraphExport, NumbersByTheExistingPages)
{
    // Each export takes the first name whose page is not yet in the folder: Graph, then Graph_1,
    // then Graph_2. The blanks around the third stem are trimmed before that check.
    EXPECT_EQ(exportWith("Graph", 1).outputName, "Graph");
    EXPECT_EQ(exportWith("Graph", 1).outputName, "Graph_1");
    EXPECT_EQ(exportWith(" Graph ", 1).outputName, "Graph_2");
    EXPECT_EQ(test::namesIn(folder()),
              (std::set<std::string>{"Graph.bmp", "Graph.html", "Graph_1.bmp", "Graph_1.html", "Graph_2.bmp",
                                     "Graph_2.html"}));
}

TEST_F(GraphExport, EmptyStemGivesGraph)
{
    // An empty or white-space-only stem falls back to Graph, and the fallback is numbered like any
    // other name.
    EXPECT_EQ(exportWith("", 1).outputName, "Graph");
    EXPECT_EQ(exportWith(" \t ", 1).outputName, "Graph_1");
}

TEST_F(GraphExport, TwoFormatsWithOneStemMoveTheNumberOn)
{
    EXPECT_EQ(exportWith("Graph", 3).outputName, "Graph");
    // Graph.jpg does not exist yet, but Graph.html does, so the JPEG still moves on to Graph_1.
    EXPECT_EQ(exportWith("Graph", 2).outputName, "Graph_1");
    EXPECT_EQ(test::namesIn(folder()),
              (std::set<std::string>{"Graph.png", "Graph.html", "Graph_1.jpg", "Graph_1.html"}));
}

TEST_F(GraphExport, TheFormatAloneDecidesTheExtension)
{
    // A stem that looks like an extension is kept whole and gets the format's extension after it;
    // bytes 1 to 3 of a PNG file spell PNG.
    exportWith("bmp", 3);
    EXPECT_EQ(test::namesIn(folder()), (std::set<std::string>{"bmp.png", "bmp.html"}));
    EXPECT_EQ(readFile(folder() / "bmp.png").substr(1, 3), "PNG");
}

TEST_F(GraphExport, ReplacesAPictureWithoutItsPage)
{
    // A picture with no page beside it does not move the number on: the export writes over it, and
    // the new file starts with the GIF signature.
    std::ofstream(folder() / "Graph.gif") << "old";
    const GraphExportResult result = exportWith("Graph", 4);
    EXPECT_EQ(result.outputName, "Graph");
    EXPECT_EQ(readFile(folder() / "Graph.gif").substr(0, 3), "GIF");
}

// A write that fails names its file and the system's reason; the page is written only after its
// picture, so no page points at a picture this export did not write.
struct FailedWriteCase {
    // Names the instance in test output.
    const char* what;
    // Puts the obstacle into the empty output folder before the export runs.
    std::function<void(const fs::path& folder)> plant;
    const char* failedFile; ///< in the output folder
    // The errno value whose os::errorText the result must carry as its failure.
    int error;
    std::set<std::string> namesAfter; ///< of the output folder
};

void PrintTo(const FailedWriteCase& c, std::ostream* out)
{
    *out << c.what;
}

class GraphExportFailure : public GraphExport, public ::testing::WithParamInterface<FailedWriteCase>
{
};

// The stem is Graph and the format BMP in every case, so each planted obstacle sits at the
// export's first choice of name.
TEST_P(GraphExportFailure, NamesTheFileAndWritesNoPageForAMissingPicture)
{
    const FailedWriteCase& c = GetParam();
    c.plant(folder());
    // Only a regular file is read back; the folder cases plant a directory, and an empty string
    // means there is nothing to compare.
    const std::string oldPicture =
        fs::is_regular_file(folder() / "Graph.bmp") ? readFile(folder() / "Graph.bmp") : "";
    const GraphExportResult result = exportWith("Graph", 1);
    EXPECT_EQ(result.outputName, "Graph");
    EXPECT_EQ(result.failedFile, folder().string() + "/" + c.failedFile);
    EXPECT_EQ(result.failure, os::errorText(c.error));
    EXPECT_FALSE(result.pageWritten);
    // The picture counts as written only when the failing file is the page, since the page is
    // tried after its picture.
    EXPECT_EQ(result.pictureWritten, std::string(c.failedFile) == "Graph.html");
    if (!result.pictureWritten) {
        EXPECT_FALSE(fs::exists(folder() / "Graph.html"));
    }
    if (!oldPicture.empty()) {
        EXPECT_EQ(readFile(folder() / "Graph.bmp"), oldPicture) << "a picture it could not replace";
    }
    // Nothing unfinished is left behind: only the obstacle remains, plus the picture in the page
    // case.
    EXPECT_EQ(test::namesIn(folder()), c.namesAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Planted, GraphExportFailure,
    ::testing::Values(FailedWriteCase{"readOnlyPicture",
                                      [](const fs::path& f) {
                                          // A picture with no page keeps the name Graph, so the
                                          // export tries to replace this read-only file and must
                                          // leave its old content.
                                          std::ofstream(f / "Graph.bmp") << "old";
                                          fs::permissions(f / "Graph.bmp",
                                                          fs::perms::owner_read | fs::perms::group_read);
                                      },
                                      "Graph.bmp",
                                      EACCES,
                                      {"Graph.bmp"}},
                      FailedWriteCase{"folderNamedLikeThePicture",
                                      [](const fs::path& f) { fs::create_directory(f / "Graph.bmp"); },
                                      "Graph.bmp",
                                      EISDIR,
                                      {"Graph.bmp"}},
                      FailedWriteCase{"folderNamedLikeThePage",
                                      [](const fs::path& f) { fs::create_directory(f / "Graph.html"); },
                                      "Graph.html",
                                      EISDIR,
                                      {"Graph.bmp", "Graph.html"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(GraphExport, AMissingFolderGetsNothingWritten)
{
    // The export does not create its folder: it fails on the picture, the first file it tries,
    // reports the path it would have used, and the root stays empty.
    fs::remove(folder());
    const GraphExportResult result = exportWith("Graph", 1);
    EXPECT_FALSE(result.pictureWritten);
    EXPECT_FALSE(result.pageWritten);
    EXPECT_EQ(result.pageFile, folder().string() + "/Graph.html");
    EXPECT_EQ(result.failedFile, folder().string() + "/Graph.bmp");
    EXPECT_EQ(result.failure, "нет такого файла или папки");
    EXPECT_TRUE(test::namesIn(rootPath()).empty());
}

// A file-size limit below the picture's size stops its write half-way, as a full disk does.
TEST_F(GraphExport, AWriteStoppedHalfWayIsReportedAndLeavesNoPage)
{
    // The death-test child alone gets the file-size limit and the ignored signal, so neither
    // reaches other tests. Ignoring SIGXFSZ makes the oversized write fail with EFBIG instead of
    // ending the process, and 64 KiB stops the 921654-byte BMP early. Exit code 2 marks a limit
    // that could not be set and 1 a wrong result or a leftover file; std::_Exit ends the child
    // without running destructors or exit handlers.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = 64 * 1024;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                std::_Exit(2);
            const GraphExportResult result = exportWith("Graph", 1);
            const bool reported = !result.pictureWritten && !result.pageWritten &&
                                  result.failedFile == result.pictureFile &&
                                  result.failure == os::errorText(EFBIG);
            std::_Exit(reported && test::namesIn(folder()).empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

struct HostileStemCase {
    const char* what;
    std::string stem;
    // The name the export must choose after cleaning the stem.
    std::string outputName;
};

void PrintTo(const HostileStemCase& c, std::ostream* out)
{
    *out << c.what;
}

class GraphExportHostileStem : public GraphExport, public ::testing::WithParamInterface<HostileStemCase>
{
};

TEST_P(GraphExportHostileStem, WritesInsideTheFolderOnly)
{
    const GraphExportResult result = exportWith(GetParam().stem, 1);
    EXPECT_EQ(result.outputName, GetParam().outputName);
    // Nothing may land beside GRAPH in the root, whatever the stem points at.
    EXPECT_EQ(test::namesIn(rootPath()), std::set<std::string>{"GRAPH"});
    EXPECT_EQ(test::namesIn(folder()),
              (std::set<std::string>{GetParam().outputName + ".bmp", GetParam().outputName + ".html"}));
}

// Slashes, backslashes and NUL each become an underscore while dots stay, so the 7 characters x,
// NUL, /, ., ., /, y give x__.._y. The stem .. keeps its name, and its files are the plain names
// ...bmp and ...html inside the folder.
INSTANTIATE_TEST_SUITE_P(Stems, GraphExportHostileStem,
                         ::testing::Values(HostileStemCase{"parent folder", "../Graph", ".._Graph"},
                                           HostileStemCase{"absolute path", "/tmp/Graph", "_tmp_Graph"},
                                           HostileStemCase{"backslashes", "..\\Graph", ".._Graph"},
                                           HostileStemCase{"dots alone", "..", ".."},
                                           HostileStemCase{"NUL", std::string("x\0/../y", 7), "x__.._y"}));

TEST_F(GraphExport, ReplacesALinkInsteadOfWritingThroughIt)
{
    // Graph.bmp links to a file outside the folder, and Graph.html to a file that does not exist.
    const fs::path outside = rootPath() / "outside.bmp";
    std::ofstream(outside) << "keep";
    fs::create_symlink(outside, folder() / "Graph.bmp");
    fs::create_symlink(rootPath() / "missing.html", folder() / "Graph.html");

    const GraphExportResult result = exportWith("Graph", 1);
    // The dangling link at Graph.html does not move the number on, so the export reuses Graph.
    EXPECT_EQ(result.outputName, "Graph");
    // The link is replaced by a regular file of the full BMP size, and neither link target is
    // written.
    EXPECT_EQ(readFile(outside), "keep");
    EXPECT_FALSE(fs::exists(rootPath() / "missing.html"));
    EXPECT_FALSE(fs::is_symlink(folder() / "Graph.bmp"));
    EXPECT_EQ(fs::file_size(folder() / "Graph.bmp"), 921654u);
}

// The output folder as it stands beside the program: a link there is followed only when it is the
// running user's own; another user's link may point at a folder that only root may write.
struct OutputFolderCase {
    const char* what;
    bool otherUser; ///< the case needs root, who can give a link to another user
    std::function<void(const fs::path& root)> plant; ///< makes GRAPH and what it points to
    int error;                                       ///< 0 when the export is written
    const char* writtenIn;                           ///< the folder (below the root) that gets the files
};

void PrintTo(const OutputFolderCase& c, std::ostream* out)
{
    *out << c.what;
}

class GraphExportFolder : public GraphExport, public ::testing::WithParamInterface<OutputFolderCase>
{
};

TEST_P(GraphExportFolder, IsFollowedOnlyWhenItIsTheUsersOwn)
{
    const OutputFolderCase& c = GetParam();
    // Cases that need another user's link are skipped unless the test runs as root.
    if (c.otherUser && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a link to another user";
    // GRAPH is removed so each case can plant its own kind of entry under that name; elsewhere is
    // the real folder a link can point to.
    fs::remove(folder());
    fs::create_directory(rootPath() / "elsewhere");
    c.plant(rootPath());
    const GraphExportResult result = exportWith("Graph", 1);
    EXPECT_EQ(result.pictureWritten, c.error == 0);
    EXPECT_EQ(result.pageWritten, c.error == 0);
    if (c.error != 0) {
        EXPECT_EQ(result.failedFile, folder().string() + "/Graph.bmp");
        EXPECT_EQ(result.failure, os::errorText(c.error));
    }
    // Only a followed link puts files in elsewhere; the failing cases leave it empty.
    const std::set<std::string> written = std::string(c.writtenIn) == "elsewhere"
                                              ? std::set<std::string>{"Graph.bmp", "Graph.html"}
                                              : std::set<std::string>{};
    EXPECT_EQ(test::namesIn(rootPath() / "elsewhere"), written);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GraphExportFolder,
    ::testing::Values(OutputFolderCase{"ownLink", false,
                                       [](const fs::path& r) {
                                           // A link owned by the running user, which the export
                                           // follows into elsewhere.
                                           fs::create_directory_symlink(r / "elsewhere", r / "GRAPH");
                                       },
                                       0, "elsewhere"},
                      OutputFolderCase{"anotherUsersLink", true,
                                       [](const fs::path& r) {
                                           fs::create_directory_symlink(r / "elsewhere", r / "GRAPH");
                                           // lchown hands the link itself, not elsewhere, to
                                           // another user; the export must then refuse it with
                                           // EACCES and write nothing.
                                           ASSERT_EQ(::lchown((r / "GRAPH").c_str(), 4646, 4646), 0);
                                       },
                                       EACCES, ""},
                      OutputFolderCase{"aFile", false,
                                       [](const fs::path& r) { std::ofstream(r / "GRAPH") << "x"; }, ENOTDIR,
                                       ""}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace curvix
