/*
 * Tests the kit's error handler at three levels. Child processes run the real Application with the
 * log folder taken from CURVIX_LOG_FOLDER and raise an error: an action that throws, an exception
 * through noexcept, or std::terminate. reportAndPressOk prints the box that appears and presses
 * OK, and the parent reads that output and ErrorLog.htm. Planted names check that a link, FIFO or
 * folder standing under the log's name is not written through or waited on. Direct calls test
 * htmlEscape, errorRecordHtml, errorBoxText and appendErrorLog, each test setting the executable
 * folder back to empty afterwards; forked writers and two root-only cases check appending under
 * load, on a full file system and in a folder that refuses new files.
 */
#include "platform/kit/button.h"
#include "platform/kit/errorhandler.h"
#include "platform/kit/settings.h"
#include "platform/kit/window.h"
#include "tests/support/child.h"
#include "tests/support/modal.h"
#include "tests/support/otheruser.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace curvix::kit
{
namespace
{

// Holds each character htmlEscape turns into an entity, <, >, &, " and ', so the log check sees
// all five escaped.
const char* const kNastyDescription = "bad <input> & \"quotes\" 'too'";

// Prints the stop box's title and text, then presses its OK button.
void reportAndPressOk()
{
    // Registered before the error, so the box is handled as soon as it opens; the BOX TITLE, BOX
    // TEXT and BOX END markers are what between() cuts out in the parent.
    test::whenModal([](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::printf("BOX TITLE: %s\nBOX TEXT: %s\nBOX END\n", box->windowTitle().toUtf8().constData(),
                        box->text().toUtf8().constData());
            std::fflush(stdout);
        }
        // Falls back to closing the modal when it has no OK button, so the child does not stay
        // blocked.
        if (QAbstractButton* ok = test::findButton(modal, "OK"))
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            modal->close();
    });
}

// The program's own set-up: the kit's application, the log folder from the parent, the report form
// from the first argument; then a button whose event action throws is pressed.
CURVIX_CHILD(throwInEventAction)
{
    Application app(argc, argv);
    // The folder is set before the error so the log lands in the parent's temporary folder.
    setExecutableFolder(qEnvironmentVariable("CURVIX_LOG_FOLDER"));
    // The argument detailed selects the detailed report form; without it the default form is kept.
    if (argc > 1 && QByteArray(argv[1]) == "detailed")
        setReportForm(ReportForm::Detailed);
    WindowDefinition definition;
    definition.name = "WinGra";
    definition.kind = WindowKind::Main;
    definition.width = 300;
    definition.height = 200;
    Window* main = Window::define(definition);
    auto* button = main->add<Button>("ButCreate", QRect(10, 10, 100, 30));
    button->setAction([] { throw std::runtime_error(kNastyDescription); });
    main->endDefinition();
    reportAndPressOk();
    // The click is queued with a zero timer, so it happens only after the window is activated and
    // events are processed.
    QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    main->activate();
    // The parent expects code 0, so reaching this return shows up as a failure.
    return 3; // the handler ends the process before this
}

[[noreturn]] void throwLogicError()
{
    throw std::logic_error("thrown through noexcept");
}

// An exception may not leave a noexcept function: the runtime calls std::terminate at once.
void callThroughNoexcept() noexcept
{
    // The exception reaches the noexcept boundary, and the test expects the handler to report its
    // message.
    throwLogicError();
}

CURVIX_CHILD(terminateInsideTheProgram)
{
    Application app(argc, argv);
    setExecutableFolder(qEnvironmentVariable("CURVIX_LOG_FOLDER"));
    reportAndPressOk();
    QTimer::singleShot(0, [] { callThroughNoexcept(); });
    // Returning from exec at all means the handler did not end the process; 3 and 4 both differ
    // from the expected 0.
    return app.exec() == 0 ? 3 : 4;
}

// std::terminate called with no exception under way.
CURVIX_CHILD(terminateWithoutAnException)
{
    Application app(argc, argv);
    setExecutableFolder(qEnvironmentVariable("CURVIX_LOG_FOLDER"));
    reportAndPressOk();
    QTimer::singleShot(0, [] { std::terminate(); });
    return app.exec() == 0 ? 3 : 4;
}

// Gives the text after the first from up to the next to, or to the end when to is missing, and
// empty when from is missing. Example: for "BOX TITLE: Program Error\n" with from "BOX TITLE: "
// (11 bytes) and to "\n", start is 0, end is 24, and mid(11, 13) gives "Program Error".
QByteArray between(const QByteArray& text, const QByteArray& from, const QByteArray& to)
{
    const qsizetype start = text.indexOf(from);
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(to, start + from.size());
    return text.mid(start + from.size(), end < 0 ? -1 : end - start - from.size());
}

struct HandlerRun {
    test::ChildResult child;
    QByteArray log;
};

HandlerRun runThrowing(const test::TempFolder& folder, const char* child, const QStringList& arguments = {})
{
    QProcessEnvironment env;
    env.insert("CURVIX_LOG_FOLDER", folder.path());
    // The offscreen platform lets the child show its window and box without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    HandlerRun run{test::runChild(child, arguments, env), {}};
    // The log is read only after runChild returns, when the child is done with it.
    run.log = folder.read("ErrorLog.htm");
    return run;
}

TEST(ErrorHandler, ErrorInAnEventActionIsLoggedShownAndEndsWithCodeZero)
{
    test::TempFolder folder;
    const HandlerRun run = runThrowing(folder, "throwInEventAction");
    ASSERT_TRUE(run.child.finished) << run.child.output.toStdString();
    EXPECT_FALSE(run.child.crashed);
    // An error that the handler reports still ends the process with code 0.
    EXPECT_EQ(run.child.exitCode, 0) << run.child.output.toStdString();

    EXPECT_EQ(between(run.child.output, "BOX TITLE: ", "\n"), "Program Error");
    const QByteArray boxText = between(run.child.output, "BOX TEXT: ", "\nBOX END");
    EXPECT_TRUE(boxText.contains(kNastyDescription)) << boxText.toStdString();
    // The short form shows the description alone in the box.
    EXPECT_FALSE(boxText.contains("Цепочка вызовов")) << "the short form shows the description alone";

    EXPECT_TRUE(run.log.startsWith("<!DOCTYPE html>"));
    // All five characters appear as entities: &lt;, &gt;, &amp;, &quot; and &#39;.
    EXPECT_TRUE(run.log.contains("bad &lt;input&gt; &amp; &quot;quotes&quot; &#39;too&#39;"))
        << run.log.toStdString();
    EXPECT_FALSE(run.log.contains("<input>")) << "no text reaches the page unescaped";
    // The chain entry for the event names the event type and then the control; it must end with
    // the button's class and quoted name.
    const QByteArray event = between(run.log, "<td>событие MouseButtonRelease для ", "<br>");
    EXPECT_TRUE(event.endsWith("Button &quot;ButCreate&quot;"))
        << "the chain names the control whose action failed\n"
        << run.log.toStdString();
    // The record carries today's date in day.month.year form.
    EXPECT_TRUE(run.log.contains(QDate::currentDate().toString("dd.MM.yyyy").toUtf8()));
    // The short form writes no details section.
    EXPECT_FALSE(run.log.contains("class=\"details\""));
}

TEST(ErrorHandler, DetailedFormAddsSectionsAndShowsTheChain)
{
    test::TempFolder folder;
    const HandlerRun run = runThrowing(folder, "throwInEventAction", {"detailed"});
    ASSERT_TRUE(run.child.finished);
    EXPECT_EQ(run.child.exitCode, 0);
    const QByteArray boxText = between(run.child.output, "BOX TEXT: ", "\nBOX END");
    EXPECT_TRUE(boxText.contains(QByteArray(kNastyDescription) + "\n\nЦепочка вызовов:\n"))
        << boxText.toStdString();
    // The detailed form adds a pre block starting with the Qt line, then the system, the platform
    // (offscreen, set by runThrowing), the absolute working folder and the arguments.
    const QByteArray details = between(run.log, "<pre class=\"details\">\n", "</pre>");
    EXPECT_TRUE(details.startsWith("Qt ")) << details.toStdString();
    EXPECT_TRUE(details.contains(" в системе ")) << details.toStdString();
    EXPECT_TRUE(details.contains("\nПлатформа: offscreen\n")) << details.toStdString();
    EXPECT_TRUE(details.contains("\nРабочая папка: /")) << details.toStdString();
    EXPECT_TRUE(details.contains("\nАргументы: ")) << details.toStdString();
}

TEST(ErrorHandler, EveryErrorAppendsARecordToTheSameLog)
{
    test::TempFolder folder;
    runThrowing(folder, "throwInEventAction");
    // The second run appends to the first one's log in the same folder.
    const HandlerRun second = runThrowing(folder, "throwInEventAction");
    EXPECT_EQ(second.log.count("<div class=\"record\">"), 2);
    // Two records, but the page head is written only once.
    EXPECT_EQ(second.log.count("<!DOCTYPE html>"), 1);
}

TEST(ErrorHandler, TerminateIsReportedLikeAnyOtherError)
{
    test::TempFolder folder;
    const HandlerRun run = runThrowing(folder, "terminateInsideTheProgram");
    ASSERT_TRUE(run.child.finished);
    EXPECT_FALSE(run.child.crashed);
    // Terminate ends with code 0 and no crash, as a thrown error does.
    EXPECT_EQ(run.child.exitCode, 0) << run.child.output.toStdString();
    EXPECT_TRUE(run.log.contains("thrown through noexcept"));
    EXPECT_EQ(between(run.child.output, "BOX TITLE: ", "\n"), "Program Error");
}

TEST(ErrorHandler, TerminateWithoutAnExceptionSaysThatTheProgramWasStopped)
{
    test::TempFolder folder;
    const HandlerRun run = runThrowing(folder, "terminateWithoutAnException");
    ASSERT_TRUE(run.child.finished);
    EXPECT_EQ(run.child.exitCode, 0) << run.child.output.toStdString();
    // With no exception under way the description is this fixed text, in the box and in the log
    // row.
    EXPECT_EQ(between(run.child.output, "BOX TEXT: ", "\nBOX END"), "Программа прервана (std::terminate)");
    EXPECT_TRUE(run.log.contains("<td>Программа прервана (std::terminate)</td>")) << run.log.toStdString();
}

// ---- a log name that is not a regular file ------------------------------------------------

// What stands under the log's name before the error: the handler must not write through it, nor
// wait on it, and still shows the error and ends.
struct PlantedLog {
    // what names the case; plant makes the object under the log's name and says whether that
    // worked; unchanged checks afterwards that nothing was written through it.
    const char* what;
    std::function<bool(const test::TempFolder&)> plant;
    std::function<void(const test::TempFolder&)> unchanged;
};

void PrintTo(const PlantedLog& c, std::ostream* os)
{
    *os << c.what;
}

class PlantedLogTest : public ::testing::TestWithParam<PlantedLog>
{
};

TEST_P(PlantedLogTest, IsNeitherFollowedNorWaitedOn)
{
    test::TempFolder folder;
    ASSERT_TRUE(GetParam().plant(folder));
    QProcessEnvironment env;
    env.insert("CURVIX_LOG_FOLDER", folder.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const test::ChildResult child = test::runChild("throwInEventAction", {}, env, 10000);
    // A child that did not finish in time means the handler waited on the planted name.
    ASSERT_TRUE(child.finished) << "the handler hung on the log";
    EXPECT_FALSE(child.crashed);
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(between(child.output, "BOX TITLE: ", "\n"), "Program Error") << "the error is shown as usual";
    EXPECT_TRUE(between(child.output, "BOX TEXT: ", "\nBOX END").contains(kNastyDescription));
    // The error is still shown, and only the log is left out.
    GetParam().unchanged(folder);
}

// The reading end of a planted FIFO, open while the handler runs.
int fifoReader = -1;

QByteArray logPath(const test::TempFolder& folder)
{
    // The log's full path in local 8-bit encoding, for the POSIX calls.
    return folder.file("ErrorLog.htm").toLocal8Bit();
}

INSTANTIATE_TEST_SUITE_P(
    Names, PlantedLogTest,
    ::testing::Values(
        PlantedLog{"LinkToAFile",
                   [](const test::TempFolder& f) {
                       // A link from the log's name to a file holding keep; following it would
                       // overwrite that file.
                       return f.write("victim.txt", "keep") &&
                              ::symlink(f.file("victim.txt").toLocal8Bit().constData(),
                                        logPath(f).constData()) == 0;
                   },
                   [](const test::TempFolder& f) { EXPECT_EQ(f.read("victim.txt"), "keep"); }},
        PlantedLog{"DanglingLink",
                   [](const test::TempFolder& f) {
                       // The link points at a name that does not exist yet, so following it would
                       // create that file.
                       return ::symlink(f.file("made-elsewhere.htm").toLocal8Bit().constData(),
                                        logPath(f).constData()) == 0;
                   },
                   [](const test::TempFolder& f) {
                       EXPECT_FALSE(QFileInfo::exists(f.file("made-elsewhere.htm"))) << "no file is created";
                   }},
        PlantedLog{"Fifo",
                   [](const test::TempFolder& f) { return ::mkfifo(logPath(f).constData(), 0600) == 0; },
                   [](const test::TempFolder& f) {
                       struct stat st {
                       };
                       // lstat reads the name itself, not a link target, so this checks the FIFO
                       // is still there and was not replaced.
                       ASSERT_EQ(::lstat(logPath(f).constData(), &st), 0);
                       EXPECT_TRUE(S_ISFIFO(st.st_mode));
                   }},
        PlantedLog{"FifoWithAReader",
                   [](const test::TempFolder& f) {
                       if (::mkfifo(logPath(f).constData(), 0600) != 0)
                           return false;
                       // Opened without blocking, since a plain read-only open would wait for a
                       // writer; with this reader open, a writer's open could succeed, so this
                       // case checks that nothing was sent rather than that opening failed.
                       fifoReader = ::open(logPath(f).constData(), O_RDONLY | O_NONBLOCK);
                       return fifoReader >= 0;
                   },
                   [](const test::TempFolder&) {
                       char byte = 0;
                       // No bytes give 0 or -1; a written byte would give 1.
                       EXPECT_LE(::read(fifoReader, &byte, 1), 0) << "nothing was written into the pipe";
                       ::close(fifoReader);
                   }},
        PlantedLog{"Folder", [](const test::TempFolder& f) { return QDir(f.path()).mkdir("ErrorLog.htm"); },
                   [](const test::TempFolder& f) { EXPECT_TRUE(QDir(f.file("ErrorLog.htm")).isEmpty()); }}),
    [](const auto& info) { return std::string(info.param.what); });

// The same rule for a direct appendErrorLog call: it fails, and the linked file keeps its text.
TEST(ErrorLog, ALinkIsNotWrittenThroughInProcessEither)
{
    test::TempFolder folder;
    ASSERT_TRUE(folder.write("victim.txt", "keep"));
    ASSERT_EQ(::symlink(folder.file("victim.txt").toLocal8Bit().constData(), logPath(folder).constData()), 0);
    setExecutableFolder(folder.path());
    // The report's three parts are the description, the call chain and a detail list that only the
    // detailed form prints.
    EXPECT_FALSE(appendErrorLog({"x", {}, {}}, ReportForm::Short));
    setExecutableFolder({});
    EXPECT_EQ(folder.read("victim.txt"), "keep");
}

// ---- the record itself --------------------------------------------------------------------

struct EscapeCase {
    const char* text;
    const char* escaped;
};

void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.text;
}

class HtmlEscapeTest : public ::testing::TestWithParam<EscapeCase>
{
};

TEST_P(HtmlEscapeTest, MarkupCharactersBecomeEntities)
{
    // An existing entity is escaped again, as &amp;amp; shows, and Cyrillic text passes through
    // unchanged.
    EXPECT_EQ(htmlEscape(QString::fromUtf8(GetParam().text)).toStdString(), GetParam().escaped);
}

INSTANTIATE_TEST_SUITE_P(Texts, HtmlEscapeTest,
                         ::testing::Values(EscapeCase{"plain", "plain"}, EscapeCase{"a<b>c", "a&lt;b&gt;c"},
                                           EscapeCase{"&amp;", "&amp;amp;"}, EscapeCase{"\"'", "&quot;&#39;"},
                                           EscapeCase{"Ошибка", "Ошибка"}));

TEST(ErrorRecord, HoldsDateTimePathUserDurationDescriptionAndChain)
{
    ErrorReport report{"Деление <x>", {"DRAWGRA", "main"}, {"Qt 6"}};
    // A fixed moment, so the record's date can be matched exactly.
    const QDateTime when(QDate(2026, 3, 5), QTime(17, 5, 9));
    const QString shortForm = errorRecordHtml(report, ReportForm::Short, when, 65123);
    EXPECT_TRUE(shortForm.contains("05.03.2026 17:05:09"));
    // 65123 ms is 65 s and 123 ms, written as 00:01:05.123.
    EXPECT_TRUE(shortForm.contains("00:01:05.123"));
    EXPECT_TRUE(shortForm.contains("Деление &lt;x&gt;"));
    // The chain's entries are joined with <br> and a newline.
    EXPECT_TRUE(shortForm.contains("DRAWGRA<br>\nmain"));
    EXPECT_TRUE(shortForm.contains(htmlEscape(QCoreApplication::applicationFilePath())));
    // The detail list appears only in the detailed form.
    EXPECT_FALSE(shortForm.contains("Qt 6"));
    EXPECT_TRUE(errorRecordHtml(report, ReportForm::Detailed, when, 0).contains("Qt 6"));
}

// The record's rows, in Russian, each heading with what stands beside it (the user's name aside,
// which depends on who runs the test).
TEST(ErrorRecord, RowsAreHeadedInRussian)
{
    const ErrorReport report{"boom", {"DRAWGRA", "main"}, {}};
    const QString html =
        errorRecordHtml(report, ReportForm::Short, QDateTime(QDate(2026, 3, 5), QTime(17, 5, 9)), 65123);
    const std::vector<std::pair<const char*, QString>> rows = {
        {"Дата", "05.03.2026 17:05:09"},
        {"Программа", htmlEscape(QCoreApplication::applicationFilePath())},
        {"Пользователь", {}},
        {"Время с начала работы", "00:01:05.123"},
        {"Ошибка", "boom"},
        {"Цепочка вызовов", "DRAWGRA<br>\nmain"},
    };
    QStringList expected;
    for (const auto& [heading, value] : rows) {
        expected << QString::fromUtf8(heading);
        const QString row =
            QStringLiteral("<th align=\"left\" valign=\"top\">%1</th><td>%2")
                .arg(QString::fromUtf8(heading), value.isNull() ? QString() : value + "</td>");
        EXPECT_TRUE(html.contains(row)) << heading << "\n" << html.toStdString();
    }
    QStringList headings;
    static const QRegularExpression headingCell(QStringLiteral("<th [^>]*>([^<]*)</th>"));
    // Collects every heading cell in page order, so an extra or moved row fails the join
    // comparison below.
    for (auto match = headingCell.globalMatch(html); match.hasNext();)
        headings << match.next().captured(1);
    EXPECT_EQ(headings.join('|').toStdString(), expected.join('|').toStdString())
        << "no other row, in this order";
}

TEST(ErrorRecord, BoxTextByForm)
{
    const ErrorReport report{"boom", {"a", "b"}, {}};
    EXPECT_EQ(errorBoxText(report, ReportForm::Short), "boom");
    // The detailed box text adds a blank line, the chain heading and one chain entry per line.
    EXPECT_EQ(errorBoxText(report, ReportForm::Detailed).toStdString(), "boom\n\nЦепочка вызовов:\na\nb");
}

TEST(ErrorLog, AppendCreatesTheFileInTheExecutableFolder)
{
    test::TempFolder folder;
    setExecutableFolder(folder.path());
    EXPECT_TRUE(appendErrorLog({"first", {}, {}}, ReportForm::Short));
    EXPECT_TRUE(appendErrorLog({"second", {}, {}}, ReportForm::Short));
    const QByteArray log = folder.read("ErrorLog.htm");
    // The second record is appended after the first.
    EXPECT_LT(log.indexOf("first"), log.indexOf("second"));
    // The parent folder missing does not exist, so the log cannot be created and the call must
    // report failure.
    setExecutableFolder(folder.file("missing/deeper"));
    EXPECT_FALSE(appendErrorLog({"x", {}, {}}, ReportForm::Short)) << "an unwritable log is reported";
    // Resetting the folder keeps later tests from writing here.
    setExecutableFolder({});
}

// Processes that fail at the same moment, the log not yet there: each record is kept, under one
// page head.
TEST(ErrorLog, ProcessesFailingAtOnceKeepEveryRecordUnderOneHead)
{
    constexpr int kRuns = 10;
    // Ten rounds of four writers make a race over the missing log likely to show up.
    constexpr int kProcesses = 4;
    for (int run = 0; run < kRuns; ++run) {
        test::TempFolder folder;
        setExecutableFolder(folder.path());
        int gate[2];
        // A pipe serves as the gate: a child's read blocks until every write end is closed, then
        // returns 0 in all children at once.
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kProcesses; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // Each waits at the gate until the test closes it for all at once.
                char go = 0;
                ::close(gate[1]);
                // Any result other than 0, the closed gate, ends the child with code 2.
                if (::read(gate[0], &go, 1) != 0)
                    ::_exit(2);
                ::_exit(appendErrorLog({QStringLiteral("failure %1").arg(i), {}, {}}, ReportForm::Short) ? 0
                                                                                                         : 1);
            }
            ASSERT_GT(pid, 0);
            children.push_back(pid);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        for (const pid_t pid : children) {
            int status = -1;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a record was not written";
        }
        // Reset before checking, so a failed expectation leaves no folder set.
        setExecutableFolder({});
        const QByteArray log = folder.read("ErrorLog.htm");
        // One head, at the very start, and one record per writer.
        EXPECT_EQ(log.count("<!DOCTYPE html>"), 1) << "run " << run;
        EXPECT_TRUE(log.startsWith("<!DOCTYPE html>")) << "run " << run;
        EXPECT_EQ(log.count("<div class=\"record\">"), kProcesses) << "run " << run;
        for (int i = 0; i < kProcesses; ++i)
            EXPECT_TRUE(log.contains(QStringLiteral("failure %1").arg(i).toUtf8())) << "run " << run;
    }
}

