#pragma once
// A temporary folder for the files a test makes the program write; removed with its contents. What
// a folder holds.

#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <set>
#include <string>

namespace curvix::test
{

class TempFolder
{
  public:
    TempFolder() : dir_(QDir::tempPath() + QStringLiteral("/curvix-test-XXXXXX")) {}
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    /// \brief The full name of a file in the folder.
    QString file(const QString& name) const { return dir_.filePath(name); }
    /// \brief The whole content of a file of the folder (empty when missing).
    QByteArray read(const QString& name) const;
    /// \brief Writes the bytes as the whole file; false on failure.
    bool write(const QString& name, const QByteArray& bytes) const;

  private:
    QTemporaryDir dir_;
};

/// \brief The names of the entries of a folder, its hidden ones too.
std::set<std::string> namesIn(const std::filesystem::path& folder);

} // namespace curvix::test
