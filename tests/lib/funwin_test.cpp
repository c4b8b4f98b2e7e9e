/*
 * Drives the menu, window and shortcut functions of the library through real kit widgets and
 * checks both the state they store and what ends up on screen or on disk. Window tests run under
 * the KitWindows fixture, which releases every listed window after each test, so the window table
 * and its slots start each test empty. The menu colour list is global and outlives a test, so each
 * test that reads it first fills it with numbered(28), which makes its result independent of test
 * order. Shortcut tests write desktop entries into a temporary folder. The launch tests then start
 * those entries with gio under an environment that sees only the test's own handler, and small
 * scripts leave marker files that show what was started or opened.
 */
#include "lib/funwin.h"
#include "platform/kit/button.h"
#include "platform/kit/errorhandler.h"
#include "platform/kit/menus.h"
#include "platform/kit/window.h"
#include "tests/support/modal.h"
#include "tests/support/polling.h"
#include "tests/support/tempfolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace curvix
{
namespace
{

using kit::Window;
using kit::WindowDefinition;
using kit::WindowKind;

// Builds a frameless window of the given kind. Only the size of geometry goes into the definition;
// its top-left is applied with move after endDefinition, and the window is shown before it is
// returned. With the default, a 200 by 150 window sits at the screen origin.
Window* showWindow(const std::string& name, WindowKind kind, QRect geometry = QRect(0, 0, 200, 150))
{
    WindowDefinition definition;
    definition.name = name;
    definition.kind = kind;
    definition.frame = kit::Frame::None;
    definition.width = geometry.width();
    definition.height = geometry.height();
    Window* w = Window::define(definition);
    w->endDefinition();
    w->move(geometry.topLeft());
    w->show();
    return w;
}

// Each test starts without windows of the kit and leaves none behind.
class KitWindows : public ::testing::Test
{
  protected:
    // Releases each window the kit still lists, then delivers pending DeferredDelete events.
    // Objects scheduled for deletion during the releases are therefore destroyed before the next
    // test starts, not at some later turn of an event loop.
    void TearDown() override
    {
        for (Window* w : kit::windows())
            w->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// ---- menu colour scheme ------------------------------------------------------------------

std::vector<std::uint32_t> numbered(std::size_t count)
{
    // Gives distinct, recognisable entries 1000, 1001, and so on; numbered(28) ends at 1027, so
    // any entry a call leaves alone still shows its position.
    std::vector<std::uint32_t> list;
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(static_cast<std::uint32_t>(1000 + i));
    return list;
}

// The three colours handed to SETMENUTHEMES in one case.
struct ThemeCase {
    std::uint32_t c1, c2, c3;
};

class MenuThemeTest : public ::testing::TestWithParam<ThemeCase>
{
};

// The first 24 entries follow from the three colours and fixed constants: c1 lands at positions 0,
// 10, 14 and 17, c2 at 1, 11 and 15, and c3 at 5, 6, 12, 13 and 16. Positions 24 to 27 still read
// 1024 to 1027 from the seeded list, so the theme call does not touch them.
TEST_P(MenuThemeTest, SetsTwentyFourEntriesAndKeepsTheCheckBoxEntries)
{
    const auto [c1, c2, c3] = GetParam();
    // Seeds all 28 entries first, so the untouched tail has known values whatever earlier tests
    // stored.
    kit::SETMENUCOLORS(numbered(28));
    SETMENUTHEMES({c1, c2, c3});
    const std::vector<std::uint32_t> expected = {
        c1,      c2,      0,       16777215, 10790052, c3,   c3,   0,   16777215, 10790052,
        c1,      c2,      c3,      c3,       c1,       c2,   c3,   c1,  10725800, 16777215,
        6956042, 6956042, 6956042, 6956042,  1024,     1025, 1026, 1027};
    EXPECT_EQ(kit::GETMENUCOLORS(), expected);
}

// Small values, the extremes 0 and 16777215, and colours whose bytes all differ, so a swapped or
// dropped argument shows up in the comparison.
INSTANTIATE_TEST_SUITE_P(Colours, MenuThemeTest,
                         ::testing::Values(ThemeCase{1, 2, 3}, ThemeCase{16777215, 0, 255},
                                           ThemeCase{0x112233, 0x445566, 0x778899}));

// Seeds 1000..1027. A 27-entry list of fives must then be rejected whole, and a 30-entry list
// stores 1000..1027 and drops 1028 and 1029.
TEST(MenuColors, AShortListIsIgnoredAndALongOneGivesItsFirst28)
{
    kit::SETMENUCOLORS(numbered(28));
    kit::SETMENUCOLORS(std::vector<std::uint32_t>(27, 5));
    EXPECT_EQ(kit::GETMENUCOLORS(), numbered(28));
    std::vector<std::uint32_t> longer = numbered(30);
    kit::SETMENUCOLORS(longer);
    // Cutting the 30 numbers to 28 gives the list that should be stored.
    longer.resize(28);
    EXPECT_EQ(kit::GETMENUCOLORS(), longer);
}

// Two colours are one short, so the seeded list must come back unchanged.
TEST(MenuColors, FewerThanThreeThemeColoursChangeNothing)
{
    kit::SETMENUCOLORS(numbered(28));
    SETMENUTHEMES({1, 2});
    EXPECT_EQ(kit::GETMENUCOLORS(), numbered(28));
}

QColor pixelOf(QWidget* widget, QPoint point)
{
    // Renders the widget into an image and reads one pixel in the widget's own coordinates, so the
    // check sees what the widget paints rather than a stored setting.
    return widget->grab().toImage().pixelColor(point);
}

// The first pixels of a gradient lie close to its starting colour.
bool near(const QColor& a, const QColor& b)
{
    // Each channel may differ by up to 32 either way; for example (10, 240, 5) counts as near (0,
    // 255, 0).
    return std::abs(a.red() - b.red()) <= 32 && std::abs(a.green() - b.green()) <= 32 &&
           std::abs(a.blue() - b.blue()) <= 32;
}

TEST(MenuColors, AMenuDrawnAfterTheCallShowsTheNewScheme)
{
    // The expected colours come from kit::colorFromNumber, so the checks hold whatever byte order
    // that conversion uses.
    const std::uint32_t red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00;
    kit::Menu menu;
    menu.addItem(QStringLiteral("Первый"), {});
    QAction* second = menu.addItem(QStringLiteral("Второй"), {});

    struct Step {
        std::uint32_t items, column;
    } steps[] = {{red, blue}, {green, red}};
    // The same menu is shown twice with different schemes. This shows that a later popup paints
    // with the scheme current at that time, not the one of its first showing.
    for (const Step& step : steps) {
        // Colour 1 is both the item background and the right end of the image column.
        SETMENUTHEMES({step.items, step.items, step.column});
        menu.popup(QPoint(40, 40));
        // The item pixel is taken 3 pixels in from the second item's right edge and 2 up from its
        // bottom. The column pixel at x = 1 sits at the menu's far left edge, on the same row.
        const QRect item = menu.actionGeometry(second);
        EXPECT_EQ(pixelOf(&menu, QPoint(item.right() - 3, item.bottom() - 2)),
                  kit::colorFromNumber(step.items));
        EXPECT_TRUE(near(pixelOf(&menu, QPoint(1, item.center().y())), kit::colorFromNumber(step.column)));
        // Hidden before the next pass, so the second popup is a fresh showing.
        menu.hide();
    }
}

// ---- menu bar background -----------------------------------------------------------------

TEST_F(KitWindows, MenuBarBackgroundCutsEachEntryToEightBits)
{
    Window* w = showWindow("WinMenus", WindowKind::Main);
    kit::MenuBar* bar = kit::addMenuBar(w);
    kit::Menu* file = bar->addMenu(QStringLiteral("Файл"));
    kit::Menu* recent = file->addSubmenu(QStringLiteral("Недавние"));

    // Each entry keeps its low eight bits: 256 gives 0, 511 gives 255 and 300 gives 44, hence the
    // colour (0, 255, 44).
    SETMENUBACKCOLOR(w, {256, 511, 300}, false);
    const QColor expected(0, 255, 44);
    EXPECT_EQ(bar->background(), expected);
    // A point near the bar's right end, past the menu titles, shows the painted background and not
    // only the stored one.
    EXPECT_EQ(pixelOf(bar, QPoint(bar->width() - 2, bar->height() / 2)), expected);
    // With the last argument false the menus get no background of their own; an invalid QColor
    // means none was set.
    EXPECT_FALSE(file->background().isValid());

    // With true the colour reaches the menus too, the submenu included.
    SETMENUBACKCOLOR(w, {1, 2, 3}, true);
    EXPECT_EQ(file->background(), QColor(1, 2, 3));
    EXPECT_EQ(recent->background(), QColor(1, 2, 3));
}

TEST_F(KitWindows, AWindowWithoutMenuBarIsLeftAsItIs)
{
    Window* w = showWindow("WinPlain", WindowKind::Main);
    SETMENUBACKCOLOR(w, {10, 20, 30}, true);
    // For a window without a menu bar the call neither fails nor creates one.
    EXPECT_EQ(kit::menuBar(w), nullptr);
}

// ---- drop-down menu ----------------------------------------------------------------------

TEST_F(KitWindows, DropMenuOpensUnderTheControlAndRunsTheChosenItem)
{
    // The frameless window at (100, 200) holds the button at its client origin, so the button's
    // screen position is the window's. The assertion checks this before the expected menu position
    // is derived from it.
    Window* w = showWindow("WinDrop", WindowKind::Main, QRect(100, 200, 300, 200));
    auto* button = w->add<kit::Button>("ButMenu", QRect(0, 0, 80, 25));
    button->show();
    ASSERT_EQ(button->mapToGlobal(QPoint(0, 0)), QPoint(100, 200));

    kit::Menu menu;
    QString chosen;
    menu.addItem(QStringLiteral("Копировать"), [&] { chosen = QStringLiteral("copy"); });
    QAction* paste = menu.addItem(QStringLiteral("Вставить"), [&] { chosen = QStringLiteral("paste"); });

    QPoint shownAt;
    // Polled from the event loop, it does nothing until this menu is the active, visible popup. It
    // then records where the menu opened and clicks the paste item, which runs that item's action
    // and closes the menu; returning true ends the polling.
    test::pollFromLoop([&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup != &menu || !menu.isVisible())
            return false;
        shownAt = menu.pos();
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(paste).center());
        return true;
    });
    test::Watchdog watchdog;
    // The names are written in a different case from the one they were defined in, so finding the
    // window and the control must not depend on case. The expectations below rely on the call
    // returning only once the menu has closed.
    SHOWBTNDROPMENU("windrop", "BUTMENU", &menu);

    // The button's screen top-left is (100, 200) and its height is 25, so a menu top-left of (100,
    // 225) lies right under the button's lower left corner.
    EXPECT_EQ(shownAt, QPoint(100, 225));
    EXPECT_EQ(chosen, QStringLiteral("paste"));
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(KitWindows, DropMenuOfAMissingControlShowsNothing)
{
    showWindow("WinDrop", WindowKind::Main);
    kit::Menu menu;
    menu.addItem(QStringLiteral("Пункт"), {});
    // One call names a missing control in an existing window, the other a missing window; neither
    // may show the menu.
    SHOWBTNDROPMENU("WinDrop", "ButNone", &menu);
    SHOWBTNDROPMENU("WinNone", "ButMenu", &menu);
    EXPECT_FALSE(menu.isVisible());
}

// ---- releasing every window but the main one --------------------------------------------

TEST_F(KitWindows, WithOnlyTheMainWindowNothingIsReleased)
{
    Window* main = showWindow("WinMain", WindowKind::Main);
    // When the main window is the only one, the call leaves it in the table and on screen.
    ALLCHILDRELEASE();
    EXPECT_EQ(kit::window("WinMain"), main);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(KitWindows, AnOpenModalDialogIsClosedAndTheMainWindowSpared)
{
    Window* main = showWindow("WinMain", WindowKind::Main);
    WindowDefinition definition;
    definition.name = "WinDialog";
    definition.width = 200;
    definition.height = 100;
    // Defined without a kind; the activate call below opens it as the modal dialog that whenModal
    // sees.
    Window* dialog = Window::define(definition);
    dialog->endDefinition();
    // Defined but never shown: released as well.
    definition.name = "WinLater";
    Window::define(definition)->endDefinition();

    bool wasOpen = false;
    // Runs while activate is still inside the dialog's modal loop. Releasing everything from there
    // must close the open dialog so that activate can return.
    test::whenModal([&](QWidget* modal) {
        wasOpen = modal == dialog;
        ALLCHILDRELEASE();
    });
    test::Watchdog watchdog;
    dialog->activate();

    EXPECT_TRUE(wasOpen);
    EXPECT_EQ(kit::window("WinDialog"), nullptr);
    EXPECT_EQ(kit::window("WinLater"), nullptr);
    EXPECT_EQ(kit::window("WinMain"), main);
    EXPECT_TRUE(main->isVisible());
}

// Define A, B, C, release A, define D: D takes A's slot, so the table reads D, B, C and that is the
// order of the releases.
TEST_F(KitWindows, ReleasesInTheOrderOfTheTablesSlots)
{
    Window* main = showWindow("WinMain", WindowKind::Main);
    std::vector<std::string> released;
    auto define = [&](const std::string& name) {
        Window* w = showWindow(name, WindowKind::Modal);
        QObject::connect(w, &Window::releasedSignal, [&released, name] { released.push_back(name); });
        return w;
    };
    Window* a = define("WinA");
    define("WinB");
    define("WinC");
    // Releasing A frees its slot. Clearing the record drops A's own release, so only the order
    // produced by ALLCHILDRELEASE remains.
    a->release();
    released.clear();
    // D fills the slot A left.
    define("WinD");

    ALLCHILDRELEASE();
    EXPECT_EQ(released, (std::vector<std::string>{"WinD", "WinB", "WinC"}));
    // Only the main window stays listed.
    EXPECT_EQ(kit::windows(), std::vector<Window*>{main});
}

// The releases go by name over the copy: a window defined anew under a name still to come, while
// an earlier one is released, is released in its turn.
TEST_F(KitWindows, ReleasesByNameWhatANameHoldsWhenItsTurnComes)
{
    showWindow("WinMain", WindowKind::Main);
    Window* first = showWindow("WinFirst", WindowKind::Modal);
    Window* oldSecond = showWindow("WinSecond", WindowKind::Modal);
    QPointer<Window> newSecond;
    // While WinFirst is being released, a fresh window takes the name WinSecond, whose old holder
    // has not had its turn yet.
    QObject::connect(first, &Window::releasedSignal,
                     [&newSecond] { newSecond = showWindow("WinSecond", WindowKind::Modal); });

    ALLCHILDRELEASE();
    // QPointer turns null once its object is destroyed. The assertion therefore needs the handler
    // to have run and the new window to still exist, released but not deleted.
    ASSERT_TRUE(newSecond);
    EXPECT_NE(newSecond.data(), oldSecond);
    EXPECT_TRUE(oldSecond->isReleased());
    EXPECT_TRUE(newSecond->isReleased());
    // No window of that name is left in the table.
    EXPECT_EQ(kit::window("WinSecond"), nullptr);
}

// ---- shortcut file -----------------------------------------------------------------------

QStringList linesOf(const QString& file)
{
    // Reads the file as UTF-8 and drops empty lines. A file that cannot be opened gives an empty
    // list, so the comparison fails instead of the test crashing.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// What makeTarget creates at the target's path; Missing creates only the folders above it.
enum class Target { Program, Document, Folder, Missing };

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // True only if the file opened and every byte was written; WriteOnly truncates a file that is
    // already there.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Makes the target, with the folders it lies in. A program is a script that writes the path it was
// started by into `marker`, so that a launch shows what it started.
void makeTarget(const QString& path, Target kind, const QString& marker = QStringLiteral("/dev/null"))
{
    // A failed ASSERT here returns from this helper only; the calling test goes on, with the
    // failure recorded.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    switch (kind) {
    case Target::Program: {
        // The script writes its own $0 to a .part file and then renames it, so a reader polling
        // for the marker never sees it half-written.
        const QByteArray script = "#!/bin/sh\nprintf '%s' \"$0\" > '" + marker.toUtf8() + ".part' && mv '" +
                                  marker.toUtf8() + ".part' '" + marker.toUtf8() + "'\n";
        ASSERT_TRUE(writeFile(path, script));
        // Owner read, write and execute; the execute right is what makes this target a program.
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        break;
    }
    case Target::Document:
        // A script without the right to run it is a document too.
        ASSERT_TRUE(writeFile(path, "#!/bin/sh\necho text\n"));
        break;
    case Target::Folder:
        // A folder target is the folder itself.
        ASSERT_TRUE(QDir().mkpath(path));
        break;
    case Target::Missing:
        break;
    }
}

// Name comes from the link's file name without .desktop, and the two "ignored" arguments appear
// nowhere in the file. Exec quotes the program path and Path is the executable's folder. The lines
// must come in exactly this order.
TEST(CreateLink, WritesADesktopEntryWithTheShortcutsProperties)
{
    test::TempFolder folder;
    const QString program = folder.file(QStringLiteral("curvix"));
    makeTarget(program, Target::Program);
    const QString link = folder.file(QStringLiteral("Кривые.desktop"));
    ASSERT_TRUE(CREATELINK(link, program, QStringLiteral("ignored"), QStringLiteral("ignored"),
                           QStringLiteral("/opt/curvix/curvix.png"), QStringLiteral("Графики функций")));
    const QStringList expected = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=Кривые"),
        QStringLiteral("Exec=\"") + program + u'"',
        QStringLiteral("Terminal=false"),
        QStringLiteral("X-Curvix-WindowStyle=1"),
        QStringLiteral("Icon=/opt/curvix/curvix.png"),
        QStringLiteral("Comment=Графики функций"),
        QStringLiteral("Path=") + kit::executableFolder(),
    };
    EXPECT_EQ(linesOf(link), expected);
}

struct ExecCase {
    const char* target; ///< under the test's folder
    Target kind;
    const char* execLine; ///< "@" stands for the test's folder
};

// Lets gtest show a failing case by its Exec line rather than by the raw bytes of the struct.
void PrintTo(const ExecCase& c, std::ostream* os)
{
    *os << c.execLine;
}

class CreateLinkExecTest : public ::testing::TestWithParam<ExecCase>
{
};

TEST_P(CreateLinkExecTest, TheTargetStaysOneQuotedArgument)
{
    test::TempFolder folder;
    const QString target = folder.file(QString::fromUtf8(GetParam().target));
    makeTarget(target, GetParam().kind);
    const QString link = folder.file(QStringLiteral("a.desktop"));
    ASSERT_TRUE(CREATELINK(link, target, {}, {}, {}, {}));
    // The '@' in the expected line becomes the temporary folder's path; on failure the whole
    // written file is printed.
    EXPECT_TRUE(linesOf(link).contains(QString::fromUtf8(GetParam().execLine).replace(u'@', folder.path())))
        << linesOf(link).join(u'\n').toStdString();
}

// Inside the quotes, a quote, dollar, backquote or backslash gets a backslash, and the file's own
// escaping doubles that backslash. A real newline is written as a backslash and n, and a % is
// doubled. A program whose path holds a % is started through /bin/sh -c with the path as $0.
// Documents, folders, scripts without the execute right and missing targets all go to gio open --.
INSTANTIATE_TEST_SUITE_P(
    Targets, CreateLinkExecTest,
    ::testing::Values(ExecCase{"prog", Target::Program, R"(Exec="@/prog")"},
                      ExecCase{"my prog/run -x", Target::Program, R"(Exec="@/my prog/run -x")"},
                      ExecCase{"a\"b$c`d", Target::Program, R"(Exec="@/a\\"b\\$c\\`d")"},
                      ExecCase{"back\\slash", Target::Program, R"(Exec="@/back\\\\slash")"},
                      ExecCase{"two\nlines", Target::Program, R"(Exec="@/two\nlines")"},
                      // Launchers look a program up by the word as written, "%%" and all.
                      ExecCase{"100% sure/run", Target::Program,
                               R"(Exec=/bin/sh -c "exec \\"\\$0\\"" "@/100%% sure/run")"},
                      ExecCase{"notes 5%.txt", Target::Document, R"(Exec=gio open -- "@/notes 5%%.txt")"},
                      ExecCase{"not allowed.sh", Target::Document, R"(Exec=gio open -- "@/not allowed.sh")"},
                      ExecCase{"my \"folder\"", Target::Folder, R"(Exec=gio open -- "@/my \\"folder\\"")"},
                      ExecCase{"gone", Target::Missing, R"(Exec=gio open -- "@/gone")"}));

// The written shortcut started as the desktop starts it: a program runs, anything else goes to the
// handler the user chose for its type. The launch sees only the test's own handler (its
// applications folder and its mimeapps.list), so nothing real opens.
struct LaunchCase {
    const char* target;
    Target kind;
    /// Named to CREATELINK relative to the current folder, which is the target's folder then;
    /// the shortcut must reach the same file whatever folder the launcher starts in.
    bool relative = false;
};

void PrintTo(const LaunchCase& c, std::ostream* os)
{
    *os << c.target;
}

class CreateLinkLaunchTest : public ::testing::TestWithParam<LaunchCase>
{
  protected:
    // Skips the case when gio is missing. Otherwise it installs an opener script that writes its
    // first argument into the opened marker, plus a desktop entry for that script claiming plain
    // text, octet-stream and directories. A mimeapps.list makes the script the default for all
    // three types, so anything gio opens ends at the opener.
    void SetUp() override
    {
        gio_ = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (gio_.isEmpty())
            GTEST_SKIP() << "gio is not installed";
        const QString opener = folder_.file(QStringLiteral("opener"));
        ASSERT_TRUE(writeFile(opener, "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened().toUtf8() +
                                          ".part' && mv '" + opened().toUtf8() + ".part' '" +
                                          opened().toUtf8() + "'\n"));
        ASSERT_TRUE(QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(QDir().mkpath(folder_.file(QStringLiteral("data/applications"))));
        ASSERT_TRUE(QDir().mkpath(folder_.file(QStringLiteral("config"))));
        ASSERT_TRUE(writeFile(folder_.file(QStringLiteral("data/applications/curvix-test-opener.desktop")),
                              "[Desktop Entry]\nType=Application\nName=Opener\nExec=" + opener.toUtf8() +
                                  " %f\nMimeType=text/plain;application/octet-stream;inode/directory;\n"));
        ASSERT_TRUE(writeFile(folder_.file(QStringLiteral("config/mimeapps.list")),
                              "[Default Applications]\n"
                              "text/plain=curvix-test-opener.desktop\n"
                              "application/octet-stream=curvix-test-opener.desktop\n"
                              "inode/directory=curvix-test-opener.desktop\n"));
    }

    // Marker a program target writes, holding the path it was started by.
    QString started() const { return folder_.file(QStringLiteral("started")); }
    // Marker the opener writes, holding the path it was asked to open.
    QString opened() const { return folder_.file(QStringLiteral("opened")); }

    // Starts the desktop entry with the desktop's launcher; true when the launcher accepted it.
    bool launch(const QString& link)
    {
        // HOME and the user XDG folders point into the test's folder. The system-wide data and
        // config lists point at a folder that does not exist, and the session bus is disabled, so
        // gio finds no handler but the test's own.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder_.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder_.file(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_.file(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), folder_.file(QStringLiteral("none")));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), folder_.file(QStringLiteral("none")));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        QProcess gio;
        gio.setProcessEnvironment(environment);
        // Merged channels put gio's error messages into output_, which the test prints when a
        // launch fails.
        gio.setProcessChannelMode(QProcess::MergedChannels);
        gio.start(gio_, {QStringLiteral("launch"), link});
        // A launcher that has not finished within 20 seconds counts as a failed launch.
        if (!gio.waitForFinished(20000))
            return false;
        output_ = gio.readAll();
        // Only a normal exit with code 0 counts as accepted. The target itself may finish after
        // gio does, so its marker is waited for separately.
        return gio.exitStatus() == QProcess::NormalExit && gio.exitCode() == 0;
    }

    // Holds the targets, the markers, the opener and the fake XDG tree for one case.
    test::TempFolder folder_;
    // Full path of gio, found in SetUp; empty means the case was skipped.
    QString gio_;
    // Merged output of the last launch, kept for the failure message.
    QByteArray output_;
};

TEST_P(CreateLinkLaunchTest, TheLauncherStartsAProgramAndOpensAnythingElse)
{
    const QString target = folder_.file(QString::fromUtf8(GetParam().target));
    const bool program = GetParam().kind == Target::Program;
    makeTarget(target, GetParam().kind, started());
    const QString link = folder_.file(QStringLiteral("shortcut.desktop"));
    // The current folder is switched only around CREATELINK and is restored before the result is
    // asserted, so a failed write cannot leave the process in the temporary folder.
    if (GetParam().relative) {
        const QString current = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder_.path()));
        const bool written = CREATELINK(link, QString::fromUtf8(GetParam().target), {}, {}, {}, {});
        ASSERT_TRUE(QDir::setCurrent(current));
        ASSERT_TRUE(written);
    } else {
        ASSERT_TRUE(CREATELINK(link, target, {}, {}, {}, {}));
    }

    ASSERT_TRUE(launch(link)) << output_.toStdString();
    // A program must leave the started marker; anything else must leave the opened one.
    const QString reached = program ? started() : opened();
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(reached); }));
    QFile marker(reached);
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    // Either marker holds the absolute path of the target, so a relative name must have been
    // resolved to the very file that was made.
    EXPECT_EQ(QString::fromUtf8(marker.readAll()), target);
    // The other marker must be absent: a program is not handed to the opener, and a document is
    // not run.
    EXPECT_FALSE(QFile::exists(program ? opened() : started()));
}

