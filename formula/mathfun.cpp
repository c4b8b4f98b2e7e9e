/*
 * Holds the fourteen mathematical functions behind formula calls, their lookup by name, and the
 * WarningText that collects warnings. Each function turns its DECNUM argument into a double,
 * computes, and wraps the result with kDefaultDecimals. Out-of-domain arguments append a warning
 * and give a fixed value instead. callMathFunction maps the enum to these functions, and
 * mathFunctionByName maps names to the enum.
 */
#include "formula/mathfun.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace curvix
{

namespace
{

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// From this magnitude on, a double holds no fraction of a turn any more: the functions answer
// infinity rather than a value of no meaning.
constexpr double kTrigLimit = 9007199254740992.0; // 2^53

struct NamedFunction {
    std::string_view name;
    MathFunction function;
};

// Scanned in order by mathFunctionByName. The names are upper case because nameEquals folds only
// its first argument.
constexpr NamedFunction kFunctionNames[] = {
    {"SINF", MathFunction::SINF},       {"COSF", MathFunction::COSF},       {"TG", MathFunction::TG},
    {"ARCSINF", MathFunction::ARCSINF}, {"ARCCOSF", MathFunction::ARCCOSF}, {"ARCTG", MathFunction::ARCTG},
    {"RD", MathFunction::RD},           {"DR", MathFunction::DR},           {"LG", MathFunction::LG},
    {"LN", MathFunction::LN},           {"SQR", MathFunction::SQR},         {"CH", MathFunction::CH},
    {"SH", MathFunction::SH},           {"TH", MathFunction::TH},
};

DECNUM computed(double value)
{
    return DECNUM::fromDouble(value, kDefaultDecimals);
}

double toRadians(double x, AngleUnit angleUnit)
{
    return angleUnit == AngleUnit::Degrees ? x * kDegreesToRadians : x;
}

double fromRadians(double x, AngleUnit angleUnit)
{
    return angleUnit == AngleUnit::Degrees ? x * kRadiansToDegrees : x;
}

DECNUM trigonometric(double (*function)(double), const DECNUM& x, AngleUnit angleUnit)
{
    // The limit is tested after conversion, so in degrees it applies to the angle already in
    // radians.
    const double angle = toRadians(x.toDouble(), angleUnit);
    if (std::fabs(angle) >= kTrigLimit)
        return computed(kInfinity);
    return computed(function(angle));
}

} // namespace

// Clearing both lists lets appendOnce warnings appear again.
void WarningText::clear()
{
    text_.clear();
    onceNames_.clear();
}

void WarningText::append(std::string_view line)
{
    text_.append(line);
    text_.append("\r\n");
}

// Lines are keyed by name, not by text, and the list of names is searched linearly.
void WarningText::appendOnce(std::string_view name, std::string_view line)
{
    if (std::find(onceNames_.begin(), onceNames_.end(), name) != onceNames_.end())
        return;
    onceNames_.emplace_back(name);
    append(line);
}

bool nameEquals(std::string_view name, std::string_view upper)
{
    // Only the ASCII a to z of name are folded; upper must already be upper case.
    if (name.size() != upper.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i])
            return false;
    }
    return true;
}

std::optional<MathFunction> mathFunctionByName(std::string_view name)
{
    for (const NamedFunction& entry : kFunctionNames)
        if (nameEquals(name, entry.name))
            return entry.function;
    return std::nullopt;
}

DECNUM SINF(const DECNUM& x, AngleUnit angleUnit)
{
    return trigonometric([](double a) { return std::sin(a); }, x, angleUnit);
}

DECNUM COSF(const DECNUM& x, AngleUnit angleUnit)
{
    return trigonometric([](double a) { return std::cos(a); }, x, angleUnit);
}

DECNUM TG(const DECNUM& x, AngleUnit angleUnit)
{
    const double value = x.toDouble();
    const double sign = value < 0 ? -1.0 : 1.0; // from the argument before any conversion
    const double angle = toRadians(value, angleUnit);
    if (std::fabs(angle) >= kTrigLimit)
        return computed(kInfinity);

    // Each bound is computed in double precision in this order; 90 degrees converts to exactly
    // 0.5 * PI and so counts as the pole itself, which takes the value just beyond it.
    const double upperPole = 1.5 * kPiValue;
    const double lowerPole = 0.5 * kPiValue;
    // Poles are handled on the magnitude, and the sign is restored in the last step. An a within
    // 0.02 of lowerPole or upperPole is moved to exactly 0.02 away on its own side. For example,
    // an a just under lowerPole becomes lowerPole - 0.02. Only these two poles are treated; larger
    // angles reach tan unchanged.
    double a = std::fabs(angle);
    if (upperPole <= a && a < upperPole + 0.02)
        a = upperPole + 0.02;
    else if (upperPole - 0.02 < a && a < upperPole)
        a = upperPole - 0.02;
    else if (lowerPole <= a && a < lowerPole + 0.02)
        a = lowerPole + 0.02;
    else if (lowerPole - 0.02 < a && a < lowerPole)
        a = lowerPole - 0.02;
    return computed(std::tan(sign * a));
}

