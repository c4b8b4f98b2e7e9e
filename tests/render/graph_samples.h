#pragma once
// Series as the plot command builds them, for the renderer's tests: x walked from the lower
// bound by repeated addition of the step, the scale-only series, the x labels.

#include "formula/decnum.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace curvix
{

struct GraphSamples {
    std::vector<DECNUM> scaleOnly;
    std::vector<DECNUM> values;
    std::vector<std::string> labels;
    std::vector<double> xs;
};

/// x texts with `decimals` decimals; the scale-only series holds |smallest| (rounded to the
/// labels' decimals) when the smallest value is below 0 and the largest not above its size.
inline GraphSamples sampleFormula(double lower, double upper, double step, int decimals,
                                  const std::function<double(double)>& f)
{
    GraphSamples s;
    double largest = 0;
    double smallest = 0;
    for (double x = lower; x <= upper; x += step) {
        const double xTwo = std::round(x * 100) / 100; // x enters the formula with 2 decimals
        const double y = f(xTwo);
        s.values.push_back(DECNUM::fromDouble(y));
        largest = std::max(largest, y);
        smallest = std::min(smallest, y);
        const double scale = std::pow(10.0, decimals);
        double shown = std::round(x * scale) / scale;
        if (shown == 0)
            shown = 0; // no "-0.0"
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, shown);
        s.labels.push_back(text);
        s.xs.push_back(x);
    }
    const bool add = smallest < 0 && largest <= -smallest;
    const double scale = std::pow(10.0, decimals);
    for (std::size_t i = 0; i < s.values.size(); ++i)
        s.scaleOnly.push_back(add ? DECNUM::fromDouble(std::round(-smallest * scale) / scale, decimals)
                                  : DECNUM::fromInteger(0));
    return s;
}

inline std::vector<DECNUM> constantSeries(std::size_t n, double value)
{
    return std::vector<DECNUM>(n, DECNUM::fromDouble(value));
}

} // namespace curvix
