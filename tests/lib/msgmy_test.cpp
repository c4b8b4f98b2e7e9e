/*
 * Tests MSGMY, the application's message box, with its layout rules, and the LBLBOX frame helper
 * and MOVEACTIVEWINDOW. messageBoxLayout is checked as arithmetic: 8 pixels per character with 350
 * as the least width, 20 pixels per line, and margins that depend on the style. The on-screen
 * tests set a whenModal hook that inspects the open box, records what it shows and closes it by a
 * button or by closing the window, then check what MSGMY returned and that no WinMsg window is
 * left. The scrolling cases check that boxes taller or wider than the work area stay on screen and
 * that the whole text can be scrolled into view.
 */
#include "lib/funwin.h"
#include "lib/inrec.h"
#include "platform/kit/button.h"
#include "platform/kit/label.h"
#include "platform/kit/window.h"
#include "tests/lib/scrollbars.h"
#include "tests/support/modal.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace curvix
{
namespace
{

using kit::Label;
using kit::Window;

// ---- sizes --------------------------------------------------------------------------------

struct LayoutCase {
    // `lines` to `buttonRow` are the expected messageBoxLayout fields for `text` in `style`.
    const char* what;
    std::string text;
    int style;
    int lines, width, height, textTop, buttonRow;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.what;
}

class MessageBoxLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

// Worked: 43 characters take 344 pixels, under the least width of 350, while 44 take 352. The text
// starts at 15, 35 or 20 for styles 0, 1 and 2, the button row lies 10 under the text and the box
// ends 70, 40 or 40 under that; style 2 with one line gives 20 + 20 + 10 = 50 and 50 + 40 = 90.
TEST_P(MessageBoxLayoutTest, SizesFollowTheLinesAndTheLongestLine)
{
    const LayoutCase& c = GetParam();
    const MessageBoxLayout layout = messageBoxLayout(c.text, c.style);
    EXPECT_EQ(layout.lines, c.lines);
    EXPECT_EQ(layout.textHeight, 20 * c.lines);
    EXPECT_EQ(layout.width, c.width);
    EXPECT_EQ(layout.height, c.height);
    EXPECT_EQ(layout.textTop, c.textTop);
    EXPECT_EQ(layout.buttonRow, c.buttonRow);
}

const std::string k43(43, 'x');
const std::string k10(10, 'a');
const std::string k50(50, 'b');

// The rows show that CR, LF and CR LF each break lines, that breaks at the end or in a row add no
// line, and that width counts characters, not UTF-8 bytes: 50 spaces and 27 Cyrillic letters give
// 8 * 77 = 616.
INSTANTIATE_TEST_SUITE_P(
    Examples, MessageBoxLayoutTest,
    ::testing::Values(LayoutCase{"one line, style 2", k43, 2, 1, 350, 90, 20, 50},
                      LayoutCase{"one line, style 1", k43, 1, 1, 350, 105, 35, 65},
                      LayoutCase{"one line, style 0", k43, 0, 1, 350, 115, 15, 45},
                      LayoutCase{"44 characters widen the box", std::string(44, 'x'), 2, 1, 352, 90, 20, 50},
                      LayoutCase{"empty text", "", 2, 0, 350, 70, 20, 30},
                      LayoutCase{"only breaks", "\r\n\r\n\n\r", 2, 0, 350, 70, 20, 30},
                      LayoutCase{"lines of 10 and 50", k10 + "\r\n" + k50, 2, 2, 400, 110, 20, 70},
                      LayoutCase{"blank line inside", "a\r\n\r\nb", 2, 2, 350, 110, 20, 70},
                      LayoutCase{"lone CR and lone LF", "a\rb\nc", 2, 3, 350, 130, 20, 90},
                      LayoutCase{"ending in CR LF", "warning\r\n", 1, 1, 350, 105, 35, 65},
                      LayoutCase{"Cyrillic counts characters",
                                 std::string(50, ' ') + "Шаг должен быть больше нуля", 2, 1, 8 * 77, 90, 20,
                                 50},
                      LayoutCase{"three lines, style 0", "a\r\nb\r\nc", 0, 3, 350, 155, 15, 85}),
    [](const auto& info) {
        // Keeps letters and digits and turns everything else into underscores, since googletest
        // test names accept only those.
        std::string name;
        for (char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// ---- the real box -------------------------------------------------------------------------

// What the box looked like while it was open.
struct Seen {
    // Outer counts the window manager's caption, client only the widget itself.
    QSize outer;
    QSize client;
    QString caption;
    Qt::WindowFlags flags;
    // Keyed by object name; only labels and buttons add an entry to texts.
    std::map<std::string, QRect> geometry;
    std::map<std::string, QString> texts;
    QString focused;
    bool modal = false;
};

// A modal widget that is not a kit::Window gives an empty Seen, so the checks that follow fail
// instead of crashing.
Seen look(QWidget* modal)
{
    Seen seen;
    auto* win = qobject_cast<Window*>(modal);
    if (!win)
        return seen;
    seen.outer = win->outerSize();
    seen.client = win->size();
    seen.caption = win->windowTitle();
    seen.flags = win->windowFlags();
    seen.modal = win->windowModality() == Qt::ApplicationModal;
    for (QWidget* c : win->controls()) {
        seen.geometry[c->objectName().toStdString()] = c->geometry();
        if (auto* l = qobject_cast<QLabel*>(c))
            seen.texts[c->objectName().toStdString()] = l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(c))
            seen.texts[c->objectName().toStdString()] = b->text();
    }
    // Stays empty when no widget holds the focus.
    if (QWidget* f = win->focusWidget())
        seen.focused = f->objectName();
    return seen;
}

// Looks at the box, then closes it by `how`: a button name, or "" for a close by the window manager.
int runBox(const std::string& text, const std::vector<std::string>& buttons, int style, const QString& how,
           Seen& seen)
{
    // Ends a run whose box is never closed after 5 seconds.
    test::Watchdog watchdog(5000);
    // The hook runs once the box is modal, so look sees it laid out and shown; the hook must close
    // it, or MSGMY never returns.
    test::whenModal([&seen, how](QWidget* modal) {
        seen = look(modal);
        if (how.isEmpty()) {
            modal->close();
        } else if (QAbstractButton* b = test::findButton(modal, how)) {
            QTest::mouseClick(b, Qt::LeftButton);
        } else {
            ADD_FAILURE() << "no button " << how.toStdString();
            modal->close();
        }
    });
    return MSGMY("Curvix-QR", text, buttons, style);
}

// `press` names the button pressed, or is empty to close the window; `result` is what MSGMY must
// return.
struct ResultCase {
    const char* what;
    std::vector<std::string> buttons;
    const char* press; // "" closes the window otherwise
    int result;
};

void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << c.what;
}

class MessageBoxResultTest : public ::testing::TestWithParam<std::tuple<ResultCase, int>>
{
};

// Every row runs under each of the three styles; the box must be application modal and no WinMsg
// window may be left after the call.
TEST_P(MessageBoxResultTest, ReturnsWhichButtonClosedIt)
{
    const auto& [c, style] = GetParam();
    Seen seen;
    EXPECT_EQ(runBox("Удалить функцию?", c.buttons, style, QString::fromUtf8(c.press), seen), c.result);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(kit::window("WinMsg"), nullptr) << "nothing of the box outlives the call";
}

// Without button texts a single Ok button is shown as But1 and returns 2; with two texts But1
// returns 1 and But2 returns 2; closing the window returns 2 in every case.
INSTANTIATE_TEST_SUITE_P(EveryStyle, MessageBoxResultTest,
                         ::testing::Combine(::testing::Values(ResultCase{"Ok", {}, "But1", 2},
                                                              ResultCase{"OkClosed", {}, "", 2},
                                                              ResultCase{"First", {"Да", "Нет"}, "But1", 1},
                                                              ResultCase{"Second", {"Да", "Нет"}, "But2", 2},
                                                              ResultCase{"PairClosed", {"Да", "Нет"}, "", 2}),
                                            ::testing::Values(0, 1, 2)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).what) + "_style" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Style 2: the frame is four 2-pixel labels inside the 350 x 90 client area, the right and bottom
// ones at 348 and 88, and the single 120-pixel button is centred at (350 - 120) / 2 = 115.
TEST(MessageBox, StyleTwoIsAFramedBoxWithoutTitle)
{
    Seen seen;
    runBox(std::string(43, 'x'), {}, 2, "But1", seen);
    EXPECT_EQ(seen.outer, QSize(350, 90));
    EXPECT_EQ(seen.client, QSize(350, 90)) << "a captionless box is all client area";
    EXPECT_TRUE(seen.flags & Qt::FramelessWindowHint);
    EXPECT_EQ(seen.geometry.count("lblTit"), 0u);
    EXPECT_EQ(seen.geometry.count("Line1"), 0u);
    EXPECT_EQ(seen.geometry["lblMess"], QRect(0, 20, 350, 20));
    EXPECT_EQ(seen.geometry["But1"], QRect(115, 50, 120, 25));
    EXPECT_EQ(seen.texts["But1"], "Ok");
    EXPECT_EQ(seen.geometry["lblW1"], QRect(0, 0, 348, 2));
    EXPECT_EQ(seen.geometry["lblW2"], QRect(0, 0, 2, 88));
    EXPECT_EQ(seen.geometry["lblW3"], QRect(0, 88, 348, 2));
    EXPECT_EQ(seen.geometry["lblW4"], QRect(348, 0, 2, 90));
    EXPECT_EQ(seen.focused, "lblMess") << "no button holds the focus";
}

// Two 120-pixel buttons with a 10-pixel gap span 250, so they start at (350 - 250) / 2 = 50 and 50
// + 130 = 180; the title strip and its line sit above the text at 35.
TEST(MessageBox, StyleOneHasTitleStripLineAndFrame)
{
    Seen seen;
    runBox("Шаг должен быть больше нуля", {"Да", "Нет"}, 1, "But2", seen);
    EXPECT_EQ(seen.outer, QSize(350, 105));
    EXPECT_EQ(seen.geometry["lblTit"], QRect(0, 2, 350, 25));
    EXPECT_EQ(seen.texts["lblTit"], "Curvix-QR");
    EXPECT_EQ(seen.geometry["Line1"], QRect(0, 25, 350, 1));
    EXPECT_EQ(seen.geometry["lblMess"], QRect(0, 35, 350, 20));
    EXPECT_EQ(seen.geometry["But1"], QRect(50, 65, 120, 25));
    EXPECT_EQ(seen.geometry["But2"], QRect(180, 65, 120, 25));
    EXPECT_EQ(seen.texts["But1"], "Да");
    EXPECT_EQ(seen.texts["But2"], "Нет");
    EXPECT_EQ(seen.geometry["lblW3"], QRect(0, 103, 348, 2));
    EXPECT_EQ(seen.geometry["lblW4"], QRect(348, 0, 2, 105));
}

// Style 0 keeps the window manager's caption, with the title after three spaces, and drops the
// system menu and so the close box; text and button sit at 15 and 45.
TEST(MessageBox, StyleZeroHasACaptionAndNoFrame)
{
    Seen seen;
    runBox("x", {}, 0, "But1", seen);
    EXPECT_EQ(seen.outer, QSize(350, 115)) << "outer size, caption bar included";
    EXPECT_EQ(seen.caption, "   Curvix-QR");
    EXPECT_FALSE(seen.flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(seen.flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(seen.flags & Qt::WindowTitleHint);
    EXPECT_FALSE(seen.flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(seen.flags & Qt::WindowCloseButtonHint) << "no window menu, so no close box";
    EXPECT_EQ(seen.geometry.count("lblW1"), 0u);
    EXPECT_EQ(seen.geometry["lblMess"], QRect(0, 15, 350, 20));
    EXPECT_EQ(seen.geometry["But1"], QRect(115, 45, 120, 25));
}

// Fifty characters widen the box to 400, which puts the button at (400 - 120) / 2 = 140; the label
// shows the CR LF as one LF.
TEST(MessageBox, TwoLinesOfTenAndFifty)
{
    Seen seen;
    runBox(std::string(10, 'a') + "\r\n" + std::string(50, 'b'), {}, 2, "But1", seen);
    EXPECT_EQ(seen.outer, QSize(400, 110));
    EXPECT_EQ(seen.geometry["But1"], QRect(140, 70, 120, 25));
    EXPECT_EQ(seen.texts["lblMess"], QString(10, 'a') + "\n" + QString(50, 'b'));
}

// No lines: the label is 0 high and the button row is 20 + 0 + 10 = 30.
TEST(MessageBox, EmptyTextGivesAnEmptyTextArea)
{
    Seen seen;
    runBox("", {}, 2, "But1", seen);
    EXPECT_EQ(seen.outer, QSize(350, 70));
    EXPECT_EQ(seen.geometry["But1"].y(), 30);
    EXPECT_EQ(seen.geometry["lblMess"].height(), 0);
}

// Tags and ampersands appear as typed, so the label does not interpret them.
TEST(MessageBox, TextIsShownAsPlainText)
{
    Seen seen;
    runBox("<b>x</b> & y", {}, 2, "But1", seen);
    EXPECT_EQ(seen.texts["lblMess"], "<b>x</b> & y");
}

// The dialog becomes modal through activate, which returns only after release; a box opened inside
// its loop must be owned by it, return 1 for But1 and leave the dialog as the open modal window.
TEST(MessageBox, OpenedFromAModalWindowReturnsToIt)
{
    test::Watchdog watchdog(5000);
    kit::WindowDefinition definition;
    definition.name = "WinInPut";
    definition.width = 400;
    definition.height = 300;
    Window* dialog = Window::define(definition);
    dialog->endDefinition();
    int inner = 0;
    QWidget* owner = nullptr;
    bool dialogStillOpen = false;
    // The timer fires inside the dialog's modal loop, which activate starts below.
    QTimer::singleShot(0, dialog, [&] {
        test::whenModal([&](QWidget* box) {
            owner = box->parentWidget();
            QTest::mouseClick(test::findButton(box, "But1"), Qt::LeftButton);
        });
        inner = MSGMY("t", "Введите значение", {"Да", "Нет"}, 1);
        dialogStillOpen = kit::openModalWindow() == dialog;
        dialog->release();
    });
    dialog->activate();
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(owner, dialog) << "the box is owned by the open modal window";
    EXPECT_TRUE(dialogStillOpen);
}

// ---- a text taller than the screen -----------------------------------------------------------

// The size of a label's text in its font, all of its lines.
QSize textSize(const QLabel* label)
{
    return label->fontMetrics().boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, label->text()).size();
}

// The warning text of a plot whose square roots all fail: one line per sample.
std::string warningLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "Недопустимый аргумент функции SQR\r\n";
    return text;
}

// Passing the box's own height as the limit must change nothing: the limit is reached but not
// passed, so the text does not scroll.
TEST(MessageBoxLayoutOnScreen, KeepsItsSizesWhereverItFits)
{
    const MessageBoxLayout free = messageBoxLayout("a\r\nb\r\nc", 0);
    const MessageBoxLayout exact = messageBoxLayout("a\r\nb\r\nc", 0, free.height);
    EXPECT_EQ(exact.height, free.height);
    EXPECT_EQ(exact.textHeight, free.textHeight);
    EXPECT_EQ(exact.buttonRow, free.buttonRow);
    EXPECT_FALSE(exact.scrolls);
}

// A style, its text top, and the pixels from the button row to the bottom of the box.
struct TallCase {
    int style;
    int textTop, extra;
};

class TallMessageBoxTest : public ::testing::TestWithParam<TallCase>
{
};

// Capped at 600 the box keeps its margins and the text area gets the rest: for style 0 the button
// row is 600 - 70 = 530 and the text 530 - 10 - 15 = 505 high, while lines still counts all 1000.
TEST_P(TallMessageBoxTest, IsAsTallAsTheWorkAreaAndItsTextScrolls)
{
    const TallCase& c = GetParam();
    const MessageBoxLayout layout = messageBoxLayout(warningLines(1000), c.style, 600);
    EXPECT_TRUE(layout.scrolls);
    EXPECT_EQ(layout.lines, 1000);
    EXPECT_EQ(layout.height, 600);
    EXPECT_EQ(layout.textTop, c.textTop);
    EXPECT_EQ(layout.buttonRow, 600 - c.extra);
    EXPECT_EQ(layout.textHeight, layout.buttonRow - 10 - c.textTop);
}

INSTANTIATE_TEST_SUITE_P(EveryStyle, TallMessageBoxTest,
                         ::testing::Values(TallCase{0, 15, 70}, TallCase{1, 35, 40}, TallCase{2, 20, 40}),
                         [](const auto& info) { return "style" + std::to_string(info.param.style); });

class TallMessageBoxOnScreenTest : public ::testing::TestWithParam<int>
{
};

// On the real screen the box must be exactly as tall as the available geometry and inside it, its
// Ok button on screen, and the label as tall as its whole text behind a visible vertical scroll
// bar.
TEST_P(TallMessageBoxOnScreenTest, StaysOnTheScreenAndItsButtonClosesIt)
{
    const int style = GetParam();
    test::Watchdog watchdog(10000);
    QRect work, box, button;
    int messageHeight = 0, textHeight = -1;
    QWidget* scroller = nullptr;
    test::whenModal([&](QWidget* modal) {
        auto* win = qobject_cast<Window*>(modal);
        ASSERT_NE(win, nullptr);
        work = win->screen()->availableGeometry();
        box = QRect(win->pos(), win->outerSize());
        QWidget* ok = win->control("But1");
        ASSERT_NE(ok, nullptr);
        button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        auto* message = win->find<Label>("lblMess");
        ASSERT_NE(message, nullptr);
        messageHeight = message->height();
        textHeight = textSize(message).height();
        // Walks up from the label to the window; the last scroll area on the way decides, kept
        // only if its vertical bar would be visible.
        for (QWidget* p = message->parentWidget(); p && p != win; p = p->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p))
                scroller = area->verticalScrollBar()->isVisibleTo(win) ? area : nullptr;
        QTest::mouseClick(test::findButton(modal, "But1"), Qt::LeftButton);
    });
    EXPECT_EQ(MSGMY("Curvix-QR", warningLines(1000), {}, style), 2) << "the Ok button closed it";
    EXPECT_EQ(kit::window("WinMsg"), nullptr);
    EXPECT_EQ(box.height(), work.height());
    EXPECT_TRUE(work.contains(box)) << "box " << box.y() << "+" << box.height() << " in " << work.y() << "+"
                                    << work.height();
    EXPECT_TRUE(work.contains(button)) << "button at row " << button.y();
    EXPECT_EQ(messageHeight, textHeight) << "the whole text is there to scroll through";
    EXPECT_NE(scroller, nullptr) << "the text scrolls";
}

INSTANTIATE_TEST_SUITE_P(EveryStyle, TallMessageBoxOnScreenTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "style" + std::to_string(info.param); });

class WideMessageBoxTest : public ::testing::TestWithParam<TallCase>
{
};

// A line of thousands of characters: the box is as wide as the work area, and the text keeps its
// width in an area that scrolls across, one scroll bar higher than the text.
TEST_P(WideMessageBoxTest, IsAsWideAsTheWorkAreaAndItsTextScrollsAcross)
{
    const TallCase& c = GetParam();
    // The extra arguments are a height limit of 600, a width limit of 800 and a scroll bar of 16:
    // 5000 characters need 40000 pixels, so the box is 800 wide and the text area one line of 20
    // plus the 16 of the horizontal bar.
    const MessageBoxLayout layout = messageBoxLayout(std::string(5000, 'x'), c.style, 600, 800, 16);
    EXPECT_TRUE(layout.scrolls);
    EXPECT_EQ(layout.width, 800);
    EXPECT_EQ(layout.textWidth, 8 * 5000);
    EXPECT_EQ(layout.textHeight, 20 + 16);
    EXPECT_EQ(layout.buttonRow, c.textTop + 36 + 10);
    EXPECT_EQ(layout.height, layout.buttonRow + c.extra);

    // 100 characters take exactly 800 pixels, the limit itself, so that box does not scroll and no
    // bar height is added.
    const MessageBoxLayout fits = messageBoxLayout(std::string(100, 'x'), c.style, 600, 800, 16);
    EXPECT_FALSE(fits.scrolls) << "a box that fits keeps its sizes";
    EXPECT_EQ(fits.width, 800);
    EXPECT_EQ(fits.textHeight, 20);
}

INSTANTIATE_TEST_SUITE_P(EveryStyle, WideMessageBoxTest,
                         ::testing::Values(TallCase{0, 15, 70}, TallCase{1, 35, 40}, TallCase{2, 20, 40}),
                         [](const auto& info) { return "style" + std::to_string(info.param.style); });

// The delete question of the formula list for an entry of thousands of characters.
TEST(WideMessageBoxOnScreen, StaysOnTheScreenWithBothButtons)
{
    test::Watchdog watchdog(10000);
    const std::string entry(4096, '1');
    QRect work, box, first, second;
    int messageWidth = 0, textWidth = -1;
    bool scrollsAcross = false;
    test::whenModal([&](QWidget* modal) {
        auto* win = qobject_cast<Window*>(modal);
        ASSERT_NE(win, nullptr);
        work = win->screen()->availableGeometry();
        box = QRect(win->pos(), win->outerSize());
        for (auto [name, rect] : {std::pair{"But1", &first}, std::pair{"But2", &second}}) {
            QWidget* b = win->control(name);
            ASSERT_NE(b, nullptr) << name;
            *rect = QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
        }
        auto* message = win->find<Label>("lblMess");
        ASSERT_NE(message, nullptr);
        messageWidth = message->width();
        textWidth = textSize(message).width();
        // As with the tall box, the last scroll area on the way up decides whether the text
        // scrolls across.
        for (QWidget* p = message->parentWidget(); p && p != win; p = p->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p))
                scrollsAcross = area->horizontalScrollBar()->isVisibleTo(win);
        QTest::mouseClick(test::findButton(modal, "But2"), Qt::LeftButton);
    });
    EXPECT_EQ(MSGMY("Curvix-QR", "Удалить?\r\n" + entry, {"Да", "Нет"}, 2), 2);
    EXPECT_EQ(box.width(), work.width());
    EXPECT_TRUE(work.contains(box)) << "box from column " << box.x() << ", " << box.width() << " wide";
    EXPECT_TRUE(work.contains(first));
    EXPECT_TRUE(work.contains(second));
    EXPECT_EQ(messageWidth, textWidth) << "the whole line is there to scroll through";
    EXPECT_TRUE(scrollsAcross);
}

// ---- what a box that scrolls shows --------------------------------------------------------

// Where the label draws line `index` of its text, in its own coordinates: each line aligned in the
// label's contents as the label aligns it, one line spacing under the one before.
QRect drawnLine(const QLabel* label, int index)
{
    // Splits on LF only, so it expects a label text in which CR LF has already become LF.
    const QString line = label->text().split('\n').at(index);
    const QFontMetrics metrics = label->fontMetrics();
    const Qt::Alignment across = label->alignment() & Qt::AlignHorizontal_Mask;
    // boundingRect within the contents rectangle places the line by the horizontal alignment; the
    // shift then assumes lines are drawn one lineSpacing apart from the top.
    return metrics.boundingRect(label->contentsRect(), int(across | Qt::AlignTop), line)
        .translated(0, index * metrics.lineSpacing());
}

// The cell of the first (or the last) character of a drawn line.
QRect firstCharacter(const QLabel* label, const QRect& line, const QString& text)
{
    // The cell is as wide as the character's advance, starting at the left of the drawn line.
    return QRect(line.topLeft(), QSize(label->fontMetrics().horizontalAdvance(text.front()), line.height()));
}
QRect lastCharacter(const QLabel* label, const QRect& line, const QString& text)
{
    const int advance = label->fontMetrics().horizontalAdvance(text.back());
    // right() is the last pixel column, so right() + 1 - advance is where the last character
    // begins.
    return QRect(QPoint(line.right() + 1 - advance, line.top()), QSize(advance, line.height()));
}

struct ScrolledCase {
    const char* what;
    std::string text;
    bool centred; // the lines fit across: they stay centred as in a box that does not scroll
};

void PrintTo(const ScrolledCase& c, std::ostream* os)
{
    *os << c.what;
}

std::string deleteQuestion()
{
    // "x" followed by 3000 copies of "+x", 6001 characters in one line.
    std::string formula = "x";
    for (int i = 0; i < 3000; ++i)
        formula += "+x";
    return "Удалить из списка " + formula;
}

// All rows but the thousand short lines hold a line of thousands of characters; the refused
// formula has a short first line and a long second one.
const ScrolledCase kScrolledCases[] = {
    {"narrow_letters", std::string(6000, 'x'), false},
    {"wide_letters", std::string(6000, 'W'), false},
    {"Cyrillic",
     [] {
         std::string text;
         for (int i = 0; i < 6000; ++i)
             text += "Ш";
         return text;
     }(),
     false},
    {"delete_question", deleteQuestion(), false},
    {"refused_formula", "Функция -1\r\nНеверное выражение " + std::string(6000, '1'), false},
    {"thousand_lines", warningLines(1000), true},
};

class ScrolledMessageBoxTest : public ::testing::TestWithParam<std::tuple<ScrolledCase, int>>
{
};

// What the box shows where it opens and at the end of its scrolling: the first character of the
// message, then its last; the label holds the whole text and no blank beside it.
TEST_P(ScrolledMessageBoxTest, ShowsTheStartWhereItOpensAndTheEndByScrolling)
{
    const auto& [c, style] = GetParam();
    // The label shows LF for CR LF and no trailing break, so the expected lines are built the same
    // way.
    const QString shown = QString::fromStdString(c.text).replace("\r\n", "\n").trimmed();
    const QStringList lines = shown.split('\n');
    test::Watchdog watchdog(20000);
    bool looked = false;
    test::whenModal([&, centred = c.centred](QWidget* modal) {
        auto* win = qobject_cast<Window*>(modal);
        ASSERT_NE(win, nullptr);
        auto* message = win->find<Label>("lblMess");
        ASSERT_NE(message, nullptr);
        // The label must be the widget of a scroll area: its parent is the viewport and its
        // grandparent the area itself.
        auto* area = qobject_cast<QAbstractScrollArea*>(message->parentWidget()->parentWidget());
        ASSERT_NE(area, nullptr) << "the text scrolls";
        QWidget* view = area->viewport();
        const QRect inView = view->rect();
        // Maps a rectangle from label to viewport coordinates, where visibility is judged.
        auto seen = [&](const QRect& inLabel) {
            return QRect(message->mapTo(view, inLabel.topLeft()), inLabel.size());
        };

        const QRect first = seen(drawnLine(message, 0));
        EXPECT_TRUE(inView.contains(seen(firstCharacter(message, drawnLine(message, 0), lines.front()))))
            << "the first line starts at column " << first.x() << " of a view " << inView.width() << " wide";
        // Only text that fits across must stay centred, within one pixel of rounding.
        if (centred) {
            EXPECT_LE(std::abs(first.center().x() - inView.center().x()), 1)
                << "the short line stays centred";
        }

        // The whole text, laid out as the label aligns it, must lie within the label, or its ends
        // could never be scrolled to; and the label may be no wider than the view or the text,
        // whichever is larger, so no empty margin can be scrolled into.
        const QRect all = message->fontMetrics().boundingRect(message->contentsRect(),
                                                              int(message->alignment()), message->text());
        EXPECT_GE(all.left(), 0) << "text beyond the label's left edge cannot be reached";
        EXPECT_LE(all.right(), message->width() - 1)
            << "text beyond the label's right edge cannot be reached";
        EXPECT_LE(message->width(), std::max(inView.width(), all.width())) << "the label opens a blank";

        // Scrolls both bars to their ends, where the last character of the last line must be in
        // view.
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        const int last = static_cast<int>(lines.size()) - 1;
        const QRect end = seen(lastCharacter(message, drawnLine(message, last), lines.back()));
        EXPECT_TRUE(inView.contains(end)) << "the last character at " << end.x() << "," << end.y()
                                          << " of a view " << inView.width() << " x " << inView.height();
        looked = true;
        QTest::mouseClick(test::findButton(modal, "But1"), Qt::LeftButton);
    });
    MSGMY("Curvix-QR", c.text, {}, style);
    // Stays false if the hook never ran or stopped early on a failed assertion.
    EXPECT_TRUE(looked);
}

INSTANTIATE_TEST_SUITE_P(EveryStyle, ScrolledMessageBoxTest,
                         ::testing::Combine(::testing::ValuesIn(kScrolledCases), ::testing::Values(0, 1, 2)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).what) + "_style" +
                                    std::to_string(std::get<1>(info.param));
                         });

