// The graph-parameters dialog on the real main window: opened by a real click on ButParam,
// driven through its real controls while its modal loop runs, left through its close event.
// Then what the parameters change: the marker at once, the graph, the table and the export
// only from the next plot or export.

#include "app/graphparam.h"

#include "app/movepoint.h"
#include "app/savegrahtml.h"
#include "tests/support/tempfolder.h"
#include "tests/support/wingrawindow.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <cmath>
#include <filesystem>
#include <set>

namespace curvix
{
namespace
{

namespace fs = std::filesystem;

/// The open dialog's controls as a user meets them, found by the names they carry.
struct Dialog {
    // The top-level dialog window handed over by the modal hook.
    QWidget* window = nullptr;
    kit::Spinner* spnPen = nullptr;
    kit::ComboBox* cboMime = nullptr;
    kit::TextBox* txtFName = nullptr;
    kit::CheckBox* ChkVL = nullptr;
    kit::CheckBox* ChkHL = nullptr;
    kit::CheckBox* ChkM = nullptr;
    kit::RadioGroup* rgUg = nullptr;

    // True only when every named control was found. withDialog runs its steps only then, so a
    // renamed or retyped control fails the test instead of dereferencing null.
    bool complete() const { return spnPen && cboMime && txtFName && ChkVL && ChkHL && ChkM && rgUg; }
};

// Each lookup matches both object name and type, so a control of another class under the same name
// yields null.
Dialog dialogOf(QWidget* window)
{
    Dialog d;
    d.window = window;
    d.spnPen = window->findChild<kit::Spinner*>("spnPen");
    d.cboMime = window->findChild<kit::ComboBox*>("cboMime");
    d.txtFName = window->findChild<kit::TextBox*>("txtFName");
    d.ChkVL = window->findChild<kit::CheckBox*>("ChkVL");
    d.ChkHL = window->findChild<kit::CheckBox*>("ChkHL");
    d.ChkM = window->findChild<kit::CheckBox*>("ChkM");
    d.rgUg = window->findChild<kit::RadioGroup*>("rgUg");
    return d;
}

// ---- what a user does to the controls ---------------------------------------------------------

void clickBox(QWidget* box)
{
    // Clicks 8 pixels in from the left edge at half height, which stays inside even the 90-pixel
    // radio options.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

/// Types the characters one key at a time; letters outside ASCII arrive as the text of a key.
void typeText(QWidget* field, const QString& text)
{
    for (const QChar ch : text) {
        // ASCII goes through keyClicks. Any other character is sent as a bare press and release
        // with no key code and the character as the event text.
        if (ch.unicode() < 128) {
            QTest::keyClicks(field, QString(ch));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &release);
    }
}

void selectAllAndType(QWidget* field, const QString& text)
{
    // Focus and Ctrl+A select the whole text, so what follows replaces it. An empty text is done
    // with Delete, which removes the selection.
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        typeText(field, text);
}

/// Opens the list, walks to the item with the arrow keys and takes it with Enter.
void chooseItem(kit::ComboBox* list, const QString& text)
{
    // A missing item fails here and returns from the helper before any key is sent.
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->showPopup();
    QAbstractItemView* view = list->view();
    // Keys are sent to the popup's view, so it has to be shown first.
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
    // Only one of the two loops runs, its count taken from the index when the list opened. For
    // example, from bmp at index 0 to gif at index 3 it presses Down three times.
    for (int at = list->currentIndex(); at < index; ++at)
        QTest::keyClick(view, Qt::Key_Down);
    for (int at = list->currentIndex(); at > index; --at)
        QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    // Enter takes the item and closes the popup. Waiting for that keeps the next change from
    // reaching a list that is still open.
    EXPECT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); }));
}

void chooseOption(kit::RadioGroup* group, int option)
{
    // Options are counted from 1: option 1 is degrees, option 2 radians.
    clickBox(group->option(option));
}

// ---- the fixture ------------------------------------------------------------------------------

