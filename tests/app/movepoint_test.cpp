// The point marker: its placement from the positions, and the real labels after plots and row
// selections, with the marker shown and hidden.

#include "app/movepoint.h"

#include "tests/support/wingrawindow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace curvix
{
namespace
{

// ---- placement --------------------------------------------------------------------------------

// Three samples, two formulas: series 2 and 3 with distinct rows, shared columns.
AppState plottedState(std::string f1, std::string f2)
{
    // With one formula, its positions become series 2 whichever formula it is; series 3 is added
    // only when both formulas are non-empty.
    AppState state;
    state.CEXPF1 = std::move(f1);
    state.CEXPF2 = std::move(f2);
    // GraphPosition lists the row first and the column second; all three series share the column
    // of each sample.
    const std::vector<std::optional<GraphPosition>> scale{GraphPosition{400, 96.9}, GraphPosition{400, 150.2},
                                                          GraphPosition{400, 203.5}};
    const std::vector<std::optional<GraphPosition>> first{
        GraphPosition{250.6, 96.9}, GraphPosition{120.99, 150.2}, GraphPosition{0.5, 203.5}};
    const std::vector<std::optional<GraphPosition>> second{GraphPosition{300.4, 96.9},
                                                           GraphPosition{77.7, 150.2}, std::nullopt};
    state.APOINTG = {scale, first};
    if (!state.CEXPF1.empty() && !state.CEXPF2.empty())
        state.APOINTG.push_back(second);
    return state;
}

// Row number, x, then the formula 1 and formula 2 texts; label 1 takes index 2 and label 2 index
// 3.
const GridRow kRow{"  1", "-2.0", "1.25", "-3.50"};

TEST(MarkerPlacement, TruncatesPositionsAndPlacesLineAndLabelBesideTheSample)
{
    const AppState state = plottedState("x", "");
    const auto p = markerPlacement(1, kRow, state);
    ASSERT_TRUE(p);
    // Picture (250.6, 96.9): line at window column 106, label corner at row 260, column 108.
    EXPECT_EQ(p->line, QRect(106, 50, 1, 400));
    ASSERT_TRUE(p->label1);
    // Column 96.9 + 12 gives 108 and row 250.6 + 10 gives 260; labels are always 40 by 15.
    EXPECT_EQ(*p->label1, QRect(108, 260, 40, 15));
    EXPECT_EQ(p->text1, "1.25");
    EXPECT_FALSE(p->label2);
}

TEST(MarkerPlacement, BothFormulasPutEachLabelAtItsCurveInTheSameColumn)
{
    const AppState state = plottedState("x", "x^2");
    const auto p = markerPlacement(2, {"  2", "-1.9", "a", "b"}, state);
    ASSERT_TRUE(p && p->label1 && p->label2);
    // Sample 2 has column 150.2: + 10 gives 160 for the line and + 12 gives 162 for both labels.
    EXPECT_EQ(p->line, QRect(160, 50, 1, 400));
    // Each label takes its row from its own series: 120.99 + 10 truncates to 130 for series 2,
    // 77.7 + 10 to 87 for series 3.
    EXPECT_EQ(*p->label1, QRect(162, 130, 40, 15));
    EXPECT_EQ(*p->label2, QRect(162, 87, 40, 15));
    EXPECT_EQ(p->text1, "a");
    EXPECT_EQ(p->text2, "b");
}

TEST(MarkerPlacement, OnlyFormula2FollowsSeries2WithTheY2Text)
{
    AppState state = plottedState("", "x^2");
    const auto p = markerPlacement(1, kRow, state);
    ASSERT_TRUE(p && p->label2);
    EXPECT_FALSE(p->label1);
    // Label 2 takes series 2's position, the same corner label 1 got when formula 1 was alone.
    EXPECT_EQ(*p->label2, QRect(108, 260, 40, 15));
    EXPECT_EQ(p->text2, "-3.50");
    // Blanks only do not make a formula.
    state.CEXPF1 = " \t";
    EXPECT_FALSE(markerPlacement(1, kRow, state)->label1);
}

TEST(MarkerPlacement, StaysWhereItIsWithoutRowMarkerTextsOrPosition)
{
    AppState state = plottedState("x", "x^2");
    EXPECT_FALSE(markerPlacement(0, kRow, state)) << "no row selected";
    EXPECT_FALSE(markerPlacement(1, GridRow{}, state)) << "before the first plot";
    // Row 4 lies past the three samples.
    EXPECT_FALSE(markerPlacement(4, kRow, state)) << "a row without a sample";
    state.APARGRA.markerShown = false;
    EXPECT_FALSE(markerPlacement(1, kRow, state)) << "marker hidden";
    state.APARGRA.markerShown = true;
    // Series 2 sets the line, so a missing position there blocks the whole placement, not only
    // label 1.
    state.APOINTG[1][0].reset();
    EXPECT_FALSE(markerPlacement(1, kRow, state)) << "no position in series 2";
    state.APOINTG.clear();
    EXPECT_FALSE(markerPlacement(1, kRow, state)) << "no positions at all";
}

TEST(MarkerPlacement, AValueWithoutPositionInSeries3LeavesLabel2Alone)
{
    const AppState state = plottedState("x", "x^2");
    // Series 3 has no position for sample 3, so label 2 is left out while label 1 and the line are
    // still placed.
    const auto p = markerPlacement(3, {"  3", "-1.8", "a", "*****"}, state);
    ASSERT_TRUE(p && p->label1);
    EXPECT_FALSE(p->label2);
}

// ---- on the main window -----------------------------------------------------------------------

class Marker : public test::WinGraWindow
{
  protected:
    QRect geometry(const char* name) const { return control<QWidget>(name)->geometry(); }
    QString text(const char* name) const { return control<QLabel>(name)->text(); }
    bool visible(const char* name) const { return control<QWidget>(name)->isVisible(); }

    /// Where the marker must stand for row `row` in series `series` of APOINTG (both from 1).
    QRect expectedLine(int row) const
    {
        // The line always follows series 2, whichever formula is plotted; rows count from 1 and
        // the position must exist, since it is dereferenced.
        const GraphPosition p = *state.APOINTG[1][static_cast<std::size_t>(row - 1)];
        return QRect(static_cast<int>(std::trunc(p.column + 10)), 50, 1, 400);
    }
    QRect expectedLabel(std::size_t series, int row) const
    {
        const GraphPosition p = *state.APOINTG[series - 1][static_cast<std::size_t>(row - 1)];
        // Same offsets as the placement cases: column + 12 and row + 10, both truncated toward
        // zero.
        return QRect(static_cast<int>(std::trunc(p.column + 12)), static_cast<int>(std::trunc(p.row + 10)),
                     40, 15);
    }
};

TEST_F(Marker, BeforeTheFirstPlotSelectingRowsChangesNothing)
{
    clickRow(3);
    ASSERT_EQ(grid()->value(), 3);
    // Start geometry: the line stands outside the window at column -10 and both labels at (10,
    // 10).
    EXPECT_EQ(geometry("LblLineV"), QRect(-10, 10, 1, 1));
    EXPECT_EQ(geometry("LblPoint1"), QRect(10, 10, 40, 15));
    EXPECT_EQ(geometry("LblPoint2"), QRect(10, 10, 40, 15));
    EXPECT_EQ(text("LblPoint1"), "");
}

TEST_F(Marker, FollowsFormula1AfterAPlotAndAfterSelectingRow5)
{
    // From -2 to 2 in steps of 0.1, row 1 is x = -2, where x^3-3x^2+4 = -8 - 12 + 4 = -16, shown
    // with two decimals.
    typeRequest("-2", "2", "0.1", "x^3-3x^2+4");
    pressPlot();
    EXPECT_TRUE(visible("LblLineV") && visible("LblPoint1") && visible("LblPoint2"));
    EXPECT_EQ(geometry("LblLineV"), expectedLine(1));
    EXPECT_EQ(geometry("LblPoint1"), expectedLabel(2, 1));
    EXPECT_EQ(text("LblPoint1"), "-16.00");

    clickRow(5);
    ASSERT_EQ(grid()->value(), 5);
    EXPECT_EQ(geometry("LblLineV"), expectedLine(5));
    EXPECT_EQ(geometry("LblPoint1"), expectedLabel(2, 5));
    // The label shows the formula 1 text of the selected row.
    EXPECT_EQ(text("LblPoint1"), QString::fromStdString(rowTexts(5)[2]));
    EXPECT_EQ(geometry("LblPoint2"), QRect(10, 10, 40, 15)) << "formula 2 is not plotted";

    // Keyboard selection moves it too.
    QTest::keyClick(grid(), Qt::Key_Down);
    EXPECT_EQ(grid()->value(), 6);
    EXPECT_EQ(geometry("LblLineV"), expectedLine(6));
}

TEST_F(Marker, OnlyFormula2MovesLabel2AlongSeries2)
{
    typeRequest("-2", "2", "0.1", "", "Sin(x)+Sin(x/2)+Sin(x/4)");
    pressPlot();
    clickRow(5);
    EXPECT_EQ(geometry("LblLineV"), expectedLine(5));
    // With formula 1 empty, formula 2's values form series 2, so label 2 uses it while label 1
    // stays at its start place with no text.
    EXPECT_EQ(geometry("LblPoint2"), expectedLabel(2, 5));
    EXPECT_EQ(text("LblPoint2"), QString::fromStdString(rowTexts(5)[3]));
    EXPECT_EQ(geometry("LblPoint1"), QRect(10, 10, 40, 15));
    EXPECT_EQ(text("LblPoint1"), "");
}

TEST_F(Marker, BothFormulasPutTheLabelsOnTheirCurvesInOneColumn)
{
    typeRequest("-2", "2", "0.1", "x^3-3x^2+4", "Abs(Abs(x^2-2x)-3)");
    pressPlot();
    clickRow(5);
    EXPECT_EQ(geometry("LblPoint1"), expectedLabel(2, 5));
    EXPECT_EQ(geometry("LblPoint2"), expectedLabel(3, 5));
    // Both labels share the sample's column, and the offset of 12 against the line's 10 puts them
    // 2 to the right of the line.
    EXPECT_EQ(geometry("LblPoint1").left(), geometry("LblPoint2").left());
    EXPECT_EQ(geometry("LblPoint1").left(), geometry("LblLineV").left() + 2);
    EXPECT_EQ(text("LblPoint2"), QString::fromStdString(rowTexts(5)[3]));
}

TEST_F(Marker, APlotOfOneFormulaEmptiesTheOtherLabelLeftFromAPlotOfBoth)
{
    typeRequest("-2", "2", "0.1", "x^3-3x^2+4", "Abs(Abs(x^2-2x)-3)");
    pressPlot();
    ASSERT_FALSE(text("LblPoint2").isEmpty());
    // A plot of formula 1 alone clears label 2's text rather than leaving the old value.
    typeRequest("-2", "2", "0.1", "x^2", "");
    pressPlot();
    EXPECT_EQ(text("LblPoint2"), "");
    EXPECT_EQ(text("LblPoint1"), QString::fromStdString(rowTexts(1)[2]));

    // The reverse: formula 2 alone clears label 1.
    typeRequest("-2", "2", "0.1", "", "x^2");
    pressPlot();
    EXPECT_EQ(text("LblPoint1"), "");
    EXPECT_EQ(text("LblPoint2"), QString::fromStdString(rowTexts(1)[3]));
}

TEST_F(Marker, EveryPlotPutsItAtSample1AlsoWhenRow1WasSelected)
{
    typeRequest("-2", "2", "0.1", "x^2");
    pressPlot();
    ASSERT_EQ(grid()->value(), 1);
    const QRect first = geometry("LblPoint1");
    // Another graph with row 1 still selected: sample 1 stands elsewhere now.
    typeRequest("-2", "2", "0.1", "x^2+10");
    pressPlot();
    EXPECT_EQ(geometry("LblPoint1"), expectedLabel(2, 1));
    EXPECT_NE(geometry("LblPoint1"), first);
    // x^2 + 10 at row 1, where x = -2, is 4 + 10 = 14.
    EXPECT_EQ(text("LblPoint1"), "14.00");

    clickRow(7);
    typeRequest("-2", "2", "0.1", "x^2");
    pressPlot();
    // Even with row 7 selected, a plot selects row 1 again and the marker returns to where the
    // first x^2 plot put it.
    EXPECT_EQ(grid()->value(), 1);
    EXPECT_EQ(geometry("LblPoint1"), first);
}

TEST_F(Marker, SwitchedOffItHidesAndStaysThenShowsAtTheSelectedRowWhenSwitchedOn)
{
    state.APARGRA.markerShown = false;
    typeRequest("-2", "2", "0.1", "x^2");
    pressPlot();
    EXPECT_FALSE(visible("LblLineV") || visible("LblPoint1") || visible("LblPoint2"));
    // With the marker off, the plot leaves the line hidden at its start place, and selecting rows
    // does not move it.
    EXPECT_EQ(geometry("LblLineV"), QRect(-10, 10, 1, 1));
    clickRow(5);
    EXPECT_EQ(geometry("LblLineV"), QRect(-10, 10, 1, 1));
    EXPECT_EQ(text("LblPoint1"), "");

    // What the parameters dialog does when it closes with the marker switched on.
    state.APARGRA.markerShown = true;
    // Showing the controls and then calling MOVEPOINT is the dialog's part; the placement then
    // catches up with row 5, selected while hidden.
    for (const char* name : {"LblLineV", "LblPoint1", "LblPoint2"})
        control<QWidget>(name)->setVisible(true);
    MOVEPOINT(state, controls);
    EXPECT_EQ(geometry("LblLineV"), expectedLine(5));
    EXPECT_EQ(geometry("LblPoint1"), expectedLabel(2, 5));

    // With no row selected, a placement changes nothing.
    grid()->setValue(0);
    // Row 0 gives no placement, so MOVEPOINT leaves the marker at row 5.
    MOVEPOINT(state, controls);
    EXPECT_EQ(geometry("LblLineV"), expectedLine(5));
}

// A graph of zeros gives no positions: no marker of the previous graph may stand on it, neither
// after the plot, nor when rows are selected, nor when the parameters dialog shows the marker
// again; the next graph with positions brings it back.
TEST_F(Marker, IsHiddenOnAGraphOfZerosAndBackAtTheNextGraph)
{
    auto anyShown = [this] { return visible("LblLineV") || visible("LblPoint1") || visible("LblPoint2"); };
    typeRequest("-2", "2", "0.1", "x^2");
    pressPlot();
    clickRow(5);
    ASSERT_TRUE(anyShown());

    // 0*x yields no positions, so the plot hides all three controls.
    typeRequest("-2", "2", "0.1", "0*x");
    pressPlot();
    EXPECT_FALSE(anyShown()) << "after the plot of 0*x";
    clickRow(9);
    EXPECT_FALSE(anyShown()) << "after selecting a row";
    // What the parameters dialog does when it closes with the marker on.
    for (const char* name : {"LblLineV", "LblPoint1", "LblPoint2"})
        control<QWidget>(name)->setVisible(true);
    // Even with the controls made visible first, MOVEPOINT without positions hides them again.
    MOVEPOINT(state, controls);
    EXPECT_FALSE(anyShown()) << "after the parameters dialog";

    typeRequest("-2", "2", "0.1", "x");
    pressPlot();
    EXPECT_TRUE(visible("LblLineV") && visible("LblPoint1") && visible("LblPoint2"));
    EXPECT_EQ(geometry("LblLineV"), expectedLine(1));
    EXPECT_EQ(geometry("LblPoint1"), expectedLabel(2, 1));
    // x at row 1 is -2, shown as -2.00; the new positions bring all three controls back.
    EXPECT_EQ(text("LblPoint1"), "-2.00");

    // Switched off, the next graph of zeros and the next graph leave it hidden.
    state.APARGRA.markerShown = false;
    // Switched off, neither the zeros graph nor the following x graph shows any control.
    typeRequest("-2", "2", "0.1", "0*x");
    pressPlot();
    typeRequest("-2", "2", "0.1", "x");
    pressPlot();
    EXPECT_FALSE(anyShown());
}

} // namespace
} // namespace curvix
