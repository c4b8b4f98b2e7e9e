/*
 * Turns a Bitmap into the bytes of a BMP, JPEG, PNG or GIF file and writes them to disk.
 * bitmapFileBytes picks the encoder by file type: Qt's image writer for JPEG and PNG, the kit's
 * own encoders for BMP and GIF. BT_BITMAPSAVEFILE takes empty bytes as failure and then writes
 * nothing.
 */
#include "platform/bitmap/bitmap.h"
#include "platform/bitmap/encoders.h"
#include "platform/os/files.h"

#include <QBuffer>

#include <string_view>

namespace curvix
{

QByteArray encodeWithQt(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Each failure gives an empty array: a null image, a buffer that will not open, or a rejected
    // save.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format))
        return {};
    return bytes;
}

QByteArray bitmapFileBytes(const Bitmap& bitmap, BitmapFileType type)
{
    if (bitmap.isNull())
        return {};
    QByteArray bytes;
    switch (type) {
    case BitmapFileType::Bmp:
        bytes = encodeBmp(bitmap.image());
        break;
    case BitmapFileType::Jpeg:
        bytes = encodeWithQt(bitmap.image(), "JPG");
        break;
    case BitmapFileType::Png:
        bytes = encodeWithQt(bitmap.image(), "PNG");
        break;
    case BitmapFileType::Gif:
        bytes = encodeGif(bitmap.image());
        break;
    }
    return bytes;
}

bool BT_BITMAPSAVEFILE(const Bitmap& bitmap, const std::string& fileName, BitmapFileType type)
{
    const QByteArray bytes = bitmapFileBytes(bitmap, type);
    return !bytes.isEmpty() &&
           os::replaceFile(fileName,
                           std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                           os::LinkRule::Replace) == 0;
}

} // namespace curvix
