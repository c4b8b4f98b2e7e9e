// The evaluator against a general expression library: the three sample formulas, and one that
// calls six of the fourteen functions, over the 1001 samples of a plot from -2 by 0.01. Each
// benchmark reports the time of one evaluation ("per_eval") and, once the library's benchmark
// of the same formula has run, the ratio to it ("vs_muparser").
#include "formula/formulaeval.h"
#include "formula/transfun.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace curvix
{
namespace
{

struct BenchFormula {
    const char* typed;    ///< as the user types it
    const char* muparser; ///< the same formula in the library's language
};

constexpr std::array<BenchFormula, 4> kFormulas = {{
    {"Abs(Abs(x^2-2x)-3)", "abs(abs(x^2-2*x)-3)"},
    {"x^3-3x^2+4", "x^3-3*x^2+4"},
    {"Sin(x)+Sin(x/2)+Sin(x/4)", "sin(x)+sin(x/2)+sin(x/4)"},
    {"Sqr(x^2+1)+Lg(x^2+1)+Ch(x/4)+ArcTg(x)+Cos(x)*Th(x)",
     "sqrt(x^2+1)+log10(x^2+1)+cosh(x/4)+atan(x)+cos(x)*tanh(x)"},
}};

constexpr int kSamples = 1001;

/// The arguments as the plot command makes them: two decimals, each the drifting sum of the last.
const std::vector<DECNUM>& samples()
{
    static const std::vector<DECNUM> xs = [] {
        std::vector<DECNUM> out;
        DECNUM x = DECNUM::fromDouble(-2.0, 2);
        for (int i = 0; i < kSamples; ++i, x = DECNUM::fromDouble(x.toDouble() + 0.01, 2))
            out.push_back(x);
        return out;
    }();
    return xs;
}

std::string rewritten(const BenchFormula& f)
{
    std::string text = rewriteAndCheck(f.typed, 1).rewritten;
    if (text.empty())
        std::abort(); // every formula here is one the plot command accepts
    return text;
}

std::array<double, kFormulas.size()> muparserNanoseconds{};

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Runs `evaluateAll` (all samples once) for the benchmark and reports the time per evaluation.
/// The time is the thread's processor time, so that a loaded machine compares like with like.
template <typename Body> double timeSamples(benchmark::State& state, Body evaluateAll)
{
    const double start = threadSeconds();
    for (auto _ : state)
        evaluateAll();
    const double perEval =
        (threadSeconds() - start) * 1e9 / (static_cast<double>(state.iterations()) * kSamples);
    state.counters["per_eval"] = benchmark::Counter(perEval * 1e-9);
    state.SetItemsProcessed(state.iterations() * kSamples);
    state.SetLabel(kFormulas[static_cast<std::size_t>(state.range(0))].typed);
    return perEval;
}

void reportRatio(benchmark::State& state, double perEval)
{
    const double library = muparserNanoseconds[static_cast<std::size_t>(state.range(0))];
    if (library > 0)
        state.counters["vs_muparser"] = perEval / library;
}

void BM_Muparser(benchmark::State& state)
{
    const BenchFormula& f = kFormulas[static_cast<std::size_t>(state.range(0))];
    double x = 0;
    mu::Parser parser;
    parser.DefineVar("x", &x);
    parser.SetExpr(f.muparser);
    std::vector<double> xs;
    for (const DECNUM& sample : samples())
        xs.push_back(sample.toDouble());
    const double perEval = timeSamples(state, [&] {
        for (const double value : xs) {
            x = value;
            benchmark::DoNotOptimize(parser.Eval());
        }
    });
    muparserNanoseconds[static_cast<std::size_t>(state.range(0))] = perEval;
}
BENCHMARK(BM_Muparser)->DenseRange(0, kFormulas.size() - 1);

void BM_Compiled(benchmark::State& state)
{
    const CompiledFormula compiled(rewritten(kFormulas[static_cast<std::size_t>(state.range(0))]));
    WarningText cmess;
    const double perEval = timeSamples(state, [&] {
        for (const DECNUM& x : samples())
            benchmark::DoNotOptimize(compiled.evaluate(x, AngleUnit::Radians, cmess));
    });
    reportRatio(state, perEval);
}
BENCHMARK(BM_Compiled)->DenseRange(0, kFormulas.size() - 1);

// The text with x written in, parsed, folded and evaluated afresh at every sample.
void BM_FormulaEvalOfTheText(benchmark::State& state)
{
    const std::string text = rewritten(kFormulas[static_cast<std::size_t>(state.range(0))]);
    WarningText cmess;
    const double perEval = timeSamples(state, [&] {
        for (const DECNUM& x : samples())
            benchmark::DoNotOptimize(
                FORMULAEVAL(substituteArgument(text, DNTEXT(x)), AngleUnit::Radians, cmess));
    });
    reportRatio(state, perEval);
}
BENCHMARK(BM_FormulaEvalOfTheText)->DenseRange(0, kFormulas.size() - 1);

} // namespace
} // namespace curvix
