#include "app/movepoint.h"

namespace curvix {

// TODO(point marker): not built yet; Grid1's row-change action already calls it.
void MOVEPOINT(AppState& state)
{
    (void)state;
}

} // namespace curvix
