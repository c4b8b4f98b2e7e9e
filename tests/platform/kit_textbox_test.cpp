#include "formula/decnum.h"
#include "platform/kit/button.h"
#include "platform/kit/entries.h"
#include "platform/kit/settings.h"
#include "platform/kit/textbox.h"
#include "platform/kit/window.h"
#include "tests/support/activemainwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace curvix::kit
{
namespace
{

// Types any characters, also those outside ASCII that QTest::keyClicks cannot name.
void typeText(QWidget* widget, const QString& text)
{
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// Opens the box's edit menu as the right button does; nullptr when none opened.
QMenu* openEditMenu(QWidget* box)
{
    const QPoint at(box->width() / 2, box->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
    QApplication::sendEvent(box, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAction* entryOf(QMenu* menu, const QString& entry)
{
    for (QAction* action : menu->actions())
        if (action->text().section('\t', 0, 0).remove('&') == entry)
            return action;
    return nullptr;
}

// Whether the box's edit menu offers the entry of that text; the menu is closed again.
bool offeredInEditMenu(QWidget* box, const QString& entry)
{
    QMenu* menu = openEditMenu(box);
    if (!menu) {
        ADD_FAILURE() << "the edit menu is open";
        return false;
    }
    const QAction* action = entryOf(menu, entry);
    EXPECT_NE(action, nullptr) << entry.toStdString();
    const bool offered = action && action->isEnabled();
    menu->close();
    return offered;
}

// Opens the box's edit menu as the right button does and chooses its entry of that text, as a
// click on it does.
void chooseFromEditMenu(QWidget* box, const QString& entry)
{
    QMenu* menu = openEditMenu(box);
    ASSERT_NE(menu, nullptr) << "the edit menu is open";
    QAction* chosen = entryOf(menu, entry);
    ASSERT_NE(chosen, nullptr) << entry.toStdString();
    ASSERT_TRUE(chosen->isEnabled()) << entry.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu closed";
}

// ---- numeric box: layout and "Value" --------------------------------------------------------

struct LayoutCase {
    double value;
    const char* mask;
    const char* text;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.value << " by " << c.mask;
}

class MaskLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(MaskLayoutTest, NumberIsRightAlignedWithTheMasksDecimals)
{
    MaskedBox box;
    box.setMask(GetParam().mask);
    box.setValue(GetParam().value);
    EXPECT_EQ(box.text().toStdString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, MaskLayoutTest,
    ::testing::Values(LayoutCase{-2, "99999.99", "   -2.00"}, LayoutCase{2, "99999.99", "    2.00"},
                      LayoutCase{0.1, "999.99", "  0.10"}, LayoutCase{0, "999.99", "  0.00"},
                      LayoutCase{99999.99, "99999.99", "99999.99"},
                      LayoutCase{-9999.99, "99999.99", "-9999.99"}, LayoutCase{-99.99, "999.99", "-99.99"},
                      LayoutCase{999.99, "999.99", "999.99"}, LayoutCase{-10000, "99999.99", "*****.**"},
                      LayoutCase{1000, "999.99", "***.**"}, LayoutCase{999.995, "999.99", "***.**"},
                      LayoutCase{1.005, "999.99", "  1.01"}, LayoutCase{0.125, "999.99", "  0.13"},
                      LayoutCase{-0.125, "999.99", " -0.13"}, LayoutCase{-0.001, "999.99", "  0.00"},
                      LayoutCase{1.0 / 0.0, "999.99", "***.**"}, LayoutCase{0.0 / 0.0, "999.99", "***.**"},
                      LayoutCase{8657.505, "99999.99", " 8657.50"}, LayoutCase{2.675, "999.99", "  2.68"},
                      LayoutCase{8.995, "999.99", "  9.00"}, LayoutCase{-0.005, "999.99", " -0.01"}));

// The box and every other number text of the program share one layout: a sweep over values of three
// decimals, where rounding rules part ways, through both masks.
TEST(MaskedBox, ShowsEveryNumberAsTheProgramsNumberTextsDo)
{
    for (const char* mask : {"99999.99", "999.99"}) {
        MaskedBox box;
        box.setMask(mask);
        int differing = 0;
        for (int thousandths = -100000; thousandths <= 100000; thousandths += 7) {
            for (double whole : {0.0, 8000.0, -900.0}) {
                const double value = whole + thousandths / 1000.0;
                box.setValue(value);
                const std::string expected = DNMASK(DECNUM::fromDouble(value, 3), mask);
                if (box.text().toStdString() != expected && ++differing <= 5)
                    ADD_FAILURE() << value << " by " << mask << ": box \"" << box.text().toStdString()
                                  << "\", number texts \"" << expected << '"';
            }
        }
        EXPECT_EQ(differing, 0) << mask;
    }
}

struct ValueCase {
    const char* text; // what the box holds when "Value" is read
    const char* mask;
    double value;
};

void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << '"' << c.text << "\" by " << c.mask;
}

class MaskValueTest : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(MaskValueTest, ValueIsTheNumberTheBoxShows)
{
    MaskedBox box;
    box.setMask(GetParam().mask);
    box.setText(GetParam().text);
    EXPECT_DOUBLE_EQ(box.value().toDouble(), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MaskValueTest,
    ::testing::Values(ValueCase{"   -2.00", "99999.99", -2}, ValueCase{"    2.00", "99999.99", 2},
                      ValueCase{"  0.10", "999.99", 0.1}, ValueCase{"      ", "999.99", 0},
                      ValueCase{"  1 2.5 ", "99999.99", 12.5}, ValueCase{"-  3.  ", "999.99", -3},
                      ValueCase{"12.3", "999.99", 12.3}, ValueCase{"-0.00", "999.99", 0},
                      ValueCase{"-", "999.99", 0}, ValueCase{".5", "999.99", 0.5}));

TEST(MaskedBox, StartValuesShowLaidOut)
{
    MaskedBox bound, step;
    bound.setMask("99999.99");
    step.setMask("999.99");
    bound.setValue(-2);
    step.setValue(0.1);
    EXPECT_EQ(bound.text(), "   -2.00");
    EXPECT_EQ(step.text(), "  0.10");
    EXPECT_DOUBLE_EQ(bound.value().toDouble(), -2.0);
    EXPECT_DOUBLE_EQ(step.value().toDouble(), 0.1);
}

class MaskedBoxTyping : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        box_ = window_->add<MaskedBox>("txtStep", QRect(10, 10, 90, 25));
        other_ = window_->add<TextBox>("txtOther", QRect(10, 50, 90, 25));
        box_->setMask("999.99");
        ASSERT_TRUE(main_.showActive());
        box_->setFocus();
    }
    test::ActiveMainWindow main_{"WinMask", 300, 200};
    Window* window_ = main_.window();
    MaskedBox* box_ = nullptr;
    TextBox* other_ = nullptr;
};

TEST_F(MaskedBoxTyping, TypedNumberIsLaidOutWhenTheBoxLosesTheFocus)
{
    box_->selectAll();
    QTest::keyClicks(box_, "1.5");
    EXPECT_DOUBLE_EQ(box_->value().toDouble(), 1.5);
    other_->setFocus();
    EXPECT_EQ(box_->text(), "  1.50");
}

TEST_F(MaskedBoxTyping, NoMoreDigitsThanTheMaskHasPositions)
{
    box_->selectAll();
    QTest::keyClicks(box_, "12345.678");
    EXPECT_EQ(box_->text(), "123.67");
    box_->selectAll();
    QTest::keyClicks(box_, "-1234");
    EXPECT_EQ(box_->text(), "-12") << "the minus sign takes one of the positions";
    box_->selectAll();
    QTest::keyClicks(box_, "a1.-b2");
    EXPECT_EQ(box_->text(), "1.2") << "letters, and a minus after the point, are refused";
    box_->selectAll();
    QTest::keyClicks(box_, "3-4");
    EXPECT_EQ(box_->text(), "34") << "a minus only first";
}

// What a user of masked numeric boxes types, from the box showing its laid-out start value with the
// caret at its start (as the focus leaves it), to what it shows and holds after Tab.
struct EntryCase {
    const char* mask;
    double start;
    // Typed as they stand; '<' is Backspace, '>' Delete, '[' Home, ']' End, '(' Left, '{' Shift+Left,
    // '*' select all, '^' Ctrl+V of `clipboard`, '~' Ctrl+Z (undo), '`' Ctrl+Y (redo).
    const char* keys;
    const char* shown;
    double value;
    const char* clipboard = "";
};

void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << '"' << c.keys << "\" into " << c.start << " by " << c.mask;
}

class MaskedBoxEntry : public MaskedBoxTyping, public ::testing::WithParamInterface<EntryCase>
{
};

TEST_P(MaskedBoxEntry, TypedNumberReplacesTheShownOne)
{
    const EntryCase& c = GetParam();
    QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
    box_->setMask(c.mask);
    box_->setValue(c.start);
    box_->setGotFocusAction([this] { box_->setCursorPosition(0); });
    other_->setFocus();
    QTest::keyClick(other_, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), box_);
    ASSERT_EQ(box_->cursorPosition(), 0);
    for (const char key : std::string(c.keys)) {
        switch (key) {
        case '<':
            QTest::keyClick(box_, Qt::Key_Backspace);
            break;
        case '>':
            QTest::keyClick(box_, Qt::Key_Delete);
            break;
        case '[':
            QTest::keyClick(box_, Qt::Key_Home);
            break;
        case ']':
            QTest::keyClick(box_, Qt::Key_End);
            break;
        case '(':
            QTest::keyClick(box_, Qt::Key_Left);
            break;
        case '{':
            QTest::keyClick(box_, Qt::Key_Left, Qt::ShiftModifier);
            break;
        case '*':
            box_->selectAll();
            break;
        case '^':
            QTest::keyClick(box_, Qt::Key_V, Qt::ControlModifier);
            break;
        case '~':
            QTest::keyClick(box_, Qt::Key_Z, Qt::ControlModifier);
            break;
        case '`':
            QTest::keyClick(box_, Qt::Key_Y, Qt::ControlModifier);
            break;
        default:
            QTest::keyClicks(box_, QString(QChar(key)));
        }
    }
    QTest::keyClick(box_, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), box_);
    EXPECT_EQ(box_->text().toStdString(), c.shown);
    EXPECT_DOUBLE_EQ(box_->value().toDouble(), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MaskedBoxEntry,
    ::testing::Values(
        EntryCase{"99999.99", -2, "-1", "   -1.00", -1.0},   // a sign begins a new number
        EntryCase{"99999.99", -2, "-1.5", "   -1.50", -1.5}, // the point, then its decimals
        EntryCase{"99999.99", 2, "7", "    7.00", 7.0},      // a digit begins a new number
        EntryCase{"999.99", 0.1, "0.5", "  0.50", 0.5},
        EntryCase{"999.99", 0.1, ".25", "  0.25", 0.25},         // a point begins one too
        EntryCase{"999.99", 0.1, "+3", "  3.00", 3.0},           // a plus sign adds nothing
        EntryCase{"99999.99", -2, "12.5[.7", "   12.75", 12.75}, // the point moves to the decimals
        EntryCase{"99999.99", -2, "123<<4", "   14.00", 14.0},   // Backspace edits the new number
        EntryCase{"99999.99", -2, "25[>", "    5.00", 5.0},      // Delete too
        EntryCase{"99999.99", -2, "]<<5", "   -2.50", -2.5},     // the shown number edited at its end
        EntryCase{"99999.99", 2, "*-8", "   -8.00", -8.0},       // a selection is replaced
        EntryCase{"99999.99", 2, "", "    2.00", 2.0},           // nothing typed: nothing changes
        EntryCase{"99999.99", 2, "123456", "12345.00", 12345.0}, EntryCase{"999.99", 0.1, "-", "  0.00", 0.0},
        // The point belongs to the mask: next to it Backspace and Delete step over it.
        EntryCase{"99999.99", 12, "]((<", "   12.00", 12.0},
        EntryCase{"99999.99", 12.34, "]((<<", "    1.34", 1.34}, // over the point, then the digit before it
        EntryCase{"99999.99", 12.34, "](((>", "   12.34", 12.34},
        EntryCase{"99999.99", 12.34, "](((>>", "   12.40", 12.4},  // over the point, then the digit after it
        EntryCase{"999.99", 1.5, "((((((((<>", "  1.50", 1.5},     // at the start Backspace does nothing
        EntryCase{"99999.99", 12.34, "](({{{>", "    0.34", 0.34}, // a selection goes, its point stays
        EntryCase{"99999.99", 12.34, "](({{{<", "    0.34", 0.34},
        // Blanks are no part of a number: typed, they are refused, and the digit after them still
        // begins a new number.
        EntryCase{"99999.99", -2, " 5", "    5.00", 5.0}, EntryCase{"99999.99", -2, "1 2 ", "   12.00", 12.0},
        // A paste types its characters when they make a number the box can show.
        EntryCase{"99999.99", 42, "^", "   42.00", 42.0, "42"},
        EntryCase{"99999.99", -2, "^", "   42.00", 42.0, "42"},
        EntryCase{"99999.99", 2, "^", "   -7.25", -7.25, " -7.25\n"}, // without the blanks around it
        EntryCase{"99999.99", 2, "^", "   12.00", 12.0, "\t 12 \r\n"},
        EntryCase{"99999.99", 2, "^", "    5.00", 5.0, "+5"},
        EntryCase{"99999.99", 2, "^", "   -0.50", -0.5, "-.5"},
        EntryCase{"99999.99", 2, "9^", "   98.00", 98.0, "8"},
        // Any other paste changes nothing.
        EntryCase{"99999.99", 2, "^", "    2.00", 2.0, "1a2"},
        EntryCase{"99999.99", 2, "^", "    2.00", 2.0, "\u22125"}, // the minus sign of typesetting
        EntryCase{"99999.99", 2, "^", "    2.00", 2.0, "1e5"},
        EntryCase{"99999.99", 2, "^", "    2.00", 2.0, "1.2.3"},
        EntryCase{"99999.99", 2, "^", "    2.00", 2.0, "1 2"},
        EntryCase{"99999.99", 2, "^", "    2.00", 2.0, "-"},
        EntryCase{"99999.99", 2, "^", "    2.00", 2.0, ""},
        EntryCase{"99999.99", 2, "*^", "    2.00", 2.0, ""},
        EntryCase{"99999.99", 2, "^", "    2.00", 2.0, "--5"},
        EntryCase{"999.99", 0.1, "^", "  0.10", 0.1, "123456.456"}, // more than the mask holds
        EntryCase{"99999.99", 2, "^", "    2.00", 2.0, "12.345"},
        EntryCase{"99999.99", 2, "9^", "    9.00", 9.0, "12345"}, // too many for the number being typed
        EntryCase{"99999", 2, "^", "    2", 2.0, "3.5"},          // a point the mask has not
        // Undo gives back the number the box showed before the change; there is nothing to redo.
        EntryCase{"99999.99", -2, "12~", "   -2.00", -2.0},
        EntryCase{"99999.99", -2, "^~", "   -2.00", -2.0, "42"},
        EntryCase{"99999.99", -2, "12~`", "   -2.00", -2.0},
        EntryCase{"99999.99", -2, "12~7", "    7.00", 7.0},
        EntryCase{"99999.99", 12.34, "](({{{>~", "   12.34", 12.34}, // after the point was put back
        EntryCase{"99999.99", -2, "~", "   -2.00", -2.0},
        // A comma is the decimal point.
        EntryCase{"99999.99", 2, "3,5", "    3.50", 3.5},
        EntryCase{"99999.99", 2, "^", "    3.50", 3.5, "3,5"},
        EntryCase{"99999.99", 2, "12,5[,7", "   12.75", 12.75}, EntryCase{"99999", 2, "3,5", "   35", 35.0}));

// Whatever key deletes, the point stays where the mask has it.
TEST_F(MaskedBoxTyping, NoDeletingKeyTakesThePoint)
{
    const struct {
        int caret;
        int selectFrom; // -1: no selection
        QKeySequence::StandardKey key;
    } cases[] = {
        {6, -1, QKeySequence::DeleteStartOfWord},
        {5, -1, QKeySequence::DeleteEndOfWord},
        {4, -1, QKeySequence::DeleteEndOfLine},
        {6, 3, QKeySequence::Cut},
        {8, 0, QKeySequence::Delete},
        {4, 7, QKeySequence::Backspace},
    };
    box_->setMask("99999.99");
    for (const auto& c : cases) {
        const QKeySequence sequence(c.key);
        if (sequence.isEmpty())
            continue; // no such key on this platform
        box_->setValue(12.34);
        if (c.selectFrom >= 0)
            box_->setSelection(c.selectFrom, c.caret - c.selectFrom);
        else
            box_->setCursorPosition(c.caret);
        const QKeyCombination combination = sequence[0];
        QTest::keyClick(box_, combination.key(), combination.keyboardModifiers());
        EXPECT_EQ(box_->text().count('.'), 1)
            << box_->text().toStdString() << " after " << sequence.toString().toStdString();
    }
}

TEST_F(MaskedBoxTyping, AClickThatGivesTheFocusLeavesTheCaretWhereTheGotFocusActionPutsIt)
{
    box_->setGotFocusAction([this] { box_->setCursorPosition(0); });
    box_->setValue(-2);
    other_->setFocus();
    QTest::mouseClick(box_, Qt::LeftButton, {}, QPoint(box_->width() - 5, box_->height() / 2));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), box_);
    EXPECT_EQ(box_->cursorPosition(), 0);
    QTest::keyClicks(box_, "-1");
    QTest::keyClick(box_, Qt::Key_Tab);
    EXPECT_EQ(box_->text(), " -1.00");
    // Once the box has the focus, a click places the caret as usual.
    box_->setFocus();
    QTest::mouseClick(box_, Qt::LeftButton, {}, QPoint(box_->width() - 3, box_->height() / 2));
    EXPECT_EQ(box_->cursorPosition(), box_->text().size());
}

// A paste right after the click that gave the focus does what typing does there: it begins a new
// number, whatever the box showed.
TEST_F(MaskedBoxTyping, APasteRightAfterTheFocusClickBeginsANewNumber)
{
    box_->setGotFocusAction([this] { box_->setCursorPosition(0); });
    box_->setMask("99999.99");
    for (const double shown : {42.0, -2.0}) {
        box_->setValue(shown);
        other_->setFocus();
        QTest::mouseClick(box_, Qt::LeftButton, {}, QPoint(box_->width() - 5, box_->height() / 2));
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), box_);
        QApplication::clipboard()->setText("42");
        QTest::keyClick(box_, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(box_, Qt::Key_Tab);
        EXPECT_EQ(box_->text(), "   42.00") << shown;
        box_->setFocus();
        QApplication::clipboard()->setText(",5");
        box_->paste(); // the edit menu's way
        EXPECT_EQ(box_->text(), ".5") << "the comma is the point";
    }
}

