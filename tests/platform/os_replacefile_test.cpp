// Replacing a file as a whole (the rule of the pictures: a link is replaced): every name the file system
// takes can be written, and a failed write leaves the old file whole and nothing beside it.

#include "platform/os/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>

namespace curvix
{
namespace
{

bool replaceWith(const std::string& fileName, const QByteArray& bytes)
{
    return os::replaceFile(fileName, std::string_view(bytes.constData(), std::size_t(bytes.size())),
                           os::LinkRule::Replace) == 0;
}

class ReplaceFile : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    std::string path(const std::string& name) const
    {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    QByteArray read(const std::string& name) const
    {
        QFile f(QString::fromStdString(path(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

class LongNames : public ReplaceFile, public ::testing::WithParamInterface<std::size_t>
{
};

TEST_P(LongNames, AnyNameTheFileSystemTakesIsWritten)
{
    const std::string name = std::string(GetParam(), 's') + ".bmp";
    ASSERT_LE(name.size(), 255u);
    ASSERT_TRUE(replaceWith(path(name), "first")) << name.size() << " bytes";
    ASSERT_TRUE(replaceWith(path(name), "second")) << "an existing file of that name is replaced";
    EXPECT_EQ(read(name), "second");
    EXPECT_EQ(entries(), QStringList{QString::fromStdString(name)}) << "nothing of the writing is left";
}

// With a four-byte extension, stems from 244 to 251 bytes are refused by a temporary name that
// is longer than the file's own.
INSTANTIATE_TEST_SUITE_P(Stems, LongNames, ::testing::Values(1, 243, 244, 247, 250, 251));

TEST_F(ReplaceFile, ANameTooLongForTheFileSystemFailsAndLeavesNothing)
{
    EXPECT_FALSE(replaceWith(path(std::string(252, 's') + ".bmp"), "x"));
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(ReplaceFile, AFailedWriteLeavesTheOldFileWhole)
{
    const std::string name = std::string(250, 'k') + ".png";
    ASSERT_TRUE(replaceWith(path(name), "old picture"));
    // A file-size limit makes the write fail part way, as a full disk would, for root as well.
    struct rlimit saved {
    };
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = replaceWith(path(name), QByteArray(100'000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(read(name), "old picture");
    EXPECT_EQ(entries(), QStringList{QString::fromStdString(name)}) << "the partial file is removed";
}

} // namespace
} // namespace curvix
