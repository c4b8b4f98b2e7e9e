#include "formula/formulaeval.h"

#include "formula/formulafold.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace curvix
{

namespace
{

// One operand on the evaluation stack. While `constant`, `folded` is a folded constant that may
// still combine with others; otherwise `folded.number` is an evaluated value.
struct Slot {
    FoldedConst folded;
    bool constant = false;

    DECNUM value() const { return constant ? folded.finish() : folded.number; }
};

Slot evaluatedSlot(const DECNUM& value)
{
    return Slot{FoldedConst{value, false}, false};
}

FoldedConst foldInfix(InfixOperator op, const FoldedConst& a, const FoldedConst& b)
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

DECNUM evaluateInfix(InfixOperator op, const DECNUM& a, const DECNUM& b)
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

DECNUM evaluateCall(const FormulaNode& node, const DECNUM& argument, AngleUnit angleUnit, WarningText& cmess)
{
    switch (node.callee) {
    case CalleeKind::ABS:
        return numAbs(argument);
    case CalleeKind::EXP:
        return DECNUM::fromDouble(std::exp(argument.toDouble()), kDefaultDecimals);
    case CalleeKind::Math:
        break;
    }
    return callMathFunction(node.function, argument, angleUnit, cmess);
}

// Folding and evaluation in one pass over the postfix nodes. Folding has no side effects and
// never meets a zero divisor, so doing it on the way gives the same values, warnings and mark as
// folding the whole tree first; calls are met in evaluation order (inner before outer, left
// before right), every one of them.
class Evaluator
{
  public:
    Evaluator(AngleUnit angleUnit, WarningText& cmess, const Slot* argument)
        : angleUnit_(angleUnit), cmess_(cmess), argument_(argument)
    {
    }

    Slot run(const FormulaTree& tree)
    {
        stack_.clear();
        stack_.reserve(tree.nodes.size());
        for (const FormulaNode& node : tree.nodes)
            step(tree, node);
        return stack_.back();
    }

    bool zeroDivisor() const { return zeroDivisor_; }

  private:
    void step(const FormulaTree& tree, const FormulaNode& node)
    {
        switch (node.kind) {
        case FormulaNodeKind::Number:
            stack_.push_back(Slot{FoldedConst{tree.numberOf(node), false}, true});
            return;
        case FormulaNodeKind::Argument:
            stack_.push_back(*argument_);
            return;
        case FormulaNodeKind::Constant:
            stack_.push_back(evaluatedSlot(node.constant == FormulaConstant::PI
                                               ? DECNUM::fromDouble(kPiValue, kDefaultDecimals)
                                               : DECNUM::fromDouble(kEValue, kEDecimals)));
            return;
        case FormulaNodeKind::Negation: {
            Slot& operand = stack_.back();
            if (operand.constant)
                operand.folded = foldNeg(operand.folded);
            else
                operand.folded.number = evalNeg(operand.folded.number);
            return;
        }
        case FormulaNodeKind::Call: {
            Slot& operand = stack_.back();
            operand = evaluatedSlot(evaluateCall(node, operand.value(), angleUnit_, cmess_));
            return;
        }
        case FormulaNodeKind::Infix:
            infix(node.infix);
            return;
        }
    }

    void infix(InfixOperator op)
    {
        const Slot right = stack_.back();
        stack_.pop_back();
        Slot& left = stack_.back();
        const bool dividing = op == InfixOperator::Divide || op == InfixOperator::Remainder;
        if (left.constant && right.constant && !(dividing && countsAsZero(right.folded.number))) {
            left.folded = foldInfix(op, left.folded, right.folded);
            return;
        }
        const DECNUM a = left.value();
        const DECNUM b = right.value();
        if (dividing && countsAsZero(b)) {
            zeroDivisor_ = true;
            left = evaluatedSlot(DECNUM::fromInteger(0));
            return;
        }
        left = evaluatedSlot(evaluateInfix(op, a, b));
    }

    AngleUnit angleUnit_;
    WarningText& cmess_;
    const Slot* argument_;
    std::vector<Slot> stack_;
    bool zeroDivisor_ = false;
};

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

bool identicalNumbers(const DECNUM& a, const DECNUM& b)
{
    if (a.kind != b.kind || a.decimals != b.decimals || a.width != b.width)
        return false;
    if (a.isInteger())
        return a.integer == b.integer;
    return std::memcmp(&a.real, &b.real, sizeof a.real) == 0 || (std::isnan(a.real) && std::isnan(b.real));
}

FormulaValue evaluateFormula(const FormulaTree& tree, AngleUnit angleUnit, WarningText& cmess)
{
    Evaluator evaluator(angleUnit, cmess, nullptr);
    const Slot result = evaluator.run(tree);
    return FormulaValue{result.value(), evaluator.zeroDivisor()};
}

std::optional<FormulaValue> FORMULAEVAL(std::string_view text, AngleUnit angleUnit, WarningText& cmess)
{
    const std::optional<FormulaTree> tree = FORMULAPARSE(text);
    if (!tree)
        return std::nullopt;
    return evaluateFormula(*tree, angleUnit, cmess);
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

CompiledFormula::CompiledFormula(std::string_view rewritten) : text_(rewritten)
{
    // Only "(X)" is sure to read the same as "(" literal ")": elsewhere the literal's characters
    // could join their neighbours ("2X", "-X" before "-2.00"), so such texts go the long way.
    byText_ = !holdsOnlyPlaceholders(rewritten);
    if (byText_)
        return;
    tree_ = parseFormulaWithArgument(rewritten);
    usesArgument_ = rewritten.find('X') != std::string_view::npos;
}

std::optional<FormulaValue> CompiledFormula::evaluate(const DECNUM& x, AngleUnit angleUnit,
                                                      WarningText& cmess) const
{
    const std::string argumentText = DNTEXT(x);
    if (byText_)
        return FORMULAEVAL(substituteArgument(text_, argumentText), angleUnit, cmess);
    if (!tree_)
        return std::nullopt; // not a formula, whatever literal stands in its placeholders

    Slot argument;
    if (usesArgument_) {
        // The argument as the text spells it: "(-2.00)" folds to the constant -2.00.
        const std::optional<FormulaTree> literal = FORMULAPARSE("(" + argumentText + ")");
        if (!literal)
            return std::nullopt; // asterisks or an empty text: the substituted text is no formula
        WarningText unused;
        argument = Evaluator(angleUnit, unused, nullptr).run(*literal);
        if (!argument.constant) // no DNTEXT spells such a text; keep the results identical anyway
            return FORMULAEVAL(substituteArgument(text_, argumentText), angleUnit, cmess);
    }
    Evaluator evaluator(angleUnit, cmess, &argument);
    const Slot result = evaluator.run(*tree_);
    return FormulaValue{result.value(), evaluator.zeroDivisor()};
}

} // namespace curvix
