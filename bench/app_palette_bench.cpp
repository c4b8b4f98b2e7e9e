// Opening the functions palette as STANDARTFUN does, over a large formula list file: reading the
// file, building the window with its list, showing it and painting it once, then closing it.
// Counters: the growth of the resident set while the first palette was open, per entry where
// the file holds many entries, and the process' peak resident set.

#include "app/appstate.h"
#include "app/standartfun.h"
#include "app/userformulas.h"
#include "bench/application.h"
#include "platform/kit/kit.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace curvix
{
namespace
{

double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

double peakResidentBytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

void openPalette(benchmark::State& bench, const QByteArray& file, double entries)
{
    ensureApplication<QApplication>();
    QTemporaryDir folder;
    AppState state = AppState::forFolder(folder.path().toStdString());
    {
        QFile out(QString::fromStdString(state.FILEUSERF));
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
            bench.SkipWithError("cannot write the formula list");
            return;
        }
    }
    double growth = -1;
    for (auto _ : bench) {
        const double before = residentBytes();
        readUserFormulas(state);
        WinFunControls palette = buildWinFun(state, FormulaFields{});
        palette.window->show();
        palette.window->repaint();
        QCoreApplication::processEvents();
        if (growth < 0)
            growth = residentBytes() - before;
        palette.window->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.AUSERF.clear();
    }
    bench.counters["rss_growth_MB"] = growth / 1e6;
    if (entries > 1)
        bench.counters["rss_growth_B_per_entry"] = growth / entries;
    bench.counters["peak_rss_MB"] = peakResidentBytes() / 1e6;
}

void BM_OpenPaletteMillionEntries(benchmark::State& bench)
{
    constexpr int kEntries = 1000000;
    QByteArray file;
    file.reserve(kEntries * 16);
    for (int n = 1; n <= kEntries; ++n) {
        if (n > 1)
            file += "\r\n";
        file += "x^2+" + QByteArray::number(n) + "*sin(x)";
    }
    openPalette(bench, file, kEntries);
}
BENCHMARK(BM_OpenPaletteMillionEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenPaletteOneFiveMegabyteEntry(benchmark::State& bench)
{
    const QByteArray piece = "sin(x)+cos(2*x)-";
    openPalette(bench, piece.repeated(5 * 1024 * 1024 / piece.size()) + "x", 1);
}
BENCHMARK(BM_OpenPaletteOneFiveMegabyteEntry)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace curvix
