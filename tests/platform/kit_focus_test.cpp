/*
 * Checks two things on a shown, active window: the rule by which Enter moves the focus to the next
 * control, and how Tab and the arrow keys move through radio groups, time boxes and boxes with a
 * button. The fixture turns the rule on and adds a text box first. Each test then adds its
 * control, and place adds a second text box after it. Both rely on the order of adding being the
 * order Tab follows, so the control always sits between before_ and after_. TearDown turns the
 * rule off again after each test.
 */
#include "platform/kit/choices.h"
#include "platform/kit/entries.h"
#include "platform/kit/settings.h"
#include "platform/kit/textbox.h"
#include "platform/kit/window.h"
#include "tests/support/activemainwindow.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QTime>
#include <functional>
#include <gtest/gtest.h>

namespace curvix::kit
{
namespace
{

// A window with the control under test between two text boxes, shown and active.
class EnterRule : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Every test here starts with the rule on; the test of the rule switched off turns it off
        // itself after place.
        setEnterMovesFocus(true);
        // Added before any control of a test so that it comes first in the order Tab and Enter
        // follow.
        before_ = window_->add<TextBox>("txtBefore", QRect(10, 10, 100, 24));
    }
    void TearDown() override { setEnterMovesFocus(false); }
    // Adds the control, a text box after it, shows the window and puts the focus on the control.
    QWidget* place(QWidget* control)
    {
        // Added only now, after the test's own control, so that after_ is the stop that follows
        // it.
        after_ = window_->add<TextBox>("txtAfter", QRect(10, 200, 100, 24));
        // EXPECT rather than ASSERT: GoogleTest's ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(main_.showActive());
        // The focus is set only once the window is active, so that focusWidget reports it.
        control->setFocus();
        return control;
    }
    test::ActiveMainWindow main_{"WinEnter", 400, 300};
    Window* window_ = main_.window();
    TextBox* before_ = nullptr;
    TextBox* after_ = nullptr;
};

// One parameter row: name is both the printed value and the test's name suffix, make adds the
// control and returns the widget expected to hold the focus, and moves tells whether Enter must
// take the focus to after_.
struct Kind {
    const char* name;
    std::function<QWidget*(Window*)> make;
    bool moves;
};

// Lets GoogleTest print the kind's name in failure messages instead of the struct's raw bytes.
void PrintTo(const Kind& k, std::ostream* os)
{
    *os << k.name;
}

class EnterRuleByKind : public EnterRule, public ::testing::WithParamInterface<Kind>
{
};

TEST_P(EnterRuleByKind, EnterMovesTheFocusOnlyForTheNamedKinds)
{
    QWidget* control = place(GetParam().make(window_));
    // For a compound control the focus may sit on a child widget, so either the control itself or
    // any widget inside it will do.
    ASSERT_TRUE(QApplication::focusWidget() == control || control->isAncestorOf(QApplication::focusWidget()));
    // The key goes to whatever holds the focus, which for a compound control need not be the
    // widget make returned.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // When moves is false the test only checks that the focus did not reach after_; where it does
    // go is left open.
    if (GetParam().moves)
        EXPECT_EQ(QApplication::focusWidget(), after_);
    else
        EXPECT_NE(QApplication::focusWidget(), after_);
}

// One place shared by every kind, between before_ at y 10 and after_ at y 200.
const QRect kPlace(10, 50, 150, 24);

INSTANTIATE_TEST_SUITE_P(
    Kinds, EnterRuleByKind,
    ::testing::Values(Kind{"TextBox", [](Window* w) { return w->add<TextBox>("txtX", kPlace); }, true},
                      Kind{"MaskedBox", [](Window* w) { return w->add<MaskedBox>("txtDia1", kPlace); }, true},
                      Kind{"CheckBox", [](Window* w) { return w->add<CheckBox>("ChkVL", kPlace); }, true},
                      Kind{"ComboBox",
                           [](Window* w) {
                               // Given two items so the combo box holds a current item when Enter
                               // is pressed.
                               auto* c = w->add<ComboBox>("cboMime", kPlace);
                               c->addItems({"bmp", "jpg"});
                               return c;
                           },
                           true},
                      Kind{"DateBox", [](Window* w) { return w->add<DateBox>("dDate", kPlace); }, true},
                      Kind{"TimeBox", [](Window* w) { return w->add<TimeBox>("tTime", kPlace); }, true},
                      Kind{"Spinner", [](Window* w) { return w->add<Spinner>("spnPen", kPlace); }, false},
                      Kind{"RadioGroup",
                           [](Window* w) -> QWidget* {
                               auto* g = w->add<RadioGroup>("rgUg", kPlace);
                               g->setOptions({"в градусах", "в радианах"}, {.optionWidth = 90});
                               g->setValue(2);
                               // Options count from one: setValue(2) chooses the second option,
                               // and that option's widget is the one that takes the focus.
                               return g->option(2);
                           },
                           false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnterRule, ARadioGroupIsOneTabStopAtItsChosenOption)
{
    // Added before place adds after_, so the group sits between the two text boxes.
    auto* group = window_->add<RadioGroup>("rgMod", QRect(10, 50, 250, 80));
    group->setOptions(
        {"one", "two", "three"},
        {.optionWidth = 250, .direction = OptionLayout::Direction::OneUnderTheOther, .spacing = 20});
    group->setValue(2);
    // Here the control to focus is before_ itself, so Tab from it must enter the group.
    place(before_);
    QTest::keyClick(before_, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), group->option(2)) << "Tab lands on the chosen option";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after_) << "the next Tab leaves the group";
    // Shift+Tab from after_ comes back to the chosen option, not to the group's last one.
    QTest::keyClick(after_, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), group->option(2));

    // Down both chooses the next option and moves the focus onto it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(group->value(), 3) << "an arrow key chooses the next option";
    EXPECT_EQ(QApplication::focusWidget(), group->option(3));
    // Tabs out and back to show that the single stop has followed the new choice.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(after_, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), group->option(3)) << "the stop follows the choice";

    // A choice made with no key at all; the next Tab into the group must still land on it.
    group->setValue(1);
    before_->setFocus();
    QTest::keyClick(before_, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), group->option(1)) << "a choice made by the program moves it too";
}

