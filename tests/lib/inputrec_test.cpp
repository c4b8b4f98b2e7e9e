/*
 * Exercises INPUTREC, which builds the modal data-entry dialog WinInPut from parallel lists of
 * captions, starting values and formats and returns one value per row once the dialog closes. The
 * kind of each value together with its format picks the control of a row. The tests check geometry
 * at scales 1 and 1.5, the three styles, tab order, what each control hands back, rules with their
 * messages, and the ways of closing. Every test goes through run(), which arms a callback for the
 * dialog's appearance before calling INPUTREC, because the call does not return while the dialog
 * is open; the callback must end by closing the dialog. Results are compared as the short texts
 * describe() makes, and a global environment sets the dialog colours once before all tests.
 */
#include "lib/inputrec.h"
#include "lib/inrec.h"
#include "platform/kit/button.h"
#include "platform/kit/choices.h"
#include "platform/kit/entries.h"
#include "platform/kit/label.h"
#include "platform/kit/settings.h"
#include "platform/kit/textbox.h"
#include "platform/kit/window.h"
#include "tests/lib/scrollbars.h"
#include "tests/support/modal.h"
#include "tests/support/whenwindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace curvix
{
namespace
{

using kit::Window;

// The window colours start-up hands over to the library before any dialog opens.
class ProgramColours : public ::testing::Environment
{
  public:
    // Runs once before the first test. The checks below show the first colour as the buttons'
    // face, the second as the background of the window and its captions, and the third as the
    // title strip of styles 1 and 2.
    void SetUp() override
    {
        setDialogColours({QColor(220, 220, 224), QColor(210, 212, 216), QColor(128, 164, 196)});
    }
};
// Registered during static initialisation, so gtest runs it before any test; gtest takes ownership
// of the environment and deletes it.
[[maybe_unused]] const ::testing::Environment* const kProgramColours =
    ::testing::AddGlobalTestEnvironment(new ProgramColours);

// ---- helpers ------------------------------------------------------------------------------

// Opens the dialog, runs `whileOpen` on it once it shows, and returns what INPUTREC returned.
std::vector<InputValue> run(const InputRecRequest& request, std::function<void(Window*)> whileOpen)
{
    // The window callback must be armed before INPUTREC, because INPUTREC returns only after the
    // dialog has closed.
    test::Watchdog watchdog(10000);
    test::whenWindow("WinInPut", std::move(whileOpen));
    return INPUTREC(request);
}

void press(Window* win, const char* button)
{
    // A missing button is a fatal failure of this helper only. The helper returns without
    // clicking, and the dialog then stays open.
    auto* b = win->find<kit::Button>(button);
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

template <class T = QWidget> T* need(Window* win, const char* name)
{
    // Uses EXPECT rather than ASSERT, so a missing or mistyped control is recorded and the test
    // goes on; the result may then be nullptr.
    T* control = win->find<T>(name);
    EXPECT_NE(control, nullptr) << name << " missing or of another kind";
    return control;
}

// A value as a short readable text, for tables of expected results.
std::string describe(const InputValue& value)
{
    // One overload per alternative of InputValue, and std::visit calls the one matching the stored
    // kind. A number gives its kind, its text and its decimals, as in "num:12.50/2" or "int:2/0",
    // and an empty value gives "none".
    struct {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(const QDate& d) const
        {
            // A null date and a valid one are told apart; a valid one reads like
            // "date:2024-03-15".
            return d.isNull() ? "date:null" : "date:" + d.toString(Qt::ISODate).toStdString();
        }
        std::string operator()(const DECNUM& n) const
        {
            return std::string(n.isInteger() ? "int:" : "num:") + DNTEXT(n) + "/" +
                   std::to_string(n.decimals);
        }
        std::string operator()(const std::string& s) const { return "text:" + s; }
        std::string operator()(const LongText& t) const { return "long:" + t.text; }
    } visitor;
    return std::visit(visitor, value);
}

// Wraps one value and its format in a request titled "Ввод" with a single caption; style and
// buttons keep their defaults.
InputRecRequest oneRow(InputValue value, InputFormat format, double scale = 1.0)
{
    InputRecRequest request;
    request.title = "Ввод";
    request.captions = {"Значение"};
    request.values = {std::move(value)};
    request.formats = {std::move(format)};
    request.scale = scale;
    return request;
}

InputAction yielding(std::optional<std::string> text)
{
    // Makes an action that always yields the given text. With std::nullopt the action yields
    // nothing, and the row keeps its text, as actionNone shows.
    return [text] { return text; };
}

// ---- the formula list's call: one text row at scale 1.5 -----------------------------------

TEST(InputRecLayout, TheFormulaListCall)
{
    // Widths scale by 1.5 while tops and heights stay as at scale 1. The window's 330 becomes 495,
    // the text box's 290 becomes 435 and the box's left of 20 becomes 30, yet the caption keeps
    // its left of 20.
    const InputRecRequest request{.title = "Новая функция",
                                  .captions = {"Функция"},
                                  .values = {std::string("x^2")},
                                  .formats = {100.0},
                                  .style = 0,
                                  .buttons = {"Ok", "Отмена"},
                                  .scale = 1.5};
    const auto result = run(request, [](Window* win) {
        EXPECT_EQ(win->outerSize(), QSize(495, 150));
        // Style 0 puts the title in the caption bar after three spaces.
        EXPECT_EQ(win->windowTitle(), "   Новая функция");
        EXPECT_EQ(win->frame(), kit::Frame::CaptionNoSystemMenu);
        EXPECT_EQ(need(win, "Label_1")->geometry(), QRect(20, 15, 435, 20));
        auto* box = need<kit::TextBox>(win, "Control_01");
        EXPECT_EQ(box->geometry(), QRect(30, 35, 435, 24));
        EXPECT_EQ(box->text(), "x^2");
        // A width of 100 gives a one-line box limited to 255 characters.
        EXPECT_EQ(box->maxLength(), 255);
        auto* ok = need<kit::Button>(win, "BUTTON_1");
        auto* cancel = need<kit::Button>(win, "BUTTON_2");
        EXPECT_EQ(ok->geometry(), QRect(255, 80, 110, 30));
        EXPECT_EQ(ok->text(), "Ok");
        EXPECT_EQ(cancel->geometry(), QRect(370, 80, 110, 30));
        EXPECT_EQ(cancel->text(), "Отмена");
        EXPECT_EQ(kit::fontPoints(ok->font()), 11);
        EXPECT_EQ(ok->faceColor(), QColor(220, 220, 224));
        ASSERT_NE(win->focusWidget(), nullptr);
        EXPECT_EQ(win->focusWidget()->objectName(), "Label_1") << "the first caption takes the focus";
        EXPECT_EQ(need(win, "Label_1")->palette().color(QPalette::Window), QColor(210, 212, 216));
        EXPECT_EQ(win->palette().color(QPalette::Window), QColor(210, 212, 216));
        QTest::keyClick(win->focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(win->focusWidget(), box) << "Tab goes on from the caption to its control";
        // selectAll makes the typed text replace "x^2" instead of being added to it.
        box->selectAll();
        QTest::keyClicks(box, "Sin(x)");
        press(win, "BUTTON_1");
    });
    // Confirming gives one value per row, here the typed formula as a string.
    ASSERT_EQ(result.size(), 1u);
    const auto* text = std::get_if<std::string>(&result[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "Sin(x)");
    EXPECT_EQ(kit::window("WinInPut"), nullptr) << "nothing of the dialog outlives the call";
}

// ---- every row kind at scale 1 ------------------------------------------------------------

struct RowCase {
    const char* what;
    InputValue value;
    InputFormat format;
    const char* control; // class of Control_01
    QRect caption;       // Label_1, final
    QRect place;         // Control_01
    int height;          // outer height of the window, style 0
};

void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.what;
}

class InputRecRowLayout : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(InputRecRowLayout, PlacesCaptionAndControl)
{
    const RowCase& c = GetParam();
    run(oneRow(c.value, c.format), [&c](Window* win) {
        // The width is 330 at scale 1 for every kind; only the height changes with the row.
        EXPECT_EQ(win->outerSize(), QSize(330, c.height));
        EXPECT_EQ(need(win, "Label_1")->geometry(), c.caption);
        QWidget* control = need(win, "Control_01");
        if (control) {
            EXPECT_STREQ(control->metaObject()->className(), c.control);
            EXPECT_EQ(control->geometry(), c.place);
        }
        // Cancel, because only the layout is checked here.
        press(win, "BUTTON_2");
    });
}

// Longest list entries of 24, 25 and 26 characters. At 24 the list sits beside a 110-wide caption,
// from 25 it drops under the caption, and at 26 the caption widens to 200.
const std::string k24(24, 'a');
const std::string k25(25, 'b');
const std::string k26(26, 'c');

// Text widths up to 50 put a 180-wide box beside the caption, and 51 to 100 a box under it in a
// window 150 high. From 101 to 200 the row gets a 40-high multi-line box (170), and above 200 a
// 90-high one (214). Width 0 gives a 100-wide box, like numbers and times. A heading's control is
// a 1 by 1 label.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, InputRecRowLayout,
    ::testing::Values(
        RowCase{"heading", {}, {}, "curvix::kit::Label", {10, 15, 310, 20}, {1, 15, 1, 1}, 125},
        RowCase{"check", true, {}, "curvix::kit::CheckBox", {20, 15, 250, 30}, {295, 10, 20, 28}, 130},
        RowCase{"date",
                QDate(2024, 3, 15),
                {},
                "curvix::kit::DateTextBox",
                {20, 15, 190, 30},
                {210, 15, 80, 24},
                130},
        RowCase{"list24",
                DECNUM::fromInteger(1),
                std::vector<std::string>{k24, "x"},
                "curvix::kit::ComboBox",
                {20, 15, 110, 30},
                {130, 15, 180, 24},
                130},
        RowCase{"list25",
                DECNUM::fromInteger(1),
                std::vector<std::string>{k25, "x"},
                "curvix::kit::ComboBox",
                {20, 15, 110, 20},
                {20, 35, 290, 24},
                150},
        RowCase{"list26",
                DECNUM::fromInteger(1),
                std::vector<std::string>{k26, "x"},
                "curvix::kit::ComboBox",
                {20, 15, 200, 20},
                {20, 35, 290, 24},
                150},
        RowCase{"number",
                DECNUM::fromDouble(1.5),
                std::string("99999.99"),
                "curvix::kit::MaskedBox",
                {20, 15, 190, 30},
                {210, 15, 100, 24},
                130},
        RowCase{"width0",
                std::string("t"),
                0.0,
                "curvix::kit::TextBox",
                {20, 15, 190, 30},
                {210, 15, 100, 24},
                130},
        RowCase{"width50",
                std::string("t"),
                50.0,
                "curvix::kit::TextBox",
                {20, 15, 110, 30},
                {130, 15, 180, 24},
                130},
        RowCase{"width51",
                std::string("t"),
                51.0,
                "curvix::kit::TextBox",
                {20, 15, 290, 20},
                {20, 35, 290, 24},
                150},
        RowCase{"width100",
                std::string("t"),
                100.0,
                "curvix::kit::TextBox",
                {20, 15, 290, 20},
                {20, 35, 290, 24},
                150},
        RowCase{"width101",
                std::string("t"),
                101.0,
                "curvix::kit::MemoBox",
                {20, 15, 290, 20},
                {20, 35, 290, 40},
                170},
        RowCase{"width200",
                std::string("t"),
                200.0,
                "curvix::kit::MemoBox",
                {20, 15, 290, 20},
                {20, 35, 290, 40},
                170},
        RowCase{"width201",
                std::string("t"),
                201.0,
                "curvix::kit::MemoBox",
                {20, 15, 290, 20},
                {20, 35, 290, 90},
                214},
        RowCase{"password",
                std::string("t"),
                std::string("*"),
                "curvix::kit::PasswordBox",
                {20, 15, 110, 30},
                {130, 15, 180, 24},
                130},
        RowCase{"time",
                std::string("10:20:30"),
                std::string("HH:mm:ss"),
                "curvix::kit::TimeBox",
                {20, 15, 190, 30},
                {210, 15, 100, 24},
                130},
        RowCase{"charmask",
                std::string("12-34"),
                std::string("99-99"),
                "curvix::kit::CharMaskBox",
                {20, 15, 110, 30},
                {130, 15, 180, 24},
                130},
        RowCase{"action",
                std::string("t"),
                yielding("a"),
                "curvix::kit::ButtonBox",
                {20, 15, 110, 30},
                {20, 35, 290, 24},
                150},
        RowCase{"longtext",
                LongText{"t"},
                {},
                "curvix::kit::MemoBox",
                {20, 15, 110, 30},
                {20, 15, 290, 90},
                194}),
    [](const auto& info) { return std::string(info.param.what); });

// Width 150 gives a horizontal bar and no limit, and width 201 a vertical bar and a limit of 201
// characters. A long text gets both bars and no limit.
TEST(InputRecLayout, MultiLineBoxesShowTheirScrollBarsAndLimit)
{
    InputRecRequest request;
    request.captions = {"a", "b", "c"};
    request.values = {std::string("x"), std::string(250, 'y'), LongText{"z"}};
    request.formats = {150.0, 201.0, {}};
    run(request, [](Window* win) {
        struct {
            const char* name;
            Qt::ScrollBarPolicy horizontal, vertical;
            int limit;
        } expected[] = {{"Control_01", Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff, 0},
                        {"Control_02", Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn, 201},
                        {"Control_03", Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOn, 0}};
        for (const auto& e : expected) {
            auto* memo = need<kit::MemoBox>(win, e.name);
            if (!memo)
                continue;
            EXPECT_EQ(memo->horizontalScrollBarPolicy(), e.horizontal) << e.name;
            EXPECT_EQ(memo->verticalScrollBarPolicy(), e.vertical) << e.name;
            EXPECT_EQ(memo->maxLength(), e.limit) << e.name;
        }
        auto* limited = need<kit::MemoBox>(win, "Control_02");
        EXPECT_EQ(limited->value().size(), 250) << "the initial text stays whole";
        limited->setFocus();
        limited->moveCursor(QTextCursor::End);
        QTest::keyClicks(limited, "ab");
        EXPECT_EQ(limited->value(), QString(250, 'y')) << "past the limit, typing is refused";
        // Starting from 199 characters, typing "abc" admits only "ab", because 199 + 2 reaches the
        // limit of 201.
        limited->setPlainText(QString(199, 'y'));
        limited->moveCursor(QTextCursor::End);
        QTest::keyClicks(limited, "abc");
        EXPECT_EQ(limited->value(), QString(199, 'y') + "ab") << "typing stops at the limit";
        press(win, "BUTTON_2");
    });
}

// At scale 1.5 the check box's left of 295 becomes 442.5, cut to 442. The date caption's 190
// becomes 285 and the date control's left of 210 becomes 315. The second row starts 30 below the
// first, unscaled.
TEST(InputRecLayout, ScaleCutsHalfPixels)
{
    InputRecRequest request;
    request.captions = {"Флаг", "Дата"};
    request.values = {false, QDate(2024, 1, 2)};
    request.formats = {{}, {}};
    request.scale = 1.5;
    run(request, [](Window* win) {
        EXPECT_EQ(win->outerSize().width(), 495);
        EXPECT_EQ(need(win, "Label_1")->geometry(), QRect(20, 15, 250, 30))
            << "the check box caption is not scaled";
        EXPECT_EQ(need(win, "Control_01")->geometry(), QRect(442, 10, 20, 28));
        EXPECT_EQ(need(win, "Label_2")->geometry(), QRect(20, 45, 285, 30));
        EXPECT_EQ(need(win, "Control_02")->geometry(), QRect(315, 45, 130, 24));
        EXPECT_EQ(need(win, "Control_02D")->geometry(), QRect(445, 45, 20, 24));
        press(win, "BUTTON_2");
    });
}

// Rows are 30 apart from a top of 15, so row 9 sits at 255 and row 10 at 285. Controls take a
// two-digit number while labels do not, and the window is 15 + 10 × 30 + 85 = 400 high.
TEST(InputRecLayout, RowsNineAndTenAreNamedByTheirNumbers)
{
    InputRecRequest request;
    for (int i = 1; i <= 10; ++i) {
        request.captions.push_back("Строка " + std::to_string(i));
        request.values.push_back(std::string());
    }
    request.formats = std::vector<InputFormat>(10, InputFormat(10.0));
    run(request, [](Window* win) {
        EXPECT_EQ(need(win, "Label_9")->geometry().top(), 15 + 8 * 30);
        EXPECT_EQ(need(win, "Control_09")->geometry().top(), 15 + 8 * 30);
        EXPECT_EQ(need(win, "Label_10")->geometry().top(), 15 + 9 * 30);
        EXPECT_EQ(need(win, "Control_10")->geometry().top(), 15 + 9 * 30);
        EXPECT_EQ(win->control("Control_9"), nullptr);
        EXPECT_EQ(win->outerSize().height(), 15 + 10 * 30 + 85);
        // Tab walks the controls in the order of the rows.
        need(win, "Control_09")->setFocus();
        QTest::keyClick(win->focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(win->focusWidget()->objectName(), "Control_10");
        press(win, "BUTTON_2");
    });
}

// ---- styles -------------------------------------------------------------------------------

struct StyleCase {
    // For one style: the expected frame and title, whether the title strip and the frame labels
    // exist, the top of the first row and the outer height.
    int style;
    kit::Frame frame;
    const char* caption;
    bool strip;
    bool frameLabels;
    int firstRow;
    int height;
};

class InputRecStyle : public ::testing::TestWithParam<StyleCase>
{
};

// Style 0 uses the caption bar. Styles 1 and 2 are frameless with a 25-high title strip and a line
// under it, which moves the first row from 15 down to 45 while the height stays 130; only style 1
// adds the 2-pixel frame labels. The confirm button sits 45 below the first row's top in every
// style.
TEST_P(InputRecStyle, CaptionBarOrTitleStrip)
{
    const StyleCase& c = GetParam();
    InputRecRequest request = oneRow(std::string("x"), 10.0);
    request.style = c.style;
    run(request, [&c](Window* win) {
        EXPECT_EQ(win->frame(), c.frame);
        EXPECT_EQ(win->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(win->outerSize(), QSize(330, c.height));
        EXPECT_EQ(need(win, "Label_1")->geometry().top(), c.firstRow);
        EXPECT_EQ(need(win, "BUTTON_1")->geometry().top(), c.firstRow + 30 + 15);
        auto* strip = win->find<kit::Label>("lblTit");
        EXPECT_EQ(strip != nullptr, c.strip);
        if (strip) {
            EXPECT_EQ(strip->geometry(), QRect(0, 2, 330, 25));
            EXPECT_EQ(strip->text(), "Ввод");
            EXPECT_EQ(kit::fontPoints(strip->font()), 11);
            EXPECT_EQ(strip->palette().color(QPalette::Window), QColor(128, 164, 196));
            EXPECT_EQ(need(win, "Line1")->geometry(), QRect(0, 25, 330, 1));
        }
        auto* right = win->find<kit::Label>("lblW4");
        EXPECT_EQ(right != nullptr, c.frameLabels);
        if (right) {
            EXPECT_EQ(need(win, "lblW1")->geometry(), QRect(0, 0, 328, 2));
            EXPECT_EQ(right->geometry(), QRect(328, 0, 2, c.height));
        }
        press(win, "BUTTON_2");
    });
}

INSTANTIATE_TEST_SUITE_P(All, InputRecStyle,
                         ::testing::Values(StyleCase{0, kit::Frame::CaptionNoSystemMenu, "   Ввод", false,
                                                     false, 15, 130},
                                           StyleCase{1, kit::Frame::None, "", true, true, 45, 130},
                                           StyleCase{2, kit::Frame::None, "", true, false, 45, 130}),
                         [](const auto& info) { return "style" + std::to_string(info.param.style); });

// ---- what each control gives back ---------------------------------------------------------

struct ResultCase {
    // Expected result of one row after an optional edit and a confirm, written as describe writes
    // it.
    const char* what;
    InputValue value;
    InputFormat format;
    std::function<void(Window*, QWidget*)> edit; // acts on Control_01; may be empty
    std::string expected;
};

void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << c.what;
}

class InputRecResult : public ::testing::TestWithParam<ResultCase>
{
};

TEST_P(InputRecResult, ConfirmReadsTheControlInItsKind)
{
    const ResultCase& c = GetParam();
    const auto result = run(oneRow(c.value, c.format), [&c](Window* win) {
        if (c.edit)
            c.edit(win, need(win, "Control_01"));
        press(win, "BUTTON_1");
    });
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(describe(result[0]), c.expected);
}

// Line edits get their text selected first, so typing replaces it. Other controls, such as
// multi-line boxes, receive the keys at their cursor.
auto typeInto(const char* text)
{
    return [text](Window*, QWidget* control) {
        control->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(control))
            line->selectAll();
        QTest::keyClicks(control, QString::fromUtf8(text));
    };
}

// Traced cases. Typing 31022024 gives 31.02.2024, which is no date, so a null date comes back. A
// 99999.99 mask gives two decimals whatever the starting value had, so 12.5 reads 12.50/2, and a
// whole-number mask rounds 7.6 to 8. The mask 99-99 turns 1234 into 12-34, and a time shown as
// HH:mm keeps its seconds.
const ResultCase kResults[] = {
    {"heading", {}, {}, {}, "text:"},
    {"checkKept", true, {}, {}, "true"},
    {"checkTicked",
     false,
     {},
     [](Window*, QWidget* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, 14)); },
     "true"},
    {"dateKept", QDate(2024, 3, 15), {}, {}, "date:2024-03-15"},
    {"dateTyped", QDate(2024, 3, 15), {}, typeInto("01022025"), "date:2025-02-01"},
    {"dateNoDate", QDate(2024, 3, 15), {}, typeInto("31022024"), "date:null"},
    {"dateEmpty", QDate(), {}, {}, "date:null"},
    {"listKept", DECNUM::fromInteger(2), std::vector<std::string>{"a", "b", "c"}, {}, "int:2/0"},
    {"listNone", DECNUM::fromInteger(0), std::vector<std::string>{"a", "b"}, {}, "int:0/0"},
    {"listChosen", DECNUM::fromInteger(1), std::vector<std::string>{"a", "b", "c"},
     [](Window*, QWidget* c) {
         // From entry 1, two steps down reach entry 3.
         c->setFocus();
         QTest::keyClick(c, Qt::Key_Down);
         QTest::keyClick(c, Qt::Key_Down);
     },
     "int:3/0"},
    {"numberKept", DECNUM::fromDouble(12.5, 1), std::string("99999.99"), {}, "num:12.50/2"},
    {"numberTyped", DECNUM::fromDouble(0), std::string("99999.99"), typeInto("42.1"), "num:42.10/2"},
    {"numberWholeMask", DECNUM::fromDouble(7.6), std::string("999"), {}, "int:8/0"},
    {"textTyped", std::string("a"), 0.0, typeInto("Sin(x)*2"), "text:Sin(x)*2"},
    // The formula list's dialog hands back an entry of any length whole.
    {"textSetWholeBeyondTheLineEditsOwnLimit",
     std::string(40000, 'x'),
     100.0,
     {},
     "text:" + std::string(40000, 'x')},
    // The limit stops typing; a longer starting value stays whole.
    {"textSetWhole", std::string(300, 'x'), 50.0, {}, "text:" + std::string(300, 'x')},
    {"textTypedStopsAt255", std::string(254, 'x'), 50.0,
     [](Window*, QWidget* c) {
         // The cursor goes to the end of the 254 characters; of the three keys typed there, only
         // "a" fits within 255.
         c->setFocus();
         qobject_cast<QLineEdit*>(c)->end(false);
         QTest::keyClicks(c, "abc");
     },
     "text:" + std::string(254, 'x') + "a"},
    {"memoLines", std::string("a\r\nb"), 150.0, {}, "text:a\r\nb"},
    {"memoTyped", std::string(), 250.0,
     [](Window*, QWidget* c) {
         // Return in a multi-line box starts a new line, which comes back as "\r\n".
         c->setFocus();
         QTest::keyClicks(c, "one");
         QTest::keyClick(c, Qt::Key_Return);
         QTest::keyClicks(c, "two");
     },
     "text:one\r\ntwo"},
    {"password", std::string("old"), std::string("***"), typeInto("secret"), "text:secret"},
    {"timeKept", std::string("07:05:09"), std::string("HH:mm:ss"), {}, "text:07:05:09"},
    {"timeShownShorterKeepsSeconds", std::string("23:59:40"), std::string("HH:mm"), {}, "text:23:59:40"},
    {"charMask", std::string("1234"), std::string("99-99"), {}, "text:12-34"},
    {"actionText", std::string("old"), yielding("new"),
     [](Window*, QWidget* c) {
         // Clicking the row's own button runs the action, whose text "new" replaces the row's
         // value.
         QTest::mouseClick(static_cast<kit::ButtonBox*>(c)->button(), Qt::LeftButton);
     },
     "text:new"},
    {"actionNone", std::string("old"), yielding(std::nullopt),
     [](Window*, QWidget* c) {
         // The action yields nothing, so the row keeps "old".
         QTest::mouseClick(static_cast<kit::ButtonBox*>(c)->button(), Qt::LeftButton);
     },
     "text:old"},
    {"longText", LongText{"one\r\ntwo"}, {}, {}, "long:one\r\ntwo"},
};

INSTANTIATE_TEST_SUITE_P(EveryKind, InputRecResult, ::testing::ValuesIn(kResults),
                         [](const auto& info) { return std::string(info.param.what); });

// A start value longer than any limit and than the line edit's own 32,767 comes back whole from
// every kind of row that shows a text, untouched or confirmed at once.
TEST(InputRecResult, EveryTextRowGivesItsLongStartValueBackWhole)
{
    // 40,000 characters is more than both 255 and the line edit's 32,767.
    const std::string start(40000, 'q');
    const struct {
        const char* what;
        InputValue value;
        InputFormat format;
        const char* kind; // the result's kind
    } rows[] = {
        {"text box, width 0", start, 0.0, "text:"},
        {"text box, width 50", start, 50.0, "text:"},
        {"text box under the caption", start, 100.0, "text:"},
        {"multi-line box", start, 150.0, "text:"},
        {"multi-line box with a limit", start, 250.0, "text:"},
        {"password box", start, std::string("***"), "text:"},
        {"box with a button", start, yielding(std::nullopt), "text:"},
        {"long text", LongText{start}, {}, "long:"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The focus enters the row, and the confirm follows with no edit in between.
        const auto result = run(oneRow(row.value, row.format), [](Window* win) {
            need(win, "Control_01")->setFocus();
            press(win, "BUTTON_1");
        });
        ASSERT_EQ(result.size(), 1u);
        const std::string got = describe(result[0]);
        // Comparing sizes first reports a cut text by its length. The full comparison prints only
        // the first 40 characters of a mismatch.
        EXPECT_EQ(got.size(), std::string(row.kind).size() + start.size());
        EXPECT_TRUE(got == row.kind + start) << got.substr(0, 40) << "...";
    }
}

// Runs once with the flag and once without. With it, typed a and б pass and 中 is refused, and the
// pasted 中c holds a character outside the code page, so all of it is refused, leaving aб. Without
// the flag every character arrives.
TEST(InputRecResult, TextRowsTakeOnlyWhatWindows1251HoldsWhenAsked)
{
    for (const bool only : {true, false}) {
        InputRecRequest request = oneRow(std::string(), 100.0);
        request.cp1251Only = only;
        const auto result = run(request, [](Window* win) {
            QWidget* box = need(win, "Control_01");
            box->setFocus();
            for (const QChar c : QString::fromUtf8("a中б")) { // keys QTest cannot name
                // Built by hand: the event carries the character as its text, with an unknown key
                // code.
                QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(box, &key);
            }
            QApplication::clipboard()->setText(QString::fromUtf8("中c"));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            press(win, "BUTTON_1");
        });
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(describe(result[0]), only ? "text:aб" : "text:a中б中c") << "a paste is refused whole";
    }
}

// ---- number rows: the number the box shows, for every mask --------------------------------

struct NumberMask {
    int digits;   // positions before the point
    int decimals; // after it; 0: a mask without a point
    std::string text() const
    {
        // Digits 3 and decimals 2 give "999.99"; decimals 0 give no point.
        return std::string(static_cast<std::size_t>(digits), '9') +
               (decimals > 0 ? "." + std::string(static_cast<std::size_t>(decimals), '9') : "");
    }
};

void PrintTo(const NumberMask& m, std::ostream* os)
{
    *os << m.text();
}

// Masks of integers up to 18 digits, the most a 64-bit integer holds, and of decimals up to the 15
// significant digits a double keeps.
std::vector<NumberMask> numberMasks()
{
    // First 18 whole-number masks. Then, for 1 to 6 decimals, every digit count up to 12 with at
    // most 15 positions in all: 12, 12, 12, 11, 10 and 9, which makes 84 masks together.
    std::vector<NumberMask> masks;
    for (int digits = 1; digits <= 18; ++digits)
        masks.push_back({digits, 0});
    for (int decimals = 1; decimals <= 6; ++decimals)
        for (int digits = 1; digits + decimals <= 15 && digits <= 12; ++digits)
            masks.push_back({digits, decimals});
    return masks;
}

// Values that fit a mask, as their texts: the largest, the smallest step, a power of ten and 12 times
// one (whose shortest double texts are "1e+05", "1e-05", "1.2e+07"...), and the most negative.
std::vector<std::string> valuesFitting(const NumberMask& m)
{
    // For 999.99 the values are "999.99", "100.00", "0.01", "120.00" and "-99.99", the minus
    // taking one digit position. One-digit masks have no room for 12 or a sign, so they get only
    // the first three.
    const auto repeat = [](int count, char c) { return std::string(static_cast<std::size_t>(count), c); };
    const std::string decimals = m.decimals > 0 ? "." + repeat(m.decimals, '0') : "";
    std::vector<std::string> values{repeat(m.digits, '9') +
                                        (m.decimals > 0 ? "." + repeat(m.decimals, '9') : ""),
                                    "1" + repeat(m.digits - 1, '0') + decimals};
    if (m.decimals > 0)
        values.push_back("0." + repeat(m.decimals - 1, '0') + "1");
    else
        values.push_back("1");
    if (m.digits >= 2) {
        values.push_back("12" + repeat(m.digits - 2, '0') + decimals);
        values.push_back("-" + repeat(m.digits - 1, '9') +
                         (m.decimals > 0 ? "." + repeat(m.decimals, '9') : ""));
    }
    return values;
}

class InputRecNumber : public ::testing::TestWithParam<NumberMask>
{
};

// Each value twice: as the row's starting value, left as it is, and typed into a row over it.
TEST_P(InputRecNumber, ConfirmGivesTheNumberTheBoxShowsWithTheMasksDecimals)
{
    // Row 2i + 1 starts with the value itself and is left alone. Row 2i + 2 starts at zero and
    // gets the value typed into it.
    const NumberMask& mask = GetParam();
    const std::vector<std::string> values = valuesFitting(mask);
    InputRecRequest request;
    request.title = "Ввод";
    for (const std::string& value : values) {
        for (const bool typed : {false, true}) {
            request.captions.push_back(value);
            request.values.push_back(typed ? DECNUM::fromInteger(0) : DNVAL(value));
            request.formats.push_back(mask.text());
        }
    }
    const auto result = run(request, [&](Window* win) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            char name[16];
            // Typed rows are the even ones: value 0 goes into Control_02 and value 1 into
            // Control_04.
            std::snprintf(name, sizeof name, "Control_%02d", static_cast<int>(2 * i + 2));
            typeInto(values[i].c_str())(win, need(win, name));
        }
        press(win, "BUTTON_1");
    });
    ASSERT_EQ(result.size(), 2 * values.size());
    for (std::size_t i = 0; i < result.size(); ++i) {
        // Both rows of a value must read back as exactly its text, with trailing zeros kept and no
        // exponent form, and with the mask's decimals after the slash.
        const std::string expected =
            (mask.decimals > 0 ? "num:" : "int:") + values[i / 2] + "/" + std::to_string(mask.decimals);
        EXPECT_EQ(describe(result[i]), expected) << (i % 2 ? "typed" : "kept");
    }
}

