// The bitmap layer's drawing: sizes, truncation of coordinates, flat colours, text boxes.

#include "platform/bitmap/bitmap.h"
#include "platform/bitmap/fontpixels.h"
#include "tests/platform/bitmap_probe.h"

#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

#include <limits>

namespace curvix
{
namespace
{

// Two colours of the tests' own beside the shared ones; each differs from white and black, so
// fill, outline and background can be told apart by colour.
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 148};

TEST(BitmapCreate, HasTheSizeAndIsFilledWithTheColour)
{
    // pixel takes the row first, so (479, 639) is the bottom-right pixel of a 640 by 480 picture;
    // a single colour in the whole image shows the fill reached every pixel.
    const Bitmap b = BT_BITMAPCREATENEW(640, 480, {12, 34, 56});
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(b.width(), 640);
    EXPECT_EQ(b.height(), 480);
    EXPECT_EQ(b.image().format(), QImage::Format_RGB32);
    EXPECT_EQ(coloursOf(b.image()).size(), 1u);
    EXPECT_EQ(b.pixel(479, 639), (Rgb{12, 34, 56}));
}

TEST(BitmapCreate, EmptySizeGivesNoBitmapAndDrawingOnItIsHarmless)
{
    // A zero width alone gives a null bitmap; the context on it stays inactive, and the drawing
    // calls after it must return without effect.
    Bitmap b = BT_BITMAPCREATENEW(0, 10, kWhite);
    EXPECT_TRUE(b.isNull());
    DrawingContext dc = BT_CREATEDC(b);
    EXPECT_FALSE(dc.isActive());
    BT_DRAWLINE(dc, 0, 0, 5, 5, kBlack, 1);
    BT_DRAWTEXT(dc, 0, 0, "x", "Arial", 8, kBlack);
    EXPECT_FALSE(BT_BITMAPSAVEFILE(b, "/nonexistent/never.bmp"));
}

TEST(BitmapRelease, LeavesAnEmptyBitmap)
{
    Bitmap b = BT_BITMAPCREATENEW(4, 4, kWhite);
    // Release works on the bitmap in place, which is why b is not const here.
    BT_BITMAPRELEASE(b);
    EXPECT_TRUE(b.isNull());
}

TEST(BitmapFromImage, CopiesAnyFormatAsRgb32)
{
    QImage source(3, 2, QImage::Format_ARGB32);
    source.fill(qRgba(10, 20, 30, 255));
    // setPixel takes x then y, so this pixel at x 2, y 1 is read back below as row 1, column 2.
    source.setPixel(2, 1, qRgb(200, 100, 50));
    const Bitmap b = BT_BITMAPFROMIMAGE(source);
    EXPECT_EQ(b.image().format(), QImage::Format_RGB32);
    EXPECT_EQ(b.pixel(1, 2), (Rgb{200, 100, 50}));
    EXPECT_EQ(b.pixel(0, 0), (Rgb{10, 20, 30}));
}

TEST(BitmapColour, KeepsEachPartAndTakesAPartOutsideTheRangeAsItsNearestEnd)
{
    // Each part is clamped into 0 to 255: -1 becomes 0, while 256 and 1000 become 255.
    EXPECT_EQ(toQColor(Rgb{0, 124, 255}), QColor(0, 124, 255));
    EXPECT_EQ(toQColor(Rgb{-1, 256, 1000}), QColor(0, 255, 255));
    // The same clamping holds when a bitmap is created: 300 gives 255 and -20 gives 0.
    const Bitmap b = BT_BITMAPCREATENEW(1, 1, Rgb{300, -20, 64});
    EXPECT_EQ(b.pixel(0, 0), (Rgb{255, 0, 64})) << "the pictures take the same colour";
}

TEST(BitmapRectangle, OutlineOfThePictureSizeLiesOnTheOutermostPixels)
{
    Bitmap b = BT_BITMAPCREATENEW(640, 480, kRed);
    {
        DrawingContext dc = BT_CREATEDC(b);
        // A rectangle as large as the picture with a 1-pixel outline: the outline must land on
        // rows 0 and 479 and columns 0 and 639, not one pixel outside.
        BT_DRAWFILLRECTANGLE(dc, 0, 0, 640, 480, kWhite, kFrame, 1);
    }
    for (int c : {0, 1, 320, 638, 639}) {
        EXPECT_EQ(b.pixel(0, c), kFrame) << c;
        EXPECT_EQ(b.pixel(479, c), kFrame) << c;
    }
    for (int r : {0, 240, 479}) {
        EXPECT_EQ(b.pixel(r, 0), kFrame) << r;
        EXPECT_EQ(b.pixel(r, 639), kFrame) << r;
    }
    // The inside, rows 1 to 478 and columns 1 to 638 inclusive, is 478 rows by 638 columns, all of
    // them the fill colour.
    EXPECT_EQ(countColour(b, kWhite, 1, 1, 478, 638), 638 * 478);
}

TEST(BitmapRectangle, WideOutlineStaysInsideAndCoordinatesAreTruncated)
{
    Bitmap b = BT_BITMAPCREATENEW(40, 40, kWhite);
    {
        DrawingContext dc = BT_CREATEDC(b);
        // Rows 10.9 .. 30.9 truncate to 10 .. 30; columns 5.5 .. 25.5 to 5 .. 25.
        BT_DRAWFILLRECTANGLE(dc, 10.9, 5.5, 20.0, 20.0, kBlue, kBlack, 3);
    }
    // The rectangle covers rows 10 to 29 and columns 5 to 24, its far ends excluded; the width-3
    // outline takes rows 10 to 12, and the fill starts at row 13.
    EXPECT_EQ(b.pixel(9, 10), kWhite);
    EXPECT_EQ(b.pixel(10, 10), kBlack);
    EXPECT_EQ(b.pixel(12, 10), kBlack);
    EXPECT_EQ(b.pixel(13, 10), kBlue);
    // Columns 5 and 24 are outline, while column 25 already lies outside.
    EXPECT_EQ(b.pixel(20, 4), kWhite);
    EXPECT_EQ(b.pixel(20, 5), kBlack);
    EXPECT_EQ(b.pixel(20, 24), kBlack);
    EXPECT_EQ(b.pixel(20, 25), kWhite);
    // Row 29 is the last outline row, and row 30 lies outside.
    EXPECT_EQ(b.pixel(29, 20), kBlack);
    EXPECT_EQ(b.pixel(30, 20), kWhite);
    EXPECT_EQ(coloursOf(b.image()).size(), 3u); // no blended edge colours
}

// One line to draw, with ends as doubles so that truncation and far-off or not-finite ends can be
// tried, and the pixels to check.
struct LineCase {
    const char* what;
    double row1, column1, row2, column2;
    int width;
    std::vector<std::pair<int, int>> set;   // (row, column) pixels that take the colour
    std::vector<std::pair<int, int>> clear; // pixels that stay white
};

// gtest prints a parameter through this overload, so a failing case is named by its description
// instead of being dumped as bytes.
void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.what;
}