struct BarsCase {
    const char* what;
    std::string text;
};

void PrintTo(const BarsCase& c, std::ostream* os)
{
    *os << c.what;
}

class MessageBoxScrollBarsTest : public ::testing::TestWithParam<std::tuple<BarsCase, int>>
{
};

// expectScrollBarsInside checks the bars itself and returns how many it found; tall, wide and both
// kinds of text need at least one.
TEST_P(MessageBoxScrollBarsTest, LieWhollyInsideTheWindow)
{
    const auto& [c, style] = GetParam();
    test::Watchdog watchdog(10000);
    int bars = 0;
    test::whenModal([&bars](QWidget* modal) {
        auto* win = qobject_cast<Window*>(modal);
        ASSERT_NE(win, nullptr);
        bars = test::expectScrollBarsInside(win);
        QTest::mouseClick(test::findButton(modal, "But1"), Qt::LeftButton);
    });
    MSGMY("Curvix-QR", c.text, {}, style);
    EXPECT_GE(bars, 1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryStyle, MessageBoxScrollBarsTest,
    ::testing::Combine(
        ::testing::Values(BarsCase{"tall", warningLines(1000)}, BarsCase{"wide", std::string(6000, 'x')},
                          BarsCase{"tall_and_wide", warningLines(1000) + std::string(6000, 'x')}),
        ::testing::Values(0, 1, 2)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).what) + "_style" + std::to_string(std::get<1>(info.param));
    });