class ParamDialog : public test::WinGraWindow
{
  protected:
    void SetUp() override
    {
        kit::setToolTipMaxWidth(500);
        test::WinGraWindow::SetUp();
        // Exports go to a GRAPH folder inside the test's own temporary folder, created up front,
        // so graphFiles sees only what this test writes.
        state.PATHGRAPH = folder.path().toStdString() + "/GRAPH/";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(state.PATHGRAPH)));
    }

    /// Presses ButParam with a real click; while the dialog is open, `steps` acts on it, then it
    /// is closed the way its close box closes it. True when the dialog opened.
    bool withDialog(const std::function<void(const Dialog&)>& steps)
    {
        bool opened = false;
        // The hook is set before the click because the click does not return until the dialog's
        // modal loop has ended. The steps run inside that loop.
        test::whenModal([&](QWidget* modal) {
            opened = true;
            // Focus and keys reach a window only once it is active.
            EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
            const Dialog d = dialogOf(modal);
            // A dialog lacking a control is still closed below, so the click returns and the test
            // can go on.
            if (d.complete())
                steps(d);
            else
                ADD_FAILURE() << "the dialog lacks a control";
            // close() goes through the close event as the close box does. Steps that already
            // closed the dialog are left alone.
            if (modal->isVisible())
                modal->close();
        });
        test::Watchdog watchdog(20000);
        QTest::mouseClick(control<QWidget>("ButParam"), Qt::LeftButton);
        // Pending events run first, so the dialog's release has taken effect before the check for
        // its name.
        QApplication::processEvents();
        EXPECT_EQ(kit::window(kParamWindowName), nullptr) << "the dialog is released when closed";
        // A window manager gives the activation back to the owner; the offscreen platform has none.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return opened;
    }

    // markerVisible and markerHidden are not opposites: when the three labels disagree, both
    // return false.
    bool markerVisible() const
    {
        for (const char* name : {"LblLineV", "LblPoint1", "LblPoint2"})
            if (!control<QWidget>(name)->isVisible())
                return false;
        return true;
    }

    bool markerHidden() const
    {
        for (const char* name : {"LblLineV", "LblPoint1", "LblPoint2"})
            if (control<QWidget>(name)->isVisible())
                return false;
        return true;
    }

    /// Where the marker line and the formula-1 label go for a row, from the positions of series 2.
    QRect expectedLine(int row) const
    {
        // Rows are 1-based while APOINTG[1] is 0-based. The line stands 10 pixels right of the
        // sample's column, starting at row 50, one pixel wide and 400 high.
        const GraphPosition p = *state.APOINTG[1][static_cast<std::size_t>(row) - 1];
        return QRect(static_cast<int>(p.column + 10), 50, 1, 400);
    }
    QRect expectedLabel1(int row) const
    {
        const GraphPosition p = *state.APOINTG[1][static_cast<std::size_t>(row) - 1];
        // For a sample at column 300, row 200, the label is 40 × 15 at (312, 210), two pixels
        // right of the line at column 310.
        return QRect(static_cast<int>(p.column + 12), static_cast<int>(p.row + 10), 40, 15);
    }

    std::set<std::string> graphFiles() const { return test::namesIn(fs::path(state.PATHGRAPH)); }
};

// ---- the window and its controls ---------------------------------------------------------------

struct ControlLook {
    const char* name;
    QRect geometry; ///< width 0: as wide as its text
    const char* text;
    const char* toolTip;
    bool white; ///< a white entry; else transparent on the window's colour
};

// Lets gtest print a case by its control name alone.
void PrintTo(const ControlLook& c, std::ostream* out)
{
    *out << c.name;
}

class ParamControl : public ParamDialog, public ::testing::WithParamInterface<ControlLook>
{
};

TEST_P(ParamControl, StandsAtItsPlaceWithItsTextToolTipAndColours)
{
    const ControlLook& c = GetParam();
    // The dialog is built without being shown or made modal, and is released at the end of the
    // test.
    const WinParamControls built = buildWinParam(state);
    QWidget* control = built.window->control(c.name);
    ASSERT_NE(control, nullptr) << c.name;
    // Width 0 marks a label sized to its text: its height must be 24 and its width within 2 pixels
    // of the text's advance.
    if (c.geometry.width() == 0) {
        auto* label = qobject_cast<kit::Label*>(control);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->pos(), c.geometry.topLeft());
        EXPECT_EQ(label->height(), 24);
        EXPECT_NEAR(label->width(), label->fontMetrics().horizontalAdvance(label->text()), 2);
    } else {
        EXPECT_EQ(control->geometry(), c.geometry);
    }
    // Only labels and buttons carry text here. Spinner, list and text box leave it empty, and
    // their cases give no text to compare.
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control))
        text = label->text();
    else if (auto* box = qobject_cast<QAbstractButton*>(control))
        text = box->text();
    if (c.text) {
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
    EXPECT_EQ(control->toolTip(), QString::fromUtf8(c.toolTip));
    EXPECT_EQ(kit::fontPoints(control->font()), 10);
    // The family is compared with what kit::font resolves for Arial, so a system that substitutes
    // another family still passes.
    EXPECT_EQ(control->font().family(), kit::font("Arial", 10).family());
    // White entries are checked on the Base role. Every other control must draw on the window
    // colour (220, 220, 224) without filling its own background.
    if (c.white) {
        EXPECT_EQ(control->palette().color(QPalette::Base), QColor(255, 255, 255));
    } else {
        EXPECT_FALSE(control->autoFillBackground());
        EXPECT_EQ(control->palette().color(QPalette::Window), QColor(220, 220, 224));
    }
    built.window->release();
}

