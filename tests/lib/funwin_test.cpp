#include "lib/funwin.h"
#include "platform/kit/button.h"
#include "platform/kit/errorhandler.h"
#include "platform/kit/menus.h"
#include "platform/kit/window.h"
#include "tests/support/modal.h"
#include "tests/support/polling.h"
#include "tests/support/tempfolder.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace curvix
{
namespace
{

using kit::Window;
using kit::WindowDefinition;
using kit::WindowKind;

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
    std::vector<std::uint32_t> list;
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(static_cast<std::uint32_t>(1000 + i));
    return list;
}

struct ThemeCase {
    std::uint32_t c1, c2, c3;
};

class MenuThemeTest : public ::testing::TestWithParam<ThemeCase>
{
};

TEST_P(MenuThemeTest, SetsTwentyFourEntriesAndKeepsTheCheckBoxEntries)
{
    const auto [c1, c2, c3] = GetParam();
    kit::SETMENUCOLORS(numbered(28));
    SETMENUTHEMES({c1, c2, c3});
    const std::vector<std::uint32_t> expected = {
        c1,      c2,      0,       16777215, 10790052, c3,   c3,   0,   16777215, 10790052,
        c1,      c2,      c3,      c3,       c1,       c2,   c3,   c1,  10725800, 16777215,
        6956042, 6956042, 6956042, 6956042,  1024,     1025, 1026, 1027};
    EXPECT_EQ(kit::GETMENUCOLORS(), expected);
}

INSTANTIATE_TEST_SUITE_P(Colours, MenuThemeTest,
                         ::testing::Values(ThemeCase{1, 2, 3}, ThemeCase{16777215, 0, 255},
                                           ThemeCase{0x112233, 0x445566, 0x778899}));

TEST(MenuColors, AShortListIsIgnoredAndALongOneGivesItsFirst28)
{
    kit::SETMENUCOLORS(numbered(28));
    kit::SETMENUCOLORS(std::vector<std::uint32_t>(27, 5));
    EXPECT_EQ(kit::GETMENUCOLORS(), numbered(28));
    std::vector<std::uint32_t> longer = numbered(30);
    kit::SETMENUCOLORS(longer);
    longer.resize(28);
    EXPECT_EQ(kit::GETMENUCOLORS(), longer);
}

TEST(MenuColors, FewerThanThreeThemeColoursChangeNothing)
{
    kit::SETMENUCOLORS(numbered(28));
    SETMENUTHEMES({1, 2});
    EXPECT_EQ(kit::GETMENUCOLORS(), numbered(28));
}

QColor pixelOf(QWidget* widget, QPoint point)
{
    return widget->grab().toImage().pixelColor(point);
}

// The first pixels of a gradient lie close to its starting colour.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 32 && std::abs(a.green() - b.green()) <= 32 &&
           std::abs(a.blue() - b.blue()) <= 32;
}

TEST(MenuColors, AMenuDrawnAfterTheCallShowsTheNewScheme)
{
    const std::uint32_t red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00;
    kit::Menu menu;
    menu.addItem(QStringLiteral("Первый"), {});
    QAction* second = menu.addItem(QStringLiteral("Второй"), {});

    struct Step {
        std::uint32_t items, column;
    } steps[] = {{red, blue}, {green, red}};
    for (const Step& step : steps) {
        // Colour 1 is both the item background and the right end of the image column.
        SETMENUTHEMES({step.items, step.items, step.column});
        menu.popup(QPoint(40, 40));
        const QRect item = menu.actionGeometry(second);
        EXPECT_EQ(pixelOf(&menu, QPoint(item.right() - 3, item.bottom() - 2)),
                  kit::colorFromNumber(step.items));
        EXPECT_TRUE(near(pixelOf(&menu, QPoint(1, item.center().y())), kit::colorFromNumber(step.column)));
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

    SETMENUBACKCOLOR(w, {256, 511, 300}, false);
    const QColor expected(0, 255, 44);
    EXPECT_EQ(bar->background(), expected);
    EXPECT_EQ(pixelOf(bar, QPoint(bar->width() - 2, bar->height() / 2)), expected);
    EXPECT_FALSE(file->background().isValid());

    SETMENUBACKCOLOR(w, {1, 2, 3}, true);
    EXPECT_EQ(file->background(), QColor(1, 2, 3));
    EXPECT_EQ(recent->background(), QColor(1, 2, 3));
}

TEST_F(KitWindows, AWindowWithoutMenuBarIsLeftAsItIs)
{
    Window* w = showWindow("WinPlain", WindowKind::Main);
    SETMENUBACKCOLOR(w, {10, 20, 30}, true);
    EXPECT_EQ(kit::menuBar(w), nullptr);
}

// ---- drop-down menu ----------------------------------------------------------------------

TEST_F(KitWindows, DropMenuOpensUnderTheControlAndRunsTheChosenItem)
{
    Window* w = showWindow("WinDrop", WindowKind::Main, QRect(100, 200, 300, 200));
    auto* button = w->add<kit::Button>("ButMenu", QRect(0, 0, 80, 25));
    button->show();
    ASSERT_EQ(button->mapToGlobal(QPoint(0, 0)), QPoint(100, 200));

    kit::Menu menu;
    QString chosen;
    menu.addItem(QStringLiteral("Копировать"), [&] { chosen = QStringLiteral("copy"); });
    QAction* paste = menu.addItem(QStringLiteral("Вставить"), [&] { chosen = QStringLiteral("paste"); });

    QPoint shownAt;
    test::pollFromLoop([&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup != &menu || !menu.isVisible())
            return false;
        shownAt = menu.pos();
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(paste).center());
        return true;
    });
    test::Watchdog watchdog;
    SHOWBTNDROPMENU("windrop", "BUTMENU", &menu);

    EXPECT_EQ(shownAt, QPoint(100, 225));
    EXPECT_EQ(chosen, QStringLiteral("paste"));
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(KitWindows, DropMenuOfAMissingControlShowsNothing)
{
    showWindow("WinDrop", WindowKind::Main);
    kit::Menu menu;
    menu.addItem(QStringLiteral("Пункт"), {});
    SHOWBTNDROPMENU("WinDrop", "ButNone", &menu);
    SHOWBTNDROPMENU("WinNone", "ButMenu", &menu);
    EXPECT_FALSE(menu.isVisible());
}

