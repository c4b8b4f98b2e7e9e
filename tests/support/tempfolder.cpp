/*
 * Reads and writes whole files of a TempFolder through QFile, and lists the entry names of a
 * folder.
 */
#include "tests/support/tempfolder.h"

#include <QFile>

namespace curvix::test
{

QByteArray TempFolder::read(const QString& name) const
{
    QFile f(file(name));
    // A file that cannot be opened reads as empty, like an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TempFolder::write(const QString& name, const QByteArray& bytes) const
{
    QFile f(file(name));
    // A short write counts as failure.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    // The iterator skips "." and "..", and throws when the folder cannot be opened.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace curvix::test
