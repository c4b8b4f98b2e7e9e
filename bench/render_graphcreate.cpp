/*
 * Times the drawing of a two-formula graph with GRAPHCREATE at pen widths 1 and 5, and with and
 * without saving the bitmap as a BMP file in a temporary folder. The input follows what the plot
 * command hands over: a zero series and two function series of 1001 samples from -5 by 0.01, with
 * two-decimal x labels.
 */
#include "bench/application.h"

#include "render/graphcreate.h"
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace curvix
{
namespace
{

struct Plot {
    std::vector<std::vector<DECNUM>> series;
    std::vector<std::string> labels;
};

// What the plot command hands over for two formulas over 1001 samples: the scale-only series
// and the two functions, with x labels of two decimals.
Plot twoFunctions()
{
    Plot p;
    p.series.resize(3);
    double x = -5;
    for (int i = 0; i < 1001; ++i, x += 0.01) {
        p.series[0].push_back(DECNUM::fromInteger(0));
        p.series[1].push_back(DECNUM::fromDouble(std::sin(x) + std::sin(x / 2) + std::sin(x / 4)));
        p.series[2].push_back(DECNUM::fromDouble(x * x * x / 40 - x));
        char text[32];
        // Rounding to hundredths and then adding 0.0 turns -0.0 into +0.0, so the sample near zero
        // is labelled 0.00, not -0.00.
        std::snprintf(text, sizeof text, "%.2f", std::round(x * 100) / 100 + 0.0);
        p.labels.push_back(text);
    }
    return p;
}

void BM_GraphCreate(benchmark::State& state, bool writeFile)
{
    ensureApplication<QGuiApplication>();
    const Plot plot = twoFunctions();
    QTemporaryDir dir;
    const std::string file = dir.filePath("graph.bmp").toStdString();
    GraphRequest request;
    request.width = 640;
    request.height = 480;
    request.titles = {"Y1=Sin(x)+Sin(x/2)+Sin(x/4)", "Y2=x^3/40-x"};
    request.titleColours = {Rgb{0, 124, 0}, Rgb{0, 0, 148}};
    request.series = {
        {plot.series[0], {128, 128, 128}}, {plot.series[1], {0, 124, 0}}, {plot.series[2], {0, 0, 148}}};
    request.xLabels = plot.labels;
    // The benchmark's argument, 1 or 5, sets the pen width.
    request.penWidth = int(state.range(0));
    for (auto _ : state) {
        GraphResult r = GRAPHCREATE(request);
        if (writeFile)
            benchmark::DoNotOptimize(BT_BITMAPSAVEFILE(r.bitmap, file));
        // Marking the positions as used keeps the drawing from being optimized away when no file
        // is written.
        benchmark::DoNotOptimize(r.positions.data());
    }
}

BENCHMARK_CAPTURE(BM_GraphCreate, WithBmpFile, true)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GraphCreate, DrawingOnly, false)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace curvix
