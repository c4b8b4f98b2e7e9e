/*
 * Checks each kind of kit control against two tables of lambdas. ActionRule builds a control in a
 * shown, active window, sets its action twice and fires the event once with simulated input; it
 * expects only the second action to run, and nothing at all once the action has been cleared.
 * ControlValue writes a value with setControlValue and expects controlValue to read back the
 * listed value, the same value the control's own typed reader gives. The fixture's spare text box
 * lets the focus move away, so that got-focus events can fire again.
 */
#include "formula/decnum.h"
#include "platform/kit/button.h"
#include "platform/kit/choices.h"
#include "platform/kit/grid.h"
#include "platform/kit/label.h"
#include "platform/kit/textbox.h"
#include "platform/kit/value.h"
#include "platform/kit/window.h"
#include "tests/support/activemainwindow.h"

#include <QApplication>
#include <QDate>
#include <QTest>
#include <QTime>
#include <functional>
#include <gtest/gtest.h>

namespace curvix::kit
{
namespace
{

// A shown, active window holding the control under test and a text box to take the focus away.
class ControlFixture : public ::testing::Test
{
  protected:
    // The spare box is added before any test adds its control, and it lies below the shared place.
    void SetUp() override { other_ = window_->add<TextBox>("txtOther", QRect(10, 250, 100, 24)); }
    void show()
    {
        ASSERT_TRUE(main_.showActive());
        // Focus moves away only after the window is active, so a got-focus trigger has a real
        // change of focus to report.
        other_->setFocus();
    }
    test::ActiveMainWindow main_{"WinActions", 400, 300};
    // Initialised from main_, which must therefore stay declared above it, since members are
    // initialised in declaration order.
    Window* window_ = main_.window();
    TextBox* other_ = nullptr;
};

// ---- every set-action replaces the one before -----------------------------------------------

using Action = std::function<void()>;

// A kind of control: how to make it, how to set its action, how to make the event happen once.
struct ActionKind {
    // make adds the control to the window; setAction installs a handler, and an empty one clears
    // it; trigger makes the event happen once, either with simulated input or by a direct call.
    const char* name;
    std::function<QWidget*(Window*)> make;
    std::function<void(QWidget*, Action)> setAction;
    std::function<void(QWidget*)> trigger;
};

void PrintTo(const ActionKind& k, std::ostream* os)
{
    *os << k.name;
}

template <class T> T* as(QWidget* w)
{
    // Unchecked cast: the widget must come from the make of the same row.
    return static_cast<T*>(w);
}

// Every control in both tables is placed here, clear of the spare text box.
const QRect kPlace(10, 10, 200, 100);

// Each trigger is meant to cause exactly one event: key up steps the spinner, key down moves the
// combo box to another entry, and the check box is clicked 6 pixels in from its left edge, halfway
// down.
const ActionKind kActionKinds[] = {
    {"ButtonPressed", [](Window* w) { return w->add<Button>("ButOk", kPlace); },
     [](QWidget* c, Action a) { as<Button>(c)->setAction(std::move(a)); },
     [](QWidget* c) { QTest::mouseClick(c, Qt::LeftButton); }},
    {"LabelClicked", [](Window* w) { return w->add<Label>("lblItem", kPlace); },
     [](QWidget* c, Action a) { as<Label>(c)->setClickAction(std::move(a)); },
     [](QWidget* c) { QTest::mouseClick(c, Qt::LeftButton); }},
    {"SpinnerChanged", [](Window* w) { return w->add<Spinner>("spnPen", kPlace); },
     [](QWidget* c, Action a) { as<Spinner>(c)->setChangeAction(std::move(a)); },
     [](QWidget* c) { QTest::keyClick(c, Qt::Key_Up); }},
    {"ComboBoxChanged",
     [](Window* w) {
         auto* c = w->add<ComboBox>("cboMime", kPlace);
         c->addItems({"bmp", "jpg", "png"});
         return c;
     },
     [](QWidget* c, Action a) { as<ComboBox>(c)->setChangeAction(std::move(a)); },
     [](QWidget* c) { QTest::keyClick(c, Qt::Key_Down); }},
    {"CheckBoxChanged", [](Window* w) { return w->add<CheckBox>("ChkVL", kPlace); },
     [](QWidget* c, Action a) { as<CheckBox>(c)->setChangeAction(std::move(a)); },
     [](QWidget* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2)); }},
    {"RadioGroupChanged",
     [](Window* w) {
         auto* g = w->add<RadioGroup>("rgUg", kPlace);
         g->setOptions({"one", "two"}, {.optionWidth = 90});
         // Starts at option 1, so the first trigger has a different option to click.
         g->setValue(1);
         return g;
     },
     [](QWidget* c, Action a) { as<RadioGroup>(c)->setChangeAction(std::move(a)); },
     [](QWidget* c) {
         auto* g = as<RadioGroup>(c);
         // Clicks whichever option is not selected: with value 1 it clicks option 2, and on the
         // second trigger, the value now 2, it clicks option 1, so every trigger is a real change.
         QWidget* other = g->option(g->value() == 1 ? 2 : 1);
         QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(8, other->height() / 2));
     }},
    {"ListBoxDoubleClicked",
     [](Window* w) {
         auto* l = w->add<ListBox>("lstFun", kPlace);
         l->addEntry("sin(x)");
         return l;
     },
     [](QWidget* c, Action a) { as<ListBox>(c)->setDoubleClickAction(std::move(a)); },
     [](QWidget* c) {
         auto* l = as<ListBox>(c);
         const QPoint at = l->visualRect(l->model()->index(0, 0)).center();
         // A single click first selects the entry at the centre of row 0, then the double click
         // lands on the same point.
         QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
         QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
     }},
    {"GridRowChanged",
     [](Window* w) {
         auto* g = w->add<Grid>("Grid1", kPlace);
         g->setColumns({{50, Qt::AlignLeft, QColor(0, 0, 0)}});
         // Three rows, so that row 2, which the trigger selects, exists.
         g->setItemCount(3);
         return g;
     },
     [](QWidget* c, Action a) { as<Grid>(c)->setRowChangeAction(std::move(a)); },
     [](QWidget* c) { as<Grid>(c)->setValue(2); }},
    {"TextBoxGotFocus", [](Window* w) { return w->add<TextBox>("txtCalc1", kPlace); },
     [](QWidget* c, Action a) { as<TextBox>(c)->setGotFocusAction(std::move(a)); },
     [](QWidget* c) { c->setFocus(Qt::TabFocusReason); }},
    {"MaskedBoxGotFocus", [](Window* w) { return w->add<MaskedBox>("txtDia1", kPlace); },
     [](QWidget* c, Action a) { as<MaskedBox>(c)->setGotFocusAction(std::move(a)); },
     [](QWidget* c) { c->setFocus(Qt::TabFocusReason); }},
};

