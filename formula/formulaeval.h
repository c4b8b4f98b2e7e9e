#pragma once
// Folding and evaluation of formulas: FORMULAEVAL(text) parses, folds and evaluates a text with
// the argument already written in as a number literal. The compiled formula (compiledformula.h)
// gives the same results for many arguments without parsing again.
//
// Warnings go to one WarningText per plot (see mathfun.h).

#include "formula/decnum.h"
#include "formula/formulaparse.h"
#include "formula/mathfun.h"

#include <optional>
#include <string_view>

namespace curvix
{

/// The value of one evaluation.
struct FormulaValue {
    DECNUM value;
    /// Set when a division or remainder met a divisor that counts as zero (the integer 0, a
    /// double 0 or not-a-number) and so gave the integer 0 there.
    bool zeroDivisor = false;
};

/// \brief Whether two numbers are the same to the bit: kind, value, decimals and width (any two
/// not-a-numbers count as the same).
bool identicalNumbers(const DECNUM& a, const DECNUM& b);

/// \brief Folds and evaluates a parsed formula. Calls of the fourteen functions read `angleUnit`
/// and append to `cmess`; nothing else is touched.
FormulaValue evaluateFormula(const FormulaTree& tree, AngleUnit angleUnit, WarningText& cmess);

/// \brief The value of `text`, nullopt when it is not a formula. Parses, folds and evaluates.
std::optional<FormulaValue> FORMULAEVAL(std::string_view text, AngleUnit angleUnit, WarningText& cmess);

} // namespace curvix
