/*
 * Maps a few desktop font names, compared in lower case, to installed families; any other name
 * comes back unchanged, in its original case.
 */
#include "platform/bitmap/fontfamilies.h"

namespace curvix
{

QString fontFamilyFor(const QString& family)
{
    const QString folded = family.toLower();
    if (folded == QStringLiteral("arial") || folded == QStringLiteral("helvetica"))
        return QStringLiteral("Liberation Sans");
    if (folded == QStringLiteral("times new roman"))
        return QStringLiteral("Liberation Serif");
    if (folded == QStringLiteral("courier new"))
        return QStringLiteral("Liberation Mono");
    if (folded == QStringLiteral("verdana") || folded == QStringLiteral("tahoma"))
        return QStringLiteral("DejaVu Sans");
    return family;
}

} // namespace curvix
