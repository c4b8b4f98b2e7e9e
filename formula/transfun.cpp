/*
 * Turns a formula as the user typed it into the text the plot command evaluates, and decides
 * whether it is accepted. rewriteAndCheck converts the UTF-8 text to Windows-1251 and passes it to
 * rewriteFormula, which works byte by byte. The resulting check text, with every X written as 1,
 * then goes to checkFormula, which parses it and, when no mathematical function is called,
 * evaluates it once to catch a zero divisor. TRANSFUN wraps rewriteAndCheck, shows any refusal
 * through the injected message box and returns an empty string in that case.
 */
#include "formula/transfun.h"

#include "formula/cp1251.h"
#include "formula/decnum.h"
#include "formula/formulaeval.h"
#include "formula/formulaparse.h"
#include "formula/mathfun.h"

namespace curvix
{

namespace
{

// The three bytes that the rewriting turns into the argument X.
constexpr char kLatinSmallX = 'x';
constexpr char kCyrillicSmallHa = static_cast<char>(245);
constexpr char kCyrillicCapitalHa = static_cast<char>(213);
// Passed to the message box as its style argument, as the header documents.
constexpr int kMessageStyle = 2;

// Every occurrence, left to right, without overlaps, with case.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    // The search resumes after each match and always runs in `text`, never in `result`, so
    // inserted text is never searched again; replaceAll("SINSIN", "SIN", "SINF") gives "SINFSINF".
    for (std::size_t found; (found = text.find(from, start)) != std::string_view::npos;
         start = found + from.size()) {
        result.append(text, start, found - start);
        result.append(to);
    }
    result.append(text, start);
    return result;
}

std::string replaceChar(std::string_view text, char from, std::string_view to)
{
    return replaceAll(text, std::string_view(&from, 1), to);
}

std::string headLine(int n)
{
    // The head line placed before the refusal line: "Функция -", then the formula's number written
    // by DNSTR, then CR LF.
    return "Функция -" + DNSTR(DECNUM::fromInteger(n), 1) + "\r\n";
}

} // namespace

FormulaRewrite rewriteFormula(std::string_view cp1251Text)
{
    FormulaRewrite rewrite;
    std::string text(cp1251Text);
    // Commas become points first, so a decimal comma such as "2,5" reads as the number 2.5.
    for (char& c : text)
        if (c == ',')
            c = '.';
    // The letters are replaced before upper-casing; the Cyrillic bytes lie outside a to z, so the
    // case step would never reach them.
    for (const char letter : {kLatinSmallX, kCyrillicSmallHa, kCyrillicCapitalHa})
        for (char& c : text)
            if (c == letter)
                c = 'X';
    rewrite.hasArgument = text.find('X') != std::string::npos;
    // Without an X, `rewritten` and `checkText` stay empty and only `hasArgument` is meaningful.
    if (!rewrite.hasArgument)
        return rewrite;

    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');

    std::string multiplied;
    multiplied.reserve(text.size() + text.size() / 2);
    // Inserts the implied multiplication: "3X+SIN(2X)" becomes "3*X+SIN(2*X)"; 'I' covers a name
    // such as PI, so "PIX" becomes "PI*X".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 'X' && i > 0) {
            const char before = text[i - 1];
            if ((before >= '0' && before <= '9') || before == ')' || before == 'I')
                multiplied.push_back('*');
        }
        multiplied.push_back(text[i]);
    }

    // "exp" escapes the upper case, and with it the argument's placeholder and replacement.
    text = replaceAll(multiplied, "EXP", "exp");
    // ARCSIN and ARCCOS also contain the match, so they become ARCSINF and ARCCOSF, the names of
    // the fourteen functions.
    text = replaceAll(text, "SIN", "SINF");
    text = replaceAll(text, "COS", "COSF");
    // The parentheses keep whatever later replaces X a single operand: "3*X+SIN(2*X)" ends as
    // "3*(X)+SINF(2*(X))".
    rewrite.rewritten = replaceChar(text, 'X', "(X)");
    // The check evaluates at x = 1, so "1/(X-1)" becomes "1/((1)-1)" and is refused for its zero
    // divisor.
    rewrite.checkText = replaceChar(rewrite.rewritten, 'X', "1");
    return rewrite;
}

FormulaCheck checkFormula(std::string_view checkText)
{
    const std::optional<FormulaTree> tree = FORMULAPARSE(checkText);
    if (!tree)
        return FormulaCheck::Refused;
    // A formula that calls any of the fourteen functions is accepted after the parse alone.
    if (tree->callsMathFunction)
        return FormulaCheck::AcceptedWithoutEvaluation;
    // No call of the fourteen functions: nothing reads the angle unit or writes a warning.
    WarningText unused;
    const FormulaValue value = evaluateFormula(*tree, AngleUnit::Radians, unused);
    return value.zeroDivisor ? FormulaCheck::Refused : FormulaCheck::AcceptedEvaluated;
}

TransfunResult rewriteAndCheck(std::string_view formulaUtf8, int n)
{
    TransfunResult result;
    const FormulaRewrite rewrite = rewriteFormula(utf8ToCp1251(formulaUtf8));
    if (!rewrite.hasArgument) {
        // This message is shown without the head line.
        result.message = std::string(kMissingArgumentMessage);
        return result;
    }
    if (checkFormula(rewrite.checkText) == FormulaCheck::Refused) {
        // The refusal quotes the formula as typed (UTF-8), not the rewritten text.
        result.message = headLine(n) + std::string(kInvalidFormulaMessage) + std::string(formulaUtf8);
        return result;
    }
    // Accepted, hence only bytes of the language: ASCII, the same text in UTF-8.
    result.rewritten = rewrite.rewritten;
    return result;
}

std::string TRANSFUN(std::string_view formulaUtf8, int n, const std::string& cnameapp,
                     const MessageBoxFn& msgmy)
{
    TransfunResult result = rewriteAndCheck(formulaUtf8, n);
    // A non-empty message marks a refusal; with an empty `msgmy`, nothing is shown, but the result
    // is still empty.
    if (!result.message.empty()) {
        if (msgmy)
            msgmy(cnameapp, result.message, {}, kMessageStyle);
        return {};
    }
    return std::move(result.rewritten);
}

} // namespace curvix
