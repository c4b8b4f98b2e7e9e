#include "app/userformulas.h"

#include "app/messages.h"
#include "formula/blanks.h"
#include "formula/cp1251.h"
#include "lib/inrec.h"
#include "platform/kit/listbox.h"
#include "platform/os/files.h"

#include <QString>

#include <cerrno>

namespace curvix
{

namespace
{

constexpr char kEndOfFile = '\x1A';

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlankCharacters);
    if (first == std::string_view::npos)
        return {};
    text.remove_prefix(first);
    const auto last = text.find_last_not_of(' ');
    return text.substr(0, last + 1);
}

} // namespace

std::string trimFormula(std::string_view text)
{
    return std::string(trimmed(text));
}

bool isBlankFormula(std::string_view text)
{
    return isBlankText(text);
}

std::vector<std::string> splitFormulaList(std::string_view bytes)
{
    if (!bytes.empty() && bytes.back() == kEndOfFile)
        bytes.remove_suffix(1);
    const auto first = bytes.find_first_not_of(kBlankCharacters);
    bytes = first == std::string_view::npos ? std::string_view() : bytes.substr(first);
    while (!bytes.empty() && bytes.back() == ' ')
        bytes.remove_suffix(1);

    std::vector<std::string> entries;
    std::size_t begin = 0;
    char quote = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            entries.push_back(cp1251ToUtf8(bytes.substr(begin, i - begin)));
            ++i;
            begin = i + 1;
        }
    }
    entries.push_back(cp1251ToUtf8(bytes.substr(begin)));
    return entries;
}

FormulaListRead readFormulaList(const std::string& fileName)
{
    // Whatever cannot be read, for whatever reason, is the empty text; a link of another user's
    // is not read through, so no file of theirs (or one only root may read) shows in the palette.
    // A pipe or a device (EINVAL) is no list either, but it stands there: the save that follows
    // must neither write over it nor pass for done.
    const os::ReadResult read = os::readRegularFile(fileName, os::LinkRule::FollowOwn);
    const bool nothingToRead = read.error == ENOENT || read.error == EISDIR;
    return FormulaListRead{.entries = splitFormulaList(read.bytes), .error = nothingToRead ? 0 : read.error};
}

void readUserFormulas(AppState& state)
{
    FormulaListRead read = readFormulaList(state.FILEUSERF);
    state.AUSERF = std::move(read.entries);
    state.userFormulaReadError = read.error;
}

const std::string* selectedFormula(const AppState& state, const kit::ListBox& lstFun)
{
    // The list box shows AUSERF entry for entry, so its selection numbers AUSERF's entries.
    const int sel = lstFun.value();
    if (sel < 1 || sel > static_cast<int>(state.AUSERF.size()))
        return nullptr;
    return &state.AUSERF[static_cast<std::size_t>(sel - 1)];
}

std::string formulaListBytes(const std::vector<std::string>& entries)
{
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += trimmed(entries[i]);
    }
    return utf8ToCp1251(text);
}

int SAVEFUN(const AppState& state)
{
    // A list read as empty from a file that could not be read would replace what that file holds.
    if (state.userFormulaReadError != 0)
        return state.userFormulaReadError;
    // The user's own file: a link of the user's is written through and keeps pointing at it.
    return os::replaceFile(state.FILEUSERF, formulaListBytes(state.AUSERF), os::LinkRule::FollowOwn);
}

void tellFailedSave(const AppState& state, int error)
{
    // Told as the export tells its own failed writes; the list and AUSERF keep the change.
    if (error != 0)
        tellFailedWrite(state, state.FILEUSERF, os::errorText(error));
}

InputRecRequest formulaRequest(int mode, const std::string& initial)
{
    return InputRecRequest{.title = mode == 0 ? "Новая функция" : "Редактироввание функции",
                           .captions = {"Функция"},
                           .values = {std::string(initial)},
                           .formats = {100.0},
                           .rules = std::nullopt,
                           .variableNames = {},
                           .messages = std::nullopt,
                           .style = 0,
                           .buttons = {"Ok", "Отмена"},
                           .scale = 1.5,
                           .cp1251Only = true};
}

bool FUNEDIT(AppState& state, kit::ListBox& lstFun, int mode)
{
    const bool adding = mode == 0;
    int sel = lstFun.value();
    const std::string* selected = selectedFormula(state, lstFun);
    if (!adding && !selected)
        return false;
    const std::string initial = adding ? std::string() : trimFormula(*selected);

    const std::vector<InputValue> result = INPUTREC(formulaRequest(adding ? 0 : 1, initial));
    const std::string* answer = result.empty() ? nullptr : std::get_if<std::string>(&result[0]);
    if (!answer || isBlankFormula(*answer))
        return false;
    const std::string t = trimFormula(*answer);

    if (adding) {
        state.AUSERF.push_back(t);
        lstFun.addEntry(QString::fromStdString(t));
        sel = lstFun.itemCount();
    } else {
        state.AUSERF[static_cast<std::size_t>(sel - 1)] = t;
        lstFun.setEntryText(sel, QString::fromStdString(t));
    }
    tellFailedSave(state, SAVEFUN(state));
    lstFun.setValue(sel);
    return true;
}

bool FUNDEL(AppState& state, kit::ListBox& lstFun)
{
    const int sel = lstFun.value();
    const std::string* selected = selectedFormula(state, lstFun);
    if (!selected)
        return false;
    if (MSGMY(state.CNAMEAPP, "Удалить из списка " + *selected, {"Да", "Нет"}, 2) != 1)
        return false;
    state.AUSERF.erase(state.AUSERF.begin() + (sel - 1));
    lstFun.deleteEntry(sel);
    tellFailedSave(state, SAVEFUN(state));
    lstFun.setValue(1);
    return true;
}

} // namespace curvix
