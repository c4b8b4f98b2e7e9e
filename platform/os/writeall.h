#pragma once
// Writing a whole buffer to a file descriptor: write() may take less than it is given, and a
// signal may interrupt it before it takes anything.

#include <cerrno>
#include <cstddef>
#include <unistd.h>

namespace curvix::os
{

/// \brief Writes all `size` bytes at `data` to `fd`; false when the system refuses any of them.
inline bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace curvix::os