// Each case is named after its control, and the labels' texts and tooltips are compared as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Controls, ParamControl,
    ::testing::Values(
        ControlLook{"Label_9", {30, 15, 150, 24}, "Толщина линии графика", "", false},
        ControlLook{"spnPen", {180, 15, 60, 23}, nullptr, "Толщина от 1-ой до 5-ти точек", true},
        ControlLook{"LblMime", {30, 40, 0, 24}, "Графический формат", "", false},
        ControlLook{"cboMime", {180, 40, 60, 23}, nullptr, "Формат выходного файла графика", true},
        ControlLook{"LblFNname", {30, 65, 0, 24}, "Имя файла", "", false},
        ControlLook{"txtFName", {180, 65, 60, 23}, nullptr, "Имя выходных файлов", true},
        ControlLook{"ChkVL", {270, 15, 250, 25}, " Показать вертикальные линии сетки", "", false},
        ControlLook{"ChkHL", {270, 40, 250, 25}, " Показать горизонтальные линии сетки", "", false},
        ControlLook{"ChkM", {270, 65, 250, 25}, " Показать маркер на графиках", "", false},
        ControlLook{"lbUg", {30, 100, 0, 24}, "Углы тригонометрических функций:", "", false},
        ControlLook{"rgUg", {270, 95, 180, 25}, nullptr, "Для тригонометрических функций", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParamDialog, ControlsComeInTheirOrderWithTheListsItemsAndTheOptionsSideBySide)
{
    const WinParamControls built = buildWinParam(state);
    std::vector<std::string> names;
    // controls() lists the controls in their order of definition, the same order the tab walk is
    // checked against.
    for (QWidget* c : built.window->controls())
        names.push_back(c->objectName().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"Label_9", "spnPen", "LblMime", "cboMime", "LblFNname",
                                               "txtFName", "ChkVL", "ChkHL", "ChkM", "lbUg", "rgUg"}));
    EXPECT_EQ(built.spnPen->minimum(), 1);
    EXPECT_EQ(built.spnPen->maximum(), 5);
    EXPECT_EQ(built.spnPen->singleStep(), 1);
    QStringList items;
    for (int i = 0; i < built.cboMime->count(); ++i)
        items << built.cboMime->itemText(i);
    EXPECT_EQ(items, (QStringList{"bmp", "jpg", "png", "gif"}));
    EXPECT_FALSE(built.cboMime->isEditable());
    EXPECT_EQ(built.txtFName->maxLength(), 255);
    EXPECT_TRUE(built.txtFName->cp1251Only()) << "the stem names the Windows-1251 page";
    ASSERT_EQ(built.rgUg->optionCount(), 2);
    const QWidget* degrees = built.rgUg->option(1);
    const QWidget* radians = built.rgUg->option(2);
    EXPECT_EQ(qobject_cast<const QRadioButton*>(degrees)->text(), QString::fromUtf8("в градусах"));
    EXPECT_EQ(qobject_cast<const QRadioButton*>(radians)->text(), QString::fromUtf8("в радианах"));
    // The two 90-pixel options stand side by side in the group at (270, 95): degrees at 270,
    // radians 90 further at 360.
    EXPECT_EQ(degrees->mapTo(built.window, QPoint(0, 0)), QPoint(270, 95));
    EXPECT_EQ(radians->mapTo(built.window, QPoint(0, 0)), QPoint(360, 95));
    EXPECT_EQ(degrees->width(), 90);
    EXPECT_EQ(radians->width(), 90);
    built.window->release();
}

