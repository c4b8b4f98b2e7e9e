// One plot command's work without the display: checks, sampling two formulas over 1001 samples
// into the table rows and series, and the render into the 640 x 480 picture (no file).

#include "app/drawgra.h"
#include "bench/application.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace curvix
{
namespace
{

// From 0 to 10 by 0.01 is 1000 steps, so 1001 samples per formula; the first formula also
// exercises implicit multiplication in "3x^2".
PlotRequest thousandSteps()
{
    PlotRequest r;
    r.lower = DECNUM::fromDouble(0.0, 2);
    r.upper = DECNUM::fromDouble(10.0, 2);
    r.step = DECNUM::fromDouble(0.01, 2);
    r.formula1 = "x^3-3x^2+4";
    r.formula2 = "Sin(x)+Sin(x/2)+Sin(x/4)";
    return r;
}

// Answers every box with 2 without showing anything, so the loop never waits for a user.
int ignoreBox(const std::string&, const std::string&, const std::vector<std::string>&, int)
{
    return 2;
}

void BM_PlotCheckSampleRender(benchmark::State& bench)
{
    ensureApplication<QGuiApplication>();
    const AppState state;
    const PlotRequest request = thousandSteps();
    for (auto _ : bench) {
        // Each iteration repeats the whole chain: check, sample and render.
        const auto plot = checkPlotRequest(request, state.CNAMEAPP, ignoreBox);
        const SampledPlot sampled = samplePlot(*plot, angleUnitOf(state.APARGRA.angleUnit), state.ACLRGRA);
        GraphResult graph = renderPlot(*plot, sampled, state.APARGRA, state.ACLRGRA);
        // Using the positions keeps the render from being optimised away.
        benchmark::DoNotOptimize(graph.positions.data());
    }
}
BENCHMARK(BM_PlotCheckSampleRender)->Unit(benchmark::kMillisecond);

void BM_PlotSampleOnly(benchmark::State& bench)
{
    const AppState state;
    // The check runs once, outside the loop, so only the sampling is timed.
    const auto plot = checkPlotRequest(thousandSteps(), state.CNAMEAPP, ignoreBox);
    for (auto _ : bench) {
        SampledPlot sampled = samplePlot(*plot, angleUnitOf(state.APARGRA.angleUnit), state.ACLRGRA);
        benchmark::DoNotOptimize(sampled.rows.data());
    }
}
BENCHMARK(BM_PlotSampleOnly)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace curvix
