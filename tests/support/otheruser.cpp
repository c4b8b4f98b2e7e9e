#include "tests/support/otheruser.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace curvix::test
{

int runAs(uid_t uid, const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group first: once the user is changed the process may no longer change it.
        if (::setgid(uid) != 0 || ::setuid(uid) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool openToOthers(const TempFolder& folder)
{
    return ::chmod(folder.path().toLocal8Bit().constData(), 0755) == 0;
}

bool makeFolderOf(uid_t uid, const std::string& path)
{
    return ::mkdir(path.c_str(), 0755) == 0 && ::chown(path.c_str(), uid, uid) == 0;
}

} // namespace curvix::test
