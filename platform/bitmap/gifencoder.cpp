/*
 * Encodes a picture as a one-frame GIF through giflib, collecting the output in a QByteArray
 * through appendToBuffer. The picture is first turned into palette indices: exactly when it has at
 * most 256 colours, otherwise through Qt's 8-bit conversion. The palette is then padded to a power
 * of two, and the screen descriptor, the image descriptor and the rows are written in that order.
 */
#include "platform/bitmap/encoders.h"

#include <gif_lib.h>

#include <QList>

#include <unordered_map>
#include <vector>

namespace curvix
{

namespace
{

int appendToBuffer(GifFileType* gif, const GifByteType* data, int length)
{
    // This is giflib's output callback: UserData is the QByteArray handed to EGifOpen, and
    // returning the full length reports the write as done.
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

/// A picture as palette indices with its palette.
struct IndexedPicture {
    std::vector<GifByteType> indices; // row by row
    std::vector<QRgb> palette;
};

/// The exact palette, or nothing when the picture has more than 256 colours.
bool indexExactly(const QImage& image, IndexedPicture& out)
{
    std::unordered_map<QRgb, GifByteType> indexOf;
    out.indices.resize(static_cast<size_t>(image.width()) * image.height());
    size_t at = 0;
    // The previous pixel's colour and index are kept, so a run of one colour skips the map lookup.
    QRgb last = 0;
    GifByteType lastIndex = 0;
    bool haveLast = false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The top byte is forced to 0xFF, so the alpha byte plays no part in telling colours
            // apart.
            const QRgb colour = line[x] | 0xFF000000u;
            if (!haveLast || colour != last) {
                auto found = indexOf.find(colour);
                if (found == indexOf.end()) {
                    // A 257th distinct colour ends the exact attempt, and encodeGif discards the
                    // partly filled result.
                    if (out.palette.size() == 256)
                        return false;
                    found = indexOf.emplace(colour, static_cast<GifByteType>(out.palette.size())).first;
                    out.palette.push_back(colour);
                }
                last = colour;
                lastIndex = found->second;
                haveLast = true;
            }
            out.indices[at++] = lastIndex;
        }
    }
    return true;
}

/// A reduced palette of 256 colours, for pictures with more (a grabbed window, say).
void indexReduced(const QImage& image, IndexedPicture& out)
{
    const QImage indexed =
        image.convertToFormat(QImage::Format_Indexed8, Qt::ColorOnly | Qt::ThresholdDither | Qt::AvoidDither);
    const QList<QRgb> table = indexed.colorTable();
    out.palette.assign(table.begin(), table.end());
    // An empty colour table would leave no palette to write, so one black entry is added.
    if (out.palette.empty())
        out.palette.push_back(qRgb(0, 0, 0));
    out.indices.resize(static_cast<size_t>(image.width()) * image.height());
    size_t at = 0;
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar* line = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x)
            out.indices[at++] = line[x];
    }
}

} // namespace

QByteArray encodeGif(const QImage& source)
{
    // A GIF stores its width and height in 16 bits each.
    if (source.isNull() || source.width() > 0xFFFF || source.height() > 0xFFFF)
        return {};
    const QImage image =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    IndexedPicture picture;
    if (!indexExactly(image, picture)) {
        picture = {};
        indexReduced(image, picture);
    }

    // A GIF palette holds a power of two of entries, at least 2.
    int bits = 1;
    // The palette size becomes the smallest power of two that holds it, but no less than 2: 3
    // colours give bits 2 and 4 entries, and 1 colour gives bits 1 and 2 entries. Unused entries
    // stay black.
    while ((1u << bits) < picture.palette.size())
        ++bits;
    std::vector<GifColorType> colours(size_t{1} << bits, GifColorType{0, 0, 0});
    for (size_t i = 0; i < picture.palette.size(); ++i)
        colours[i] = {static_cast<GifByteType>(qRed(picture.palette[i])),
                      static_cast<GifByteType>(qGreen(picture.palette[i])),
                      static_cast<GifByteType>(qBlue(picture.palette[i]))};

    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendToBuffer, &error);
    if (!gif)
        return {};
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    // Each step runs only when the one before it succeeded.
    bool ok = map != nullptr &&
              EGifPutScreenDesc(gif, image.width(), image.height(), bits, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < image.height(); ++y)
        ok = EGifPutLine(gif, picture.indices.data() + static_cast<size_t>(y) * image.width(),
                         image.width()) == GIF_OK;
    // The file is closed on every path, failed ones too, which frees the giflib handle; a failed
    // close also fails the result.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    GifFreeMapObject(map);
    return ok ? bytes : QByteArray();
}

} // namespace curvix