// The edit menu keeps the box's rules: its Paste types the clipboard's characters as Ctrl+V does,
// and its Cut and Delete leave the point where the mask has it, as the deleting keys do. The menu
// takes the focus for a while; the box neither lays its text out nor runs its got-focus action
// for that.
TEST_F(MaskedBoxTyping, TheEditMenuKeepsTheBoxsRules)
{
    const struct {
        const char* what;
        double shown;
        int selectFrom; // -1: the box gets the focus by a click, which puts the caret at the start
        int selectLength;
        const char* typedFirst;
        const char* clipboard;
        const char* entry;
        const char* laidOut; // once the box is left
        const char* clipboardAfter;
    } cases[] = {
        {"paste after the focus click", 42, -1, 0, "", "42", "Paste", "   42.00", "42"},
        {"paste of a decimal comma", 42, -1, 0, "", "3,5", "Paste", "    3.50", "3,5"},
        {"paste of a negative number", -2, -1, 0, "", "-7", "Paste", "   -7.00", "-7"},
        {"paste into the number being typed", 42, -1, 0, "1", "5", "Paste", "   15.00", "5"},
        {"delete across the point", 12.34, 4, 3, "", "", "Delete", "    1.40", ""},
        {"cut across the point", 12.34, 4, 3, "", "", "Cut", "    1.40", "2.3"},
    };
    // The box, not the fixture: a window released at the end may still be activated once more.
    box_->setGotFocusAction([box = box_] { box->setCursorPosition(0); });
    box_->setMask("99999.99");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window_->activateWindow(); // the closed menu of the case before gives the window back
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        box_->setValue(c.shown);
        other_->setFocus();
        if (c.selectFrom < 0) {
            QTest::mouseClick(box_, Qt::LeftButton, {}, QPoint(box_->width() - 5, box_->height() / 2));
            QApplication::processEvents();
        } else {
            box_->setFocus();
            box_->setSelection(c.selectFrom, c.selectLength);
        }
        ASSERT_EQ(QApplication::focusWidget(), box_);
        QTest::keyClicks(box_, c.typedFirst);
        QApplication::clipboard()->setText(c.clipboard);
        chooseFromEditMenu(box_, c.entry);
        QTest::keyClick(box_, Qt::Key_Tab);
        EXPECT_EQ(box_->text().toStdString(), c.laidOut);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.clipboardAfter);
    }
}

