#include "platform/kit/singleinstance.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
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

bool isPrivateFolder(const std::string& path)
{
    struct stat st {
    };
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

namespace
{

// The folder, made with mode 0700 when missing, when it is private; else empty. An existing name
// is checked, never changed: in a shared folder it may be another user's.
std::string privateFolderAt(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(path) ? path : std::string();
}

} // namespace

std::string instanceFolder(const char* runtimeFolder, const std::string& sharedTemporaryFolder,
                           const char* homeFolder)
{
    if (runtimeFolder && runtimeFolder[0] == '/' && isPrivateFolder(runtimeFolder))
        return runtimeFolder;
    std::string folder = privateFolderAt(sharedTemporaryFolder + "/curvix-" + std::to_string(::geteuid()));
    // Another user has taken that name: the home folder is out of their reach.
    if (folder.empty() && homeFolder && homeFolder[0] == '/' && isPrivateFolder(homeFolder) &&
        !privateFolderAt(std::string(homeFolder) + "/.cache").empty())
        folder = privateFolderAt(std::string(homeFolder) + "/.cache/curvix");
    if (folder.empty())
        std::fprintf(stderr, "curvix: no private folder for the single-instance lock; running without it\n");
    return folder;
}

std::string instanceFolder()
{
    return instanceFolder(std::getenv("XDG_RUNTIME_DIR"), "/tmp", std::getenv("HOME"));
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
    if (folder.empty())
        return true; // no probe possible: run rather than refuse
    const std::string path = instanceLockPath(executablePath, folder);
    if (heldLocks().count(path))
        return true;
    // Only a file of this user's own, never through a link: what else stands under the name
    // neither refuses the start nor is locked in its place.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return true;
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return true;
    }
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
        return !acquireInstanceLock(self.string(), instanceFolder());
    }();
    return another;
}

} // namespace curvix::kit
