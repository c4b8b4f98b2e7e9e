#include "export/graphexport.h"

#include "export/outputname.h"
#include "formula/cp1251.h"
#include "platform/bitmap/encoders.h"
#include "platform/os/files.h"

#include <array>
#include <cerrno>
#include <string_view>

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

// Writes the whole file; an export makes its files afresh, so a link of that name is replaced,
// never followed.
int writeExportFile(const std::string& fileName, std::string_view bytes)
{
    return os::replaceFile(fileName, bytes, os::LinkRule::Replace);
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

    // The folder first: a link of another user's in its place is a trap and is not followed.
    // A picture that cannot be encoded is a failure of the system's encoders, not of a file.
    const QByteArray pictureBytes = bitmapFileBytes(picture, pictureFileType(request.format));
    int error = os::checkFolder(folder);
    if (error == 0)
        error = pictureBytes.isEmpty()
                    ? EIO
                    : writeExportFile(result.pictureFile, std::string_view(pictureBytes.constData(),
                                                                           std::size_t(pictureBytes.size())));
    BT_BITMAPRELEASE(picture);
    result.pictureWritten = error == 0;
    if (!result.pictureWritten) {
        result.failedFile = result.pictureFile;
        result.failure = os::errorText(error);
        return result;
    }

    const std::string page =
        utf8ToCp1251(valuesPageText(pictureName, request.formula1, request.formula2, request.rows));
    error = writeExportFile(result.pageFile, page);
    result.pageWritten = error == 0;
    if (!result.pageWritten) {
        result.failedFile = result.pageFile;
        result.failure = os::errorText(error);
    }
    return result;
}

} // namespace curvix
