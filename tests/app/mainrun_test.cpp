// The whole start-up, run in this process: the boxes it shows are closed by pressing their
// real buttons, and the main window is closed once it is up.

#include "app/startup.h"
#include "app/wingra.h"
#include "platform/kit/kit.h"
#include "platform/os/singleinstance.h"
#include "resources/resources.h"
#include "tests/support/child.h"
#include "tests/support/modal.h"
#include "tests/support/polling.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace curvix
{
namespace
{

namespace fs = std::filesystem;

using test::SeenBox;

// Watches for the kit's message boxes and the main window while start-up runs. Each box is
// recorded and closed by a click on its "OK"; when the main window is up and active,
// `onMainWindow` runs and the window is closed, which ends the program's loop (unless
// `onMainWindow` says to keep it).
class StartupDriver
{
  public:
    // Called from the recorder's callback with the newest entry of boxes(), so it runs while
    // start-up is still held at that box; left empty, boxes are only recorded.
    std::function<void(const SeenBox&)> onBox;
    /// Returns whether to close the window now.
    std::function<bool(kit::Window*)> onMainWindow;

    StartupDriver()
        : recorder_("OK", [this](QWidget*) {
              if (onBox)
                  onBox(recorder_.boxes().back());
          })
    {
        // The poll keeps its own copy of alive_, so a poll still running after the driver is
        // destroyed reads false and returns true without touching this object.
        test::pollFromLoop([this, alive = alive_] {
            if (!*alive)
                return true;
            // Waiting while any modal widget is active means the main window is handled only after
            // every box shown before it has been closed.
            if (QApplication::activeModalWidget())
                return false;
            kit::Window* main = kit::window(kMainWindowName);
            // The window must be both visible and the active window, so checks such as the focused
            // control run on a fully shown window; until then the poll returns false and runs
            // again.
            if (!main || !main->isVisible() || QApplication::activeWindow() != main)
                return false;
            // Closing the main window is what ends the program's loop; when onMainWindow returns
            // false the window stays open and the poll still ends, so closing it is left to
            // whatever the callback started.
            if (!onMainWindow || onMainWindow(main))
                main->close();
            return true;
        });
        // A test left hanging in a box or window fails instead of blocking the run.
        watchdog_.setSingleShot(true);
        // Closing every top-level widget lets the stuck loop return so the run goes on; the
        // message also goes to stderr next to the recorded failure.
        QObject::connect(&watchdog_, &QTimer::timeout, [] {
            std::fprintf(stderr, "start-up did not end\n");
            ADD_FAILURE() << "start-up did not end";
            for (QWidget* w : QApplication::topLevelWidgets())
                w->close();
        });
        // 20000 ms, that is 20 seconds for the whole start-up, boxes and main window included.
        watchdog_.start(20000);
    }
    // Only the shared flag is cleared; the poll, holding its own pointer to it, stops at its next
    // run.
    ~StartupDriver() { *alive_ = false; }
    // Copies are deleted because the callbacks capture this, which a copy would leave pointing at
    // the original.
    StartupDriver(const StartupDriver&) = delete;
    StartupDriver& operator=(const StartupDriver&) = delete;

    const std::vector<SeenBox>& boxes() const { return recorder_.boxes(); }

  private:
    test::BoxRecorder recorder_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QTimer watchdog_;
};

class Startup : public ::testing::Test
{
  protected:
    // Pointing the executable folder at the temporary directory sends the files start-up writes,
    // such as userfun.txt, GRAPH and ErrorLog.htm, into it, so each case starts from an empty
    // folder.
    void SetUp() override
    {
        loadResources();
        kit::setExecutableFolder(dir.path());
        kit::setReportForm(kit::ReportForm::Short);
    }
    // Reset again so a Detailed form set by one case does not carry into the next.
    void TearDown() override { kit::setReportForm(kit::ReportForm::Short); }

    fs::path file(const char* name) const { return fs::path(dir.path().toStdString()) / name; }

    QTemporaryDir dir;
};

TEST_F(Startup, OpensTheMainWindowCentredWithTheTableFocusedAndEndsWithCodeZero)
{
    // Set to false beforehand so that finding it true in the main window shows start-up switched
    // it on.
    kit::setInsertToggle(false);
    StartupDriver driver;
    bool checked = false;
    driver.onMainWindow = [&](kit::Window* w) -> bool {
        checked = true;
        EXPECT_EQ(w->windowTitle(), QString("Curvix-QR (v4.2)"));
        EXPECT_EQ(w->controlName(QApplication::focusWidget()), "Grid1");
        EXPECT_TRUE(kit::insertToggle());
        EXPECT_EQ(kit::enterMovesFocus(), true);
        EXPECT_EQ(kit::toolTipMaxWidth(), 500);
        EXPECT_EQ(kit::dateFormat(), "dd.mm.yyyy");
        EXPECT_EQ(kit::defaultIcon(), QString("MAIN"));
        EXPECT_EQ(kit::reportForm(), kit::ReportForm::Short);
        if (auto* bar = w->find<QWidget>("StatusBar"))
            EXPECT_EQ(bar->cursor().shape(), Qt::PointingHandCursor);
        else
            ADD_FAILURE() << "no status bar";
        const QRect screen = w->screen()->geometry();
        // Centred for a width of 980: on a 1920-wide screen at x 0 that is (1920 - 980) / 2 = 470.
        EXPECT_EQ(w->x(), screen.x() + (screen.width() - 980) / 2);
        EXPECT_TRUE(fs::exists(file("userfun.txt")));
        EXPECT_TRUE(fs::is_directory(file("GRAPH")));
        return true;
    };

    // The second argument false is a first start; true gives the Stop box, as the second-start
    // case shows.
    EXPECT_EQ(runProgram(std::nullopt, false), 0);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(driver.boxes().empty());
    EXPECT_EQ(kit::window(kMainWindowName), nullptr);
    EXPECT_EQ(fs::file_size(file("userfun.txt")), 56u);
}

TEST_F(Startup, DetailedArgumentAnnouncesTheErrorLogBeforeAnythingIsWritten)
{
    StartupDriver driver;
    // Runs while the box is up: no main window and no userfun.txt yet, but the report form is
    // already Detailed.
    driver.onBox = [&](const SeenBox&) {
        EXPECT_EQ(kit::window(kMainWindowName), nullptr);
        EXPECT_FALSE(fs::exists(file("userfun.txt")));
        EXPECT_EQ(kit::reportForm(), kit::ReportForm::Detailed);
    };
    // The argument has a leading blank; the next case shows that "", "xd" and "-debug" give no
    // box.
    EXPECT_EQ(runProgram(std::string(" debug"), false), 0);
    ASSERT_EQ(driver.boxes().size(), 1u);
    EXPECT_EQ(driver.boxes()[0].title, QString::fromUtf8("Внимание"));
    EXPECT_EQ(driver.boxes()[0].text, QString::fromUtf8("Ведется запись журнала ошибок \"ErrorLog.htm\""));
    EXPECT_EQ(driver.boxes()[0].icon, QMessageBox::Information);
    EXPECT_TRUE(fs::exists(file("userfun.txt")));
}

TEST_F(Startup, OtherArgumentsShowNoBox)
{
    for (const char* argument : {"", "xd", "-debug"}) {
        // A fresh driver per argument; each is destroyed at the end of its pass, which stops its
        // poll.
        StartupDriver driver;
        EXPECT_EQ(runProgram(std::string(argument), false), 0);
        EXPECT_TRUE(driver.boxes().empty()) << argument;
        EXPECT_EQ(kit::reportForm(), kit::ReportForm::Short) << argument;
    }
}

TEST_F(Startup, SecondStartShowsOnlyTheStopBoxAndTouchesNothing)
{
    kit::setInsertToggle(false);
    StartupDriver driver;
    // Even "d", which selects the detailed form in the failing-action child, leaves the form
    // Short, and the empty folder shows nothing was written.
    EXPECT_EQ(runProgram(std::string("d"), true), 0);
    ASSERT_EQ(driver.boxes().size(), 1u);
    EXPECT_EQ(driver.boxes()[0].title, QString::fromUtf8("Стоп"));
    EXPECT_EQ(driver.boxes()[0].text, QString::fromUtf8("Программа уже запущена"));
    EXPECT_EQ(driver.boxes()[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(kit::insertToggle());
    EXPECT_EQ(kit::reportForm(), kit::ReportForm::Short);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Reads the raw bytes in binary; a file that cannot be opened yields an empty string.
std::string readWhole(const QString& file)
{
    std::ifstream in(file.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A second start of this test program while the test holds the instance lock of its path.
CURVIX_CHILD(second_start)
{
    kit::Application application(argc, argv);
    // argv[1] is the temporary folder passed by the parent, so the child writes only there.
    kit::setExecutableFolder(QString::fromLocal8Bit(argv[1]));
    StartupDriver driver;
    const int code = MAIN(std::nullopt);
    for (const SeenBox& box : driver.boxes())
        std::printf("box: %s: %s\n", qPrintable(box.title), qPrintable(box.text));
    return code;
}

TEST_F(Startup, SecondProcessFromTheSamePathIsRefusedWithExitCodeZero)
{
    // This process takes the lock on its own executable path, so the child, started from the same
    // file, finds it held.
    os::acquireInstanceLock(QCoreApplication::applicationFilePath().toStdString(), os::instanceFolder().path);
    const test::ChildResult child = test::runChild("second_start", {dir.path()});
    ASSERT_TRUE(child.finished);
    EXPECT_FALSE(child.crashed);
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_TRUE(child.output.contains(QString::fromUtf8("box: Стоп: Программа уже запущена\n").toUtf8()))
        << child.output.toStdString();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// The real start-up, then an event action of the main window that fails with a text full of
// HTML's special characters.
CURVIX_CHILD(failing_action)
{
    kit::Application application(argc, argv);
    kit::setExecutableFolder(QString::fromLocal8Bit(argv[1]));
    // The child loads resources itself, since the fixture's SetUp runs only in the parent.
    loadResources();
    StartupDriver driver;
    driver.onBox = [](const SeenBox& box) {
        std::printf("box: %s: %s\n", qPrintable(box.title), qPrintable(box.text));
        // Flushed at once so the line reaches the output even if the process ends without
        // returning.
        std::fflush(stdout);
    };
    driver.onMainWindow = [](kit::Window* w) {
        auto* button = w->find<kit::Button>("ButCreate");
        // The text holds <, >, both quote kinds and &, each of which the error log must escape.
        button->setAction([] { throw std::runtime_error("formula <b>\"x\" & 'y'</b> failed"); });
        // Pressed from the loop, not from inside the driver's poll, while the recorder goes on
        // polling to close the error box.
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        // False keeps the window open: the poll stops, and the click queued on the loop sets off
        // the failure.
        return false;
    };
    // argv[2] is present only for the detailed variant and becomes the start-up argument.
    runProgram(argc > 2 ? std::optional<std::string>(argv[2]) : std::nullopt, false);
    // Reaching here means the loop returned after the failure; exit code 3 then differs from the
    // expected 0, which must come from the failure ending the process.
    std::printf("the program went on after the failure\n");
    return 3;
}

class FailingAction : public Startup, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(FailingAction, IsLoggedEscapedShownAndEndsTheProgramWithCodeZero)
{
    QStringList arguments{dir.path()};
    // The empty parameter adds no argument, so the short variant starts with none.
    if (*GetParam())
        arguments << GetParam();
    const test::ChildResult child = test::runChild("failing_action", arguments);
    ASSERT_TRUE(child.finished);
    EXPECT_FALSE(child.crashed);
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains("box: Program Error: ")) << child.output.toStdString();
    EXPECT_FALSE(child.output.contains("went on")) << child.output.toStdString();

    const std::string log = readWhole(dir.filePath("ErrorLog.htm"));
    // Each special character must appear escaped: &lt;, &gt;, &quot;, &amp; and &#39;.
    EXPECT_NE(log.find("formula &lt;b&gt;&quot;x&quot; &amp; &#39;y&#39;&lt;/b&gt; failed"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("<b>\"x\""), std::string::npos);
}

// The name generator calls the "d" variant detailed and the empty one short.
INSTANTIATE_TEST_SUITE_P(ReportForms, FailingAction, ::testing::Values("", "d"),
                         [](const auto& info) { return *info.param ? "detailed" : "short"; });

} // namespace
} // namespace curvix