// The paths carry %, quotes, $, a backquote and a backslash, and each must survive both the file's
// escaping and the launcher's expansion.
INSTANTIATE_TEST_SUITE_P(Targets, CreateLinkLaunchTest,
                         ::testing::Values(LaunchCase{"run", Target::Program},
                                           LaunchCase{"100% sure/run%me", Target::Program},
                                           LaunchCase{"say \"$HOME\" `id` \\n", Target::Program},
                                           LaunchCase{"Документ 5%.txt", Target::Document},
                                           LaunchCase{"not allowed.sh", Target::Document},
                                           LaunchCase{"my folder 100%", Target::Folder},
                                           // A program of that name is also on the search path.
                                           LaunchCase{"ls", Target::Program, true},
                                           LaunchCase{"sub folder/run", Target::Program, true},
                                           LaunchCase{"Заметки.txt", Target::Document, true}));

// A link in a missing folder, a path that is a folder and an empty path each give false. The
// folder is empty afterwards, so no partial or stray file is left behind.
TEST(CreateLink, ALinkPathThatCannotBeWrittenGivesFalseAndNoFile)
{
    test::TempFolder folder;
    const QString inMissingFolder = folder.file(QStringLiteral("missing/link.desktop"));
    EXPECT_FALSE(CREATELINK(inMissingFolder, QStringLiteral("/bin/true"), {}, {}, {}, {}));
    EXPECT_FALSE(QFile::exists(inMissingFolder));
    EXPECT_FALSE(CREATELINK(folder.path(), QStringLiteral("/bin/true"), {}, {}, {}, {}));
    EXPECT_FALSE(CREATELINK(QString(), QStringLiteral("/bin/true"), {}, {}, {}, {}));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// ---- class cursor ------------------------------------------------------------------------

TEST_F(KitWindows, TheCrossCursorGoesToEveryWindowOfTheClass)
{
    Window* main = showWindow("WinMain", WindowKind::Main);
    Window* first = showWindow("WinFirst", WindowKind::Modal);
    Window* second = showWindow("WinSecond", WindowKind::Modal);
    auto* button = first->add<kit::Button>("ButOk", QRect(0, 0, 50, 20));

    // Every window of the same kind as the button's window gets the cross cursor, and so does a
    // window of that kind defined later. The main window, of another kind, does not.
    SETCROSSCURSOR(button);
    EXPECT_EQ(first->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(second->cursor().shape(), Qt::CrossCursor);
    EXPECT_NE(main->cursor().shape(), Qt::CrossCursor);

    Window* later = showWindow("WinLater", WindowKind::Modal);
    EXPECT_EQ(later->cursor().shape(), Qt::CrossCursor);
}

} // namespace
} // namespace curvix
