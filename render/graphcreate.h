#pragma once
// The graph renderer: sampled series become a finished line-graph picture with frame, titles,
// scale, grid, labels, axes and curves, written to a 24-bit BMP file, and the pixel position of
// every sample comes back for the point marker.

#include "formula/decnum.h"
#include "platform/bitmap/bitmap.h"

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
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

/// The application's series colours (ACLRGRA at start-up); the titles are drawn in them.
inline constexpr std::array<Rgb, 2> kDefaultTitleColours{{{0, 124, 0}, {0, 0, 148}}};

/// What a call of GRAPHCREATE does besides drawing.
struct GraphOptions {
    /// The BMP file the picture is written to; empty writes no file.
    std::string fileName = "xxx.bmp";
    /// Title 1 and title 2 are drawn in these, whatever the series colours are.
    std::array<Rgb, 2> titleColours = kDefaultTitleColours;
};

struct GraphResult {
    GraphPositions positions;
    /// The finished picture, for a caller that cannot show the file.
    Bitmap bitmap;
    /// Whether the file was written; the program itself does not test it.
    bool saved = false;
};

/// Thrown by GRAPHCREATE, before anything is drawn, when the counts of series, series names
/// and colours differ: the program's fatal error (MSGKITERROR). what() is its text; the kit's
/// fatal error adds " Program terminated.". The renderer does not know the kit: left to escape
/// the event action, the exception reaches the kit's error handler around event dispatch, which
/// logs it, shows it and ends the program; a caller may also catch it and report it itself.
class GraphArgumentsError : public std::runtime_error
{
  public:
    GraphArgumentsError();
};

/// \brief The number of values of the longest series; 0 for no series.
std::size_t NMAX(const std::vector<std::vector<DECNUM>>& series);

/// \brief The nice-number bound of the scale for v != 0: |v| raised to the next quarter of its
/// leading unit (16 -> 17.5, 0.999 -> 1, 1.23e10 -> 1.25e10). For an infinite v it gives
/// infinity and for not-a-number NaN, without searching; a v so small that no power of ten at
/// or below it is a double is its own bound.
double DETMAXVAL(double v);

/// \brief Draws the graph of the series into a width x height picture, writes it to
/// options.fileName and returns the positions of the samples with the picture.
///
/// Series 1 takes part in the scale and gets positions but is not drawn; series j >= 2 is drawn
/// in colours[j-1]. xLabels hold one text per sample (at least two) or none. Only the count of
/// seriesNames is used. Values that are infinite or not a number are left out of the scale,
/// get no position and no segment; the finite values are drawn as if they were alone.
/// \throws GraphArgumentsError when the counts of series, seriesNames and colours differ.
GraphResult GRAPHCREATE(const std::array<std::string, 2>& titles, int width, int height,
                        const std::vector<std::vector<DECNUM>>& series,
                        const std::vector<std::string>& xLabels, const std::vector<std::string>& seriesNames,
                        const std::vector<Rgb>& colours, bool horizontalLines, bool verticalLines,
                        int penWidth, const GraphOptions& options = {});

} // namespace curvix