INSTANTIATE_TEST_SUITE_P(Masks, InputRecNumber, ::testing::ValuesIn(numberMasks()), [](const auto& info) {
    return std::to_string(info.param.digits) + "_" + std::to_string(info.param.decimals);
});

TEST(InputRecResult, TimeWithoutValueShowsTheCurrentTime)
{
    run(oneRow(std::string(), std::string("HH:mm:ss")), [](Window* win) {
        auto* time = need<kit::TimeBox>(win, "Control_01");
        // Within five seconds of now, which leaves room for the time the dialog takes to open.
        EXPECT_LE(std::abs(time->time().secsTo(QTime::currentTime())), 5);
        press(win, "BUTTON_2");
    });
}

TEST(InputRecResult, PickedDateGoesIntoTheBox)
{
    const auto result = run(oneRow(QDate(2024, 3, 15), {}), [](Window* win) {
        // The date row has a picker beside its box, named after the box with a D added.
        auto* picker = need<kit::DatePicker>(win, "Control_01D");
        auto* box = need<kit::DateTextBox>(win, "Control_01");
        ASSERT_TRUE(picker && box);
        EXPECT_EQ(picker->value(), QDate(2024, 3, 15));
        QTest::mouseClick(picker, Qt::LeftButton);
        QCalendarWidget* calendar = picker->calendar();
        ASSERT_NE(calendar, nullptr) << "a click drops the calendar down";
        calendar->setSelectedDate(QDate(2024, 5, 20));
        // Return on the calendar's table picks the selected date.
        QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Return);
        EXPECT_EQ(picker->calendar(), nullptr) << "picking closes the calendar";
        // The picked date goes into the box as dd.MM.yyyy. The focus returns to the box with the
        // cursor at the start.
        EXPECT_EQ(box->text(), "20.05.2024");
        EXPECT_EQ(win->focusWidget(), box);
        EXPECT_EQ(box->cursorPosition(), 0);
        press(win, "BUTTON_1");
    });
    EXPECT_EQ(describe(result.at(0)), "date:2024-05-20");
}

