/*
 * Tests the main window as the wingra code builds it and as start-up leaves it: frame and control
 * geometry, fonts and colours, captions, tooltips, Tab and Enter order, the focus-driven NFUN
 * switch, the masked bound and step boxes, formula-field input filtering, the table's rows and the
 * graph picture. The MainWindow fixture extends test::WinGraWindow, which supplies window,
 * controls and state; tests reach widgets by name through control<T>(), which the placement list
 * shows is case-blind. The two parameterized suites build a fresh window for each table entry, and
 * their PrintTo overloads make failures report the control name. Checks that depend on a got-focus
 * handler move the focus with focus(), which drains pending events before returning.
 */
#include "app/wingra.h"

#include "platform/kit/kit.h"
#include "resources/resources.h"
#include "tests/support/wingrawindow.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace curvix
{
namespace
{

// The main window, shown and active, as start-up leaves it, with the table holding the focus.
class MainWindow : public test::WinGraWindow
{
  protected:
    // Puts the focus on Grid1 after the base set-up, so every test starts from the table; the Tab
    // walk and the NFUN steps both count on that starting point.
    void SetUp() override
    {
        // Must come first, so the window and its controls exist before one of them is focused.
        test::WinGraWindow::SetUp();
        controls.Grid1->setFocus();
    }

    /// Gives the control the focus as a click or Tab would, so its got-focus action runs.
    void focus(const char* name)
    {
        QWidget* c = control<QWidget>(name);
        c->setFocus(Qt::TabFocusReason);
        // Focus-in handling arrives through the event loop; without draining it here, checks made
        // right after could see the state from before the handler ran.
        QApplication::processEvents();
    }

    QString focusedName() const
    {
        // Maps the focus widget back to its control name, so the focus sequences below compare
        // names rather than widget pointers.
        return QString::fromStdString(window->controlName(QApplication::focusWidget()));
    }
};

TEST_F(MainWindow, IsFixedAtItsOuterSizeWithCaptionBackgroundAndIcon)
{
    EXPECT_EQ(window->outerSize(), QSize(980, 655));
    // The outer size includes the kit frame allowance, so the client area is 980 minus
    // kFrameExtraWidth across and 655 minus kFrameExtraHeight down.
    EXPECT_EQ(window->size(), QSize(980 - kit::kFrameExtraWidth, 655 - kit::kFrameExtraHeight));
    // Equal minimum and maximum sizes are what pin the window at one size, together with the
    // missing maximize button.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->windowTitle(), QString("Curvix-QR (v4.2)"));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(210, 212, 216));
    EXPECT_FALSE(window->windowIcon().isNull());
    // The kit registry must resolve the name "wingra" to this same window object.
    EXPECT_EQ(kit::window("wingra"), window);
}

// One expected control placement: the control's name and its geometry relative to its parent.
struct Placement {
    const char* name;
    QRect geometry;
};

// gtest finds this overload by argument-dependent lookup and uses it to print a failing parameter
// as the control name instead of a dump of its bytes.
void PrintTo(const Placement& p, std::ostream* out)
{
    *out << p.name;
}

// Joins the fixture with the parameter interface, so each placement runs against its own freshly
// set-up window.
class MainWindowControl : public MainWindow, public ::testing::WithParamInterface<Placement>
{
};

TEST_P(MainWindowControl, StandsAtItsPositionAndSize)
{
    const Placement& p = GetParam();
    QWidget* c = control<QWidget>(p.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->geometry(), p.geometry) << p.name;
    // LblLineV lies wholly left of the client area, at x -10, yet must still count as visible.
    EXPECT_TRUE(c->isVisible()) << p.name;
}

// Test names join the index and the name, for example 25_TXTCALC1 for the last entry, so the
// upper-case lookup gets a case of its own beside 10_txtCalc1.
INSTANTIATE_TEST_SUITE_P(
    Controls, MainWindowControl,
    ::testing::Values(Placement{"GraphArea", {10, 10, 640, 480}}, Placement{"lblL1", {660, 10, 303, 1}},
                      Placement{"lblH1", {660, 11, 51, 19}}, Placement{"lblHX", {712, 11, 70, 19}},
                      Placement{"lblHY1", {783, 11, 80, 19}}, Placement{"lblHY2", {864, 11, 80, 19}},
                      Placement{"lblH2", {945, 11, 18, 19}}, Placement{"Grid1", {660, 30, 303, 460}},
                      Placement{"Label_5", {660, 493, 300, 25}}, Placement{"L_Y1", {60, 500, 40, 24}},
                      Placement{"txtCalc1", {90, 500, 500, 24}}, Placement{"L_Y2", {60, 530, 40, 24}},
                      Placement{"txtCalc2", {90, 530, 500, 24}}, Placement{"txtDia1", {190, 570, 90, 25}},
                      Placement{"Label_7", {280, 575, 50, 24}}, Placement{"txtDia2", {330, 570, 90, 25}},
                      Placement{"Label_8", {455, 575, 30, 24}}, Placement{"txtStep", {485, 570, 80, 25}},
                      Placement{"ButParam", {661, 525, 150, 35}}, Placement{"ButFun", {812, 525, 150, 35}},
                      Placement{"ButCreate", {661, 565, 150, 35}}, Placement{"ButSave", {812, 565, 150, 35}},
                      Placement{"LblPoint1", {10, 10, 40, 15}}, Placement{"LblPoint2", {10, 10, 40, 15}},
                      Placement{"LblLineV", {-10, 10, 1, 1}},
                      // Case-blind, as other commands address it.
                      Placement{"TXTCALC1", {90, 500, 500, 24}}),
    [](const auto& info) { return std::to_string(info.index) + "_" + info.param.name; });

TEST_F(MainWindow, ItsControlsByNameAreTheOnesBuildingItGave)
{
    // Looks every control up again by name; equality with the pointers kept at build time shows
    // the lookup returns the built widgets, not new ones.
    const WinGraControls found = winGraControls(*window);
    EXPECT_EQ(found.txtCalc1, controls.txtCalc1);
    EXPECT_EQ(found.txtStep, controls.txtStep);
    EXPECT_EQ(found.ButCreate, controls.ButCreate);
    EXPECT_EQ(found.LblLineV, controls.LblLineV);
    EXPECT_EQ(found.StatusBar, controls.StatusBar);
}

TEST(MainWindowControls, AMissingControlFailsLoudlyNamingIt)
{
    kit::WindowDefinition definition;
    definition.name = "WinBare";
    definition.width = 200;
    definition.height = 100;
    // A window with only two controls, so the by-name lookup has to fail no later than Grid1.
    kit::Window* bare = kit::Window::define(definition);
    bare->add<kit::Picture>(wingra::GraphArea, QRect(0, 0, 10, 10));
    // A control of another type under a right name counts as missing too.
    bare->add<kit::Label>(wingra::Grid1, QRect(0, 0, 10, 10));
    bare->endDefinition();
    try {
        winGraControls(*bare);
        // Reached only if the lookup returned normally instead of throwing.
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& error) {
        // Any logic_error passes as long as its message contains the name Grid1.
        EXPECT_NE(std::string(error.what()).find("Grid1"), std::string::npos) << error.what();
    }
    // Runs both after a normal return and after a caught logic_error.
    bare->release();
}

TEST_F(MainWindow, IntervalCaptionSizesItselfToItsText)
{
    auto* label = control<kit::Label>("Label_A1");
    EXPECT_EQ(label->pos(), QPoint(125, 575));
    EXPECT_EQ(label->text(), QString::fromUtf8("Интервал"));
    // Label_A1 is left out of the placement list because its width follows its text: within 2
    // pixels of the text's advance in the label's own font.
    EXPECT_NEAR(label->width(), label->fontMetrics().horizontalAdvance(label->text()), 2);
    EXPECT_EQ(label->height(), 24);
}

TEST_F(MainWindow, StatusBarFillsTheBottomWithItsThreeItems)
{
    auto* bar = control<kit::StatusBar>("StatusBar");
    ASSERT_NE(bar, nullptr);
    // The bar spans the whole client width and sits flush with the bottom, kStatusBarHeight high.
    EXPECT_EQ(bar->geometry(),
              QRect(0, window->height() - kit::kStatusBarHeight, window->width(), kit::kStatusBarHeight));
    EXPECT_GE(bar->y(), 600); // below the lowest buttons
    ASSERT_EQ(bar->itemCount(), 3);
    // Items are numbered from 1, so item(1) is the leftmost of the three.
    EXPECT_EQ(bar->item(1)->text(), QString::fromUtf8(" F1 - Описание программы "));
    EXPECT_EQ(bar->item(2)->text(), QString());
    // Item 3 shows state.CWWW2 padded with one blank on each side.
    EXPECT_EQ(bar->item(3)->text(), QString::fromStdString(" " + state.CWWW2 + " "));
    EXPECT_EQ(bar->item(3)->width(), 192);
    EXPECT_EQ(bar->item(2)->width(), 492);
    // right() is x plus width minus 1, so this puts the 192-pixel item 3 flush against the bar's
    // right edge.
    EXPECT_EQ(bar->item(3)->geometry().right(), bar->width() - 1);
    EXPECT_EQ(bar->item(1)->x(), 0);
    EXPECT_EQ(bar->item(1)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(bar->item(3)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(bar->item(1)->font().underline());
}

// Expected font size in points, boldness and text colour for one control.
struct Look {
    const char* name;
    int points;
    bool bold;
    QColor text;
};

void PrintTo(const Look& l, std::ostream* out)
{
    *out << l.name;
}

class MainWindowLook : public MainWindow, public ::testing::WithParamInterface<Look>
{
};

TEST_P(MainWindowLook, HasItsFontAndTextColour)
{
    const Look& l = GetParam();
    QWidget* c = control<QWidget>(l.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(kit::fontPoints(c->font()), l.points) << l.name;
    EXPECT_EQ(c->font().bold(), l.bold) << l.name;
    // Line edits draw their text in the Text role, while labels use WindowText, so a control that
    // is a QLineEdit is checked in Text and any other in WindowText.
    const QPalette::ColorRole role = qobject_cast<QLineEdit*>(c) ? QPalette::Text : QPalette::WindowText;
    EXPECT_EQ(c->palette().color(role), l.text) << l.name;
}

// Names alone serve as test names here because no control appears twice in this list.
INSTANTIATE_TEST_SUITE_P(
    Fonts, MainWindowLook,
    ::testing::Values(Look{"lblH1", 10, true, {128, 128, 128}}, Look{"lblHX", 10, true, {0, 0, 0}},
                      Look{"lblHY1", 10, true, {0, 124, 0}}, Look{"lblHY2", 10, true, {0, 0, 148}},
                      Look{"L_Y1", 12, true, {0, 124, 0}}, Look{"L_Y2", 12, true, {0, 0, 148}},
                      Look{"txtCalc1", 12, false, {0, 124, 0}}, Look{"txtCalc2", 12, false, {0, 0, 148}},
                      Look{"Label_5", 10, false, {64, 64, 64}}, Look{"LblPoint1", 8, false, {255, 0, 0}},
                      Look{"Grid1", 8, false, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The five headings are centred on both axes; Label_5 and Label_7 are centred across but sit at
// the top.
TEST_F(MainWindow, LabelsAreCentredAcrossAndOnlyTheHeadingsAlsoDown)
{
    const struct {
        const char* name;
        Qt::Alignment alignment;
    } cases[] = {{"lblH1", Qt::AlignCenter},
                 {"lblHX", Qt::AlignCenter},
                 {"lblHY1", Qt::AlignCenter},
                 {"lblHY2", Qt::AlignCenter},
                 {"lblH2", Qt::AlignCenter},
                 {"Label_5", Qt::AlignHCenter | Qt::AlignTop},
                 {"Label_7", Qt::AlignHCenter | Qt::AlignTop}};
    for (const auto& c : cases)
        EXPECT_EQ(control<QLabel>(c.name)->alignment(), c.alignment) << c.name;
}

TEST_F(MainWindow, CommandButtonsShowTheirCaptionAndPictureInDarkGrey)
{
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"ButParam", "  Параметры"},
                   {"ButFun", "  Вставить"},
                   {"ButCreate", "  Построить"},
                   {"ButSave", "  Сохранить"}};
    for (const auto& b : buttons) {
        auto* button = control<kit::Button>(b.name);
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption)) << b.name;
        EXPECT_EQ(kit::fontPoints(button->font()), 12) << b.name;
        EXPECT_EQ(button->picture().size(), QSize(24, 24)) << b.name;
        // text() and font() say nothing about colour, so the button is rendered and searched for
        // any pixel of exactly {64,64,64}, which shows the caption colour reached the paint.
        const QImage face = button->grab().toImage();
        bool darkGrey = false;
        // Both loops stop at the first matching pixel.
        for (int y = 0; y < face.height() && !darkGrey; ++y)
            for (int x = 0; x < face.width() && !darkGrey; ++x)
                darkGrey = QColor(face.pixel(x, y)) == QColor(64, 64, 64);
        EXPECT_TRUE(darkGrey) << b.name << ": no caption pixel in {64,64,64}";
    }
}

TEST_F(MainWindow, SignBetweenTheBoundsReadsAtMostChiAtMost)
{
    auto* sign = control<QLabel>("Label_7");
    EXPECT_EQ(sign->text(), QString::fromUtf8("≤  Χ  ≤"));
    EXPECT_EQ(kit::fontPoints(sign->font()), 10);
    // Drawn, not left blank by a font without these characters.
    const QImage shown = sign->grab().toImage();
    // Counts pixels with a grey level below 100; more than 20 of them means glyphs were drawn.
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            dark += qGray(shown.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
}

TEST_F(MainWindow, ToolTipsNameWhatEachFieldHolds)
{
    const struct {
        const char* name;
        const char* tip;
    } cases[] = {{"txtCalc1", "Ввод выражения функции 1"},
                 {"txtCalc2", "Ввод выражения функции 2"},
                 {"txtDia1", "Нижняя граница аргумента"},
                 {"txtDia2", "Верхняя граница аргумента"},
                 {"txtStep", "Шаг изменения  аргумента"}};
    for (const auto& c : cases)
        EXPECT_EQ(control<QWidget>(c.name)->toolTip(), QString::fromUtf8(c.tip)) << c.name;
}

TEST_F(MainWindow, TabWalksTheControlsInTheirOrderFromTheTable)
{
    // Grid1 starts the walk, since SetUp focused it.
    const QStringList order{"Grid1",   "txtCalc1", "txtCalc2", "txtDia1",   "txtDia2",
                            "txtStep", "ButParam", "ButFun",   "ButCreate", "ButSave"};
    QStringList seen{focusedName()};
    // Runs order.size() times, 10 presses, so seen ends with 11 names: the ten controls and Grid1
    // again after wrapping.
    for (int i = 1; i < order.size() + 1; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << focusedName();
    }
    EXPECT_EQ(seen, order + QStringList{"Grid1"});
}

TEST_F(MainWindow, EnterMovesTheFocusFromEachTextEntryToTheNextControl)
{
    focus("txtCalc1");
    QStringList seen{focusedName()};
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        seen << focusedName();
    }
    // Five Enter presses from txtCalc1 pass through the five entries and land on ButParam, the
    // control that follows txtStep in the Tab order.
    EXPECT_EQ(seen, (QStringList{"txtCalc1", "txtCalc2", "txtDia1", "txtDia2", "txtStep", "ButParam"}));
}

TEST_F(MainWindow, FormulaCaptionOfTheLastFocusedFieldIsLargerAndNfunFollowsIt)
{
    auto* y1 = control<kit::Label>("L_Y1");
    auto* y2 = control<kit::Label>("L_Y2");
    // The steps run in order and each depends on the one before: NFUN and the 14-point caption
    // change only when a formula field gains the focus, so focusing txtDia1 or ButSave keeps what
    // the previous field set.
    const struct {
        const char* focus;
        int y1Points, y2Points, nfun;
    } steps[] = {
        {"Grid1", 12, 12, 1},                            // before either field had the focus
        {"txtCalc2", 12, 14, 2}, {"txtDia1", 12, 14, 2}, // leaving the fields changes nothing
        {"txtCalc1", 14, 12, 1}, {"ButSave", 14, 12, 1}, {"txtCalc2", 12, 14, 2},
    };
    for (const auto& s : steps) {
        focus(s.focus);
        EXPECT_EQ(y1->fontSize(), s.y1Points) << s.focus;
        EXPECT_EQ(y2->fontSize(), s.y2Points) << s.focus;
        EXPECT_EQ(state.NFUN, s.nfun) << s.focus;
    }
    // The enlarged caption keeps its bold weight.
    EXPECT_TRUE(y2->font().bold());
}

TEST_F(MainWindow, SetnfunAnswersTheFieldNumber)
{
    // SETNFUN returns the field's number and resizes the captions just as focusing the field does.
    EXPECT_EQ(SETNFUN(controls, "txtCalc2"), 2);
    EXPECT_EQ(control<kit::Label>("L_Y2")->fontSize(), 14);
    // The lower-case name still matches txtCalc1, and it shrinks L_Y2 back to 12 points.
    EXPECT_EQ(SETNFUN(controls, "txtcalc1"), 1);
    EXPECT_EQ(control<kit::Label>("L_Y1")->fontSize(), 14);
    EXPECT_EQ(control<kit::Label>("L_Y2")->fontSize(), 12);
}

TEST_F(MainWindow, NumericBoxesShowTheirStartValuesByTheirMasks)
{
    const struct {
        const char* name;
        const char* shown;
        const char* value;
    } boxes[] = {
        {"txtDia1", "   -2.00", "-2.00"}, {"txtDia2", "    2.00", "2.00"}, {"txtStep", "  0.10", "0.10"}};
    for (const auto& b : boxes) {
        auto* box = control<kit::MaskedBox>(b.name);
        EXPECT_EQ(box->text(), QString(b.shown)) << b.name;
        // numericBoxValue parses the box text into a DECNUM, and DNTEXT gives it back without the
        // padding.
        const DECNUM v = numericBoxValue(*box);
        EXPECT_EQ(v.decimals, 2u) << b.name;
        EXPECT_EQ(DNTEXT(v), b.value) << b.name;
    }
}

// What the plot command reads is the number the box shows, after the keys a user presses: the point
// stays where the mask has it, a comma is the point, and a paste types what it holds.
TEST_F(MainWindow, BoundAndStepBoxesReadTheNumberTheyShow)
{
    const struct {
        const char* name;
        std::function<void(QWidget*)> keys;
        const char* value;
    } cases[] = {
        {"txtDia1",
         [](QWidget* box) {
             // In a shown text such as "   12.00", End and two Left keys leave the caret just
             // after the point, so the Backspace falls on the point, which has to stay.
             QTest::keyClicks(box, "12");
             QTest::keyClick(box, Qt::Key_End);
             QTest::keyClick(box, Qt::Key_Left);
             QTest::keyClick(box, Qt::Key_Left);
             QTest::keyClick(box, Qt::Key_Backspace);
         },
         "12.00"},
        {"txtDia2", [](QWidget* box) { QTest::keyClicks(box, "3,5"); }, "3.50"},
        {"txtStep",
         [](QWidget* box) {
             QApplication::clipboard()->setText("0,25");
             QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
         },
         "0.25"},
        {"txtDia1",
         [](QWidget* box) {
             // A whole number pasted in gets the mask's two decimals, 42.00.
             QApplication::clipboard()->setText("42");
             QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
         },
         "42.00"},
        // Undo gives back the number shown before the change.
        {"txtDia1",
         [](QWidget* box) {
             // Relies on the case before it, which left 42.00 in txtDia1.
             QTest::keyClicks(box, "12");
             QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
         },
         "42.00"},
        // A blank is refused and the digit after it begins the new number.
        {"txtDia2", [](QWidget* box) { QTest::keyClicks(box, " 5"); }, "5.00"},
        // A paste that is no number changes nothing.
        {"txtDia2",
         [](QWidget* box) {
             // The box still holds 5.00 from the case before, and each of these three pastes must
             // leave it there.
             for (const char* paste : {"\u22125", "1e5", "1.2.3"}) {
                 QApplication::clipboard()->setText(QString::fromUtf8(paste));
                 QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
             }
         },
         "5.00"},
    };
    // The cases share the boxes and do not reset them, so their order matters.
    for (const auto& c : cases) {
        auto* box = control<kit::MaskedBox>(c.name);
        focus(c.name);
        c.keys(box);
        // Moving the focus away first lets any lost-focus handling run before the value is read.
        focus("Grid1");
        const DECNUM v = numericBoxValue(*box);
        EXPECT_EQ(DNTEXT(v), c.value) << c.name;
        EXPECT_EQ(v.decimals, 2u) << c.name;
    }
}

// Typed characters the code page lacks are refused one by one; a paste that holds one is refused
// whole: "2−x" with the minus sign of typesetting would otherwise be plotted as 2·x.
TEST_F(MainWindow, FormulaFieldsTakeOnlyWhatWindows1251Holds)
{
    for (const char* name : {"txtCalc1", "txtCalc2"}) {
        auto* field = control<kit::TextBox>(name);
        focus(name);
        // Each character is sent as a raw key event carrying its text; 中 is dropped on its own
        // while x, + and Ж are kept.
        for (const QChar c : QString::fromUtf8("x中+Ж")) { // keys QTest cannot name
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &key);
        }
        EXPECT_EQ(field->value(), QString::fromUtf8("x+Ж")) << name;
        // Each paste holds one character outside the code page, so the whole paste is refused and
        // the field keeps x+Ж.
        for (const char* refused : {"2\u2212x", "+x中"}) {
            QApplication::clipboard()->setText(QString::fromUtf8(refused));
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(field->value(), QString::fromUtf8("x+Ж")) << name << ' ' << refused;
        }
        // A paste that fits the code page is inserted at the caret, after the earlier text.
        QApplication::clipboard()->setText("-2");
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->value(), QString::fromUtf8("x+Ж-2")) << name;
    }
}

TEST_F(MainWindow, NumericBoxPutsTheCaretAtItsStartOnFocus)
{
    for (const char* name : {"txtDia1", "txtDia2", "txtStep"}) {
        auto* box = control<kit::MaskedBox>(name);
        // Puts the caret at the end first, so a 0 after focusing shows that the focus handler
        // moved it.
        box->setCursorPosition(box->text().size());
        focus(name);
        EXPECT_EQ(box->cursorPosition(), 0) << name;
        focus("Grid1");
    }
}

TEST_F(MainWindow, TableShowsOneThousandAndOneEmptyRowsWithTheFirstSelected)
{
    auto* grid = control<kit::Grid>("Grid1");
    // Rows are numbered 1 to 1001; value() is the selected row, here the first.
    EXPECT_EQ(grid->itemCount(), 1001);
    EXPECT_EQ(grid->value(), 1);
    // The first, a middle and the last row each hold four empty cells.
    for (int row : {1, 500, 1001})
        EXPECT_EQ(grid->item(row), std::vector<QString>(4)) << row;
}

TEST_F(MainWindow, TableAsksTheRowsOfAgrid1AndAnswersEmptyBeyondThem)
{
    auto* grid = control<kit::Grid>("Grid1");
    state.AGRID1 = {{"  1", "-2.0", "4.00", " "}, {"  2", "-1.9", "3.61", " "}};
    // The table answers from state.AGRID1 as it is when asked, so rows assigned after set-up show
    // at once.
    EXPECT_EQ(grid->item(2), (std::vector<QString>{"  2", "-1.9", "3.61", " "}));
    // The row count is still the old one here; rows AGRID1 no longer has come back empty.
    EXPECT_EQ(grid->item(3), std::vector<QString>(4));
    // Only the count changes here; it does not affect what item() answers.
    grid->setItemCount(2);
    EXPECT_EQ(grid->itemCount(), 2);
}

TEST_F(MainWindow, FormulaFieldsStopAt255Characters)
{
    auto* field = control<kit::TextBox>("txtCalc1");
    focus("txtCalc1");
    // A 300-character paste is cut to 255 rather than refused.
    QApplication::clipboard()->setText(QString(300, 'x'));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text().size(), 255);
    // Once the field is full, further typing adds nothing.
    QTest::keyClicks(field, "yz");
    EXPECT_EQ(field->text().size(), 255);
}

TEST_F(MainWindow, FormulaFieldsFollowTheInsertToggleAndSelectAllWithCtrlA)
{
    auto* field = control<kit::TextBox>("txtCalc2");
    focus("txtCalc2");
    QTest::keyClicks(field, "x^2");
    field->setCursorPosition(0);
    QTest::keyClicks(field, "2");
    // With the toggle at its default, the digit is inserted at the caret.
    EXPECT_EQ(field->text(), QString("2x^2"));

    // The toggle is set through kit, not on the field, so it is set back to true before the test
    // ends to keep it from reaching later tests.
    kit::setInsertToggle(false);
    QTest::keyClicks(field, "3");
    EXPECT_EQ(field->text(), QString("23^2")); // a digit overwrites the character after the caret
    QTest::keyClicks(field, "(");
    EXPECT_EQ(field->text(), QString("23(^2")); // other characters are inserted
    kit::setInsertToggle(true);

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A selects the whole text, so the selection equals the text.
    EXPECT_EQ(field->selectedText(), field->text());
}

TEST_F(MainWindow, MarkerStartsEmptyOutsideTheGraph)
{
    EXPECT_TRUE(control<QLabel>("LblPoint1")->text().isEmpty());
    EXPECT_TRUE(control<QLabel>("LblPoint2")->text().isEmpty());
    // The vertical marker line shows as its red background.
    EXPECT_EQ(control<QWidget>("LblLineV")->palette().color(QPalette::Window), QColor(255, 0, 0));
}

TEST_F(MainWindow, GraphAreaShowsTheTitlePicture)
{
    auto* graph = control<kit::Picture>("GraphArea");
    EXPECT_EQ(graph->picture(), QString("GRATIT"));
    const QImage shown = graph->pixmap().toImage();
    // The picture fills the 640 by 480 of GraphArea's placement.
    ASSERT_EQ(shown.size(), QSize(640, 480));
    // A fixed colour at the top-left corner shows that the picture was loaded rather than left
    // blank.
    EXPECT_EQ(QColor(shown.pixel(0, 0)), QColor(128, 164, 197));
}

} // namespace
} // namespace curvix
