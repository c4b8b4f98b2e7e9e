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

/// \brief The formula list as its file holds it now. A missing file, a folder, anything that is not
/// a regular file, and a file that cannot be read, give the empty text and so one empty entry.
std::vector<std::string> readFormulaList(const std::string& fileName);

/// \brief The bytes of the file for a list: every entry trimmed, joined by CR LF, none after the
/// last, in Windows-1251.
std::string formulaListBytes(const std::vector<std::string>& entries);

/// \brief `SAVEFUN`: writes `AUSERF` to `FILEUSERF`. The new list is written beside the file and
/// renamed over it, so a write that fails leaves the old file as it was; nothing is reported.
void SAVEFUN(const AppState& state);

/// \brief The request FUNEDIT hands the dialog: mode 0 asks for a new formula, mode 1 for the
/// change of `initial`.
InputRecRequest formulaRequest(int mode, const std::string& initial);

/// \brief `FUNEDIT`: mode 0 appends a formula to the list, mode 1 changes the selected one, both
/// through the data-entry dialog. True after a completed change (list box, `AUSERF` and file updated, the
/// entry selected); false, with nothing changed, when the dialog was cancelled, the answer is
/// blank, or mode 1 finds nothing selected.
bool FUNEDIT(AppState& state, kit::ListBox& lstFun, int mode);

/// \brief `FUNDEL`: after the question "Удалить из списка ..." answered "Да", removes the selected
/// entry, rewrites the file and selects the first entry. False, with nothing changed, when nothing
/// is selected or the answer is not "Да".
bool FUNDEL(AppState& state, kit::ListBox& lstFun);

} // namespace curvix
