// Drives the formula engine with arbitrary bytes: parsing, evaluation, rewriting and check, and
// the compiled form. Beyond "no fault", it holds the engine to two promises: a formula that the
// check accepts gives a value at every x, and the compiled form gives what the text gives.
#include "formula/formulaeval.h"
#include "formula/formulaparse.h"
#include "formula/transfun.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

using namespace curvix;

namespace
{

void checkSamples(const std::string& rewritten, AngleUnit angleUnit)
{
    const CompiledFormula compiled(rewritten);
    for (const double x : {-2.0, 0.0, 1.0, 1.5, -0.005, 89.99, 4.71}) {
        const DECNUM argument = DECNUM::fromDouble(x, 2);
        WarningText fromText;
        WarningText fromCompiled;
        const auto expected =
            FORMULAEVAL(substituteArgument(rewritten, DNTEXT(argument)), angleUnit, fromText);
        const auto actual = compiled.evaluate(argument, angleUnit, fromCompiled);
        if (!expected || !actual) // an accepted formula always has a value
            __builtin_trap();
        if (!identicalNumbers(expected->value, actual->value) ||
            expected->zeroDivisor != actual->zeroDivisor || fromText.text() != fromCompiled.text())
            __builtin_trap();
        (void)DNTEXT(expected->value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const AngleUnit angleUnit = data[0] % 3 == 1 ? AngleUnit::Degrees : AngleUnit::Radians;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const auto tree = FORMULAPARSE(text);
    WarningText cmess;
    const auto value = FORMULAEVAL(text, angleUnit, cmess);
    if (tree.has_value() != value.has_value())
        __builtin_trap();
    if (value)
        (void)DNTEXT(value->value);

    const TransfunResult result = rewriteAndCheck(text, 1 + data[0] % 2);
    if (result.rewritten.empty() == result.message.empty())
        __builtin_trap();
    if (!result.rewritten.empty())
        checkSamples(result.rewritten, angleUnit);
    return 0;
}
