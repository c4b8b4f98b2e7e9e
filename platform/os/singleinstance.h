#pragma once
// The single-instance probe: an exclusive lock on a file whose name is the executable's full path
// with every "/" replaced by "_", in the folder ".cache/curvix" of the user's home folder as the
// user database gives it. Its place depends on the user id alone, whatever the environment of a
// start says (a desktop login, su, sudo -E, cron, a terminal multiplexer), and lies in a folder
// that only this user can write, so no other user can take it first. The lock lives exactly as
// long as the process: a second start from the same path finds it taken, a copy elsewhere does not.

#include <string>

namespace curvix::os
{

/// \brief Whether the path is a folder that only this user can change: a directory owned by this
/// user, writable neither by the group nor by others; or a link of this user's or root's to one
/// (mayFollowLink with LinkOwners::UserAndRoot).
bool isPrivateFolder(const std::string& path);

/// Where the lock goes, or why it cannot go anywhere.
struct InstanceFolder {
    std::string path;    ///< empty when there is no such folder
    std::string problem; ///< when `path` is empty: the folder that failed and the system's reason
};

/// \brief The folder of the lock for the home folder `home`: "<home>/.cache/curvix", each level
/// made with mode 0700 when missing and used only when it is private (the home folder itself
/// included).
InstanceFolder instanceFolder(const std::string& home);
/// \brief The folder of the lock for this process: from the home folder that the user database
/// gives for its user id; no environment variable counts.
InstanceFolder instanceFolder();

/// \brief The lock file for an executable path in a folder. Names longer than the file system
/// allows keep their end and get a hash of the whole path in front.
std::string instanceLockPath(const std::string& executablePath, const std::string& folder);

/// What taking the lock found.
struct InstanceLock {
    enum class State {
        Held,           ///< this process holds it (also when it held it already)
        TakenElsewhere, ///< another process started from the same path holds it
        Unavailable,    ///< no lock could be had: `problem` says where and why
    };
    State state = State::Unavailable;
    std::string problem;
};

/// \brief Takes the lock for the executable path in the folder and keeps it until the process
/// ends. The lock file is a file of this user's own, never reached through a link.
InstanceLock acquireInstanceLock(const std::string& executablePath, const std::string& folder);

/// The probe's finding for this process.
struct InstanceProbe {
    bool anotherRunning = false; ///< another process started from the same path runs
    std::string problem;         ///< not empty when no probe was possible: where and why
};

/// \brief The probe for this process (its own executable, the folder of the lock), run once and
/// remembered.
const InstanceProbe& instanceProbe();

/// \brief Whether another process started from the same path runs (the probe's first finding).
bool anotherInstanceRunning();

} // namespace curvix::os