TEST(InputRecResult, EnterMovesOnToTheNextRow)
{
    // A global setting, switched on for this test and off again afterwards so that it does not
    // reach later tests.
    kit::setEnterMovesFocus(true);
    InputRecRequest request;
    request.captions = {"a", "b", "c"};
    request.values = {std::string(), DECNUM::fromDouble(1), true};
    request.formats = {10.0, std::string("999.99"), {}};
    run(request, [](Window* win) {
        need(win, "Control_01")->setFocus();
        // Return moves from the text box to the number box, then to the check box.
        QTest::keyClick(win->focusWidget(), Qt::Key_Return);
        EXPECT_EQ(win->focusWidget()->objectName(), "Control_02");
        QTest::keyClick(win->focusWidget(), Qt::Key_Return);
        EXPECT_EQ(win->focusWidget()->objectName(), "Control_03");
        press(win, "BUTTON_2");
    });
    kit::setEnterMovesFocus(false);
}

// ---- cancel and other ways of closing -----------------------------------------------------

InputRecRequest everyKind()
{
    // One row of each kind, in this order: heading, check, date, list, number, text, password,
    // time, character mask, action and long text. The tab-order, cancel and closing tests share
    // it.
    InputRecRequest request;
    request.captions = {"Раздел", "Флаг",  "Дата",  "Список", "Число",  "Текст",
                        "Пароль", "Время", "Маска", "Выбор",  "Заметка"};
    request.values = {{},
                      true,
                      QDate(2024, 3, 15),
                      DECNUM::fromInteger(2),
                      DECNUM::fromDouble(3.25),
                      std::string("текст"),
                      std::string("пароль"),
                      std::string("12:30:00"),
                      std::string("AB-12"),
                      std::string("файл"),
                      LongText{"первая\r\nвторая"}};
    request.formats = {{},
                       {},
                       {},
                       std::vector<std::string>{"один", "два", "три"},
                       std::string("9999.99"),
                       40.0,
                       std::string("*"),
                       std::string("HH:mm:ss"),
                       std::string(">AA-99"),
                       yielding("другой файл"),
                       {}};
    return request;
}

