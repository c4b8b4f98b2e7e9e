#pragma once
// Inputs of the renderer's tests, written out: the samples of x^3-3x^2+4 from -2 to 1.9 by 0.1
// and x labels made from whole numbers, so that no test walks x the way the plot command does.

#include "formula/decnum.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace curvix
{

/// The x labels (first + k x step) / 10^decimals for k = 0 .. count - 1, with `decimals`
/// decimals: xLabels(-20, 40, 1) is "-2.0", "-1.9", ..., "1.9".
inline std::vector<std::string> xLabels(int first, int count, int decimals, int step = 1)
{
    int unit = 1;
    for (int d = 0; d < decimals; ++d)
        unit *= 10;
    std::vector<std::string> labels;
    for (int k = 0; k < count; ++k) {
        const int value = first + k * step;
        std::string fraction = std::to_string(std::abs(value) % unit);
        fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
        labels.push_back((value < 0 ? "-" : "") + std::to_string(std::abs(value) / unit) + "." + fraction);
    }
    return labels;
}

inline std::vector<DECNUM> constantSeries(std::size_t n, double value)
{
    return std::vector<DECNUM>(n, DECNUM::fromDouble(value));
}

inline std::vector<DECNUM> seriesOfValues(const std::vector<double>& values)
{
    std::vector<DECNUM> series;
    for (double v : values)
        series.push_back(DECNUM::fromDouble(v));
    return series;
}

/// x^3-3x^2+4 at x = -2.0, -1.9, ..., 1.9, from -16 up to 4.
inline const std::vector<double> kCubicValues{
    -16, -13.689, -11.552, -9.583, -7.776, -6.125, -4.624, -3.267, -2.048, -0.961,
    0,   0.841,   1.568,   2.187,  2.704,  3.125,  3.456,  3.703,  3.872,  3.969,
    4,   3.971,   3.888,   3.757,  3.584,  3.375,  3.136,  2.873,  2.592,  2.299,
    2,   1.701,   1.408,   1.127,  0.864,  0.625,  0.416,  0.243,  0.112,  0.029};

struct GraphSamples {
    std::vector<DECNUM> scaleOnly;
    std::vector<DECNUM> values;
    std::vector<std::string> labels;
};

/// x^3-3x^2+4 from -2 to 1.9 by 0.1 as the plot command hands it over: the smallest value -16 is
/// larger in size than the largest, so the scale-only series holds 16.
inline GraphSamples cubicSamples()
{
    return {constantSeries(40, 16), seriesOfValues(kCubicValues), xLabels(-20, 40, 1)};
}

} // namespace curvix
