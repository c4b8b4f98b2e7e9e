// The evaluator's share of a plot: each formula evaluated once per sample, from its text.
#include "formula/compiledformula.h"
#include "formula/formulaeval.h"
#include "formula/transfun.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace curvix
{
namespace
{

// Each benchmark's argument, 0 to 2 from DenseRange, picks one of these formulas by index.
const char* const kSampleFormulas[] = {"Abs(Abs(x^2-2x)-3)", "x^3-3x^2+4", "Sin(x)+Sin(x/2)+Sin(x/4)"};

std::string rewritten(const char* typed)
{
    // Keeps only the rewritten text; the rest of rewriteAndCheck's result is dropped.
    return rewriteAndCheck(typed, 1).rewritten;
}

// One evaluation of a sample formula with x = -2.00 written in: parse, fold, evaluate.
void BM_SampleFormulaFromText(benchmark::State& state)
{
    // The argument is written in once, before the loop, so the substitution is not timed. The
    // plot-from-text benchmark below instead redoes it at every sample.
    const std::string text = substituteArgument(rewritten(kSampleFormulas[state.range(0)]), "-2.00");
    WarningText cmess;
    for (auto _ : state)
        benchmark::DoNotOptimize(FORMULAEVAL(text, AngleUnit::Radians, cmess));
    state.SetLabel(kSampleFormulas[state.range(0)]);
}
BENCHMARK(BM_SampleFormulaFromText)->DenseRange(0, 2);

void BM_SampleFormulaCompiled(benchmark::State& state)
{
    // The formula is compiled once before timing, so each iteration times evaluate alone. It uses
    // x = -2 with two decimals, the same argument the text benchmark writes in.
    const CompiledFormula compiled(rewritten(kSampleFormulas[state.range(0)]));
    const DECNUM x = DECNUM::fromDouble(-2, 2);
    WarningText cmess;
    for (auto _ : state)
        benchmark::DoNotOptimize(compiled.evaluate(x, AngleUnit::Radians, cmess));
    state.SetLabel(kSampleFormulas[state.range(0)]);
}
BENCHMARK(BM_SampleFormulaCompiled)->DenseRange(0, 2);

void BM_Transfun(benchmark::State& state)
{
    // Times only the rewrite of the typed text, which the other sample benchmarks do once during
    // setup.
    for (auto _ : state)
        benchmark::DoNotOptimize(rewriteAndCheck(kSampleFormulas[state.range(0)], 1));
    state.SetLabel(kSampleFormulas[state.range(0)]);
}
BENCHMARK(BM_Transfun)->DenseRange(0, 2);

// The sampling of a two-formula plot: 1001 samples from 0 to 10 by 0.01, x written into each
// rewritten formula as its two-decimal text and the text evaluated afresh.
void BM_PlotTwoFormulasFromText(benchmark::State& state)
{
    const std::string first = rewritten(kSampleFormulas[1]);
    const std::string second = rewritten(kSampleFormulas[2]);
    const DECNUM step = DECNUM::fromDouble(0.01, 2);
    for (auto _ : state) {
        // Declared inside the loop, so each plot starts with its own WarningText.
        WarningText cmess;
        DECNUM x = DECNUM::fromDouble(0, 2);
        // x advances by evalAdd on decimal numbers rather than by adding doubles.
        for (int sample = 0; sample < 1001; ++sample, x = evalAdd(x, step)) {
            // The text of x is made once per sample and shared by both formulas.
            const std::string xText = DNTEXT(x);
            benchmark::DoNotOptimize(
                FORMULAEVAL(substituteArgument(first, xText), AngleUnit::Radians, cmess));
            benchmark::DoNotOptimize(
                FORMULAEVAL(substituteArgument(second, xText), AngleUnit::Radians, cmess));
        }
    }
}
// Reported in microseconds, because one iteration is 2002 evaluations.
BENCHMARK(BM_PlotTwoFormulasFromText)->Unit(benchmark::kMicrosecond);

void BM_PlotTwoFormulasCompiled(benchmark::State& state)
{
    // Both formulas are compiled before timing. The loop then evaluates each at the decimal x
    // directly, with no text made per sample, which sets it against the text version above.
    const CompiledFormula first(rewritten(kSampleFormulas[1]));
    const CompiledFormula second(rewritten(kSampleFormulas[2]));
    const DECNUM step = DECNUM::fromDouble(0.01, 2);
    for (auto _ : state) {
        WarningText cmess;
        DECNUM x = DECNUM::fromDouble(0, 2);
        for (int sample = 0; sample < 1001; ++sample, x = evalAdd(x, step)) {
            benchmark::DoNotOptimize(first.evaluate(x, AngleUnit::Radians, cmess));
            benchmark::DoNotOptimize(second.evaluate(x, AngleUnit::Radians, cmess));
        }
    }
}
BENCHMARK(BM_PlotTwoFormulasCompiled)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace curvix