// Whichever way a paste comes, it is typed when it is a number the box can show and changes
// nothing otherwise.
TEST_F(MaskedBoxTyping, APasteThatIsNoNumberChangesNothingWhicheverWayItComes)
{
    const struct {
        const char* how;
        std::function<void(MaskedBox*)> paste;
    } ways[] = {
        {"Ctrl+V", [](MaskedBox* b) { QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [](MaskedBox* b) { QTest::keyClick(b, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"edit menu", [](MaskedBox* b) { chooseFromEditMenu(b, "Paste"); }},
        {"drop",
         [](MaskedBox* b) {
             QMimeData data;
             data.setText(QApplication::clipboard()->text());
             QDropEvent drop(QPointF(1, b->height() / 2), Qt::CopyAction, &data, Qt::LeftButton,
                             Qt::NoModifier);
             static_cast<QObject*>(b)->event(&drop); // straight to the box: no drag is in progress
         }},
    };
    box_->setMask("99999.99");
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        for (const char* refused : {"\u22125", "1e5", "1.2.3", "1 2", "5\u00a0"}) {
            window_->activateWindow(); // a closed edit menu gives the window back
            ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
            box_->setFocus();
            box_->setValue(-2);
            box_->setCursorPosition(0);
            QApplication::clipboard()->setText(QString::fromUtf8(refused));
            way.paste(box_);
            EXPECT_EQ(box_->text(), "   -2.00") << refused;
        }
        QApplication::clipboard()->setText(" 7,5\n");
        way.paste(box_);
        EXPECT_EQ(box_->text(), "7.5");
    }
}

// The box holds only its number: a blank is taken nowhere, typed or pasted, and a digit typed
// among the blanks of the layout takes one of them.
TEST_F(MaskedBoxTyping, HoldsOnlyItsNumber)
{
    box_->setMask("99999.99");
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "while typing" : "as laid out");
        box_->setValue(12.34);
        if (edited) {
            box_->end(false);
            QTest::keyClick(box_, Qt::Key_Backspace);
            QTest::keyClicks(box_, "4");
        }
        for (int caret = 0; caret <= 8; ++caret) {
            box_->setCursorPosition(caret);
            QTest::keyClick(box_, Qt::Key_Space);
            EXPECT_EQ(box_->text(), "   12.34") << "a blank typed at " << caret;
        }
        box_->end(false);
        QApplication::clipboard()->setText("5" + QString(1250, ' ') + "5");
        QTest::keyClick(box_, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box_->text(), "   12.34") << "blanks pasted inside a number";
    }
    box_->setCursorPosition(1);
    QTest::keyClicks(box_, "9");
    EXPECT_EQ(box_->text(), "912.34");
    QTest::keyClick(box_, Qt::Key_Tab);
    EXPECT_EQ(box_->text(), "  912.34");
}

