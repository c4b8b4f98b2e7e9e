#include "export/htmlpage.h"
#include "export/outputname.h"
#include "formula/cp1251.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

std::vector<curvix::ValueRow> fullTable()
{
    std::vector<curvix::ValueRow> rows;
    for (int n = 1; n <= 1001; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%3d", n);
        rows.push_back(
            {n >= 1000 ? "***" : number, std::to_string(n * 0.01).substr(0, 5), "-12.3456", "0.25"});
    }
    return rows;
}

// The largest page: 1001 rows of two formulas, in Windows-1251.
void pageOfAThousandRows(benchmark::State& state)
{
    const auto rows = fullTable();
    for (auto _ : state) {
        std::string page = curvix::utf8ToCp1251(
            curvix::valuesPageText("График_17.png", "Sin(x)+Sin(x/2)+Sin(x/4)", "x^3-3x^2+4", rows));
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(pageOfAThousandRows);

// The same page before its conversion, to tell the layout from the code page.
void pageTextOfAThousandRows(benchmark::State& state)
{
    const auto rows = fullTable();
    for (auto _ : state) {
        std::string page =
            curvix::valuesPageText("График_17.png", "Sin(x)+Sin(x/2)+Sin(x/4)", "x^3-3x^2+4", rows);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(pageTextOfAThousandRows);

// The worst numbering: every page up to base_999 exists, so 1000 names are looked up.
void numberingPastNineHundredNinetyNinePages(benchmark::State& state)
{
    char pattern[] = "/tmp/curvix-bench-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern);
    std::ofstream(folder / "Graph.html");
    for (int n = 1; n <= 999; ++n)
        std::ofstream(folder / ("Graph_" + std::to_string(n) + ".html"));
    for (auto _ : state)
        benchmark::DoNotOptimize(curvix::exportOutputName(folder, "Graph"));
    std::filesystem::remove_all(folder);
}
BENCHMARK(numberingPastNineHundredNinetyNinePages)->Unit(benchmark::kMillisecond);

} // namespace