TEST_F(ParamDialog, OpensWithTheDefaultsOfARun)
{
    const WinParamControls built = buildWinParam(state);
    EXPECT_EQ(built.spnPen->value(), 1);
    EXPECT_EQ(built.cboMime->currentText(), "bmp");
    EXPECT_EQ(built.txtFName->text(), "Graph");
    EXPECT_TRUE(built.ChkVL->isChecked());
    EXPECT_TRUE(built.ChkHL->isChecked());
    EXPECT_TRUE(built.ChkM->isChecked());
    EXPECT_EQ(built.rgUg->value(), kAngleRadians);
    built.window->release();
}

TEST_F(ParamDialog, IsAFixedModalWindowCentredOverTheMainWindowLeftOnlyByItsCloseBox)
{
    const bool opened = withDialog([&](const Dialog& d) {
        auto* w = qobject_cast<kit::Window*>(d.window);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->name(), kParamWindowName);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8("  Параметры графика"));
        EXPECT_EQ(w->outerSize(), QSize(560, 170));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        EXPECT_EQ(w->minimumSize(), w->maximumSize());
        const Qt::WindowFlags flags = w->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(w->palette().color(QPalette::Window), QColor(220, 220, 224));
        EXPECT_EQ(w->parentWidget(), window);
        EXPECT_EQ(QApplication::activeModalWidget(), w);
        const QRect screen = w->screen()->geometry();
        // Only the horizontal centre is checked, within a pixel: x plus half of the 560-pixel
        // width, 280, must meet the screen's centre.
        EXPECT_NEAR(w->x() + w->outerSize().width() / 2, screen.center().x(), 1);

        // No confirm or cancel button, and Escape does not leave it.
        EXPECT_TRUE(w->findChildren<QPushButton*>().isEmpty());
        EXPECT_EQ(w->focusWidget(), d.spnPen) << "the first control takes the focus";
        QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(w->isVisible());

        // Tab walks the controls in their order of definition.
        std::vector<QWidget*> walked;
        // Six presses from the spinner: five reach the single controls and the sixth lands on one
        // of the group's options, so only its ancestry is checked.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
            walked.push_back(w->focusWidget());
        }
        ASSERT_EQ(walked.size(), 6u);
        EXPECT_EQ(std::vector<QWidget*>(walked.begin(), walked.end() - 1),
                  (std::vector<QWidget*>{d.cboMime, d.txtFName, d.ChkVL, d.ChkHL, d.ChkM}));
        EXPECT_TRUE(d.rgUg->isAncestorOf(walked.back()));
    });
    EXPECT_TRUE(opened);
}

// ---- each control writes its element ------------------------------------------------------------

struct Change {
    // Shown through SCOPED_TRACE, so a failure names the change.
    const char* what;
    std::function<void(const Dialog&)> act;
    std::function<void(GraphParams&)> expect; ///< the elements after the act
};

