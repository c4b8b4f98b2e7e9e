#pragma once
// The graph renderer: sampled series become a finished line-graph picture with frame, titles,
// scale, grid, labels, axes and curves, and the pixel position of every sample comes back for
// the point marker.

#include "formula/decnum.h"
#include "platform/bitmap/bitmap.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace curvix
{

/// Where one sample stands in the picture, in picture pixels, row first; not rounded.
struct GraphPosition {
    double row = 0.0;
    double column = 0.0;
    friend bool operator==(const GraphPosition&, const GraphPosition&) = default;
};

/// Per series, per sample of the first series: the position, or nothing when none was computed
/// (every value 0, or the sample's value is infinite or not a number).
using GraphPositions = std::vector<std::vector<std::optional<GraphPosition>>>;

/// One series of the graph: a value per sample and the colour its curve is drawn in.
struct GraphSeries {
    std::vector<DECNUM> values;
    Rgb colour{0, 0, 0};
};

/// Which grid lines the graph has: each also brings its labels.
struct GridLines {
    bool horizontal = true; ///< value lines across, with the value labels at the left
    bool vertical = true;   ///< sample lines up, with the x labels below
};

/// What GRAPHCREATE draws.
struct GraphRequest {
    std::array<std::string, 2> titles;
    /// Title 1 and title 2 are drawn in these, whatever the series colours are.
    std::array<Rgb, 2> titleColours{{{0, 0, 0}, {0, 0, 0}}};
    int width = 0; ///< the picture's size in pixels, the caller's choice
    int height = 0;
    /// Series 1 takes part in the scale and gets positions but is not drawn; the others are.
    std::vector<GraphSeries> series;
    /// One text per sample (at least two) or none.
    std::vector<std::string> xLabels;
    GridLines gridLines;
    int penWidth = 1;
};

struct GraphResult {
    GraphPositions positions;
    /// The finished picture; the caller writes it where it wants (BT_BITMAPSAVEFILE).
    Bitmap bitmap;
};

/// \brief The number of values of the longest series; 0 for no series.
std::size_t NMAX(const std::vector<GraphSeries>& series);

/// \brief The nice-number bound of the scale for v != 0: |v| raised to the next quarter of its
/// leading unit (16 -> 17.5, 0.999 -> 1, 1.23e10 -> 1.25e10). For an infinite v it gives
/// infinity and for not-a-number NaN, without searching; a v so small that no power of ten at
/// or below it is a double is its own bound.
double DETMAXVAL(double v);

/// \brief Draws the graph of the request's series into a width x height picture and returns
/// it with the positions of the samples. Writes no file.
///
/// Values that are infinite or not a number are left out of the scale, get no position and no
/// segment; the finite values are drawn as if they were alone.
GraphResult GRAPHCREATE(const GraphRequest& request);

} // namespace curvix