class BitmapLine : public ::testing::TestWithParam<LineCase>
{
};

// Each case draws one black line on a white 60 by 60 picture and checks only its listed pixels.
TEST_P(BitmapLine, DrawsTheTruncatedPixels)
{
    const LineCase& c = GetParam();
    Bitmap b = BT_BITMAPCREATENEW(60, 60, kWhite);
    {
        DrawingContext dc = BT_CREATEDC(b);
        BT_DRAWLINE(dc, c.row1, c.column1, c.row2, c.column2, kBlack, c.width);
    }
    for (auto [r, col] : c.set)
        EXPECT_EQ(b.pixel(r, col), kBlack) << c.what << " at " << r << ',' << col;
    for (auto [r, col] : c.clear)
        EXPECT_EQ(b.pixel(r, col), kWhite) << c.what << " at " << r << ',' << col;
    // At most two colours, because any blended pixel from antialiasing would add a third.
    EXPECT_LE(coloursOf(b.image()).size(), 2u) << c.what << ": lines are not antialiased";
}

// Width 5 on row 30 covers rows 28 to 32, two on each side; ends at -1e12 and 1e12 on row 30 must
// still reach columns 0 and 59; the diagonal from (10, 10) to (50, 50) passes its middle (30, 30).
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapLine,
    ::testing::Values(
        LineCase{"row 37.9 truncates to 37",
                 37.9,
                 5,
                 37.9,
                 50,
                 1,
                 {{37, 5}, {37, 30}, {37, 49}},
                 {{38, 30}, {36, 30}}},
        LineCase{"-0.7 truncates toward zero, to row 0", -0.7, 5, -0.7, 50, 1, {{0, 30}}, {{1, 30}}},
        LineCase{"vertical line at column 20.99",
                 5,
                 20.99,
                 50,
                 20.99,
                 1,
                 {{6, 20}, {30, 20}, {49, 20}},
                 {{30, 21}, {30, 19}}},
        LineCase{"width 5 is centred on its row",
                 30,
                 10,
                 30,
                 50,
                 5,
                 {{28, 30}, {29, 30}, {30, 30}, {31, 30}, {32, 30}},
                 {{27, 30}, {33, 30}}},
        LineCase{"diagonal passes its middle", 10, 10, 50, 50, 1, {{30, 30}}, {{30, 40}, {40, 30}}},
        LineCase{"ends far outside still cross the picture",
                 30,
                 -1e12,
                 30,
                 1e12,
                 1,
                 {{30, 0}, {30, 59}},
                 {{31, 30}}},
        LineCase{"a not-finite end draws nothing",
                 30,
                 0,
                 30,
                 std::numeric_limits<double>::quiet_NaN(),
                 1,
                 {},
                 {{30, 0}, {30, 30}}},
        LineCase{"an infinite end draws nothing",
                 30,
                 0,
                 std::numeric_limits<double>::infinity(),
                 30,
                 1,
                 {},
                 {{30, 0}, {31, 0}}}));

