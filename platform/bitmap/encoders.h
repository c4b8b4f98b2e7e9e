#pragma once
// The file encoders behind BT_BITMAPSAVEFILE, each turning a picture into the bytes of a file.

#include "platform/bitmap/bitmap.h"

#include <QByteArray>
#include <QImage>

namespace curvix
{

/// \brief An uncompressed 24-bit Windows BMP: 54 bytes of headers, then the rows bottom-up as
/// blue, green, red, each row padded to a multiple of 4 bytes. Empty for an empty picture.
QByteArray encodeBmp(const QImage& image);

/// \brief A GIF of the picture. Up to 256 colours it keeps every colour exact; beyond that the
/// colours are reduced to a palette of 256. Empty when the picture cannot be encoded.
QByteArray encodeGif(const QImage& image);

/// \brief JPEG or PNG through Qt's image writers with their default settings ("JPG", "PNG").
QByteArray encodeWithQt(const QImage& image, const char* format);

/// \brief The bytes of the picture's file in the encoding of the type; empty when the bitmap is
/// empty or cannot be encoded.
QByteArray bitmapFileBytes(const Bitmap& bitmap, BitmapFileType type);

} // namespace curvix
