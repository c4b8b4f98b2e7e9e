#pragma once
// The program's file operations on the user's files: reading a file whole, replacing one as a
// whole, creating one only when its name is free, and checking a folder before writing into it.
// Each gives back the system's error number of what went wrong (0 when all went well), so that
// the caller can word the reason without asking the file system a second time.

#include <chrono>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace curvix::os
{

/// What a name that is a symbolic link stands for.
enum class LinkRule {
    /// The link is a name like any other: a write replaces the link itself by the new file, a read
    /// does not follow it (ELOOP). For files the program makes afresh, such as an export.
    Replace,
    /// The link is left alone and the operation fails with ELOOP; for a file the program keeps
    /// for itself in its folder, such as its error log.
    Refuse,
    /// A link that the running user owns is the user's choice and is followed, link after link;
    /// a link of another user's is a trap and is neither read nor written through (EACCES), nor
    /// is a file of another user's that has further hard names. What the name or the links lead
    /// to must be a regular file: a pipe or a device is neither read nor replaced (EINVAL). For
    /// the user's own files.
    FollowOwn,
};

/// Whose symbolic links may be followed.
enum class LinkOwners {
    /// The running user's own links only.
    User,
    /// The running user's and root's: root's links are the system's own (a home folder that the
    /// administrator placed elsewhere), never planted by another user.
    UserAndRoot,
};

/// \brief Whether a symbolic link that lstat described may be followed: a link of the running
/// user's is the user's choice; root's are followed as `owners` says; a link of any other user's
/// is a trap and is never followed.
[[nodiscard]] bool mayFollowLink(const struct stat& link, LinkOwners owners);

/// \brief Writes all bytes to `fd`, however many calls the system takes for them and whatever
/// signals interrupt them: 0, or the error of the call that was refused (EIO when the system
/// takes nothing without saying why).
[[nodiscard]] int writeAll(int fd, std::string_view bytes);

struct ReadResult {
    std::string bytes;
    int error = 0; ///< 0 when `bytes` is the whole file
};

/// \brief The whole content of a regular file. Never waits on a pipe or a device: anything else
/// than a regular file fails, a folder with EISDIR, the rest with EINVAL; a missing file with
/// ENOENT; a link as `links` says.
[[nodiscard]] ReadResult readRegularFile(const std::string& fileName, LinkRule links);

/// \brief Replaces the file by the bytes as a whole: written beside it under a name of its own,
/// synced, then renamed over it, so that a write that fails part way (a full disk) leaves the old
/// file as it was and nothing beside it. An existing file keeps its permissions; a new one gets
/// what the umask leaves of 0666. The process' umask is never changed.
///
/// Refused without touching anything: a folder of that name (EISDIR) and an existing regular file
/// without write permission (EACCES), also for a user whom the permissions would not stop.
///
/// Under `Refuse` and `FollowOwn` a file of the user's own is written in place, so that it stays
/// the file it is, when it has further hard names, and when its folder refuses a new file but
/// the file itself can be written.
[[nodiscard]] int replaceFile(const std::string& fileName, std::string_view bytes, LinkRule links);

/// \brief Adds the bytes at the end of a regular file, made (with `headerWhenEmpty` first, in one
/// write with the bytes) when it is missing or empty. A link is never followed (ELOOP), a folder
/// (EISDIR) or anything else that is no regular file (EINVAL) is refused without waiting on it.
///
/// Appenders in any number of processes take turns by the file's lock, held from reading the size
/// to the sync: what one of them was told is written stays, one head is written, and a write that
/// fails part way (a full disk) cuts the file back to what the others left, never longer. The
/// lock is waited for `lockWait` at most, as anyone who may read the file may hold it; then the
/// bytes are not added (EWOULDBLOCK).
[[nodiscard]] int appendToFile(const std::string& fileName, std::string_view bytes,
                               std::string_view headerWhenEmpty,
                               std::chrono::milliseconds lockWait = std::chrono::seconds(10));

/// \brief Creates the file with the bytes when no name of that kind exists: an existing file, a
/// folder and any link (also one that points nowhere) are left untouched (EEXIST). A write that
/// fails part way removes the file again, so that a later call can try anew.
[[nodiscard]] int createFileWhenMissing(const std::string& fileName, std::string_view bytes);

/// \brief Whether the name stands for a folder: 0 for a folder, and for a link of the running
/// user's to one; EACCES for a link of another user's (followed nowhere), ENOTDIR for anything
/// else, else the system's error (ENOENT for a missing one). No permission is checked: whether a
/// file may be written there, the write itself tells.
[[nodiscard]] int checkFolder(const std::string& folder);

/// \brief Creates the folder (one level) when its name is free: 0 when it was made, else the
/// system's error; EEXIST when something of that name exists, whatever it is.
[[nodiscard]] int makeFolder(const std::string& folder);

/// \brief The reason for an error number of the operations above, in Russian whatever the
/// user's locale, to follow "...: " in a message; "ошибка <number>" for a number without words.
std::string errorText(int error);

} // namespace curvix::os