struct DroppedListCase {
    int entries;
    int reach; // from the list's top to the dropped part's bottom; 0: every entry shows, whole
};

void PrintTo(const DroppedListCase& c, std::ostream* os)
{
    *os << c.entries << " entries";
}

class InputRecList : public ::testing::TestWithParam<DroppedListCase>
{
};

// Under the style the program runs with, the list and its dropped part together reach 500 pixels
// down from the list's top, the last entry in part; a list of a few entries drops only as far as
// they need. The dropped part opens under the list.
TEST_P(InputRecList, TheDroppedListEndsFiveHundredPixelsBelowTheListsTop)
{
    const DroppedListCase& c = GetParam();
    std::vector<std::string> entries;
    for (int i = 1; i <= c.entries; ++i)
        entries.push_back("Пункт " + std::to_string(i));
    int listTop = 0, listBottom = 0, rowsShown = 0;
    QRect dropped;
    run(oneRow(DECNUM::fromInteger(1), entries), [&](Window* win) {
        // At the top of the screen, so that 500 pixels fit below the list.
        win->move(win->screen()->availableGeometry().topLeft());
        auto* list = need<kit::ComboBox>(win, "Control_01");
        list->setFocus();
        list->showPopup();
        // The dropped part is its own top-level window, the window of the list's view.
        QWidget* popup = list->view()->window();
        // Waits until the popup shows before measuring it.
        ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
        // Positions are global, so the box and the popup can be compared.
        listTop = list->mapToGlobal(QPoint(0, 0)).y();
        listBottom = listTop + list->height();
        dropped = popup->geometry();
        const QAbstractItemView* view = list->view();
        // An entry counts as shown only if its whole rectangle lies in the viewport.
        for (int row = 0; row < c.entries; ++row)
            if (view->viewport()->rect().contains(view->visualRect(view->model()->index(row, 0))))
                ++rowsShown;
        list->hidePopup();
        press(win, "BUTTON_2");
    });
    // One pixel of overlap with the box is allowed.
    EXPECT_GE(dropped.top(), listBottom - 1) << "the list drops below the box";
    if (c.reach > 0) {
        EXPECT_EQ(dropped.bottom() + 1 - listTop, c.reach)
            << "list " << listTop << "-" << listBottom << " dropped " << dropped.y() << "+"
            << dropped.height();
    } else {
        EXPECT_LT(dropped.bottom() + 1 - listTop, 500);
        EXPECT_EQ(rowsShown, c.entries) << "every entry shows whole";
    }
}

