/*
 * Tests the export of the graph area. A window carries the graph picture, a one-pixel red marker
 * and a yellow value label over it, and a blue control beside it; exportGraphArea runs, and the
 * written picture is read back and probed pixel by pixel. A second group calls
 * BT_BITMAPCAPTURECLIENTAREA alone to check its offsets, the white filling outside the window and
 * the null result for a zero width.
 */
#include "app/graphareaexport.h"

#include "platform/bitmap/bitmap.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace curvix
{
namespace
{

namespace fs = std::filesystem;

// The marker widget stands at window column kGraphAreaColumn + 311, so finding it at picture
// column 311 shows that the copy starts at the area's own left edge.
constexpr int kMarkerColumn = 311; // picture column of the selected sample
// The grey lines are read at picture column 200; the row under the first one must stay white, so
// the lines are one pixel thick.
constexpr int kGridRows[] = {120, 243, 366};

// A window laid out like the main window's graph area: the graph picture at (10, 10), a red
// one-pixel marker line and a value label over it, and a control beside the area.
class GraphWindow : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        window.resize(900, 520);
        auto* picture = new QLabel(&window);
        picture->setGeometry(kGraphAreaColumn, kGraphAreaRow, kGraphAreaWidth, kGraphAreaHeight);
        picture->setPixmap(QPixmap::fromImage(graphPicture().image()));

        marker = new QWidget(&window);
        // This covers area rows 45 to 437 and is one pixel wide, so picture point (311, 300) falls
        // on it while (310, 300) stays the white picture.
        marker->setGeometry(kGraphAreaColumn + kMarkerColumn, kGraphAreaRow + 45, 1, 393);
        marker->setAutoFillBackground(true);
        marker->setPalette(QPalette(QColor(255, 0, 0)));

        markerLabel = new QLabel(QStringLiteral("4.00"), &window);
        // This covers area columns 315 to 354 and rows 60 to 73, so the check at (353, 72) lands
        // inside the label.
        markerLabel->setGeometry(kGraphAreaColumn + kMarkerColumn + 4, kGraphAreaRow + 60, 40, 14);
        markerLabel->setAutoFillBackground(true);
        markerLabel->setPalette(QPalette(QColor(255, 255, 0)));

        auto* beside = new QLabel(QStringLiteral("table"), &window);
        // Were the copy wider than the area, this blue would show at picture column 639, which
        // must keep the (0, 128, 164) edge.
        beside->setGeometry(kGraphAreaColumn + kGraphAreaWidth + 5, 10, 200, 480);
        beside->setAutoFillBackground(true);
        beside->setPalette(QPalette(QColor(0, 0, 255)));
        window.show();

        ASSERT_TRUE(root.isValid());
        request.folder = root.path().toStdString() + "/";
        request.formula1 = "x^2";
        request.rows = {{"  1", "-2.0", "4.00", " "}};
    }

    static Bitmap graphPicture()
    {
        Bitmap bitmap = BT_BITMAPCREATENEW(kGraphAreaWidth, kGraphAreaHeight, {255, 255, 255});
        DrawingContext dc = BT_CREATEDC(bitmap);
        BT_DRAWFILLRECTANGLE(dc, 0, 0, 640, 480, {255, 255, 255}, {0, 128, 164}, 1);
        for (const int row : kGridRows)
            BT_DRAWLINE(dc, row, 86, row, 608, {160, 160, 160}, 1);
        BT_DELETEDC(dc);
        return bitmap;
    }

    // Runs one export in the given format. Both files must be written, and a picture that fails to
    // load comes back null, which the size check then catches.
    QImage exported(int format)
    {
        request.format = format;
        const GraphExportResult result = exportGraphArea(window, request);
        EXPECT_TRUE(result.pictureWritten);
        EXPECT_TRUE(result.pageWritten);
        return QImage(QString::fromStdString(result.pictureFile));
    }

    QWidget window;
    QWidget* marker = nullptr;
    QLabel* markerLabel = nullptr;
    QTemporaryDir root;
    GraphExportRequest request;
};

