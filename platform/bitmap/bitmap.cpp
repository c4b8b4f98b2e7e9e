/*
 * Bitmap owns an RGB32 QImage set to 96 dots per inch, and DrawingContext owns the QPainter opened
 * on it; the BT_ functions create, draw on and release both. Every drawing call returns silently
 * when the context is inactive, a coordinate is not finite, or the shape is empty. Coordinates are
 * truncated to whole pixels, and anything farther than kFar from the origin is clamped or clipped
 * before it reaches QPainter. The picture holds the drawing only once the context has ended.
 */
#include "platform/bitmap/bitmap.h"

#include "platform/bitmap/fontfamilies.h"
#include "platform/bitmap/fontpixels.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <optional>

namespace curvix
{

namespace
{

// The resolution the program's pictures are made for, in the unit of the files.
constexpr int kDotsPerMeter = static_cast<int>(kScreenDpi / 0.0254 + 0.5);
// 96 / 0.0254 is 3779.53..., which the +0.5 and the truncating cast turn into 3780.
static_assert(kDotsPerMeter == 3780);

// Coordinates beyond this distance from the picture are cut back before they reach the
// painter: the rasteriser works in fixed point and cannot take arbitrary doubles, and no
// pixel of the picture changes when a line is cut so far outside.
constexpr double kFar = 1 << 20;

} // namespace

QColor toQColor(Rgb c)
{
    return QColor(std::clamp(c.red, 0, 255), std::clamp(c.green, 0, 255), std::clamp(c.blue, 0, 255));
}

namespace
{

/// The whole pixel a coordinate lands on, or nothing for a coordinate that is not finite.
std::optional<double> truncated(double coordinate)
{
    if (!std::isfinite(coordinate))
        return std::nullopt;
    return std::trunc(coordinate);
}

bool isNear(double row, double column)
{
    // Both coordinates must lie within kFar, 1048576, of zero.
    return std::abs(row) <= kFar && std::abs(column) <= kFar;
}

/// Cuts the segment to the square [-kFar, kFar]^2 (Liang-Barsky). False when nothing is left.
bool clipFar(QPointF& a, QPointF& b)
{
    // t0 and t1 bound the part of the segment from a to b that lies inside the square, and each of
    // the four edges can tighten one of them. For a = (-2^21, 0) and b = (0, 0), the left edge
    // gives t = -2^20 / -2^21 = 0.5, so a moves to (-2^20, 0).
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() + kFar, kFar - a.x(), a.y() + kFar, kFar - a.y()};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to an edge never crosses it, so it is either wholly outside that edge
        // (q < 0) or not limited by it.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // Both new ends are computed from the original a, which must therefore be copied before a is
    // overwritten.
    const QPointF start = a;
    a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    return true;
}

} // namespace

// ---- Bitmap ----------------------------------------------------------------------------

Bitmap::Bitmap(QImage image)
    : image_(image.format() == QImage::Format_RGB32 ? std::move(image)
                                                    : image.convertToFormat(QImage::Format_RGB32))
{
    if (!image_.isNull()) {
        image_.setDotsPerMeterX(kDotsPerMeter);
        image_.setDotsPerMeterY(kDotsPerMeter);
    }
}

Rgb Bitmap::pixel(int row, int column) const
{
    // Outside the picture the default Rgb, black, comes back instead of a read out of range.
    if (row < 0 || column < 0 || row >= height() || column >= width())
        return {};
    const QRgb p = image_.pixel(column, row);
    return {qRed(p), qGreen(p), qBlue(p)};
}

// ---- DrawingContext --------------------------------------------------------------------

DrawingContext::DrawingContext() = default;

DrawingContext::DrawingContext(Bitmap& bitmap)
{
    if (bitmap.isNull())
        return;
    painter_ = std::make_unique<QPainter>(&bitmap.image());
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
    width_ = bitmap.width();
    height_ = bitmap.height();
}

DrawingContext::DrawingContext(DrawingContext&&) noexcept = default;
DrawingContext& DrawingContext::operator=(DrawingContext&& other) noexcept
{
    if (this != &other) {
        // The current painting is finished first, so its own bitmap keeps what was drawn before
        // another context's painter is taken over.
        end();
        painter_ = std::move(other.painter_);
        width_ = other.width_;
        height_ = other.height_;
    }
    return *this;
}

DrawingContext::~DrawingContext()
{
    end();
}

bool DrawingContext::isActive() const
{
    return painter_ && painter_->isActive();
}

