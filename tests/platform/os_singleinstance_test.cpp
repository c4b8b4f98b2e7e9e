/*
 * Tests the per-user single-instance lock in three parts: how the lock file's name comes from the
 * executable path, when a lock is held or refused, and how the folder that holds it is chosen. The
 * folder comes from the home folder alone, and it is used only if it belongs to this user and no
 * one else can write it. A child process started through Holder takes the lock, prints a one-word
 * answer on its first line, and keeps the lock until its standard input closes. This lets a test
 * hold the lock in one process and probe it from another. Tests that act as other users need root
 * and skip without it.
 */
#include "platform/os/files.h"
#include "platform/os/singleinstance.h"
#include "tests/support/otheruser.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/support/child.h"

namespace curvix::os
{
namespace
{

// Turns a lock state into the word the child prints. Unavailable breaks out of the switch, so the
// final return covers it and any state not listed.
const char* answerFor(const InstanceLock& lock)
{
    switch (lock.state) {
    case InstanceLock::State::Held:
        return "locked";
    case InstanceLock::State::TakenElsewhere:
        return "refused";
    case InstanceLock::State::Unavailable:
        break;
    }
    return "unavailable";
}

// Takes the lock and says what it found, then holds it until its standard input closes.
// Arguments: an executable path and a folder; or "as", a user id and a home folder (standing in
// for the one the user database gives) to become that user and take the lock of this program;
// or none for the real probe.
CURVIX_CHILD(holdInstanceLock)
{
    // The first line of output is what Holder reads as the answer, so exactly one line is printed
    // before the wait.
    std::string answer;
    // The group is changed before the user, because once the user id is dropped the process can no
    // longer change its group. The gid is given the same number as the uid. Exit code 5 marks a
    // failed switch, and nothing is printed then.
    if (argc >= 4 && std::string(argv[1]) == "as") {
        const auto uid = static_cast<uid_t>(std::stoul(argv[2]));
        if (::setgid(uid) != 0 || ::setuid(uid) != 0)
            return 5;
        const InstanceFolder folder = instanceFolder(argv[3]);
        // When no folder can be used, its problem becomes the lock's problem. The printed answer
        // then reads "unavailable <home>: <error text>", the form the other-user tests compare
        // against.
        const InstanceLock lock = folder.path.empty()
                                      ? InstanceLock{InstanceLock::State::Unavailable, folder.problem}
                                      : acquireInstanceLock("/opt/curvix/curvix", folder.path);
        answer = std::string(answerFor(lock)) + (lock.problem.empty() ? "" : " " + lock.problem);
    } else if (argc >= 3) {
        answer = answerFor(acquireInstanceLock(argv[1], argv[2]));
    } else {
        // A running instance wins. Otherwise an empty problem means this process took the lock.
        const InstanceProbe& probe = instanceProbe();
        answer = probe.anotherRunning ? "refused" : probe.problem.empty() ? "locked" : "unavailable";
    }
    std::printf("%s\n", answer.c_str());
    std::fflush(stdout);
    // Reading until end of input keeps the process, and with it the lock, alive. Closing the input
    // in letGo is what ends it.
    while (std::getchar() != EOF) {
    }
    return 0;
}

// A child process holding (or failing to take) a lock until it is let go.
class Holder
{
  public:
    /// `environment` changes the child's: an empty value removes the variable.
    explicit Holder(const QStringList& arguments, const std::map<QString, QString>& environment = {})
    {
        // The child starts from this process's environment, so only the listed variables differ.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : environment) {
            if (value.isEmpty())
                env.remove(name);
            else
                env.insert(name, value);
        }
        test::startChild(process_, "holdInstanceLock", arguments, env);
        // Waits up to 10 seconds per read for a whole line. A child that never answers leaves
        // answer_ empty, so the test's comparison fails instead of hanging.
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        answer_ = process_.readLine().trimmed();
    }
    // Letting go in the destructor means a failed ASSERT still ends the child and frees its lock.
    ~Holder() { letGo(); }
    const QByteArray& answer() const { return answer_; }
    void letGo()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        // Closing our write end gives the child end of input, ending its read loop.
        process_.closeWriteChannel();
        process_.waitForFinished(10000);
    }

  private:
    QProcess process_;
    QByteArray answer_;
};

TEST(InstanceLockPath, IsTheExecutablePathWithSlashesReplaced)
{
    // Each slash becomes an underscore, and the result is placed inside the given folder.
    EXPECT_EQ(instanceLockPath("/work/build/app/curvix", "/run/user/1000"),
              "/run/user/1000/_work_build_app_curvix");
}

