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

class QWidget;

namespace curvix::kit
{
class Button;
class DatePicker;
class Label;
class Window;
} // namespace curvix::kit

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
    std::string title{};
    std::vector<std::string> captions{}; ///< one per row, 1 to 99 rows
    std::vector<InputValue> values{};    ///< the initial value of each row
    std::vector<InputFormat> formats{};  ///< one per row
    /// One entry per row, or none at all; an entry without a rule is not tested.
    std::optional<std::vector<InputRule>> rules{};
    /// Needed with rules: the name under which each row's value is stored before the rules run.
    std::vector<std::string> variableNames{};
    /// One entry per row, or none at all: the text shown when that row's rule fails.
    std::optional<std::vector<std::optional<std::string>>> messages{};
    int style = 0; ///< 0 caption bar; otherwise captionless with a title strip, 1 adds a frame
    std::vector<std::string> buttons{"Сохранить", "Отмена"};
    double scale = 1.0;
    /// The caller's named values: each confirmation leaves what it read in the names that exist
    /// here before the call; other names hold their value only while the rules run.
    NamedValues* variables = nullptr;
    /// The text boxes take only what Windows-1251 holds as they are typed into or pasted into: for
    /// texts that go into a file of that code page.
    bool cp1251Only = false;
};

/// The control a row gets from the kinds of its value and its format.
enum class InputRowKind {
    Heading,  ///< value none: a centred caption and an empty 1 by 1 label
    CheckBox, ///< logical
    Date,     ///< date: a date box and its picker
    List,     ///< number with a list of entries: a drop-down list
    Number,   ///< number with a mask: a numeric masked box
    Text,     ///< text with a width code up to 100
    Memo,     ///< text with a width code above 100: a multi-line box
    Password, ///< text whose format holds "*"
    Time,     ///< text whose format holds ":" (a time format in Qt's letters, such as "HH:mm:ss")
    CharMask, ///< text with another text as its character mask
    Action,   ///< text with an action: a box with a button
    LongText, ///< long text: a multi-line box with both scroll bars
};

/// One row of the dialog as built.
struct InputRecRow {
    InputRowKind kind = InputRowKind::Heading;
    kit::Label* caption = nullptr;     ///< `Label_`i
    QWidget* control = nullptr;        ///< `Control_`ii
    kit::DatePicker* picker = nullptr; ///< `Control_`iiD, date rows only
};

/// The dialog `WinInPut` as built, its controls typed.
struct InputRecDialog {
    kit::Window* window = nullptr;
    kit::Label* title = nullptr; ///< `lblTit`, captionless styles only
    kit::Label* line = nullptr;  ///< `Line1`, captionless styles only
    std::vector<InputRecRow> rows;
    kit::Button* confirm = nullptr; ///< `BUTTON_1`
    kit::Button* cancel = nullptr;  ///< `BUTTON_2`
};

/// \brief `INPUTREC`: shows the dialog modally and returns one value per row once it has closed;
/// after cancel every entry is none. Closed any other way, it returns what the last failed
/// confirmation read, or all none.
std::vector<InputValue> INPUTREC(const InputRecRequest& request);

/// \brief What a row's control gives back: "" for a heading, true or false, the date (null when its
/// text is no date), the chosen entry from 1 (0 for none), the number with its mask's decimals, the
/// text (lines joined by CR LF), LongText for a long-text row, the time as "hh:mm:ss".
InputValue inputRowValue(const InputRecRow& row);

/// \brief `INPUTRECOK`, the confirm action: reads every row into the results, stores them under the
/// rows' names when there are rules, and runs the rules in row order. The first failing rule shows
/// its row's message (if any) in a box titled "Ошибка ввода " and puts the focus on its control;
/// the dialog stays open. Otherwise the dialog is released.
void INPUTRECOK(const InputRecDialog& dialog, std::vector<InputValue>& results,
                const InputRecRequest& request);

} // namespace curvix
