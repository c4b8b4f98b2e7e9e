/*
 * Tests ListBox, whose entries count from one and whose value is the selected entry or 0 for none.
 * Table-driven cases run steps on a fresh list and compare its entries and value, and further
 * cases click or press keys on a shown list. Other tests check how an entry is shown on one line,
 * cut to a bounded length. The menu tests define a modal window and queue their steps with
 * whenWindow before activate, then act once the menu is open through pollFromLoop. They check the
 * results after activate has returned.
 */
#include "platform/kit/listbox.h"
#include "platform/kit/window.h"
#include "tests/support/modal.h"
#include "tests/support/polling.h"
#include "tests/support/whenwindow.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace curvix::kit
{
namespace
{

// A case's description as a GoogleTest name: letters and digits kept, the rest "_".
std::string caseName(const char* what)
{
    // Each character that is not a letter or digit becomes "_": "value 0 selects nothing" gives
    // "value_0_selects_nothing".
    std::string name;
    for (const char* p = what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

std::vector<QString> entriesOf(const ListBox& list)
{
    std::vector<QString> entries;
    // Entries are read through itemText from 1 to itemCount, the way the list counts them.
    for (int n = 1; n <= list.itemCount(); ++n)
        entries.push_back(list.itemText(n));
    return entries;
}

QString shownLine(const ListBox& list, int n)
{
    // What the view shows for entry n, which can differ from itemText: line breaks turned to
    // blanks and long text cut.
    return list.model()->index(n - 1, 0).data(Qt::DisplayRole).toString();
}

// ---- entries and the selection --------------------------------------------------------------

struct EntryCase {
    const char* what;
    // Run on a fresh, unshown list; entries and value are what the list must hold afterwards.
    std::function<void(ListBox&)> steps;
    std::vector<QString> entries;
    int value;
};

void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << c.what;
}

class ListBoxEntries : public ::testing::TestWithParam<EntryCase>
{
};

TEST_P(ListBoxEntries, HoldTheirOrderAndTheSelectionCountsFromOne)
{
    const EntryCase& c = GetParam();
    ListBox list;
    c.steps(list);
    EXPECT_EQ(entriesOf(list), c.entries);
    EXPECT_EQ(list.value(), c.value);
    // Positions 0 and one past the last give an empty string and do not fail.
    EXPECT_EQ(list.itemText(0), QString());
    EXPECT_EQ(list.itemText(list.itemCount() + 1), QString());
}

const EntryCase kEntryCases[] = {
    {"set in the given order, nothing selected",
     [](ListBox& l) {
         l.setEntries({"b", "a", "c"});
     },
     {"b", "a", "c"},
     0},
    {"an entry goes at the end",
     [](ListBox& l) {
         l.setEntries({"a"});
         l.addEntry("b");
     },
     {"a", "b"},
     0},
    {"setting the value selects that entry",
     [](ListBox& l) {
         l.setEntries({"a", "b", "c"});
         l.setValue(3);
     },
     {"a", "b", "c"},
     3},
    {"a value outside the list selects nothing",
     [](ListBox& l) {
         l.setEntries({"a", "b"});
         // A value outside the list drops the earlier selection of 2 to 0 rather than keeping it.
         l.setValue(2);
         l.setValue(3);
     },
     {"a", "b"},
     0},
    {"value 0 selects nothing",
     [](ListBox& l) {
         l.setEntries({"a", "b"});
         l.setValue(1);
         l.setValue(0);
     },
     {"a", "b"},
     0},
    {"deleting moves the later entries up",
     [](ListBox& l) {
         l.setEntries({"a", "b", "c"});
         l.deleteEntry(2);
     },
     {"a", "c"},
     0},
    {"deleting outside the list changes nothing",
     [](ListBox& l) {
         l.setEntries({"a", "b"});
         // Neither 0 nor one past the end removes anything.
         l.deleteEntry(0);
         l.deleteEntry(3);
     },
     {"a", "b"},
     0},
    {"an entry's text is replaced in its place, still selected",
     [](ListBox& l) {
         l.setEntries({"a", "b", "c"});
         l.setValue(2);
         // The replacement keeps entry 2 selected.
         l.setEntryText(2, "x^2");
     },
     {"a", "x^2", "c"},
     2},
    {"replacing outside the list changes nothing",
     [](ListBox& l) {
         l.setEntries({"a"});
         l.setEntryText(0, "x");
         l.setEntryText(2, "x");
     },
     {"a"},
     0},
    {"selecting in an emptied list selects nothing",
     [](ListBox& l) {
         l.setEntries({"a"});
         l.setValue(1);
         l.deleteEntry(1);
         // After the only entry is deleted, 1 is outside the list, so nothing is selected.
         l.setValue(1);
     },
     {},
     0},
    {"new entries drop the selection",
     [](ListBox& l) {
         l.setEntries({"a", "b"});
         l.setValue(2);
         // Setting the entries again drops the selection of 2.
         l.setEntries({"c", "d"});
     },
     {"c", "d"},
     0},
};

INSTANTIATE_TEST_SUITE_P(Cases, ListBoxEntries, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return caseName(info.param.what); });

// ---- the selection the user makes ----------------------------------------------------------

// One step of the user's on a shown list: a click on entry n (from 1) with the modifiers, or a
// key with them.
struct UserStep {
    int entry; ///< 0: the key instead; -1: below the last entry
    // Held with the click or the key alike.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // Used only when entry is 0.
    Qt::Key key = Qt::Key_unknown;
};

struct SelectionCase {
    const char* what;
    int valueSet; ///< set by the program first; 0 for none
    std::vector<UserStep> steps;
    int value;
};

void PrintTo(const SelectionCase& c, std::ostream* os)
{
    *os << c.what;
}

class ListBoxUserSelection : public ::testing::TestWithParam<SelectionCase>
{
};

TEST_P(ListBoxUserSelection, TheValueIsTheSelectedEntryOrNone)
{
    const SelectionCase& c = GetParam();
    ListBox list;
    // Leaves room below the three entries for a click on no entry.
    list.resize(200, 120);
    list.setEntries({"a", "b", "c"});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.setFocus();
    // The program's selection comes first, before the user's steps.
    if (c.valueSet != 0)
        list.setValue(c.valueSet);
    for (const UserStep& step : c.steps) {
        if (step.entry == 0) {
            QTest::keyClick(&list, step.key, step.modifiers);
            continue;
        }
        // For -1 the click falls 4 pixels above the viewport's bottom, below the last entry;
        // otherwise at the centre of entry n.
        const QPoint at = step.entry < 0 ? QPoint(10, list.viewport()->height() - 4)
                                         : list.visualRect(list.model()->index(step.entry - 1, 0)).center();
        // Checks that the point hits the intended entry: below the entries indexAt gives row -1,
        // so -1 + 1 = 0 = max(-1, 0).
        ASSERT_EQ(list.indexAt(at).row() + 1, std::max(step.entry, 0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, step.modifiers, at);
    }
    EXPECT_EQ(list.value(), c.value);
    const QModelIndexList selected = list.selectionModel()->selectedIndexes();
    // At most one entry is ever selected, and it is the one value reports.
    EXPECT_EQ(selected.size(), c.value == 0 ? 0 : 1);
    if (!selected.isEmpty()) {
        EXPECT_EQ(selected.front().row() + 1, c.value);
    }
}

const SelectionCase kSelectionCases[] = {
    {"a click selects the entry", 0, {{2}}, 2},
    {"Ctrl and a click on the selected entry takes the selection away",
     0,
     {{2}, {2, Qt::ControlModifier}},
     0},
    {"Ctrl and a click on the entry the program selected takes it away", 1, {{1, Qt::ControlModifier}}, 0},
    {"Ctrl and a click on another entry selects that one", 0, {{2}, {3, Qt::ControlModifier}}, 3},
    {"a click after the selection was taken away selects again", 0, {{2}, {2, Qt::ControlModifier}, {1}}, 1},
    {"a click below the entries keeps the selection", 0, {{2}, {-1}}, 2},
    {"Ctrl and a click below the entries keep it too", 0, {{2}, {-1, Qt::ControlModifier}}, 2},
    {"Ctrl and Space on the selected entry take the selection away",
     2,
     {{0, Qt::ControlModifier, Qt::Key_Space}},
     0},
    {"an arrow key after the selection was taken away selects the next entry",
     0,
     {{1}, {1, Qt::ControlModifier}, {0, Qt::NoModifier, Qt::Key_Down}},
     2},
};

INSTANTIATE_TEST_SUITE_P(Steps, ListBoxUserSelection, ::testing::ValuesIn(kSelectionCases),
                         [](const auto& info) { return caseName(info.param.what); });

// ---- what a line shows ----------------------------------------------------------------------

TEST(ListBoxLines, ShowTheEntryOnOneLineEachBreakABlank)
{
    struct Case {
        QString entry;
        QString shown;
    };
    // Every break character becomes one blank: "\r\n" gives two blanks and a lone "\r" or "\n"
    // one; the Unicode line and paragraph separators count as breaks too.
    const Case cases[] = {
        {"sin(x)", "sin(x)"},
        {"a\r\nb", "a  b"},
        {"a\rb\nc", "a b c"},
        {QString("a") + QChar::LineSeparator + "b", "a b"},
        {QString("a") + QChar::ParagraphSeparator + "b", "a b"},
        {"", ""},
    };
    ListBox list;
    for (const Case& c : cases)
        list.addEntry(c.entry);
    for (int n = 1; n <= list.itemCount(); ++n) {
        EXPECT_EQ(shownLine(list, n), cases[n - 1].shown) << "entry " << n;
        EXPECT_EQ(list.itemText(n), cases[n - 1].entry) << "entry " << n;
    }
}

// Megabytes in one entry: its line shows the start, as much as the line holds and a bounded
// amount more, so that neither measuring nor drawing it depends on the entry's length.
TEST(ListBoxLines, AMegabyteEntryShowsItsStartAndIsKeptWhole)
{
    // A piece of 16 UTF-16 units that mixes line breaks with letters outside ASCII.
    const QString piece = QString::fromUtf8("sin(x)+\r\nарк(x)-");
    // 5 * 1024 * 1024 / 16 = 327680 repetitions, 5242880 units in all.
    const QString entry = piece.repeated(5 * 1024 * 1024 / piece.size());
    ListBox list;
    list.resize(430, 80);
    list.setEntries({entry, "x"});
    list.show();
    const QString shown = shownLine(list, 1);
    // At most 4096 characters, yet at least enough to fill the viewport's width.
    EXPECT_LE(shown.size(), 4096);
    EXPECT_GE(list.fontMetrics().horizontalAdvance(shown), list.viewport()->width()) << "the line is full";
    QString start = entry.left(shown.size());
    // Breaks are replaced one for one, so the shown line matches the entry's start of the same
    // length.
    start.replace('\r', ' ').replace('\n', ' ');
    EXPECT_EQ(shown, start);
    EXPECT_EQ(list.itemText(1), entry) << "the entry itself stays whole";
    // Selecting the entry and repainting it still read back the whole entry.
    list.setValue(1);
    list.repaint();
    EXPECT_EQ(list.itemText(list.value()), entry);
}

TEST(ListBoxLines, ACutNeverSplitsACharacterOutsideTheBasicPlane)
{
    // "𝑥" is two UTF-16 units; wherever the cut falls, the line ends in whole characters.
    const QString x = QString::fromUtf8("\xF0\x9D\x91\xA5");
    // The leading "a" shifts every surrogate pair by one unit, so between the two entries the cut
    // falls at both parities.
    for (const QString& entry : {x.repeated(4096), "a" + x.repeated(4096)}) {
        ListBox list;
        list.addEntry(entry);
        const QString shown = shownLine(list, 1);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_LT(shown.size(), entry.size());
        // A trailing high surrogate would be half a character.
        EXPECT_FALSE(shown.back().isHighSurrogate()) << "length " << shown.size();
        EXPECT_TRUE(entry.startsWith(shown));
    }
}

// ---- the context menu -----------------------------------------------------------------------

WindowDefinition listWindow()
{
    // A modal window shared by the menu tests; each of them looks it up by name.
    WindowDefinition d;
    d.name = "WinList";
    d.kind = WindowKind::Modal;
    d.width = 300;
    d.height = 200;
    return d;
}

// Opens the list's menu as the window system does after a right click (or the Menu key).
void openMenu(ListBox* list, QContextMenuEvent::Reason reason)
{
    // A right click reaches the list's viewport, the Menu key the list itself, so the event goes
    // where each would arrive.
    QWidget* target = reason == QContextMenuEvent::Mouse ? list->viewport() : static_cast<QWidget*>(list);
    QContextMenuEvent event(reason, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &event);
}

/// Once the list's menu is open, clicks its item `text` (from the running loop).
void clickWhenMenuOpen(const QString& text)
{
    // Until a popup menu is open the callback returns false; it returns true once it has looked
    // through the menu.
    test::pollFromLoop([text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        for (QAction* action : menu->actions())
            if (action->text() == text)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        return true;
    });
}

TEST(ListBoxMenu, ShowsTheItemsSetLast)
{
    test::Watchdog watchdog;
    Window* w = Window::define(listWindow());
    auto* list = w->add<ListBox>("lstFun", QRect(10, 10, 200, 80));
    int first = 0, second = 0;
    // The second call replaces the first menu, so neither "one" nor "two" may be shown or run.
    list->setContextMenu({{"one", [&] { ++first; }}, {"two", [&] { ++first; }}});
    list->setContextMenu({{"three", [&] { ++second; }}});
    QStringList items;
    // activate runs the modal window until it is released, so everything done inside it is queued
    // here first.
    test::whenWindow("WinList", [&](Window* open) {
        // Records the open menu's items; it and the click below are both waiting before the menu
        // opens.
        test::pollFromLoop([&items] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return false;
            for (QAction* a : menu->actions())
                items << a->text();
            return true;
        });
        clickWhenMenuOpen("three");
        openMenu(list, QContextMenuEvent::Mouse);
        // Waits for "three" to have run, then releases the window so activate returns.
        test::waitUntil([&] { return second > 0; });
        open->release();
    });
    w->activate();
    // Runs the deferred deletions so that everything the released window left is gone before the
    // checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(items, QStringList{"three"});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// A menu item may close the list's window: it runs once the menu has closed, from the window's
// loop, so nothing of the menu is left on the stack when the window goes.
TEST(ListBoxMenu, AnItemRunsAfterTheMenuHasClosedAndMayCloseTheWindow)
{
    test::Watchdog watchdog;
    for (const auto reason : {QContextMenuEvent::Mouse, QContextMenuEvent::Keyboard}) {
        SCOPED_TRACE(reason == QContextMenuEvent::Mouse ? "right button" : "Menu key");
        Window* w = Window::define(listWindow());
        auto* list = w->add<ListBox>("lstFun", QRect(10, 10, 200, 80));
        list->setEntries({"a", "b"});
        int runs = 0;
        // Starting values are the opposite of what a correct run records, and -1 and -2 differ, so
        // an item that never ran fails the checks.
        bool menuOpenDuringAction = true;
        int windowLoop = -1, actionLoop = -2;
        list->setContextMenu({{"Close", [&, w] {
                                   ++runs;
                                   menuOpenDuringAction = QApplication::activePopupWidget() != nullptr;
                                   // The loop level compared with the window's: equal means the
                                   // item ran from the window's loop, not a nested one of the
                                   // menu.
                                   actionLoop = QThread::currentThread()->loopLevel();
                                   // The item closes the very window whose list opened the menu.
                                   w->release();
                               }}});
        test::whenWindow("WinList", [&](Window*) {
            windowLoop = QThread::currentThread()->loopLevel();
            clickWhenMenuOpen("Close");
            openMenu(list, reason);
        });
        w->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(menuOpenDuringAction);
        EXPECT_EQ(actionLoop, windowLoop) << "the item ran in a loop of the menu's own";
        // The released window can no longer be found by its name.
        EXPECT_EQ(window("WinList"), nullptr);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

// The window closed the way its close box does while its list's menu is open: the menu closes
// with it and the window's loop returns.
TEST(ListBoxMenu, ClosesWithItsWindow)
{
    test::Watchdog watchdog;
    for (const auto reason : {QContextMenuEvent::Mouse, QContextMenuEvent::Keyboard}) {
        SCOPED_TRACE(reason == QContextMenuEvent::Mouse ? "right button" : "Menu key");
        Window* w = Window::define(listWindow());
        auto* list = w->add<ListBox>("lstFun", QRect(10, 10, 200, 80));
        list->setEntries({"a"});
        int runs = 0;
        list->setContextMenu({{"Item", [&runs] { ++runs; }}});
        // seen records whether the menu was shown and holds a guarded pointer to it, which turns
        // null once the menu is deleted.
        test::MenuUnderClose seen;
        test::whenWindow("WinList", [&](Window* open) {
            test::closeWhenMenuOpen(open, seen);
            openMenu(list, reason);
        });
        w->activate();
        EXPECT_TRUE(seen.shown);
        EXPECT_TRUE(!seen.menu || !seen.menu->isVisible()) << "the menu outlived its window on the screen";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(seen.menu.isNull()) << "the menu goes with its window";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(window("WinList"), nullptr);
        // Closing the window does not run the menu's item.
        EXPECT_EQ(runs, 0);
    }
}

} // namespace
} // namespace curvix::kit
