#pragma once
// Shortcuts on this desktop: a desktop-entry file that starts a program.

#include <QString>

namespace curvix::kit
{

inline constexpr int kShortcutNormalWindow = 1;

struct Shortcut {
    QString target;                          ///< the program the shortcut starts
    int windowStyle = kShortcutNormalWindow; ///< how its window opens (1: a normal window)
    QString iconFile;                        ///< the file whose picture the shortcut shows
    QString description;                     ///< the shortcut's comment
    QString workingDirectory;                ///< the folder the program starts in
};

/// \brief Writes the shortcut as the desktop-entry file linkFile (replacing one that is there);
/// false, leaving no file behind, when it cannot be written there.
bool saveShortcut(const QString& linkFile, const Shortcut& shortcut);

/// \brief A desktop-entry value: backslashes, line breaks, tabs and a leading blank escaped.
QString desktopEntryValue(const QString& text);
/// \brief The program as one argument of an Exec line: quoted, with its special characters escaped.
QString desktopEntryExec(const QString& program);

} // namespace curvix::kit
