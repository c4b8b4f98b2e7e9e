#include "formula/compiledformula.h"

#include "formula/evalsteps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

namespace curvix
{

using namespace evalsteps;

namespace
{

enum class Source : std::uint8_t { Constant, Temporary, Argument };

struct Operand {
    Source source = Source::Constant;
    std::uint32_t index = 0;
};

/// One step of the per-sample work; the instruction at position i writes temporary i.
struct Instruction {
    FormulaNodeKind kind = FormulaNodeKind::Infix; ///< Negation, Call or Infix
    InfixOperator infix = InfixOperator::Add;
    CalleeKind callee = CalleeKind::Math;
    MathFunction function = MathFunction::SINF;
    Operand left;
    Operand right;
};

std::size_t unitIndex(AngleUnit unit)
{
    return unit == AngleUnit::Degrees ? 0 : 1;
}

constexpr std::array<double, 7> kScales = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
// Below this magnitude a number's own text has at most 8 whole digits and its sign, so it fits the
// narrow width, and with at most 6 decimals its digits are too few for the 16-digit rule.
constexpr double kShortLiteralBound = 1e7;
constexpr std::int64_t kShortIntegerBound = 100000000;

/// \brief The digits of DNTEXT of the double `real` with `decimals` (below kScales.size()) as a
/// whole number of units of the last decimal, for the values where that is sure.
inline bool literalUnits(double real, unsigned decimals, double& out)
{
    if (!(std::fabs(real) < kShortLiteralBound))
        return false;
    const double scaled = real * kScales[decimals];
    // Below 2^51 in magnitude adding and taking away 1.5 * 2^52 rounds to a whole number, the half
    // to even; the test below makes the tie immaterial.
    constexpr double kRounder = 0x1.8p52;
    double units = (scaled + kRounder) - kRounder;
    // Well inside a rounding step the text's last digit is sure: neither a half nor the rule
    // that lifts a 4 followed by 9s can apply there.
    if (!(std::fabs(scaled - units) < 0.25))
        return false;
    if (units == 0.0)
        units = 0.0; // the text of a negative number that shows as zero has no sign
    out = units;
    return true;
}

/// \brief The value of the literal that DNTEXT spells with two decimals, from its units:
/// units and scale are exact doubles, so the quotient is the double nearest the decimal value
/// the text spells, as reading the literal gives it (its minus folds into it as a negation).
inline double twoDecimalLiteral(double units)
{
    return units / kScales[kDefaultDecimals];
}

/// \brief The slot that "(" DNTEXT(x) ")" folds to, found without writing the text, for the
/// arguments where that is sure: false for the others, which go through the text.
bool shortLiteralOf(const DECNUM& x, Slot& out)
{
    if (x.width < kNarrowWidth)
        return false;
    if (x.isInteger()) {
        if (x.integer <= -kShortIntegerBound || x.integer >= kShortIntegerBound)
            return false;
        out = literalSlot(DECNUM::fromInteger(x.integer));
        return true;
    }
    double units = 0;
    if (x.decimals >= kScales.size() || !literalUnits(x.real, x.decimals, units))
        return false;
    if (x.decimals == 0) {
        out = literalSlot(DECNUM::fromInteger(static_cast<std::int64_t>(units)));
        return true;
    }
    out = literalSlot(DECNUM::fromDouble(
        x.decimals == kDefaultDecimals ? twoDecimalLiteral(units) : units / kScales[x.decimals], x.decimals));
    return true;
}

bool holdsOnlyPlaceholders(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != 'X')
            continue;
        if (i == 0 || i + 1 == text.size() || text[i - 1] != '(' || text[i + 1] != ')')
            return false;
    }
    return true;
}

} // namespace

struct CompiledFormula::Program {
    std::vector<Slot> constants;
    std::vector<Instruction> code;
    Operand result;
    bool zeroDivisor = false;               ///< met by what was evaluated once
    std::unique_ptr<const DoubleLane> lane; ///< for arguments of two decimals, where it exists

