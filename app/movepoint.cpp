#include "app/movepoint.h"

#include "app/drawgra.h"
#include "platform/kit/kit.h"

#include <cmath>

namespace curvix
{

namespace
{

constexpr int kLineTop = 50;
constexpr int kLineHeight = 400;
constexpr int kLabelGap = 2;
constexpr int kLabelWidth = 40;
constexpr int kLabelHeight = 15;

// The kit takes whole pixels; the fraction of a position is dropped, toward zero. Picture
// pixels plus the graph area's corner (kGraphAreaRow, kGraphAreaColumn) are window pixels.
int windowPixel(double picturePixel, int offset)
{
    return static_cast<int>(std::trunc(picturePixel + offset));
}

/// The position of sample `row` in series `series` (both from 1), if it has one.
std::optional<GraphPosition> samplePosition(const AppState& state, std::size_t series, int row)
{
    if (series < 1 || series > state.APOINTG.size() || row < 1)
        return std::nullopt;
    const auto& points = state.APOINTG[series - 1];
    if (static_cast<std::size_t>(row) > points.size())
        return std::nullopt;
    return points[static_cast<std::size_t>(row) - 1];
}

QRect valueLabel(const GraphPosition& p)
{
    return QRect(windowPixel(p.column, kGraphAreaColumn + kLabelGap), windowPixel(p.row, kGraphAreaRow),
                 kLabelWidth, kLabelHeight);
}

} // namespace

std::optional<MarkerPlacement> markerPlacement(int row, const GridRow& texts, const AppState& state)
{
    if (row < 1 || !state.APARGRA.markerShown || texts[0].empty())
        return std::nullopt;
    const std::optional<GraphPosition> first = samplePosition(state, 2, row);
    if (!first)
        return std::nullopt;

    MarkerPlacement placement;
    placement.line = QRect(windowPixel(first->column, kGraphAreaColumn), kLineTop, 1, kLineHeight);
    const bool plotted1 = formulaPresent(state.CEXPF1);
    const bool plotted2 = formulaPresent(state.CEXPF2);
    if (plotted1) {
        placement.label1 = valueLabel(*first);
        placement.text1 = texts[2];
        // A value the renderer could not place (infinite, not a number) leaves its label alone.
        if (plotted2) {
            if (const auto second = samplePosition(state, 3, row)) {
                placement.label2 = valueLabel(*second);
                placement.text2 = texts[3];
            }
        }
    } else if (plotted2) {
        placement.label2 = valueLabel(*first);
        placement.text2 = texts[3];
    }
    return placement;
}

bool graphHasPositions(const AppState& state)
{
    for (const auto& series : state.APOINTG)
        for (const auto& position : series)
            if (position)
                return true;
    return false;
}

void MOVEPOINT(AppState& state, const WinGraControls& controls)
{
    // Whoever showed the marker (the plot, the parameters dialog) runs this next, so the marker
    // stays hidden for as long as such a graph is on display.
    if (!state.APOINTG.empty() && !graphHasPositions(state)) {
        for (kit::Label* label : {controls.LblLineV, controls.LblPoint1, controls.LblPoint2})
            label->setVisible(false);
        return;
    }
    const int row = controls.Grid1->value();
    if (row < 1)
        return;
    GridRow texts;
    const std::vector<QString> item = controls.Grid1->item(row);
    for (std::size_t i = 0; i < texts.size() && i < item.size(); ++i)
        texts[i] = item[i].toStdString();

    const std::optional<MarkerPlacement> placement = markerPlacement(row, texts, state);
    if (!placement)
        return;
    controls.LblLineV->setGeometry(placement->line);
    if (placement->label1) {
        controls.LblPoint1->setGeometry(*placement->label1);
        controls.LblPoint1->setText(QString::fromStdString(placement->text1));
    }
    if (placement->label2) {
        controls.LblPoint2->setGeometry(*placement->label2);
        controls.LblPoint2->setText(QString::fromStdString(placement->text2));
    }
}

} // namespace curvix
