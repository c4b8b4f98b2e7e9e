// The evaluator against a general expression library over the 1001 samples of a plot from -2 by
// 0.01: the three sample formulas, one that calls six of the fourteen functions, and one whose
// samples up to zero lie outside the logarithm's domain and so leave the compiled formula's double
// lane. Each benchmark reports the time of one evaluation ("per_eval") and the ratio to the
// library's evaluation of the same formula ("vs_muparser"), measured in alternating rounds.
#include "formula/compiledformula.h"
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

constexpr std::array<BenchFormula, 5> kFormulas = {{
    {"Abs(Abs(x^2-2x)-3)", "abs(abs(x^2-2*x)-3)"},
    {"x^3-3x^2+4", "x^3-3*x^2+4"},
    {"Sin(x)+Sin(x/2)+Sin(x/4)", "sin(x)+sin(x/2)+sin(x/4)"},
    {"Sqr(x^2+1)+Lg(x^2+1)+Ch(x/4)+ArcTg(x)+Cos(x)*Th(x)",
     "sqrt(x^2+1)+log10(x^2+1)+cosh(x/4)+atan(x)+cos(x)*tanh(x)"},
    {"Lg(x)+x^2", "log10(x)+x^2"},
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

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The library's evaluation of one formula over all samples.
class MuparserRound
{
  public:
    explicit MuparserRound(const BenchFormula& f)
    {
        parser_.DefineVar("x", &x_);
        parser_.SetExpr(f.muparser);
        for (const DECNUM& sample : samples())
            xs_.push_back(sample.toDouble());
    }

    void operator()()
    {
        for (const double value : xs_) {
            x_ = value;
            benchmark::DoNotOptimize(parser_.Eval());
        }
    }

  private:
    double x_ = 0;
    mu::Parser parser_;
    std::vector<double> xs_;
};

/// Runs `evaluateAll` (all samples once) for the benchmark and reports the time per evaluation,
/// the thread's processor time. When `library` is given, a round of the library's evaluation of
/// the same formula runs before each round, timed apart, and the ratio of the two is reported:
/// taken in the same moments, it holds while the processor's clock changes under a shared load.
template <typename Body> void timeSamples(benchmark::State& state, Body evaluateAll, MuparserRound* library)
{
    double own = 0;
    double theirs = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        if (library)
            (*library)();
        const double middle = threadSeconds();
        evaluateAll();
        own += threadSeconds() - middle;
        theirs += middle - start;
    }
    const double evaluations = static_cast<double>(state.iterations()) * kSamples;
    state.counters["per_eval"] = benchmark::Counter(own / evaluations);
    if (library)
        state.counters["vs_muparser"] = own / theirs;
    state.SetItemsProcessed(state.iterations() * kSamples);
    state.SetLabel(kFormulas[static_cast<std::size_t>(state.range(0))].typed);
}

const BenchFormula& formulaOf(const benchmark::State& state)
{
    return kFormulas[static_cast<std::size_t>(state.range(0))];
}

void BM_Muparser(benchmark::State& state)
{
    MuparserRound round(formulaOf(state));
    timeSamples(state, round, nullptr);
}
BENCHMARK(BM_Muparser)->DenseRange(0, kFormulas.size() - 1);

void BM_Compiled(benchmark::State& state)
{
    const CompiledFormula compiled(rewritten(formulaOf(state)));
    MuparserRound library(formulaOf(state));
    WarningText cmess;
    timeSamples(
        state,
        [&] {
            for (const DECNUM& x : samples())
                benchmark::DoNotOptimize(compiled.evaluate(x, AngleUnit::Radians, cmess));
        },
        &library);
}
BENCHMARK(BM_Compiled)->DenseRange(0, kFormulas.size() - 1);

// The text with x written in, parsed, folded and evaluated afresh at every sample.
void BM_FormulaEvalOfTheText(benchmark::State& state)
{
    const std::string text = rewritten(formulaOf(state));
    MuparserRound library(formulaOf(state));
    WarningText cmess;
    timeSamples(
        state,
        [&] {
            for (const DECNUM& x : samples())
                benchmark::DoNotOptimize(
                    FORMULAEVAL(substituteArgument(text, DNTEXT(x)), AngleUnit::Radians, cmess));
        },
        &library);
}
BENCHMARK(BM_FormulaEvalOfTheText)->DenseRange(0, kFormulas.size() - 1);

} // namespace
} // namespace curvix
