#pragma once
// The compiled formula: the rewritten formula with its "(X)" placeholders, parsed once;
// evaluate(x) gives exactly what FORMULAEVAL gives for the text with every X replaced by
// DNTEXT(x), folding included (the argument takes part in folding as the literal that DNTEXT(x)
// spells). A text with an X anywhere but in "(X)" is evaluated through that very replacement.
// Same values, counts of decimals, zero-divisor marks and warning lines. What does not depend on
// the argument is folded and evaluated once, when compiling; a sample allocates nothing.

#include "formula/decnum.h"
#include "formula/formulaeval.h"
#include "formula/mathfun.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace curvix
{

/// \brief A rewritten formula (capital X for the argument) parsed once for many evaluations.
class CompiledFormula
{
  public:
    explicit CompiledFormula(std::string_view rewritten);

    /// \brief FORMULAEVAL of the rewritten text with every X replaced by DNTEXT(x).
    std::optional<FormulaValue> evaluate(const DECNUM& x, AngleUnit angleUnit, WarningText& cmess) const;

  private:
    /// \brief evaluate for the arguments the double lane does not take: through the slots, or
    /// through the text where the slots cannot stand for it.
    std::optional<FormulaValue> evaluateOffTheLane(const DECNUM& x, AngleUnit angleUnit,
                                                   WarningText& cmess) const;

    struct Program;
    struct DoubleLane;

    std::string text_;
    bool byText_ = false; ///< evaluated through the text with the argument written in
    bool parsed_ = false; ///< whether the text is a formula whatever literal stands for X
    bool usesArgument_ = false;
    /// What is left to do per sample, in degrees and in radians: everything that does not depend
    /// on the argument is done once, when compiling.
    std::array<std::shared_ptr<const Program>, 2> programs_;
    /// The programs' lanes for arguments of two decimals, where they exist.
    std::array<const DoubleLane*, 2> lanes_{};
};

/// \brief The text with every capital X replaced by `argument` (what the plot command evaluates).
std::string substituteArgument(std::string_view rewritten, std::string_view argument);

} // namespace curvix