TEST(InstanceLockPath, OverlongPathsStayWithinAFileNameAndApart)
{
    const std::string a = "/" + std::string(300, 'a') + "/curvix";
    const std::string b = "/" + std::string(300, 'b') + "/curvix";
    // substr(5) drops the five characters of "/tmp/" and leaves the file name alone. A 300-byte
    // path component cannot fit in a 255-byte name, so the name must be shortened yet stay
    // distinct and keep its "_curvix" ending.
    const std::string nameA = instanceLockPath(a, "/tmp").substr(5);
    const std::string nameB = instanceLockPath(b, "/tmp").substr(5);
    EXPECT_LE(nameA.size(), 255u);
    EXPECT_NE(nameA, nameB);
    EXPECT_TRUE(nameA.ends_with("_curvix"));
}

bool held(const InstanceLock& lock)
{
    return lock.state == InstanceLock::State::Held;
}

TEST(InstanceLock, ASecondProcessFromTheSamePathIsRefused)
{
    test::TempFolder folder;
    const std::string exe = "/opt/curvix/curvix";
    Holder first({QString::fromStdString(exe), folder.path()});
    ASSERT_EQ(first.answer(), "locked");
    // The same executable path in the same folder is refused while another process holds it.
    EXPECT_EQ(acquireInstanceLock(exe, folder.path().toStdString()).state,
              InstanceLock::State::TakenElsewhere);
    EXPECT_TRUE(held(acquireInstanceLock("/home/user/copy/curvix", folder.path().toStdString())))
        << "a copy at another path is another program";
    first.letGo();
    EXPECT_TRUE(held(acquireInstanceLock(exe, folder.path().toStdString())))
        << "the lock ends with its process";
    // Taking it again in the process that already holds it still reports Held.
    EXPECT_TRUE(held(acquireInstanceLock(exe, folder.path().toStdString())))
        << "held already by this process";
}

// The starts of one user meet whatever their environments say: a desktop login beside su, sudo -E,
// cron or a terminal multiplexer.
TEST(InstanceLock, TheRealProbeRefusesTheSecondStartWhateverItsEnvironment)
{
    // Without a usable home folder, the real probe has nowhere to put the lock.
    if (instanceFolder().path.empty())
        GTEST_SKIP() << "this user has no private home folder: " << instanceFolder().problem;
    test::TempFolder runtime;
    test::TempFolder home;
    Holder first({}, {{"XDG_RUNTIME_DIR", runtime.path()}});
    ASSERT_EQ(first.answer(), "locked");
    // The three other starts clear XDG_RUNTIME_DIR, point both variables at another folder, or
    // clear both. Each must still meet the first start's lock, which shows the lock's place does
    // not follow the environment.
    const std::vector<std::map<QString, QString>> others = {
        {{"XDG_RUNTIME_DIR", ""}},
        {{"XDG_RUNTIME_DIR", home.path()}, {"HOME", home.path()}},
        {{"XDG_RUNTIME_DIR", ""}, {"HOME", ""}},
    };
    for (const auto& environment : others) {
        Holder second({}, environment);
        EXPECT_EQ(second.answer(), "refused");
    }
    first.letGo();
    // Once the first start ends, a start with a different HOME takes the lock.
    Holder third({}, {{"HOME", home.path()}});
    EXPECT_EQ(third.answer(), "locked");
}

