/*
 * Turns a typed stem into a safe base name, then picks the first numbered variant whose page is
 * absent; the folder overload supplies the probe that checks for plain files.
 */
#include "export/outputname.h"

#include "formula/blanks.h"

namespace curvix
{

std::string exportBaseName(std::string_view stem)
{
    const auto first = stem.find_first_not_of(kBlankCharacters);
    if (first == std::string_view::npos)
        return std::string(kDefaultExportName);
    stem.remove_prefix(first);
    // The first character is no blank here, so find_last_not_of never gives npos; only trailing
    // spaces are cut.
    stem.remove_suffix(stem.size() - (stem.find_last_not_of(' ') + 1));

    std::string base(stem);
    for (char& c : base) {
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    }
    return base;
}

std::string exportOutputName(std::string_view baseName,
                             const std::function<bool(const std::string& pageFileName)>& pageExists)
{
    std::string name(baseName);
    // With base.html and base_1.html present: n=1 moves to base_1, n=2 to base_2, n=3 finds base_2
    // free.
    for (int n = 1; n <= kLastExportNumber; ++n) {
        if (!pageExists(name + ".html"))
            break;
        name = std::string(baseName) + "_" + std::to_string(n);
    }
    return name;
}

bool plainFileExists(const std::filesystem::path& folder, const std::string& fileName)
{
    // The error_code overload gives false for a missing folder instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(folder / std::filesystem::path(fileName), error);
}

std::string exportOutputName(const std::filesystem::path& folder, std::string_view baseName)
{
    return exportOutputName(baseName,
                            [&folder](const std::string& page) { return plainFileExists(folder, page); });
}

} // namespace curvix
