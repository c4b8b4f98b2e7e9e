#pragma once
// The single-instance probe: an exclusive lock on a file in the runtime folder whose name is the
// executable's full path with every "/" replaced by "_". The lock lives exactly as long as the
// process, so a second start from the same path finds it taken, and a copy elsewhere does not.

#include <string>

namespace curvix::kit
{

/// \brief The runtime folder: $XDG_RUNTIME_DIR when set and a folder, else /tmp.
std::string runtimeFolder();

/// \brief The lock file for an executable path in a folder. Names longer than the file system
/// allows keep their end and get a hash of the whole path in front.
std::string instanceLockPath(const std::string& executablePath, const std::string& folder);

/// \brief Takes the lock for the executable path; true when this process holds it now (also when it
/// held it already), false when another process holds it. The lock is kept until the process ends.
bool acquireInstanceLock(const std::string& executablePath, const std::string& folder);

/// \brief The probe for this process (its own executable, the runtime folder), run once and
/// remembered: true when another process started from the same path runs.
bool anotherInstanceRunning();

} // namespace curvix::kit