TEST_F(ParamDialog, EachControlWritesItsElementAtEachChangeAndNothingElse)
{
    // The changes run in order on one open dialog, and each expect edits the running copy, so
    // values build up. The spinner goes 1, 2, 3, 5, stays 5 at its top, then drops to 4; the list
    // is counted from 1, Down from bmp giving jpg at 2.
    const std::vector<Change> changes = {
        {"spinner arrow up", [](const Dialog& d) { QTest::keyClick(d.spnPen, Qt::Key_Up); },
         [](GraphParams& p) { p.lineWidth = 2; }},
        {"spinner arrow up again", [](const Dialog& d) { QTest::keyClick(d.spnPen, Qt::Key_Up); },
         [](GraphParams& p) { p.lineWidth = 3; }},
        {"spinner typed 5", [](const Dialog& d) { selectAllAndType(d.spnPen, "5"); },
         [](GraphParams& p) { p.lineWidth = 5; }},
        {"spinner arrow up at the top", [](const Dialog& d) { QTest::keyClick(d.spnPen, Qt::Key_Up); },
         [](GraphParams&) {}},
        {"spinner arrow down", [](const Dialog& d) { QTest::keyClick(d.spnPen, Qt::Key_Down); },
         [](GraphParams& p) { p.lineWidth = 4; }},
        {"list: next item by key", [](const Dialog& d) { QTest::keyClick(d.cboMime, Qt::Key_Down); },
         [](GraphParams& p) { p.formatIndex = 2; }},
        {"list: gif from the opened list", [](const Dialog& d) { chooseItem(d.cboMime, "gif"); },
         [](GraphParams& p) { p.formatIndex = 4; }},
        {"list: png from the opened list", [](const Dialog& d) { chooseItem(d.cboMime, "png"); },
         [](GraphParams& p) { p.formatIndex = 3; }},
        {"name: one character erased",
         [](const Dialog& d) {
             // End puts the cursor after the last letter, so Backspace turns Graph into Grap.
             d.txtFName->setFocus();
             QTest::keyClick(d.txtFName, Qt::Key_End);
             QTest::keyClick(d.txtFName, Qt::Key_Backspace);
         },
         [](GraphParams& p) { p.fileStem = "Grap"; }},
        {"name: one character typed", [](const Dialog& d) { QTest::keyClicks(d.txtFName, "h"); },
         [](GraphParams& p) { p.fileStem = "Graph"; }},
        {"name: typed over with blanks around",
         [](const Dialog& d) { selectAllAndType(d.txtFName, QString::fromUtf8(" Кривая 1 ")); },
         [](GraphParams& p) { p.fileStem = " Кривая 1 "; }},
        {"name: emptied", [](const Dialog& d) { selectAllAndType(d.txtFName, ""); },
         [](GraphParams& p) { p.fileStem = ""; }},
        {"name: a paste with a character Windows-1251 lacks changes nothing",
         [](const Dialog& d) {
             QApplication::clipboard()->setText(QString::fromUtf8("Кривая\u22121"));
             QTest::keyClick(d.txtFName, Qt::Key_V, Qt::ControlModifier);
         },
         [](GraphParams&) {}},
        {"name: a paste of what Windows-1251 holds",
         [](const Dialog& d) {
             // The plain ASCII hyphen exists in Windows-1251, so this paste goes in whole.
             QApplication::clipboard()->setText(QString::fromUtf8("Кривая-1"));
             QTest::keyClick(d.txtFName, Qt::Key_V, Qt::ControlModifier);
         },
         [](GraphParams& p) { p.fileStem = "Кривая-1"; }},
        {"vertical lines off", [](const Dialog& d) { clickBox(d.ChkVL); },
         [](GraphParams& p) { p.verticalLines = false; }},
        {"horizontal lines off", [](const Dialog& d) { clickBox(d.ChkHL); },
         [](GraphParams& p) { p.horizontalLines = false; }},
        {"vertical lines on again", [](const Dialog& d) { clickBox(d.ChkVL); },
         [](GraphParams& p) { p.verticalLines = true; }},
        {"marker off", [](const Dialog& d) { clickBox(d.ChkM); },
         [](GraphParams& p) { p.markerShown = false; }},
        {"marker on by the space key", [](const Dialog& d) { QTest::keyClick(d.ChkM, Qt::Key_Space); },
         [](GraphParams& p) { p.markerShown = true; }},
        {"degrees", [](const Dialog& d) { chooseOption(d.rgUg, 1); },
         [](GraphParams& p) { p.angleUnit = kAngleDegrees; }},
        {"degrees again", [](const Dialog& d) { chooseOption(d.rgUg, 1); }, [](GraphParams&) {}},
        {"radians", [](const Dialog& d) { chooseOption(d.rgUg, 2); },
         [](GraphParams& p) { p.angleUnit = kAngleRadians; }},
    };
    // A value the dialog has no control for; the check inside the loop shows it is never written.
    state.APARGRA.insertMode = 3;
    GraphParams expected = state.APARGRA;
    withDialog([&](const Dialog& d) {
        for (const Change& change : changes) {
            SCOPED_TRACE(change.what);
            change.act(d);
            change.expect(expected);
            EXPECT_EQ(state.APARGRA.lineWidth, expected.lineWidth);
            EXPECT_EQ(state.APARGRA.formatIndex, expected.formatIndex);
            EXPECT_EQ(state.APARGRA.fileStem, expected.fileStem);
            EXPECT_EQ(state.APARGRA.verticalLines, expected.verticalLines);
            EXPECT_EQ(state.APARGRA.horizontalLines, expected.horizontalLines);
            EXPECT_EQ(state.APARGRA.markerShown, expected.markerShown);
            EXPECT_EQ(state.APARGRA.angleUnit, expected.angleUnit);
            EXPECT_EQ(state.APARGRA.insertMode, 3) << "the palette's element is not the dialog's";
        }
    });
    // Comparing the whole struct also covers elements the loop does not check one by one.
    EXPECT_EQ(state.APARGRA, expected) << "closing keeps every change";
}

TEST_F(ParamDialog, TheNameBoxTakesAtMost255Characters)
{
    withDialog([&](const Dialog& d) {
        // 300 characters are typed, but the box keeps 255 and only those reach the element.
        selectAllAndType(d.txtFName, QString(300, 'n'));
        EXPECT_EQ(state.APARGRA.fileStem, std::string(255, 'n'));
    });
}

