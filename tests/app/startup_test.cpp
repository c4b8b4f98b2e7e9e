/*
 * Tests start-up work: how a command-line argument turns on detailed reports, how prepareUserFiles
 * seeds the formula list and the export folder, how createOutputFolderWhenMissing judges what
 * already stands under the folder's name, how runProgram reports a failed single-instance probe in
 * a box yet still shows the main window, and how window colours reach the library's dialogs. Each
 * fixture owns a QTemporaryDir, and AppState::forFolder derives the file and folder paths from it,
 * so every test starts from an empty folder that is removed afterwards.
 */
#include "app/startup.h"
#include "lib/inrec.h"

#include "app/wingra.h"
#include "platform/kit/kit.h"
#include "resources/resources.h"
#include "tests/support/modal.h"
#include "tests/support/polling.h"
#include "tests/support/whenwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace curvix
{
namespace
{

namespace fs = std::filesystem;

// Reads in binary mode so CR LF pairs reach the comparison unchanged; a file that cannot be opened
// gives an empty string, since both iterators then stand at the end.
std::string readWhole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One argument and whether argumentSwitchesDetailedReports should accept it. The cases show that
// leading spaces, tabs, CRs and LFs are skipped and that a first letter d in either case is
// enough, so "Dx" passes while "-d", "xd" and a Cyrillic letter do not.
struct ArgumentCase {
    const char* argument;
    bool detailed;
};

// Lets gtest print a case as the quoted argument and its expected outcome.
void PrintTo(const ArgumentCase& c, std::ostream* out)
{
    *out << '"' << c.argument << "\" -> " << (c.detailed ? "detailed" : "short");
}

class DetailedReportsArgument : public ::testing::TestWithParam<ArgumentCase>
{
};

TEST_P(DetailedReportsArgument, IsAPrefixTestAfterTrimming)
{
    EXPECT_EQ(argumentSwitchesDetailedReports(GetParam().argument), GetParam().detailed)
        << '"' << GetParam().argument << '"';
}

// Cases are named by index, since several arguments hold blanks, control characters or non-ASCII
// letters that cannot form a test name.
INSTANTIATE_TEST_SUITE_P(Arguments, DetailedReportsArgument,
                         ::testing::Values(ArgumentCase{"d", true}, ArgumentCase{"D", true},
                                           ArgumentCase{"debug", true}, ArgumentCase{"Dx", true},
                                           ArgumentCase{" debug", true}, ArgumentCase{"\t\r\n d ", true},
                                           ArgumentCase{"", false}, ArgumentCase{"xd", false},
                                           ArgumentCase{"   ", false}, ArgumentCase{"-d", false},
                                           ArgumentCase{"Д", false}),
                         [](const auto& info) { return std::to_string(info.index); });

class UserFiles : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    // Declared after dir, so the folder exists when forFolder derives the paths from it; swapping
    // the two members would read dir before it is made.
    AppState state = AppState::forFolder(dir.path().toStdString());
};

TEST_F(UserFiles, MissingFormulaListIsWrittenWithExactlyTheThreeSampleLines)
{
    prepareUserFiles(state);
    const std::string bytes = readWhole(state.FILEUSERF);
    // 56 bytes: the three sample formulas of 18, 10 and 24 characters plus two CR LF separators,
    // with no line end after the last.
    EXPECT_EQ(bytes.size(), 56u);
    EXPECT_EQ(bytes, "Abs(Abs(x^2-2x)-3)\r\nx^3-3x^2+4\r\nSin(x)+Sin(x/2)+Sin(x/4)");
}

TEST_F(UserFiles, ExistingFormulaListIsLeftAsTheUserLeftItEvenWhenEmpty)
{
    // Both an empty file and a one-formula file must survive byte for byte, so the list is written
    // only when nothing stands under its name, not when the file is empty.
    for (const std::string& content : {std::string(), std::string("x^2\r\n")}) {
        {
            // The temporary stream is closed at the end of the statement, so the content is on
            // disk before prepareUserFiles runs.
            std::ofstream(state.FILEUSERF, std::ios::binary) << content;
        }
        prepareUserFiles(state);
        EXPECT_EQ(readWhole(state.FILEUSERF), content);
    }
}

TEST_F(UserFiles, LinkNamedLikeTheFormulaListIsNotWrittenThrough)
{
    const fs::path elsewhere = fs::path(dir.path().toStdString()) / "elsewhere.txt";
    // The link points at a name that does not exist, so a write through it would create
    // elsewhere.txt; its absence shows nothing was written through the link.
    fs::create_symlink(elsewhere, state.FILEUSERF);
    prepareUserFiles(state);
    EXPECT_FALSE(fs::exists(elsewhere));
}

TEST_F(UserFiles, MissingOutputFolderIsCreatedEmptyAndAnExistingOneIsLeftAlone)
{
    prepareUserFiles(state);
    ASSERT_TRUE(fs::is_directory(state.PATHGRAPH));
    EXPECT_TRUE(fs::is_empty(state.PATHGRAPH));

    const fs::path kept = fs::path(state.PATHGRAPH) / "Graph.htm";
    {
        std::ofstream(kept) << "page";
    }
    // A second call after a page was put into the folder checks that the folder is neither emptied
    // nor made anew.
    prepareUserFiles(state);
    EXPECT_EQ(readWhole(kept), "page");
}

// What may stand under the export folder's name at start-up. A link is followed only when the
// running user owns it; another user's is a trap planted beside the program.
struct OutputFolderCase {
    const char* what;
    bool otherUser; ///< needs root, who can give a link to another user
    std::function<void(const fs::path& folder)> plant;
    // The errno value createOutputFolderWhenMissing must return; 0 means the folder can be used.
    int error;
};

void PrintTo(const OutputFolderCase& c, std::ostream* out)
{
    *out << c.what;
}

class OutputFolderAtStart : public ::testing::TestWithParam<OutputFolderCase>
{
  protected:
    QTemporaryDir dir;
};

TEST_P(OutputFolderAtStart, IsCheckedForWhatItIs)
{
    // Skipped rather than failed, since giving a link to another owner needs root.
    if (GetParam().otherUser && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a link to another user";
    const fs::path root(dir.path().toStdString());
    // The link cases point at elsewhere; it must stay empty, showing nothing was created through a
    // link.
    fs::create_directory(root / "elsewhere");
    GetParam().plant(root / "GRAPH");
    EXPECT_EQ(createOutputFolderWhenMissing((root / "GRAPH").string() + "/"), GetParam().error);
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, OutputFolderAtStart,
    ::testing::Values(
        OutputFolderCase{"missing", false, [](const fs::path&) {}, 0},
        OutputFolderCase{"folder", false, [](const fs::path& p) { fs::create_directory(p); }, 0},
        OutputFolderCase{
            "ownLink", false,
            [](const fs::path& p) { fs::create_directory_symlink(p.parent_path() / "elsewhere", p); }, 0},
        OutputFolderCase{"file", false, [](const fs::path& p) { std::ofstream(p) << "x"; }, ENOTDIR},
        OutputFolderCase{"anotherUsersLink", true,
                         [](const fs::path& p) {
                             fs::create_directory_symlink(p.parent_path() / "elsewhere", p);
                             // A failed ASSERT here leaves only the lambda; the test goes on and
                             // fails at the expectation that follows.
                             ASSERT_EQ(::lchown(p.c_str(), 4747, 4747), 0);
                         },
                         EACCES}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(UserFiles, AnExportFolderNameThatCannotServeIsToldAtStart)
{
    // A plain file named GRAPH blocks the export folder.
    std::ofstream(fs::path(dir.path().toStdString()) / "GRAPH") << "not a folder";
    std::vector<std::string> told;
    // The box is modal, so it is answered from the event loop when it appears: its text is kept
    // and Ok pressed, which lets prepareUserFiles return.
    test::whenWindow("WinMsg", [&told](kit::Window* box) {
        if (auto* text = box->find<kit::Label>("lblMess"))
            told.push_back(text->text().toStdString());
        if (QAbstractButton* ok = test::findButton(box, "Ok"))
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            box->close();
    });
    prepareUserFiles(state);
    EXPECT_EQ(told,
              std::vector<std::string>{"Не удалось создать папку " + state.PATHGRAPH + ": это не папка"});
    EXPECT_EQ(readWhole(fs::path(dir.path().toStdString()) / "GRAPH"), "not a folder");
    // The blocked folder does not stop the list from being written: 56 bytes are the three sample
    // lines.
    EXPECT_EQ(readWhole(state.FILEUSERF).size(), 56u) << "the formula list is prepared all the same";
}

// Without a place for the single-instance lock the program runs, and says that a second start
// would not be refused, and why, in a box the user sees.
TEST_F(UserFiles, AProbeThatCouldNotBeMadeIsToldAndTheProgramRuns)
{
    loadResources();
    // Points the program at the temporary folder; reset to empty after runProgram so later tests
    // do not see it.
    kit::setExecutableFolder(dir.path());
    test::BoxRecorder boxes("OK");
    bool mainWindowShown = false;
    // Polls until no modal box is open and the main window is visible, then closes it so
    // runProgram returns; false keeps the polling going.
    test::pollFromLoop([&mainWindowShown] {
        kit::Window* main = kit::window(kMainWindowName);
        if (QApplication::activeModalWidget() || !main || !main->isVisible())
            return false;
        mainWindowShown = true;
        main->close();
        return true;
    });
    // The third argument is the reason the probe could not be made; the program must still run and
    // return 0.
    EXPECT_EQ(runProgram(std::nullopt, false, "/home/u/.cache: отказано в доступе"), 0);
    kit::setExecutableFolder({});
    EXPECT_TRUE(mainWindowShown);
    // BoxRecorder answers each box with OK; exactly one box means the warning was the only one
    // shown.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QString::fromUtf8("Внимание"));
    EXPECT_EQ(boxes.boxes()[0].text,
              QString::fromUtf8(
                  "Не удалось проверить, не запущена ли программа уже: /home/u/.cache: отказано в доступе"));
}

TEST(WindowColours, TheLibrarysDialogsTakeTheStatesWindowColours)
{
    AppState state;
    // The three colours go, in order, to button face, background and frame; a default state then
    // brings the frame back to 128, 164, 196.
    state.ACLR = {Rgb{1, 2, 3}, Rgb{4, 5, 6}, Rgb{7, 8, 9}};
    handOverWindowColours(state);
    EXPECT_EQ(dialogColours().buttonFace, QColor(1, 2, 3));
    EXPECT_EQ(dialogColours().background, QColor(4, 5, 6));
    EXPECT_EQ(dialogColours().frame, QColor(7, 8, 9));
    handOverWindowColours(AppState{});
    EXPECT_EQ(dialogColours().frame, QColor(128, 164, 196));
}

} // namespace
} // namespace curvix
