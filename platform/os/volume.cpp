/*
 * Answers questions about a volume from the system's own tables, keeping no state between calls.
 * Each call rereads /proc/self/mountinfo into Mount records and picks one: the mount made last
 * exactly at a root path, or the deepest mount holding the current folder. volumeInformation then
 * adds statvfs data and the label and UUID found under /dev/disk. driveType classifies the mount
 * by its file-system name first, then by its block device's entry under /sys/dev/block.
 */
#include "platform/os/volume.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace curvix::os
{

namespace
{

namespace fs = std::filesystem;

// One line of mountinfo, with its paths unescaped; major and minor stay 0 when the device field
// has no colon.
struct Mount {
    std::string mountPoint;
    std::string fileSystem;
    std::string source;
    unsigned major = 0;
    unsigned minor = 0;
};

// Escapes of single bytes: mountinfo writes blanks, tabs, newlines and backslashes of paths as
// \ooo (base 8), udev writes unsafe bytes of labels in link names as \xHH (base 16). A backslash
// without a whole escape after it stays as it is.
std::string unescape(const std::string& text, int base)
{
    const std::string mark = base == 8 ? "\\" : "\\x";
    const std::size_t digits = base == 8 ? 3 : 2;
    const auto isDigit = [base](char c) {
        return base == 8 ? c >= '0' && c <= '7' : std::isxdigit(static_cast<unsigned char>(c)) != 0;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t first = i + mark.size();
        // An escape is taken only when the mark is followed by enough digits of the base, so each
        // stoi below gets valid digits. For example, "a\040b" in base 8 gives "a b", while "a\04"
        // stays as it is.
        if (text.compare(i, mark.size(), mark) == 0 && first + digits <= text.size() &&
            std::all_of(text.begin() + static_cast<std::ptrdiff_t>(first),
                        text.begin() + static_cast<std::ptrdiff_t>(first + digits), isDigit)) {
            out += static_cast<char>(std::stoi(text.substr(first, digits), nullptr, base));
            i = first + digits;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::vector<Mount> readMounts()
{
    std::vector<Mount> mounts;
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint;
        // Lines missing any of the first five fields are skipped.
        if (!(fields >> id >> parent >> device >> root >> mountPoint))
            continue;
        std::string word;
        // Skips the mount options and the optional fields of any count, up to the "-" separator
        // after which the file-system type and source follow.
        while (fields >> word && word != "-") {
        }
        Mount m;
        if (!(fields >> m.fileSystem >> m.source))
            continue;
        m.mountPoint = unescape(mountPoint, 8);
        m.source = unescape(m.source, 8);
        // For example, a device field of "8:1" gives major 8 and minor 1.
        const auto colon = device.find(':');
        if (colon != std::string::npos) {
            m.major = static_cast<unsigned>(std::strtoul(device.substr(0, colon).c_str(), nullptr, 10));
            m.minor = static_cast<unsigned>(std::strtoul(device.substr(colon + 1).c_str(), nullptr, 10));
        }
        mounts.push_back(std::move(m));
    }
    return mounts;
}

// Every link in the path is resolved; nothing comes back when any part of the path is missing.
std::optional<std::string> realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        return std::nullopt;
    return std::string(resolved);
}

std::optional<std::string> currentFolder()
{
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer))
        return std::nullopt;
    return realPath(buffer);
}

bool contains(const std::string& mountPoint, const std::string& path)
{
    // A mount point counts only at a whole path component. For example, "/home" holds "/home/a"
    // but not "/homework", since the byte after the prefix must be '/'.
    if (mountPoint == "/" || mountPoint == path)
        return true;
    return path.size() > mountPoint.size() && path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           path[mountPoint.size()] == '/';
}

// The volume a root path names: the mount made last exactly there (it hides the earlier ones).
// Without a root path, the volume holding the current folder.
std::optional<Mount> findMount(const std::optional<std::string>& root)
{
    const std::vector<Mount> mounts = readMounts();
    if (root) {
        // An empty root path names no mount, rather than standing for the current folder.
        if (root->empty())
            return std::nullopt;
        const auto path = realPath(*root);
        if (!path)
            return std::nullopt;
        std::optional<Mount> found;
        for (const Mount& m : mounts)
            if (m.mountPoint == *path)
                found = m;
        return found;
    }
    const auto here = currentFolder();
    if (!here)
        return std::nullopt;
    std::optional<Mount> found;
    for (const Mount& m : mounts)
        if (contains(m.mountPoint, *here) && (!found || m.mountPoint.size() >= found->mountPoint.size()))
            found = m;
    return found;
}

// The block device behind a mount: the source when it is a device node, else the mount's own
// device number when that is a real one (major 0 is the kernel's anonymous devices).
std::optional<dev_t> blockDevice(const Mount& m)
{
    struct stat st {
    };
    if (m.source.rfind("/dev/", 0) == 0 && ::stat(m.source.c_str(), &st) == 0 && S_ISBLK(st.st_mode))
        return st.st_rdev;
    if (m.major != 0)
        return makedev(m.major, m.minor);
    return std::nullopt;
}

std::optional<std::string> deviceNodeTarget(const Mount& m)
{
    if (m.source.rfind("/dev/", 0) != 0)
        return std::nullopt;
    // Resolving the source lets a source given as a link, such as one under /dev/disk, compare
    // equal to the entries' resolved targets.
    return realPath(m.source);
}

// The name under /dev/disk/<folder>/ whose link leads to the mount's device.
std::optional<std::string> diskLinkName(const Mount& m, const char* folder)
{
    const auto device = deviceNodeTarget(m);
    if (!device)
        return std::nullopt;
    std::error_code error;
    // On an error the iterator is already at its end, so a missing folder simply finds no name.
    for (const auto& entry : fs::directory_iterator(fs::path("/dev/disk") / folder, error)) {
        const auto target = realPath(entry.path().string());
        if (target && *target == *device)
            return unescape(entry.path().filename().string(), 16);
    }
    return std::nullopt;
}

std::string cut(std::string text)
{
    // This keeps at most kVolumeNameBuffer - 1 bytes, which leaves room for the final zero.
    if (text.size() > kVolumeNameBuffer - 1)
        text.resize(kVolumeNameBuffer - 1);
    return text;
}

bool isOneOf(const std::string& word, std::initializer_list<const char*> list)
{
    return std::any_of(list.begin(), list.end(), [&](const char* item) { return word == item; });
}

std::int32_t flagsFor(const Mount& m, const struct statvfs& st)
{
    std::int32_t flags = 0;
    // msdos gets no flags, and vfat and exfat keep case but search without it. Every other type is
    // counted as case-sensitive.
    if (m.fileSystem == "msdos")
        flags = 0;
    else if (isOneOf(m.fileSystem, {"vfat", "exfat"}))
        flags = kCasePreservedNames | kUnicodeOnDisk;
    else
        flags = kCaseSensitiveSearch | kCasePreservedNames | kUnicodeOnDisk;
    if (st.f_flag & ST_RDONLY)
        flags |= kReadOnlyVolume;
    return flags;
}

std::string readFirstWord(const fs::path& file)
{
    // The result is empty when the file cannot be read.
    std::ifstream in(file);
    std::string word;
    in >> word;
    return word;
}

} // namespace