// Five entries drop only as far as they need; 60 and 300 are cut off at 500.
INSTANTIATE_TEST_SUITE_P(Entries, InputRecList,
                         ::testing::Values(DroppedListCase{5, 0}, DroppedListCase{60, 500},
                                           DroppedListCase{300, 500}),
                         [](const auto& info) { return std::to_string(info.param.entries) + "entries"; });

class InputRecTall : public ::testing::TestWithParam<int>
{
  protected:
    // 99 text rows in the style of the case.
    static InputRecRequest manyRows()
    {
        InputRecRequest request;
        request.style = GetParam();
        for (int i = 1; i <= 99; ++i)
            request.captions.push_back("Строка " + std::to_string(i));
        request.values.assign(99, InputValue{std::string()});
        // Width 0 puts each text box beside its caption.
        request.formats.assign(99, InputFormat{0.0});
        return request;
    }
};

// 99 rows do not fit a screen: the dialog is as tall as the work area, its buttons stay on the
// screen, and the rows scroll between them and the top, so that Tab reaches the last one in view.
TEST_P(InputRecTall, StaysOnTheScreenAndEveryRowIsReachable)
{
    const InputRecRequest request = manyRows();
    QRect work, box, confirm, cancel;
    bool lastInView = false;
    std::string focused;
    const auto result = run(request, [&](Window* win) {
        // Measured while the dialog is open, in screen coordinates.
        work = win->screen()->availableGeometry();
        box = QRect(win->pos(), win->outerSize());
        for (auto [name, rect] : {std::pair{"BUTTON_1", &confirm}, std::pair{"BUTTON_2", &cancel}}) {
            QWidget* b = need(win, name);
            *rect = QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
        }
        // From the first caption, 99 Tabs pass row by row to Control_99.
        for (int i = 0; i < 99; ++i)
            QTest::keyClick(win->focusWidget(), Qt::Key_Tab);
        focused = win->focusWidget()->objectName().toStdString();
        QWidget* last = need(win, "Control_99");
        // Typing into the last row lets the result show that the row was reachable and that its
        // value was kept.
        QTest::keyClicks(last, "x");
        QWidget* view = last->parentWidget()->parentWidget(); // the scrolling area's viewport
        lastInView = view->rect().contains(QRect(last->mapTo(view, QPoint(0, 0)), last->size()));
        press(win, "BUTTON_1");
    });
    // The dialog takes exactly the work area's height.
    EXPECT_EQ(box.height(), work.height());
    EXPECT_TRUE(work.contains(box)) << "dialog from row " << box.y() << ", " << box.height() << " high";
    EXPECT_TRUE(work.contains(confirm)) << "confirm button at row " << confirm.y();
    EXPECT_TRUE(work.contains(cancel));
    EXPECT_EQ(focused, "Control_99") << "one Tab per row";
    EXPECT_TRUE(lastInView) << "the focused row is scrolled into view";
    ASSERT_EQ(result.size(), 99u);
    EXPECT_EQ(describe(result[98]), "text:x");
    // Untouched rows still come back as empty text.
    EXPECT_EQ(describe(result[0]), "text:");
}

