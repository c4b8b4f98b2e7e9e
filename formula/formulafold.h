#pragma once
// Folding of constant sub-expressions while a formula is evaluated: constants combine by rules of
// their own, which differ from those of evaluated values in the counts of decimals they give.

#include "formula/decnumarith.h"
#include "formula/decnumber.h"

namespace curvix
{

/// A constant while a formula is folded: its count may be the default mark, larger than
/// every count, which becomes kDefaultDecimals when the constant is finally evaluated.
struct FoldedConst {
    DECNUM number;
    bool defaultMark = false;

    /// \brief The number it becomes when evaluated: the mark turns into 2, width by the rule.
    DECNUM finish() const;
};

// A divisor that counts as zero gives the integer 0 (the evaluator does not fold such a division).
FoldedConst foldAdd(const FoldedConst& a, const FoldedConst& b);
FoldedConst foldSub(const FoldedConst& a, const FoldedConst& b);
FoldedConst foldMul(const FoldedConst& a, const FoldedConst& b);
FoldedConst foldDiv(const FoldedConst& a, const FoldedConst& b);
FoldedConst foldMod(const FoldedConst& a, const FoldedConst& b);
FoldedConst foldPow(const FoldedConst& a, const FoldedConst& b);
FoldedConst foldNeg(const FoldedConst& a);

} // namespace curvix