TEST(BitmapText, ArialResolvesToLiberationSansAtThePixelHeightOfThePoints)
{
    // The expected heights are the points times 4/3 with the fraction dropped: 8 gives 10.67, so
    // 10, and 11 gives 14.67, so 14.
    EXPECT_EQ(pictureFontPixels(8), 10);
    EXPECT_EQ(pictureFontPixels(11), 14);
    QFont font("Arial");
    font.setPixelSize(pictureFontPixels(11));
    // QFontInfo reports the font the system actually resolved, so this holds only where Arial maps
    // to Liberation Sans.
    const QFontInfo info(font);
    EXPECT_EQ(info.family(), "Liberation Sans");
    EXPECT_EQ(info.pixelSize(), 14);
}

TEST(BitmapText, StandsOnAnOpaqueWhiteBoxFromItsTopLeftCorner)
{
    Bitmap b = BT_BITMAPCREATENEW(200, 60, kBlack);
    {
        DrawingContext dc = BT_CREATEDC(b);
        // Row 20.8 and column 30.6 truncate to 20 and 30, where the box must start; three blanks
        // come before -1.17.
        BT_DRAWTEXT(dc, 20.8, 30.6, "   -1.17", "Arial", 8, kBlue);
    }
    // The box starts exactly at the truncated point and covers the leading blanks.
    EXPECT_EQ(b.pixel(19, 40), kBlack);
    EXPECT_EQ(b.pixel(20, 29), kBlack);
    EXPECT_EQ(b.pixel(20, 30), kWhite);
    EXPECT_EQ(b.pixel(21, 31), kWhite);
    // The right edge is found by walking row 21 from column 30 until the black background shows
    // again.
    int boxRight = 30;
    while (b.pixel(21, boxRight + 1) != kBlack)
        ++boxRight;
    // The same walk, down column 31, finds the bottom edge.
    int boxBottom = 20;
    while (b.pixel(boxBottom + 1, 31) != kBlack)
        ++boxBottom;
    const int boxHeight = boxBottom - 20 + 1;
    // An 8-point font is 10 pixels high, so the box may be that tall or up to three pixels more.
    EXPECT_GE(boxHeight, 10);
    EXPECT_LE(boxHeight, 13);
    // Eight characters need more than 20 columns.
    EXPECT_GT(boxRight - 30, 20);
    // Ink only in the text's colour, only inside the box, and not in the blanks at its start.
    EXPECT_GT(countColour(b, kBlue, 20, 30, boxBottom, boxRight), 10);
    // Blue counted over the whole picture equals blue inside the box, so no ink lies outside it.
    EXPECT_EQ(countColour(b, kBlue, 0, 0, 59, 199), countColour(b, kBlue, 20, 30, boxBottom, boxRight));
    // The box's first seven columns hold only the leading blanks and must have no ink.
    EXPECT_EQ(countColour(b, kBlue, 20, 30, boxBottom, 36), 0);
    // Only black, white and blue appear, so the glyphs are not antialiased.
    EXPECT_EQ(coloursOf(b.image()).size(), 3u);
}

TEST(BitmapText, EmptyTextDrawsNothing)
{
    Bitmap b = BT_BITMAPCREATENEW(50, 50, kBlack);
    {
        DrawingContext dc = BT_CREATEDC(b);
        // Empty text draws neither ink nor the white box, so the picture keeps its single colour.
        BT_DRAWTEXT(dc, 10, 10, "", "Arial", 11, kBlue);
    }
    EXPECT_EQ(coloursOf(b.image()).size(), 1u);
}

} // namespace
} // namespace curvix