TEST_F(EnterRule, ATimeBoxIsOneTabStopAndItsArrowsMoveBetweenSections)
{
    auto* time = window_->add<TimeBox>("tTime", kPlace);
    // Three sections; Tab enters the first and Right and Left step through them.
    time->setDisplayFormat("HH:mm:ss");
    time->setTime(QTime(13, 45, 30));
    place(before_);
    QTest::keyClick(before_, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), time);
    EXPECT_EQ(time->currentSection(), QDateTimeEdit::HourSection);

    QTest::keyClick(time, Qt::Key_Right);
    EXPECT_EQ(time->currentSection(), QDateTimeEdit::MinuteSection);
    QTest::keyClick(time, Qt::Key_Up);
    EXPECT_EQ(time->time(), QTime(13, 46, 30)) << "Up changes the section the arrow chose";
    // From the minute section, the first Right reaches the seconds and the second finds no section
    // beyond, so the section stays where it is.
    QTest::keyClick(time, Qt::Key_Right);
    QTest::keyClick(time, Qt::Key_Right);
    EXPECT_EQ(time->currentSection(), QDateTimeEdit::SecondSection) << "the last section stays";
    QTest::keyClick(time, Qt::Key_Left);
    EXPECT_EQ(time->currentSection(), QDateTimeEdit::MinuteSection);

    // Tab leaves the box from a middle section instead of moving on to the next section.
    QTest::keyClick(time, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after_) << "Tab leaves from the middle section";
    QTest::keyClick(after_, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), time);
    // Whatever section Left leaves it in, Shift+Tab then goes straight to before_.
    QTest::keyClick(time, Qt::Key_Left);
    QTest::keyClick(time, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before_) << "Shift+Tab leaves at once too";
}

TEST_F(EnterRule, TheButtonOfABoxWithAButtonIsReachedByTabAndPressedByItsKeys)
{
    auto* box = window_->add<ButtonBox>("txtFile", kPlace);
    int presses = 0;
    // The lambda counts every press of the box's button.
    box->setButtonAction([&] { ++presses; });
    place(before_);
    QTest::keyClick(before_, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), box);
    // Box and button are two stops: Tab goes from the box to its button before it reaches after_.
    QTest::keyClick(box, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), box->button()) << "the button follows its box";
    QTest::keyClick(box->button(), Qt::Key_Return);
    QTest::keyClick(box->button(), Qt::Key_Space);
    EXPECT_EQ(presses, 2) << "Enter and the space bar press it";
    QTest::keyClick(box->button(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after_);
    QTest::keyClick(after_, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), box->button()) << "Shift+Tab comes back to it";

    // Back in the box, Enter follows the rule and does not press the button, so presses stays at
    // 2.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), after_) << "Enter in the box moves on to the next control";
    EXPECT_EQ(presses, 2);
    box->setFocus();
    // A mouse press runs the action but does not take the focus from the box.
    QTest::mouseClick(box->button(), Qt::LeftButton);
    EXPECT_EQ(presses, 3);
    EXPECT_EQ(QApplication::focusWidget(), box) << "a click leaves the focus in the box";
}

TEST_F(EnterRule, EnterInTheLastControlWrapsToTheFirst)
{
    place(before_);
    after_->setFocus();
    // The keypad's Enter counts as Enter; after_ is the last stop, so the focus wraps round to
    // before_.
    QTest::keyClick(after_, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), before_);
}

TEST_F(EnterRule, WithTheRuleOffEnterStays)
{
    place(before_);
    // Turned off after place has set the focus; TearDown turning it off again does no harm.
    setEnterMovesFocus(false);
    QTest::keyClick(before_, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), before_);
}

TEST_F(EnterRule, ShiftEnterIsNotTheRule)
{
    place(before_);
    // Only Enter with no Shift follows the rule.
    QTest::keyClick(before_, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before_);
}

TEST_F(EnterRule, ControlsThatTakeNoFocusAreSkipped)
{
    // Added between before_ and after_ but disabled, so Enter passes over it.
    auto* disabled = window_->add<TextBox>("txtOff", QRect(10, 50, 100, 24));
    disabled->setEnabled(false);
    place(before_);
    QTest::keyClick(before_, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), after_);
}

TEST_F(EnterRule, TheControlsOwnEnterActionRunsFirst)
{
    bool ran = false;
    // ran becomes true only if the line edit's own returnPressed handler is called while the focus
    // is still on before_, that is, before the rule moves it.
    QObject::connect(before_, &QLineEdit::returnPressed,
                     [&] { ran = QApplication::focusWidget() == before_; });
    place(before_);
    QTest::keyClick(before_, Qt::Key_Return);
    EXPECT_TRUE(ran);
    EXPECT_EQ(QApplication::focusWidget(), after_);
}

} // namespace
} // namespace curvix::kit
