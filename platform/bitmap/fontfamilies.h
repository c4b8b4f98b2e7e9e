#pragma once
// The font families the program names by their desktop names ("Arial", "Verdana") and the
// installed families drawn with the same metrics. The pictures (BT_DRAWTEXT) and the windows'
// controls (kit::font) both ask for the installed family, so that neither depends on what this
// machine's font configuration would put in the place of a name: texts laid out for one family
// meet that family, in the graph and in the windows alike.

#include <QString>

namespace curvix
{

/// \brief The installed family for a family the program names, letter case aside: "Arial" and
/// "Helvetica" are Liberation Sans, "Times New Roman" Liberation Serif, "Courier New" Liberation
/// Mono, "Verdana" and "Tahoma" DejaVu Sans; any other name stays as it is.
QString fontFamilyFor(const QString& family);

} // namespace curvix
