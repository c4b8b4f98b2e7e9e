#pragma once
// The single-instance probe: an exclusive lock on a file whose name is the executable's full path
// with every "/" replaced by "_", in a folder that only this user can write. The lock lives
// exactly as long as the process, so a second start from the same path finds it taken, and a copy
// elsewhere does not; no other user can take it first or make it fail.

#include <string>

namespace curvix::kit
{

/// \brief Whether the path is a folder that only this user can change: a directory itself (not a
/// link to one), owned by this user, writable neither by the group nor by others.
bool isPrivateFolder(const std::string& path);

/// \brief The folder of the lock: the runtime folder when it is private; else the user's own
/// folder "curvix-<uid>" in the shared temporary folder, made with mode 0700 when missing and used
/// only when it is private; else, when another user holds that name, ".cache/curvix" in the
/// private home folder. Empty when none of them is private.
std::string instanceFolder(const char* runtimeFolder, const std::string& sharedTemporaryFolder,
                           const char* homeFolder);
/// \brief The folder of the lock for this process: from $XDG_RUNTIME_DIR, /tmp and $HOME.
std::string instanceFolder();

/// \brief The lock file for an executable path in a folder. Names longer than the file system
/// allows keep their end and get a hash of the whole path in front.
std::string instanceLockPath(const std::string& executablePath, const std::string& folder);

/// \brief Takes the lock for the executable path; true when this process holds it now (also when it
/// held it already), false when another process holds it. The lock is kept until the process ends.
/// Without a folder, or when the lock file cannot be had as a file of this user's, there is no
/// probe: true.
bool acquireInstanceLock(const std::string& executablePath, const std::string& folder);

/// \brief The probe for this process (its own executable, the folder of the lock), run once and
/// remembered: true when another process started from the same path runs.
bool anotherInstanceRunning();

} // namespace curvix::kit