// ---- LBLBOX -------------------------------------------------------------------------------

TEST(LabelFrame, FourLabelsAlongTheEdges)
{
    kit::WindowDefinition definition;
    definition.name = "WinFrame";
    definition.frame = kit::Frame::None;
    definition.width = 200;
    definition.height = 100;
    Window* w = Window::define(definition);
    // The expected rectangles give the arguments as top 10, left 20, bottom 60, right 120 and
    // thickness 3. Top and left take the first colour, bottom and right the second, and the right
    // edge is 50 + 3 = 53 high so it closes the corner.
    LBLBOX("lblB", 10, 20, 60, 120, 3, {QColor(255, 255, 255), QColor(0, 0, 0)});
    w->endDefinition();
    struct Edge {
        const char* name;
        QRect geometry;
        QColor colour;
    };
    // The lookups use lblb1 and LBLB3, so find matches object names regardless of case.
    for (const Edge& e :
         {Edge{"lblb1", {20, 10, 100, 3}, Qt::white}, Edge{"lblB2", {20, 10, 3, 50}, Qt::white},
          Edge{"LBLB3", {20, 60, 100, 3}, Qt::black}, Edge{"lblB4", {120, 10, 3, 53}, Qt::black}}) {
        auto* label = w->find<Label>(e.name);
        ASSERT_NE(label, nullptr) << e.name;
        EXPECT_EQ(label->geometry(), e.geometry) << e.name;
        EXPECT_TRUE(label->autoFillBackground()) << e.name;
        EXPECT_EQ(label->palette().color(QPalette::Window), e.colour) << e.name;
        EXPECT_TRUE(label->text().isEmpty());
    }
    w->release();
}

