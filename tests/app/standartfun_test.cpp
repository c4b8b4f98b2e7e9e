/*
 * Tests the functions palette that STANDARTFUN opens over the main window: its layout, its list's
 * context menu, insertion into the formula fields, and opening over any kind of list file. Each
 * test drives the palette from inside its modal loop through openPalette or whenWindow, which run
 * the test's code once the window is shown. Code after that call runs only after the palette has
 * closed. The list file is written into the fixture's temporary folder before the palette opens,
 * and the formula dialog is answered from the fixture's queued answers. Results are read back from
 * the fields, from the list file and from state.
 */
#include "app/standartfun.h"

#include "tests/app/palettefixture.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace curvix
{
namespace
{

using Entries = std::vector<std::string>;

/// Chooses insertion mode n with a click on the option's round button.
void chooseMode(kit::Window* palette, int n)
{
    auto* modes = palette->find<kit::RadioGroup>("rgMod");
    ASSERT_NE(modes, nullptr);
    QWidget* option = modes->option(n);
    ASSERT_NE(option, nullptr);
    // The click lands 7 pixels from the option's left edge at half its height, on the round button
    // instead of the text; the group's value must then read n.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(7, option->height() / 2));
    EXPECT_EQ(modes->value(), n);
}

/// The palette button that carries the caption.
kit::Button* buttonOf(kit::Window* palette, const QString& caption)
{
    // Controls are searched in the order controls() gives; the first button whose text equals the
    // caption is returned, and none fails the test and returns null.
    for (QWidget* control : palette->controls())
        if (auto* button = qobject_cast<kit::Button*>(control); button && button->text() == caption)
            return button;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

void doubleClickEntry(kit::ListBox* list, int n)
{
    // As the mouse does it: press and release, then the second press arrives as a double click.
    const QPoint at = list->visualRect(list->model()->index(n - 1, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// ---- the window -----------------------------------------------------------------------------

class Palette : public test::PaletteFixture
{
};

TEST_F(Palette, HasItsSizeCaptionColoursAndControlsInTabOrder)
{
    test::Watchdog watchdog;
    ASSERT_TRUE(writeList("x^2\r\nsin(x)"));
    openPalette([&](kit::Window* palette) {
        EXPECT_EQ(palette->outerSize(), QSize(475, 350));
        // Equal minimum and maximum sizes mean the palette cannot be resized.
        EXPECT_EQ(palette->minimumSize(), palette->maximumSize());
        EXPECT_EQ(palette->windowTitle(), QString::fromUtf8("  Функции и константы"));
        EXPECT_TRUE(palette->windowFlags().testFlag(Qt::WindowSystemMenuHint));
        EXPECT_EQ(palette->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(palette->palette().color(QPalette::Window), QColor(220, 220, 224));
        EXPECT_EQ(kit::fontPoints(palette->font()), 10);

        std::vector<std::string> names;
        for (QWidget* c : palette->controls())
            names.push_back(palette->controlName(c));
        // The 23 names run in tab order: the two labels around the list, the nine trigonometric
        // buttons, then the nine others, then the underlined label and the mode group.
        std::vector<std::string> expected{"lblFun", "lstFun", "lblFu"};
        for (const char* block : {"butT_", "butP_"})
            for (int i = 1; i <= 9; ++i)
                expected.push_back(block + std::to_string(i));
        expected.insert(expected.end(), {"lbUg", "rgMod"});
        EXPECT_EQ(names, expected);

        auto* list = test::paletteList(palette);
        EXPECT_EQ(list->geometry(), QRect(20, 35, 430, 80));
        EXPECT_EQ(kit::fontPoints(list->font()), 11);
        EXPECT_EQ(list->palette().color(QPalette::Base), QColor(255, 255, 255));
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // "x^2\r\nsin(x)" splits at the CRLF into two entries, and entry 1 is selected on opening.
        EXPECT_EQ(test::entriesOf(*list), (Entries{"x^2", "sin(x)"}));
        EXPECT_EQ(list->value(), 1);
        EXPECT_TRUE(list->toolTip().contains(QString::fromUtf8("Выбор пользовательской функции.")));
        EXPECT_TRUE(
            list->toolTip().contains(QString::fromUtf8("Правая кнопка мыши - вызов меню редактирования")));
        // The first control in tab order that takes the focus has it.
        EXPECT_EQ(palette->focusWidget(), list);

        struct LabelCase {
            const char* name;
            QPoint at;
            const char* text;
            bool underlined;
        };
        for (const LabelCase& c : {
                 LabelCase{"lblFun", {20, 15}, "Пользовательские функции", false},
                 LabelCase{"lblFu",
                           {20, 125},
                           "Тригонометрические функции           Прочие функции, константы",
                           false},
                 LabelCase{"lbUg", {50, 235}, "Режим вставки:", true},
             }) {
            auto* label = palette->find<kit::Label>(c.name);
            ASSERT_NE(label, nullptr) << c.name;
            EXPECT_EQ(label->pos(), c.at) << c.name;
            EXPECT_EQ(label->text(), QString::fromUtf8(c.text)) << c.name;
            // Each label must be at least as wide as its whole text in its own font.
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << c.name;
            EXPECT_FALSE(label->autoFillBackground()) << c.name;
            EXPECT_EQ(label->font().underline(), c.underlined) << c.name;
            EXPECT_EQ(kit::fontPoints(label->font()), 10) << c.name;
        }

        auto* modes = palette->find<kit::RadioGroup>("rgMod");
        ASSERT_NE(modes, nullptr);
        EXPECT_EQ(modes->pos(), QPoint(170, 230));
        EXPECT_EQ(modes->value(), 1);
        EXPECT_TRUE(modes->toolTip().contains(QString::fromUtf8("Режим вставки в поле ввода функции")));
        const char* options[] = {"С очисткой поля ввода", "В начало строки выражения ",
                                 "В конец строки выражения", "В позицию курсора"};
        ASSERT_EQ(modes->optionCount(), 4);
        for (int n = 1; n <= 4; ++n) {
            auto* option = qobject_cast<QRadioButton*>(modes->option(n));
            ASSERT_NE(option, nullptr);
            EXPECT_EQ(option->text(), QString::fromUtf8(options[n - 1]));
            // Options are 250 pixels wide and stand 20 pixels apart, top to bottom in order 1 to
            // 4.
            EXPECT_EQ(option->width(), 250);
            if (n > 1) {
                EXPECT_EQ(option->y() - modes->option(n - 1)->y(), 20);
            }
        }
    });
}

TEST_F(Palette, ButtonsStandInTwoBlocksOfThreeByThree)
{
    test::Watchdog watchdog;
    openPalette([&](kit::Window* palette) {
        const std::pair<const char*, const std::array<const char*, 9>*> blocks[] = {
            {"butT_", &kTrigonometricCaptions}, {"butP_", &kOtherCaptions}};
        // Buttons are 69 by 25 and stand 70 pixels apart across and 26 down; the trigonometric
        // block starts at x 20, the other at 240. For example, butP_9 has i = 9, column 8 % 3 = 2
        // and row 8 / 3 = 2, so it stands at 240 + 140 = 380, 145 + 52 = 197, as checked below.
        int start = 20;
        for (const auto& [prefix, captions] : blocks) {
            for (int i = 1; i <= 9; ++i) {
                const std::string name = prefix + std::to_string(i);
                auto* button = palette->find<kit::Button>(name);
                ASSERT_NE(button, nullptr) << name;
                EXPECT_EQ(button->geometry(),
                          QRect(start + 70 * ((i - 1) % 3), 145 + 26 * ((i - 1) / 3), 69, 25))
                    << name;
                EXPECT_EQ(button->text(), QString((*captions)[static_cast<std::size_t>(i - 1)])) << name;
                EXPECT_EQ(button->faceColor(), QColor(255, 255, 255)) << name;
                EXPECT_EQ(kit::fontPoints(button->font()), 11) << name;
                EXPECT_TRUE(button->picture().isNull()) << name;
                EXPECT_TRUE(button->toolTip().isEmpty()) << name;
            }
            start = 240;
        }
        EXPECT_EQ(palette->find<kit::Button>("butT_4")->text(), QString("arcsin(x)"));
        EXPECT_EQ(palette->find<kit::Button>("butP_9")->geometry().topLeft(), QPoint(380, 197));
    });
}

TEST_F(Palette, TheContextMenuOffersItsThreeItemsInOrder)
{
    test::Watchdog watchdog;
    openPalette([&](kit::Window* palette) {
        QWidget* viewport = test::paletteList(palette)->viewport();
        // The menu event goes straight to the viewport with no mouse presses before it, and that
        // alone opens the menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(viewport, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QStringList items;
        for (QAction* a : menu->actions())
            items << a->text();
        // The menu is closed here, so the lambda returns with no popup open.
        menu->close();
        // The delete item's text carries a trailing blank, and the comparison keeps it.
        EXPECT_EQ(items, (QStringList{QString::fromUtf8("Добавить"), QString::fromUtf8("Удалить "),
                                      QString::fromUtf8("Изменить")}));
    });
}

// Ctrl and a click take the selection away from entry 1: the menu acts on no entry then, as on
// an empty list; only adding does something, and selects what it added.
TEST_F(Palette, WithTheSelectionTakenAwayByCtrlOnlyAddingActs)
{
    test::Watchdog watchdog;
    ASSERT_TRUE(writeList("a\r\nb"));
    bool asked = false;
    // Any message window, such as a delete question, is noted and closed at once, so it cannot
    // hold the test.
    test::whenWindow("WinMsg", [&asked](kit::Window* question) {
        asked = true;
        question->close();
    });
    openPalette([&](kit::Window* palette) {
        kit::ListBox* list = test::paletteList(palette);
        ASSERT_EQ(list->value(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualRect(list->model()->index(0, 0)).center());
        // Ctrl-clicking the selected entry deselects it; a list value of 0 means no entry is
        // selected.
        EXPECT_EQ(list->value(), 0);
        // A question or a dialog would hold these calls in its loop until it is answered.
        test::chooseFromContextMenu(list, QString::fromUtf8("Удалить "));
        test::chooseFromContextMenu(list, QString::fromUtf8("Изменить"));
        EXPECT_FALSE(asked) << "the delete question named an entry that is not selected";
        EXPECT_TRUE(answers.requests().empty()) << "the change dialog opened for no entry";
        EXPECT_EQ(test::entriesOf(*list), (Entries{"a", "b"}));
        EXPECT_EQ(listFile(), QByteArray("a\r\nb"));

        // Queued only now: a dialog opened by the two items above would have found no answer and
        // failed the test.
        answers.answer("t");
        test::chooseFromContextMenu(list, QString::fromUtf8("Добавить"));
        EXPECT_EQ(test::entriesOf(*list), (Entries{"a", "b", "t"}));
        EXPECT_EQ(list->value(), 3);
    });
    // After the palette has closed, the file holds the three entries joined by CRLF, with no line
    // ending after the last, and AUSERF matches.
    EXPECT_EQ(listFile(), QByteArray("a\r\nb\r\nt"));
    EXPECT_EQ(state.AUSERF, (Entries{"a", "b", "t"}));
}

// The close box (or a logout) while the list's menu is open: the menu goes with the palette,
// STANDARTFUN returns, and the main window takes input again.
TEST_F(Palette, ClosedWhileItsListsMenuIsOpenTheProgramGoesOn)
{
    test::Watchdog watchdog;
    // Each way of opening the menu is tried in turn: a mouse event goes to the list's viewport,
    // and a keyboard event goes to the list itself.
    for (const auto reason : {QContextMenuEvent::Mouse, QContextMenuEvent::Keyboard}) {
        SCOPED_TRACE(reason == QContextMenuEvent::Mouse ? "right button" : "Menu key");
        test::MenuUnderClose seen;
        test::whenWindow(kPaletteWindowName, [&seen, reason](kit::Window* palette) {
            test::closeWhenMenuOpen(palette, seen);
            kit::ListBox* list = test::paletteList(palette);
            QWidget* target =
                reason == QContextMenuEvent::Mouse ? list->viewport() : static_cast<QWidget*>(list);
            QContextMenuEvent event(reason, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(target, &event);
        });
        // Called directly; it returns only once the palette is gone.
        STANDARTFUN(state, fields);
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(kit::window(kPaletteWindowName), nullptr);
        // Posted deletions run first, so a closed menu still waiting to be deleted is not counted
        // as an open popup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        // With the field emptied, opening the palette by a real click on ButFun and pressing "e"
        // must leave "e" in field 1, which shows the main window takes input again.
        fields.txtCalc1->setValue(QString());
        test::whenWindow(kPaletteWindowName, [](kit::Window* palette) {
            QTest::mouseClick(buttonOf(palette, "e"), Qt::LeftButton);
        });
        QTest::mouseClick(controls.ButFun, Qt::LeftButton);
        EXPECT_EQ(fields.txtCalc1->value(), QString("e")) << "the main window's button works again";
    }
}

TEST_F(Palette, ButFunOfTheMainWindowOpensIt)
{
    test::Watchdog watchdog;
    bool opened = false;
    // The palette is closed as soon as it shows; afterwards no window of that name may remain.
    test::whenWindow(kPaletteWindowName, [&opened](kit::Window* palette) {
        opened = true;
        palette->close();
    });
    auto* button = window->find<kit::Button>("ButFun");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_EQ(kit::window(kPaletteWindowName), nullptr);
}

// ---- insertion ------------------------------------------------------------------------------

/// One insertion: the palette opened over `file` with the field and its caret, the mode chosen,
/// then the button `caption` pressed, or entry `entry` of the list double-clicked.
struct InsertCase {
    const char* what;
    QByteArray file;
    QString field;
    // caret is the position set in the field before opening; mode is 1 to 4; entry counts from 1.
    int caret;
    int mode;
    QString caption; ///< empty: the list entry
    int entry;
    QString expected;
};

void PrintTo(const InsertCase& c, std::ostream* os)
{
    *os << c.what;
}

InsertCase button(const char* what, const QString& field, int caret, int mode, const QString& caption,
                  const QString& expected)
{
    // A button case writes an empty list file and leaves entry unused.
    return {what, "", field, caret, mode, caption, 0, expected};
}

InsertCase entry(const char* what, const QByteArray& file, const QString& field, int caret, int mode, int n,
                 const QString& expected)
{
    // The empty caption sends the case down the double-click path.
    return {what, file, field, caret, mode, QString(), n, expected};
}

class PaletteInsertion : public test::PaletteFixture, public ::testing::WithParamInterface<InsertCase>
{
};

TEST_P(PaletteInsertion, PutsTheTextIntoTheFieldAndCloses)
{
    test::Watchdog watchdog;
    const InsertCase& c = GetParam();
    ASSERT_TRUE(writeList(c.file));
    // txtCalc1 gets the focus first, so it is the field the palette inserts into.
    focus(fields.txtCalc1);
    fields.txtCalc1->setValue(c.field);
    fields.txtCalc1->setCaretPos(c.caret);
    openPalette([&](kit::Window* palette) {
        chooseMode(palette, c.mode);
        if (c.caption.isEmpty()) {
            doubleClickEntry(test::paletteList(palette), c.entry);
        } else {
            kit::Button* pressed = buttonOf(palette, c.caption);
            ASSERT_NE(pressed, nullptr);
            QTest::mouseClick(pressed, Qt::LeftButton);
        }
        // A button press or a double click on an entry must close the palette by itself.
        EXPECT_TRUE(palette->isReleased());
    });
    EXPECT_EQ(fields.txtCalc1->value(), c.expected);
    EXPECT_EQ(kit::window(kPaletteWindowName), nullptr);
    // The mode chosen in the palette is kept in state after the insertion.
    EXPECT_EQ(state.APARGRA.insertMode, c.mode);
}

// Mode 4 puts the text at the caret with a blank on each side: caret 1 in "x^2" gives "x" + "
// sin(x) " + "^2". Mode 2 gives the text, a blank, then the field with its trailing blanks
// dropped. A field of only blanks, TABs, CRs or LFs is replaced outright.
INSTANTIATE_TEST_SUITE_P(
    Examples, PaletteInsertion,
    ::testing::Values(
        button("mode 1 replaces", "x^2", 1, 1, "sin(x)", "sin(x)"),
        button("mode 2 puts it at the start", "x^2", 1, 2, "sin(x)", "sin(x) x^2"),
        button("mode 3 puts it at the end", "x^2", 1, 3, "sin(x)", "x^2 sin(x)"),
        button("mode 4 after the x", "x^2", 1, 4, "sin(x)", "x sin(x) ^2"),
        button("mode 4 at the start", "x^2", 0, 4, "sin(x)", " sin(x) x^2"),
        button("mode 4 at the end loses the trailing blank", "x^2", 3, 4, "sin(x)", "x^2 sin(x)"),
        button("mode 3 keeps the blanks before the text", "x^2  ", 5, 3, "e", "x^2   e"),
        button("mode 2 drops the field's trailing blanks", "x^2  ", 0, 2, "Pi", "Pi x^2"),
        button("a blank field is replaced in mode 3", "   ", 1, 3, "e^x", "e^x"),
        button("a field of TABs, CRs and LFs is replaced in mode 4", "\t\r\n", 1, 4, "ln(x)", "ln(x)"),
        button("an empty field takes the text in mode 2", "", 0, 2, "arctg(x)", "arctg(x)"),
        entry("an entry as it was read, blanks kept", "a\r\n  x^3 \r\nb", "y", 1, 3, 2, "y   x^3"),
        entry("an entry longer than its line goes in whole", "a\r\n" + QByteArray("x+").repeated(10000) + "1",
              "", 0, 1, 2, QString("x+").repeated(10000) + "1"),
        entry("the empty entry leaves an empty field empty", "", "", 0, 3, 1, ""),
        entry("the empty entry in mode 2 gives a leading blank", "", "x^2", 0, 2, 1, " x^2"),
        entry("the empty entry in mode 3 drops trailing blanks", "", "x^2  ", 0, 3, 1, "x^2"),
        entry("the empty entry in mode 4 gives two blanks at the caret", "", "x^2", 1, 4, 1, "x  ^2"),
        entry("the empty entry in mode 4 at the end changes nothing", "", "x^2", 3, 4, 1, "x^2"),
        entry("the empty entry replaces a blank field", "", "  ", 1, 2, 1, "")),
    [](const auto& info) { return test::caseName(info.param.what); });

TEST_F(Palette, InsertsIntoTheFieldThatLastHadTheFocus)
{
    test::Watchdog watchdog;
    fields.txtCalc1->setValue("a");
    fields.txtCalc2->setValue("b");
    // txtCalc2 is the last formula field to have the focus; focusing txtStep afterwards, which is
    // not a formula field, leaves NFUN at 2, so cos(x) goes into field 2.
    focus(fields.txtCalc2);
    focus(window->find<kit::MaskedBox>("txtStep"));
    ASSERT_EQ(state.NFUN, 2);
    openPalette([&](kit::Window* palette) {
        chooseMode(palette, 3);
        QTest::mouseClick(buttonOf(palette, "cos(x)"), Qt::LeftButton);
    });
    EXPECT_EQ(fields.txtCalc1->value(), QString("a"));
    EXPECT_EQ(fields.txtCalc2->value(), QString("b cos(x)"));
}

TEST_F(Palette, WithoutAFocusChangeInsertsIntoTheFirstField)
{
    test::Watchdog watchdog;
    // With no focus change NFUN stays 1, so "e" goes into field 1 and field 2 stays empty.
    ASSERT_EQ(state.NFUN, 1);
    openPalette([&](kit::Window* palette) { QTest::mouseClick(buttonOf(palette, "e"), Qt::LeftButton); });
    EXPECT_EQ(fields.txtCalc1->value(), QString("e"));
    EXPECT_EQ(fields.txtCalc2->value(), QString());
}

TEST_F(Palette, ASelectionStaysAndModeFourInsertsAfterItsEnd)
{
    test::Watchdog watchdog;
    focus(fields.txtCalc1);
    fields.txtCalc1->setValue("abc def");
    // Selected from right to left: the caret stands at the selection's start.
    fields.txtCalc1->setSelection(3, -3);
    ASSERT_EQ(fields.txtCalc1->caretPos(), 0);
    openPalette([&](kit::Window* palette) {
        chooseMode(palette, 4);
        QTest::mouseClick(buttonOf(palette, "sqr(x)"), Qt::LeftButton);
    });
    // Mode 4 inserts after the selection's end at 3, not at the caret at 0. "abc" + " sqr(x) " + "
    // def" keeps the field's own blank, hence the two blanks.
    EXPECT_EQ(fields.txtCalc1->value(), QString("abc sqr(x)  def"));
}

TEST_F(Palette, ADoubleClickBelowTheEntriesInsertsTheSelectedOne)
{
    test::Watchdog watchdog;
    ASSERT_TRUE(writeList("x^2\r\nsin(x)"));
    fields.txtCalc1->setValue("a");
    openPalette([&](kit::Window* palette) {
        chooseMode(palette, 3);
        kit::ListBox* list = test::paletteList(palette);
        // Clicking entry 2 selects sin(x).
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(1, 0)).center());
        // Four pixels above the viewport's bottom lies below both entries, where there is no
        // index; the clicks there leave entry 2 selected, and the double click inserts it.
        const QPoint below(10, list->viewport()->height() - 4);
        ASSERT_FALSE(list->indexAt(below).isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, below);
        EXPECT_TRUE(palette->isReleased());
    });
    EXPECT_EQ(fields.txtCalc1->value(), QString("a sin(x)"));
}

TEST_F(Palette, AModeChosenBeforeTheCloseBoxIsShownNextTime)
{
    test::Watchdog watchdog;
    fields.txtCalc1->setValue("x^2");
    openPalette([&](kit::Window* palette) {
        // Choosing mode 3 and then using the close box inserts nothing but still stores the mode
        // in state, and the next palette opens with that mode selected.
        chooseMode(palette, 3);
        palette->close();
    });
    EXPECT_EQ(state.APARGRA.insertMode, 3);
    EXPECT_EQ(fields.txtCalc1->value(), QString("x^2"));
    EXPECT_EQ(kit::window(kPaletteWindowName), nullptr);

    int shown = 0;
    openPalette([&](kit::Window* palette) { shown = palette->find<kit::RadioGroup>("rgMod")->value(); });
    EXPECT_EQ(shown, 3);
}

// ---- any file opens the palette -------------------------------------------------------------

struct BadFile {
    const char* what;
    std::function<void(const test::TempFolder&)> make;
    std::size_t entries;
};

void PrintTo(const BadFile& c, std::ostream* os)
{
    *os << c.what;
}

class PaletteOverAnyFile : public test::PaletteFixture, public ::testing::WithParamInterface<BadFile>
{
};

TEST_P(PaletteOverAnyFile, OpensWithTheEntriesAndClosesWithoutWriting)
{
    test::Watchdog watchdog(60000);
    GetParam().make(folder);
    // The folder's listing, hidden entries included, and the list file's bytes are taken before
    // opening; both must be unchanged after the palette closes without any action.
    const QStringList before =
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QByteArray bytesBefore = listFile();
    std::size_t shown = 0;
    openPalette([&](kit::Window* palette) {
        auto* list = test::paletteList(palette);
        shown = static_cast<std::size_t>(list->itemCount());
        EXPECT_EQ(list->value(), 1);
    });
    EXPECT_EQ(shown, GetParam().entries);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(listFile(), bytesBefore);
}

QByteArray randomBytes(std::size_t size)
{
    // The fixed seed makes every call return the same bytes, so a second call can compute the
    // expected count for the file the first call wrote.
    std::mt19937 random(106);
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// A missing file, a folder in its place and a dangling link each still show one entry; 100000
// lines of "x^2" each ended by CRLF, plus a final "x", give 100001 entries.
INSTANTIATE_TEST_SUITE_P(
    Files, PaletteOverAnyFile,
    ::testing::Values(
        BadFile{"missing", [](const test::TempFolder&) {}, 1},
        BadFile{"every byte once",
                [](const test::TempFolder& f) {
                    QByteArray all;
                    for (int b = 0; b < 256; ++b)
                        all += static_cast<char>(b);
                    ASSERT_TRUE(f.write(kUserFormulaFileName, all));
                },
                1},
        BadFile{"four megabytes of random bytes",
                [](const test::TempFolder& f) {
                    // The expected count comes from splitFormulaList over the same bytes.
                    ASSERT_TRUE(f.write(kUserFormulaFileName, randomBytes(4 * 1024 * 1024)));
                },
                splitFormulaList(randomBytes(4 * 1024 * 1024).toStdString()).size()},
        BadFile{"a hundred thousand lines",
                [](const test::TempFolder& f) {
                    ASSERT_TRUE(f.write(kUserFormulaFileName, QByteArray("x^2\r\n").repeated(100000) + "x"));
                },
                100001},
        BadFile{"an unclosed quote",
                [](const test::TempFolder& f) {
                    // For this file, with a quote that no later line closes, two entries are
                    // expected.
                    ASSERT_TRUE(f.write(kUserFormulaFileName, "a\r\n'b\r\nc\r\nd"));
                },
                2},
        BadFile{"a folder",
                [](const test::TempFolder& f) { ASSERT_TRUE(QDir(f.path()).mkdir(kUserFormulaFileName)); },
                1},
        BadFile{"a dangling link",
                [](const test::TempFolder& f) {
                    // The link points at "gone", which is never created.
                    ASSERT_EQ(::symlink(qPrintable(f.file("gone")), qPrintable(f.file(kUserFormulaFileName))),
                              0);
                },
                1}),
    [](const auto& info) { return test::caseName(info.param.what); });

// The click on ButFun takes the focus from the field; the selection made there still decides
// where mode 4 inserts.
TEST_F(Palette, ASelectionMadeRightToLeftSurvivesTheClickOnButFun)
{
    test::Watchdog watchdog;
    focus(controls.txtCalc1);
    controls.txtCalc1->setValue("x^2");
    // With the caret at 1, Shift+Home selects back to the start, leaving "x" selected and the
    // caret at 0, so the selection runs right to left.
    controls.txtCalc1->setCaretPos(1);
    QTest::keyClick(controls.txtCalc1, Qt::Key_Home, Qt::ShiftModifier);
    ASSERT_EQ(controls.txtCalc1->selectedText(), QString("x"));
    bool opened = false;
    test::whenWindow(kPaletteWindowName, [&opened](kit::Window* palette) {
        opened = true;
        chooseMode(palette, 4);
        QTest::mouseClick(buttonOf(palette, "sin(x)"), Qt::LeftButton);
    });
    // The real click on ButFun moves the focus off the field before the palette opens; mode 4 must
    // still insert after the selection's end, between "x" and "^2".
    QTest::mouseClick(controls.ButFun, Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_EQ(controls.txtCalc1->value(), QString("x sin(x) ^2"));
}

} // namespace
} // namespace curvix
