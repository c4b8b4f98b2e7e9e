#include "app/appstate.h"

namespace curvix
{

std::string folderOfExecutable(const std::string& executablePath)
{
    const auto slash = executablePath.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // An executable in the root folder gives the empty text, so that the files beside it
    // become "/userfun.txt" and "/GRAPH/".
    return executablePath.substr(0, slash);
}

AppState AppState::forFolder(const std::string& pathApp)
{
    AppState state;
    state.PATHAPP = pathApp;
    state.PATHGRAPH = pathApp + "/" + kOutputFolderName + "/";
    state.FILEUSERF = pathApp + "/" + kUserFormulaFileName;
    return state;
}

} // namespace curvix
