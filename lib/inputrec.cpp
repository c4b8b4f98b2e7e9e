#include "lib/inputrec.h"

namespace curvix
{

std::vector<InputValue> INPUTREC(const InputRecRequest& request)
{
    // Until the dialog is built it behaves as cancelled.
    return std::vector<InputValue>(request.captions.size());
}

} // namespace curvix