TEST(InstanceLock, APlantedSymbolicLinkIsNotFollowedAndIsTold)
{
    test::TempFolder folder;
    const std::string exe = "/opt/linked/curvix";
    const QString victim = folder.file("victim");
    ASSERT_TRUE(folder.write("victim", "keep"));
    const std::string lockPath = instanceLockPath(exe, folder.path().toStdString());
    // A link planted where the lock file goes points at a file that must stay untouched.
    ASSERT_EQ(::symlink(victim.toLocal8Bit().constData(), lockPath.c_str()), 0);
    const InstanceLock lock = acquireInstanceLock(exe, folder.path().toStdString());
    EXPECT_EQ(lock.state, InstanceLock::State::Unavailable);
    // The problem names the lock path first, so the user is told where the link is.
    EXPECT_TRUE(lock.problem.starts_with(lockPath + ": ")) << lock.problem;
    const int fd = ::open(victim.toLocal8Bit().constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // If the lock had followed the link, the victim would be locked by this process's open
    // descriptor, and this second flock would fail.
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the link's target was not locked";
    ::close(fd);
    EXPECT_EQ(folder.read("victim"), "keep");
    // An empty folder gives no place for the lock.
    EXPECT_EQ(acquireInstanceLock(exe, "").state, InstanceLock::State::Unavailable);
}

// ---- other users -----------------------------------------------------------------------------

constexpr uid_t kOtherUser = 12345;

TEST(InstanceLock, AnotherUserCanNeitherTakeItFirstNorBlockIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can act as other users";
    constexpr uid_t kUser = 23457;
    test::TempFolder parent;
    // Other users must be able to reach the home folder beneath, or the planting attempts below
    // would fail for the wrong reason.
    ASSERT_TRUE(test::openToOthers(parent));
    const std::string home = parent.file("home").toStdString();
    ASSERT_TRUE(test::makeFolderOf(kUser, home));
    // What the other user tries before this user's first start: the places of the lock are out of
    // reach; the shared temporary folder, where the lock once went, no longer counts.
    const std::string sharedFolder = "/tmp/curvix-" + std::to_string(kUser);
    std::error_code ignored;
    std::filesystem::remove_all(sharedFolder, ignored);
    // The other user first tries to make .cache in the home folder. Only EACCES counts as the
    // expected refusal; success or any other error returns 1. The user then plants a link at the
    // old shared location, and 0 means it was planted.
    const int planted = test::runAs(kOtherUser, [&] {
        if (::mkdir((home + "/.cache").c_str(), 0777) == 0 || errno != EACCES)
            return 1;
        return ::symlink("/nonexistent/elsewhere", sharedFolder.c_str()) == 0 ? 0 : 2;
    });
    EXPECT_EQ(planted, 0);

    {
        // Both starts still meet in one lock despite the planted link, so the shared temporary
        // folder plays no part.
        Holder first({"as", QString::number(kUser), QString::fromStdString(home)});
        EXPECT_EQ(first.answer(), "locked");
        Holder second({"as", QString::number(kUser), QString::fromStdString(home)});
        EXPECT_EQ(second.answer(), "refused");
    }
    struct stat st {
    };
    // lstat checks the folder itself, not anything a link might lead to.
    ASSERT_EQ(::lstat((home + "/.cache/curvix").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kUser);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "a folder only this user can write";
    std::filesystem::remove(sharedFolder, ignored);

    // A home folder that others may write is no place for it: the start says so.
    ASSERT_EQ(::chmod(home.c_str(), 0777), 0);
    // After the chmod to 0777, the home folder is writable by all, so the start is refused with
    // the home path and the access error's text.
    Holder open({"as", QString::number(kUser), QString::fromStdString(home)});
    EXPECT_EQ(open.answer().toStdString(), "unavailable " + home + ": отказано в доступе");
}

// The home folder that the user database names may be a link: root's, which the administrator
// made, is followed; another user's is not.
TEST(InstanceLock, AHomeFolderThatIsRootsLinkIsUsedAndAnotherUsersIsNot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can act as other users";
    constexpr uid_t kUser = 23458;
    struct Case {
        const char* whose;
        uid_t linkOwner;
        bool used;
    };
    // A home link owned by root is followed. The same link owned by kOtherUser makes the start
    // unavailable.
    for (const Case& c : {Case{"root's", 0, true}, Case{"another user's", kOtherUser, false}}) {
        SCOPED_TRACE(c.whose);
        test::TempFolder parent;
        ASSERT_TRUE(test::openToOthers(parent));
        const std::string real = parent.file("real").toStdString();
        ASSERT_TRUE(test::makeFolderOf(kUser, real));
        const std::string home = parent.file("home").toStdString();
        ASSERT_EQ(::symlink(real.c_str(), home.c_str()), 0);
        // lchown changes the owner of the link itself, not of the folder it points to.
        ASSERT_EQ(::lchown(home.c_str(), c.linkOwner, c.linkOwner), 0);
        Holder user({"as", QString::number(kUser), QString::fromStdString(home)});
        EXPECT_EQ(user.answer().toStdString(),
                  c.used ? "locked" : "unavailable " + home + ": отказано в доступе");
    }
}

struct FolderCase {
    const char* what;
    std::function<void(const std::string& path)> make; ///< makes the folder this user finds
    // When nonzero, the expected problem is the path of the failing level plus errorText of this
    // code.
    int error;                                         ///< 0 when it is used
};

TEST(InstanceFolder, OnlyAFolderOfThisUsersOwnIsUsed)
{
    const std::vector<FolderCase> cases = {
        {"private", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }, 0},
        {"readable by all", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); }, 0},
        {"group writable",
         [](const std::string& p) {
             ASSERT_EQ(::mkdir(p.c_str(), 0700), 0);
             ASSERT_EQ(::chmod(p.c_str(), 0770), 0);
         },
         EACCES},
        {"another user's",
         [](const std::string& p) {
             ASSERT_EQ(::mkdir(p.c_str(), 0700), 0);
             ASSERT_EQ(::chown(p.c_str(), kOtherUser, kOtherUser), 0);
         },
         EACCES},
        {"a link of this user's to a private folder",
         [](const std::string& p) {
             ASSERT_EQ(::mkdir((p + "-real").c_str(), 0700), 0);
             ASSERT_EQ(::symlink((p + "-real").c_str(), p.c_str()), 0);
         },
         0},
        {"a file",
         [](const std::string& p) { ASSERT_EQ(::close(::open(p.c_str(), O_CREAT | O_RDONLY, 0600)), 0); },
         ENOTDIR},
    };
    for (const FolderCase& c : cases) {
        // Giving a folder to another user needs root, so that case is skipped otherwise.
        if (std::string(c.what) == "another user's" && ::geteuid() != 0)
            continue;
        SCOPED_TRACE(c.what);
        // The case met by each level: the home folder, its ".cache" and the program's own folder.
        for (const std::string level : {"", "/.cache", "/.cache/curvix"}) {
            SCOPED_TRACE("level home" + level);
            test::TempFolder parent;
            const std::string home = parent.file("home").toStdString();
            if (!level.empty()) {
                ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
            }
            if (level == "/.cache/curvix") {
                ASSERT_EQ(::mkdir((home + "/.cache").c_str(), 0700), 0);
            }
            c.make(home + level);
            const InstanceFolder folder = instanceFolder(home);
            if (c.error == 0) {
                // A usable case at any level ends in the same program folder, with any missing
                // levels made.
                EXPECT_EQ(folder.path, home + "/.cache/curvix");
                EXPECT_TRUE(folder.problem.empty());
            } else {
                EXPECT_EQ(folder.path, "");
                EXPECT_EQ(folder.problem, home + level + ": " + os::errorText(c.error));
            }
        }
    }
}

