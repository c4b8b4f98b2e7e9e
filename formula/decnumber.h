#pragma once
// Every number of the program: a value that carries the count of decimals its text shows
// and the width of that text. The count travels with the number through every operation.

#include <cstdint>

namespace curvix
{

/// The count of decimals given to every computed double without a rule of its own.
inline constexpr unsigned kDefaultDecimals = 2;
/// The largest count of decimals a number keeps; larger counts (sums of many products,
/// texts with hundreds of decimals) are stored as this.
inline constexpr unsigned kMaxDecimals = 254;
/// The widths the width rule gives: the ten-position range, and beyond it.
inline constexpr unsigned kNarrowWidth = 10;
inline constexpr unsigned kWideWidth = 20;

/// Build numbers through the factories: they give the width the width rule gives. Only a number
/// read from a text keeps the width of that text (withWidth).
struct DECNUM {
    enum class Kind { Integer, Double };

    Kind kind = Kind::Integer;
    std::int64_t integer = 0;      ///< the value when kind is Integer
    double real = 0.0;             ///< the value when kind is Double
    unsigned decimals = 0;         ///< digits after the point in the own text; 0 for an integer
    unsigned width = kNarrowWidth; ///< positions of the own text before the point, sign included

    /// \brief An integer with 0 decimals and the width rule's width.
    static DECNUM fromInteger(std::int64_t value);
    /// \brief A double with the given decimals and the width rule's width.
    static DECNUM fromDouble(double value, unsigned decimals = kDefaultDecimals);

    /// \brief The same number with the width of a text it was read from or keeps.
    DECNUM withWidth(unsigned ownWidth) const;

    bool isInteger() const { return kind == Kind::Integer; }
    /// \brief The value as a double (an integer converted).
    double toDouble() const { return isInteger() ? static_cast<double>(integer) : real; }
    bool isNaN() const { return !isInteger() && real != real; }

    /// \brief The same kind, value, decimals and width.
    friend bool operator==(const DECNUM&, const DECNUM&) = default;
};

/// \brief The width rule: 10, or 20 for values beyond the ten-position range and for not-a-number.
inline unsigned widthRule(const DECNUM& n)
{
    // The ten-position range: ten digits, or nine and the sign.
    constexpr std::int64_t kNarrowAbove = 9999999999;
    constexpr std::int64_t kNarrowBelow = -999999999;
    if (n.isInteger())
        return n.integer < kNarrowBelow || n.integer > kNarrowAbove ? kWideWidth : kNarrowWidth;
    const double v = n.real;
    return v != v || v > static_cast<double>(kNarrowAbove) || v < static_cast<double>(kNarrowBelow)
               ? kWideWidth
               : kNarrowWidth;
}

/// \brief A count of decimals as a number keeps it: at most kMaxDecimals.
inline unsigned clampDecimals(std::uint64_t count)
{
    return count < kMaxDecimals ? static_cast<unsigned>(count) : kMaxDecimals;
}

// Defined here, as every operation of a formula builds its result through them.

inline DECNUM DECNUM::fromInteger(std::int64_t value)
{
    DECNUM n;
    n.kind = Kind::Integer;
    n.integer = value;
    n.decimals = 0;
    n.width = widthRule(n);
    return n;
}

inline DECNUM DECNUM::fromDouble(double value, unsigned decimals)
{
    DECNUM n;
    n.kind = Kind::Double;
    n.real = value;
    n.decimals = clampDecimals(decimals);
    n.width = widthRule(n);
    return n;
}

inline DECNUM DECNUM::withWidth(unsigned ownWidth) const
{
    DECNUM n = *this;
    n.width = ownWidth;
    return n;
}

} // namespace curvix
