/*
 * Opens a file or an address with the desktop's associated program, after sorting the text into a
 * web address, a URL with a scheme, or a file name taken in the current folder.
 */
#include "platform/desktop/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace curvix::desktop
{

bool shellOpen(const QString& fileOrAddress)
{
    if (fileOrAddress.isEmpty())
        return false;
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    QUrl url;
    // Both tests are needed, so "mailto:x", which has a scheme but no "://", is opened as a file.
    if (fileOrAddress.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        url = QUrl(QStringLiteral("http://") + fileOrAddress, QUrl::StrictMode);
    else if (scheme.match(fileOrAddress).hasMatch() && fileOrAddress.contains(QStringLiteral("://")))
        url = QUrl(fileOrAddress, QUrl::StrictMode);
    else
        url = QUrl::fromLocalFile(QDir::current().absoluteFilePath(fileOrAddress));
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace curvix::desktop
