/*
 * Checks where the program expects its files for a given executable path. kit::folderOfExecutable
 * takes the folder from the path, and AppState::forFolder derives three paths from it: PATHAPP,
 * the user-function file FILEUSERF and the picture folder PATHGRAPH, which ends in a separator.
 * Each case is one executable path together with the three texts it must yield.
 */
#include "app/appstate.h"
#include "platform/kit/errorhandler.h"

#include <gtest/gtest.h>

namespace curvix
{
namespace
{

struct PathCase {
    const char* executable;
    const char* pathApp;
    const char* userFile;
    const char* outputFolder;
};

// gtest names a failing case by its executable path instead of dumping the struct's bytes.
void PrintTo(const PathCase& c, std::ostream* out)
{
    *out << c.executable;
}

class AppPaths : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(AppPaths, FilesLieBesideTheExecutable)
{
    const PathCase& c = GetParam();
    // The folder goes through QString and back, so a path with non-ASCII letters and spaces must
    // come out as the same UTF-8 text.
    const AppState state =
        AppState::forFolder(kit::folderOfExecutable(QString::fromUtf8(c.executable)).toStdString());
    EXPECT_EQ(state.PATHAPP, c.pathApp);
    EXPECT_EQ(state.FILEUSERF, c.userFile);
    EXPECT_EQ(state.PATHGRAPH, c.outputFolder);
}

// The last two cases show that PATHAPP can be empty or "." and that the file and folder names are
// still joined with "/".
INSTANTIATE_TEST_SUITE_P(
    Folders, AppPaths,
    ::testing::Values(PathCase{"/opt/curvix/curvix", "/opt/curvix", "/opt/curvix/userfun.txt",
                               "/opt/curvix/GRAPH/"},
                      PathCase{"/home/ann/Мои программы/curvix", "/home/ann/Мои программы",
                               "/home/ann/Мои программы/userfun.txt", "/home/ann/Мои программы/GRAPH/"},
                      // An executable in the root folder: no final separator, so the empty text.
                      PathCase{"/curvix", "", "/userfun.txt", "/GRAPH/"},
                      // A bare file name: the current folder.
                      PathCase{"curvix", ".", "./userfun.txt", "./GRAPH/"}),
    [](const auto& info) { return std::to_string(info.index); });

} // namespace
} // namespace curvix
