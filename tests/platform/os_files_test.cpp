// The program's file operations: what each does with every kind of name it may meet, and that a
// write that fails leaves the old file whole.

#include "platform/os/files.h"
#include "tests/support/otheruser.h"
#include "tests/support/tempfolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// This program's own fsync, write and umask stand in for the system's, so that a test sees which
// file was synced under which name, can stop a writer half way as a debugger would, and sees
// every change of the process-wide umask. Each does what the system does while no test watches.
namespace
{
std::vector<std::string>* syncedNames = nullptr;
// The process stops itself inside its first write into this file, after a part of the bytes.
const char* stopInWriteTo = nullptr;
constexpr std::size_t kPartWrittenBeforeTheStop = 16 * 1024;
std::vector<mode_t>* umaskCalls = nullptr;

std::string nameOfDescriptor(int fd)
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}
} // namespace

extern "C" int fsync(int fd)
{
    if (syncedNames)
        syncedNames->push_back(nameOfDescriptor(fd));
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    if (stopInWriteTo && nameOfDescriptor(fd) == stopInWriteTo) {
        stopInWriteTo = nullptr;
        const auto n = static_cast<ssize_t>(
            ::syscall(SYS_write, fd, data, std::min<std::size_t>(size, kPartWrittenBeforeTheStop)));
        ::raise(SIGSTOP);
        return n;
    }
    return static_cast<ssize_t>(::syscall(SYS_write, fd, data, size));
}

extern "C" mode_t umask(mode_t mask)
{
    if (umaskCalls)
        umaskCalls->push_back(mask);
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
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
const auto plantPipe = [](const fs::path& r) { ASSERT_EQ(::mkfifo((r / "name").c_str(), 0600), 0); };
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
        ReplaceCase{"pipe, replaced kind", plantPipe, LinkRule::Replace, 0, "new", "", false},
        ReplaceCase{"pipe, user's own file", plantPipe, LinkRule::FollowOwn, EINVAL, "", "", false}),
    [](const auto& info) { return std::to_string(info.index); });

// ---- a name that is no regular file ---------------------------------------------------------------

// A pipe or a device under the name of a file the user keeps, or the user's own link to one, is no
// file of theirs: it is neither read nor replaced by a regular file. Run by root, a link into /dev
// would otherwise cost a device node.
struct NodeCase {
    const char* what;
    bool device;      ///< a character device (made by root only) instead of a pipe
    bool throughLink; ///< the name is the user's own link to the node
};

void PrintTo(const NodeCase& c, std::ostream* out)
{
    *out << c.what;
}

class ANodeThatIsNoRegularFile : public Files, public ::testing::WithParamInterface<NodeCase>
{
};

