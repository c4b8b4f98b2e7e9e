/*
 * Tests the export command through the main window. After a plot typed into the real fields,
 * pressSave writes a picture in the format chosen by APARGRA.formatIndex, and an HTML page beside
 * it, into PATHGRAPH; the message it shows is checked. Saved pictures are compared pixel by pixel
 * with the renderer's expected graph, and pages are checked by fragments of their rows. A
 * parameterised fixture plants obstacles in the output folder, some of them mounts that its
 * TearDown removes, and checks that a failed write names the file and the reason.
 */
#include "app/savegrahtml.h"

#include "tests/support/tempfolder.h"
#include "tests/support/wingrawindow.h"

#include <QFile>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sys/mount.h>

namespace curvix
{
namespace
{

namespace fs = std::filesystem;

// The main window with the output folder in a temporary folder; plots are made by typing into the
// real fields and pressing the real button, exports by pressing ButSave.
class SaveCommand : public test::WinGraWindow
{
  protected:
    void SetUp() override
    {
        test::WinGraWindow::SetUp();
        // PATHGRAPH ends with a slash because the expected messages join it directly with a file
        // name.
        state.PATHGRAPH = folder.path().toStdString() + "/GRAPH/";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(state.PATHGRAPH)));
    }

    fs::path graphFolder() const { return fs::path(state.PATHGRAPH); }

    /// The picture rectangle a marker control covers.
    QRect inPicture(const char* name) const
    {
        const QWidget* c = control<QWidget>(name);
        // The control's geometry is moved 10 pixels left and up into the picture's coordinates; a
        // hidden marker gives an empty rectangle, so the pixel comparison then excludes nothing.
        return c->isVisible() ? c->geometry().translated(-10, -10) : QRect();
    }

    std::string page(const std::string& name) const
    {
        QFile file(QString::fromStdString(state.PATHGRAPH + name));
        // A missing or unreadable file reads as an empty string instead of failing the test here.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
};

TEST_F(SaveCommand, SavesTheGraphWithTheMarkerAtTheSelectedSampleInEachFormat)
{
    typeRequest("-2", "2", "0.1", "x^3-3x^2+4");
    pressPlot();
    // From -2 to 2 in steps of 0.1 gives 40 samples; the page's last row, checked below, shows
    // sample 40 at x = -2 + 39·0.1 = 1.9.
    ASSERT_EQ(grid()->itemCount(), 40);
    clickRow(25);
    ASSERT_EQ(grid()->value(), 25);
    // Row 25 of the grid is index 24 of APOINTG[1], and its column is where the vertical marker
    // line must stand.
    const int markerColumn = static_cast<int>(state.APOINTG[1][24]->column);
    const QRect line = inPicture("LblLineV");
    const QRect label = inPicture("LblPoint1");
    ASSERT_EQ(line.left(), markerColumn);
    const QImage graph = expectedGraph(request(-2, 2, 0.1, "x^3-3x^2+4"));

    const char* names[] = {"Graph.bmp", "Graph_1.jpg", "Graph_2.png", "Graph_3.gif"};
    for (int format = 1; format <= 4; ++format) {
        SCOPED_TRACE(names[format - 1]);
        state.APARGRA.formatIndex = format;
        // Format 1 writes Graph, and format n > 1 writes Graph_(n-1); for example, format 3 gives
        // Graph_2.png and its page Graph_2.html.
        const std::string output = format == 1 ? "Graph" : "Graph_" + std::to_string(format - 1);
        EXPECT_EQ(pressSave().toStdString(), state.PATHGRAPH + output + ".html - Сохранен!");

        const fs::path file = graphFolder() / names[format - 1];
        if (format == 1) {
            EXPECT_EQ(fs::file_size(file), 921654u);
        }
        const QImage image =
            QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(640, 480));
        const QColor marker = image.pixelColor(markerColumn, 300);
        if (format == 2) { // JPEG keeps only the look
            // Red exceeding green by more than 40 is taken as the marker's red surviving the lossy
            // compression.
            EXPECT_GT(marker.red() - marker.green(), 40);
            continue;
        }
        EXPECT_EQ(marker, QColor(255, 0, 0));
        // Everywhere but under the marker the picture is the renderer's, grid rows included.
        int differing = 0;
        // Pixels under the marker line and under its value label are skipped; every other pixel
        // must equal the expected graph.
        for (int row = 0; row < 480; ++row)
            for (int column = 0; column < 640; ++column)
                if (!line.contains(column, row) && !label.contains(column, row) &&
                    image.pixel(column, row) != graph.pixel(column, row))
                    ++differing;
        EXPECT_EQ(differing, 0);
        EXPECT_FALSE(label.isEmpty());
        // The label area must differ from the plain graph, which shows that the label was drawn
        // into the saved picture.
        EXPECT_NE(image.copy(label), graph.copy(label)) << "the value label is in the picture";
    }

