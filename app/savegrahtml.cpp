#include "app/savegrahtml.h"

namespace curvix {

// TODO(export): not built yet; ButSave is already bound to this function.
void SAVEGRAHTML(AppState& state)
{
    (void)state;
}

} // namespace curvix
