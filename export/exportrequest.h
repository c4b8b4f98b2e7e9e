#pragma once
// What one export of the graph is asked to write and what it did; shared by the command of the
// main window and the code that writes the files.

#include "export/htmlpage.h"

#include <string>
#include <string_view>
#include <vector>

namespace curvix
{

/// What an export writes, as the application state holds it at the click.
struct GraphExportRequest {
    std::string folder;         ///< `PATHGRAPH`, ending with the separator
    int format = 1;             ///< `APARGRA`[2]: 1 bmp, 2 jpg, 3 png, 4 gif
    std::string stem;           ///< `APARGRA`[3] as typed (UTF-8)
    std::string formula1;       ///< `CEXPF1` (UTF-8)
    std::string formula2;       ///< `CEXPF2` (UTF-8)
    std::vector<ValueRow> rows; ///< the rows of the table of values, first to last
};

/// What an export did. The command tells the user the page's path whether or not the writes succeeded.
struct GraphExportResult {
    std::string outputName;  ///< the base name, numbered when its page existed
    std::string pictureFile; ///< full name of the picture
    std::string pageFile;    ///< full name of the page
    bool pictureWritten = false;
    bool pageWritten = false;
};

/// \brief The extension of a picture format, `AFILETYPE`[format]: "bmp", "jpg", "png" or "gif"
/// (an index outside 1 to 4 counts as 1).
std::string_view pictureExtension(int format);

} // namespace curvix