// Labels are only added while a window is being defined; after endDefinition the call creates
// none.
TEST(LabelFrame, OutsideAWindowDefinitionDoesNothing)
{
    kit::WindowDefinition definition;
    definition.name = "WinDone";
    definition.width = 200;
    definition.height = 100;
    Window* w = Window::define(definition);
    w->endDefinition();
    LBLBOX("lblX", 0, 0, 10, 10, 1, {Qt::red, Qt::red});
    EXPECT_EQ(w->find<Label>("lblX1"), nullptr);
    w->release();
}

// The window stays hidden, so no window is active, and MOVEACTIVEWINDOW(nullptr) must neither move
// it, show it nor grab the mouse.
TEST(MoveActiveWindow, WithoutAnyWindowLeavesEveryWindowWhereItWas)
{
    kit::WindowDefinition definition;
    definition.name = "WinIdle";
    definition.width = 200;
    definition.height = 100;
    Window* w = Window::define(definition);
    w->endDefinition();
    w->move(40, 30);
    // Windows of earlier tests in this process may still be on their way out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Hiding every top-level widget clears any window left active by earlier tests.
    for (QWidget* top : QApplication::topLevelWidgets())
        top->hide();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), nullptr) << "the window is not shown, so none is active";
    MOVEACTIVEWINDOW(nullptr);
    QApplication::processEvents();
    EXPECT_EQ(w->pos(), QPoint(40, 30));
    EXPECT_FALSE(w->isVisible()) << "no window is shown or grabbed";
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    w->release();
}

} // namespace
} // namespace curvix
