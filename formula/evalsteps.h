#pragma once
// The steps of evaluation, one per node kind. The tree evaluator (formulaeval.cpp) and the
// compiled formula (compiledformula.cpp) both take every result from these, so the two cannot
// drift apart. Inline: the compiled formula runs them once per sample.

#include "formula/decnum.h"
#include "formula/formulafold.h"
#include "formula/formulaparse.h"
#include "formula/mathfun.h"

#include <cmath>

namespace curvix::evalsteps
{

// One operand on the evaluation stack. While `constant`, `folded` is a folded constant that may
// still combine with others; otherwise `folded.number` is an evaluated value.
struct Slot {
    FoldedConst folded;
    bool constant = false;

    DECNUM value() const { return constant ? folded.finish() : folded.number; }
};

inline Slot evaluatedSlot(const DECNUM& value)
{
    return Slot{FoldedConst{value, false}, false};
}

inline FoldedConst foldInfix(InfixOperator op, const FoldedConst& a, const FoldedConst& b)
{
    switch (op) {
    case InfixOperator::Add:
        return foldAdd(a, b);
    case InfixOperator::Subtract:
        return foldSub(a, b);
    case InfixOperator::Multiply:
        return foldMul(a, b);
    case InfixOperator::Divide:
        return foldDiv(a, b);
    case InfixOperator::Remainder:
        return foldMod(a, b);
    case InfixOperator::Power:
        return foldPow(a, b);
    }
    return a;
}

inline DECNUM evaluateInfix(InfixOperator op, const DECNUM& a, const DECNUM& b)
{
    switch (op) {
    case InfixOperator::Add:
        return evalAdd(a, b);
    case InfixOperator::Subtract:
        return evalSub(a, b);
    case InfixOperator::Multiply:
        return evalMul(a, b);
    case InfixOperator::Divide:
        return evalDiv(a, b);
    case InfixOperator::Remainder:
        return evalMod(a, b);
    case InfixOperator::Power:
        return evalPow(a, b);
    }
    return a;
}

inline Slot literalSlot(const DECNUM& number)
{
    return Slot{FoldedConst{number, false}, true};
}

inline Slot constantSlot(FormulaConstant constant)
{
    return evaluatedSlot(constant == FormulaConstant::PI ? DECNUM::fromDouble(kPiValue, kDefaultDecimals)
                                                         : DECNUM::fromDouble(kEValue, kEDecimals));
}

inline Slot negated(const Slot& operand)
{
    Slot result = operand;
    if (result.constant)
        result.folded = foldNeg(result.folded);
    else
        result.folded.number = evalNeg(result.folded.number);
    return result;
}

inline Slot called(CalleeKind callee, MathFunction function, const Slot& operand, AngleUnit angleUnit,
                   WarningText& cmess)
{
    const DECNUM argument = operand.value();
    switch (callee) {
    case CalleeKind::ABS:
        return evaluatedSlot(numAbs(argument));
    case CalleeKind::EXP:
        return evaluatedSlot(DECNUM::fromDouble(std::exp(argument.toDouble()), kDefaultDecimals));
    case CalleeKind::Math:
        break;
    }
    return evaluatedSlot(callMathFunction(function, argument, angleUnit, cmess));
}

/// Two constants fold, unless the divisor counts as zero; otherwise both are evaluated first.
inline Slot combined(InfixOperator op, const Slot& left, const Slot& right, bool& zeroDivisor)
{
    const bool dividing = op == InfixOperator::Divide || op == InfixOperator::Remainder;
    if (left.constant && right.constant && !(dividing && countsAsZero(right.folded.number)))
        return Slot{foldInfix(op, left.folded, right.folded), true};
    const DECNUM a = left.value();
    const DECNUM b = right.value();
    if (dividing && countsAsZero(b)) {
        zeroDivisor = true;
        return evaluatedSlot(DECNUM::fromInteger(0));
    }
    return evaluatedSlot(evaluateInfix(op, a, b));
}

/// \brief Folds and evaluates a parsed formula without an argument, giving the last operand as
/// it stands: still a constant where everything in it folded.
Slot foldAndEvaluate(const FormulaTree& tree, AngleUnit angleUnit, WarningText& cmess, bool& zeroDivisor);

} // namespace curvix::evalsteps