// Undo, by its key or the edit menu's entry, gives back the number the box showed before the
// change, and is offered only then; Redo is never offered, so no text that is no number comes back.
TEST_F(MaskedBoxTyping, UndoGivesBackTheNumberShownBeforeTheChange)
{
    const struct {
        const char* what;
        std::function<void(MaskedBox*)> change;
    } changes[] = {
        {"typed", [](MaskedBox* b) { QTest::keyClicks(b, "12"); }},
        {"pasted",
         [](MaskedBox* b) {
             QApplication::clipboard()->setText("42");
             QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
         }},
        {"edited at the end",
         [](MaskedBox* b) {
             b->end(false);
             QTest::keyClick(b, Qt::Key_Backspace);
             QTest::keyClicks(b, "5");
         }},
        {"deleted across the point",
         [](MaskedBox* b) {
             b->setSelection(4, 3);
             QTest::keyClick(b, Qt::Key_Delete);
         }},
    };
    const struct {
        const char* how;
        std::function<void(MaskedBox*)> undo;
    } ways[] = {
        {"Ctrl+Z", [](MaskedBox* b) { QTest::keyClick(b, Qt::Key_Z, Qt::ControlModifier); }},
        {"edit menu", [](MaskedBox* b) { chooseFromEditMenu(b, "Undo"); }},
    };
    box_->setGotFocusAction([box = box_] { box->setCursorPosition(0); });
    box_->setMask("99999.99");
    for (const auto& way : ways) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(way.how) + ", " + change.what);
            window_->activateWindow(); // a closed edit menu gives the window back
            ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
            box_->setValue(-2);
            other_->setFocus();
            QTest::mouseClick(box_, Qt::LeftButton, {}, QPoint(box_->width() - 5, box_->height() / 2));
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), box_);
            EXPECT_FALSE(offeredInEditMenu(box_, "Undo")) << "nothing to undo yet";
            change.change(box_);
            ASSERT_NE(box_->text(), "   -2.00");
            EXPECT_TRUE(offeredInEditMenu(box_, "Undo"));
            way.undo(box_);
            EXPECT_EQ(box_->text(), "   -2.00");
            EXPECT_FALSE(offeredInEditMenu(box_, "Undo"));
            EXPECT_FALSE(offeredInEditMenu(box_, "Redo"));
            QTest::keyClick(box_, Qt::Key_Tab);
            EXPECT_EQ(box_->text(), "   -2.00");
            EXPECT_DOUBLE_EQ(box_->value().toDouble(), -2.0);
        }
    }
}