void DrawingContext::end()
{
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

// ---- operations ------------------------------------------------------------------------

Bitmap BT_BITMAPCREATENEW(int width, int height, Rgb fill)
{
    // Non-positive sizes and a failed allocation both give an empty Bitmap.
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(toQColor(fill));
    return Bitmap(std::move(image));
}

Bitmap BT_BITMAPFROMIMAGE(const QImage& image)
{
    return Bitmap(image.copy());
}

DrawingContext BT_CREATEDC(Bitmap& bitmap)
{
    return DrawingContext(bitmap);
}

void BT_DRAWFILLRECTANGLE(DrawingContext& dc, double row, double column, double width, double height,
                          Rgb fill, Rgb outline, int outlineWidth)
{
    if (!dc.isActive())
        return;
    const auto top = truncated(row);
    const auto left = truncated(column);
    const auto right = truncated(column + width);
    const auto bottom = truncated(row + height);
    // A rectangle that is empty or inverted after truncation draws nothing: row 3.2 with height
    // 0.5 gives top 3 and bottom 3.
    if (!top || !left || !right || !bottom || *right <= *left || *bottom <= *top)
        return;
    // Filling far outside the picture changes no pixel; the clamp keeps the ints sane.
    const auto pixel = [](double v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
    const auto box = [&](double l, double t, double r, double b) {
        // QRect's bottom-right corner is inclusive, hence the -1: left 0 and right 10 cover
        // columns 0 to 9.
        return QRect(QPoint(pixel(l), pixel(t)), QPoint(pixel(r) - 1, pixel(b) - 1));
    };
    QPainter& p = *dc.painter();
    const double ow = std::max(outlineWidth, 0);
    // The whole box is painted in the outline colour, and the fill then paints over the inner
    // part. At 0, 0 with width 10, height 5 and outline 1, the fill covers columns 1 to 8 and rows
    // 1 to 3.
    if (ow > 0)
        p.fillRect(box(*left, *top, *right, *bottom), toQColor(outline));
    // When the outline takes the whole width or height, as with width 2 and outline 1, no fill is
    // drawn and the box is all outline.
    if (*right - *left > 2 * ow && *bottom - *top > 2 * ow)
        p.fillRect(box(*left + ow, *top + ow, *right - ow, *bottom - ow), toQColor(fill));
}

void BT_DRAWTEXT(DrawingContext& dc, double row, double column, std::string_view text,
                 std::string_view fontName, int pointSize, Rgb colour)
{
    if (!dc.isActive() || text.empty())
        return;
    const auto top = truncated(row);
    const auto left = truncated(column);
    if (!top || !left || !isNear(*top, *left))
        return;
    QFont font(fontFamilyFor(QString::fromUtf8(fontName.data(), static_cast<qsizetype>(fontName.size()))));
    // The size is at least one pixel, because 0 points would give a zero size; 8 points give 10
    // pixels.
    font.setPixelSize(std::max(pictureFontPixels(pointSize), 1));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    // Flat colours only: a picture of the program's colours stays exact in a GIF palette.
    font.setStyleStrategy(QFont::NoAntialias);
    QPainter& p = *dc.painter();
    p.setFont(font);
    const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics = p.fontMetrics();
    const int x = static_cast<int>(*left);
    const int y = static_cast<int>(*top);
    // The white box spans the text's advance and the font's full line height, so it covers
    // whatever lay behind the text.
    p.fillRect(QRect(x, y, metrics.horizontalAdvance(line), metrics.height()), Qt::white);
    p.setPen(toQColor(colour));
    // drawText places the baseline, so adding the ascent puts the top of the text at y.
    p.drawText(QPoint(x, y + metrics.ascent()), line);
}

void BT_DRAWLINE(DrawingContext& dc, double row1, double column1, double row2, double column2, Rgb colour,
                 int width)
{
    if (!dc.isActive())
        return;
    const auto r1 = truncated(row1);
    const auto c1 = truncated(column1);
    const auto r2 = truncated(row2);
    const auto c2 = truncated(column2);
    if (!r1 || !c1 || !r2 || !c2)
        return;
    QPen pen(toQColor(colour));
    pen.setStyle(Qt::SolidLine);
    const int w = std::max(width, 1);
    pen.setWidth(w);
    // A wide pen ends round, as a drawn stroke does; a thin one covers its end pixels.
    pen.setCapStyle(w > 1 ? Qt::RoundCap : Qt::SquareCap);
    pen.setJoinStyle(Qt::RoundJoin);
    QPainter& p = *dc.painter();
    p.setPen(pen);
    // Near ends go through integer points, so the pixels match the truncated coordinates; only far
    // ends take the clipped floating-point path.
    if (isNear(*r1, *c1) && isNear(*r2, *c2)) {
        p.drawLine(QPoint(static_cast<int>(*c1), static_cast<int>(*r1)),
                   QPoint(static_cast<int>(*c2), static_cast<int>(*r2)));
        return;
    }
    QPointF a(*c1, *r1);
    QPointF b(*c2, *r2);
    // A segment that misses the square entirely draws nothing.
    if (clipFar(a, b))
        p.drawLine(a, b);
}

void BT_DELETEDC(DrawingContext& dc)
{
    dc.end();
}

void BT_BITMAPRELEASE(Bitmap& bitmap)
{
    // Move-assigning an empty Bitmap drops the old image.
    bitmap = Bitmap();
}

} // namespace curvix
