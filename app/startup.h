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

/// \brief Creates the export folder (one level) when nothing of its name exists; a failed creation
/// gives 0 (the export tells it when it fails to write there). An existing name is checked: 0 for
/// a folder or a link of the running user's to one; the reason (the system's error number) for
/// anything else, such as a file or another user's link, which is neither followed nor changed.
[[nodiscard]] int createOutputFolderWhenMissing(const std::string& folder);

/// \brief The library's dialogs take the window colours `ACLR` from now on.
void handOverWindowColours(const AppState& state);

/// \brief The formula list file, then the export folder, each created when missing. An existing
/// name of the export folder that cannot serve is told in the message box "Не удалось создать
/// папку <PATHGRAPH>: <reason>" (title `CNAMEAPP`, style 2).
void prepareUserFiles(const AppState& state);

/// \brief The program: start-up, the main window and its message loop. Runs until the main
/// window closes or a second start is refused, and gives the process' exit code (always 0).
/// The single-instance probe (os::instanceProbe) decides whether this is a second start.
int MAIN(const std::optional<std::string>& argument);

/// \brief The box that tells that the single-instance probe could not be made: "Не удалось
/// проверить, не запущена ли программа уже: " and the problem (where and why), title "Внимание".
void tellInstanceProbeProblem(const std::string& problem);

/// \brief MAIN with the probe's finding given, so that tests need not depend on other processes
/// started from the same executable. A probe that could not be made (`probeProblem` not empty) is
/// told after the refusal of a second start would have come, and the program runs.
int runProgram(const std::optional<std::string>& argument, bool anotherInstanceRunning,
               const std::string& probeProblem = {});

} // namespace curvix
