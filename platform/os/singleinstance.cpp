#include "platform/os/singleinstance.h"

#include "platform/os/files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace curvix::os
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

// 0 when the path is a private folder, else why not: ENOTDIR for anything that is no folder,
// EACCES for a folder that another user owns or may write, or for another user's link.
int privateFolderError(const std::string& path)
{
    struct stat st {
    };
    if (path.empty())
        return ENOENT;
    if (::lstat(path.c_str(), &st) != 0)
        return errno;
    if (S_ISLNK(st.st_mode)) {
        // The home folder that the user database names may be a link the administrator made.
        if (!mayFollowLink(st, LinkOwners::UserAndRoot))
            return EACCES;
        if (::stat(path.c_str(), &st) != 0)
            return errno;
    }
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 ? 0 : EACCES;
}

std::string problemAt(const std::string& path, int error)
{
    return path + ": " + errorText(error);
}

// The folder, made with mode 0700 when missing, when it is private; else why not. An existing
// name is checked, never changed.
std::string privateFolderAt(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return problemAt(path, errno);
    const int error = privateFolderError(path);
    return error == 0 ? std::string() : problemAt(path, error);
}

} // namespace

bool isPrivateFolder(const std::string& path)
{
    return privateFolderError(path) == 0;
}

InstanceFolder instanceFolder(const std::string& home)
{
    if (home.empty() || home.front() != '/')
        return {{}, problemAt(home.empty() ? std::string("~") : home, ENOENT)};
    if (const int error = privateFolderError(home))
        return {{}, problemAt(home, error)};
    const std::string base = home.back() == '/' ? home : home + "/";
    for (const std::string& folder : {base + ".cache", base + ".cache/curvix"})
        if (std::string problem = privateFolderAt(folder); !problem.empty())
            return {{}, std::move(problem)};
    return {base + ".cache/curvix", {}};
}

InstanceFolder instanceFolder()
{
    const uid_t uid = ::geteuid();
    std::vector<char> buffer(16384);
    struct passwd entry {
    };
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {{}, problemAt("~ (uid " + std::to_string(uid) + ")", ENOENT)};
    return instanceFolder(std::string(found->pw_dir));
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

InstanceLock acquireInstanceLock(const std::string& executablePath, const std::string& folder)
{
    using State = InstanceLock::State;
    if (folder.empty())
        return {State::Unavailable, problemAt("~/.cache/curvix", ENOENT)};
    const std::string path = instanceLockPath(executablePath, folder);
    if (heldLocks().count(path))
        return {State::Held, {}};
    // Only a file of this user's own, never through a link: what else stands under the name is
    // neither locked in its place nor taken for a running instance.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return {State::Unavailable, problemAt(path, errno)};
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return {State::Unavailable, problemAt(path, EACCES)};
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return {State::TakenElsewhere, {}};
        return {State::Unavailable, problemAt(path, error)};
    }
    heldLocks()[path] = fd;
    return {State::Held, {}};
}

const InstanceProbe& instanceProbe()
{
    static const InstanceProbe probe = [] {
        std::error_code error;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error)
            return InstanceProbe{false, problemAt("/proc/self/exe", error.value())};
        const InstanceFolder folder = instanceFolder();
        if (folder.path.empty())
            return InstanceProbe{false, folder.problem};
        const InstanceLock lock = acquireInstanceLock(self.string(), folder.path);
        return InstanceProbe{lock.state == InstanceLock::State::TakenElsewhere, lock.problem};
    }();
    return probe;
}

bool anotherInstanceRunning()
{
    return instanceProbe().anotherRunning;
}

} // namespace curvix::os
