#pragma once
// How an export names its two files: a base name from the user's stem, then the first number that
// leaves an existing page alone. Only the pages of the output folder decide; pictures are not looked at.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace curvix
{

/// The name used when the stem is empty or holds only blanks, TABs, CRs and LFs.
inline constexpr std::string_view kDefaultExportName = "Graph";
/// The last number tried; base_1000 is taken without looking whether its page exists.
inline constexpr int kLastExportNumber = 1000;

/// \brief The base name of an export from the stem as typed (UTF-8): leading blanks, TABs, CRs and LFs
/// and trailing blanks removed, "Graph" when nothing is left.
/// The stem becomes part of a path, so it can only ever name a file inside the output folder: every
/// "/", "\" and NUL becomes "_" (a name of dots alone is harmless, since an extension always follows).
std::string exportBaseName(std::string_view stem);

/// \brief The output name: the first of base, base_1, ..., base_999 for which pageExists(name + ".html")
/// is false, else base_1000 (not tested).
std::string exportOutputName(std::string_view baseName,
                             const std::function<bool(const std::string& pageFileName)>& pageExists);

/// \brief Whether a plain file of that name is in the folder (following a link to one); a folder or
/// anything else of that name does not count.
bool plainFileExists(const std::filesystem::path& folder, const std::string& fileName);

/// \brief exportOutputName for the pages that are in the folder now; a missing folder has none.
std::string exportOutputName(const std::filesystem::path& folder, std::string_view baseName);

} // namespace curvix
