/*
 * Loads a picture first as an embedded resource under the given name, then as a file read whole
 * and decoded. Picture is a label that shows the result at its top-left corner and remembers the
 * name it was given.
 */
#include "platform/kit/picture.h"

#include "platform/kit/settings.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

namespace curvix::kit
{

QPixmap loadPicture(const QString& nameOrFile)
{
    if (nameOrFile.isEmpty())
        return {};
    const QString resource = resourcePath(nameOrFile);
    if (QFile::exists(resource)) {
        // A resource that exists but does not decode falls through to the file attempt under the
        // plain name.
        QPixmap pixmap(resource);
        if (!pixmap.isNull())
            return pixmap;
    }
    // Read the whole file now: the caller may delete it as soon as this returns.
    QFile file(nameOrFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QImage image = QImage::fromData(file.readAll());
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

Picture::Picture(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

bool Picture::setPicture(const QString& nameOrFile)
{
    // The name is kept even when loading fails, so picture() returns what was asked for, not what
    // is shown.
    name_ = nameOrFile;
    const QPixmap pixmap = loadPicture(nameOrFile);
    if (pixmap.isNull())
        clear();
    else
        setPixmap(pixmap);
    return !pixmap.isNull();
}

} // namespace curvix::kit
