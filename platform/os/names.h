#pragma once
// The names the program gives its own objects (the aliases of its tables, its windows and their
// controls) are told apart without regard to case.

#include <string>
#include <string_view>

namespace curvix::os
{

/// \brief The name with its letters in small case, byte by byte: two names are the same name when
/// their folded forms are equal.
std::string foldName(std::string_view name);

} // namespace curvix::os
