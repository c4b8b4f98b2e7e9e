#include "platform/kit/singleinstance.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace curvix::kit
{

namespace
{

// File name length the common file systems allow.
constexpr std::size_t kMaxFileName = 255;

// Locks this process holds, by lock file; their descriptors stay open until the process ends,
// and close-on-exec keeps them out of the programs it starts.
std::map<std::string, int>& heldLocks()
{
    static std::map<std::string, int> locks;
    return locks;
}

} // namespace

std::string runtimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    if (runtime && runtime[0] == '/' && std::filesystem::is_directory(runtime, error))
        return runtime;
    return "/tmp";
}

std::string instanceLockPath(const std::string& executablePath, const std::string& folder)
{
    std::string name = executablePath;
    for (char& c : name)
        if (c == '/')
            c = '_';
    if (name.size() > kMaxFileName) {
        char hash[24];
        std::snprintf(hash, sizeof hash, "%016zx_", std::hash<std::string>{}(executablePath));
        const std::size_t keep = kMaxFileName - std::string(hash).size();
        name = hash + name.substr(name.size() - keep);
    }
    return folder + "/" + name;
}

bool acquireInstanceLock(const std::string& executablePath, const std::string& folder)
{
    const std::string path = instanceLockPath(executablePath, folder);
    if (heldLocks().count(path))
        return true;
    // No symbolic links: in a shared folder such as /tmp a planted link must not make us create or
    // lock another file. Only the user may open the file, so other users' instances do not count.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return true; // no probe possible: run rather than refuse
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        return !taken;
    }
    heldLocks()[path] = fd;
    return true;
}

bool anotherInstanceRunning()
{
    static const bool another = [] {
        std::error_code error;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error)
            return false;
        return !acquireInstanceLock(self.string(), runtimeFolder());
    }();
    return another;
}

} // namespace curvix::kit
