/*
 * Turns formula text into a flat postfix FormulaTree in one left-to-right pass. Lexer hands out
 * tokens on demand. Parser runs a two-state machine, expecting either an operand or an operator,
 * and keeps two stacks: pending_ holds operators, groups and calls not yet emitted, and operands_
 * holds the node indices of finished sub-trees. Emitting an operator pops its operands' indices
 * and pushes its own, so nodes land in postfix order. Any token out of place ends the parse with
 * nullopt, and no partial tree is returned.
 */
#include "formula/formulaparse.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace curvix
{

namespace
{

enum class TokenKind {
    Number,
    Name,
    Plus,
    Minus,
    Times,
    Divide,
    Remainder,
    Power,
    Open,
    Close,
    End,
    Invalid
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text; ///< the characters of a number or a name
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Reads tokens one at a time from pos_, which only moves forward. Only spaces and tabs are
// skipped; any other character outside the language, every byte from 128 up included, becomes
// Invalid.
class Lexer
{
  public:
    explicit Lexer(std::string_view text) : text_(text) {}

    Token next()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
            ++pos_;
        if (pos_ == text_.size())
            return {TokenKind::End, {}};
        const std::size_t start = pos_;
        const char c = text_[pos_];
        // A number is digits with at most one point, and the point must be followed by a digit. So
        // ".5" is a number, while in "5." the point becomes Invalid, and "1.2.3" reads as "1.2"
        // then ".3", two numbers in a row.
        if (isDigit(c) || (c == '.' && isDigitAt(pos_ + 1))) {
            while (isDigitAt(pos_))
                ++pos_;
            if (pos_ < text_.size() && text_[pos_] == '.' && isDigitAt(pos_ + 1)) {
                ++pos_;
                while (isDigitAt(pos_))
                    ++pos_;
            }
            return {TokenKind::Number, text_.substr(start, pos_ - start)};
        }
        if (isLetter(c)) {
            // A name runs over letters and digits, so "EXP" is one name and never "E" followed by
            // "XP".
            while (pos_ < text_.size() && (isLetter(text_[pos_]) || isDigit(text_[pos_])))
                ++pos_;
            return {TokenKind::Name, text_.substr(start, pos_ - start)};
        }
        ++pos_;
        switch (c) {
        case '+':
            return signToken(TokenKind::Plus, '+');
        case '-':
            return signToken(TokenKind::Minus, '-');
        case '*':
            // "**" is read greedily as power, so "2***3" gives power then times, which the parser
            // rejects.
            if (pos_ < text_.size() && text_[pos_] == '*') {
                ++pos_;
                return {TokenKind::Power, {}};
            }
            return {TokenKind::Times, {}};
        case '/':
            return {TokenKind::Divide, {}};
        case '%':
            return {TokenKind::Remainder, {}};
        case '^':
            return {TokenKind::Power, {}};
        case '(':
            return {TokenKind::Open, {}};
        case ')':
            return {TokenKind::Close, {}};
        default:
            return {TokenKind::Invalid, {}};
        }
    }

  private:
    bool isDigitAt(std::size_t i) const { return i < text_.size() && isDigit(text_[i]); }

    // "--" and "++" with nothing between them are no tokens of the language.
    Token signToken(TokenKind kind, char sign)
    {
        // Only an adjacent sign counts, so "1- -2" with a space parses while "1--2" does not.
        if (pos_ < text_.size() && text_[pos_] == sign)
            return {TokenKind::Invalid, {}};
        return {kind, {}};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// A literal without a point becomes an int64 when it fits. Otherwise it becomes a double whose
// decimals are the digits written after the point, so "3.140" gives 3.
DECNUM numberFromLiteral(std::string_view literal)
{
    const std::size_t point = literal.find('.');
    if (point == std::string_view::npos) {
        std::size_t first = 0;
        // Leading zeros are dropped but the last digit is kept, so "007" reads as "7" and "000" as
        // "0".
        while (first + 1 < literal.size() && literal[first] == '0')
            ++first;
        const std::string_view digits = literal.substr(first);
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error == std::errc() && end == digits.data() + digits.size())
            return DECNUM::fromInteger(value);
        // Beyond the 64-bit range: a double with no decimals.
    }
    double value = 0;
    const auto parsed =
        std::from_chars(literal.data(), literal.data() + literal.size(), value, std::chars_format::fixed);
    // The fallback value is set by the digits before the point: any nonzero one gives infinity,
    // all zeros give 0.0.
    if (parsed.ec == std::errc::result_out_of_range) {
        // Too large, or (with only zeros before the point) too small for a double.
        bool large = false;
        for (std::size_t i = 0; i < literal.size() && literal[i] != '.'; ++i)
            large = large || literal[i] != '0';
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
    }
    const unsigned decimals =
        point == std::string_view::npos ? 0 : static_cast<unsigned>(literal.size() - point - 1);
    return DECNUM::fromDouble(value, decimals);
}

// An entry of pending_: a prefix minus, a plain "(", a function's "(" with what it calls, or an
// infix operator waiting for its right operand.
struct PendingOperator {
    enum class Kind : std::uint8_t { Negation, Open, CallOpen, Infix };
    Kind kind;
    InfixOperator infix = InfixOperator::Add;
    CalleeKind callee = CalleeKind::Math;
    MathFunction function = MathFunction::SINF;
};

// Higher binds tighter. Equal levels group from the left because bindsBefore pops on >=, so 2^3^2
// is (2^3)^2 = 64 and 8-3-2 is 3.
int precedence(InfixOperator op)
{
    switch (op) {
    case InfixOperator::Add:
    case InfixOperator::Subtract:
        return 1;
    case InfixOperator::Multiply:
    case InfixOperator::Divide:
    case InfixOperator::Remainder:
        return 2;
    case InfixOperator::Power:
        return 3;
    }
    return 0;
}

std::optional<InfixOperator> infixOf(TokenKind kind)
{
    switch (kind) {
    case TokenKind::Plus:
        return InfixOperator::Add;
    case TokenKind::Minus:
        return InfixOperator::Subtract;
    case TokenKind::Times:
        return InfixOperator::Multiply;
    case TokenKind::Divide:
        return InfixOperator::Divide;
    case TokenKind::Remainder:
        return InfixOperator::Remainder;
    case TokenKind::Power:
        return InfixOperator::Power;
    default:
        return std::nullopt;
    }
}

// Caps the nodes reserved up front at 2^24; a longer text still parses, and the array just grows
// beyond that.
constexpr std::size_t kReserveLimit = std::size_t{1} << 24;

// Operator precedence without recursion. Every infix operator groups from the left; a prefix
// sign binds tighter than every infix operator, "^" included, so a pending negation is emitted
// before any infix operator that follows its operand.
class Parser
{
  public:
    Parser(std::string_view text, bool argumentAllowed) : lexer_(text), argumentAllowed_(argumentAllowed)
    {
        // Every node takes at least one character; reserving spares the copies of a growing
        // array (untouched pages of the reserve cost nothing).
        tree_.nodes.reserve(std::min<std::size_t>(text.size(), kReserveLimit));
    }

    // expectOperand is the state. It is true at the start and after an infix operator, "(" or a
    // prefix sign, and false after a number, constant, placeholder or ")". An empty text, "()", a
    // trailing operator or a lone "+" therefore meets End or ")" while expecting an operand and
    // fails.
    std::optional<FormulaTree> run()
    {
        bool expectOperand = true;
        for (;;) {
            const Token token = lexer_.next();
            if (expectOperand) {
                switch (token.kind) {
                case TokenKind::Number:
                    pushNumber(token.text);
                    expectOperand = false;
                    break;
                case TokenKind::Name:
                    if (!name(token.text, expectOperand))
                        return std::nullopt;
                    break;
                case TokenKind::Open:
                    // A "(" directly after an operand is not taken here; it falls to the final
                    // else and fails.
                    pending_.push_back({PendingOperator::Kind::Open});
                    break;
                case TokenKind::Minus:
                    // A prefix minus waits on pending_ and is emitted right after its operand,
                    // before any infix operator that follows: -2^2 gives (-2)^2 = 4, and 2^-3
                    // gives 2^(-3).
                    pending_.push_back({PendingOperator::Kind::Negation});
                    break;
                case TokenKind::Plus:
                    break; // a prefix plus leaves no node
                default:
                    return std::nullopt;
                }
                continue;
            }
            if (const auto op = infixOf(token.kind)) {
                // Pops every pending operator that must apply first, stopping at a group or call
                // opening, which bindsBefore always rejects.
                while (!pending_.empty() && bindsBefore(pending_.back(), *op))
                    emitPending();
                pending_.push_back({PendingOperator::Kind::Infix, *op});
                expectOperand = true;
            } else if (token.kind == TokenKind::Close) {
                if (!closeGroup())
                    return std::nullopt;
            } else if (token.kind == TokenKind::End) {
                // At the end every pending operator is emitted; a group or call still open means a
                // missing ")".
                while (!pending_.empty()) {
                    const auto kind = pending_.back().kind;
                    if (kind == PendingOperator::Kind::Open || kind == PendingOperator::Kind::CallOpen)
                        return std::nullopt;
                    emitPending();
                }
                return std::move(tree_);
            } else {
                return std::nullopt; // two primaries, or a primary and "(", in a row
            }
        }
    }

  private:
    static bool bindsBefore(const PendingOperator& pending, InfixOperator incoming)
    {
        if (pending.kind == PendingOperator::Kind::Negation)
            return true;
        return pending.kind == PendingOperator::Kind::Infix &&
               precedence(pending.infix) >= precedence(incoming);
    }

    // A name in operand position: a constant, the placeholder, or a function that "(" must follow.
    bool name(std::string_view text, bool& expectOperand)
    {
        // PI and E match in any letter case, as do the function names, while the placeholder
        // matches only as a capital X.
        if (nameEquals(text, "PI") || nameEquals(text, "E")) {
            FormulaNode node;
            node.kind = FormulaNodeKind::Constant;
            node.constant = nameEquals(text, "PI") ? FormulaConstant::PI : FormulaConstant::E;
            pushNode(node);
            expectOperand = false;
            return true;
        }
        // Without argumentAllowed_, "X" goes on to the function lookup, fails there, and the text
        // is no formula.
        if (argumentAllowed_ && text == "X") {
            FormulaNode node;
            node.kind = FormulaNodeKind::Argument;
            pushNode(node);
            expectOperand = false;
            return true;
        }
        PendingOperator call{PendingOperator::Kind::CallOpen};
        if (const auto function = mathFunctionByName(text)) {
            call.function = *function;
        } else if (nameEquals(text, "ABS")) {
            call.callee = CalleeKind::ABS;
        } else if (nameEquals(text, "EXP")) {
            call.callee = CalleeKind::EXP;
        } else {
            return false;
        }
        // A function name must be followed by "(" at once, blanks aside, so "SINF 2" or a bare
        // "ABS" fails. The CallOpen entry then serves as the group's opening.
        if (lexer_.next().kind != TokenKind::Open)
            return false;
        pending_.push_back(call);
        return true; // still expecting the argument
    }

    // Emits operators until the innermost opening. A plain group leaves its inner sub-tree's index
    // on operands_ as it is. A call opening wraps that top operand in a Call node and sets
    // callsMathFunction for the fourteen functions. Emptying pending_ without finding an opening
    // means an unmatched ")".
    bool closeGroup()
    {
        while (!pending_.empty()) {
            const PendingOperator top = pending_.back();
            if (top.kind == PendingOperator::Kind::Open) {
                pending_.pop_back();
                return true;
            }
            if (top.kind == PendingOperator::Kind::CallOpen) {
                pending_.pop_back();
                FormulaNode node;
                node.kind = FormulaNodeKind::Call;
                node.callee = top.callee;
                node.function = top.function;
                node.left = popOperand();
                if (top.callee == CalleeKind::Math)
                    tree_.callsMathFunction = true;
                pushNode(node);
                return true;
            }
            emitPending();
        }
        return false; // ")" without its "("
    }

    void emitPending()
    {
        const PendingOperator top = pending_.back();
        pending_.pop_back();
        FormulaNode node;
        if (top.kind == PendingOperator::Kind::Negation) {
            node.kind = FormulaNodeKind::Negation;
            node.left = popOperand();
        } else {
            node.kind = FormulaNodeKind::Infix;
            node.infix = top.infix;
            // The right operand was pushed last, so it comes off first.
            node.right = popOperand();
            node.left = popOperand();
        }
        pushNode(node);
    }

    void pushNumber(std::string_view literal)
    {
        FormulaNode node;
        node.kind = FormulaNodeKind::Number;
        // The literal's DECNUM goes to numbers, and the node keeps only its index.
        node.number = static_cast<std::int32_t>(tree_.numbers.size());
        tree_.numbers.push_back(numberFromLiteral(literal));
        pushNode(node);
    }

    void pushNode(const FormulaNode& node)
    {
        // Each new node is the latest finished operand, so its index goes on operands_ for the
        // operator that will consume it.
        operands_.push_back(static_cast<std::int32_t>(tree_.nodes.size()));
        tree_.nodes.push_back(node);
    }

    // The state machine only emits an operator after its operands, so the stack is never short.
    std::int32_t popOperand()
    {
        const std::int32_t index = operands_.back();
        operands_.pop_back();
        return index;
    }

    Lexer lexer_;
    bool argumentAllowed_;
    FormulaTree tree_;
    std::vector<PendingOperator> pending_;
    std::vector<std::int32_t> operands_;
};

} // namespace

// Texts of INT32_MAX bytes or more are refused before parsing. The placeholder is off, so "X" is
// no formula here.
std::optional<FormulaTree> FORMULAPARSE(std::string_view text)
{
    // Node indices are 32-bit; no text of that size is a formula anyone types.
    if (text.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return Parser(text, false).run();
}

std::optional<FormulaTree> parseFormulaWithArgument(std::string_view text)
{
    if (text.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return Parser(text, true).run();
}

} // namespace curvix
