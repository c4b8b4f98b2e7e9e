// The bitmap layer's writers: our own 24-bit BMP, and JPEG, PNG and GIF read back.

#include "platform/bitmap/bitmap.h"
#include "platform/bitmap/encoders.h"
#include "tests/platform/bitmap_probe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

namespace curvix
{
namespace
{

// The loop starts at the highest byte, at + 3, and shifts each earlier byte in below it, so b[at]
// ends up as the lowest byte, as in little-endian order.
std::uint32_t le32(const QByteArray& b, int at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Two bytes in little-endian order: b[at] is the low byte and b[at + 1] the high byte.
std::uint16_t le16(const QByteArray& b, int at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

// An empty array when the file cannot be opened, so a later comparison fails instead of the test
// stopping.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A picture of the graph's kind: a few flat colours in lines and boxes, plus text.
Bitmap flatPicture(int width, int height)
{
    // Few flat colours only, so a GIF palette of 256 entries holds them all and the GIF round trip
    // can be exact.
    Bitmap b = BT_BITMAPCREATENEW(width, height, kWhite);
    DrawingContext dc = BT_CREATEDC(b);
    BT_DRAWFILLRECTANGLE(dc, 0, 0, width, height, kWhite, kFrame, 1);
    // Grey rules every 13 rows from row 50 while more than 40 rows remain below; for 480 rows that
    // is rows 50, 63 and on up to 427.
    for (int r = 50; r < height - 40; r += 13)
        BT_DRAWLINE(dc, r, 86, r, width - 32, kGrey, 1);
    // Two crossing diagonals, 3 and 5 pixels wide, between rows 60 and height - 60.
    BT_DRAWLINE(dc, height - 60, 90, 60, width - 40, {0, 124, 0}, 3);
    BT_DRAWLINE(dc, 60, 90, height - 60, width - 40, {0, 0, 148}, 5);
    BT_DRAWTEXT(dc, 10, 86, "Y1=x^3-3x^2+4", "Arial", 11, {0, 124, 0});
    BT_DRAWTEXT(dc, 45, 35, "   17.50", "Arial", 8, kLabelGrey);
    return b;
}

class BitmapFiles : public ::testing::Test
{
  protected:
    // QTemporaryDir removes itself and its files when each test ends.
    QTemporaryDir dir;
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
};

TEST_F(BitmapFiles, BmpOf640By480IsTheUncompressed24BitLayout)
{
    const Bitmap b = flatPicture(640, 480);
    ASSERT_TRUE(BT_BITMAPSAVEFILE(b, path("g.bmp")));
    const QByteArray bytes = readAll(dir.filePath("g.bmp"));
    // 640 by 480 pixels at 3 bytes each is 921600 bytes, and the 14-byte file header and 40-byte
    // info header bring it to 921654; a row of 1920 bytes is already a multiple of four, so there
    // is no padding.
    ASSERT_EQ(bytes.size(), 921654);
    EXPECT_EQ(bytes.left(2), "BM");
    EXPECT_EQ(le32(bytes, 2), 921654u); // file size
    EXPECT_EQ(le32(bytes, 10), 54u);    // pixels follow the two headers
    // Info header size 40, then width 640 and height 480.
    EXPECT_EQ(le32(bytes, 14), 40u);
    EXPECT_EQ(le32(bytes, 18), 640u);
    EXPECT_EQ(le32(bytes, 22), 480u); // positive height: bottom-up
    // One plane and 24 bits a pixel.
    EXPECT_EQ(le16(bytes, 26), 1u);
    EXPECT_EQ(le16(bytes, 28), 24u);
    EXPECT_EQ(le32(bytes, 30), 0u); // no compression
    // Image size 921600, which is 640 × 480 × 3.
    EXPECT_EQ(le32(bytes, 34), 921600u);
    EXPECT_EQ(le32(bytes, 46), 0u); // no palette

    // The first stored row is the picture's bottom row, as blue, green, red.
    const int bottomRowStart = 54;
    const Rgb bottomLeft = b.pixel(479, 0);
    EXPECT_EQ(static_cast<unsigned char>(bytes[bottomRowStart + 0]), bottomLeft.blue);
    EXPECT_EQ(static_cast<unsigned char>(bytes[bottomRowStart + 1]), bottomLeft.green);
    EXPECT_EQ(static_cast<unsigned char>(bytes[bottomRowStart + 2]), bottomLeft.red);
    // Pixel (row 420, column 100): stored row 479 - 420.
    const int at = 54 + (479 - 420) * 1920 + 100 * 3;
    // With the offset above, at = 54 + 59 × 1920 + 300 = 113634: rows are counted from the bottom,
    // and each column takes 3 bytes.
    const Rgb p = b.pixel(420, 100);
    EXPECT_EQ(static_cast<unsigned char>(bytes[at + 2]), p.red);
    EXPECT_EQ(static_cast<unsigned char>(bytes[at + 1]), p.green);
    EXPECT_EQ(static_cast<unsigned char>(bytes[at]), p.blue);
}

TEST_F(BitmapFiles, BmpRowsArePaddedToFourBytes)
{
    // 3 pixels of 3 bytes make 9, padded to 12 per row; two rows give the 24-byte image size and
    // 54 + 24 bytes in all.
    Bitmap b = BT_BITMAPCREATENEW(3, 2, kWhite);
    b.image().setPixel(0, 0, qRgb(1, 2, 3)); // top-left
    b.image().setPixel(2, 1, qRgb(7, 8, 9)); // bottom-right
    const QByteArray bytes = encodeBmp(b.image());
    ASSERT_EQ(bytes.size(), 54 + 2 * 12);
    EXPECT_EQ(le32(bytes, 34), 24u);
    // Bottom row first: its last pixel, then 3 zero bytes of padding.
    EXPECT_EQ(bytes.mid(54 + 6, 6), QByteArray("\x09\x08\x07\0\0\0", 6));
    // The top row is stored second, from byte 54 + 12, and starts with the top-left pixel as blue,
    // green, red: 03 02 01.
    EXPECT_EQ(bytes.mid(54 + 12, 3), QByteArray("\x03\x02\x01", 3));
    // Qt's own BMP reader must give back the same pixels.
    EXPECT_TRUE(samePixels(QImage::fromData(bytes, "BMP"), b.image()));
}

// One format to try: the type to ask for, the file name, the format name Qt reads it by, and
// whether the pixels must come back unchanged.
struct FileCase {
    BitmapFileType type;
    const char* name;
    const char* format;
    bool exact;
};

void PrintTo(const FileCase& c, std::ostream* out)
{
    *out << c.name;
}

class BitmapFileRoundTrip : public BitmapFiles, public ::testing::WithParamInterface<FileCase>
{
};

TEST_P(BitmapFileRoundTrip, ReadsBack)
{
    const FileCase& c = GetParam();
    const Bitmap b = flatPicture(640, 480);
    ASSERT_TRUE(BT_BITMAPSAVEFILE(b, path(c.name), c.type));
    QImage back;
    ASSERT_TRUE(back.load(dir.filePath(c.name), c.format));
    EXPECT_EQ(back.width(), 640);
    EXPECT_EQ(back.height(), 480);
    // JPEG is lossy, so only its size is checked.
    if (c.exact) {
        EXPECT_TRUE(samePixels(back, b.image())) << c.name;
    }
}

// The lambda names each instance after its format, such as ReadsBack/BMP.
INSTANTIATE_TEST_SUITE_P(Formats, BitmapFileRoundTrip,
                         ::testing::Values(FileCase{BitmapFileType::Bmp, "a.bmp", "BMP", true},
                                           FileCase{BitmapFileType::Png, "a.png", "PNG", true},
                                           FileCase{BitmapFileType::Gif, "a.gif", "GIF", true},
                                           FileCase{BitmapFileType::Jpeg, "a.jpg", "JPG", false}),
                         [](const auto& info) { return std::string(info.param.format); });

TEST_F(BitmapFiles, GifOfManyColoursIsReducedAndStillReadable)
{
    Bitmap b = BT_BITMAPCREATENEW(64, 64, kWhite);
    // Red is x × 4, green y × 4 and blue (x + y) × 2, so the picture has far more than 256
    // colours, and the GIF writer must reduce them.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            b.image().setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    ASSERT_GT(coloursOf(b.image()).size(), 256u);
    ASSERT_TRUE(BT_BITMAPSAVEFILE(b, path("many.gif"), BitmapFileType::Gif));
    QImage back(dir.filePath("many.gif"), "GIF");
    ASSERT_EQ(back.size(), QSize(64, 64));
    EXPECT_LE(coloursOf(back).size(), 256u);
    // Reduced, yet near: each channel within a palette step.
    const QRgb p = back.pixel(40, 20);
    EXPECT_NEAR(qRed(p), 160, 52);
    EXPECT_NEAR(qGreen(p), 80, 52);
}

TEST_F(BitmapFiles, GifOfOneColourHasAValidPalette)
{
    // Even a single colour must get a palette that Qt's GIF reader accepts, and the pixels must
    // come back exactly.
    const Bitmap b = BT_BITMAPCREATENEW(5, 5, kFrame);
    ASSERT_TRUE(BT_BITMAPSAVEFILE(b, path("one.gif"), BitmapFileType::Gif));
    EXPECT_TRUE(samePixels(QImage(dir.filePath("one.gif"), "GIF"), b.image()));
}

TEST_F(BitmapFiles, AnExistingFileIsReplaced)
{
    QFile old(dir.filePath("x.bmp"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // A 2,000,000-byte file, larger than the BMP to come, so a size of 921654 afterwards shows it
    // was replaced, not written over in place.
    old.write(QByteArray(2'000'000, 'z'));
    old.close();
    ASSERT_TRUE(BT_BITMAPSAVEFILE(flatPicture(640, 480), path("x.bmp")));
    EXPECT_EQ(QFileInfo(dir.filePath("x.bmp")).size(), 921654);
    // Nothing of the writing is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(BitmapFiles, AReadOnlyFileIsLeftAlone)
{
    const std::string file = path("ro.bmp");
    QFile old(QString::fromStdString(file));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("keep");
    old.close();
    // 0444 makes the file read-only; the save must fail and leave both its content and the
    // folder's file count as they were.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_FALSE(BT_BITMAPSAVEFILE(flatPicture(64, 48), file));
    EXPECT_EQ(readAll(QString::fromStdString(file)), "keep");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(BitmapFiles, ASymbolicLinkIsReplacedNotFollowed)
{
    const std::string target = path("target.txt");
    QFile t(QString::fromStdString(target));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("precious");
    t.close();
    const std::string link = path("xxx.bmp");
    // The name to write is a link to another file; the save must put a regular file at the link's
    // name and leave the target's text as it was.
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_TRUE(BT_BITMAPSAVEFILE(flatPicture(640, 480), link));
    EXPECT_EQ(readAll(QString::fromStdString(target)), "precious");
    EXPECT_FALSE(QFileInfo(QString::fromStdString(link)).isSymLink());
    EXPECT_EQ(QFileInfo(QString::fromStdString(link)).size(), 921654);
}

TEST_F(BitmapFiles, AFolderOrAMissingFolderIsNotWritten)
{
    // A folder's own path, a file in a folder that does not exist and an empty path must all fail.
    EXPECT_FALSE(BT_BITMAPSAVEFILE(flatPicture(10, 10), dir.path().toStdString()));
    EXPECT_FALSE(BT_BITMAPSAVEFILE(flatPicture(10, 10), path("missing/x.bmp")));
    EXPECT_FALSE(BT_BITMAPSAVEFILE(flatPicture(10, 10), ""));
}

} // namespace
} // namespace curvix
