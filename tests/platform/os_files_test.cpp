// The program's file operations: what each does with every kind of name it may meet, and that a
// write that fails leaves the old file whole.

#include "platform/os/files.h"
#include "tests/support/otheruser.h"
#include "tests/support/tempfolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

// The names of the files synced while a test watches: this program's own fsync stands in for the
// system's, so that the test sees which file was synced under which name.
namespace
{
std::vector<std::string>* syncedNames = nullptr;
} // namespace

extern "C" int fsync(int fd)
{
    if (syncedNames) {
        char path[PATH_MAX];
        const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
        syncedNames->push_back(n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string());
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace curvix::os
{
namespace
{

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 54321;

std::string readWhole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeWhole(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

class Files : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    fs::path root() const { return fs::path(dir.path().toStdString()); }
    std::string at(const std::string& name) const { return (root() / name).string(); }

    QTemporaryDir dir;
};

// ---- reading -----------------------------------------------------------------------------------

struct ReadCase {
    const char* what;
    std::function<void(const fs::path& root)> plant; ///< makes "name" (and what it points at)
    LinkRule links;
    int error;
    std::string bytes;
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.what;
}

class ReadingANameOfEachKind : public Files, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(ReadingANameOfEachKind, GivesTheWholeFileOrItsOwnError)
{
    GetParam().plant(root());
    const ReadResult result = readRegularFile(at("name"), GetParam().links);
    EXPECT_EQ(result.error, GetParam().error) << errorText(result.error);
    EXPECT_EQ(result.bytes, GetParam().bytes);
}

const auto plantTarget = [](const fs::path& r) {
    writeWhole(r / "target", std::string("a\0b\r\n", 5));
    fs::create_symlink(r / "target", r / "name");
};

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadingANameOfEachKind,
    ::testing::Values(ReadCase{"regular",
                               [](const fs::path& r) { writeWhole(r / "name", std::string(70'000, 'z')); },
                               LinkRule::Replace, 0, std::string(70'000, 'z')},
                      ReadCase{"missing", [](const fs::path&) {}, LinkRule::FollowOwn, ENOENT, ""},
                      ReadCase{"folder", [](const fs::path& r) { fs::create_directory(r / "name"); },
                               LinkRule::FollowOwn, EISDIR, ""},
                      ReadCase{"pipe without a writer",
                               [](const fs::path& r) { ASSERT_EQ(::mkfifo((r / "name").c_str(), 0600), 0); },
                               LinkRule::FollowOwn, EINVAL, ""},
                      ReadCase{"link, replaced kind", plantTarget, LinkRule::Replace, ELOOP, ""},
                      ReadCase{"link, refused kind", plantTarget, LinkRule::Refuse, ELOOP, ""},
                      ReadCase{"own link", plantTarget, LinkRule::FollowOwn, 0, std::string("a\0b\r\n", 5)},
                      ReadCase{"own link to an own link",
                               [](const fs::path& r) {
                                   fs::create_directory(r / "sub");
                                   writeWhole(r / "sub" / "target", "deep");
                                   fs::create_symlink("target", r / "sub" / "relative");
                                   fs::create_symlink("sub/relative", r / "name");
                               },
                               LinkRule::FollowOwn, 0, "deep"},
                      ReadCase{"link loop", [](const fs::path& r) { fs::create_symlink("name", r / "name"); },
                               LinkRule::FollowOwn, ELOOP, ""},
                      ReadCase{"dangling own link",
                               [](const fs::path& r) { fs::create_symlink(r / "nowhere", r / "name"); },
                               LinkRule::FollowOwn, ENOENT, ""}),
    [](const auto& info) { return std::to_string(info.index); });

// ---- replacing ---------------------------------------------------------------------------------

struct ReplaceCase {
    const char* what;
    std::function<void(const fs::path& root)> plant;
    LinkRule links;
    int error;
    std::string name;   ///< what "name" reads afterwards
    std::string target; ///< what "target" reads afterwards ("" when there is none)
    bool nameIsLink;
};

void PrintTo(const ReplaceCase& c, std::ostream* out)
{
    *out << c.what;
}

class ReplacingANameOfEachKind : public Files, public ::testing::WithParamInterface<ReplaceCase>
{
};

TEST_P(ReplacingANameOfEachKind, ReplacesWritesThroughOrRefusesByTheRule)
{
    const ReplaceCase& c = GetParam();
    c.plant(root());
    const int error = replaceFile(at("name"), "new", c.links);
    EXPECT_EQ(error, c.error) << errorText(error);
    EXPECT_EQ(fs::is_symlink(root() / "name"), c.nameIsLink);
    if (fs::is_regular_file(root() / "name")) {
        EXPECT_EQ(readWhole(root() / "name"), c.name);
    }
    EXPECT_EQ(fs::exists(root() / "target") ? readWhole(root() / "target") : "", c.target);
    for (const std::string& n : test::namesIn(root()))
        EXPECT_FALSE(n.starts_with(".curvix-")) << "left beside the file: " << n;
}

const auto linkToOld = [](const fs::path& r) {
    writeWhole(r / "target", "old");
    fs::create_symlink(r / "target", r / "name");
};
const auto hardLinkToOld = [](const fs::path& r) {
    writeWhole(r / "target", "old");
    fs::create_hard_link(r / "target", r / "name");
};
const auto readOnlyOld = [](const fs::path& r) {
    writeWhole(r / "name", "old");
    fs::permissions(r / "name", fs::perms::owner_read | fs::perms::group_read);
};

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReplacingANameOfEachKind,
    ::testing::Values(
        ReplaceCase{"missing", [](const fs::path&) {}, LinkRule::FollowOwn, 0, "new", "", false},
        ReplaceCase{"regular", [](const fs::path& r) { writeWhole(r / "name", "old"); }, LinkRule::Refuse, 0,
                    "new", "", false},
        ReplaceCase{"folder", [](const fs::path& r) { fs::create_directory(r / "name"); }, LinkRule::Replace,
                    EISDIR, "", "", false},
        ReplaceCase{"read-only file", readOnlyOld, LinkRule::Replace, EACCES, "old", "", false},
        ReplaceCase{"read-only file, user's own", readOnlyOld, LinkRule::FollowOwn, EACCES, "old", "", false},
        ReplaceCase{"link, replaced kind", linkToOld, LinkRule::Replace, 0, "new", "old", false},
        ReplaceCase{"link, refused kind", linkToOld, LinkRule::Refuse, ELOOP, "old", "old", true},
        ReplaceCase{"own link", linkToOld, LinkRule::FollowOwn, 0, "new", "new", true},
        ReplaceCase{"dangling own link",
                    [](const fs::path& r) { fs::create_symlink(r / "target", r / "name"); },
                    LinkRule::FollowOwn, 0, "new", "new", true},
        ReplaceCase{"hard link, replaced kind", hardLinkToOld, LinkRule::Replace, 0, "new", "old", false},
        ReplaceCase{"hard link, user's own file", hardLinkToOld, LinkRule::FollowOwn, 0, "new", "new", false},
        ReplaceCase{"hard link, log's kind", hardLinkToOld, LinkRule::Refuse, 0, "new", "new", false},
        ReplaceCase{"pipe", [](const fs::path& r) { ASSERT_EQ(::mkfifo((r / "name").c_str(), 0600), 0); },
                    LinkRule::FollowOwn, 0, "new", "", false}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(Files, AReplacedFileKeepsItsPermissionsAndANewOneTakesTheUmask)
{
    writeWhole(root() / "kept", "old");
    ::chmod(at("kept").c_str(), 0604);
    ASSERT_EQ(replaceFile(at("kept"), "new", LinkRule::Replace), 0);
    const mode_t mask = ::umask(027);
    const int error = replaceFile(at("fresh"), "new", LinkRule::Replace);
    ::umask(mask);
    ASSERT_EQ(error, 0);
    struct stat st {
    };
    ASSERT_EQ(::stat(at("kept").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    ASSERT_EQ(::stat(at("fresh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(Files, ANameInAMissingFolderGivesTheSystemsError)
{
    EXPECT_EQ(replaceFile(at("missing/name"), "x", LinkRule::Replace), ENOENT);
    EXPECT_EQ(replaceFile("", "x", LinkRule::Replace), ENOENT);
    EXPECT_EQ(replaceFile(at("name") + "/", "x", LinkRule::Replace), EISDIR);
}

// After a crash some file systems show a renamed file that never reached the disk as empty: the
// new file is synced while it still has its temporary name, before it takes the old one's place.
TEST_F(Files, TheNewFileIsSyncedBeforeItReplacesTheOldOne)
{
    writeWhole(root() / "list", "old");
    std::vector<std::string> synced;
    syncedNames = &synced;
    const int replaced = replaceFile(at("list"), "new", LinkRule::FollowOwn);
    const std::vector<std::string> beforeRename = synced;
    synced.clear();
    fs::create_hard_link(root() / "list", root() / "second name");
    const int inPlace = replaceFile(at("list"), "newer", LinkRule::FollowOwn);
    const std::vector<std::string> inPlaceSynced = synced;
    synced.clear();
    const int created = createFileWhenMissing(at("sample"), "sample");
    syncedNames = nullptr;

    ASSERT_EQ(replaced, 0);
    ASSERT_FALSE(beforeRename.empty());
    EXPECT_TRUE(fs::path(beforeRename.front()).filename().string().starts_with(".curvix-"))
        << "synced as " << beforeRename.front();
    EXPECT_EQ(fs::path(beforeRename.front()).parent_path(), root());
    ASSERT_EQ(inPlace, 0);
    EXPECT_EQ(inPlaceSynced, std::vector<std::string>{at("list")}) << "a file written in place is synced too";
    ASSERT_EQ(created, 0);
    EXPECT_EQ(synced, std::vector<std::string>{at("sample")});
}

TEST(WriteAll, GivesTheErrorOfAFullDevice)
{
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(writeAll(fd, "bytes"), ENOSPC);
    EXPECT_EQ(writeAll(fd, ""), 0) << "nothing to write is no failure";
    ::close(fd);
}

// ---- a full file system --------------------------------------------------------------------------

// A small file system of its own, mounted for the test (root only), so that writes run out of room.
class FullFileSystem : public Files
{
  protected:
    void SetUp() override
    {
        Files::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small file system needs root";
        fs::create_directory(root() / "small");
        ASSERT_EQ(::mount("tmpfs", small().c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            ::umount2(small().c_str(), MNT_DETACH);
    }
    fs::path small() const { return root() / "small"; }
    bool mounted = false;
};

TEST_F(FullFileSystem, AReplacementThatDoesNotFitKeepsTheOldFileAndLeavesNothingBeside)
{
    const fs::path file = small() / "userfun.txt";
    for (LinkRule links : {LinkRule::Replace, LinkRule::Refuse, LinkRule::FollowOwn}) {
        writeWhole(file, "old list");
        EXPECT_EQ(replaceFile(file.string(), std::string(200'000, 'n'), links), ENOSPC);
        EXPECT_EQ(readWhole(file), "old list");
        EXPECT_EQ(test::namesIn(small()), std::set<std::string>{"userfun.txt"});
    }
}

TEST_F(FullFileSystem, AFileWrittenInPlaceThatDoesNotFitKeepsItsOldContent)
{
    // A second hard name makes the user's own file be written in place rather than renamed over.
    const fs::path file = small() / "userfun.txt";
    const std::string old(20'000, 'o');
    writeWhole(file, old);
    fs::create_hard_link(file, small() / "other-name");
    for (LinkRule links : {LinkRule::Refuse, LinkRule::FollowOwn}) {
        EXPECT_EQ(replaceFile(file.string(), std::string(100'000, 'n'), links), ENOSPC);
        EXPECT_EQ(readWhole(file), old);
        EXPECT_EQ(replaceFile(file.string(), "short", links), 0);
        EXPECT_EQ(readWhole(small() / "other-name"), "short");
        writeWhole(file, old);
    }
}

TEST_F(FullFileSystem, AnAdditionThatDoesNotFitIsCutBackAndTheOldContentStays)
{
    const fs::path file = small() / "ErrorLog.htm";
    EXPECT_EQ(appendToFile(file.string(), "first", "<head>"), 0);
    EXPECT_EQ(appendToFile(file.string(), "second", "<head>"), 0);
    EXPECT_EQ(readWhole(file), "<head>firstsecond");
    EXPECT_EQ(appendToFile(file.string(), std::string(200'000, 'n'), "<head>"), ENOSPC);
    EXPECT_EQ(readWhole(file), "<head>firstsecond");
}

TEST_F(Files, AnAdditionFollowsNoLinkAndWaitsOnNothing)
{
    writeWhole(root() / "target", "theirs");
    fs::create_symlink(root() / "target", root() / "link");
    fs::create_directory(root() / "folder");
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    EXPECT_EQ(appendToFile(at("link"), "x", ""), ELOOP);
    EXPECT_EQ(readWhole(root() / "target"), "theirs");
    EXPECT_EQ(appendToFile(at("folder"), "x", ""), EISDIR);
    // A pipe without a reader is refused at once by the system itself.
    EXPECT_EQ(appendToFile(at("fifo"), "x", ""), ENXIO);
}

TEST_F(FullFileSystem, ACreationThatDoesNotFitLeavesNoFileSoTheNextCanTryAgain)
{
    const fs::path file = small() / "userfun.txt";
    EXPECT_EQ(createFileWhenMissing(file.string(), std::string(200'000, 'n')), ENOSPC);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(createFileWhenMissing(file.string(), "fits"), 0);
    EXPECT_EQ(readWhole(file), "fits");
}

// ---- creating ------------------------------------------------------------------------------------

TEST_F(Files, CreationLeavesEveryExistingNameAlone)
{
    writeWhole(root() / "empty", "");
    fs::create_directory(root() / "folder");
    fs::create_symlink(root() / "nowhere", root() / "dangling");
    for (const char* name : {"empty", "folder", "dangling"})
        EXPECT_EQ(createFileWhenMissing(at(name), "sample"), EEXIST) << name;
    EXPECT_EQ(readWhole(root() / "empty"), "");
    EXPECT_FALSE(fs::exists(root() / "nowhere")) << "a link is not written through";
    ASSERT_EQ(createFileWhenMissing(at("new"), "sample"), 0);
    EXPECT_EQ(readWhole(root() / "new"), "sample");
}

// ---- folders ---------------------------------------------------------------------------------------

TEST_F(Files, AFolderIsCheckedForWhatItIs)
{
    fs::create_directory(root() / "real");
    fs::create_symlink(root() / "real", root() / "own link");
    writeWhole(root() / "file", "x");
    fs::create_symlink(root() / "file", root() / "link to a file");
    EXPECT_EQ(checkFolder(at("real")), 0);
    EXPECT_EQ(checkFolder(at("real") + "/"), 0);
    EXPECT_EQ(checkFolder(at("own link") + "/"), 0);
    EXPECT_EQ(checkFolder(at("file")), ENOTDIR);
    EXPECT_EQ(checkFolder(at("link to a file")), ENOTDIR);
    EXPECT_EQ(checkFolder(at("missing")), ENOENT);
    EXPECT_EQ(makeFolder(at("made")), 0);
    EXPECT_EQ(makeFolder(at("made")), EEXIST);
    EXPECT_EQ(makeFolder(at("file")), EEXIST);
    EXPECT_TRUE(fs::is_directory(root() / "made"));
}

// ---- other users ------------------------------------------------------------------------------

class OtherUsers : public Files
{
  protected:
    void SetUp() override
    {
        Files::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can act as another user";
        // The other user must reach the test's folder.
        fs::permissions(root(), fs::perms::all, fs::perm_options::replace);
    }
    void giveAway(const fs::path& p) const { ASSERT_EQ(::lchown(p.c_str(), kOtherUser, kOtherUser), 0); }
};

TEST_F(OtherUsers, AnotherUsersLinkIsNeitherReadNorWrittenThrough)
{
    writeWhole(root() / "secret", "root only");
    ::chmod(at("secret").c_str(), 0600);
    fs::create_symlink(root() / "secret", root() / "userfun.txt");
    giveAway(root() / "userfun.txt");
    fs::create_directory(root() / "folder");
    fs::create_symlink(root() / "folder", root() / "GRAPH");
    giveAway(root() / "GRAPH");
    // Own link to another user's link: the chain stops where it meets the other user.
    fs::create_symlink(root() / "userfun.txt", root() / "mine");

    for (const char* name : {"userfun.txt", "mine"}) {
        SCOPED_TRACE(name);
        const ReadResult read = readRegularFile(at(name), LinkRule::FollowOwn);
        EXPECT_EQ(read.error, EACCES);
        EXPECT_EQ(read.bytes, "");
        EXPECT_EQ(replaceFile(at(name), "planted", LinkRule::FollowOwn), EACCES);
    }
    EXPECT_EQ(readWhole(root() / "secret"), "root only");
    EXPECT_TRUE(fs::is_symlink(root() / "userfun.txt"));
    EXPECT_EQ(checkFolder(at("GRAPH") + "/"), EACCES);
}

TEST_F(OtherUsers, AnotherUsersFileWithFurtherNamesIsNeitherReadNorWrittenThrough)
{
    writeWhole(root() / "secret", "theirs");
    giveAway(root() / "secret");
    fs::create_hard_link(root() / "secret", root() / "userfun.txt");
    EXPECT_EQ(readRegularFile(at("userfun.txt"), LinkRule::FollowOwn).error, EACCES);
    EXPECT_EQ(replaceFile(at("userfun.txt"), "planted", LinkRule::FollowOwn), EACCES);
    EXPECT_EQ(readWhole(root() / "secret"), "theirs");
    fs::remove(root() / "userfun.txt");
    EXPECT_EQ(readRegularFile(at("secret"), LinkRule::FollowOwn).bytes, "theirs")
        << "with one name it is a file like any other";
}

// Root passes every permission check, so the folder that refuses new files is tried by a child
// that has become the folder's owner.
TEST_F(OtherUsers, AFolderThatRefusesNewFilesGetsAWritableFileWrittenInPlace)
{
    const fs::path folder = root() / "locked";
    fs::create_directory(folder);
    writeWhole(folder / "userfun.txt", "old");
    writeWhole(folder / "Graph.bmp", "old");
    for (const fs::path& p : {folder, folder / "userfun.txt", folder / "Graph.bmp"})
        giveAway(p);
    ::chmod(folder.c_str(), 0555);

    const int code = test::runAs(kOtherUser, [&] {
        if (replaceFile((folder / "userfun.txt").string(), "new", LinkRule::FollowOwn) != 0)
            return 1;
        if (replaceFile((folder / "Graph.bmp").string(), "new", LinkRule::Replace) != EACCES)
            return 2;
        if (replaceFile((folder / "missing.txt").string(), "new", LinkRule::FollowOwn) != EACCES)
            return 3;
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readWhole(folder / "userfun.txt"), "new");
    EXPECT_EQ(readWhole(folder / "Graph.bmp"), "old") << "a file made afresh needs a new name";
    EXPECT_EQ(test::namesIn(folder), (std::set<std::string>{"Graph.bmp", "userfun.txt"}));
}

} // namespace
} // namespace curvix::os