TEST_P(ANodeThatIsNoRegularFile, IsNeitherReadNorWrittenOverAsTheUsersOwnFile)
{
    const NodeCase& c = GetParam();
    if (c.device && ::geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    // The numbers of the null device: opening it harms nothing.
    const int made = c.device ? ::mknod(at("node").c_str(), S_IFCHR | 0666, makedev(1, 3))
                              : ::mkfifo(at("node").c_str(), 0600);
    ASSERT_EQ(made, 0) << std::strerror(errno);
    if (c.throughLink)
        fs::create_symlink(root() / "node", root() / "name");
    const std::string name = at(c.throughLink ? "name" : "node");
    struct stat before {
    };
    ASSERT_EQ(::lstat(at("node").c_str(), &before), 0);

    const ReadResult read = readRegularFile(name, LinkRule::FollowOwn);
    EXPECT_EQ(read.error, EINVAL) << errorText(read.error);
    const int replaced = replaceFile(name, "new", LinkRule::FollowOwn);
    EXPECT_EQ(replaced, EINVAL) << errorText(replaced);

    struct stat after {
    };
    ASSERT_EQ(::lstat(at("node").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the node was replaced";
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    const std::set<std::string> names =
        c.throughLink ? std::set<std::string>{"name", "node"} : std::set<std::string>{"node"};
    EXPECT_EQ(test::namesIn(root()), names);
    EXPECT_EQ(fs::is_symlink(root() / "name"), c.throughLink);
}

INSTANTIATE_TEST_SUITE_P(Nodes, ANodeThatIsNoRegularFile,
                         ::testing::Values(NodeCase{"pipe", false, false},
                                           NodeCase{"own link to a pipe", false, true},
                                           NodeCase{"device", true, false},
                                           NodeCase{"own link to a device", true, true}),
                         [](const auto& info) { return std::to_string(info.index); });

// The umask belongs to the whole process: changed even for a moment, it would give a file that
// another thread (one of Qt's) creates meanwhile the wrong permissions. So it is only ever read.
TEST_F(Files, AReplacedFileKeepsItsPermissionsAndANewOneTakesTheUmask)
{
    writeWhole(root() / "kept", "old");
    ::chmod(at("kept").c_str(), 0604);
    const mode_t mask = ::umask(027);
    std::vector<mode_t> changes;
    umaskCalls = &changes;
    const int errors[] = {replaceFile(at("kept"), "new", LinkRule::Replace),
                          replaceFile(at("fresh"), "new", LinkRule::Replace),
                          replaceFile(at("own"), "new", LinkRule::FollowOwn)};
    umaskCalls = nullptr;
    ::umask(mask);
    for (const int error : errors)
        EXPECT_EQ(error, 0) << errorText(error);
    EXPECT_EQ(changes, std::vector<mode_t>{}) << "the process' umask was set";
    for (const auto& [name, mode] : {std::pair{"kept", 0604u}, {"fresh", 0640u}, {"own", 0640u}}) {
        struct stat st {
        };
        ASSERT_EQ(::stat(at(name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode) << name;
    }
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

// ---- appenders in several processes ------------------------------------------------------------

// Processes forked by a test; any still there when the test ends are killed.
class Processes
{
  public:
    Processes() = default;
    Processes(const Processes&) = delete;
    Processes& operator=(const Processes&) = delete;
    ~Processes()
    {
        for (const auto& [pid, seen] : seen_) {
            if (seen.state != State::Ended) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    }

    /// Forks a process that runs `body` and ends with its result as exit code.
    pid_t start(const std::function<int()>& body)
    {
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(body());
        if (pid > 0)
            seen_[pid] = {};
        return pid;
    }

    /// True once the process has stopped itself; false when it ended instead.
    bool waitUntilStopped(pid_t pid)
    {
        while (seen_[pid].state == State::Running)
            look(pid, WUNTRACED);
        return seen_[pid].state == State::Stopped;
    }

    /// Lets the process run until it ends or stops itself, for a second at most: long enough for
    /// a small write that nothing holds up.
    void giveItsChance(pid_t pid)
    {
        for (int step = 0; step < 100 && seen_[pid].state == State::Running; ++step) {
            if (!look(pid, WUNTRACED | WNOHANG))
                ::usleep(10'000);
        }
    }

    /// Continues the process as often as it stops, until it ends: its exit code, -1 when it was
    /// killed.
    int finish(pid_t pid)
    {
        while (seen_[pid].state != State::Ended) {
            seen_[pid].state = State::Running;
            ::kill(pid, SIGCONT);
            look(pid, WUNTRACED);
        }
        return seen_[pid].exitCode;
    }

  private:
    enum class State { Running, Stopped, Ended };
    struct Seen {
        State state = State::Running;
        int exitCode = -1; ///< once ended; -1 when it was killed
    };

    // Takes note of what the process did; false when it did nothing yet (WNOHANG).
    bool look(pid_t pid, int options)
    {
        int status = 0;
        const pid_t seen = ::waitpid(pid, &status, options);
        if (seen == 0)
            return false;
        if (seen != pid)
            seen_[pid] = {State::Ended, -1};
        else if (WIFSTOPPED(status))
            seen_[pid].state = State::Stopped;
        else
            seen_[pid] = {State::Ended, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
        return true;
    }

    std::map<pid_t, Seen> seen_;
};

constexpr const char* kHead = "<head>\n";
const std::string kFirst = "<r>first</r>\n";

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::string bigRecord(char filler)
{
    return "<r>" + std::string(200'000, filler) + "</r>\n";
}

/// Appends the record in a process of its own, whose exit code is appendToFile's result. One that
/// stops half way stops itself inside its first write, after a part of the record, as a debugger
/// would stop it, until the test continues it.
pid_t startAppender(Processes& processes, const std::string& log, const std::string& record,
                    bool stopsHalfWay)
{
    return processes.start([&log, record, stopsHalfWay] {
        if (stopsHalfWay)
            stopInWriteTo = log.c_str();
        return appendToFile(log, record, kHead);
    });
}

struct MeanwhileCase {
    const char* what;
    std::string record; ///< what the second process appends while the first is stopped
    /// The second stops half way too, and another file takes the room left before it goes on.
    bool stops;
    int error;       ///< what the second process's append gives
    std::string log; ///< the whole log afterwards
};

void PrintTo(const MeanwhileCase& c, std::ostream* out)
{
    *out << c.what;
}

class AnAppenderStoppedHalfWay : public FullFileSystem, public ::testing::WithParamInterface<MeanwhileCase>
{
};

// One process appends a record too big for the file system and is stopped in the middle of its
// write; another appends meanwhile; then the first goes on and fails. What the other wrote and
// was told written stays, and what failed leaves no trace, no zero bytes either.
TEST_P(AnAppenderStoppedHalfWay, LeavesTheLogAsTheOtherWritersLeftIt)
{
    const MeanwhileCase& c = GetParam();
    const std::string log = (small() / "ErrorLog.htm").string();
    ASSERT_EQ(appendToFile(log, kFirst, kHead), 0);
    Processes processes;
    const pid_t stopped = startAppender(processes, log, bigRecord('x'), true);
    ASSERT_TRUE(processes.waitUntilStopped(stopped));
    const pid_t other = startAppender(processes, log, c.record, c.stops);
    processes.giveItsChance(other);
    EXPECT_EQ(processes.finish(stopped), ENOSPC);
    if (c.stops) {
        ASSERT_TRUE(processes.waitUntilStopped(other));
        const int filler = ::open((small() / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(filler, 0);
        EXPECT_EQ(writeAll(filler, std::string(100'000, 'f')), ENOSPC);
        ::close(filler);
    }
    EXPECT_EQ(processes.finish(other), c.error);

    const std::string after = readWhole(log);
    EXPECT_EQ(occurrences(after, "<r>"), occurrences(c.log, "<r>")) << "records found";
    EXPECT_EQ(occurrences(after, std::string(1, '\0')), 0u) << "zero bytes in the log";
    EXPECT_EQ(after.size(), c.log.size());
    EXPECT_TRUE(after == c.log);
}

INSTANTIATE_TEST_SUITE_P(Meanwhile, AnAppenderStoppedHalfWay,
                         ::testing::Values(MeanwhileCase{"a record that fits", "<r>second</r>\n", false, 0,
                                                         kHead + kFirst + "<r>second</r>\n"},
                                           MeanwhileCase{"another that does not fit, stopped half way too",
                                                         bigRecord('y'), true, ENOSPC, kHead + kFirst}),
                         [](const auto& info) { return std::to_string(info.index); });

// Processes that start an empty log at the same moment: one of them writes its head.
TEST_F(Files, ProcessesStartingALogAtOnceWriteOneHead)
{
    constexpr int kRuns = 20;
    constexpr int kProcesses = 4;
    for (int run = 0; run < kRuns; ++run) {
        const std::string log = at("log" + std::to_string(run));
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        Processes processes;
        std::vector<pid_t> appenders;
        for (int i = 0; i < kProcesses; ++i) {
            appenders.push_back(processes.start([&log, &gate, i] {
                // Each waits at the gate until the test closes it for all at once.
                char go = 0;
                ::close(gate[1]);
                if (::read(gate[0], &go, 1) != 0)
                    return 101;
                return appendToFile(log, "<r>" + std::to_string(i) + "</r>\n", kHead);
            }));
        }
        ::close(gate[0]);
        ::close(gate[1]);
        for (const pid_t pid : appenders)
            EXPECT_EQ(processes.finish(pid), 0);
        const std::string after = readWhole(log);
        EXPECT_EQ(occurrences(after, kHead), 1u) << "run " << run;
        EXPECT_EQ(occurrences(after, "<r>"), static_cast<std::size_t>(kProcesses)) << "run " << run;
        EXPECT_TRUE(after.starts_with(kHead)) << "run " << run;
    }
}

// Anyone who may read the log may lock it: an appender waits only so long, then gives up and
// leaves the log alone.
TEST_F(Files, AnAppenderGivesUpOnALogLockedLongerThanItWaits)
{
    const std::string log = at("log");
    ASSERT_EQ(appendToFile(log, kFirst, kHead), 0);
    int locked[2];
    ASSERT_EQ(::pipe(locked), 0);
    Processes processes;
    processes.start([&log, &locked] {
        const int fd = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(locked[1], "!", 1) != 1)
            return 1;
        for (;;)
            ::pause();
    });
    char byte = 0;
    ASSERT_EQ(::read(locked[0], &byte, 1), 1);
    ::close(locked[0]);
    ::close(locked[1]);
    EXPECT_EQ(appendToFile(log, "<r>second</r>\n", kHead, std::chrono::milliseconds(300)), EWOULDBLOCK);
    EXPECT_EQ(readWhole(log), kHead + kFirst);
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
    fs::create_directory_symlink(root() / "GRAPH", root() / "my folder");
    EXPECT_EQ(checkFolder(at("my folder") + "/"), EACCES) << "an own link to another user's link";
}

// Whose link is followed, as a user who is not root meets it: the user's own under either rule,
// root's only where root's links count as the system's, any other user's never.
TEST_F(OtherUsers, ALinkIsFollowedByWhoseItIs)
{
    struct Case {
        const char* whose;
        uid_t owner;
        bool byTheUser;
        bool byTheUserAndRoot;
    };
    const std::vector<Case> cases = {
        {"the user's own", kOtherUser, true, true},
        {"root's", 0, false, true},
        {"a third user's", kOtherUser + 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whose);
        const fs::path link = root() / c.whose;
        fs::create_symlink(root(), link);
        ASSERT_EQ(::lchown(link.c_str(), c.owner, c.owner), 0);
        const int followed = test::runAs(kOtherUser, [&] {
            struct stat st {
            };
            if (::lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
                return 9;
            return (mayFollowLink(st, LinkOwners::User) ? 1 : 0) +
                   (mayFollowLink(st, LinkOwners::UserAndRoot) ? 2 : 0);
        });
        EXPECT_EQ(followed, (c.byTheUser ? 1 : 0) + (c.byTheUserAndRoot ? 2 : 0));
    }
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
