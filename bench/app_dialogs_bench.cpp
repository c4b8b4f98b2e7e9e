// Opening and closing the parameters dialog and the functions palette as ButParam and ButFun do,
// 1,000 times each: GRAPHPARAM or STANDARTFUN builds the window, shows it and runs its loop, in
// which the window is painted and closed by its close request; once the loop has returned, the
// window is deleted. Counters: the growth of the heap in use over the first 500 openings and over
// the last 500, and the same per opening of the last 500, when the first ones have filled what
// is kept once (fonts, the pictures of each look); and the resident set's growth over the last 500.

#include "app/appstate.h"
#include "app/graphparam.h"
#include "app/standartfun.h"
#include "bench/application.h"
#include "platform/kit/kit.h"

#include <QApplication>
#include <QEvent>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <unistd.h>

namespace curvix
{
namespace
{

double heapBytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd);
}

double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

constexpr int kOpenings = 1000;
constexpr int kHalf = kOpenings / 2;

void openAndClose(benchmark::State& bench, const std::function<void(AppState&)>& open)
{
    ensureApplication<QApplication>();
    QTemporaryDir folder;
    AppState state = AppState::forFolder(folder.path().toStdString());
    // Each benchmark starts from an empty cache, whatever the one before it left there: the cache
    // holds at most its limit in pictures, so a full one would hide the growth.
    QPixmapCache::clear();
    const double heapAtStart = heapBytes();
    double heapAtHalf = heapAtStart;
    double residentAtHalf = residentBytes();
    int opening = 0;
    for (auto _ : bench) {
        if (opening++ == kHalf) {
            heapAtHalf = heapBytes();
            residentAtHalf = residentBytes();
        }
        // Runs in the window's own loop once it is open.
        QTimer::singleShot(0, [] {
            if (kit::Window* window = kit::openModalWindow()) {
                QCoreApplication::processEvents();
                window->repaint();
                window->close();
            }
        });
        open(state);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const double heapAtEnd = heapBytes();
    bench.counters["heap_growth_first_half_kB"] = (heapAtHalf - heapAtStart) / 1e3;
    bench.counters["heap_growth_last_half_kB"] = (heapAtEnd - heapAtHalf) / 1e3;
    bench.counters["heap_growth_last_half_B_per_opening"] = (heapAtEnd - heapAtHalf) / (opening - kHalf);
    bench.counters["rss_growth_last_half_kB"] = (residentBytes() - residentAtHalf) / 1e3;
}

void BM_OpenCloseParameters(benchmark::State& bench)
{
    openAndClose(bench, [](AppState& state) { GRAPHPARAM(state, {}); });
}
BENCHMARK(BM_OpenCloseParameters)->Unit(benchmark::kMillisecond)->Iterations(kOpenings);

void BM_OpenClosePalette(benchmark::State& bench)
{
    openAndClose(bench, [](AppState& state) { STANDARTFUN(state, {}); });
}
BENCHMARK(BM_OpenClosePalette)->Unit(benchmark::kMillisecond)->Iterations(kOpenings);

} // namespace
} // namespace curvix
