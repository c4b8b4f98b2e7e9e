#include "platform/kit/singleinstance.h"
#include "tests/support/tempfolder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/support/child.h"

namespace curvix::kit
{
namespace
{

// Takes the lock (arguments: executable path and folder, or none for the real probe), says whether
// it got it, and holds it until its standard input closes.
CURVIX_CHILD(holdInstanceLock)
{
    const bool got = argc >= 3 ? acquireInstanceLock(argv[1], argv[2]) : !anotherInstanceRunning();
    std::printf("%s\n", got ? "locked" : "refused");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

// A child process holding (or failing to take) a lock until it is let go.
class Holder
{
  public:
    explicit Holder(const QStringList& arguments, const QString& runtimeFolder = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CURVIX_TEST_CHILD", "holdInstanceLock");
        if (!runtimeFolder.isEmpty())
            env.insert("XDG_RUNTIME_DIR", runtimeFolder);
        process_.setProcessEnvironment(env);
        process_.start(QCoreApplication::applicationFilePath(), arguments);
        process_.waitForStarted(10000);
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        answer_ = process_.readLine().trimmed();
    }
    ~Holder() { letGo(); }
    const QByteArray& answer() const { return answer_; }
    void letGo()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.closeWriteChannel();
        process_.waitForFinished(10000);
    }

  private:
    QProcess process_;
    QByteArray answer_;
};

TEST(InstanceLockPath, IsTheExecutablePathWithSlashesReplaced)
{
    EXPECT_EQ(instanceLockPath("/work/build/app/curvix", "/run/user/1000"),
              "/run/user/1000/_work_build_app_curvix");
}

TEST(InstanceLockPath, OverlongPathsStayWithinAFileNameAndApart)
{
    const std::string a = "/" + std::string(300, 'a') + "/curvix";
    const std::string b = "/" + std::string(300, 'b') + "/curvix";
    const std::string nameA = instanceLockPath(a, "/tmp").substr(5);
    const std::string nameB = instanceLockPath(b, "/tmp").substr(5);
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
    EXPECT_TRUE(acquireInstanceLock("/home/user/copy/curvix", folder.path().toStdString()))
        << "a copy at another path is another program";
    first.letGo();
    EXPECT_TRUE(acquireInstanceLock(exe, folder.path().toStdString())) << "the lock ends with its process";
    EXPECT_TRUE(acquireInstanceLock(exe, folder.path().toStdString())) << "held already by this process";
}

TEST(InstanceLock, TheRealProbeRefusesTheSecondStartOfThisProgram)
{
    test::TempFolder runtime;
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
    ASSERT_EQ(::symlink(victim.toLocal8Bit().constData(),
                        instanceLockPath(exe, folder.path().toStdString()).c_str()),
              0);
    EXPECT_TRUE(acquireInstanceLock(exe, folder.path().toStdString()))
        << "no probe possible: the program runs";
    const int fd = ::open(victim.toLocal8Bit().constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the link's target was not locked";
    ::close(fd);
    EXPECT_EQ(folder.read("victim"), "keep");
}

} // namespace
} // namespace curvix::kit