TEST_F(MaskedBoxTyping, TextDroppedOrCommittedIsTypedToo)
{
    box_->setMask("99999.99");
    box_->setValue(-2);
    box_->setCursorPosition(0);
    QInputMethodEvent commit;
    commit.setCommitString("7,5");
    QApplication::sendEvent(box_, &commit);
    EXPECT_EQ(box_->text(), "7.5");
    QMimeData data;
    data.setText("1");
    QDropEvent drop(QPointF(box_->width() - 2, box_->height() / 2), Qt::CopyAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    static_cast<QObject*>(box_)->event(&drop); // straight to the box: no drag is in progress
    EXPECT_EQ(box_->text(), "7.51") << "at the place of the drop";
}

// The value is the DECNUM the box shows, whatever the mask: wide integers stay exact, and no
// value passes through a text of another notation on its way.
TEST(MaskedBox, ValueIsTheNumberShownForWideMasks)
{
    const struct {
        const char* mask;
        DECNUM start;
        const char* value;
        unsigned decimals;
        bool integer;
    } rows[] = {
        {"999999999999999999", DECNUM::fromInteger(999999999999999999), "999999999999999999", 0, true},
        {"999999999999999999", DECNUM::fromInteger(-99999999999999999), "-99999999999999999", 0, true},
        {"999999", DECNUM::fromInteger(100000), "100000", 0, true},
        {"999999", DECNUM::fromDouble(100000, 2), "100000", 0, true},
        {"9.99999", DNVAL("0.00001"), "0.00001", 5, false},
        {"99999999.99", DNVAL("12000000.00"), "12000000.00", 2, false},
        {"9999999999999.99", DNVAL("9999999999999.99"), "9999999999999.99", 2, false},
    };
    for (const auto& row : rows) {
        MaskedBox box;
        box.setMask(row.mask);
        box.setValue(row.start);
        const DECNUM value = box.value();
        EXPECT_EQ(DNTEXT(value), row.value) << row.mask;
        EXPECT_EQ(value.decimals, row.decimals) << row.mask;
        EXPECT_EQ(value.isInteger(), row.integer) << row.mask;
    }
}

TEST_F(MaskedBoxTyping, GotFocusActionRuns)
{
    int runs = 0;
    box_->setGotFocusAction([&] {
        ++runs;
        box_->setCursorPosition(0);
    });
    box_->setCursorPosition(3);
    other_->setFocus();
    box_->setFocus();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(box_->cursorPosition(), 0);
}

// ---- text box: Insert toggle, caret, length --------------------------------------------------

class TextBoxTyping : public MaskedBoxTyping
{
  protected:
    void SetUp() override
    {
        MaskedBoxTyping::SetUp();
        other_->setFocus();
        other_->setMaxLength(255);
    }
    void TearDown() override
    {
        setInsertToggle(false);
        MaskedBoxTyping::TearDown();
    }
    void typeAt(const QString& start, int caret, const QString& keys)
    {
        other_->setText(start);
        other_->setCursorPosition(caret);
        typeText(other_, keys);
    }
};

struct ToggleCase {
    bool insert;
    const char* start;
    int caret;
    const char* keys;
    const char* result;
};

void PrintTo(const ToggleCase& c, std::ostream* os)
{
    *os << (c.insert ? "insert " : "overwrite ") << c.keys << " into " << c.start;
}

class TextBoxToggle : public TextBoxTyping, public ::testing::WithParamInterface<ToggleCase>
{
};

TEST_P(TextBoxToggle, TypingFollowsTheInsertToggle)
{
    const ToggleCase& c = GetParam();
    setInsertToggle(c.insert);
    typeAt(QString::fromUtf8(c.start), c.caret, QString::fromUtf8(c.keys));
    EXPECT_EQ(other_->text().toStdString(), std::string(c.result));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextBoxToggle,
    ::testing::Values(ToggleCase{true, "x^2", 1, "ab", "xab^2"},        // insert
                      ToggleCase{false, "x^2+1", 0, "ab", "ab2+1"},     // letters replace
                      ToggleCase{false, "x^2+1", 3, "5", "x^251"},      // a digit replaces
                      ToggleCase{false, "x^2", 1, "*", "x*^2"},         // other characters insert
                      ToggleCase{false, "x^2", 3, "yz", "x^2yz"},       // at the end: appended
                      ToggleCase{false, "sin(x)", 0, "ЧЯ", "ЧЯn(x)"})); // letters of any alphabet

TEST_F(TextBoxTyping, OverwriteReplacesASelectionAsUsual)
{
    setInsertToggle(false);
    other_->setText("abcdef");
    other_->setSelection(1, 3);
    QTest::keyClicks(other_, "Z");
    EXPECT_EQ(other_->text(), "aZef");
}

TEST_F(TextBoxTyping, InsertKeyFlipsTheToggle)
{
    setInsertToggle(true);
    QTest::keyClick(other_, Qt::Key_Insert);
    EXPECT_FALSE(insertToggle());
    QTest::keyClick(other_, Qt::Key_Insert);
    EXPECT_TRUE(insertToggle());
    QTest::keyClick(other_, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_TRUE(insertToggle()) << "Shift+Insert pastes and leaves the toggle";
}

TEST_F(TextBoxTyping, InsertKeyFlipsTheToggleWhereverTheFocusIs)
{
    setInsertToggle(true);
    QTest::keyClick(window_, Qt::Key_Insert);
    EXPECT_FALSE(insertToggle()) << "pressed on the window itself: no text box has the key";
    QTest::keyClick(window_, Qt::Key_Insert);
    EXPECT_TRUE(insertToggle());
    auto* button = window_->add<QWidget>("plain", QRect(200, 10, 20, 20));
    button->setFocusPolicy(Qt::StrongFocus);
    button->show();
    QTest::keyClick(button, Qt::Key_Insert);
    EXPECT_FALSE(insertToggle()) << "a control that ignores the key passes it to its window: one flip";
}

TEST_F(TextBoxTyping, InsertKeyFromTheWindowSystemFlipsTheToggleOncePerPress)
{
    // From the window system a press reaches the top-level window first, then the focus widget.
    setInsertToggle(true);
    other_->setText("2+x");
    other_->setCursorPosition(0);
    QTest::keyClick(window_->windowHandle(), Qt::Key_Insert);
    EXPECT_FALSE(insertToggle());
    QTest::keyClick(window_->windowHandle(), Qt::Key_5);
    EXPECT_EQ(other_->text(), "5+x");
    QTest::keyClick(window_->windowHandle(), Qt::Key_Insert);
    EXPECT_TRUE(insertToggle());
    QTest::keyPress(window_->windowHandle(), Qt::Key_Insert);
    QTest::keyPress(window_->windowHandle(), Qt::Key_Insert, Qt::NoModifier);
    QTest::keyRelease(window_->windowHandle(), Qt::Key_Insert);
    EXPECT_TRUE(insertToggle()) << "two presses without a release between them: two flips";
}

TEST_F(TextBoxTyping, TypingAndPastingStopAt255Characters)
{
    setInsertToggle(true);
    other_->setText(QString(254, 'x'));
    other_->end(false);
    QTest::keyClicks(other_, "abc");
    EXPECT_EQ(other_->text(), QString(254, 'x') + "a");
    other_->clear();
    QApplication::clipboard()->setText(QString(300, 'y'));
    other_->paste();
    EXPECT_EQ(other_->text(), QString(255, 'y'));
}

TEST_F(TextBoxTyping, PasteByTheKeyboardIsCutToTheRoomLeft)
{
    other_->setText(QString(250, 'x'));
    other_->setCursorPosition(100);
    QApplication::clipboard()->setText("abcdefgh");
    QTest::keyClick(other_, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(other_->text(), QString(100, 'x') + "abcde" + QString(150, 'x'));
    EXPECT_EQ(other_->cursorPosition(), 105);
    other_->setSelection(0, 3);
    QTest::keyClick(other_, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(other_->text(), "abc" + QString(97, 'x') + "abcde" + QString(150, 'x'))
        << "the selection it replaces makes room";
}

TEST_F(TextBoxTyping, TextAnInputMethodCommitsIsCutToTheRoomLeft)
{
    const auto commit = [this](const QString& text, int replaceFrom = 0, int replaceLength = 0) {
        QInputMethodEvent event;
        event.setCommitString(text, replaceFrom, replaceLength);
        QApplication::sendEvent(other_, &event);
    };
    other_->setText(QString(250, 'x'));
    other_->setCursorPosition(100);
    commit(QString::fromUtf8("привет мир"));
    EXPECT_EQ(other_->text(), QString(100, 'x') + QString::fromUtf8("приве") + QString(150, 'x'));
    commit("q");
    EXPECT_EQ(other_->text().size(), 255) << "a full box takes no more";
    other_->setCursorPosition(3);
    commit("ab", -2, 2);
    EXPECT_EQ(other_->text().left(5), "xabxx") << "the characters it replaces make room";
    EXPECT_EQ(other_->text().size(), 255);
}

// The line edit under the box would cut what the program sets at 32,767 characters.
TEST_F(TextBoxTyping, TextSetByTheProgramStaysWholeHoweverLong)
{
    auto* box = static_cast<TextBox*>(other_);
    for (const int length : {32767, 32768, 40000, 5 * 1024 * 1024}) {
        box->setValue(QString(length, 'z'));
        EXPECT_EQ(box->value().size(), length);
        box->end(false);
        QTest::keyClicks(box, "a");
        EXPECT_EQ(box->value().size(), length) << "past the limit, typing is refused";
    }
    box->setMaxLength(0);
    box->setValue(QString(40000, 'z'));
    box->end(false);
    QTest::keyClicks(box, "a");
    EXPECT_EQ(box->value(), QString(40000, 'z') + "a") << "a box without a limit takes typing too";
}

TEST_F(TextBoxTyping, TextSetByTheProgramIsNotCut)
{
    auto* box = static_cast<TextBox*>(other_);
    box->setValue(QString(300, 'z'));
    EXPECT_EQ(box->value(), QString(300, 'z'));
    box->setText(QString(256, 'w'));
    EXPECT_EQ(box->value().size(), 256);
    box->end(false);
    QTest::keyClicks(box, "ab");
    EXPECT_EQ(box->value(), QString(256, 'w')) << "a full box takes no typing";
    box->setSelection(0, 6);
    QTest::keyClicks(box, "q");
    EXPECT_EQ(box->value(), "q" + QString(250, 'w')) << "a typed character replaces a selection";
}

// Every single-line box with a limit: the text box, the password box and the box with a button.
// What the program sets stays whole; typing and every way of pasting stop at the limit.
TEST_F(TextBoxTyping, EveryLineBoxLimitsOnlyTypingAndPasting)
{
    const struct {
        const char* what;
        std::function<LineBox*()> make;
    } kinds[] = {
        {"text box", [this] { return window_->add<TextBox>("txtLimit", QRect(10, 90, 200, 24)); }},
        {"password box", [this] { return window_->add<PasswordBox>("pwdLimit", QRect(10, 90, 200, 24)); }},
        {"box with a button", [this] { return window_->add<ButtonBox>("btxLimit", QRect(10, 90, 200, 24)); }},
    };
    const struct {
        const char* how;
        std::function<void(LineBox*)> paste;
    } pastes[] = {
        {"Ctrl+V", [](LineBox* b) { QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [](LineBox* b) { QTest::keyClick(b, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"edit menu", [](LineBox* b) { chooseFromEditMenu(b, "Paste"); }},
    };
    setInsertToggle(true);
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        LineBox* box = kind.make();
        box->setMaxLength(255);
        box->show();
        box->setText(QString(40000, 'z'));
        EXPECT_EQ(box->text().size(), 40000) << "set by the program";
        box->setFocus();
        box->end(false);
        QTest::keyClicks(box, "a");
        EXPECT_EQ(box->text().size(), 40000) << "past the limit, typing is refused";
        box->setText(QString(254, 'x'));
        box->end(false);
        QTest::keyClicks(box, "abc");
        EXPECT_EQ(box->text(), QString(254, 'x') + "a");
        for (const auto& paste : pastes) {
            SCOPED_TRACE(paste.how);
            window_->activateWindow(); // a closed edit menu gives the window back
            ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
            box->setFocus();
            box->setText(QString(250, 'x'));
            box->end(false);
            QApplication::clipboard()->setText("abcdefgh");
            paste.paste(box);
            EXPECT_EQ(box->text(), QString(250, 'x') + "abcde") << "cut to the room left";
        }
        box->hide();
    }
}

TEST_F(TextBoxTyping, ACutToTheLimitNeverSplitsACharacterOutsideTheBasicPlane)
{
    auto* box = window_->add<TextBox>("txtPlanes", QRect(10, 90, 200, 24));
    box->setMaxLength(255);
    box->show();
    box->setFocus();
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // two code units
    box->setText(QString(254, 'x'));
    box->end(false);
    QApplication::clipboard()->setText(clef + clef);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QString(254, 'x')) << "no room for a whole character";
    box->setText(QString(251, 'x'));
    box->end(false);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QString(251, 'x') + clef + clef);
    box->setText(QString(252, 'x'));
    box->end(false);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QString(252, 'x') + clef);
}

// The multi-line box cuts to its limit by the line boxes' rule: what goes beyond is dropped where it
// came in, and a character outside the basic plane stays whole or goes.
TEST_F(TextBoxTyping, TheMultiLineBoxCutsToItsLimitAsTheLineBoxesDo)
{
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // two code units
    const struct {
        const char* what;
        QString start;
        QString incoming;
        bool pasted; // else committed by an input method
        QString kept;
    } cases[] = {
        {"no room for a whole character", "abcd", clef, true, "abcd"},
        {"room for one of two", "abc", clef + clef, true, "abc" + clef},
        {"room for one and a half", "ab", clef + clef, true, "ab" + clef},
        {"room for both", "a", clef + clef, true, "a" + clef + clef},
        {"one character typed without room", "abcd", clef, false, "abcd"},
        {"letters around it", "abc", "x" + clef + "yz", true, "abcx"},
    };
    auto* memo = window_->add<MemoBox>("txtMemo", QRect(10, 90, 200, 60));
    memo->setMaxLength(5);
    memo->show();
    memo->setFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        memo->setValue(c.start);
        memo->moveCursor(QTextCursor::End);
        if (c.pasted) {
            QApplication::clipboard()->setText(c.incoming);
            memo->paste();
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(c.incoming);
            QApplication::sendEvent(memo, &commit);
        }
        EXPECT_EQ(memo->value(), c.kept);
    }
}

// A box that loses the focus to a button keeps what the user selected in it, in the direction
// the user selected it: the caret stays at the end the selection grew from.
class TextBoxLeaving : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        box_ = window_->add<TextBox>("txtCalc", QRect(10, 10, 200, 24));
        button_ = window_->add<Button>("ButGo", QRect(10, 50, 100, 30));
        button_->setText("Go");
        ASSERT_TRUE(main_.showActive());
        box_->setFocus(Qt::TabFocusReason);
        box_->setValue("x^2+sin(x)");
    }
    test::ActiveMainWindow main_{"WinLeave", 300, 200};
    Window* window_ = main_.window();
    TextBox* box_ = nullptr;
    Button* button_ = nullptr;
};

