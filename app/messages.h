#pragma once
// The program's messages about its own files, worded once for every command that meets them.

#include "app/appstate.h"

#include <string>

namespace curvix
{

/// \brief The message of a file the program could not write: "Не удалось сохранить файл <file>:
/// <reason>", titled CNAMEAPP; the export's and the formula list's alike.
void tellFailedWrite(const AppState& state, const std::string& file, const std::string& reason);

} // namespace curvix
