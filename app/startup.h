#pragma once
// The program's start: process-wide settings, the refusal of a second instance, the
// application state and the user's files beside the executable, then the main window.

#include "app/appstate.h"

#include <optional>
#include <string>
#include <string_view>

namespace curvix
{

/// \brief Whether the command-line argument asks for detailed error reports: after removing
/// leading blanks, TABs, CRs and LFs and trailing blanks it begins with "d" or "D".
bool argumentSwitchesDetailedReports(std::string_view argument);

/// \brief Writes the three sample formulas to `file` when no file of that name exists.
/// An existing file, also an empty one, is left untouched; a failed write is not reported.
void writeSampleFormulasWhenMissing(const std::string& file);

/// \brief Creates the export folder (one level) when it does not exist; failure is not reported.
void createOutputFolderWhenMissing(const std::string& folder);

/// \brief The library's dialogs take the window colours `ACLR` from now on.
void handOverWindowColours(const AppState& state);

/// \brief The formula list file, then the export folder, each created when missing.
void prepareUserFiles(const AppState& state);

/// \brief The program: start-up, the main window and its message loop. Runs until the main
/// window closes or a second start is refused, and gives the process' exit code (always 0).
/// The kit's single-instance probe decides whether this is a second start.
int MAIN(const std::optional<std::string>& argument);

/// \brief MAIN with the probe's finding given, so that tests need not depend on other processes
/// started from the same executable.
int runProgram(const std::optional<std::string>& argument, bool anotherInstanceRunning);

} // namespace curvix