DECNUM ARCSINF(const DECNUM& x, AngleUnit angleUnit, WarningText& cmess)
{
    double value = x.toDouble();
    // NaN fails both tests and reaches asin unchanged. An argument beyond ±1 warns once per
    // WarningText and is evaluated as 1, so the result is asin(1) in the chosen unit.
    if (value > 1 || value < -1) {
        cmess.appendOnce("ArcSin", kArcSinWarning);
        value = 1;
    }
    return computed(fromRadians(std::asin(value), angleUnit));
}

DECNUM ARCCOSF(const DECNUM& x, AngleUnit angleUnit, WarningText& cmess)
{
    double value = x.toDouble();
    // As in ARCSINF, a value beyond ±1 warns once under its own name and is read as 1, so acos
    // gives 0.
    if (value > 1 || value < -1) {
        cmess.appendOnce("ArcCos", kArcCosWarning);
        value = 1;
    }
    return computed(fromRadians(std::acos(value), angleUnit));
}

DECNUM ARCTG(const DECNUM& x, AngleUnit angleUnit)
{
    return computed(fromRadians(std::atan(x.toDouble()), angleUnit));
}

DECNUM RD(const DECNUM& x)
{
    return computed(x.toDouble() * kRadiansToDegrees);
}

DECNUM DR(const DECNUM& x)
{
    return computed(x.toDouble() * kDegreesToRadians);
}

DECNUM LG(const DECNUM& x, WarningText& cmess)
{
    const double value = x.toDouble();
    // Zero and negatives warn once and give the integer 0, not a double; NaN goes on to log10.
    if (value <= 0) {
        cmess.appendOnce("Lg", kLgWarning);
        return DECNUM::fromInteger(0);
    }
    return computed(std::log10(value));
}

DECNUM LN(const DECNUM& x, WarningText& cmess)
{
    const double value = x.toDouble();
    if (value <= 0) {
        cmess.appendOnce("Ln", kLnWarning);
        return DECNUM::fromInteger(0);
    }
    return computed(std::log(value));
}

DECNUM SQR(const DECNUM& x, WarningText& cmess)
{
    const double value = x.toDouble();
    // Unlike LG and LN, this uses append, so every negative argument adds another warning line.
    if (value < 0) {
        cmess.append(kSqrWarning);
        return DECNUM::fromInteger(0);
    }
    return computed(std::sqrt(value));
}

DECNUM CH(const DECNUM& x)
{
    return computed(std::cosh(x.toDouble()));
}

DECNUM SH(const DECNUM& x)
{
    return computed(std::sinh(x.toDouble()));
}

DECNUM TH(const DECNUM& x)
{
    return computed(std::tanh(x.toDouble()));
}

DECNUM callMathFunction(MathFunction f, const DECNUM& x, AngleUnit angleUnit, WarningText& cmess)
{
    switch (f) {
    case MathFunction::SINF:
        return SINF(x, angleUnit);
    case MathFunction::COSF:
        return COSF(x, angleUnit);
    case MathFunction::TG:
        return TG(x, angleUnit);
    case MathFunction::ARCSINF:
        return ARCSINF(x, angleUnit, cmess);
    case MathFunction::ARCCOSF:
        return ARCCOSF(x, angleUnit, cmess);
    case MathFunction::ARCTG:
        return ARCTG(x, angleUnit);
    case MathFunction::RD:
        return RD(x);
    case MathFunction::DR:
        return DR(x);
    case MathFunction::LG:
        return LG(x, cmess);
    case MathFunction::LN:
        return LN(x, cmess);
    case MathFunction::SQR:
        return SQR(x, cmess);
    case MathFunction::CH:
        return CH(x);
    case MathFunction::SH:
        return SH(x);
    case MathFunction::TH:
        return TH(x);
    }
    // Reached only for a value outside the enum; it gives NaN with the default decimals.
    return computed(std::numeric_limits<double>::quiet_NaN());
}

} // namespace curvix