// A full disk must not cost the old log: a record that does not fit is cut back, and nothing is
// left beside the log.
TEST(ErrorLog, AFullFileSystemKeepsTheOldLogWhole)
{
    // Mounting needs root, so the test is skipped for other users.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    test::TempFolder folder;
    const QByteArray small = folder.file("small").toLocal8Bit();
    ASSERT_EQ(::mkdir(small.constData(), 0755), 0);
    // A 64 KiB file system, small enough to fill with one record.
    ASSERT_EQ(::mount("tmpfs", small.constData(), "tmpfs", 0, "size=64k"), 0);
    setExecutableFolder(QString::fromLocal8Bit(small));
    EXPECT_TRUE(appendErrorLog({"first", {}, {}}, ReportForm::Short));
    const QByteArray old = folder.read("small/ErrorLog.htm");
    ASSERT_TRUE(old.contains("first"));
    // 200,000 characters, over three times the 65,536 bytes the file system holds.
    const ErrorReport big{QString(200'000, u'x'), {}, {}};
    EXPECT_FALSE(appendErrorLog(big, ReportForm::Short)) << "the record does not fit beside the old log";
    const QByteArray after = folder.read("small/ErrorLog.htm");
    // Hidden files are listed too, so a leftover temporary file beside the log would be seen.
    const QStringList left = QDir(QString::fromLocal8Bit(small)).entryList(QDir::Files | QDir::Hidden);
    setExecutableFolder({});
    ::umount2(small.constData(), MNT_DETACH);
    // The old log must be left byte for byte as before the failed append.
    EXPECT_EQ(after, old);
    EXPECT_EQ(left, QStringList{"ErrorLog.htm"});
}

// The log was appended to in place before; a folder that takes no new file (for its owner, as
// root ignores modes) must still get the record into a log that can be written.
TEST(ErrorLog, AFolderThatRefusesNewFilesStillGetsTheRecord)
{
    // Acting as another user needs root, so the test is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can act as another user";
    // An arbitrary ordinary user, for whom folder modes are enforced.
    constexpr uid_t kOwner = 4545;
    test::TempFolder folder;
    ASSERT_TRUE(test::openToOthers(folder));
    ASSERT_TRUE(folder.write("ErrorLog.htm", "<!DOCTYPE html>\nold record\n"));
    ASSERT_EQ(::chown(logPath(folder).constData(), kOwner, kOwner), 0);
    ASSERT_EQ(::chown(folder.path().toLocal8Bit().constData(), kOwner, kOwner), 0);
    // The owner gets 0555 on the folder, so no new file can be created in it, while the log itself
    // stays writable for that owner.
    ASSERT_EQ(::chmod(folder.path().toLocal8Bit().constData(), 0555), 0);
    setExecutableFolder(folder.path());
    // The append runs as kOwner, and its result comes back as 0 for success or 1 for failure.
    const int code = test::runAs(kOwner, [] {
        return appendErrorLog({"new record", {}, {}}, ReportForm::Short) ? 0 : 1;
    });
    setExecutableFolder({});
    EXPECT_EQ(code, 0);
    const QByteArray log = folder.read("ErrorLog.htm");
    // The old content stays first, and the new record is added after it.
    EXPECT_TRUE(log.startsWith("<!DOCTYPE html>\nold record\n"));
    EXPECT_TRUE(log.contains("new record"));
}

} // namespace
} // namespace curvix::kit
