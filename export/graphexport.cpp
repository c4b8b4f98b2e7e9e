#include "export/graphexport.h"

#include "export/outputname.h"
#include "formula/cp1251.h"
#include "platform/bitmap/encoders.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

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

// Why a file could not be replaced. What the name stands for decides first (a folder, a
// read-only file, a missing folder: the writer refuses those without a system error of its own);
// else the system's error of the failed write, which is the writer's last call.
std::string writeFailure(const std::string& fileName, int writeError)
{
    struct stat existing {
    };
    int error = writeError;
    if (::lstat(fileName.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            error = EISDIR;
        else if (S_ISREG(existing.st_mode) && ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                                               ::access(fileName.c_str(), W_OK) != 0))
            error = EACCES;
    }
    if (error == 0)
        error = EIO;
    return std::strerror(error);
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

    errno = 0;
    result.pictureWritten = BT_BITMAPSAVEFILE(picture, result.pictureFile, pictureFileType(request.format));
    const int pictureError = errno;
    BT_BITMAPRELEASE(picture);
    if (!result.pictureWritten) {
        result.failedFile = result.pictureFile;
        result.failure = writeFailure(result.pictureFile, pictureError);
        return result;
    }

    const std::string page =
        utf8ToCp1251(valuesPageText(pictureName, request.formula1, request.formula2, request.rows));
    errno = 0;
    result.pageWritten = replaceFileWith(result.pageFile, QByteArray(page.data(), qsizetype(page.size())));
    if (!result.pageWritten) {
        result.failedFile = result.pageFile;
        result.failure = writeFailure(result.pageFile, errno);
    }
    return result;
}

} // namespace curvix