TEST_F(TextBoxLeaving, AClickOnAButtonKeepsTheSelectionAndItsCaret)
{
    struct Case {
        const char* what;
        std::function<void(TextBox*)> select;
        int start, length, caret;
    };
    const std::vector<Case> cases = {
        {"right to left",
         [](TextBox* b) {
             b->setCursorPosition(4);
             QTest::keyClick(b, Qt::Key_Home, Qt::ShiftModifier);
         },
         0, 4, 0},
        {"left to right",
         [](TextBox* b) {
             b->setCursorPosition(4);
             QTest::keyClick(b, Qt::Key_End, Qt::ShiftModifier);
         },
         4, 6, 10},
        {"nothing", [](TextBox* b) { b->setCursorPosition(3); }, -1, 0, 3},
    };
    for (const Case& c : cases) {
        box_->setFocus(Qt::TabFocusReason);
        box_->deselect();
        c.select(box_);
        QTest::mouseClick(button_, Qt::LeftButton);
        ASSERT_TRUE(button_->hasFocus()) << c.what;
        EXPECT_EQ(box_->selectionStart(), c.start) << c.what;
        EXPECT_EQ(box_->selectedText().size(), c.length) << c.what;
        EXPECT_EQ(box_->cursorPosition(), c.caret) << c.what;
        EXPECT_EQ(box_->value(), "x^2+sin(x)") << c.what;
    }
}

