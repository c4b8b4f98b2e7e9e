#include "platform/kit/settings.h"
#include "platform/kit/textbox.h"
#include "platform/kit/window.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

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
    EXPECT_EQ(MaskedBox::layout(GetParam().value, GetParam().mask).toStdString(), GetParam().text);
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
                      LayoutCase{1.0 / 0.0, "999.99", "***.**"}, LayoutCase{0.0 / 0.0, "999.99", "***.**"}));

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
    EXPECT_DOUBLE_EQ(box.value(), GetParam().value) << GetParam().text;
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
    EXPECT_DOUBLE_EQ(bound.value(), -2.0);
    EXPECT_DOUBLE_EQ(step.value(), 0.1);
}

class MaskedBoxTyping : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        WindowDefinition s;
        s.name = "WinMask";
        s.width = 300;
        s.height = 200;
        s.kind = WindowKind::Main;
        window_ = Window::define(s);
        box_ = window_->add<MaskedBox>("txtStep", QRect(10, 10, 90, 25));
        other_ = window_->add<TextBox>("txtOther", QRect(10, 50, 90, 25));
        box_->setMask("999.99");
        window_->endDefinition();
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        box_->setFocus();
    }
    void TearDown() override { window_->release(); }
    Window* window_ = nullptr;
    MaskedBox* box_ = nullptr;
    TextBox* other_ = nullptr;
};

TEST_F(MaskedBoxTyping, TypedNumberIsLaidOutWhenTheBoxLosesTheFocus)
{
    box_->selectAll();
    QTest::keyClicks(box_, "1.5");
    EXPECT_DOUBLE_EQ(box_->value(), 1.5);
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

TEST_F(TextBoxTyping, TypingAndPastingStopAt255Characters)
{
    setInsertToggle(true);
    other_->setText(QString(254, 'x'));
    other_->end(false);
    QTest::keyClicks(other_, "abc");
    EXPECT_EQ(other_->text().size(), 255);
    other_->clear();
    QApplication::clipboard()->setText(QString(300, 'y'));
    other_->paste();
    EXPECT_EQ(other_->text().size(), 255);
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

} // namespace
} // namespace curvix::kit
