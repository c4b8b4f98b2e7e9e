#pragma once
// Acting as another user. Root passes every permission check, so what a user meets in a folder it
// may not write to, or at another user's file, is tried by a child that has become that user.

#include "tests/support/tempfolder.h"

#include <functional>
#include <string>
#include <sys/types.h>

namespace curvix::test
{

/// \brief Runs `body` in a forked child that has become the user and group `uid`; the child's exit
/// code: `body`'s, 100 when it could not become that user, -1 when it did not end by itself. Only
/// root can become another user.
int runAs(uid_t uid, const std::function<int()>& body);

/// \brief Lets every user into the folder, which a temporary folder keeps to its maker; false on
/// failure.
bool openToOthers(const TempFolder& folder);

/// \brief Makes the folder `path`, readable by all, owned by the user and group `uid`; false when
/// either step fails.
bool makeFolderOf(uid_t uid, const std::string& path);

} // namespace curvix::test
