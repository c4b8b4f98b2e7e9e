#include "export/graphexport.h"

#include "export/outputname.h"
#include "formula/cp1251.h"
#include "platform/bitmap/encoders.h"

#include <array>

namespace curvix
{

namespace
{

struct PictureFormat {
    std::string_view extension;
    BitmapFileType type;
};

// In the order of the format numbers.
constexpr std::array<PictureFormat, kPictureFormatCount> kFormats = {{{"bmp", BitmapFileType::Bmp},
                                                                      {"jpg", BitmapFileType::Jpeg},
                                                                      {"png", BitmapFileType::Png},
                                                                      {"gif", BitmapFileType::Gif}}};

const PictureFormat& formatAt(int format)
{
    return format >= 1 && format <= static_cast<int>(kFormats.size()) ? kFormats[format - 1] : kFormats[0];
}

} // namespace

std::string_view pictureExtension(int format)
{
    return formatAt(format).extension;
}

BitmapFileType pictureFileType(int format)
{
    return formatAt(format).type;
}

GraphExportResult writeGraphExport(Bitmap picture, const GraphExportRequest& request)
{
    std::string folder = request.folder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';

    GraphExportResult result;
    result.outputName = exportOutputName(std::filesystem::path(folder), exportBaseName(request.stem));
    const std::string pictureName = result.outputName + "." + std::string(pictureExtension(request.format));
    result.pictureFile = folder + pictureName;
    result.pageFile = folder + result.outputName + ".html";

    result.pictureWritten = BT_BITMAPSAVEFILE(picture, result.pictureFile, pictureFileType(request.format));
    BT_BITMAPRELEASE(picture);

    const std::string page =
        utf8ToCp1251(valuesPageText(pictureName, request.formula1, request.formula2, request.rows));
    result.pageWritten = replaceFileWith(result.pageFile, QByteArray(page.data(), qsizetype(page.size())));
    return result;
}

} // namespace curvix
