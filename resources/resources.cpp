#include "resources/resources.h"

#include <QtCore/qglobal.h>
#include <QtCore/qresource.h>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerEmbeddedPictures()
{
    // A static library's resource initialiser is dropped by the linker unless referenced.
    Q_INIT_RESOURCE(curvix);
}

namespace curvix
{

void loadResources()
{
    registerEmbeddedPictures();
}

} // namespace curvix