TEST_F(ParamDialog, ReopeningShowsTheValuesLastSet)
{
    withDialog([&](const Dialog& d) {
        QTest::keyClick(d.spnPen, Qt::Key_Up);
        QTest::keyClick(d.spnPen, Qt::Key_Up);
        chooseItem(d.cboMime, "jpg");
        selectAllAndType(d.txtFName, "  my plot  ");
        clickBox(d.ChkHL);
        clickBox(d.ChkM);
        chooseOption(d.rgUg, 1);
    });
    const GraphParams set = state.APARGRA;
    withDialog([&](const Dialog& d) {
        // Two arrow presses from the default 1.
        EXPECT_EQ(d.spnPen->value(), 3);
        EXPECT_EQ(d.cboMime->currentText(), "jpg");
        EXPECT_EQ(d.txtFName->text(), "  my plot  ");
        EXPECT_TRUE(d.ChkVL->isChecked());
        EXPECT_FALSE(d.ChkHL->isChecked());
        EXPECT_FALSE(d.ChkM->isChecked());
        EXPECT_EQ(d.rgUg->value(), kAngleDegrees);
    });
    // A second opening that only looks must leave the values as the first one set them.
    EXPECT_EQ(state.APARGRA, set) << "opening and closing changes nothing";
}

struct TypedWidth {
    const char* keys; ///< typed over the spinner's whole text
    int stored;       ///< APARGRA[1] afterwards, from 3 at opening
};

class TypedLineWidth : public ParamDialog, public ::testing::WithParamInterface<TypedWidth>
{
};

// Worked through the cases: for -1 the minus is refused and the 1 stores 1. For 12 the 1 stores 1
// and the 2 is refused. For 2.5 only the 2 arrives, while 0, 6, 9, x and 99999 all leave 3.
TEST_P(TypedLineWidth, OnlyWholeNumbersFrom1To5EverReachTheElement)
{
    const TypedWidth& c = GetParam();
    // Starting from 3 rather than the default 1, a refused key shows as 3 staying put.
    state.APARGRA.lineWidth = 3;
    std::vector<int> seen;
    withDialog([&](const Dialog& d) {
        // Qt calls slots in connection order, so this one, connected after the dialog was built,
        // sees what any earlier handler of valueChanged stored.
        QObject::connect(d.spnPen, &QSpinBox::valueChanged, d.spnPen,
                         [&] { seen.push_back(state.APARGRA.lineWidth); });
        // The box is emptied first; an empty text must not store anything, as the case with no
        // keys shows.
        selectAllAndType(d.spnPen, "");
        for (const QChar key : QString::fromUtf8(c.keys)) {
            QTest::keyClicks(d.spnPen, QString(key));
            seen.push_back(state.APARGRA.lineWidth);
        }
        // Leaving the box stores nothing new either.
        QTest::keyClick(d.spnPen, Qt::Key_Tab);
        seen.push_back(state.APARGRA.lineWidth);
        // After leaving the box, its shown value and the stored element agree.
        EXPECT_EQ(d.spnPen->value(), state.APARGRA.lineWidth);
    });
    for (const int width : seen)
        EXPECT_TRUE(width >= 1 && width <= 5) << width;
    EXPECT_EQ(state.APARGRA.lineWidth, c.stored);
}

// A refused key leaves the text as it was: the minus of "-1" and the point of "2.5" never
// arrive, nor the second digit of "12".
INSTANTIATE_TEST_SUITE_P(Keys, TypedLineWidth,
                         ::testing::Values(TypedWidth{"", 3}, TypedWidth{"0", 3}, TypedWidth{"6", 3},
                                           TypedWidth{"9", 3}, TypedWidth{"-1", 1}, TypedWidth{"12", 1},
                                           TypedWidth{"2.5", 2}, TypedWidth{"4", 4}, TypedWidth{"x", 3},
                                           TypedWidth{"99999", 3}),
                         [](const auto& info) { return std::to_string(info.index); });

// ---- after the dialog has closed --------------------------------------------------------------

