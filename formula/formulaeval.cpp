#include "formula/formulaeval.h"

#include "formula/evalsteps.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace curvix
{

namespace evalsteps
{
namespace
{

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
            stack_.push_back(literalSlot(tree.numberOf(node)));
            return;
        case FormulaNodeKind::Argument:
            stack_.push_back(*argument_);
            return;
        case FormulaNodeKind::Constant:
            stack_.push_back(constantSlot(node.constant));
            return;
        case FormulaNodeKind::Negation:
            stack_.back() = negated(stack_.back());
            return;
        case FormulaNodeKind::Call:
            stack_.back() = called(node.callee, node.function, stack_.back(), angleUnit_, cmess_);
            return;
        case FormulaNodeKind::Infix: {
            const Slot right = stack_.back();
            stack_.pop_back();
            stack_.back() = combined(node.infix, stack_.back(), right, zeroDivisor_);
            return;
        }
        }
    }

    AngleUnit angleUnit_;
    WarningText& cmess_;
    const Slot* argument_;
    std::vector<Slot> stack_;
    bool zeroDivisor_ = false;
};

} // namespace

Slot foldAndEvaluate(const FormulaTree& tree, AngleUnit angleUnit, WarningText& cmess, bool& zeroDivisor)
{
    Evaluator evaluator(angleUnit, cmess, nullptr);
    const Slot result = evaluator.run(tree);
    zeroDivisor = evaluator.zeroDivisor();
    return result;
}

} // namespace evalsteps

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
    FormulaValue result;
    result.value = evalsteps::foldAndEvaluate(tree, angleUnit, cmess, result.zeroDivisor).value();
    return result;
}

std::optional<FormulaValue> FORMULAEVAL(std::string_view text, AngleUnit angleUnit, WarningText& cmess)
{
    const std::optional<FormulaTree> tree = FORMULAPARSE(text);
    if (!tree)
        return std::nullopt;
    return evaluateFormula(*tree, angleUnit, cmess);
}

} // namespace curvix
