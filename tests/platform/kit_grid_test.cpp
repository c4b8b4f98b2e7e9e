/*
 * Tests Grid, a virtual table whose cells come from a query function, and StatusBar. The fixture
 * gives the grid four columns, each with a width, an alignment and a text colour, and 1001 rows.
 * Its query records each (row, column) it is asked for in asked_ and answers "r<row>c<column>",
 * both counted from one. Every run of the row-change action appends the grid's value at that
 * moment to changes_. The status bar test defines its own main window and checks how the widths it
 * gives are laid out along the bar.
 */
#include "platform/kit/grid.h"
#include "platform/kit/label.h"
#include "platform/kit/metrics.h"
#include "platform/kit/statusbar.h"
#include "platform/kit/window.h"
#include "tests/support/activemainwindow.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

namespace curvix::kit
{
namespace
{

class GridTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // 303 wide: the first three columns take 200, the bar 18 and the frame its share, leaving
        // the last column 83.
        grid_ = window_->add<Grid>("Grid1", QRect(10, 10, 303, 460));
        // Each column: width, alignment and text colour as RGB.
        grid_->setColumns({{50, Qt::AlignHCenter, {128, 128, 128}},
                           {70, Qt::AlignRight, {0, 0, 0}},
                           {80, Qt::AlignRight, {0, 148, 0}},
                           {80, Qt::AlignRight, {0, 0, 164}}});
        grid_->setQuery([this](int row, int column) {
            // asked_ holds every cell the query was asked for, counted from one, to show which
            // rows a draw touched.
            asked_.insert({row, column});
            return QStringLiteral("r%1c%2").arg(row).arg(column);
        });
        // Far more rows than 460 pixels can show, so rows that were never drawn can be told from
        // ones that were.
        grid_->setItemCount(1001);
        // Reads value at the time of each call, so changes_ shows the row each change ended on.
        grid_->setRowChangeAction([this] { changes_.push_back(grid_->value()); });
        // Ends the window's definition once every column, query and action is in place.
        window_->endDefinition();
    }

    test::ActiveMainWindow main_{"WinGrid", 400, 500};
    Window* window_ = main_.window();
    Grid* grid_ = nullptr;
    std::set<std::pair<int, int>> asked_;
    std::vector<int> changes_;
};