TEST(InstanceFolder, IsMadeWhenMissingForThisUserAlone)
{
    test::TempFolder home;
    // A zero umask lets the 0700 checks see the mode the code itself asks for. The old mask is
    // restored right after.
    const mode_t mask = ::umask(0);
    const InstanceFolder folder = instanceFolder(home.path().toStdString());
    ::umask(mask);
    EXPECT_EQ(folder.path, home.path().toStdString() + "/.cache/curvix");
    for (const std::string made : {"/.cache", "/.cache/curvix"}) {
        struct stat st {
        };
        ASSERT_EQ(::lstat((home.path().toStdString() + made).c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    // An empty or relative home folder yields a problem instead of a path.
    EXPECT_FALSE(instanceFolder("").problem.empty()) << "no home folder, no place";
    EXPECT_FALSE(instanceFolder("relative/home").problem.empty());
}

TEST(InstanceFolder, TheEnvironmentDoesNotCount)
{
    // The result with the real environment is the baseline that both changed environments must
    // match.
    const InstanceFolder before = instanceFolder();
    test::TempFolder elsewhere;
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> home = keep("HOME");
    const std::optional<std::string> runtime = keep("XDG_RUNTIME_DIR");
    ::setenv("HOME", qPrintable(elsewhere.path()), 1);
    ::setenv("XDG_RUNTIME_DIR", qPrintable(elsewhere.path()), 1);
    const InstanceFolder moved = instanceFolder();
    ::unsetenv("HOME");
    ::unsetenv("XDG_RUNTIME_DIR");
    const InstanceFolder none = instanceFolder();
    // The original variables are restored before the checks, so a failing check does not leave the
    // process with a changed environment.
    for (const auto& [name, value] : {std::pair{"HOME", home}, std::pair{"XDG_RUNTIME_DIR", runtime}})
        if (value)
            ::setenv(name, value->c_str(), 1);
    EXPECT_EQ(moved.path, before.path);
    EXPECT_EQ(none.path, before.path);
    EXPECT_EQ(moved.problem, before.problem);
    // Nothing may be made in the folder the variables pointed to.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

} // namespace
} // namespace curvix::os