    Program(const FormulaTree& tree, AngleUnit angleUnit)
    {
        std::vector<Operand> stack;
        stack.reserve(tree.nodes.size());
        const auto constant = [&](const Slot& slot) {
            constants.push_back(slot);
            return Operand{Source::Constant, static_cast<std::uint32_t>(constants.size() - 1)};
        };
        const auto emit = [&](const Instruction& instruction) {
            code.push_back(instruction);
            return Operand{Source::Temporary, static_cast<std::uint32_t>(code.size() - 1)};
        };
        for (const FormulaNode& node : tree.nodes) {
            switch (node.kind) {
            case FormulaNodeKind::Number:
                stack.push_back(constant(literalSlot(tree.numberOf(node))));
                break;
            case FormulaNodeKind::Constant:
                stack.push_back(constant(constantSlot(node.constant)));
                break;
            case FormulaNodeKind::Argument:
                stack.push_back(Operand{Source::Argument, 0});
                break;
            case FormulaNodeKind::Negation: {
                Operand& operand = stack.back();
                if (operand.source == Source::Constant)
                    operand = constant(negated(constants[operand.index]));
                else
                    operand = emit(Instruction{FormulaNodeKind::Negation, {}, {}, {}, operand, {}});
                break;
            }
            case FormulaNodeKind::Call: {
                Operand& operand = stack.back();
                if (operand.source == Source::Constant) {
                    // A call without a warning has no effect but its value; one that warns is made
                    // at every sample, so that its lines stand where they arise.
                    WarningText probe;
                    const Slot value =
                        called(node.callee, node.function, constants[operand.index], angleUnit, probe);
                    if (probe.empty()) {
                        operand = constant(value);
                        break;
                    }
                }
                operand =
                    emit(Instruction{FormulaNodeKind::Call, {}, node.callee, node.function, operand, {}});
                break;
            }
            case FormulaNodeKind::Infix: {
                const Operand right = stack.back();
                stack.pop_back();
                Operand& left = stack.back();
                if (left.source == Source::Constant && right.source == Source::Constant)
                    left = constant(
                        combined(node.infix, constants[left.index], constants[right.index], zeroDivisor));
                else
                    left = emit(Instruction{FormulaNodeKind::Infix, node.infix, {}, {}, left, right});
                break;
            }
            }
        }
        result = stack.back();
    }

    FormulaValue run(const Slot& argument, AngleUnit angleUnit, WarningText& cmess) const
    {
        // Temporaries on the stack for all but very long formulas; left unset until written.
        constexpr std::size_t kLocal = 48;
        static_assert(std::is_trivially_destructible_v<Slot>);
        alignas(Slot) std::byte local[kLocal * sizeof(Slot)];
        std::vector<Slot> far;
        Slot* temporaries = reinterpret_cast<Slot*>(local);
        if (code.size() > kLocal) {
            far.resize(code.size());
            temporaries = far.data();
        }
        return runInto(temporaries, argument, angleUnit, cmess);
    }

    FormulaValue runInto(Slot* temporaries, const Slot& argument, AngleUnit angleUnit,
                         WarningText& cmess) const
    {
        const auto read = [&](const Operand& operand) -> const Slot& {
            switch (operand.source) {
            case Source::Constant:
                break;
            case Source::Temporary:
                return temporaries[operand.index];
            case Source::Argument:
                return argument;
            }
            return constants[operand.index];
        };
        bool zeroDivisorMet = zeroDivisor;
        for (std::size_t i = 0; i < code.size(); ++i) {
            const Instruction& instruction = code[i];
            Slot* target = temporaries + i;
            switch (instruction.kind) {
            case FormulaNodeKind::Negation:
                new (target) Slot(negated(read(instruction.left)));
                break;
            case FormulaNodeKind::Call:
                new (target) Slot(called(instruction.callee, instruction.function, read(instruction.left),
                                         angleUnit, cmess));
                break;
            default:
                new (target) Slot(combined(instruction.infix, read(instruction.left), read(instruction.right),
                                           zeroDivisorMet));
                break;
            }
        }
        return FormulaValue{read(result).value(), zeroDivisorMet};
    }
};

// The per-sample work for an argument of two decimals, on doubles alone. With such an argument every
// step that depends on it gives a double whose count of decimals depends on the counts and kinds of
// its operands only, never on their values; only a divisor that counts as zero and an argument
// outside a function's domain change the kind or warn. So the counts are found once, by one
// evaluation through the slots, and a sample computes the values with the very same double
// operations; a sample that meets a zero divisor or leaves a domain goes through the slots instead.
struct CompiledFormula::DoubleLane {
    enum class Op : std::uint8_t {
        Add,
        Subtract,
        Multiply,
        Divide,
        Remainder,
        Power,
        Negate,
        Abs,
        Exp,
        Math,
        WholePower ///< to a constant whole exponent from 2 to kMaxWholeExponent
    };
    struct Step {
        Op op = Op::Add;
        MathFunction function = MathFunction::SINF;
        std::uint32_t left = 0;
        std::uint32_t right = 0;
        int exponent = 0;    ///< of WholePower
        double constant = 0; ///< the value of the operand read from kConstant, if any
    };
    static constexpr std::size_t kMaxValues = 128;
    // A step has at most one operand that is a constant (two would have been folded), so the
    // constants travel in the steps and take one shared place: nothing to copy per sample.
    static constexpr std::uint32_t kArgument = 0;
    static constexpr std::uint32_t kConstant = 1;
    static constexpr std::uint32_t kFirstStep = 2;

