#include "platform/kit/shortcut.h"

#include "platform/os/files.h"

#include <QFile>
#include <QFileInfo>

namespace curvix::kit
{

QString desktopEntryValue(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u' ' && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

QString desktopEntryExec(const QString& program)
{
    // Quoted whole, the target stays one program path: no blank, quote or "$" in it can add
    // arguments or run a command of its own.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return desktopEntryValue(quoted);
}

bool saveShortcut(const QString& linkFile, const Shortcut& shortcut)
{
    if (linkFile.isEmpty())
        return false;
    const QString name = QFileInfo(linkFile).completeBaseName();
    QString text = QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=") + desktopEntryValue(name) + u'\n';
    text += QStringLiteral("Exec=") + desktopEntryExec(shortcut.target) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-Curvix-WindowStyle=") + QString::number(shortcut.windowStyle) + u'\n';
    text += QStringLiteral("Icon=") + desktopEntryValue(shortcut.iconFile) + u'\n';
    text += QStringLiteral("Comment=") + desktopEntryValue(shortcut.description) + u'\n';
    text += QStringLiteral("Path=") + desktopEntryValue(shortcut.workingDirectory) + u'\n';

    // Written aside and renamed into place: a failed save leaves neither a half file nor a lost old one.
    // The name is the caller's choice, so a link of the user's own is written through.
    return os::replaceFile(QFile::encodeName(linkFile).toStdString(), text.toUtf8().toStdString(),
                           os::LinkRule::FollowOwn) == 0;
}

} // namespace curvix::kit
