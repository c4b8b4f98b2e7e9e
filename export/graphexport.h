#pragma once
// Writing one export: the captured graph as a picture in the chosen format and the HTML page of
// values beside it, both under the first free name in the output folder. No widgets, no messages:
// the export command of the main window captures the graph and tells the user.

#include "export/exportrequest.h"
#include "platform/bitmap/bitmap.h"

namespace curvix
{

/// \brief The encoder of a picture format (an index outside 1 to 4 counts as 1).
BitmapFileType pictureFileType(int format);

/// \brief Writes the picture (released once it is written) and then, only when the picture was
/// written, the page in Windows-1251, replacing files of the chosen names (a link of such a name
/// is replaced, not followed); creates no folder. A folder that is a link is followed only when
/// the running user owns it; another user's link, or a name that is no folder, writes nothing.
/// A failed write names its file (the picture's when the folder fails) and the system's reason in
/// the result.
GraphExportResult writeGraphExport(Bitmap picture, const GraphExportRequest& request);

} // namespace curvix
