#pragma once
// The user's formula list: its file (one formula per line in Windows-1251, lines joined by CR LF)
// and the three edits of the palette's list, add, change and delete, each of which rewrites the
// file at once.

#include "app/appstate.h"
#include "lib/inputrec.h"

#include <string>
#include <string_view>
#include <vector>

namespace curvix
{

namespace kit
{
class ListBox;
} // namespace kit

/// \brief The text without its leading blanks, TABs, CRs and LFs and without its trailing blanks
/// (a trailing TAB, CR or LF stays).
std::string trimFormula(std::string_view text);

/// \brief True for a text that is empty or holds only blanks, TABs, CRs and LFs.
bool isBlankFormula(std::string_view text);

/// \brief The entries (UTF-8) of the bytes of a formula list file: a last byte 1Ah dropped, leading
/// blanks, TABs, CRs and LFs and trailing blanks of the whole text removed, then cut at every CR LF
/// that stands outside a stretch opened and closed by the same quote (" or '). k cuts give k + 1
/// entries, empty ones included; entries are not trimmed one by one.
std::vector<std::string> splitFormulaList(std::string_view bytes);

/// The formula list as one reading of its file found it.
struct FormulaListRead {
    std::vector<std::string> entries; ///< one empty entry when there was nothing to read
    /// Why a name that stands there could not be read as the list: 0 when it could, or when there
    /// is nothing to read (missing, a folder); EINVAL for a pipe or a device.
    int error = 0;
};

/// \brief The formula list as its file holds it now. A link of the user's own is read through.
/// A missing file, a folder, anything that is not a regular file, a file that cannot be read, and
/// a link of another user's (or another user's file with further hard names), give the empty text
/// and so one empty entry.
FormulaListRead readFormulaList(const std::string& fileName);

/// \brief Reads `FILEUSERF` anew: its entries replace `AUSERF`, and why it could not be read
/// replaces `userFormulaReadError`, so that the list and its error always come from one reading.
void readUserFormulas(AppState& state);

/// \brief The entry of `AUSERF` that the list box's selection stands for; nullptr when nothing is
/// selected. The one text the palette's commands take of the selected formula.
const std::string* selectedFormula(const AppState& state, const kit::ListBox& lstFun);

/// \brief The bytes of the file for a list: every entry trimmed, joined by CR LF, none after the
/// last, in Windows-1251.
std::string formulaListBytes(const std::vector<std::string>& entries);

/// \brief `SAVEFUN`: writes `AUSERF` to `FILEUSERF`; 0, or the system's error number of the failed
/// write. The new list is written beside the file and renamed over it, so a write that fails
/// leaves the old file as it was. A link of the user's own is written through: the file it names
/// is replaced beside itself. A file with further hard names, and a file in a folder that refuses
/// new files, is written in place. A link of another user's is not written through (EACCES).
/// A file that the reading behind `AUSERF` could not read is not written over: its error comes
/// back.
[[nodiscard]] int SAVEFUN(const AppState& state);

/// \brief After a failed `SAVEFUN` (a nonzero error), the message box "Не удалось сохранить файл
/// <FILEUSERF>: <reason>" (title `CNAMEAPP`, style 2); nothing for 0.
void tellFailedSave(const AppState& state, int error);

/// \brief The request FUNEDIT hands the dialog: mode 0 asks for a new formula, mode 1 for the
/// change of `initial`.
InputRecRequest formulaRequest(int mode, const std::string& initial);

/// \brief `FUNEDIT`: mode 0 appends a formula to the list, mode 1 changes the selected one, both
/// through the data-entry dialog. True after a completed change (list box, `AUSERF` and file updated, the
/// entry selected; a failed write of the file is told, and the list box and `AUSERF` keep the change); false,
/// with nothing changed, when the dialog was cancelled, the answer is blank, or mode 1 finds nothing
/// selected.
bool FUNEDIT(AppState& state, kit::ListBox& lstFun, int mode);

/// \brief `FUNDEL`: after the question "Удалить из списка ..." answered "Да", removes the selected
/// entry, rewrites the file (a failed write is told) and selects the first entry. False, with nothing
/// changed, when nothing is selected or the answer is not "Да".
bool FUNDEL(AppState& state, kit::ListBox& lstFun);

} // namespace curvix