// ---- releasing every window but the main one --------------------------------------------

TEST_F(KitWindows, WithOnlyTheMainWindowNothingIsReleased)
{
    Window* main = showWindow("WinMain", WindowKind::Main);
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
    Window* dialog = Window::define(definition);
    dialog->endDefinition();
    // Defined but never shown: released as well.
    definition.name = "WinLater";
    Window::define(definition)->endDefinition();

    bool wasOpen = false;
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

// ---- shortcut file -----------------------------------------------------------------------

QStringList linesOf(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

TEST(CreateLink, WritesADesktopEntryWithTheShortcutsProperties)
{
    test::TempFolder folder;
    const QString link = folder.file(QStringLiteral("Кривые.desktop"));
    ASSERT_TRUE(CREATELINK(link, QStringLiteral("/opt/curvix/curvix"), QStringLiteral("ignored"),
                           QStringLiteral("ignored"), QStringLiteral("/opt/curvix/curvix.png"),
                           QStringLiteral("Графики функций")));
    const QStringList expected = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=Кривые"),
        QStringLiteral("Exec=\"/opt/curvix/curvix\""),
        QStringLiteral("Terminal=false"),
        QStringLiteral("X-Curvix-WindowStyle=1"),
        QStringLiteral("Icon=/opt/curvix/curvix.png"),
        QStringLiteral("Comment=Графики функций"),
        QStringLiteral("Path=") + kit::executableFolder(),
    };
    EXPECT_EQ(linesOf(link), expected);
}

struct ExecCase {
    const char* target;
    const char* execLine;
};

class CreateLinkExecTest : public ::testing::TestWithParam<ExecCase>
{
};

TEST_P(CreateLinkExecTest, TheTargetStaysOneQuotedProgramPath)
{
    test::TempFolder folder;
    const QString link = folder.file(QStringLiteral("a.desktop"));
    ASSERT_TRUE(CREATELINK(link, QString::fromUtf8(GetParam().target), {}, {}, {}, {}));
    EXPECT_TRUE(linesOf(link).contains(QString::fromUtf8(GetParam().execLine)));
}

INSTANTIATE_TEST_SUITE_P(Targets, CreateLinkExecTest,
                         ::testing::Values(ExecCase{"/usr/bin/prog", R"(Exec="/usr/bin/prog")"},
                                           ExecCase{"/opt/my prog/run -x", R"(Exec="/opt/my prog/run -x")"},
                                           ExecCase{"/tmp/a\"b$c`d", R"(Exec="/tmp/a\\"b\\$c\\`d")"},
                                           ExecCase{"/tmp/back\\slash", R"(Exec="/tmp/back\\\\slash")"},
                                           ExecCase{"/tmp/100%", R"(Exec="/tmp/100%%")"},
                                           ExecCase{"/tmp/two\nlines", R"(Exec="/tmp/two\nlines")"}));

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

    SETCROSSCURSOR(button);
    EXPECT_EQ(first->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(second->cursor().shape(), Qt::CrossCursor);
    EXPECT_NE(main->cursor().shape(), Qt::CrossCursor);

    Window* later = showWindow("WinLater", WindowKind::Modal);
    EXPECT_EQ(later->cursor().shape(), Qt::CrossCursor);
}

} // namespace
} // namespace curvix
