/*
 * Lets a test program run itself again as a named child function. Each CURVIX_CHILD registers its
 * function in a static map during start-up. The parent puts the child's name in an environment
 * variable and starts its own executable. The child's main looks the name up before anything else.
 */
#include "tests/support/child.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace curvix::test
{

namespace
{
constexpr const char* kChildVariable = "CURVIX_TEST_CHILD";

std::map<std::string, ChildFunction>& children()
{
    // Created on first use, because registration runs during static initialisation of other files,
    // whose order is unspecified.
    static std::map<std::string, ChildFunction> registry;
    return registry;
}
} // namespace

bool registerChild(const char* name, ChildFunction function)
{
    // A second registration under the same name replaces the first; the true result only gives the
    // macro a static to initialise.
    children()[name] = function;
    return true;
}

int runChildIfRequested(int argc, char** argv)
{
    const char* name = std::getenv(kChildVariable);
    // An unset or empty variable means a normal test run, and -1 tells main to go on.
    if (!name || !*name)
        return -1;
    const auto found = children().find(name);
    // A name no file registered ends the child with 99.
    if (found == children().end())
        return 99;
    return found->second(argc, argv);
}

bool startChild(QProcess& process, const char* name, const QStringList& arguments,
                QProcessEnvironment environment, int timeoutMilliseconds)
{
    environment.insert(QString::fromLatin1(kChildVariable), QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    return process.waitForStarted(timeoutMilliseconds);
}

ChildResult runChild(const char* name, const QStringList& arguments, const QProcessEnvironment& environment,
                     int timeoutMilliseconds)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The caller's entries override the inherited ones, so the child keeps variables such as
    // QT_QPA_PLATFORM unless told otherwise.
    env.insert(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    ChildResult result;
    // A child that never started leaves the defaults: finished false, exitCode -1.
    if (!startChild(process, name, arguments, env, timeoutMilliseconds))
        return result;
    result.finished = process.waitForFinished(timeoutMilliseconds);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(2000);
    }
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    result.output = process.readAll();
    return result;
}

} // namespace curvix::test
