#pragma once
// Child processes of a test program: a test starts its own program again to run a registered child
// function, for behaviour that ends the process (the error handler) or needs a second process
// (the single-instance lock). The child runs before any QApplication exists and makes its own.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

class QProcess;

namespace curvix::test
{

using ChildFunction = int (*)(int argc, char** argv);

/// \brief Registers a child function under a name; used through CURVIX_CHILD.
bool registerChild(const char* name, ChildFunction function);

/// \brief When this process was started as a child, runs its function and returns its exit code;
/// -1 otherwise. Called by the test programs' main before anything else.
int runChildIfRequested(int argc, char** argv);

struct ChildResult {
    bool finished = false; ///< false: it did not end in time and was killed
    int exitCode = -1;
    bool crashed = false;
    QByteArray output; ///< standard output and error together
};

/// \brief Starts this test program in `process` as the child `name` with the arguments and the
/// whole environment given, and waits until it runs; false when it did not start. The caller talks
/// to it and ends it.
bool startChild(QProcess& process, const char* name, const QStringList& arguments,
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                int timeoutMilliseconds = 10000);

/// \brief Starts this test program as the child `name` with the arguments and extra environment,
/// and waits for it to end.
ChildResult runChild(const char* name, const QStringList& arguments = {},
                     const QProcessEnvironment& environment = {}, int timeoutMilliseconds = 20000);

} // namespace curvix::test

/// Defines a child function: CURVIX_CHILD(name) { ...; return exitCode; } with argc and argv
/// (the child's own arguments follow argv[0]).
#define CURVIX_CHILD(name)                                                                                   \
    static int name##_child(int argc, char** argv);                                                          \
    [[maybe_unused]] static const bool name##_registered =                                                   \
        ::curvix::test::registerChild(#name, name##_child);                                                  \
    static int name##_child([[maybe_unused]] int argc, [[maybe_unused]] char** argv)