TEST_F(ParamDialog, SetsTheMarkersVisibilityAndPlacesItOnceAfterTheDialogIsGone)
{
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        // Plain widgets passed as the line and first value label start in the opposite visibility,
        // so the checks show GRAPHPARAM set them.
        QWidget line, value1;
        line.setVisible(!shown);
        value1.setVisible(!shown);
        int placements = 0;
        bool dialogGoneAtPlacement = false;
        test::whenModal([shown](QWidget* modal) {
            const Dialog d = dialogOf(modal);
            if (d.ChkM->isChecked() != shown)
                clickBox(d.ChkM);
            modal->close();
        });
        test::Watchdog watchdog(20000);
        // The third label is null. place records how often it runs and whether neither the dialog
        // window nor any modal widget remained at that moment.
        GRAPHPARAM(state, {.labels = {&line, &value1, nullptr}, .place = [&] {
                               ++placements;
                               dialogGoneAtPlacement =
                                   !kit::window(kParamWindowName) && !QApplication::activeModalWidget();
                           }});
        EXPECT_EQ(line.isVisible(), shown);
        EXPECT_EQ(value1.isVisible(), shown);
        EXPECT_EQ(placements, 1);
        EXPECT_TRUE(dialogGoneAtPlacement);
    }
}

TEST_F(ParamDialog, UntickingTheMarkerHidesItAndTickingItShowsItAtTheSelectedRowsSample)
{
    // Plots x^2 from -2 to 2 in steps of 0.1, then selects row 5 to place the marker.
    typeRequest("-2", "2", "0.1", "x^2");
    pressPlot();
    clickRow(5);
    ASSERT_TRUE(markerVisible());
    ASSERT_EQ(control<QWidget>("LblLineV")->geometry(), expectedLine(5));

    withDialog([&](const Dialog& d) {
        clickBox(d.ChkM);
        EXPECT_TRUE(markerVisible()) << "nothing changes while the dialog is open";
    });
    EXPECT_TRUE(markerHidden());

    clickRow(12);
    EXPECT_EQ(control<QWidget>("LblLineV")->geometry(), expectedLine(5)) << "a hidden marker stays";

    withDialog([&](const Dialog& d) {
        clickBox(d.ChkM);
        EXPECT_TRUE(markerHidden());
    });
    EXPECT_TRUE(markerVisible());
    // Ticking again places the marker at row 12, the row selected while it was hidden, and the
    // label shows that row's formula-1 value from column index 2.
    EXPECT_EQ(control<QWidget>("LblLineV")->geometry(), expectedLine(12));
    EXPECT_EQ(control<QWidget>("LblPoint1")->geometry(), expectedLabel1(12));
    EXPECT_EQ(control<kit::Label>("LblPoint1")->text().toStdString(), rowTexts(12)[2]);
}

TEST_F(ParamDialog, ClosingWithoutAChangeBeforeTheFirstPlotChangesNothingVisible)
{
    // The main window as seen, but for the pressed button's own face (hover, focus frame); the
    // click takes the focus from the table before the dialog opens.
    control<QWidget>("ButParam")->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    // Each grab paints the button's rectangle black, so both images leave out its face.
    const auto seen = [this] {
        QImage image = window->grab().toImage();
        QPainter(&image).fillRect(control<QWidget>("ButParam")->geometry(), Qt::black);
        return image;
    };
    const QImage before = seen();
    const QRect line = control<QWidget>("LblLineV")->geometry();
    withDialog([](const Dialog&) {});
    EXPECT_EQ(seen(), before);
    EXPECT_EQ(control<QWidget>("LblLineV")->geometry(), line);
    // Before any plot the value label has no text.
    EXPECT_EQ(control<kit::Label>("LblPoint1")->text(), "");
    // A default-constructed GraphParams equals the state, so the defaults were left as they were.
    EXPECT_EQ(state.APARGRA, GraphParams{});
}

// ---- the parameters at the next plot and the next export -----------------------------------------

bool isColour(QRgb pixel, int red, int green, int blue)
{
    return qRed(pixel) == red && qGreen(pixel) == green && qBlue(pixel) == blue;
}

