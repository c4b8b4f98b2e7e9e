/*
 * Writes a picture as an uncompressed 24-bit BMP: both headers go little-endian into a zero-filled
 * buffer sized up front, and the pixel rows follow, bottom row first.
 */
#include "platform/bitmap/encoders.h"

#include <cstdint>

namespace curvix
{

namespace
{

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kPixelOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr std::int32_t kPixelsPerMeter = 3780; // 96 dots per inch

void put16(char*& out, std::uint16_t v)
{
    *out++ = static_cast<char>(v & 0xFF);
    *out++ = static_cast<char>(v >> 8);
}

// Little-endian, low byte first, advancing the shared write pointer.
void put32(char*& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        *out++ = static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

QByteArray encodeBmp(const QImage& source)
{
    if (source.isNull())
        return {};
    const QImage image =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    // Each row is padded to a multiple of 4 bytes: width 5 needs 15 bytes and takes 16.
    const qsizetype rowBytes = (static_cast<qsizetype>(width) * 3 + 3) / 4 * 4;
    const qsizetype pixelBytes = rowBytes * height;
    const qsizetype fileBytes = kPixelOffset + pixelBytes;
    // The file-size field has only 32 bits, so a larger file cannot be described.
    if (fileBytes > 0xFFFFFFFFLL)
        return {};

    // The buffer starts zero-filled, so row padding needs no writes.
    QByteArray bytes(fileBytes, '\0');
    char* out = bytes.data();
    *out++ = 'B';
    *out++ = 'M';
    put32(out, static_cast<std::uint32_t>(fileBytes));
    put32(out, 0); // two reserved words
    put32(out, kPixelOffset);

    put32(out, kInfoHeaderSize);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height)); // positive: rows run bottom-up
    put16(out, 1);                                  // planes
    put16(out, 24);                                 // bits per pixel
    put32(out, 0);                                  // no compression
    put32(out, static_cast<std::uint32_t>(pixelBytes));
    put32(out, kPixelsPerMeter);
    put32(out, kPixelsPerMeter);
    put32(out, 0); // colours used: no palette
    put32(out, 0); // important colours

    // The picture's bottom row comes first in the file.
    for (int y = height - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Each pixel is written as blue, green, red; alpha is dropped.
        char* row = out;
        for (int x = 0; x < width; ++x) {
            *row++ = static_cast<char>(qBlue(line[x]));
            *row++ = static_cast<char>(qGreen(line[x]));
            *row++ = static_cast<char>(qRed(line[x]));
        }
        out += rowBytes; // padding stays zero
    }
    return bytes;
}

} // namespace curvix
