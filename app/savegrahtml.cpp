/*
 * Exports the plotted graph and reports the outcome. With nothing plotted it shows a message and
 * stops. Otherwise it fills a GraphExportRequest from the state's folder, format, stem and two
 * formulas, adds the rows read back from Grid1, and hands the request to exportGraphArea. The
 * result names either the saved page or the file that failed and why.
 */
#include "app/savegrahtml.h"

#include "app/graphareaexport.h"
#include "app/messages.h"
#include "lib/inrec.h"
#include "platform/kit/grid.h"
#include "platform/kit/window.h"

namespace curvix
{

namespace
{

constexpr int kMessageStyle = 2;

// The rows as the table shows them, through its query action, first to last.
std::vector<ValueRow> tableRows(const kit::Grid& grid)
{
    std::vector<ValueRow> rows;
    rows.reserve(static_cast<std::size_t>(grid.itemCount()));
    // Grid items are numbered from 1, so the loop runs 1 through itemCount inclusive.
    for (int n = 1; n <= grid.itemCount(); ++n) {
        const std::vector<QString> texts = grid.item(n);
        ValueRow row;
        // Texts beyond the row's width are dropped. A shorter item leaves the remaining cells as a
        // fresh ValueRow holds them.
        for (std::size_t i = 0; i < row.size() && i < texts.size(); ++i)
            row[i] = texts[i].toStdString();
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

bool SAVEGRAHTML(AppState& state, const WinGraControls& controls)
{
    if (state.APOINTG.empty()) {
        MSGMY(state.CNAMEAPP, "Отсутствует построение грфика", {}, kMessageStyle);
        return false;
    }

    GraphExportRequest request;
    request.folder = state.PATHGRAPH;
    request.format = state.APARGRA.formatIndex;
    request.stem = state.APARGRA.fileStem;
    request.formula1 = state.CEXPF1;
    request.formula2 = state.CEXPF2;
    request.rows = tableRows(*controls.Grid1);
    // The capture happens inside, before the message below can cover the graph area.
    const GraphExportResult result = exportGraphArea(*controls.window, request);

    if (!result.failedFile.empty()) {
        tellFailedWrite(state, result.failedFile, result.failure);
        // A failed write still returns true. False is kept for the case where nothing has been
        // plotted.
        return true;
    }
    MSGMY(state.CNAMEAPP, result.pageFile + " - Сохранен!", {}, kMessageStyle);
    return true;
}

} // namespace curvix
