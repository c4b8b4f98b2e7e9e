#pragma once
// The texts of a number: its own text, the fixed-width layouts, the masks, and reading a number
// from the start of a text. Every layout follows one rounding rule (layoutFixed).

#include "formula/decnumber.h"

#include <string>
#include <string_view>

namespace curvix
{

/// \brief The own text of n without leading blanks; "" only when that text has no positions
/// at all (width 0, no decimals). Infinities and not-a-number show asterisks.
std::string DNTEXT(const DECNUM& n);
/// \brief The own text of n right-aligned in its own width, with its own decimals.
std::string DNSTR(const DECNUM& n);
/// \brief n right-aligned in w positions with no decimals (w below 1 counts as 10).
std::string DNSTR(const DECNUM& n, int w);
/// \brief n right-aligned in w positions in all, of which d decimals and the point.
std::string DNSTR(const DECNUM& n, int w, int d);
/// \brief n laid out by a mask of "9"s with at most one point, such as "99999.99".
std::string DNMASK(const DECNUM& n, std::string_view mask);
/// \brief The number at the start of a text, with the decimals and width its text gives.
DECNUM DNVAL(std::string_view text);

/// \brief The fixed-width layout of n in `positions` with `decimals` decimals (0: no point).
std::string layoutFixed(const DECNUM& n, unsigned positions, unsigned decimals);

} // namespace curvix
