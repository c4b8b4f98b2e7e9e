#pragma once
// What one export of the graph is asked to write and what it did; shared by the command of the
// main window and the code that writes the files.

#include "export/htmlpage.h"

#include <string>
#include <string_view>
#include <vector>

namespace curvix
{

/// The picture formats, numbered from 1: 1 bmp, 2 jpg, 3 png, 4 gif.
inline constexpr int kPictureFormatCount = 4;

/// What an export writes.
struct GraphExportRequest {
    std::string folder;         ///< the output folder, ending with the separator
    int format = 1;             ///< picture format, 1 to kPictureFormatCount
    std::string stem;           ///< the user's stem of the file names as typed (UTF-8)
    std::string formula1;       ///< formula 1 of the graph as typed (UTF-8)
    std::string formula2;       ///< formula 2
    std::vector<ValueRow> rows; ///< the rows of the table of values, first to last
};

/// What an export did. The page is written only after its picture, so a page never points at a
/// picture this export failed to write.
struct GraphExportResult {
    std::string outputName;  ///< the base name, numbered when its page existed
    std::string pictureFile; ///< full name of the picture
    std::string pageFile;    ///< full name of the page
    bool pictureWritten = false;
    bool pageWritten = false;
    std::string failedFile; ///< the file that could not be written, empty when both were
    std::string failure;    ///< why, in the system's words
};

/// \brief The extension of a picture format: "bmp", "jpg", "png" or "gif" (a number outside 1 to
/// kPictureFormatCount counts as 1). The one list of the formats: whatever offers them reads it here.
std::string_view pictureExtension(int format);

} // namespace curvix