TEST_F(GridTest, CellsComeFromTheQueryCountedFromOne)
{
    // Model indexes count from zero and the query from one: (0, 0) asks for row 1, column 1, and
    // (1000, 3) for r1001c4.
    const QModelIndex cell = grid_->model()->index(0, 0);
    EXPECT_EQ(cell.data().toString(), "r1c1");
    EXPECT_EQ(grid_->model()->index(1000, 3).data().toString(), "r1001c4");
    EXPECT_EQ(grid_->model()->index(4, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 148, 0));
    EXPECT_TRUE(grid_->model()->index(4, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignRight);
    // White, though no column gives a background colour.
    EXPECT_EQ(grid_->model()->index(4, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 255));
    EXPECT_EQ(grid_->columnWidth(0), 50);
    EXPECT_EQ(grid_->columnWidth(2), 80);
}

// The bar lies whole inside the table's frame at its right edge, and the columns reach it with no
// strip between: the last column takes what the others leave.
TEST_F(GridTest, ScrollBarIsWholeAndTheColumnsMeetIt)
{
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    const QScrollBar* bar = grid_->verticalScrollBar();
    // The bar's rectangle in the grid's coordinates, to compare with the frame's inner rectangle.
    const QRect barRect(bar->mapTo(grid_, QPoint(0, 0)), bar->size());
    const QRect inside = grid_->rect().adjusted(grid_->frameWidth(), grid_->frameWidth(),
                                                -grid_->frameWidth(), -grid_->frameWidth());
    EXPECT_EQ(barRect.width(), 18);
    EXPECT_TRUE(inside.contains(barRect)) << "bar " << barRect.x() << ".." << barRect.right();
    EXPECT_EQ(barRect.right(), inside.right());
    // What of the bar the table shows: all of it (its own parent clips it otherwise).
    EXPECT_EQ(bar->visibleRegion().boundingRect(), bar->rect());
    const QWidget* viewport = grid_->viewport();
    // right() is inclusive, so the viewport's last pixel plus one is the bar's first.
    EXPECT_EQ(viewport->geometry().right() + 1, barRect.left());
    EXPECT_EQ(grid_->columnViewportPosition(3) + grid_->columnWidth(3), viewport->width())
        << "the last column ends where the bar begins";
    // 283, the viewport width, less 200 for the first three columns gives 83, which is 3 more than
    // the 80 the column asked for.
    EXPECT_EQ(grid_->columnWidth(3), 83);
    for (int column : {0, 1, 2})
        EXPECT_EQ(grid_->columnWidth(column), column == 0 ? 50 : column == 1 ? 70 : 80) << column;
}

TEST_F(GridTest, DrawingAsksOnlyForTheVisibleRows)
{
    window_->show();
    // grab paints the grid off screen, which asks the query for the cells on show.
    grid_->grab();
    EXPECT_TRUE(asked_.count({1, 1}));
    EXPECT_FALSE(asked_.count({1001, 1})) << "a virtual table does not ask for rows it does not show";
}

TEST_F(GridTest, ItemReadsTheRowThroughTheQuery)
{
    EXPECT_EQ(grid_->item(7), (std::vector<QString>{"r7c1", "r7c2", "r7c3", "r7c4"}));
    // Rows outside 1..1001 give an empty vector.
    EXPECT_TRUE(grid_->item(0).empty());
    EXPECT_TRUE(grid_->item(1002).empty());
    EXPECT_EQ(grid_->itemCount(), 1001);
}

TEST_F(GridTest, ValueSelectsTheRowAndAlwaysRunsTheAction)
{
    // 0 means no row is selected.
    EXPECT_EQ(grid_->value(), 0);
    grid_->setValue(1);
    grid_->setValue(1);
    EXPECT_EQ(grid_->value(), 1);
    EXPECT_EQ(changes_, (std::vector<int>{1, 1})) << "also when the row was selected already";
    grid_->setValue(500);
    EXPECT_EQ(grid_->value(), 500);
}

TEST_F(GridTest, KeyboardSelectionRunsTheActionOnce)
{
    ASSERT_TRUE(main_.showActive());
    grid_->setFocus();
    // Starts from row 1 and clears changes_, so only the change made by the Down key is counted.
    grid_->setValue(1);
    changes_.clear();
    QTest::keyClick(grid_, Qt::Key_Down);
    EXPECT_EQ(grid_->value(), 2);
    EXPECT_EQ(changes_, std::vector<int>{2});
}

TEST_F(GridTest, NewItemCountClearsTheSelectionQuietly)
{
    grid_->setValue(3);
    changes_.clear();
    // A new count drops the selection to 0 and does not run the action.
    grid_->setItemCount(21);
    EXPECT_EQ(grid_->itemCount(), 21);
    EXPECT_EQ(grid_->value(), 0);
    EXPECT_TRUE(changes_.empty());
    EXPECT_EQ(grid_->columnWidth(1), 70) << "columns keep their widths";
}

TEST_F(GridTest, WholeSingleRowsAreSelected)
{
    EXPECT_EQ(grid_->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid_->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(grid_->showGrid());
}

// ---- status bar ---------------------------------------------------------------------------

TEST(StatusBar, LastItemsStandAtTheRightEndEightPixelsNarrower)
{
    // A window of 980 by 655: the bar is 972 wide and its bottom lies at 624 in the window.
    WindowDefinition s;
    s.name = "WinBar";
    s.kind = WindowKind::Main;
    s.width = 980;
    s.height = 655;
    Window* w = Window::define(s);
    auto* bar = w->add<StatusBar>("StatusBar", QRect());
    int firstClicks = 0, thirdClicks = 0;
    // Items are given widths of 300, 500 and 200; the last two stand at the right end 8 narrower,
    // 492 and 192, and the first takes what is left: 972 - 492 - 192 = 288.
    bar->addItem(" F1 - Описание программы ", QColor(255, 0, 0), 300, [&] { ++firstClicks; });
    // Empty and with no action, so a click on it counts nowhere.
    bar->addItem("", QColor(0, 0, 0), 500);
    bar->addItem(" http://example.org ", QColor(0, 0, 255), 200, [&] { ++thirdClicks; });
    w->endDefinition();

    EXPECT_EQ(bar->geometry(), QRect(0, 624 - kStatusBarHeight, 972, kStatusBarHeight));
    EXPECT_EQ(bar->item(1)->geometry(), QRect(0, 0, 972 - 492 - 192, kStatusBarHeight));
    EXPECT_EQ(bar->item(2)->geometry(), QRect(972 - 192 - 492, 0, 492, kStatusBarHeight));
    EXPECT_EQ(bar->item(3)->geometry(), QRect(972 - 192, 0, 192, kStatusBarHeight));
    EXPECT_EQ(bar->item(1)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // Items count from 1; there is no fourth.
    EXPECT_EQ(bar->item(4), nullptr);

    w->show();
    QTest::mouseClick(bar->item(1), Qt::LeftButton);
    QTest::mouseClick(bar->item(2), Qt::LeftButton);
    QTest::mouseClick(bar->item(3), Qt::LeftButton);
    EXPECT_EQ(firstClicks, 1);
    EXPECT_EQ(thirdClicks, 1);

    // Set on the bar only; the items are expected to show the same cursor.
    bar->setCursor(Qt::PointingHandCursor);
    EXPECT_EQ(bar->item(2)->cursor().shape(), Qt::PointingHandCursor) << "the hand over the whole bar";
    // Frees the window this test defined.
    w->release();
}

} // namespace
} // namespace curvix::kit
