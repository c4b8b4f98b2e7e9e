/*
 * Times how the decimal type is turned into text. DNTEXT and DNSTR with 12 and 2 cycle through one
 * fixed spread of values, DNSTR numbers rows, and DNSTR formats the largest double with twenty
 * decimals. Each benchmark builds its spread with spreadOfValues before timing starts. The
 * generator's seed is fixed, so every run meets the same values in the same order.
 */
#include "formula/decnum.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{

using curvix::DECNUM;

/// Values as a plot meets them: table samples, wide and tiny magnitudes, halves, the extremes.
std::vector<DECNUM> spreadOfValues()
{
    std::vector<DECNUM> values;
    // The seed is fixed at 7, so the values, and with them the timings, are the same from run to
    // run.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> sample(-100.0, 100.0);
    std::uniform_real_distribution<double> exponent(-30.0, 30.0);
    // Each of the 512 rounds adds four values, and three extremes follow, giving 2051 values in
    // all.
    for (int i = 0; i < 512; ++i) {
        // The second argument follows i % 5, running 2, 3, 4, 5, 6 and then starting again.
        values.push_back(DECNUM::fromDouble(sample(random), 2 + i % 5));
        values.push_back(DECNUM::fromDouble(std::pow(10.0, exponent(random)), 2));
        // Each value lies at a half step between two hundredths. For example, i = 0 gives -255.995
        // and i = 511 gives 255.005.
        values.push_back(DECNUM::fromDouble((i - 256) + 0.005, 2));
        // Shifting the 64-bit draw right by 0 to 59 bits gives integers from full width down to a
        // few bits. With no shift, the cast can turn the draw negative.
        values.push_back(DECNUM::fromInteger(static_cast<std::int64_t>(random() >> (i % 60))));
    }
    values.push_back(DECNUM::fromDouble(std::numeric_limits<double>::infinity()));
    values.push_back(DECNUM::fromDouble(std::numeric_limits<double>::quiet_NaN()));
    values.push_back(DECNUM::fromDouble(1e308));
    return values;
}

void BM_DNTEXT(benchmark::State& state)
{
    const std::vector<DECNUM> values = spreadOfValues();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curvix::DNTEXT(values[i]));
        // Wrapping the index lets the loop cycle through the spread for however many iterations
        // the library runs.
        i = (i + 1) % values.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DNTEXT);

void BM_DNSTR_WidthAndDecimals(benchmark::State& state)
{
    const std::vector<DECNUM> values = spreadOfValues();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curvix::DNSTR(values[i], 12, 2));
        i = (i + 1) % values.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DNSTR_WidthAndDecimals);

void BM_DNSTR_RowNumber(benchmark::State& state)
{
    std::int64_t row = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curvix::DNSTR(DECNUM::fromInteger(row), 3));
        // Row cycles from 0 to 1001, so at most four digits are formatted.
        row = (row + 1) % 1002;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DNSTR_RowNumber);

void BM_DNSTR_HugeWholePart(benchmark::State& state)
{
    // The largest finite double, about 1.8e308, has a whole part 309 digits long.
    const DECNUM huge = DECNUM::fromDouble(std::numeric_limits<double>::max(), 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(curvix::DNSTR(huge, 340, 20));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DNSTR_HugeWholePart);

} // namespace
