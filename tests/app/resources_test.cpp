/*
 * Checks the pictures that loadResources makes available under ":/" names. A parameterised suite
 * checks each picture's size, lack of an alpha channel and top-left colour. A separate test then
 * checks the title picture pixel by pixel: its frame, its interior and the box its letters fill.
 */
#include "resources/resources.h"

#include <QImage>
#include <gtest/gtest.h>

namespace curvix
{
namespace
{

// One expected picture: its resource name, its width and height, and the colour of pixel (0, 0).
struct PictureCase {
    const char* name;
    int size; // width; the height is the same unless given
    int height;
    QRgb corner; // colour of the top-left pixel
};

class EmbeddedPicture : public ::testing::TestWithParam<PictureCase>
{
  protected:
    // Runs once before the suite's first case, so every case can open its picture by name.
    static void SetUpTestSuite() { loadResources(); }
};

TEST_P(EmbeddedPicture, HasItsSizeTrueColourAndBackground)
{
    const PictureCase& c = GetParam();
    const QImage image(QString(":/") + c.name);
    ASSERT_FALSE(image.isNull()) << c.name;
    EXPECT_EQ(image.width(), c.size);
    EXPECT_EQ(image.height(), c.height);
    EXPECT_FALSE(image.hasAlphaChannel());
    // Only the low 24 bits are compared, so the alpha byte that pixel() adds to the value does not
    // decide the result.
    EXPECT_EQ(image.pixel(0, 0) & 0xffffff, c.corner & 0xffffff) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Resources, EmbeddedPicture,
                         ::testing::Values(PictureCase{"MAIN", 48, 48, qRgb(210, 212, 216)},
                                           PictureCase{"GRATIT", 640, 480, qRgb(128, 164, 197)},
                                           PictureCase{"TOOLS24", 24, 24, qRgb(0, 0, 0)},
                                           PictureCase{"DOWN24", 24, 24, qRgb(0, 0, 0)},
                                           PictureCase{"GRAPH24", 24, 24, qRgb(0, 0, 0)},
                                           PictureCase{"SAVE24", 24, 24, qRgb(0, 0, 0)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TitlePicture, IsFramedWhiteWithTheNameInLightLettersInTheirBox)
{
    // This test stands outside the suite above, so it loads the resources itself.
    loadResources();
    // Converted to RGB32 so that pixel() values compare exactly with qRgb(), whose alpha is always
    // opaque.
    const QImage image = QImage(":/GRATIT").convertToFormat(QImage::Format_RGB32);
    const QRgb frame = qRgb(128, 164, 197), letters = qRgb(235, 245, 255), white = qRgb(255, 255, 255);

    for (int x = 0; x < 640; ++x) {
        ASSERT_EQ(image.pixel(x, 0), frame);
        ASSERT_EQ(image.pixel(x, 479), frame);
    }
    for (int y = 0; y < 480; ++y) {
        ASSERT_EQ(image.pixel(0, y), frame);
        ASSERT_EQ(image.pixel(639, y), frame);
    }
    // Every other pixel is white or a letter, and the letters fill exactly their box.
    int left = 640, right = -1, top = 480, bottom = -1;
    // The bounds start beyond the interior (left 640, right -1), so the first letter pixel found
    // sets all four; if no letter pixel turned up, they would stay there and the expectations
    // below would fail.
    for (int y = 1; y < 479; ++y) {
        for (int x = 1; x < 639; ++x) {
            const QRgb p = image.pixel(x, y);
            ASSERT_TRUE(p == white || p == letters) << x << "," << y;
            if (p == letters) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // The bounds are inclusive: the letters fill 390 columns (119 to 508) by 61 rows (125 to 185).
    EXPECT_EQ(left, 119);
    EXPECT_EQ(right, 508);
    EXPECT_EQ(top, 125);
    EXPECT_EQ(bottom, 185);
}

} // namespace
} // namespace curvix
