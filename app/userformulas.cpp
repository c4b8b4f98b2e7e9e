#include "app/userformulas.h"

#include "formula/cp1251.h"
#include "lib/inrec.h"
#include "platform/bitmap/encoders.h"
#include "platform/kit/choices.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace curvix
{

namespace
{

constexpr std::string_view kLeadingSpace = " \t\r\n";
constexpr char kEndOfFile = '\x1A';

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(kLeadingSpace);
    if (first == std::string_view::npos)
        return {};
    text.remove_prefix(first);
    const auto last = text.find_last_not_of(' ');
    return text.substr(0, last + 1);
}

// The whole content of a regular file; anything else (a folder, a pipe, a device, a dangling
// link) reads as empty, without waiting on it.
std::string readRegularFile(const std::string& fileName)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    std::string bytes;
    struct stat info {
    };
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (info.st_size > 0)
            bytes.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                bytes.clear();
                break;
            }
            if (n == 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return bytes;
}

} // namespace

std::string trimFormula(std::string_view text)
{
    return std::string(trimmed(text));
}

bool isBlankFormula(std::string_view text)
{
    return text.find_first_not_of(kLeadingSpace) == std::string_view::npos;
}

std::vector<std::string> splitFormulaList(std::string_view bytes)
{
    if (!bytes.empty() && bytes.back() == kEndOfFile)
        bytes.remove_suffix(1);
    const auto first = bytes.find_first_not_of(kLeadingSpace);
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

std::vector<std::string> readFormulaList(const std::string& fileName)
{
    return splitFormulaList(readRegularFile(fileName));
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

void SAVEFUN(const AppState& state)
{
    const std::string bytes = formulaListBytes(state.AUSERF);
    replaceFileWith(state.FILEUSERF, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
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
                           .scale = 1.5};
}

bool FUNEDIT(AppState& state, kit::ListBox& lstFun, int mode)
{
    const bool adding = mode == 0;
    int sel = lstFun.value();
    if (!adding && sel == 0)
        return false;
    const std::string initial = adding ? std::string() : trimFormula(lstFun.itemText(sel).toStdString());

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
        if (sel <= static_cast<int>(state.AUSERF.size()))
            state.AUSERF[static_cast<std::size_t>(sel - 1)] = t;
        lstFun.setEntryText(sel, QString::fromStdString(t));
    }
    SAVEFUN(state);
    lstFun.setValue(sel);
    return true;
}

bool FUNDEL(AppState& state, kit::ListBox& lstFun)
{
    const int sel = lstFun.value();
    if (sel == 0 || sel > static_cast<int>(state.AUSERF.size()))
        return false;
    const auto index = static_cast<std::size_t>(sel - 1);
    if (MSGMY(state.CNAMEAPP, "Удалить из списка " + state.AUSERF[index], {"Да", "Нет"}, 2) != 1)
        return false;
    state.AUSERF.erase(state.AUSERF.begin() + static_cast<std::ptrdiff_t>(index));
    lstFun.deleteEntry(sel);
    SAVEFUN(state);
    lstFun.setValue(1);
    return true;
}

} // namespace curvix