class ActionRule : public ControlFixture, public ::testing::WithParamInterface<ActionKind>
{
};

TEST_P(ActionRule, SettingAnActionReplacesThePreviousOne)
{
    const ActionKind& kind = GetParam();
    // The control is added before the window is shown, so it is shown with it.
    QWidget* control = kind.make(window_);
    show();
    int first = 0, second = 0;
    // Both lambdas capture the counters by reference, which outlive every trigger in this test.
    kind.setAction(control, [&] { ++first; });
    kind.setAction(control, [&] { ++second; });
    kind.trigger(control);
    // Delivers any queued events, so an action that runs after the trigger returns is still
    // counted.
    QApplication::processEvents();
    EXPECT_EQ(first, 0) << "the replaced action still ran";
    EXPECT_EQ(second, 1);
    // An empty function clears the action.
    kind.setAction(control, {});
    // Focus is taken away again so the got-focus kinds can fire a second time.
    other_->setFocus();
    kind.trigger(control);
    QApplication::processEvents();
    EXPECT_EQ(second, 1) << "an empty action leaves the control without one";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ActionRule, ::testing::ValuesIn(kActionKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- one way to read and write any control's value ------------------------------------------

struct ValueKind {
    // written goes to setControlValue; ownValue reads through the control's own typed getter, and
    // the test compares it with controlValue.
    const char* name;
    std::function<QWidget*(Window*)> make;
    QVariant written;
    QVariant read; // what controlValue gives afterwards
    std::function<QVariant(QWidget*)> ownValue;
};

void PrintTo(const ValueKind& k, std::ostream* os)
{
    *os << k.name;
}

const ValueKind kValueKinds[] = {
    {"TextBox", [](Window* w) { return w->add<TextBox>("txtCalc1", kPlace); }, QString(" x^2 "),
     QString(" x^2 "), [](QWidget* c) { return QVariant(as<TextBox>(c)->value()); }},
    {"MaskedBox",
     [](Window* w) {
         auto* b = w->add<MaskedBox>("txtStep", kPlace);
         // With this mask the written 8.657 is expected back as 8.66, two decimals, padded to six
         // characters with two leading spaces.
         b->setMask("999.99");
         return b;
     },
     QVariant::fromValue(DECNUM::fromDouble(8.657, 3)), QVariant::fromValue(DNVAL("  8.66")),
     [](QWidget* c) { return QVariant::fromValue(as<MaskedBox>(c)->value()); }},
    {"ComboBox",
     [](Window* w) {
         auto* c = w->add<ComboBox>("cboMime", kPlace);
         // Three entries; the value 3 is written and the same 3 is expected back.
         c->addItems({"bmp", "jpg", "png"});
         return c;
     },
     3, 3, [](QWidget* c) { return QVariant(as<ComboBox>(c)->value()); }},
    {"CheckBox", [](Window* w) { return w->add<CheckBox>("ChkVL", kPlace); }, true, true,
     [](QWidget* c) { return QVariant(as<CheckBox>(c)->value()); }},
    {"RadioGroup",
     [](Window* w) {
         auto* g = w->add<RadioGroup>("rgUg", kPlace);
         g->setOptions({"one", "two"}, {.optionWidth = 90});
         return g;
     },
     2, 2, [](QWidget* c) { return QVariant(as<RadioGroup>(c)->value()); }},
    {"ListBox",
     [](Window* w) {
         auto* l = w->add<ListBox>("lstFun", kPlace);
         for (const char* entry : {"a", "b", "c"})
             l->addEntry(entry);
         return l;
     },
     2, 2, [](QWidget* c) { return QVariant(as<ListBox>(c)->value()); }},
    {"Grid",
     [](Window* w) {
         auto* g = w->add<Grid>("Grid1", kPlace);
         g->setColumns({{50, Qt::AlignLeft, QColor(0, 0, 0)}});
         g->setItemCount(5);
         return g;
     },
     4, 4, [](QWidget* c) { return QVariant(as<Grid>(c)->value()); }},
    {"Spinner", [](Window* w) { return w->add<Spinner>("spnPen", kPlace); }, 5, 5,
     [](QWidget* c) { return QVariant(as<Spinner>(c)->value()); }},
    {"DateBox", [](Window* w) { return w->add<DateBox>("dDate", kPlace); }, QDate(2024, 2, 29),
     QDate(2024, 2, 29), [](QWidget* c) { return QVariant(as<DateBox>(c)->date()); }},
    {"TimeBox", [](Window* w) { return w->add<TimeBox>("tTime", kPlace); }, QTime(13, 45), QTime(13, 45),
     [](QWidget* c) { return QVariant(as<TimeBox>(c)->time()); }},
};

class ControlValue : public ControlFixture, public ::testing::WithParamInterface<ValueKind>
{
};

TEST_P(ControlValue, IsReadAndWrittenThroughTheControlsOwnValue)
{
    const ValueKind& kind = GetParam();
    QWidget* control = kind.make(window_);
    // The window is never shown in this test; values are written and read on hidden controls.
    ASSERT_TRUE(setControlValue(control, kind.written));
    EXPECT_EQ(controlValue(control), kind.read);
    // Comparing with the control's own reader keeps controlValue from passing merely by echoing
    // what was written.
    EXPECT_EQ(controlValue(control), kind.ownValue(control)) << "the same value as the control's own reader";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControlValue, ::testing::ValuesIn(kValueKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ControlValue, AControlWithoutAValueHasNone)
{
    // Null and a plain widget give an invalid QVariant, a widget of no known kind refuses a write,
    // and a spinner refuses text that is not a number.
    EXPECT_FALSE(controlValue(nullptr).isValid());
    QWidget plain;
    EXPECT_FALSE(controlValue(&plain).isValid());
    EXPECT_FALSE(setControlValue(&plain, 1));
    Spinner spinner;
    EXPECT_FALSE(setControlValue(&spinner, QString("not a number")));
}

} // namespace
} // namespace curvix::kit
