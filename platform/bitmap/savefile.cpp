#include "platform/bitmap/bitmap.h"
#include "platform/bitmap/encoders.h"
#include "platform/os/writeall.h"

#include <QBuffer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace curvix
{

QByteArray encodeWithQt(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format))
        return {};
    return bytes;
}

bool replaceFileWith(const std::string& fileName, const QByteArray& bytes)
{
    if (fileName.empty() || fileName.back() == '/')
        return false;
    mode_t mode = 0;
    struct stat existing {
    };
    if (::lstat(fileName.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return false;
        if (S_ISREG(existing.st_mode)) {
            // A read-only file stays, also for a user whom the permissions would not stop.
            if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                ::access(fileName.c_str(), W_OK) != 0)
                return false;
            mode = existing.st_mode & 07777;
        }
    }
    if (mode == 0) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    const auto slash = fileName.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : fileName.substr(0, slash + 1);
    // A short name of its own in the same folder, so that any name the file system takes can be
    // written and the rename stays within one file system.
    std::string temporary = folder + (folder.back() == '/' ? "" : "/") + ".curvix-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, mode) == 0 &&
              os::writeAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(temporary.c_str(), fileName.c_str()) != 0)
        ok = false;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

bool BT_BITMAPSAVEFILE(const Bitmap& bitmap, const std::string& fileName, BitmapFileType type)
{
    if (bitmap.isNull())
        return false;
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
    return !bytes.isEmpty() && replaceFileWith(fileName, bytes);
}

} // namespace curvix
