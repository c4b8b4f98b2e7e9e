#include "platform/desktop/shortcut.h"

#include "platform/os/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace curvix::desktop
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

namespace
{

// One argument of an Exec line, before the value escaping: quoted whole, so that no blank, quote
// or "$" in it can add arguments or run a command of its own, and with "%" doubled so that the
// launcher reads none of it as a field code.
QString execArgument(const QString& text)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

} // namespace

bool isProgram(const QString& target)
{
    const QFileInfo info(target);
    return !target.isEmpty() && info.isFile() && info.isExecutable();
}

QString desktopEntryExec(const QString& program)
{
    // Launchers look the program up by the first word of Exec as written, before "%%" becomes "%"
    // again, so a program whose path holds "%" would never be found. Such a path is handed to the
    // shell as its $0, never as part of the command, and the shell starts it by its true name.
    if (program.contains(u'%'))
        return desktopEntryValue(QStringLiteral(R"(/bin/sh -c "exec \"\$0\"" )") + execArgument(program));
    return desktopEntryValue(execArgument(program));
}

QString desktopEntryOpenExec(const QString& path)
{
    // Launchers start only programs; a document or a folder goes to the desktop's opener, which
    // picks the application the user chose for its type. "--": a path is never read as an option.
    return desktopEntryValue(QStringLiteral("gio open -- ") + execArgument(path));
}

QString desktopEntryText(const QString& linkFile, const Shortcut& shortcut)
{
    const QString name = QFileInfo(linkFile).completeBaseName();
    const QString exec = isProgram(shortcut.target) ? desktopEntryExec(shortcut.target)
                                                    : desktopEntryOpenExec(shortcut.target);
    QString text = QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=") + desktopEntryValue(name) + u'\n';
    text += QStringLiteral("Exec=") + exec + u'\n';
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-Curvix-WindowStyle=") + QString::number(shortcut.windowStyle) + u'\n';
    text += QStringLiteral("Icon=") + desktopEntryValue(shortcut.iconFile) + u'\n';
    text += QStringLiteral("Comment=") + desktopEntryValue(shortcut.description) + u'\n';
    text += QStringLiteral("Path=") + desktopEntryValue(shortcut.workingDirectory) + u'\n';
    return text;
}

bool saveShortcut(const QString& linkFile, const Shortcut& shortcut)
{
    if (linkFile.isEmpty())
        return false;
    // A relative target means the file in the current folder now. The launcher starts in another
    // folder and looks a bare program name up on the search path, so it would reach another file,
    // or another program.
    Shortcut written = shortcut;
    if (!written.target.isEmpty() && !written.target.startsWith(u'/')) {
        const QString current = QDir::currentPath();
        if (current.isEmpty())
            return false;
        written.target =
            current + (current.endsWith(u'/') ? QString() : QStringLiteral("/")) + written.target;
    }
    const QString text = desktopEntryText(linkFile, written);

    // Written aside and renamed into place: a failed save leaves neither a half file nor a lost old one.
    // The name is the caller's choice, so a link of the user's own is written through.
    return os::replaceFile(QFile::encodeName(linkFile).toStdString(), text.toUtf8().toStdString(),
                           os::LinkRule::FollowOwn) == 0;
}

} // namespace curvix::desktop