    const std::string html = page("Graph.html");
    EXPECT_NE(html.find("<img src=\"Graph.bmp\"> \n"), std::string::npos);
    EXPECT_NE(
        html.find("align=\"center\">x^3-3x^2+4</td><td  width=\"270\" align=\"center\">-</td></tr>\r\n"),
        std::string::npos);
    EXPECT_NE(
        html.find("<td  width=\"40\" align=\"center\">40</td><td  width=\"50\" align=\"Center\">1.9</td>"),
        std::string::npos);
    // The Graph_3.html page is read from an offset two characters later, the length of the "_3"
    // that its longer picture name adds, so the rest of both pages must be equal.
    EXPECT_EQ(page("Graph_3.html").substr(548 + 11), page("Graph.html").substr(548 + 9)) << "same rows";
}

TEST_F(SaveCommand, RefusesBeforeAnyPlotAndWritesNothing)
{
    // Before any plot, saving is refused with a message and the output folder stays empty.
    EXPECT_EQ(pressSave(), QString::fromUtf8("Отсутствует построение грфика"));
    EXPECT_TRUE(test::namesIn(graphFolder()).empty());

    // Called directly, SAVEGRAHTML shows one box and returns false; expectBoxes(1) comes before
    // the call that shows the box.
    expectBoxes(1);
    EXPECT_FALSE(SAVEGRAHTML(state, controls));
}

TEST_F(SaveCommand, LeavesAHiddenMarkerOutOfThePicture)
{
    // With markerShown off, the saved PNG (format 3) equals the expected graph exactly, with no
    // area excluded.
    state.APARGRA.markerShown = false;
    state.APARGRA.formatIndex = 3;
    typeRequest("-2", "2", "0.1", "x^3-3x^2+4");
    pressPlot();
    pressSave();
    const QImage image = QImage(QString::fromStdString((graphFolder() / "Graph.png").string()))
                             .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image, expectedGraph(request(-2, 2, 0.1, "x^3-3x^2+4")));
}

// A failed write ends in a box that names the file and why, never in the success message, and
// leaves no page beside a picture that was not written.
struct PlantedFailure {
    const char* what;
    /// Plants the obstacle in the output folder; false when this system cannot make it.
    std::function<bool(const fs::path& folder, std::vector<std::string>& mounts)> plant;
    const char* failedFile;
    const char* reason; ///< as the box words it
};

void PrintTo(const PlantedFailure& c, std::ostream* out)
{
    *out << c.what;
}

class SaveFailure : public SaveCommand, public ::testing::WithParamInterface<PlantedFailure>
{
  protected:
    void TearDown() override
    {
        // Unmounted in reverse order of mounting; MNT_DETACH lets the unmount go ahead even while
        // something still uses the folder.
        for (auto m = mounts.rbegin(); m != mounts.rend(); ++m)
            ::umount2(m->c_str(), MNT_DETACH);
        SaveCommand::TearDown();
    }
    std::vector<std::string> mounts;
};

TEST_P(SaveFailure, NamesTheFileThatCouldNotBeSavedAndWhy)
{
    typeRequest("-2", "2", "0.1", "x");
    pressPlot();
    const fs::path out = graphFolder();
    // A plant that returns false skips this case instead of failing it.
    if (!GetParam().plant(out, mounts))
        GTEST_SKIP() << "this system cannot make " << GetParam().what;
    // Read before saving: when Graph.bmp is the file that fails, it must still hold its old bytes
    // afterwards.
    const std::string oldPicture = page("Graph.bmp");

    const std::string box = pressSave().toStdString();
    EXPECT_EQ(box, "Не удалось сохранить файл " + state.PATHGRAPH + GetParam().failedFile + ": " +
                       GetParam().reason);
    EXPECT_EQ(box.find("Сохранен!"), std::string::npos);
    if (std::string(GetParam().failedFile) == "Graph.bmp") {
        EXPECT_FALSE(fs::is_regular_file(out / "Graph.html")) << "a page without its picture";
        EXPECT_EQ(page("Graph.bmp"), oldPicture) << "a picture it could not replace";
    }
}