TEST_F(TextBoxLeaving, TheSelectionsEndIsWhereItStopsWhenSelectedRightToLeft)
{
    box_->setCursorPosition(1);
    QTest::keyClick(box_, Qt::Key_Home, Qt::ShiftModifier);
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_EQ(box_->selectedText(), "x");
    EXPECT_EQ(box_->selectionEnd(), 1);
}

TEST_F(TextBoxTyping, CtrlASelectsTheWholeText)
{
    other_->setText("x^3-3x^2+4");
    other_->setCursorPosition(2);
    QTest::keyClick(other_, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(other_->selectedText(), "x^3-3x^2+4");
}

TEST_F(TextBoxTyping, CaretPosCountsTheCharactersBeforeTheCaret)
{
    auto* box = static_cast<TextBox*>(other_);
    box->setValue("Абв(x)");
    box->setCaretPos(3);
    EXPECT_EQ(box->caretPos(), 3);
    EXPECT_EQ(box->value(), "Абв(x)");
}

// ---- text box: only what Windows-1251 holds ---------------------------------------------------

class TextBoxCodePage : public TextBoxTyping
{
  protected:
    void SetUp() override
    {
        TextBoxTyping::SetUp();
        box_ = static_cast<TextBox*>(other_);
        box_->setCp1251Only(true);
    }
    TextBox* box_ = nullptr;
};

TEST_F(TextBoxCodePage, TypedCharactersTheCodePageLacksAreRefusedOneByOne)
{
    // A joiner and a private-use character print nothing of their own, but they are typed too.
    typeText(box_, QString::fromUtf8("x中+Ж😀ü\u200D\uE0001"));
    EXPECT_EQ(box_->value(), QString::fromUtf8("x+Ж1"));
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("中文a"));
    QApplication::sendEvent(box_, &commit);
    EXPECT_EQ(box_->value(), QString::fromUtf8("x+Ж1a")) << "what an input method commits is typed";
}

// A paste or a drop is one text: should it hold a character the code page lacks, leaving that
// character out would change what the rest means ("2−x" would become "2x"), so it is refused whole.
TEST_F(TextBoxCodePage, APasteHoldingACharacterTheCodePageLacksIsRefusedWhole)
{
    const struct {
        const char* how;
        std::function<void(TextBox*)> paste;
    } ways[] = {
        {"Ctrl+V", [](TextBox* b) { QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [](TextBox* b) { QTest::keyClick(b, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"edit menu", [](TextBox* b) { chooseFromEditMenu(b, "Paste"); }},
        {"drop",
         [](TextBox* b) {
             QMimeData data;
             data.setText(QApplication::clipboard()->text());
             QDropEvent drop(QPointF(b->width() - 2, b->height() / 2), Qt::CopyAction, &data, Qt::LeftButton,
                             Qt::NoModifier);
             static_cast<QObject*>(b)->event(&drop); // straight to the box: no drag is in progress
         }},
    };
    const QString minus = QString::fromUtf8("2\u2212x"); // the minus sign of typesetting
    setInsertToggle(true);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        for (const QString& refused : {minus, QString::fromUtf8("sin(x)中"), QString::fromUtf8("a😀")}) {
            window_->activateWindow(); // a closed edit menu gives the window back
            ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
            box_->setFocus();
            box_->setValue("x+1");
            box_->end(false);
            QApplication::clipboard()->setText(refused);
            way.paste(box_);
            EXPECT_EQ(box_->value(), "x+1") << refused.toStdString();
        }
        QApplication::clipboard()->setText(QString::fromUtf8("·№"));
        way.paste(box_);
        EXPECT_EQ(box_->value(), QString::fromUtf8("x+1·№")) << "what the code page holds is taken";
    }
    box_->setValue("x+1");
    box_->selectAll();
    QApplication::clipboard()->setText(minus);
    box_->paste();
    EXPECT_EQ(box_->value(), "x+1") << "a refused paste leaves the selection it would have replaced";
}

TEST_F(TextBoxCodePage, TheLimitCountsWhatIsTaken)
{
    box_->setValue(QString(252, 'x'));
    box_->end(false);
    typeText(box_, QString::fromUtf8("中a中b中cd"));
    EXPECT_EQ(box_->value(), QString(252, 'x') + "abc");
}

TEST_F(TextBoxCodePage, TextSetByTheProgramAndBoxesWithoutTheOptionTakeAnyCharacter)
{
    box_->setValue(QString::fromUtf8("中"));
    EXPECT_EQ(box_->value(), QString::fromUtf8("中"));
    box_->setCp1251Only(false);
    box_->clear();
    typeText(box_, QString::fromUtf8("x中"));
    EXPECT_EQ(box_->value(), QString::fromUtf8("x中"));
}

// ---- the line under the boxes: one way in ----------------------------------------------------

// A line whose rule is the test's: it keeps what comes in and answers as it is told.
class RecordingLine : public InputLine
{
  public:
    using InputLine::InputLine;
    std::vector<Incoming> seen;
    Admission answer;

  protected:
    Admission admit(const Incoming& incoming) override
    {
        seen.push_back(incoming);
        return answer;
    }
};

class OneWayIn : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        line_ = main_.window()->add<RecordingLine>("txtLine", QRect(10, 10, 200, 24));
        ASSERT_TRUE(main_.showActive());
        line_->setFocus();
    }
    test::ActiveMainWindow main_{"WinLine", 300, 100};
    RecordingLine* line_ = nullptr;
};