std::optional<std::uint32_t> serialFromUuid(const std::string& uuid)
{
    std::string hex;
    // Dashes are dropped wherever they stand, and any other byte that is not a hex digit refuses
    // the whole text.
    for (char c : uuid) {
        if (c == '-')
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        hex += c;
    }
    std::string digits;
    // For example, "ABCD-1234" gives 0xABCD1234, "0123456789ABCDEF" gives 0x89ABCDEF, and a
    // 32-digit UUID gives its first 8 digits. Eight hex digits always fit in 32 bits, so stoul
    // cannot overflow here.
    if (hex.size() == 8)
        digits = hex;
    else if (hex.size() == 16)
        digits = hex.substr(8);
    else if (hex.size() > 16)
        digits = hex.substr(0, 8);
    else
        return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
}

std::optional<VolumeInfo> volumeInformation(const std::optional<std::string>& root)
{
    const auto mount = findMount(root);
    if (!mount)
        return std::nullopt;
    struct statvfs st {
    };
    if (::statvfs(mount->mountPoint.c_str(), &st) != 0)
        return std::nullopt;
    VolumeInfo info;
    info.name = cut(diskLinkName(*mount, "by-label").value_or(std::string()));
    // The low 32 bits of the file-system id serve as the serial unless a by-uuid link for the
    // device yields one.
    std::uint32_t serial = static_cast<std::uint32_t>(st.f_fsid & 0xFFFFFFFFu);
    if (const auto uuid = diskLinkName(*mount, "by-uuid"))
        serial = serialFromUuid(*uuid).value_or(serial);
    // Serials of 0x80000000 and above come out negative.
    info.serial = static_cast<std::int32_t>(serial);
    // The limit is clamped so that it fits the signed 32-bit field.
    info.longestComponent = static_cast<std::int32_t>(std::min<unsigned long>(st.f_namemax, INT32_MAX));
    info.flags = flagsFor(*mount, st);
    info.fileSystem = cut(mount->fileSystem);
    return info;
}

DriveType driveType(const std::optional<std::string>& root)
{
    const auto mount = findMount(root);
    if (!mount)
        return DriveType::NoRootDir;
    const std::string& type = mount->fileSystem;
    // These checks go by the file-system type alone, so network and memory file systems are
    // classified without looking for a device.
    if (isOneOf(type, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs", "9p",
                       "fuse.sshfs", "davfs", "fuse.davfs2"}))
        return DriveType::Remote;
    if (isOneOf(type, {"iso9660", "udf"}))
        return DriveType::CdRom;
    if (isOneOf(type, {"tmpfs", "ramfs"}))
        return DriveType::RamDisk;
    if (const auto device = blockDevice(*mount)) {
        std::error_code error;
        // The canonical sysfs path is the device's place in the device tree, for example a
        // partition folder "sda1" inside its disk folder "sda".
        fs::path node = fs::canonical(fs::path("/sys/dev/block") / (std::to_string(major(*device)) + ":" +
                                                                    std::to_string(minor(*device))),
                                      error);
        if (error)
            return DriveType::Unknown;
        // A partition's removable flag is its disk's.
        if (fs::exists(node / "partition"))
            node = node.parent_path();
        const std::string name = node.filename().string();
        // Names beginning with "sr" are optical drives, and "zram" and "ram" are memory-backed
        // block devices.
        if (name.rfind("sr", 0) == 0)
            return DriveType::CdRom;
        if (name.rfind("zram", 0) == 0 || name.rfind("ram", 0) == 0)
            return DriveType::RamDisk;
        // A missing or unreadable removable file reads as empty and so counts as Fixed.
        return readFirstWord(node / "removable") == "1" ? DriveType::Removable : DriveType::Fixed;
    }
    // An overlay's layers lie on the machine's own disks.
    if (type == "overlay")
        return DriveType::Fixed;
    // A mount with no block device, whose type is none of those named above, cannot be classified.
    return DriveType::Unknown;
}

} // namespace curvix::os
