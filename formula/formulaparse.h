#pragma once
// The closed formula language: numbers, PI, E, + - * / % ^ (also **), parentheses and sixteen
// one-argument functions. Nothing else is a formula and nothing in a formula is run as code.
//
// The parser works without recursion (operator precedence with explicit stacks), and the tree it
// yields is stored flat in postfix order, so that folding and evaluation are plain loops too:
// nesting depth and text length are limited by memory only, never by the call stack.
//
// Formula texts are byte strings: every byte from 128 up is foreign to the language, so the same
// text reads the same whether it came as Windows-1251 or as UTF-8.

#include "formula/decnum.h"
#include "formula/mathfun.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace curvix
{

enum class FormulaNodeKind : std::uint8_t {
    Number,   ///< a literal; `number` holds it
    Constant, ///< PI or E; `constant` tells which
    Negation, ///< prefix minus; operand in `left`
    Infix,    ///< `infix` of `left` and `right`
    Call,     ///< `callee` of the argument in `left`
    Argument, ///< the argument placeholder of a compiled formula; never in FORMULAPARSE's trees
};

enum class FormulaConstant : std::uint8_t { PI, E };
enum class InfixOperator : std::uint8_t { Add, Subtract, Multiply, Divide, Remainder, Power };
enum class CalleeKind : std::uint8_t { Math, ABS, EXP };

struct FormulaNode {
    FormulaNodeKind kind = FormulaNodeKind::Number;
    FormulaConstant constant = FormulaConstant::PI;
    InfixOperator infix = InfixOperator::Add;
    CalleeKind callee = CalleeKind::Math;
    MathFunction function = MathFunction::SINF; ///< when callee is Math
    std::int32_t left = -1;                     ///< index of the (left) operand or the argument
    std::int32_t right = -1;                    ///< index of the right operand of an infix node
    std::int32_t number = -1;                   ///< index into FormulaTree::numbers when a Number
};

/// A formula tree. Nodes stand in postfix order (every node after its operands, left operands
/// before right ones, the root last), which is also the order of evaluation.
struct FormulaTree {
    std::vector<FormulaNode> nodes;
    std::vector<DECNUM> numbers; ///< the literals, apart, so that nodes stay small
    /// Whether a call of one of the fourteen mathematical functions stands anywhere (ABS and EXP
    /// do not count).
    bool callsMathFunction = false;

    std::int32_t root() const { return static_cast<std::int32_t>(nodes.size()) - 1; }
    const DECNUM& numberOf(const FormulaNode& node) const
    {
        return numbers[static_cast<std::size_t>(node.number)];
    }
};

/// \brief Whether `text` is a formula of the language; its tree when it is. No side effects.
std::optional<FormulaTree> FORMULAPARSE(std::string_view text);

/// \brief As FORMULAPARSE, but the name "X" (capital, alone) is read as the argument placeholder.
/// For compiled formulas only.
std::optional<FormulaTree> parseFormulaWithArgument(std::string_view text);

} // namespace curvix