/// Columns holding a run of at least 100 grid-grey pixels one under the other.
int greyVerticalLines(const QImage& graph)
{
    // Counts columns, not lines: a line two pixels wide counts twice. Grey stretches shorter than
    // 100 pixels, such as horizontal grid lines crossing a column, are ignored.
    int lines = 0;
    for (int x = 0; x < graph.width(); ++x) {
        int run = 0, longest = 0;
        for (int y = 0; y < graph.height(); ++y) {
            run = isColour(graph.pixel(x, y), 160, 160, 160) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        lines += longest >= 100;
    }
    return lines;
}

/// Label-grey pixels below the plot area, right of where the value labels stand: the x labels.
int xLabelPixels(const QImage& graph)
{
    int count = 0;
    for (int y = 440; y < graph.height(); ++y)
        for (int x = 90; x < graph.width(); ++x)
            count += isColour(graph.pixel(x, y), 64, 64, 64);
    return count;
}

/// Pixels of formula 2's colour in one column: a flat curve's thickness.
int thicknessAt(const QImage& graph, int column)
{
    // A horizontal curve crosses a column once, so the count equals the pen width in pixels: 1 at
    // width 1, 3 at width 3.
    int count = 0;
    for (int y = 0; y < graph.height(); ++y)
        count += isColour(graph.pixel(column, y), 0, 0, 148);
    return count;
}

TEST_F(ParamDialog, LineWidthGridAndAngleUnitWaitForTheNextPlot)
{
    // sin in radians, and a flat formula 2 whose thickness is the pen's.
    typeRequest("0", "90", "30", "sin(x)", "x*0+1");
    pressPlot();
    // Samples 0, 30, 60 and 90 give four rows.
    ASSERT_EQ(grid()->itemCount(), 4);
    const QImage before = shownGraph();
    const std::vector<std::string> row2 = rowTexts(2);
    // In radians sin(30) is about -0.988, shown as -0.99.
    EXPECT_EQ(row2[2], "-0.99");
    EXPECT_GT(greyVerticalLines(before), 0);
    EXPECT_GT(xLabelPixels(before), 0);
    // The column midway between the first two positions in APOINTG[2], where the flat curve runs
    // between samples.
    const int flatColumn = static_cast<int>((state.APOINTG[2][0]->column + state.APOINTG[2][1]->column) / 2);
    EXPECT_EQ(thicknessAt(before, flatColumn), 1);

    // Two presses take the pen from 1 to 3; vertical lines go off and degrees come in.
    withDialog([](const Dialog& d) {
        QTest::keyClick(d.spnPen, Qt::Key_Up);
        QTest::keyClick(d.spnPen, Qt::Key_Up);
        clickBox(d.ChkVL);
        chooseOption(d.rgUg, 1);
    });
    // Nothing is redrawn or recomputed while the parameters wait for the next plot.
    EXPECT_EQ(shownGraph(), before);
    EXPECT_EQ(rowTexts(2), row2);

    pressPlot();
    const QImage after = shownGraph();
    EXPECT_EQ(thicknessAt(after, flatColumn), 3);
    EXPECT_EQ(greyVerticalLines(after), 0);
    // With vertical lines off, the x labels are gone too.
    EXPECT_EQ(xLabelPixels(after), 0);
    // In degrees, sin of 0, 30, 60 and 90 gives 0.00, 0.50, 0.87 and 1.00.
    EXPECT_EQ(rowTexts(1)[2], "0.00");
    EXPECT_EQ(rowTexts(2)[2], "0.50");
    EXPECT_EQ(rowTexts(3)[2], "0.87");
    EXPECT_EQ(rowTexts(4)[2], "1.00");
}

TEST_F(ParamDialog, FormatAndStemNameTheNextExportAndAnEmptiedStemGivesGraph)
{
    typeRequest("-2", "2", "0.1", "x");
    pressPlot();
    withDialog([](const Dialog& d) {
        chooseItem(d.cboMime, "png");
        selectAllAndType(d.txtFName, "  my plot  ");
    });
    EXPECT_TRUE(graphFiles().empty()) << "the export waits for its button";
    EXPECT_EQ(state.APARGRA.fileStem, "  my plot  ");

    // The blanks around the stem are dropped in the file names: "  my plot  " gives my plot.html,
    // and the status text follows the page's path.
    EXPECT_EQ(pressSave().toStdString(), state.PATHGRAPH + "my plot.html - Сохранен!");
    EXPECT_EQ(graphFiles(), (std::set<std::string>{"my plot.png", "my plot.html"}));
    EXPECT_FALSE(QImage(QString::fromStdString(state.PATHGRAPH + "my plot.png")).isNull());

    // An emptied stem falls back to Graph, and the earlier files stay, making four.
    withDialog([](const Dialog& d) { selectAllAndType(d.txtFName, ""); });
    EXPECT_EQ(state.APARGRA.fileStem, "");
    EXPECT_EQ(pressSave().toStdString(), state.PATHGRAPH + "Graph.html - Сохранен!");
    EXPECT_EQ(graphFiles(),
              (std::set<std::string>{"my plot.png", "my plot.html", "Graph.png", "Graph.html"}));
}

} // namespace
} // namespace curvix
