#pragma once
// The Windows-1251 code page of the program's files and of the formula engine's texts,
// converted at the boundary to and from the UTF-8 of everything else.

#include <string>
#include <string_view>

namespace curvix
{

/// \brief The Windows-1251 bytes of a UTF-8 text; a character the code page lacks, and every
/// byte that is not valid UTF-8, becomes "?". U+0098 becomes the unassigned byte 98h.
std::string utf8ToCp1251(std::string_view utf8);

/// \brief Whether the code page has a byte for the character: the boxes whose text goes into a
/// Windows-1251 file take only these, and utf8ToCp1251 writes every other one as "?".
bool cp1251Holds(char32_t codePoint);

/// \brief The UTF-8 text of Windows-1251 bytes. The unassigned byte 98h becomes U+0098, so
/// that every byte string comes back unchanged through utf8ToCp1251.
std::string cp1251ToUtf8(std::string_view bytes);

} // namespace curvix
