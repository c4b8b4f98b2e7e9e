#pragma once
// The table-driven data-entry dialog `INPUTREC` (window `WinInPut`) and its confirm action
// `INPUTRECOK`: the caller describes the rows as parallel lists, and gets back one value per row.

#include "formula/decnum.h"

#include <QDate>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace curvix
{

/// A text shown in a multi-line box with both scroll bars (a memo).
struct LongText {
    std::string text;
    friend bool operator==(const LongText&, const LongText&) = default;
};

/// The value of a row: none, logical, date, number, text (UTF-8) or long text. The kind of a row's
/// initial value chooses its control; the kind of what comes back is the control's.
using InputValue = std::variant<std::monostate, bool, QDate, DECNUM, std::string, LongText>;

/// The action of an action row: its text goes into the row's box, unless it yields none.
using InputAction = std::function<std::optional<std::string>()>;

/// The format of a row: none, a number (for a text: its width code), a list of entries to choose
/// from, a text (an input mask) or an action.
using InputFormat = std::variant<std::monostate, double, std::vector<std::string>, std::string, InputAction>;

/// The values the rules read, by the names the caller gave the rows.
using NamedValues = std::map<std::string, InputValue>;

/// A validation rule: reads the entered values through the named values.
using InputRule = std::function<bool(const NamedValues&)>;

struct InputRecRequest {
    std::string title;
    std::vector<std::string> captions; ///< one per row, 1 to 99 rows
    std::vector<InputValue> values;    ///< the initial value of each row
    std::vector<InputFormat> formats;  ///< one per row
    /// One entry per row, or none at all; an entry without a rule is not tested.
    std::optional<std::vector<InputRule>> rules;
    /// Needed with rules: the name under which each row's value is stored before the rules run.
    std::vector<std::string> variableNames;
    /// One entry per row, or none at all: the text shown when that row's rule fails.
    std::optional<std::vector<std::optional<std::string>>> messages;
    int style = 0; ///< 0 caption bar; otherwise captionless with a title strip, 1 adds a frame
    std::vector<std::string> buttons{"Сохранить", "Отмена"};
    double scale = 1.0;
    /// The caller's named values: each confirmation leaves what it read in the names that exist
    /// here before the call; other names hold their value only while the rules run.
    NamedValues* variables = nullptr;
};

/// \brief `INPUTREC`: shows the dialog modally and returns one value per row once it has closed;
/// after cancel every entry is none.
std::vector<InputValue> INPUTREC(const InputRecRequest& request);

} // namespace curvix