// The area the rows scroll in fits the client area, inside the frame of style 1: its scroll bar
// shows whole, and the rows fit across beside it.
TEST_P(InputRecTall, ItsScrollBarsLieWhollyInsideTheWindow)
{
    const InputRecRequest request = manyRows();
    int bars = 0;
    run(request, [&bars](Window* win) {
        bars = test::expectScrollBarsInside(win);
        press(win, "BUTTON_2");
    });
    EXPECT_EQ(bars, 1) << "only the vertical bar: the rows fit across beside it";
}

INSTANTIATE_TEST_SUITE_P(Styles, InputRecTall, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "style" + std::to_string(info.param); });

// The name of the focused control; the button of a box with a button is named after its box.
std::string focusedName(Window* win)
{
    // The inner button of a ButtonBox is reported as its box's name plus " button"; no focus gives
    // an empty name.
    QWidget* focused = win->focusWidget();
    if (!focused)
        return "";
    if (auto* box = qobject_cast<kit::ButtonBox*>(focused->parentWidget()))
        return box->objectName().toStdString() + " button";
    return focused->objectName().toStdString();
}

class InputRecTabOrder : public ::testing::TestWithParam<bool>
{
};

// Tab (or Shift+Tab) from the first caption stops once at every control that takes the focus, in
// the order of creation: the time box once, the button of the action row after its box.
TEST_P(InputRecTabOrder, OneStopPerControlInOrderOfCreation)
{
    // The heading row's control takes no focus, and the time box is one stop; Control_03D is the
    // date picker. After the last stop Tab wraps to the first. For Shift+Tab the list is reversed
    // before the wrap is added, so the wrap lands on BUTTON_2.
    const bool backwards = GetParam();
    std::vector<std::string> expected = {"Control_02", "Control_03", "Control_03D",       "Control_04",
                                         "Control_05", "Control_06", "Control_07",        "Control_08",
                                         "Control_09", "Control_10", "Control_10 button", "Control_11",
                                         "BUTTON_1",   "BUTTON_2"};
    if (backwards)
        std::reverse(expected.begin(), expected.end());
    expected.push_back(expected.front()); // and round again
    std::vector<std::string> stops;
    run(everyKind(), [&](Window* win) {
        EXPECT_EQ(focusedName(win), "Label_1");
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // The key goes to whatever has the focus at that moment.
            QTest::keyClick(win->focusWidget(), Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            stops.push_back(focusedName(win));
        }
        press(win, "BUTTON_2");
    });
    EXPECT_EQ(stops, expected);
}

