#pragma once
// What this system says about the volume (mounted file system) behind a root path: its label, a
// serial number, the longest name component, flags, the file-system name, and the kind of drive.
// A root path is a mount point ("/", "/dev/shm", "/media/stick/"); a path inside a file system
// that is not where it is mounted is no root path. No root path means the file system of the
// current folder.

#include <cstdint>
#include <optional>
#include <string>

namespace curvix::os
{

/// File-system flags, with the bit values of the drive-information calls the library's callers know.
inline constexpr std::int32_t kCaseSensitiveSearch = 0x00000001;
inline constexpr std::int32_t kCasePreservedNames = 0x00000002;
inline constexpr std::int32_t kUnicodeOnDisk = 0x00000004;
inline constexpr std::int32_t kReadOnlyVolume = 0x00080000;

/// Names are cut to what a buffer of this many bytes holds with its final zero.
inline constexpr std::size_t kVolumeNameBuffer = 260;

struct VolumeInfo {
    std::string name;                  ///< the volume label, "" when the volume has none
    std::int32_t serial = 0;           ///< 32 bits of the volume's identity, as a signed number
    std::int32_t longestComponent = 0; ///< the longest file-name component allowed
    std::int32_t flags = 0;            ///< the k... flags above
    std::string fileSystem;            ///< the system's name of the file system ("ext4", "tmpfs")
};

/// \brief The information of the volume mounted at the root path (the current folder's volume
/// when none is given); nothing when no volume is mounted exactly there or it cannot be read.
std::optional<VolumeInfo> volumeInformation(const std::optional<std::string>& root);

enum class DriveType : int {
    Unknown = 0,   ///< the type cannot be determined
    NoRootDir = 1, ///< no volume is mounted at the root path
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

/// \brief The kind of drive of the volume mounted at the root path (the current folder's when none).
DriveType driveType(const std::optional<std::string>& root);

/// \brief The 32-bit serial that a file-system UUID stands for: "ABCD-1234" (8 hex digits) as is,
/// 16 hex digits by their last 8, a longer UUID by its first 8; nothing for other texts.
std::optional<std::uint32_t> serialFromUuid(const std::string& uuid);

} // namespace curvix::os
