/*
 * Folds names so that callers can compare them without regard to ASCII letter case.
 */
#include "platform/os/names.h"

#include <cctype>

namespace curvix::os
{

std::string foldName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

} // namespace curvix::os