    std::vector<Step> steps; ///< step i writes place kFirstStep + i
    std::uint32_t result = 0;
    unsigned resultDecimals = 0;
    bool zeroDivisor = false;

    /// \brief The lane of `program`, or nullptr where its counts could depend on values.
    static std::unique_ptr<const DoubleLane> build(const Program& program, AngleUnit angleUnit)
    {
        const std::size_t places = kFirstStep + program.code.size();
        if (places > kMaxValues || program.result.source == Source::Constant)
            return nullptr;
        auto lane = std::make_unique<DoubleLane>();
        lane->zeroDivisor = program.zeroDivisor;
        for (const Instruction& instruction : program.code) {
            Step step;
            bool constantTaken = false;
            bool twoConstants = false;
            const auto place = [&](const Operand& operand) -> std::uint32_t {
                switch (operand.source) {
                case Source::Constant:
                    break;
                case Source::Temporary:
                    return kFirstStep + operand.index;
                case Source::Argument:
                    return kArgument;
                }
                twoConstants = twoConstants || constantTaken;
                constantTaken = true;
                step.constant = program.constants[operand.index].folded.number.toDouble();
                return kConstant;
            };
            step.left = place(instruction.left);
            // A unary step leaves its right operand unset: the place it names is never read.
            const bool binary = instruction.kind == FormulaNodeKind::Infix;
            step.right = binary ? place(instruction.right) : kArgument;
            if (twoConstants)
                return nullptr;
            switch (instruction.kind) {
            case FormulaNodeKind::Negation:
                step.op = Op::Negate;
                break;
            case FormulaNodeKind::Call:
                step.op = instruction.callee == CalleeKind::ABS   ? Op::Abs
                          : instruction.callee == CalleeKind::EXP ? Op::Exp
                                                                  : Op::Math;
                step.function = instruction.function;
                break;
            default:
                step.op = static_cast<Op>(static_cast<int>(instruction.infix));
                if (step.op == Op::Power && step.right == kConstant &&
                    wholeExponentOf(step.constant, step.exponent))
                    step.op = Op::WholePower;
                break;
            }
            lane->steps.push_back(step);
        }
        lane->result =
            program.result.source == Source::Argument ? kArgument : kFirstStep + program.result.index;

        // The counts of decimals from evaluations through the slots; any argument of two decimals
        // away from the zero divisors and domain limits gives the same ones.
        std::vector<Slot> temporaries(program.code.size());
        for (const double x : {1.37, -0.73, 2.19, -3.41, 0.61}) {
            Slot argument;
            if (!shortLiteralOf(DECNUM::fromDouble(x, kDefaultDecimals), argument))
                continue;
            WarningText cmess;
            const FormulaValue value = program.runInto(temporaries.data(), argument, angleUnit, cmess);
            const bool allDoubles = std::all_of(temporaries.begin(), temporaries.end(), [](const Slot& slot) {
                return !slot.folded.number.isInteger();
            });
            double laneValue = 0;
            WarningText unused;
            if (!cmess.empty() || value.zeroDivisor != program.zeroDivisor || !allDoubles ||
                value.value.isInteger() ||
                !lane->run(argument.folded.number.real, angleUnit, unused, laneValue) ||
                !identicalNumbers(DECNUM::fromDouble(laneValue, value.value.decimals), value.value))
                continue;
            lane->resultDecimals = value.value.decimals;
            return lane;
        }
        return nullptr;
    }

    FormulaValue valueOf(double value) const
    {
        return FormulaValue{DECNUM::fromDouble(value, resultDecimals), zeroDivisor};
    }