TEST_F(GraphWindow, CopiesTheGraphAreaWithTheMarkerInEveryFormat)
{
    for (const int format : {1, 2, 3, 4}) {
        SCOPED_TRACE(format);
        const QImage image = exported(format);
        ASSERT_EQ(image.size(), QSize(640, 480));
        const QColor markerPixel = image.pixelColor(kMarkerColumn, 300);
        const QColor labelPixel = image.pixelColor(kMarkerColumn + 42, 72);
        if (format == 2) { // JPEG: colours only near their originals
            // Red stays clearly above green, because exact values cannot survive lossy
            // compression.
            EXPECT_GT(markerPixel.red() - markerPixel.green(), 40);
            EXPECT_GT(labelPixel.red() + labelPixel.green() - 2 * labelPixel.blue(), 200);
            continue;
        }
        EXPECT_EQ(markerPixel, QColor(255, 0, 0));
        // The neighbouring column is white, so the marker is copied one pixel wide, without
        // scaling or smoothing.
        EXPECT_EQ(image.pixelColor(kMarkerColumn - 1, 300), QColor(255, 255, 255));
        EXPECT_EQ(labelPixel, QColor(255, 255, 0));
        for (const int row : kGridRows)
            EXPECT_EQ(image.pixelColor(200, row), QColor(160, 160, 160)) << "row " << row;
        EXPECT_EQ(image.pixelColor(200, kGridRows[0] + 1), QColor(255, 255, 255));
        EXPECT_EQ(image.pixelColor(639, 200), QColor(0, 128, 164)) << "nothing beside the area";
    }
    // 640 × 480 × 3 bytes plus a 54-byte header give 921654: an uncompressed 24-bit picture whose
    // 1920-byte rows need no padding.
    EXPECT_EQ(fs::file_size(fs::path(request.folder) / "Graph.bmp"), 921654u);
    EXPECT_TRUE(fs::exists(fs::path(request.folder) / "Graph_3.html"));
    EXPECT_TRUE(fs::exists(fs::path(request.folder) / "Graph_3.gif"));
}

TEST_F(GraphWindow, LeavesAHiddenMarkerOut)
{
    marker->hide();
    markerLabel->hide();
    const QImage image = exported(3);
    EXPECT_EQ(image.pixelColor(kMarkerColumn, 300), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(kMarkerColumn + 42, 72), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(kMarkerColumn, kGridRows[1]), QColor(160, 160, 160));
}

// ---- the capture alone ----------------------------------------------------------------------

TEST(BitmapCapture, CopiesWhatTheWindowShowsWithItsChildren)
{
    QWidget window;
    window.resize(300, 200);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(210, 212, 216));
    window.setPalette(palette);
    QLabel marker(&window);
    marker.setGeometry(50, 40, 3, 100);
    marker.setAutoFillBackground(true);
    QPalette red = marker.palette();
    red.setColor(QPalette::Window, Qt::red);
    marker.setPalette(red);
    window.show();

    // BT_ pixel reads take the row first. By the comments below, capture pixel (30, 30) is window
    // row 40, column 50, so this capture starts at window row 10, column 20.
    const Bitmap b = BT_BITMAPCAPTURECLIENTAREA(window, 10, 20, 100, 150);
    ASSERT_EQ(b.width(), 100);
    ASSERT_EQ(b.height(), 150);
    EXPECT_EQ(b.pixel(0, 0), (Rgb{210, 212, 216}));
    EXPECT_EQ(b.pixel(30, 30), (Rgb{255, 0, 0}));  // window row 40, column 50
    EXPECT_EQ(b.pixel(129, 32), (Rgb{255, 0, 0})); // window row 139, column 52
    // Column 53 is just right of the three-pixel marker, which covers window columns 50 to 52.
    EXPECT_EQ(b.pixel(30, 33), (Rgb{210, 212, 216}));
}

TEST(BitmapCapture, PartsOutsideTheWindowComeOutWhite)
{
    QWidget window;
    window.resize(50, 50);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::black);
    window.setPalette(palette);
    window.show();
    // Only the first 10 rows and columns of this 20 × 20 capture lie inside the 50 × 50 window.
    const Bitmap b = BT_BITMAPCAPTURECLIENTAREA(window, 40, 40, 20, 20);
    ASSERT_EQ(b.width(), 20);
    EXPECT_EQ(b.pixel(5, 5), (Rgb{0, 0, 0}));
    EXPECT_EQ(b.pixel(15, 15), (Rgb{255, 255, 255}));
    EXPECT_TRUE(BT_BITMAPCAPTURECLIENTAREA(window, 0, 0, 0, 10).isNull());
}

} // namespace
} // namespace curvix