INSTANTIATE_TEST_SUITE_P(BothWays, InputRecTabOrder, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ShiftTab" : "Tab"; });

TEST(InputRecActionRow, ItsButtonRunsTheActionFromTheKeyboard)
{
    const auto result = run(oneRow(std::string("старый"), yielding("новый")), [](Window* win) {
        // A Tab from the caption reaches the box and a second Tab its button. Return on the button
        // runs the action, then a Tab and Return confirm the dialog.
        QTest::keyClick(win->focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(focusedName(win), "Control_01");
        QTest::keyClick(win->focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(focusedName(win), "Control_01 button");
        QTest::keyClick(win->focusWidget(), Qt::Key_Return);
        QTest::keyClick(win->focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(focusedName(win), "BUTTON_1");
        QTest::keyClick(win->focusWidget(), Qt::Key_Return);
    });
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(describe(result[0]), "text:новый");
}

TEST(InputRecCancel, EveryEntryIsNone)
{
    // Cancel gives an empty value for every one of the 11 rows, the heading included.
    const auto result = run(everyKind(), [](Window* win) { press(win, "BUTTON_2"); });
    ASSERT_EQ(result.size(), 11u);
    for (const InputValue& v : result)
        EXPECT_EQ(describe(v), "none");
}

struct CloseCase {
    const char* what;
    bool failFirst;  // confirm once with a failing rule before
    bool byCancel;   // BUTTON_2, else a close by the window manager
    bool expectRead; // the values of the failed confirmation come back
};

class InputRecClose : public ::testing::TestWithParam<CloseCase>
{
};

TEST_P(InputRecClose, ResultsInTheirState)
{
    const CloseCase& c = GetParam();
    InputRecRequest request = everyKind();
    // Eleven rules, all empty except the last, which always fails. A confirm therefore reads every
    // row but keeps the dialog open, and each row has a variable name.
    request.rules = std::vector<InputRule>(11);
    request.rules->back() = [](const NamedValues&) { return false; };
    request.variableNames = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
    const auto result = run(request, [&c](Window* win) {
        if (c.failFirst)
            press(win, "BUTTON_1");
        ASSERT_FALSE(win->isReleased()) << "a failing rule keeps the dialog open";
        if (c.byCancel)
            press(win, "BUTTON_2");
        else
            win->close();
    });
    ASSERT_EQ(result.size(), 11u);
    // What a confirm reads from everyKind: the heading gives empty text, and the number takes the
    // two decimals of its mask.
    const std::vector<std::string> read = {
        "text:",       "true",          "date:2024-03-15", "int:2/0",   "num:3.25/2",           "text:текст",
        "text:пароль", "text:12:30:00", "text:AB-12",      "text:файл", "long:первая\r\nвторая"};
    for (std::size_t i = 0; i < result.size(); ++i)
        EXPECT_EQ(describe(result[i]), c.expectRead ? read[i] : "none") << "row " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Ways, InputRecClose,
                         ::testing::Values(CloseCase{"cancel", false, true, false},
                                           CloseCase{"cancelAfterFailedConfirm", true, true, false},
                                           CloseCase{"closed", false, false, false},
                                           CloseCase{"closedAfterFailedConfirm", true, false, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// ---- rules --------------------------------------------------------------------------------

class InputRecRules : public ::testing::Test
{
  protected:
    // Row 2 needs a code, and row 3 a repetition equal to the code. Row 1 has a message but no
    // rule; row 3 has a rule but no message. The caller's variables hold cCode and a name that no
    // row uses.
    InputRecRules()
    {
        request.captions = {"Имя", "Код", "Повтор"};
        request.values = {std::string(), std::string(), std::string()};
        request.formats = {10.0, 10.0, 10.0};
        request.variableNames = {"cName", "cCode", "cAgain"};
        request.rules = std::vector<InputRule>{
            {}, // not tested: an empty name passes
            [](const NamedValues& v) { return !std::get<std::string>(v.at("cCode")).empty(); },
            [](const NamedValues& v) { return describe(v.at("cAgain")) == describe(v.at("cCode")); },
        };
        request.messages =
            std::vector<std::optional<std::string>>{"Имя не нужно", "Введите код", std::nullopt};
        request.variables = &variables;
        // The data-entry dialog is modal too: only the message boxes it opens are answered.
        boxes.onlyNamed(QStringLiteral("WinMsg"));
    }
    // Selects the text first, so the typed text replaces it.
    static void type(Window* win, const char* control, const char* text)
    {
        auto* box = win->find<kit::TextBox>(control);
        ASSERT_NE(box, nullptr) << control;
        box->selectAll();
        QTest::keyClicks(box, QString::fromUtf8(text));
    }
    static std::string focused(Window* win)
    {
        return win->focusWidget() ? win->focusWidget()->objectName().toStdString() : "";
    }

    InputRecRequest request;
    NamedValues variables{{"cCode", std::string("before")}, {"nOther", true}};
    // Answers each message box with Ok and records its text and its button count.
    test::BoxRecorder boxes{QStringLiteral("Ok")};
};

TEST_F(InputRecRules, FirstFailingRowIsReportedUntilAConfirmationPasses)
{
    const auto result = run(request, [this](Window* win) {
        // Only the repetition is filled, so row 2's empty code fails first.
        type(win, "Control_03", "x");
        press(win, "BUTTON_1");
        ASSERT_FALSE(win->isReleased());
        ASSERT_EQ(boxes.boxes().size(), 1u) << "only the first failing row is reported";
        // The title strip above the message.
        EXPECT_EQ(boxes.boxes()[0].text, QString::fromUtf8("Ошибка ввода \nВведите код"));
        EXPECT_EQ(boxes.boxes()[0].buttons, 1);
        EXPECT_EQ(focused(win), "Control_02");
        // Even a failed confirmation stores what it read: cCode now holds the empty code instead
        // of "before".
        EXPECT_EQ(describe(variables.at("cCode")), "text:");

        type(win, "Control_02", "42");
        // The code 42 passes row 2, but the repetition x differs, so row 3 fails with no message
        // and gets the focus.
        press(win, "BUTTON_1");
        ASSERT_FALSE(win->isReleased());
        EXPECT_EQ(boxes.boxes().size(), 1u) << "a row without a message fails silently";
        EXPECT_EQ(focused(win), "Control_03");

        type(win, "Control_03", "42");
        // Once the repetition matches, the rules pass and the dialog closes.
        press(win, "BUTTON_1");
        EXPECT_TRUE(win->isReleased());
    });
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(describe(result[0]), "text:");
    EXPECT_EQ(describe(result[1]), "text:42");
    EXPECT_EQ(describe(result[2]), "text:42");
    EXPECT_EQ(boxes.boxes().size(), 1u);
    // The caller's names keep what the last confirmation read; others are not added.
    EXPECT_EQ(variables.size(), 2u);
    EXPECT_EQ(describe(variables.at("cCode")), "text:42");
    EXPECT_EQ(describe(variables.at("nOther")), "true");
}

TEST_F(InputRecRules, WithoutRulesTheDialogClosesAtOnce)
{
    // Without rules and messages, a confirm closes the dialog straight away.
    request.rules.reset();
    request.messages.reset();
    const auto result = run(request, [](Window* win) { press(win, "BUTTON_1"); });
    EXPECT_EQ(describe(result.at(1)), "text:");
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(describe(variables.at("cCode")), "text:before") << "names are stored only for rules";
}

} // namespace
} // namespace curvix