    /// \brief The value for the argument's value `x`; false, with nothing done, where the sample
    /// must go through the slots.
    bool run(double x, AngleUnit angleUnit, WarningText& cmess, double& out) const
    {
        double values[kMaxValues];
        values[kArgument] = x;
        double* target = values + kFirstStep;
        for (const Step& step : steps) {
            values[kConstant] = step.constant;
            const double a = values[step.left];
            const double b = values[step.right];
            double v = 0;
            switch (step.op) {
            case Op::Add:
                v = a + b;
                break;
            case Op::Subtract:
                v = a - b;
                break;
            case Op::Multiply:
                v = a * b;
                break;
            case Op::Divide:
                if (b == 0.0 || std::isnan(b))
                    return false;
                v = a / b;
                break;
            case Op::Remainder:
                if (b == 0.0 || std::isnan(b))
                    return false;
                v = std::fmod(a, b);
                break;
            case Op::Power:
                v = powerValue(a, b);
                break;
            case Op::WholePower:
                v = wholePower(a, step.exponent);
                break;
            case Op::Negate:
                v = -a;
                break;
            case Op::Abs:
                v = std::fabs(a);
                break;
            case Op::Exp:
                v = std::exp(a);
                break;
            case Op::Math:
                if (!insideDomain(step.function, a))
                    return false;
                v = callMathFunction(step.function, DECNUM::fromDouble(a, kDefaultDecimals), angleUnit, cmess)
                        .real;
                break;
            }
            *target++ = v;
        }
        out = values[result];
        return true;
    }

    static bool insideDomain(MathFunction function, double x)
    {
        switch (function) {
        case MathFunction::ARCSINF:
        case MathFunction::ARCCOSF:
            return !(x > 1 || x < -1);
        case MathFunction::LG:
        case MathFunction::LN:
            return !(x <= 0);
        case MathFunction::SQR:
            return !(x < 0);
        default:
            return true;
        }
    }
};

CompiledFormula::CompiledFormula(std::string_view rewritten) : text_(rewritten)
{
    // Only "(X)" is sure to read the same as "(" literal ")": elsewhere the literal's characters
    // could join their neighbours ("2X", "-X" before "-2.00"), so such texts go the long way.
    byText_ = !holdsOnlyPlaceholders(rewritten);
    if (byText_)
        return;
    const std::optional<FormulaTree> tree = parseFormulaWithArgument(rewritten);
    if (!tree)
        return;
    parsed_ = true;
    usesArgument_ = rewritten.find('X') != std::string_view::npos;
    for (const AngleUnit unit : {AngleUnit::Degrees, AngleUnit::Radians}) {
        auto program = std::make_shared<Program>(*tree, unit);
        if (usesArgument_)
            program->lane = DoubleLane::build(*program, unit);
        lanes_[unitIndex(unit)] = program->lane.get();
        programs_[unitIndex(unit)] = std::move(program);
    }
}

std::optional<FormulaValue> CompiledFormula::evaluate(const DECNUM& x, AngleUnit angleUnit,
                                                      WarningText& cmess) const
{
    // The plot's own samples: a double of two decimals, on the lane straight away.
    if (const DoubleLane* lane = lanes_[unitIndex(angleUnit)];
        lane && !x.isInteger() && x.decimals == kDefaultDecimals && x.width >= kNarrowWidth) {
        double units = 0;
        if (literalUnits(x.real, kDefaultDecimals, units)) {
            const double literal = twoDecimalLiteral(units);
            double value = 0;
            if (lane->run(literal, angleUnit, cmess, value))
                return lane->valueOf(value);
            return programs_[unitIndex(angleUnit)]->run(
                literalSlot(DECNUM::fromDouble(literal, kDefaultDecimals)), angleUnit, cmess);
        }
    }
    return evaluateOffTheLane(x, angleUnit, cmess);
}

std::optional<FormulaValue> CompiledFormula::evaluateOffTheLane(const DECNUM& x, AngleUnit angleUnit,
                                                                WarningText& cmess) const
{
    if (byText_)
        return FORMULAEVAL(substituteArgument(text_, DNTEXT(x)), angleUnit, cmess);
    if (!parsed_)
        return std::nullopt; // not a formula, whatever literal stands in its placeholders

    Slot argument;
    if (usesArgument_ && !shortLiteralOf(x, argument)) {
        // The argument as the text spells it: "(-2.00)" folds to the constant -2.00.
        const std::string argumentText = DNTEXT(x);
        const std::optional<FormulaTree> literal = FORMULAPARSE("(" + argumentText + ")");
        if (!literal)
            return std::nullopt; // asterisks or an empty text: the substituted text is no formula
        WarningText unused;
        bool noDivision = false;
        argument = foldAndEvaluate(*literal, angleUnit, unused, noDivision);
        if (!argument.constant) // no DNTEXT spells such a text; keep the results identical anyway
            return FORMULAEVAL(substituteArgument(text_, argumentText), angleUnit, cmess);
    }
    return programs_[unitIndex(angleUnit)]->run(argument, angleUnit, cmess);
}

std::string substituteArgument(std::string_view rewritten, std::string_view argument)
{
    std::string text;
    text.reserve(rewritten.size() + argument.size() * 4);
    for (const char c : rewritten) {
        if (c == 'X')
            text.append(argument);
        else
            text.push_back(c);
    }
    return text;
}

} // namespace curvix
