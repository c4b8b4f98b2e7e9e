#pragma once
// Shortcuts on this desktop: a desktop-entry file that starts a program, or opens a document or a
// folder with the desktop's opener.

#include <QString>

namespace curvix::desktop
{

inline constexpr int kShortcutNormalWindow = 1;

struct Shortcut {
    QString target; ///< what the shortcut points to: a program, a document or a folder
    int windowStyle = kShortcutNormalWindow; ///< how its window opens (1: a normal window)
    QString iconFile;                        ///< the file whose picture the shortcut shows
    QString description;                     ///< the shortcut's comment
    QString workingDirectory;                ///< the folder the program starts in
};

/// \brief True when the target is a program the shortcut can start: an executable regular file (or
/// a link to one). Anything else, a folder included, is opened instead.
bool isProgram(const QString& target);

/// \brief The desktop entry saved as linkFile: it starts the target when that is a program, else it
/// opens the target with the desktop's opener.
QString desktopEntryText(const QString& linkFile, const Shortcut& shortcut);

/// \brief Writes the shortcut as the desktop-entry file linkFile (replacing one that is there); a
/// relative target is taken in the current folder and written as its absolute name. False,
/// leaving no file behind, when it cannot be written there (or the current folder of a relative
/// target cannot be named).
bool saveShortcut(const QString& linkFile, const Shortcut& shortcut);

/// \brief A desktop-entry value: backslashes, line breaks, tabs and a leading blank escaped.
QString desktopEntryValue(const QString& text);
/// \brief The Exec value that starts the program: its path stays one quoted argument whatever it
/// holds, and a path holding "%" is started through the shell (see the definition).
QString desktopEntryExec(const QString& program);
/// \brief The Exec value that opens the file or folder with the desktop's opener ("gio open").
QString desktopEntryOpenExec(const QString& path);

} // namespace curvix::desktop