void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
}

// Every way text comes in reaches the box's rule once, with its kind and what it takes the place
// of; what the rule refuses changes nothing, and what it admits is what the box takes.
TEST_F(OneWayIn, EveryWayTextComesInIsJudgedByTheBoxsRule)
{
    struct Way {
        const char* how;
        int selectFrom; // -1: nothing selected, the caret after "ab"
        int selectLength;
        std::function<void(RecordingLine*)> enter;
        const char* incoming;
        Entry entry;
        qsizetype replaced;
        std::optional<int> at;
        const char* admitted; // the text once the rule has admitted "Q"
    };
    std::vector<Way> ways = {
        {"a typed key", -1, 0, [](RecordingLine* l) { typeText(l, QString::fromUtf8("ж")); }, "ж",
         Entry::Typed, 0, std::nullopt, "abQcdef"},
        {"a typed key over a selection", 1, 3, [](RecordingLine* l) { typeText(l, "z"); }, "z", Entry::Typed,
         3, std::nullopt, "aQef"},
        {"Ctrl+V", -1, 0, [](RecordingLine* l) { QTest::keyClick(l, Qt::Key_V, Qt::ControlModifier); }, "12",
         Entry::Pasted, 0, std::nullopt, "abQcdef"},
        {"Shift+Insert over a selection", 1, 2,
         [](RecordingLine* l) { QTest::keyClick(l, Qt::Key_Insert, Qt::ShiftModifier); }, "12", Entry::Pasted,
         2, std::nullopt, "aQdef"},
        {"the edit menu", -1, 0, [](RecordingLine* l) { chooseFromEditMenu(l, "Paste"); }, "12",
         Entry::Pasted, 0, std::nullopt, "abQcdef"},
        {"the program's paste", -1, 0, [](RecordingLine* l) { l->paste(); }, "12", Entry::Pasted, 0,
         std::nullopt, "abQcdef"},
        {"a drop at the end", -1, 0,
         [](RecordingLine* l) {
             QMimeData data;
             data.setText("12");
             QDropEvent drop(QPointF(l->width() - 2, l->height() / 2), Qt::CopyAction, &data, Qt::LeftButton,
                             Qt::NoModifier);
             static_cast<QObject*>(l)->event(&drop); // straight to the box: no drag is in progress
         },
         "12", Entry::Pasted, 0, 6, "abcdefQ"},
        {"an input method's commit over the character before the caret", -1, 0,
         [](RecordingLine* l) {
             QInputMethodEvent commit;
             commit.setCommitString("12", -1, 1);
             QApplication::sendEvent(l, &commit);
         },
         "12", Entry::Typed, 1, std::nullopt, "aQcdef"},
    };
    // Only where the window system keeps a selection (an X server): the middle button pastes it at
    // the caret its press put.
    if (QApplication::clipboard()->supportsSelection())
        ways.push_back({"the middle button at the end", -1, 0,
                        [](RecordingLine* l) {
                            QTest::mouseClick(l, Qt::MiddleButton, {},
                                              QPoint(l->width() - 2, l->height() / 2));
                        },
                        "12", Entry::Pasted, 0, 6, "abcdefQ"});
    for (const Way& way : ways) {
        for (const bool admits : {false, true}) {
            SCOPED_TRACE(std::string(way.how) + (admits ? ", admitted" : ", refused"));
            main_.window()->activateWindow(); // a closed edit menu gives the window back
            ASSERT_TRUE(QTest::qWaitForWindowActive(main_.window()));
            line_->setFocus();
            line_->setText("abcdef");
            if (way.selectFrom < 0)
                line_->setCursorPosition(2);
            else
                line_->setSelection(way.selectFrom, way.selectLength);
            QApplication::clipboard()->setText("12");
            if (QApplication::clipboard()->supportsSelection())
                QApplication::clipboard()->setText("12", QClipboard::Selection);
            line_->seen.clear();
            line_->answer = admits ? Admission{Admission::Insert, "Q"} : Admission{Admission::Refused, {}};
            way.enter(line_);
            ASSERT_EQ(line_->seen.size(), 1u);
            const Incoming& seen = line_->seen.front();
            EXPECT_EQ(seen.text.toStdString(), way.incoming);
            EXPECT_EQ(seen.entry, way.entry);
            EXPECT_EQ(seen.replaced, way.replaced);
            EXPECT_EQ(seen.at, way.at);
            EXPECT_FALSE(seen.moved);
            EXPECT_EQ(line_->text().toStdString(), admits ? way.admitted : "abcdef");
        }
    }
}

// A key types text when no Ctrl, Alt or Meta is held and its text is printable; only such keys
// and the paste keys go to the rule, every other key to the line edit.
TEST_F(OneWayIn, OnlyKeysThatTypeTextGoToTheRule)
{
    const QString pair = QString::fromUtf8("\xF0\x9D\x91\xA5"); // two code units
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool typesText;
    } keys[] = {
        {"a letter", Qt::Key_B, Qt::NoModifier, "b", true},
        {"a capital letter", Qt::Key_B, Qt::ShiftModifier, "B", true},
        {"a digit of the keypad", Qt::Key_5, Qt::KeypadModifier, "5", true},
        {"a blank", Qt::Key_Space, Qt::NoModifier, " ", true},
        {"a character outside the basic plane", Qt::Key_unknown, Qt::NoModifier, pair, true},
        {"a joiner", Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x200D)), true},
        {"a private-use character", Qt::Key_unknown, Qt::NoModifier, QString(QChar(0xE000)), true},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", false},
        {"Return", Qt::Key_Return, Qt::NoModifier, "\r", false},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", false},
        {"Ctrl and a letter", Qt::Key_B, Qt::ControlModifier, "b", false},
        {"Ctrl, Shift and a letter", Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier, "B", false},
        {"Alt and a letter", Qt::Key_B, Qt::AltModifier, "b", false},
        {"Meta and a letter", Qt::Key_B, Qt::MetaModifier, "b", false},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", false},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", false},
        {"a key without text", Qt::Key_Left, Qt::NoModifier, "", false},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        line_->setText("abc");
        line_->seen.clear();
        pressKey(line_, k.key, k.modifiers, k.text);
        ASSERT_EQ(line_->seen.size(), k.typesText ? 1u : 0u);
        if (k.typesText) {
            EXPECT_EQ(line_->seen.front().text.toStdString(), k.text.toStdString());
            EXPECT_EQ(line_->seen.front().entry, Entry::Typed);
        }
    }
    line_->setReadOnly(true);
    line_->seen.clear();
    pressKey(line_, Qt::Key_B, Qt::NoModifier, "b");
    QTest::keyClick(line_, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(line_->seen.empty()) << "a read-only box takes nothing";
}

} // namespace
} // namespace curvix::kit
