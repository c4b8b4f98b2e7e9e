// What the system says about the volume behind a root path: a fixed disk, a RAM disk, a path that
// is no mount point, the current folder's volume, stacked mounts, and serials from UUIDs.

#include "platform/os/volume.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace curvix
{
namespace
{

// A tmpfs mount point of this machine, "" when there is none.
std::string tmpfsMount()
{
    // Each line of /proc/self/mountinfo holds four fields before the mount point, then a varying
    // run of optional fields closed by "-", then the file system type.
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string skip, mountPoint, word;
        fields >> skip >> skip >> skip >> skip >> mountPoint;
        // The optional fields vary in number, so words are consumed up to the "-" separator; the
        // word read next is the file system type.
        while (fields >> word && word != "-") {
        }
        fields >> word;
        // Only a tmpfs at /dev/shm or /run counts, and the first matching line wins; a tmpfs
        // mounted anywhere else is passed over.
        if (word == "tmpfs" && (mountPoint == "/dev/shm" || mountPoint == "/run"))
            return mountPoint;
    }
    // The empty result covers an unreadable mount table as well as no match; the tests that call
    // this skip or leave out their tmpfs part on it.
    return {};
}

TEST(Volume, TheRootOfThisMachineIsAFixedDisk)
{
    const auto info = os::volumeInformation("/");
    ASSERT_TRUE(info.has_value());
    struct statvfs st {
    };
    ASSERT_EQ(statvfs("/", &st), 0);
    // The longest component must equal the name limit that statvfs reports for the same path.
    EXPECT_EQ(info->longestComponent, static_cast<std::int32_t>(st.f_namemax));
    EXPECT_FALSE(info->fileSystem.empty());
    EXPECT_TRUE(info->flags & os::kCasePreservedNames);
    EXPECT_EQ(os::driveType("/"), os::DriveType::Fixed);
}

TEST(Volume, ATmpfsIsARamDisk)
{
    const std::string mount = tmpfsMount();
    if (mount.empty())
        GTEST_SKIP() << "no tmpfs at /dev/shm or /run";
    // The mount point is tried with and without a trailing slash, and both must be taken as the
    // root.
    for (const std::string& root : {mount, mount + "/"}) {
        const auto info = os::volumeInformation(root);
        ASSERT_TRUE(info.has_value()) << root;
        EXPECT_EQ(info->fileSystem, "tmpfs");
        EXPECT_GT(info->longestComponent, 0);
        EXPECT_EQ(os::driveType(root), os::DriveType::RamDisk) << root;
    }
}

TEST(Volume, APathThatIsNoMountPointIsNoRootPath)
{
    test::TempFolder folder;
    const std::string inside = folder.path().toStdString();
    // An existing folder that is no mount point, a path below it that does not exist, and an empty
    // path must all give no information and NoRootDir.
    for (const std::string& root : {inside, inside + "/missing", std::string()}) {
        EXPECT_FALSE(os::volumeInformation(root).has_value()) << root;
        EXPECT_EQ(os::driveType(root), os::DriveType::NoRootDir) << root;
    }
}

TEST(Volume, NoRootPathMeansTheCurrentFoldersFileSystem)
{
    const QString before = QDir::currentPath();
    test::TempFolder folder;
    // The current folder is process-wide, so it is put back at the end.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const auto here = os::volumeInformation(std::nullopt);
    EXPECT_TRUE(here.has_value());
    const os::DriveType hereType = os::driveType(std::nullopt);
    const std::string mount = tmpfsMount();
    if (!mount.empty()) {
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(mount)));
        const auto there = os::volumeInformation(std::nullopt);
        ASSERT_TRUE(there.has_value());
        EXPECT_EQ(there->fileSystem, "tmpfs");
        EXPECT_EQ(os::driveType(std::nullopt), os::DriveType::RamDisk);
    }
    QDir::setCurrent(before);
    EXPECT_NE(hereType, os::DriveType::NoRootDir);
}

TEST(Volume, OfTwoFileSystemsMountedOnOneFolderTheOneSeenThereIsDescribed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    test::TempFolder folder;
    const std::string point = folder.path().toStdString() + "/stacked";
    ASSERT_EQ(::mkdir(point.c_str(), 0755), 0);
    ASSERT_EQ(::mount("below", point.c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
    // The ramfs is mounted read-only on top of the tmpfs. Its result is kept rather than asserted,
    // so that the tmpfs below is still detached before the test stops.
    const bool onTop = ::mount("above", point.c_str(), "ramfs", MS_RDONLY, nullptr) == 0;
    // The information is read while both mounts are stacked, before either is taken away.
    const auto info = os::volumeInformation(point);
    // Each MNT_DETACH unmount removes the topmost mount, so a stacked point needs two calls.
    if (onTop)
        ::umount2(point.c_str(), MNT_DETACH);
    ::umount2(point.c_str(), MNT_DETACH);
    ASSERT_TRUE(onTop) << std::strerror(errno);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->fileSystem, "ramfs");
    // The read-only flag must come from the ramfs on top, not from the writable tmpfs beneath it.
    EXPECT_NE(info->flags & os::kReadOnlyVolume, 0);
}

struct UuidCase {
    const char* uuid;
    std::optional<std::uint32_t> serial;
};

class SerialFromUuidTest : public ::testing::TestWithParam<UuidCase>
{
};

TEST_P(SerialFromUuidTest, TakesThe32BitsThatStandForTheVolume)
{
    EXPECT_EQ(os::serialFromUuid(GetParam().uuid), GetParam().serial);
}

// The cases expect these results: "ABCD-1234" gives 0xABCD1234, the last eight of sixteen hex
// digits give 0x89ABCDEF, and the first group of a full UUID gives 0x3e6be9de; five digits, or a
// group that is not hex, give no serial.
INSTANTIATE_TEST_SUITE_P(Uuids, SerialFromUuidTest,
                         ::testing::Values(UuidCase{"ABCD-1234", 0xABCD1234u},
                                           UuidCase{"0123456789ABCDEF", 0x89ABCDEFu},
                                           UuidCase{"3e6be9de-8139-11d1-9106-a43f08d823a6", 0x3e6be9deu},
                                           UuidCase{"12345", std::nullopt},
                                           UuidCase{"WXYZ-1234", std::nullopt}));

} // namespace
} // namespace curvix
