#pragma once
// The desktop's "open" for a file or an address, with its associated program.

#include <QString>

namespace curvix::desktop
{

/// \brief Opens an address with a scheme (https://...) as a URL, anything else as a file name
/// relative to the current folder. Nothing is run through a shell. False when the desktop refused.
bool shellOpen(const QString& fileOrAddress);

} // namespace curvix::desktop
