#include "platform/os/files.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace curvix::os
{

namespace
{

// More links in a row than this are a loop, as the system itself counts them.
constexpr int kMaxLinks = 40;

std::string folderOf(const std::string& fileName)
{
    const auto slash = fileName.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : fileName.substr(0, slash);
}

struct Resolved {
    std::string path;
    int error = 0;
};

// The name a chain of the running user's own links leads to (the name itself when it is no
// link, also when nothing of that name exists). A link of another user's anywhere in the chain
// ends it with EACCES: it is not followed.
Resolved followOwnLinks(std::string path)
{
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st {
        };
        if (::lstat(path.c_str(), &st) != 0)
            return errno == ENOENT ? Resolved{path, 0} : Resolved{path, errno};
        if (!S_ISLNK(st.st_mode))
            return {path, 0};
        if (!mayFollowLink(st, LinkOwners::User))
            return {path, EACCES};
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        if (n < 0)
            return {path, errno};
        if (static_cast<std::size_t>(n) >= sizeof target)
            return {path, ENAMETOOLONG};
        std::string next(target, static_cast<std::size_t>(n));
        if (next.empty())
            return {path, ENOENT};
        if (next.front() != '/')
            next = folderOf(path) + "/" + next;
        path = std::move(next);
    }
    return {path, ELOOP};
}

// The name the operation acts on under the link rule.
Resolved nameToUse(const std::string& fileName, LinkRule links)
{
    if (fileName.empty())
        return {fileName, ENOENT};
    if (fileName.back() == '/')
        return {fileName, EISDIR};
    return links == LinkRule::FollowOwn ? followOwnLinks(fileName) : Resolved{fileName, 0};
}

// The error of a name that stands for no regular file: a folder, or anything else (a pipe, a
// device, a socket), which is neither read nor written as a file.
int notRegularError(const struct stat& st)
{
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

// Another user's file with further hard names: one of those names may have been planted here.
bool isSharedForeignFile(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_nlink > 1 && st.st_uid != ::geteuid();
}

// The one rule of a file that is not replaced: a regular file that no write permission allows,
// also for a user whom the permissions would not stop.
bool isReadOnly(const std::string& fileName, const struct stat& st)
{
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(fileName.c_str(), W_OK) != 0;
}

int closeKeepingError(int fd, int error)
{
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// The whole file written into the file that stands under the name now, kept the file it is;
// the one that `existing` describes, never another one put there meanwhile.
int writeInPlace(const std::string& fileName, const struct stat& existing, std::string_view bytes)
{
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat st {
    };
    if (::fstat(fd, &st) != 0)
        return closeKeepingError(fd, errno);
    if (st.st_dev != existing.st_dev || st.st_ino != existing.st_ino || !S_ISREG(st.st_mode))
        return closeKeepingError(fd, EAGAIN);
    // The room is taken before the first byte changes, so that a full disk refuses the write
    // while the old content is still whole; the old tail goes only once the new bytes stand.
    const auto size = static_cast<off_t>(bytes.size());
    int error = size > 0 ? ::posix_fallocate(fd, 0, size) : 0;
    if (error == 0)
        error = writeAll(fd, bytes);
    if (error == 0 && ::ftruncate(fd, size) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    return closeKeepingError(fd, error);
}

// Creates a file under a new name of its own in the folder, as mkstemp does, but with `mode`, to
// which the kernel applies the umask: learning the umask would mean setting it, and it belongs to
// the whole process, whose other threads may create files meanwhile. The descriptor, or -1 with
// errno set; `name` is the file's name.
int createTemporary(const std::string& folder, mode_t mode, std::string& name)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Names nobody can guess ahead, so that nobody can take them all first.
        unsigned char random[8];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME, &now);
            const auto mixed = static_cast<unsigned long long>(now.tv_nsec) ^
                               (static_cast<unsigned long long>(::getpid()) << 32) ^
                               static_cast<unsigned long long>(attempt);
            std::memcpy(random, &mixed, sizeof random);
        }
        name = folder + (folder.back() == '/' ? "" : "/") + ".curvix-";
        for (const unsigned char r : random)
            name += kLetters[r % (sizeof kLetters - 1)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Takes the file's exclusive lock, waiting at most `wait` for another holder to give it up: 0, or
// EWOULDBLOCK when the wait was in vain.
int lockExclusive(int fd, std::chrono::milliseconds wait)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return errno;
        if (std::chrono::steady_clock::now() >= until)
            return EWOULDBLOCK;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void syncFolder(const std::string& folder)
{
    // Makes the rename itself lasting; a file system that cannot sync a folder keeps it anyway.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool mayFollowLink(const struct stat& link, LinkOwners owners)
{
    return link.st_uid == ::geteuid() || (owners == LinkOwners::UserAndRoot && link.st_uid == 0);
}

int writeAll(int fd, std::string_view bytes)
{
    const char* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

ReadResult readRegularFile(const std::string& fileName, LinkRule links)
{
    const Resolved name = nameToUse(fileName, links);
    if (name.error != 0)
        return {{}, name.error};
    struct stat st {
    };
    // Looked at before it is opened: opening a device may already act on it.
    if (::lstat(name.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return {{}, notRegularError(st)};
    const int fd = ::open(name.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return {{}, errno};
    if (::fstat(fd, &st) != 0)
        return {{}, closeKeepingError(fd, errno)};
    if (!S_ISREG(st.st_mode))
        return {{}, closeKeepingError(fd, notRegularError(st))};
    if (links == LinkRule::FollowOwn && isSharedForeignFile(st))
        return {{}, closeKeepingError(fd, EACCES)};

    ReadResult result;
    if (st.st_size > 0)
        result.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.error = errno;
            result.bytes.clear();
            break;
        }
        if (n == 0)
            break;
        result.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    result.error = closeKeepingError(fd, result.error);
    return result;
}

int replaceFile(const std::string& fileName, std::string_view bytes, LinkRule links)
{
    const Resolved name = nameToUse(fileName, links);
    if (name.error != 0)
        return name.error;
    const std::string& target = name.path;

    struct stat existing {
    };
    bool regular = false;
    mode_t mode = 0;
    if (::lstat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return EISDIR;
        if (S_ISLNK(existing.st_mode) && links == LinkRule::Refuse)
            return ELOOP;
        // A pipe or a device where the user's file should be, also at the end of the user's own
        // links, is not the user's file, and no regular file takes its place.
        if (!S_ISREG(existing.st_mode) && links == LinkRule::FollowOwn)
            return notRegularError(existing);
        if (S_ISREG(existing.st_mode)) {
            if (isReadOnly(target, existing))
                return EACCES;
            if (links == LinkRule::FollowOwn && isSharedForeignFile(existing))
                return EACCES;
            regular = true;
            mode = existing.st_mode & 07777;
        }
    } else if (errno != ENOENT) {
        return errno;
    }
    // Under the rules for files the user keeps, the file stays the one it is where that matters.
    const bool mayWriteInPlace = links != LinkRule::Replace && regular;
    if (mayWriteInPlace && existing.st_nlink > 1 && existing.st_uid == ::geteuid())
        return writeInPlace(target, existing, bytes);

    const std::string folder = folderOf(target);
    // A short name of its own in the same folder, so that any name the file system takes can be
    // written and the rename stays within one file system. A new file gets what the umask leaves
    // of 0666, as any file made by the user; until it is written it is the user's alone.
    std::string temporary;
    const int fd = createTemporary(folder, regular ? 0600 : 0666, temporary);
    if (fd < 0) {
        const int error = errno;
        if (mayWriteInPlace && (error == EACCES || error == EPERM))
            return writeInPlace(target, existing, bytes);
        return error;
    }
    int error = !regular || ::fchmod(fd, mode) == 0 ? writeAll(fd, bytes) : errno;
    // On disk before it takes the old file's place: a crash afterwards finds the one or the other.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    error = closeKeepingError(fd, error);
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    syncFolder(folder);
    return 0;
}

int appendToFile(const std::string& fileName, std::string_view bytes, std::string_view headerWhenEmpty,
                 std::chrono::milliseconds lockWait)
{
    const int fd =
        ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    struct stat st {
    };
    if (::fstat(fd, &st) != 0)
        return closeKeepingError(fd, errno);
    if (!S_ISREG(st.st_mode))
        return closeKeepingError(fd, notRegularError(st));
    // Every appender holds the file's lock from reading its size to its last cut, so that the
    // size is what all the others left: one of them writes the head of an empty file, and a
    // failed write is cut back to where it began, never into another's record nor beyond the end.
    int error = lockExclusive(fd, lockWait);
    if (error != 0)
        return closeKeepingError(fd, error);
    if (::fstat(fd, &st) != 0)
        error = errno;
    if (error == 0) {
        // One piece: a head is never left without the record that needed it.
        error = st.st_size == 0 ? writeAll(fd, std::string(headerWhenEmpty) + std::string(bytes))
                                : writeAll(fd, bytes);
        if (error == 0 && ::fsync(fd) != 0)
            error = errno;
        struct stat now {
        };
        // Cut back, never lengthened: a longer size would be filled with zero bytes.
        if (error != 0 && ::fstat(fd, &now) == 0 && now.st_size > st.st_size)
            (void)::ftruncate(fd, st.st_size);
    }
    // Given up before the close: a copy of the descriptor in a child forked meanwhile would
    // otherwise keep the lock.
    ::flock(fd, LOCK_UN);
    return closeKeepingError(fd, error);
}

int createFileWhenMissing(const std::string& fileName, std::string_view bytes)
{
    // O_EXCL makes "create only when missing" one step: any name that exists, also a link that
    // points nowhere, is left alone instead of being written through.
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    error = closeKeepingError(fd, error);
    if (error != 0)
        ::unlink(fileName.c_str());
    return error;
}

int checkFolder(const std::string& folder)
{
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
        return ENOENT;
    const Resolved name = followOwnLinks(path);
    if (name.error != 0)
        return name.error;
    struct stat st {
    };
    if (::lstat(name.path.c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

int makeFolder(const std::string& folder)
{
    return ::mkdir(folder.c_str(), 0755) == 0 ? 0 : errno;
}

std::string errorText(int error)
{
    // The program's own words, whatever language the system's messages are in: every number the
    // operations above can give back, from their calls or chosen by them (EINVAL for a file that
    // is no regular file, EAGAIN for one replaced while it was written).
    switch (error) {
    case EACCES:
        return "отказано в доступе";
    case EPERM:
        return "операция не позволена";
    case ENOENT:
        return "нет такого файла или папки";
    case EISDIR:
        return "это папка";
    case ENOTDIR:
        return "это не папка";
    case ENOSPC:
        return "на диске нет места";
    case EDQUOT:
        return "превышена дисковая квота";
    case EROFS:
        return "файловая система доступна только для чтения";
    case ELOOP:
        return "слишком много символических ссылок подряд";
    case ENAMETOOLONG:
        return "слишком длинное имя файла";
    case EEXIST:
        return "файл уже существует";
    case EINVAL:
        return "это не обычный файл";
    case EIO:
        return "ошибка ввода-вывода";
    case EFBIG:
        return "файл слишком большой";
    case EAGAIN:
        return "файл временно недоступен, повторите попытку";
    case EBUSY:
        return "файл или устройство занято";
    case ETXTBSY:
        return "файл занят запущенной программой";
    case EMFILE:
        return "слишком много открытых файлов";
    case ENFILE:
        return "слишком много открытых файлов в системе";
    case ENOMEM:
        return "недостаточно памяти";
    case ENXIO:
        return "нет такого устройства или адреса";
    case ENODEV:
        return "нет такого устройства";
    case EXDEV:
        return "файлы на разных файловых системах";
    case EMLINK:
        return "слишком много ссылок на файл";
    case EINTR:
        return "операция прервана";
    case EOVERFLOW:
        return "файл слишком большой для этой операции";
    case EOPNOTSUPP:
        return "операция не поддерживается";
    case ESTALE:
        return "файл на сетевом диске больше недоступен";
    case ENOTCONN:
        return "нет соединения с файловой системой";
    case ETIMEDOUT:
        return "время ожидания истекло";
    case ENOLCK:
        return "нет свободных блокировок";
    case EBADF:
        return "неверный дескриптор файла";
    case EUCLEAN:
        return "файловая система повреждена";
    case ENOMEDIUM:
        return "носитель не найден";
    default:
        return "ошибка " + std::to_string(error);
    }
}

} // namespace curvix::os
