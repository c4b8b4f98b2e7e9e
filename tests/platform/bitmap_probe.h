#pragma once
// Pixel probes shared by the renderer's and the bitmap layer's tests.

#include "platform/bitmap/bitmap.h"

#include <QImage>

#include <ostream>
#include <set>
#include <tuple>

namespace curvix
{

inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << '{' << c.red << ',' << c.green << ',' << c.blue << '}';
}

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kFrame{0, 128, 164};
inline constexpr Rgb kGrey{160, 160, 160};
inline constexpr Rgb kLabelGrey{64, 64, 64};

/// Pixels of one colour inside the rows [top, bottom] and columns [left, right].
inline int countColour(const Bitmap& b, Rgb colour, int top, int left, int bottom, int right)
{
    int count = 0;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            count += b.pixel(r, c) == colour;
    return count;
}

/// The distinct colours of a picture, as {red, green, blue} tuples.
inline std::set<std::tuple<int, int, int>> coloursOf(const QImage& image)
{
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            colours.insert({qRed(p), qGreen(p), qBlue(p)});
        }
    return colours;
}

/// Whether two pictures have the same size and the same colour at every pixel.
inline bool samePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF))
                return false;
    return true;
}

} // namespace curvix