bool mountTmpfs(const fs::path& folder, std::vector<std::string>& mounts)
{
    // A 64k tmpfs mounted over the output folder leaves too little room, so writing the picture
    // fails for lack of space.
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
        return false;
    mounts.push_back(folder.string());
    return true;
}

bool mountReadOnly(const fs::path& folder, std::vector<std::string>& mounts)
{
    // The folder is first bind-mounted onto itself and recorded, then remounted read-only.
    // Recording it before the remount lets TearDown remove the bind mount even when the remount
    // fails.
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    mounts.push_back(folder.string());
    return ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

INSTANTIATE_TEST_SUITE_P(
    Planted, SaveFailure,
    ::testing::Values(
        PlantedFailure{"readOnlyPictureWithoutItsPage",
                       [](const fs::path& f, auto&) {
                           // The old picture is left readable by its owner only, so the save
                           // cannot overwrite it.
                           std::ofstream(f / "Graph.bmp") << "old";
                           fs::permissions(f / "Graph.bmp", fs::perms::owner_read);
                           return true;
                       },
                       "Graph.bmp", "отказано в доступе"},
        PlantedFailure{"folderNamedLikeThePicture",
                       [](const fs::path& f, auto&) { return fs::create_directory(f / "Graph.bmp"); },
                       "Graph.bmp", "это папка"},
        PlantedFailure{"folderNamedLikeThePage",
                       [](const fs::path& f, auto&) { return fs::create_directory(f / "Graph.html"); },
                       "Graph.html", "это папка"},
        PlantedFailure{"outputFolderGone", [](const fs::path& f, auto&) { return fs::remove(f); },
                       "Graph.bmp", "нет такого файла или папки"},
        PlantedFailure{"fullFileSystem", mountTmpfs, "Graph.bmp", "на диске нет места"},
        PlantedFailure{"folderWithoutWriteAccess", mountReadOnly, "Graph.bmp",
                       "файловая система доступна только для чтения"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SaveCommand, KeepsAHostileStemInsideTheFolder)
{
    typeRequest("-2", "2", "0.1", "x");
    pressPlot();
    // The expected names show the surrounding blanks trimmed and each "/" turned into "_", so "
    // ../../escaped " becomes ".._.._escaped" inside GRAPH.
    state.APARGRA.fileStem = " ../../escaped ";
    EXPECT_EQ(pressSave().toStdString(), state.PATHGRAPH + ".._.._escaped.html - Сохранен!");
    EXPECT_EQ(test::namesIn(graphFolder()),
              (std::set<std::string>{".._.._escaped.bmp", ".._.._escaped.html"}));
    // The temporary folder still holds only GRAPH, so neither file was written above it.
    EXPECT_EQ(test::namesIn(fs::path(folder.path().toStdString())), std::set<std::string>{"GRAPH"});
}

TEST_F(SaveCommand, SavesTheGraphOnDisplayAfterARefusedPlot)
{
    typeRequest("-2", "2", "0.1", "x^2");
    pressPlot();
    // The second request has a step of 0, which the plot refuses with kBadStepMessage; the first
    // plot of x^2 stays on display.
    typeRequest("-2", "2", "0", "x^2", "Sin(x)");
    expectBoxes(1);
    pressPlot();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QString::fromUtf8(kBadStepMessage));

    pressSave();
    const std::string html = page("Graph.html");
    EXPECT_NE(html.find(">x^2</td><td  width=\"270\" align=\"center\">-</td></tr>\r\n"), std::string::npos);
    EXPECT_EQ(html.find("Sin"), std::string::npos);
    // Sample 40 at x = 1.9 shows 1.9² = 3.61, the value of x^2, so the saved page is the one for
    // the graph still on display.
    EXPECT_NE(html.find(">40</td><td  width=\"50\" align=\"Center\">1.9</td><td  width=\"270\" "
                        "align=\"center\">3.61</td>"),
              std::string::npos);
}

} // namespace
} // namespace curvix
