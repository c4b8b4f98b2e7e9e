#pragma once
// The program's embedded pictures, found by their resource names as ":/" + name
// (":/MAIN", ":/GRATIT", ":/TOOLS24", ":/DOWN24", ":/GRAPH24", ":/SAVE24").

namespace curvix
{

/// \brief Registers the embedded pictures; call once before the first window is built.
void loadResources();

} // namespace curvix
