#include "app/drawgra.h"

namespace curvix {

// TODO(plot command): sampling, table of values, rendering and display are not built yet; the
// button is already bound to this function.
bool DRAWGRA(AppState& state)
{
    (void)state;
    return false;
}

} // namespace curvix
