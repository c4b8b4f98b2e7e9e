#pragma once
// The bitmap layer: 24-bit pictures and drawing on them, the operations the renderer and the
// export draw and save through. Pixels live in a QImage (RGB32); drawing goes through QPainter
// with antialiasing off, so that every row and column a caller computes is the pixel it gets.
//
// Coordinates arrive as doubles, row first, and are truncated toward zero (437.9 -> 437,
// -15.7 -> -15). Texts are UTF-8; drawing text needs a running QGuiApplication for its fonts.

#include <QColor>
#include <QImage>

#include <memory>
#include <string_view>

class QPainter;

namespace curvix
{

/// A colour as the program writes it: {red, green, blue}, each 0 to 255.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

/// \brief The colour for Qt's drawing and widgets; a part outside 0 to 255 is taken as the
/// nearest of the two.
QColor toQColor(Rgb c);

/// An owned 24-bit picture. Moves, does not copy; an empty Bitmap holds no picture.
class Bitmap
{
  public:
    Bitmap() = default;
    /// \brief Takes over a picture, converted to RGB32 when it has another format.
    explicit Bitmap(QImage image);

    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    bool isNull() const { return image_.isNull(); }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    /// \brief The colour at a pixel; black outside the picture.
    Rgb pixel(int row, int column) const;
    const QImage& image() const { return image_; }
    QImage& image() { return image_; }

  private:
    QImage image_;
};

/// A drawing context on a bitmap. It paints until BT_DELETEDC or its destruction; the bitmap
/// must outlive it and must not be moved while it paints.
class DrawingContext
{
  public:
    DrawingContext();
    explicit DrawingContext(Bitmap& bitmap);
    DrawingContext(DrawingContext&&) noexcept;
    DrawingContext& operator=(DrawingContext&&) noexcept;
    ~DrawingContext();

    bool isActive() const;
    /// \brief Ends the painting; the bitmap then holds everything drawn.
    void end();
    QPainter* painter() { return painter_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    std::unique_ptr<QPainter> painter_;
    int width_ = 0;
    int height_ = 0;
};

/// The encoders of BT_BITMAPSAVEFILE; the values are the type numbers the program passes.
enum class BitmapFileType { Bmp = 0, Jpeg = 1, Gif = 2, Png = 4 };

/// \brief A new bitmap of width x height pixels filled with the colour.
Bitmap BT_BITMAPCREATENEW(int width, int height, Rgb fill);
/// \brief A bitmap holding a copy of a picture (e.g. a grabbed window area), as RGB32.
Bitmap BT_BITMAPFROMIMAGE(const QImage& image);
/// \brief A drawing context on the bitmap.
DrawingContext BT_CREATEDC(Bitmap& bitmap);
/// \brief A rectangle filled with `fill`, outlined inside its edge by `outlineWidth` pixels of
/// `outline`. At row 0, column 0 with the picture's size and width 1 the outline is the
/// picture's outermost pixels.
void BT_DRAWFILLRECTANGLE(DrawingContext& dc, double row, double column, double width, double height,
                          Rgb fill, Rgb outline, int outlineWidth);
/// \brief One line of text with its top-left corner at (row, column) on an opaque white box the
/// size of the text, normal weight, character height pointSize x 96 / 72 pixels (truncated), in
/// the installed family that fontFamilyFor gives for fontName.
void BT_DRAWTEXT(DrawingContext& dc, double row, double column, std::string_view text,
                 std::string_view fontName, int pointSize, Rgb colour);
/// \brief A straight line with a solid pen of the colour and width from the first point to
/// the second.
void BT_DRAWLINE(DrawingContext& dc, double row1, double column1, double row2, double column2, Rgb colour,
                 int width);
/// \brief Writes the bitmap to a file (BMP: our own uncompressed 24-bit writer; JPEG and PNG
/// through Qt; GIF through giflib). The file is replaced as a whole, never written through a
/// symbolic link; an existing file without write permission is left alone. True when written.
bool BT_BITMAPSAVEFILE(const Bitmap& bitmap, const std::string& fileName,
                       BitmapFileType type = BitmapFileType::Bmp);
/// \brief Ends the drawing context.
void BT_DELETEDC(DrawingContext& dc);
/// \brief Frees the bitmap; it is empty afterwards.
void BT_BITMAPRELEASE(Bitmap& bitmap);

} // namespace curvix
