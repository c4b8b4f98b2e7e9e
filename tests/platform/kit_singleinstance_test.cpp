/*
 * Tests the single-instance lock: how its file is named from the executable path, that a process
 * holding it refuses others started from the same path, that a planted link is not followed, and
 * which folder holds the lock: the runtime folder, a per-user folder in the shared temporary
 * folder, or the home cache, each used only if it belongs to this user alone. Other processes are
 * this test binary run again as the child chosen by CURVIX_TEST_CHILD. Holder starts one, reads
 * its one-line answer and keeps it holding until it closes the child's input. The other-user tests
 * change owners and user ids, which only a privileged process may do.
 */
#include "platform/kit/singleinstance.h"
#include "tests/support/tempfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/support/child.h"

namespace curvix::kit
{
namespace
{

// Takes the lock (arguments: executable path and folder, or none for the real probe), says whether
// it got it, and holds it until its standard input closes.
// With "as" and a user id it becomes that user first, then runs the real probe.
CURVIX_CHILD(holdInstanceLock)
{
    const bool asUser = argc >= 3 && std::string(argv[1]) == "as";
    if (asUser) {
        // The same number serves as group and user id; the group goes first, because after setuid
        // the process may no longer change it.
        const auto uid = static_cast<uid_t>(std::stoul(argv[2]));
        if (::setgid(uid) != 0 || ::setuid(uid) != 0)
            return 5;
        ::prctl(PR_SET_DUMPABLE, 1); // keeps /proc/self/exe readable for the probe
    }
    // Two plain arguments lock the given path in the given folder; no arguments, or "as", run the
    // program's own probe with the child's environment.
    const bool got = argc >= 3 && !asUser ? acquireInstanceLock(argv[1], argv[2]) : !anotherInstanceRunning();
    std::printf("%s\n", got ? "locked" : "refused");
    std::fflush(stdout);
    // Holds the lock until the parent closes this process's input.
    while (std::getchar() != EOF) {
    }
    return 0;
}

// A child process holding (or failing to take) a lock until it is let go.
class Holder
{
  public:
    /// An empty runtime folder: none in the environment.
    explicit Holder(const QStringList& arguments, const std::optional<QString>& runtimeFolder = {},
                    const QString& home = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!home.isEmpty())
            env.insert("HOME", home);
        env.insert("CURVIX_TEST_CHILD", "holdInstanceLock");
        // An empty folder removes XDG_RUNTIME_DIR, a folder sets it, and no value keeps the
        // inherited one.
        if (runtimeFolder && runtimeFolder->isEmpty())
            env.remove("XDG_RUNTIME_DIR");
        else if (runtimeFolder)
            env.insert("XDG_RUNTIME_DIR", *runtimeFolder);
        process_.setProcessEnvironment(env);
        // Starts this same test executable, which the environment turns into the child.
        process_.start(QCoreApplication::applicationFilePath(), arguments);
        process_.waitForStarted(10000);
        // Waits for a whole line; a child that exits first, such as one failing to switch user,
        // leaves the answer empty.
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        answer_ = process_.readLine().trimmed();
    }
    ~Holder() { letGo(); }
    const QByteArray& answer() const { return answer_; }
    void letGo()
    {
        // A second call, such as the destructor's after an explicit letGo, returns here.
        if (process_.state() == QProcess::NotRunning)
            return;
        // Closing the child's input ends its read loop, so it exits and its lock goes with it.
        process_.closeWriteChannel();
        process_.waitForFinished(10000);
    }

