#include "app/startup.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace curvix {

bool argumentSwitchesDetailedReports(std::string_view argument)
{
    const auto first = argument.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return false;
    // Trailing blanks cannot change the first character, so only the leading ones matter.
    return argument[first] == 'd' || argument[first] == 'D';
}

void writeSampleFormulasWhenMissing(const std::string& file)
{
    // O_EXCL makes "create only when missing" one step: an existing file, and any symbolic
    // link of that name, even a dangling one, is left alone instead of being written through.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const char* data = kSampleFormulas;
    std::size_t left = std::strlen(data);
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    ::close(fd);
}

void createOutputFolderWhenMissing(const std::string& folder)
{
    // mkdir fails harmlessly when the folder (or anything of that name) exists already.
    ::mkdir(folder.c_str(), 0755);
}

void prepareUserFiles(const AppState& state)
{
    writeSampleFormulasWhenMissing(state.FILEUSERF);
    createOutputFolderWhenMissing(state.PATHGRAPH);
}

} // namespace curvix
