// Drives the formula engine with arbitrary bytes: parsing, evaluation, rewriting and check, and
// the compiled form. Beyond "no fault", it holds the engine to two promises: a formula that the
// check accepts gives a value at the plot's arguments, and the compiled form gives what the text
// gives at any argument, to the bit.
#include "formula/compiledformula.h"
#include "formula/formulaeval.h"
#include "formula/formulaparse.h"
#include "formula/transfun.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

using namespace curvix;

namespace
{

void compareAt(const CompiledFormula& compiled, const std::string& rewritten, const DECNUM& argument,
               AngleUnit angleUnit)
{
    WarningText fromText;
    WarningText fromCompiled;
    const auto expected = FORMULAEVAL(substituteArgument(rewritten, DNTEXT(argument)), angleUnit, fromText);
    const auto actual = compiled.evaluate(argument, angleUnit, fromCompiled);
    if (expected.has_value() != actual.has_value())
        __builtin_trap();
    if (!expected)
        return;
    if (!identicalNumbers(expected->value, actual->value) || expected->zeroDivisor != actual->zeroDivisor ||
        fromText.text() != fromCompiled.text())
        __builtin_trap();
    (void)DNTEXT(expected->value);
}

/// The plot's arguments, and arguments the input spells: any double with 0 to 9 decimals, an
/// integer, and a double of two decimals near the input's value (where the text's last digit turns).
void checkSamples(const std::string& rewritten, AngleUnit angleUnit, std::string_view input)
{
    const CompiledFormula compiled(rewritten);
    for (const double x : {-2.0, 0.0, 1.0, 1.5, -0.005, 89.99, 4.71}) {
        const DECNUM argument = DECNUM::fromDouble(x, 2);
        // An accepted formula always has a value at the plot's arguments.
        WarningText cmess;
        if (!compiled.evaluate(argument, angleUnit, cmess))
            __builtin_trap();
        compareAt(compiled, rewritten, argument, angleUnit);
    }
    if (input.size() < 9)
        return;
    std::uint64_t bits = 0;
    std::memcpy(&bits, input.data() + input.size() - 8, sizeof bits);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    const auto decimals = static_cast<unsigned>(input[input.size() - 9]) % 10;
    compareAt(compiled, rewritten, DECNUM::fromDouble(value, decimals), angleUnit);
    compareAt(compiled, rewritten, DECNUM::fromInteger(static_cast<std::int64_t>(bits)), angleUnit);
    const double near = static_cast<double>(static_cast<std::int32_t>(bits)) / 1000.0;
    for (const double x : {near, std::nextafter(near, 0.0), near + 0.005, near - 0.0049999999})
        compareAt(compiled, rewritten, DECNUM::fromDouble(x, 2), angleUnit);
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
        checkSamples(result.rewritten, angleUnit, text);
    return 0;
}
