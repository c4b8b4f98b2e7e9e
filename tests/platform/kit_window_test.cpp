/*
 * Exercises the kit's windows, which are defined by name, filled with named controls and made
 * visible to lookups once `endDefinition` is called. A window's outer size must match the outer
 * size it was defined with, its client area is that size less the frame, and it cannot be resized.
 * Windows occupy slots in a table, where a new window takes the first empty slot. A modal window's
 * `activate` blocks in a nested loop until the window is released or closed. Controls of windows
 * made again share palettes, so they draw with the same palette cache keys, and a main window's
 * hot keys run only while that window is active.
 */
#include "platform/kit/button.h"
#include "platform/kit/choices.h"
#include "platform/kit/label.h"
#include "platform/kit/metrics.h"
#include "platform/kit/style.h"
#include "platform/kit/textbox.h"
#include "platform/kit/window.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComplex>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace curvix::kit
{
namespace
{

// Defines a window and releases it at the end of the test, so that names never leak between tests.
struct Defined {
    // `name` is declared after `window`, so it is initialised from the window that was just
    // defined; swapping the two fields would make it read an uninitialised pointer.
    explicit Defined(WindowDefinition definition) : window(Window::define(definition)) {}
    ~Defined()
    {
        // Releases the window only while the table still maps the name to it. A test that released
        // or redefined the window itself leaves nothing for the destructor to do.
        if (kit::window(name) == window)
            window->release();
        // Delivers pending deferred deletions, so objects scheduled for deletion during the test
        // are gone before the next test defines the same names.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Window* operator->() const { return window; }
    Window* window;
    std::string name = window->name();
};

// `w` and `h` are the outer size, frame included, and the parameterised frame cases below check
// exactly that.
WindowDefinition definition(const std::string& name, int w, int h, Frame frame = Frame::Caption,
                            WindowKind kind = WindowKind::Modal)
{
    WindowDefinition s;
    s.name = name;
    s.width = w;
    s.height = h;
    s.frame = frame;
    s.kind = kind;
    return s;
}

struct FrameCase {
    Frame frame;
    QSize outer;
    QSize client;
};

void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.outer.width() << "x" << c.outer.height() << " frame " << int(c.frame);
}

class FrameMetricsTest : public ::testing::TestWithParam<FrameCase>
{
};

// For example, `Caption` at 980x655 gives a 972x624 client area, which is 8 narrower and 31 lower.
// `CaptionNoSystemMenu` at 350x115 loses the same 8x31, and `None` loses nothing.
TEST_P(FrameMetricsTest, OuterSizeLessTheFrameIsTheClientArea)
{
    const FrameCase& c = GetParam();
    Defined w(definition("WinSized", c.outer.width(), c.outer.height(), c.frame));
    EXPECT_EQ(w->size(), c.client);
    EXPECT_EQ(w->outerSize(), c.outer);
    // Equal minimum and maximum sizes keep the window at its defined size.
    EXPECT_EQ(w->minimumSize(), c.client) << "fixed size";
    EXPECT_EQ(w->maximumSize(), c.client);
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameMetricsTest,
                         ::testing::Values(FrameCase{Frame::Caption, {980, 655}, {972, 624}},
                                           FrameCase{Frame::Caption, {560, 170}, {552, 139}},
                                           FrameCase{Frame::CaptionNoSystemMenu, {350, 115}, {342, 84}},
                                           FrameCase{Frame::None, {350, 90}, {350, 90}}));

TEST(FrameMetrics, MainWindowHoldsItsLowestControlsAndTheStatusBar)
{
    // The main window's buttons end at row 600 and its table at column 963.
    const QSize client = QSize(980, 655) - QSize(kFrameExtraWidth, kFrameExtraHeight);
    // The client height left above the status bar must still reach the lowest buttons.
    EXPECT_GE(client.height() - kStatusBarHeight, 600);
    EXPECT_GE(client.width(), 963);
}

TEST(WindowNames, ControlsAreFoundWithoutRegardToCase)
{
    Defined w(definition("WinGra", 980, 655, Frame::Caption, WindowKind::Main));
    auto* field = w->add<TextBox>("txtCalc1", QRect(90, 500, 500, 24));
    auto* caption = w->add<Label>("L_Y1", QRect(60, 500, 40, 24));
    w.window->endDefinition();

    EXPECT_EQ(window("wingra"), w.window);
    EXPECT_EQ(window("WINGRA"), w.window);
    // Both window names and control names are compared without regard to case.
    EXPECT_EQ((control<TextBox>("WinGra", "txtcalc1")), field);
    EXPECT_EQ((control<TextBox>("wingra", "TXTCALC1")), field);
    EXPECT_EQ((control<Label>("WinGra", "l_y1")), caption);
    // A name found under a different control type gives null instead of a wrongly typed pointer.
    EXPECT_EQ((control<Label>("WinGra", "txtCalc1")), nullptr) << "a control of another kind";
    EXPECT_EQ((control<TextBox>("WinGra", "txtCalc3")), nullptr);
    EXPECT_EQ((control<TextBox>("WinOther", "txtCalc1")), nullptr);
    // Geometry is given relative to the client area, not to the outer frame.
    EXPECT_EQ(field->geometry(), QRect(90, 500, 500, 24)) << "client coordinates";
    // The name comes back as it was spelled when the control was added, not as it was looked up.
    EXPECT_EQ(w->controlName(field), "txtCalc1");
}

TEST(WindowNames, ControlsKeepTheirOrderOfCreationAsTabOrder)
{
    Defined w(definition("WinTabs", 400, 300));
    std::vector<QWidget*> made = {
        w->add<TextBox>("a", QRect(0, 0, 50, 20)), w->add<Label>("b", QRect(0, 30, 50, 20)),
        w->add<TextBox>("c", QRect(0, 60, 50, 20)), w->add<Button>("d", QRect(0, 90, 50, 20))};
    // `controls()` lists every control in order of creation, including labels.
    EXPECT_EQ(w->controls(), made);
    // The focus chain of the window visits the focusable ones in the same order.
    std::vector<QWidget*> chain;
    // Walks the focus chain from the window until it comes back round to the window. Label "b" has
    // no tab focus and so drops out.
    for (QWidget* x = w.window->nextInFocusChain(); x != w.window; x = x->nextInFocusChain())
        if (x->focusPolicy() & Qt::TabFocus)
            chain.push_back(x);
    EXPECT_EQ(chain, (std::vector<QWidget*>{made[0], made[2], made[3]}));
}

TEST(WindowNames, ReleasedWindowIsGoneAndItsNameFree)
{
    Window* first = Window::define(definition("WinOnce", 300, 200));
    first->endDefinition();
    first->release();
    // `first` is still queried after `release`, so the test relies on release hiding the window
    // and unregistering its name without destroying the object at once.
    EXPECT_EQ(window("WinOnce"), nullptr);
    EXPECT_TRUE(first->isHidden());
    Defined second(definition("WinOnce", 300, 200));
    EXPECT_EQ(window("winonce"), second.window);
}

TEST(WindowNames, DefiningAnExistingNameReleasesTheOldWindow)
{
    Window* old = Window::define(definition("WinTwice", 300, 200));
    old->endDefinition();
    Defined fresh(definition("WinTwice", 300, 200));
    // The old window is released rather than left alive under a name that now belongs to another
    // window.
    EXPECT_TRUE(old->isReleased());
    EXPECT_EQ(window("WinTwice"), fresh.window);
}

TEST(WindowNames, DefiningWindowIsTheOneBetweenDefineAndEnd)
{
    Defined w(definition("WinDef", 300, 200));
    // `definingWindow` is set from `define` until `endDefinition`; tests that never call
    // `endDefinition` leave it pointing at their window.
    EXPECT_EQ(definingWindow(), w.window);
    w->endDefinition();
    EXPECT_EQ(definingWindow(), nullptr);
}

// The window table keeps slots: a released (or destroyed) window leaves its slot empty until the
// next window defined takes the first empty one. Each step is "+name" (define), "-name" (release)
// or "~name" (destroy without releasing).
struct SlotCase {
    const char* title;
    std::vector<std::string> steps;
    std::vector<std::string> table; ///< the names by slot, empty slots at the end left out
};

void PrintTo(const SlotCase& c, std::ostream* os)
{
    *os << c.title;
}

class WindowTableTest : public ::testing::TestWithParam<SlotCase>
{
  protected:
    // Releases every window a case left open, so the next case starts from an empty table.
    void TearDown() override
    {
        for (Window* w : windows())
            w->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_P(WindowTableTest, ANewWindowTakesTheFirstEmptySlot)
{
    // Any window leaked by an earlier test would shift the slots and break the expected tables.
    ASSERT_TRUE(windows().empty());
    for (const std::string& step : GetParam().steps) {
        const std::string name = step.substr(1);
        // The first character selects the action and the rest is the window name.
        if (step[0] == '+')
            Window::define(definition(name, 200, 100))->endDefinition();
        else if (step[0] == '-')
            window(name)->release();
        else
            delete window(name);
    }
    // `windowNames` yields one entry per slot, with an empty string for an empty slot. Trailing
    // empty slots are dropped so that the expected tables can leave them out.
    std::vector<std::string> table = windowNames();
    while (!table.empty() && table.back().empty())
        table.pop_back();
    EXPECT_EQ(table, GetParam().table);

    std::vector<std::string> open;
    for (const Window* w : windows())
        open.push_back(w->name());
    std::vector<std::string> named = GetParam().table;
    // Without the empty slots, the names must equal the open windows in slot order. In "slots
    // filled in turn", the table goes from A,B,C through A,"",C and "","",C to D,"",C. E then
    // fills slot 1 and F appends slot 3.
    named.erase(std::remove(named.begin(), named.end(), std::string()), named.end());
    EXPECT_EQ(open, named) << "the windows in slot order";
    for (const std::string& name : named)
        EXPECT_NE(window(name), nullptr) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WindowTableTest,
    ::testing::Values(
        SlotCase{"released first slot taken", {"+A", "+B", "+C", "-A", "+D"}, {"D", "B", "C"}},
        SlotCase{"empty slot kept", {"+A", "+B", "+C", "-B"}, {"A", "", "C"}},
        SlotCase{"first of two empty slots", {"+A", "+B", "+C", "-B", "-A", "+D"}, {"D", "", "C"}},
        SlotCase{
            "slots filled in turn", {"+A", "+B", "+C", "-B", "-A", "+D", "+E", "+F"}, {"D", "E", "C", "F"}},
        SlotCase{"same name defined again", {"+A", "+B", "+C", "+B"}, {"A", "B", "C"}},
        SlotCase{"destroyed window", {"+A", "+B", "~A", "+C"}, {"C", "B"}}));

TEST(WindowFrame, CaptionedMainWindowHasMinimizeButNoMaximizeBox)
{
    // A main window with a caption gets a system menu and a minimize box but never a maximize box,
    // which fits its fixed size.
    WindowDefinition s = definition("WinFlags", 980, 655, Frame::Caption, WindowKind::Main);
    s.minimizeBox = true;
    s.caption = "Curvix-QR (v4.2)";
    Defined w(s);
    const Qt::WindowFlags f = w->windowFlags();
    EXPECT_TRUE(f & Qt::WindowTitleHint);
    EXPECT_TRUE(f & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w->windowTitle(), "Curvix-QR (v4.2)");
}

TEST(WindowPlacement, CenterPutsTheOuterRectangleInTheMiddle)
{
    Defined w(definition("WinCentre", 400, 300));
    w->center();
    const QScreen* s = QGuiApplication::primaryScreen();
    const QRect full = s->geometry(), work = s->availableGeometry();
    // Horizontally the window is centred on the whole screen, vertically on the available area. On
    // a 1920x1080 screen at the origin, with an available area 1040 high at y 0, a 400x300 window
    // lands at (760, 370).
    EXPECT_EQ(w->pos(), QPoint(full.x() + (full.width() - 400) / 2, work.y() + (work.height() - 300) / 2));
}

TEST(ModalWindow, ActivateRunsANestedLoopUntilReleased)
{
    test::Watchdog watchdog(5000);
    Window* main = Window::define(definition("WinMain", 600, 400, Frame::Caption, WindowKind::Main));
    main->endDefinition();
    Window* dialog = Window::define(definition("WinDialog", 300, 200));
    auto* ok = dialog->add<Button>("ButOk", QRect(10, 10, 80, 25));
    ok->setText("Ok");
    bool pressed = false;
    ok->setAction([&] {
        pressed = true;
        dialog->release();
    });
    // A window defined while a main window exists is parented to it.
    EXPECT_EQ(dialog->parentWidget(), main) << "owned by the main window";
    bool modalWhileOpen = false;
    // The callback runs once the dialog is shown modally. Clicking Ok runs the action, whose
    // `release` ends the nested loop of `activate`.
    test::whenModal([&](QWidget* modal) {
        modalWhileOpen = modal == dialog && openModalWindow() == dialog;
        QTest::mouseClick(test::findButton(modal, "ButOk"), Qt::LeftButton);
    });
    // Returns only after the dialog has been released.
    dialog->activate();
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(modalWhileOpen);
    // Once the loop has ended, no modal window is recorded and the dialog's name is unregistered.
    EXPECT_EQ(openModalWindow(), nullptr);
    EXPECT_EQ(window("WinDialog"), nullptr);
    main->release();
}

TEST(ModalWindow, ClosingByTheWindowManagerReleasesIt)
{
    test::Watchdog watchdog(5000);
    Window* dialog = Window::define(definition("WinClose", 300, 200));
    dialog->add<TextBox>("txtA", QRect(10, 10, 80, 25));
    // Closing the window through the close event counts as releasing it, so `activate` returns and
    // the name is freed.
    test::closeWhenModal();
    dialog->activate();
    EXPECT_EQ(window("WinClose"), nullptr);
}

// Two boxes of the program's own kind, one after the other: each is recorded with its text and
// answered by a real click on its button, which releases it.
TEST(ModalWindow, EachBoxIsRecordedAndAnsweredByItsButton)
{
    test::Watchdog watchdog(5000);
    test::BoxRecorder recorder("Ok");
    for (const char* text : {"first", "second"}) {
        // Both iterations reuse the name "WinBox". The first box has been released by the time the
        // second is defined.
        Window* box = Window::define(definition("WinBox", 300, 200));
        box->add<Label>("lblMess", QRect(10, 10, 200, 25))->setText(text);
        box->add<Button>("ButOk", QRect(10, 50, 80, 25))->setText("Ok");
        // The lambda captures the window pointer by value, so each button releases its own box.
        box->find<Button>("ButOk")->setAction([box] { box->release(); });
        box->activate();
    }
    ASSERT_EQ(recorder.boxes().size(), 2u);
    EXPECT_EQ(recorder.boxes()[0].text, "first");
    EXPECT_EQ(recorder.boxes()[1].text, "second");
    EXPECT_EQ(recorder.boxes()[1].buttons, 1);
}

TEST(ModalWindow, FirstControlInTabOrderTakesTheFocus)
{
    test::Watchdog watchdog(5000);
    Window* dialog = Window::define(definition("WinFocus", 300, 200));
    dialog->add<Label>("lblA", QRect(10, 10, 80, 25));
    auto* first = dialog->add<TextBox>("txtB", QRect(10, 40, 80, 25));
    dialog->add<TextBox>("txtC", QRect(10, 70, 80, 25));
    QWidget* focused = nullptr;
    test::whenModal([&](QWidget* modal) {
        // The label comes first in creation order but takes no focus, so the focus lands on
        // "txtB".
        focused = modal->focusWidget();
        modal->close();
    });
    dialog->activate();
    EXPECT_EQ(focused, first);
}

// ---- the look of windows made again ------------------------------------------------------------

// The platform style as the kit's style hands it the complex controls: which palette, by its
// cache key (the name the style's cached pictures go by), each kind of control is drawn with.
class PaletteRecorder : public QProxyStyle
{
  public:
    // Records the cache key of the palette each complex control is drawn with, then draws exactly
    // as the wrapped style would.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        keys[control].insert(option->palette.cacheKey());
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    // It is mutable because the drawing override is const.
    mutable std::map<ComplexControl, std::set<qint64>> keys;
};

// A dialog as the program makes one: its own colour, a white spinner, a drop-down list and a list
// long enough for its scroll bar, each drawn through `style`.
void drawDialogWith(QStyle* style)
{
    WindowDefinition d = definition("WinLook", 300, 200);
    d.background = QColor(220, 220, 224);
    Defined w(d);
    auto* spinner = w->add<Spinner>("spnA", QRect(10, 10, 60, 23));
    QPalette white = spinner->palette();
    white.setColor(QPalette::Base, Qt::white);
    spinner->setPalette(white);
    auto* list = w->add<ComboBox>("cboA", QRect(10, 40, 60, 23));
    list->addItems({"bmp", "gif"});
    auto* entries = w->add<ListBox>("lstA", QRect(10, 70, 200, 80));
    // Forty entries overflow an 80-pixel-high list, so its vertical scroll bar gets drawn.
    entries->setEntries(QStringList(40, "entry"));
    for (QWidget* control : std::initializer_list<QWidget*>{spinner, list, entries->verticalScrollBar()})
        control->setStyle(style);
    // Rendering the window into a pixmap runs the draw calls without showing the window. `Defined`
    // then releases the window as the function returns, so each call makes a fresh window.
    w->grab();
}

TEST(WindowLook, AWindowMadeAgainDrawsItsComplexControlsWithThePalettesOfTheFirst)
{
    auto* recorder = new PaletteRecorder;
    Style style(recorder);
    drawDialogWith(&style);
    // Keeps the keys seen for the first window, so they can be compared after the later windows.
    const auto first = recorder->keys;
    for (QStyle::ComplexControl control : {QStyle::CC_SpinBox, QStyle::CC_ComboBox, QStyle::CC_ScrollBar})
        EXPECT_EQ(first.count(control), 1u) << "control " << control << " is drawn";
    for (int again = 0; again < 3; ++again)
        drawDialogWith(&style);
    // Three more windows add no new cache keys. The new controls draw with the first window's
    // palettes, so picture caches keyed by palette are reused instead of growing.
    EXPECT_EQ(recorder->keys, first) << "every opening draws with the palettes of the first";
}

TEST(WindowLook, PalettesOfOtherColoursStayApart)
{
    QPalette grey = QApplication::palette();
    grey.setColor(QPalette::Window, QColor(220, 220, 224));
    QPalette greyAgain = QApplication::palette();
    greyAgain.setColor(QPalette::Window, QColor(220, 220, 224));
    QPalette blue = grey;
    blue.setColor(QPalette::Base, QColor(128, 164, 196));
    // Palettes built separately compare equal but carry different cache keys, which is the case
    // `sharedPalette` has to merge.
    ASSERT_NE(grey.cacheKey(), greyAgain.cacheKey());
    EXPECT_EQ(sharedPalette(grey).cacheKey(), sharedPalette(greyAgain).cacheKey());
    EXPECT_NE(sharedPalette(grey).cacheKey(), sharedPalette(blue).cacheKey());
    // Sharing a palette changes its identity, never its colours.
    EXPECT_EQ(sharedPalette(blue), blue);
}

// The drop-down list and the check box bring styles of their own; the other controls and their
// scroll bars use the application's.
TEST(WindowLook, EveryControlOfAKitWindowIsDrawnByTheKitsStyle)
{
    Defined w(definition("WinStyled", 300, 200));
    const std::vector<QWidget*> controls = {
        w->add<Spinner>("spnA", QRect(10, 10, 60, 23)), w->add<ComboBox>("cboA", QRect(10, 40, 60, 23)),
        w->add<CheckBox>("chkA", QRect(10, 70, 60, 23)),
        w->add<ListBox>("lstA", QRect(10, 100, 200, 80))->verticalScrollBar()};
    for (QWidget* control : controls)
        EXPECT_NE(qobject_cast<Style*>(control->style()), nullptr) << control->metaObject()->className();
}

TEST(HotKey, RunsWhileItsWindowIsActive)
{
    Defined w(definition("WinHot", 300, 200, Frame::Caption, WindowKind::Main));
    auto* field = w->add<TextBox>("txtA", QRect(10, 10, 80, 25));
    int runs = 0;
    w->addHotKey(QKeySequence(Qt::Key_F1), [&] { ++runs; });
    w->show();
    w->activateWindow();
    // Hot keys depend on the window being active, so the test waits until the window manager has
    // activated it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window));
    field->setFocus();
    // The key is sent to the text box, not to the window, to show that a focused editor does not
    // swallow the hot key.
    QTest::keyClick(field, Qt::Key_F1);
    EXPECT_EQ(runs, 1) << "also while the focus is in a text box";
}

} // namespace
} // namespace curvix::kit

namespace curvix::kit
{
namespace
{

TEST(HotKey, DoesNothingWhileADialogIsInFront)
{
    test::Watchdog watchdog(5000);
    Window* main = Window::define(definition("WinHotMain", 300, 200, Frame::Caption, WindowKind::Main));
    int runs = 0;
    main->addHotKey(QKeySequence(Qt::Key_F1), [&] { ++runs; });
    main->endDefinition();
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    Window* dialog = Window::define(definition("WinHotDialog", 200, 100));
    auto* field = dialog->add<TextBox>("txtA", QRect(10, 10, 80, 25));
    // F1 goes both to the dialog's text box and to the dialog itself, and neither may reach the
    // main window's hot key while the dialog is modal.
    test::whenModal([&](QWidget* modal) {
        QTest::keyClick(field, Qt::Key_F1);
        QTest::keyClick(modal, Qt::Key_F1);
        modal->close();
    });
    dialog->activate();
    EXPECT_EQ(runs, 0);
    // The main window is released by hand because it is not held by a `Defined`.
    main->release();
}

} // namespace
} // namespace curvix::kit
