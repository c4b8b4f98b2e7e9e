/*
 * Times saving one graph-like picture of 640 by 480 pixels in each of the four file formats into a
 * temporary folder. It also times encoding the same picture to BMP in memory. Each benchmark first
 * makes sure a GUI application exists through ensureApplication, then draws the picture once
 * before timing starts.
 */
#include "bench/application.h"

#include "platform/bitmap/bitmap.h"
#include "platform/bitmap/encoders.h"
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace curvix
{
namespace
{

// A 640 by 480 picture of the graph's kind: flat colours, grid, text, two thick curves.
Bitmap graphLikePicture()
{
    Bitmap b = BT_BITMAPCREATENEW(640, 480, {255, 255, 255});
    DrawingContext dc = BT_CREATEDC(b);
    BT_DRAWFILLRECTANGLE(dc, 0, 0, 640, 480, {255, 255, 255}, {0, 128, 164}, 1);
    // Draws 30 grid lines at r = 50, 63 and so on up to 427, each with a label.
    for (int r = 50; r <= 437; r += 13) {
        BT_DRAWLINE(dc, r, 86, r, 608, {160, 160, 160}, 1);
        BT_DRAWTEXT(dc, r - 5, 35, "   12.34", "Arial", 8, {64, 64, 64});
    }
    for (int c = 98; c < 608; c += 25)
        BT_DRAWLINE(dc, 437, c, 40, c, {160, 160, 160}, 1);
    // The modulo makes each curve zigzag in sawtooth steps. c runs from 86 to 598 by 4, so each
    // curve has 129 segments.
    for (int c = 86; c < 600; c += 4) {
        BT_DRAWLINE(dc, 240 + (c % 97), c, 240 + ((c + 4) % 97), c + 4, {0, 124, 0}, 3);
        BT_DRAWLINE(dc, 100 + (c % 53) * 3, c, 100 + ((c + 4) % 53) * 3, c + 4, {0, 0, 148}, 3);
    }
    BT_DRAWTEXT(dc, 10, 86, "Y1=Sin(x)+Sin(x/2)+Sin(x/4)", "Arial", 11, {0, 124, 0});
    return b;
}

void BM_SaveFile(benchmark::State& state, BitmapFileType type, const char* name)
{
    ensureApplication<QGuiApplication>();
    const Bitmap picture = graphLikePicture();
    QTemporaryDir dir;
    const std::string file = dir.filePath(name).toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(BT_BITMAPSAVEFILE(picture, file, type));
}

BENCHMARK_CAPTURE(BM_SaveFile, Bmp, BitmapFileType::Bmp, "g.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveFile, Jpeg, BitmapFileType::Jpeg, "g.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveFile, Png, BitmapFileType::Png, "g.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveFile, Gif, BitmapFileType::Gif, "g.gif")->Unit(benchmark::kMillisecond);

void BM_EncodeBmp(benchmark::State& state)
{
    ensureApplication<QGuiApplication>();
    const Bitmap picture = graphLikePicture();
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeBmp(picture.image()).size());
}
BENCHMARK(BM_EncodeBmp)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace curvix
