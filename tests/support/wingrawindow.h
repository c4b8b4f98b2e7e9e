#pragma once
// The one fixture of the main window's tests: WinGra built as start-up builds it, shown and
// active, with the current folder in a temporary folder so that the plot's temporary picture
// lands there. Requests are typed into the real fields, the real buttons are pressed, and the
// message boxes that come up are read and closed by their "Ok".

#include "app/drawgra.h"
#include "app/startup.h"
#include "app/wingra.h"
#include "platform/kit/kit.h"
#include "resources/resources.h"
#include "tests/support/modal.h"
#include "tests/support/polling.h"
#include "tests/support/tempfolder.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace curvix::test
{

class WinGraWindow : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previousFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
        loadResources();
        kit::setToolTipMaxWidth(500);
        kit::setEnterMovesFocus(true);
        kit::setInsertToggle(true);
        handOverWindowColours(state);
        controls = buildWinGra(state);
        window = controls.window;
        ASSERT_NE(window, nullptr);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    void TearDown() override
    {
        recorder.reset();
        stopPolls();
        if (window)
            window->release();
        QApplication::processEvents();
        QDir::setCurrent(previousFolder);
    }

    template <class T> T* control(const char* name) const
    {
        T* c = kit::control<T>(kMainWindowName, name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    kit::Grid* grid() const { return controls.Grid1; }

    /// Clicks into the field, selects all it holds and types the text over it; Tab leaves it,
    /// so that a numeric box lays its text out as on leaving.
    void type(const char* name, const QString& text)
    {
        QWidget* field = control<QWidget>(name);
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }

    void typeRequest(const QString& lower, const QString& upper, const QString& step, const QString& formula1,
                     const QString& formula2 = {})
    {
        type(wingra::txtDia1, lower);
        type(wingra::txtDia2, upper);
        type(wingra::txtStep, step);
        type(wingra::txtCalc1, formula1);
        type(wingra::txtCalc2, formula2);
    }

    /// Expects `count` message boxes during the next press: each one's text is recorded, `whileOpen`
    /// runs while it is open, then its real "Ok" button is pressed.
    void expectBoxes(int count, std::function<void()> whileOpen = {})
    {
        if (count <= 0)
            return;
        recorder = std::make_unique<BoxRecorder>(
            "Ok",
            [this, whileOpen](QWidget*) {
                auto* message = kit::control<QLabel>("WinMsg", "lblMess");
                boxes.push_back(message ? message->text() : QString("(no text)"));
                if (whileOpen)
                    whileOpen();
            },
            count);
    }

    /// Presses ButCreate with a real click; DRAWGRA runs inside the click.
    void pressPlot()
    {
        Watchdog watchdog(20000);
        QTest::mouseClick(controls.ButCreate, Qt::LeftButton);
        QApplication::processEvents();
    }

    /// Presses ButSave with a real click and gives the text of the box that follows.
    QString pressSave()
    {
        boxes.clear();
        expectBoxes(1);
        Watchdog watchdog(20000);
        QTest::mouseClick(controls.ButSave, Qt::LeftButton);
        QApplication::processEvents();
        return boxes.empty() ? QString() : boxes.front();
    }

    /// Selects a row with a real click on it (scrolled into view first).
    void clickRow(int row)
    {
        kit::Grid* g = grid();
        const QModelIndex index = g->model()->index(row - 1, 1);
        g->scrollTo(index);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(index).center());
        QApplication::processEvents();
    }

    /// The texts of a table row as the table shows them.
    std::vector<std::string> rowTexts(int row) const
    {
        std::vector<std::string> texts;
        for (const QString& t : grid()->item(row))
            texts.push_back(t.toStdString());
        return texts;
    }

    QImage shownGraph() const
    {
        return controls.GraphArea->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    }

    /// The picture the plot of this request must show, rendered without any file.
    QImage expectedGraph(const PlotRequest& request) const
    {
        const auto plot = checkPlotRequest(request, state.CNAMEAPP, [](auto&&...) { return 2; });
        EXPECT_TRUE(plot.has_value());
        if (!plot)
            return {};
        const SampledPlot sampled = samplePlot(*plot, angleUnitOf(state.APARGRA.angleUnit), state.ACLRGRA);
        return renderPlot(*plot, sampled, state.APARGRA, state.ACLRGRA)
            .bitmap.image()
            .convertToFormat(QImage::Format_RGB32);
    }

    static PlotRequest request(double lower, double upper, double step, std::string f1, std::string f2 = {})
    {
        PlotRequest r;
        r.lower = DECNUM::fromDouble(lower, 2);
        r.upper = DECNUM::fromDouble(upper, 2);
        r.step = DECNUM::fromDouble(step, 2);
        r.formula1 = std::move(f1);
        r.formula2 = std::move(f2);
        return r;
    }

    TempFolder folder;
    QString previousFolder;
    /// The state the window is built over; a derived fixture may set it before SetUp runs.
    AppState state = AppState::forFolder("/nonexistent");
    WinGraControls controls;
    kit::Window* window = nullptr;
    std::vector<QString> boxes;
    std::unique_ptr<BoxRecorder> recorder;
};

} // namespace curvix::test