  private:
    QProcess process_;
    QByteArray answer_;
};

TEST(InstanceLockPath, IsTheExecutablePathWithSlashesReplaced)
{
    // Every slash becomes an underscore and the name is placed in the folder.
    EXPECT_EQ(instanceLockPath("/work/build/app/curvix", "/run/user/1000"),
              "/run/user/1000/_work_build_app_curvix");
}

TEST(InstanceLockPath, OverlongPathsStayWithinAFileNameAndApart)
{
    const std::string a = "/" + std::string(300, 'a') + "/curvix";
    const std::string b = "/" + std::string(300, 'b') + "/curvix";
    // Dropping "/tmp/", five characters, leaves the bare file name.
    const std::string nameA = instanceLockPath(a, "/tmp").substr(5);
    const std::string nameB = instanceLockPath(b, "/tmp").substr(5);
    // 255 bytes is the usual longest file name; the shortened names must still differ and keep the
    // program's name at their end.
    EXPECT_LE(nameA.size(), 255u);
    EXPECT_NE(nameA, nameB);
    EXPECT_TRUE(nameA.ends_with("_curvix"));
}

TEST(InstanceLock, ASecondProcessFromTheSamePathIsRefused)
{
    test::TempFolder folder;
    const std::string exe = "/opt/curvix/curvix";
    Holder first({QString::fromStdString(exe), folder.path()});
    ASSERT_EQ(first.answer(), "locked");
    EXPECT_FALSE(acquireInstanceLock(exe, folder.path().toStdString()));
    // A different executable path gives a different lock name.
    EXPECT_TRUE(acquireInstanceLock("/home/user/copy/curvix", folder.path().toStdString()))
        << "a copy at another path is another program";
    first.letGo();
    EXPECT_TRUE(acquireInstanceLock(exe, folder.path().toStdString())) << "the lock ends with its process";
    // A second acquisition by the process already holding the lock is expected to succeed.
    EXPECT_TRUE(acquireInstanceLock(exe, folder.path().toStdString())) << "held already by this process";
}

TEST(InstanceLock, TheRealProbeRefusesTheSecondStartOfThisProgram)
{
    test::TempFolder runtime;
    // No arguments make each child run the real probe, all sharing one runtime folder.
    Holder first({}, runtime.path());
    ASSERT_EQ(first.answer(), "locked");
    Holder second({}, runtime.path());
    EXPECT_EQ(second.answer(), "refused");
    second.letGo();
    first.letGo();
    Holder third({}, runtime.path());
    EXPECT_EQ(third.answer(), "locked");
}

TEST(InstanceLock, APlantedSymbolicLinkIsNotFollowed)
{
    test::TempFolder folder;
    const std::string exe = "/opt/linked/curvix";
    const QString victim = folder.file("victim");
    ASSERT_TRUE(folder.write("victim", "keep"));
    // A link sits at the exact lock path, pointing at another file.
    ASSERT_EQ(::symlink(victim.toLocal8Bit().constData(),
                        instanceLockPath(exe, folder.path().toStdString()).c_str()),
              0);
    EXPECT_TRUE(acquireInstanceLock(exe, folder.path().toStdString()))
        << "no probe possible: the program runs";
    const int fd = ::open(victim.toLocal8Bit().constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Taking a lock on the target succeeds, so the lock was not placed through the link.
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the link's target was not locked";
    ::close(fd);
    EXPECT_EQ(folder.read("victim"), "keep");
}

// ---- other users -----------------------------------------------------------------------------

constexpr uid_t kOtherUser = 12345;

std::string selfPath()
{
    // The children run this same file, so their probe uses the lock name derived here.
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

// What another user leaves in the shared temporary folder before this user starts the program
// twice: the first start must run, the second be refused, whatever was planted.
struct Planted {
    const char* what;
    std::function<void(const std::string& sharedLock, const std::string& ownFolder)> plant;
    // True where this user's folder in the shared folder is made unusable, so the home cache is
    // expected to serve.
    bool takesOwnFolder = false;
};

TEST(InstanceLock, AnotherUserCanNeitherBlockNorDefeatIt)
{
    namespace fs = std::filesystem;
    // The lock's name in the shared folder, where another user can make files.
    const std::string sharedLock = instanceLockPath(selfPath(), "/tmp");
    // Kept open so the other user's lock stays held while the children run, and closed after them.
    int heldByOther = -1;
    const std::vector<Planted> cases = {
        {"a lock file of the other user's, held",
         [&](const std::string& lock, const std::string&) {
             heldByOther = ::open(lock.c_str(), O_RDONLY | O_CREAT, 0644);
             ASSERT_GE(heldByOther, 0);
             ASSERT_EQ(::fchown(heldByOther, kOtherUser, kOtherUser), 0);
             ASSERT_EQ(::flock(heldByOther, LOCK_EX | LOCK_NB), 0);
         }},
        {"a private file of the other user's",
         [](const std::string& lock, const std::string&) {
             const int fd = ::open(lock.c_str(), O_RDONLY | O_CREAT, 0600);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::fchown(fd, kOtherUser, kOtherUser), 0);
             ::close(fd);
         }},
        {"a link",
         [](const std::string& lock, const std::string&) {
             ASSERT_EQ(::symlink("/nonexistent/elsewhere", lock.c_str()), 0);
         }},
        {"a lock file of the other user's and a link in place of this user's folder",
         [](const std::string& lock, const std::string& own) {
             const int fd = ::open(lock.c_str(), O_RDONLY | O_CREAT, 0600);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::fchown(fd, kOtherUser, kOtherUser), 0);
             ::close(fd);
             ASSERT_EQ(::symlink("/nonexistent/elsewhere", own.c_str()), 0);
         },
         true},
    };
    // Each case takes a fresh user id, 23457, then 23458 and so on, so folders left by one case
    // cannot help the next.
    uid_t user = 23456;
    for (const Planted& c : cases) {
        SCOPED_TRACE(c.what);
        ++user;
        const std::string own = "/tmp/curvix-" + std::to_string(user);
        std::error_code ignored;
        // Clears what earlier cases or runs left at both names.
        fs::remove(sharedLock, ignored);
        fs::remove_all(own, ignored);
        c.plant(sharedLock, own);
        test::TempFolder home;
        // The switched user must own its home folder to make the cache there.
        ASSERT_EQ(::chown(home.path().toLocal8Bit().constData(), user, user), 0);
        {
            // An empty folder removes XDG_RUNTIME_DIR, so the lock must go in the shared folder or
            // the home cache.
            Holder first({"as", QString::number(user)}, QString(), home.path());
            EXPECT_EQ(first.answer(), "locked") << "another user's file must not block the start";
            Holder second({"as", QString::number(user)}, QString(), home.path());
            EXPECT_EQ(second.answer(), "refused") << "another user's file must not switch the probe off";
        }
        if (heldByOther >= 0)
            ::close(heldByOther);
        heldByOther = -1;
        fs::remove(sharedLock, ignored);
        struct stat st {
        };
        // lstat does not follow a link, so only a real folder is checked.
        if (::lstat(own.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            EXPECT_EQ(st.st_uid, user);
            EXPECT_EQ(st.st_mode & 0777, 0700u) << "a folder only this user can write";
        }
        fs::remove_all(own, ignored);
        EXPECT_EQ(QDir(home.path()).exists(".cache/curvix"), c.takesOwnFolder)
            << "the home folder serves only when the name in the shared folder is taken";
    }
}

struct FolderCase {
    const char* what;
    std::function<void(const std::string& path)> make; ///< makes the folder this user finds
    // Whether instanceFolder picks the folder made.
    bool used;
};

TEST(InstanceFolder, OnlyAFolderOfThisUsersOwnIsUsed)
{
    // The effective user is the owner the folders must have.
    const uid_t me = ::geteuid();
    const std::vector<FolderCase> cases = {
        {"private", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }, true},
        {"group writable",
         [](const std::string& p) {
             ASSERT_EQ(::mkdir(p.c_str(), 0700), 0);
             ASSERT_EQ(::chmod(p.c_str(), 0770), 0);
         },
         false},
        {"another user's",
         [](const std::string& p) {
             ASSERT_EQ(::mkdir(p.c_str(), 0700), 0);
             ASSERT_EQ(::chown(p.c_str(), kOtherUser, kOtherUser), 0);
         },
         false},
        {"a link to a private folder",
         [](const std::string& p) {
             ASSERT_EQ(::mkdir((p + "-real").c_str(), 0700), 0);
             ASSERT_EQ(::symlink((p + "-real").c_str(), p.c_str()), 0);
         },
         false},
        {"a file",
         [](const std::string& p) { ASSERT_EQ(::close(::open(p.c_str(), O_CREAT | O_RDONLY, 0600)), 0); },
         false},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        {
            test::TempFolder shared;
            const std::string runtime = shared.file("runtime").toStdString();
            const std::string own = shared.path().toStdString() + "/curvix-" + std::to_string(me);
            // Made as the runtime folder; if refused, the per-user folder in the shared folder is
            // made and used.
            c.make(runtime);
            EXPECT_EQ(instanceFolder(runtime.c_str(), shared.path().toStdString(), nullptr),
                      c.used ? runtime : own)
                << "as runtime folder";
        }
        {
            test::TempFolder shared;
            const std::string own = shared.path().toStdString() + "/curvix-" + std::to_string(me);
            // Made as the per-user folder; if refused, the result is empty without a home and the
            // home cache with one.
            c.make(own);
            EXPECT_EQ(instanceFolder(nullptr, shared.path().toStdString(), nullptr),
                      c.used ? own : std::string())
                << "as this user's own folder";
            test::TempFolder home;
            const std::string cache = home.path().toStdString() + "/.cache/curvix";
            EXPECT_EQ(
                instanceFolder(nullptr, shared.path().toStdString(), home.path().toLocal8Bit().constData()),
                c.used ? own : cache)
                << "with a home folder to fall back on";
        }
        {
            test::TempFolder shared;
            test::TempFolder parent;
            const std::string home = parent.file("home").toStdString();
            c.make(home);
            // Made world-writable, with chmod because the umask may strip mkdir's bits, so the
            // shared choice always fails and only the home folder decides.
            ASSERT_EQ(::mkdir((shared.path().toStdString() + "/curvix-" + std::to_string(me)).c_str(), 0777),
                      0);
            ASSERT_EQ(::chmod((shared.path().toStdString() + "/curvix-" + std::to_string(me)).c_str(), 0777),
                      0);
            EXPECT_EQ(instanceFolder(nullptr, shared.path().toStdString(), home.c_str()),
                      c.used ? home + "/.cache/curvix" : std::string())
                << "as home folder";
        }
    }
}

TEST(InstanceFolder, IsMadeWhenMissingForThisUserAlone)
{
    test::TempFolder shared;
    const std::string own = shared.path().toStdString() + "/curvix-" + std::to_string(::geteuid());
    // A zero umask shows that the 0700 mode comes from the code, not from the process mask.
    const mode_t mask = ::umask(0);
    EXPECT_EQ(instanceFolder(nullptr, shared.path().toStdString(), nullptr), own);
    ::umask(mask);
    struct stat st {
    };
    ASSERT_EQ(::lstat(own.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // With no folder the lock cannot be taken, and the program is still allowed to run.
    EXPECT_TRUE(acquireInstanceLock("/opt/curvix/curvix", "")) << "without a folder the program runs";
}

} // namespace
} // namespace curvix::kit
