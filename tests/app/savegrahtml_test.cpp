#include "app/savegrahtml.h"

#include "app/wingra.h"
#include "platform/kit/kit.h"
#include "resources/resources.h"
#include "tests/support/modal.h"
#include "tests/support/tempfolder.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace curvix {
namespace {

namespace fs = std::filesystem;

constexpr int kGridRows[] = {50, 243, 437};
// Picture columns of the three samples; the marker stands at the selected one.
constexpr double kSampleColumns[] = {143.5, 321.25, 500.0};

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The main window after a plot of x^2 at three samples, with the second row selected and the
// marker at its sample. The plot itself is set up here as the plot command leaves it.
class SaveGraph : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        loadResources();
        state = AppState::forFolder(temp.path().toStdString());
        QDir().mkpath(QString::fromStdString(state.PATHGRAPH));
        window = buildWinGra(state);
        ASSERT_NE(window, nullptr);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    void TearDown() override
    {
        if (window)
            window->release();
        QApplication::processEvents();
    }

    fs::path graphFolder() const { return fs::path(state.PATHGRAPH); }

    void plotted(int selectedRow)
    {
        QImage graph(640, 480, QImage::Format_RGB32);
        graph.fill(Qt::white);
        QPainter painter(&graph);
        painter.setPen(QColor(160, 160, 160));
        for (const int row : kGridRows)
            painter.drawLine(86, row, 608, row);
        painter.end();
        const QString file = temp.file("graph.png");
        ASSERT_TRUE(graph.save(file));
        ASSERT_TRUE(kit::control<kit::Picture>(kMainWindowName, "GraphArea")->setPicture(file));

        state.CEXPF1 = "x^2";
        state.CEXPF2.clear();
        state.AGRID1 = {{"  1", "-1", "1", " "}, {"  2", "0", "0", " "}, {"  3", "1", "1", " "}};
        state.APOINTG.assign(2, SeriesPoints{});
        for (const double column : kSampleColumns)
            state.APOINTG[1].push_back(PicturePoint{243.0, column});
        auto* grid = kit::control<kit::Grid>(kMainWindowName, "Grid1");
        grid->setItemCount(3);
        grid->setValue(selectedRow);

        auto* line = kit::control<QWidget>(kMainWindowName, "LblLineV");
        line->setGeometry(10 + static_cast<int>(kSampleColumns[selectedRow - 1]), 10 + 45, 1, 393);
        line->setVisible(state.APARGRA.markerShown);
        QApplication::processEvents();
    }

    /// Presses ButSave as the user would and gives the text of the message that follows.
    QString save()
    {
        QString text;
        test::whenModal([&text](QWidget* modal) {
            if (auto* message = modal->findChild<QLabel*>("lblMess"))
                text = message->text();
            if (QAbstractButton* ok = test::findButton(modal, "Ok"))
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                modal->close();
        });
        QTest::mouseClick(kit::control<QWidget>(kMainWindowName, "ButSave"), Qt::LeftButton);
        return text;
    }

    test::TempFolder temp;
    AppState state;
    kit::Window* window = nullptr;
    test::Watchdog watchdog{20000};
};

TEST_F(SaveGraph, RefusesBeforeAnyPlotAndWritesNothing)
{
    EXPECT_EQ(save(), QString::fromUtf8("Отсутствует построение грфика"));
    EXPECT_TRUE(namesIn(graphFolder()).empty());

    test::closeWhenModal();
    EXPECT_FALSE(SAVEGRAHTML(state));
}

TEST_F(SaveGraph, SavesWhatTheGraphAreaShowsInEachFormat)
{
    plotted(2);
    const int markerColumn = static_cast<int>(kSampleColumns[1]);
    const char* names[] = {"Graph.bmp", "Graph_1.jpg", "Graph_2.png", "Graph_3.gif"};
    for (int format = 1; format <= 4; ++format) {
        SCOPED_TRACE(format);
        state.APARGRA.formatIndex = format;
        const std::string output = format == 1 ? "Graph" : "Graph_" + std::to_string(format - 1);
        EXPECT_EQ(save().toStdString(), state.PATHGRAPH + output + ".html - Сохранен!");

        const fs::path picture = graphFolder() / names[format - 1];
        ASSERT_TRUE(fs::is_regular_file(picture));
        if (format == 1) {
            EXPECT_EQ(fs::file_size(picture), 921654u);
        }
        const QImage image(QString::fromStdString(picture.string()));
        ASSERT_EQ(image.size(), QSize(640, 480));
        const QColor marker = image.pixelColor(markerColumn, 300);
        if (format == 2) {
            EXPECT_GT(marker.red() - marker.green(), 40);
            continue;
        }
        EXPECT_EQ(marker, QColor(255, 0, 0));
        EXPECT_EQ(image.pixelColor(markerColumn + 2, 300), QColor(255, 255, 255));
        for (const int row : kGridRows)
            EXPECT_EQ(image.pixelColor(400, row), QColor(160, 160, 160)) << "row " << row;
    }

    QFile page(QString::fromStdString((graphFolder() / "Graph_3.html").string()));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray bytes = page.readAll();
    EXPECT_TRUE(bytes.contains("<img src=\"Graph_3.gif\"> \n"));
    EXPECT_TRUE(bytes.contains("align=\"center\">x^2</td>"));
    EXPECT_TRUE(bytes.contains("<td  width=\"40\" align=\"center\">3</td><td  width=\"50\" "
                               "align=\"Center\">1</td><td  width=\"270\" align=\"center\">1</td>"));
    EXPECT_TRUE(bytes.endsWith("</HTML>"));
}

TEST_F(SaveGraph, LeavesAHiddenMarkerOutOfThePicture)
{
    state.APARGRA.markerShown = false;
    plotted(1);
    state.APARGRA.formatIndex = 3;
    save();
    const QImage image(QString::fromStdString((graphFolder() / "Graph.png").string()));
    EXPECT_EQ(image.pixelColor(static_cast<int>(kSampleColumns[0]), 300), QColor(255, 255, 255));
}

TEST_F(SaveGraph, NamesThePageEvenWhenTheFolderIsGone)
{
    plotted(1);
    fs::remove(graphFolder());
    EXPECT_EQ(save().toStdString(), state.PATHGRAPH + "Graph.html - Сохранен!");
    EXPECT_FALSE(fs::exists(graphFolder()));
    EXPECT_EQ(namesIn(fs::path(temp.path().toStdString())), std::set<std::string>{"graph.png"});
}

TEST_F(SaveGraph, KeepsAHostileStemInsideTheFolder)
{
    plotted(1);
    state.APARGRA.fileStem = " ../../escaped ";
    EXPECT_EQ(save().toStdString(), state.PATHGRAPH + ".._.._escaped.html - Сохранен!");
    EXPECT_EQ(namesIn(graphFolder()), (std::set<std::string>{".._.._escaped.bmp", ".._.._escaped.html"}));
    EXPECT_EQ(namesIn(fs::path(temp.path().toStdString())), (std::set<std::string>{"GRAPH", "graph.png"}));
}

} // namespace
} // namespace curvix
