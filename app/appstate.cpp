/*
 * Builds the starting state for an executable folder, deriving the export folder and formula-list
 * file paths.
 */
#include "app/appstate.h"

namespace curvix
{

AppState AppState::forFolder(const std::string& pathApp)
{
    AppState state;
    state.PATHAPP = pathApp;
    state.PATHGRAPH = pathApp + "/" + kOutputFolderName + "/";
    state.FILEUSERF = pathApp + "/" + kUserFormulaFileName;
    return state;
}

} // namespace curvix
