#include "app/appstate.h"

#include <gtest/gtest.h>

namespace curvix
{
namespace
{

TEST(AppState, StartsWithTheDefaultsOfEveryVariable)
{
    const AppState state = AppState::forFolder("/opt/curvix");

    EXPECT_EQ(state.PATHAPP, "/opt/curvix");
    EXPECT_EQ(state.CNAMEAPP, "Curvix-QR");
    EXPECT_EQ(state.CVER, "4.2");
    EXPECT_EQ(state.ACLR[0], (Rgb{220, 220, 224}));
    EXPECT_EQ(state.ACLR[1], (Rgb{210, 212, 216}));
    EXPECT_EQ(state.ACLR[2], (Rgb{128, 164, 196}));
    EXPECT_FALSE(state.CWWW2.empty());
    EXPECT_TRUE(state.APOINTG.empty());
    EXPECT_EQ(state.NFUN, 1);
    EXPECT_TRUE(state.CMESS.empty());
    EXPECT_EQ(state.ACLRGRA[0], (Rgb{0, 124, 0}));
    EXPECT_EQ(state.ACLRGRA[1], (Rgb{0, 0, 148}));
    EXPECT_EQ(state.AFILETYPE, (std::array<std::string, 4>{"bmp", "jpg", "png", "gif"}));
    EXPECT_TRUE(state.CEXPF1.empty());
    EXPECT_TRUE(state.CEXPF2.empty());
    EXPECT_TRUE(state.AUSERF.empty());
}

TEST(AppState, GraphParametersStartAsOneOneGraphTrueTrueTrueTwoOne)
{
    const GraphParams p = AppState::forFolder("/x").APARGRA;
    EXPECT_EQ(p.lineWidth, 1);
    EXPECT_EQ(p.formatIndex, 1);
    EXPECT_EQ(p.fileStem, "Graph");
    EXPECT_TRUE(p.verticalLines);
    EXPECT_TRUE(p.horizontalLines);
    EXPECT_TRUE(p.markerShown);
    EXPECT_EQ(p.angleUnit, kAngleRadians);
    EXPECT_EQ(p.insertMode, 1);
}

TEST(AppState, ConstantsCarryTheirOwnDecimals)
{
    const AppState state;
    EXPECT_FALSE(state.PI.isInteger());
    EXPECT_EQ(state.PI.real, 3.141592653589793);
    EXPECT_EQ(state.PI.decimals, 2u);
    EXPECT_FALSE(state.E.isInteger());
    EXPECT_EQ(state.E.real, 2.7182818284); // these digits, not the full-precision e
    EXPECT_EQ(state.E.decimals, 10u);
}

TEST(AppState, TableHoldsOneThousandAndOneEmptyRowsBeforeAPlot)
{
    const AppState state;
    ASSERT_EQ(state.AGRID1.size(), 1001u);
    for (const GridRow& row : state.AGRID1)
        for (const std::string& cell : row)
            ASSERT_TRUE(cell.empty());
}

struct PathCase {
    const char* executable;
    const char* pathApp;
    const char* userFile;
    const char* outputFolder;
};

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
    const AppState state = AppState::forFolder(folderOfExecutable(c.executable));
    EXPECT_EQ(state.PATHAPP, c.pathApp);
    EXPECT_EQ(state.FILEUSERF, c.userFile);
    EXPECT_EQ(state.PATHGRAPH, c.outputFolder);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, AppPaths,
    ::testing::Values(PathCase{"/opt/curvix/curvix", "/opt/curvix", "/opt/curvix/userfun.txt",
                               "/opt/curvix/GRAPH/"},
                      PathCase{"/home/ann/Мои программы/curvix", "/home/ann/Мои программы",
                               "/home/ann/Мои программы/userfun.txt", "/home/ann/Мои программы/GRAPH/"},
                      // An executable in the root folder: no final separator, so the empty text.
                      PathCase{"/curvix", "", "/userfun.txt", "/GRAPH/"}),
    [](const auto& info) { return std::to_string(info.index); });

} // namespace
} // namespace curvix
