/*
 * Lays out the main window's controls at fixed pixel positions, wires their actions to the shared
 * AppState, and can later recover the same controls by their registered names. buildWinGra defines
 * the window and adds each control through small helpers that set its font, colours and tooltip.
 * It collects typed pointers in a WinGraControls, lets bindActions attach focus, row-change and
 * button actions, and only then ends the definition. Every action captures the state by reference
 * and a copy of the controls struct, so the actions read whatever AppState holds when they run.
 * winGraControls rebuilds the struct from names and throws at the first control it cannot find
 * with the expected type.
 */
#include "app/wingra.h"

#include "app/drawgra.h"
#include "app/graphparam.h"
#include "app/movepoint.h"
#include "app/savegrahtml.h"
#include "app/standartfun.h"
#include "platform/desktop/shell.h"
#include "platform/kit/kit.h"

#include <QColor>

#include <stdexcept>

namespace curvix
{

namespace
{

const QColor kGrey(128, 128, 128);
const QColor kDarkGrey(64, 64, 64);
const QColor kRed(255, 0, 0);

// The sign between the two bounds: less-or-equal, two blanks, capital chi, two blanks,
// less-or-equal (the symbol font's A3h 20h 20h 43h 20h 20h A3h).
const char* const kBetweenBounds = "\u2264  \u03A7  \u2264";

// Each helper registers the control under `name`, which is how winGraControls and anything else
// addressing the window by name can find it again.
kit::Label* addLabel(kit::Window* w, const char* name, const QRect& geometry, const QString& text = {})
{
    auto* label = w->add<kit::Label>(name, geometry);
    label->setText(text);
    return label;
}

// Headings share row 11 and height 19, just below the one-pixel grey rule that lblL1 draws at row
// 10.
kit::Label* addHeading(kit::Window* w, const char* name, int column, int width, const QString& text,
                       const QColor& color)
{
    kit::Label* label = addLabel(w, name, QRect(column, 11, width, 19), text);
    label->setFont(kit::font("Arial", 10, {.bold = true}));
    label->setTextColor(color);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Formula fields start at column 90 and are 500 wide, and they accept at most 255 characters.
kit::TextBox* addFormulaField(kit::Window* w, const char* name, int row, const QColor& color,
                              const QString& toolTip)
{
    auto* field = w->add<kit::TextBox>(name, QRect(90, row, 500, 24));
    field->setFont(kit::font("Arial", 12));
    field->setTextColor(color);
    field->setMaxLength(255);
    field->setCp1251Only(true); // the page of values shows the formulas in Windows-1251
    kit::setToolTip(field, toolTip);
    return field;
}

kit::Label* addFormulaCaption(kit::Window* w, const char* name, int row, const QString& text,
                              const QColor& color)
{
    kit::Label* caption = addLabel(w, name, QRect(60, row, 40, 24), text);
    caption->setFont(kit::font("Arial", 12, {.bold = true}));
    caption->setTextColor(color);
    return caption;
}

// The got-focus action puts the cursor at position 0, so typing starts at the left of the mask and
// not where the click landed.
kit::MaskedBox* addNumericBox(kit::Window* w, const char* name, const QRect& geometry, const char* mask,
                              double value, const QString& toolTip)
{
    auto* box = w->add<kit::MaskedBox>(name, geometry);
    box->setFont(kit::font("Arial", 12));
    box->setMask(mask);
    box->setValue(value);
    kit::setToolTip(box, toolTip);
    box->setGotFocusAction([box] { box->setCursorPosition(0); });
    return box;
}

// Buttons are 150 by 35; the two columns 661 and 812 leave a one-pixel gap (661 + 150 + 1 = 812),
// and the rows 525 and 565 leave five pixels.
kit::Button* addCommandButton(kit::Window* w, const char* name, int column, int row, const QString& text,
                              const char* picture, const QColor& face)
{
    auto* button = w->add<kit::Button>(name, QRect(column, row, 150, 35));
    button->setText(text);
    button->setFont(kit::font("Arial", 12));
    button->setFaceColor(face);
    button->setTextColor(kDarkGrey);
    button->setPicture(picture);
    return button;
}

kit::Grid* addTable(kit::Window* w, AppState& state)
{
    // Starts at row 30 and is 303 wide, the same width as the rule and the heading row above it.
    auto* grid = w->add<kit::Grid>(wingra::Grid1, QRect(660, 30, 303, 460));
    grid->setFont(kit::font("Arial", 8));
    // Tab leaves the table for the next control instead of walking its cells.
    grid->setTabKeyNavigation(false);
    // The table keeps colours of its own, lighter than the formulas' colours.
    grid->setColumns({
        {50, Qt::AlignHCenter | Qt::AlignVCenter, kGrey},
        {70, Qt::AlignRight | Qt::AlignVCenter, QColor(0, 0, 0)},
        {80, Qt::AlignRight | Qt::AlignVCenter, QColor(0, 148, 0)},
        {80, Qt::AlignRight | Qt::AlignVCenter, QColor(0, 0, 164)},
    });
    // The query reads AGRID1 at call time through the captured reference, so a new plot only needs
    // a new item count, not a new query.
    grid->setQuery([&state](int row, int column) -> QString {
        // Rows beyond AGRID1 answer empty: while the plot command's warning box is open, the
        // table may still have the previous, larger row count.
        if (row < 1 || column < 1 || column > 4 || row > static_cast<int>(state.AGRID1.size()))
            return {};
        // Grid rows and columns are 1-based; for example, row 3, column 2 reads AGRID1[2][1].
        return QString::fromStdString(state.AGRID1[row - 1][column - 1]);
    });
    // The row count is taken from AGRID1 as it is at build time, and row 1 is selected.
    grid->setItemCount(static_cast<int>(state.AGRID1.size()));
    grid->setValue(1);
    return grid;
}

kit::StatusBar* addStatusBar(kit::Window* w, const AppState& state)
{
    auto* bar = w->add<kit::StatusBar>(wingra::StatusBar, QRect());
    bar->setFont(kit::font("Verdana", 10, {.underline = true}));
    // The three items are 300, 500 and 200 wide, and only the first and last respond to a click.
    bar->addItem(QString::fromUtf8(" F1 - Описание программы "), kRed, 300, openHelpFile);
    bar->addItem(QString(), QColor(0, 0, 0), 500);
    // The address is copied when the window is built, so a later change to CWWW2 does not change
    // what the third item opens.
    const QString address = QString::fromStdString(state.CWWW2);
    bar->addItem(" " + address + " ", QColor(0, 0, 255), 200, [address] { desktop::shellOpen(address); });
    bar->placeAtBottom();
    return bar;
}

// What the window's controls do; every action reaches the controls through `c`.
void bindActions(AppState& state, const WinGraControls& c)
{
    // Focusing either formula field makes it the current function, which is stored in NFUN, and
    // enlarges its caption; the field's name is the only input.
    c.txtCalc1->setGotFocusAction([&state, c] { state.NFUN = SETNFUN(c, wingra::txtCalc1); });
    c.txtCalc2->setGotFocusAction([&state, c] { state.NFUN = SETNFUN(c, wingra::txtCalc2); });
    // Every change of the selected table row moves the marker to that row through MOVEPOINT.
    c.Grid1->setRowChangeAction([&state, c] { MOVEPOINT(state, c); });

    // Once the parameters dialog has closed, the marker follows element 6 and is placed again.
    c.ButParam->setAction([&state, c] {
        GRAPHPARAM(state, {.labels = {c.LblLineV, c.LblPoint1, c.LblPoint2},
                           .place = [&state, c] { MOVEPOINT(state, c); }});
    });
    // The palette gets both formula fields, so it can write into either of them.
    c.ButFun->setAction([&state, c] { STANDARTFUN(state, {c.txtCalc1, c.txtCalc2}); });
    c.ButCreate->setAction([&state, c] { DRAWGRA(state, c); });
    c.ButSave->setAction([&state, c] { SAVEGRAHTML(state, c); });
}

// For example, a missing Grid1 gives the message "WinGra has no control Grid1 of its type".
template <class T> T* required(const kit::Window& window, const char* name)
{
    T* control = window.find<T>(name);
    if (!control)
        throw std::logic_error(std::string(kMainWindowName) + " has no control " + name + " of its type");
    return control;
}

} // namespace

WinGraControls buildWinGra(AppState& state)
{
    kit::WindowDefinition definition;
    definition.name = kMainWindowName;
    definition.kind = kit::WindowKind::Main;
    // For example, the name "A" and the version "1.2" give the caption "A (v1.2)".
    definition.caption = QString::fromStdString(state.CNAMEAPP + " (v" + state.CVER + ")");
    definition.width = 980;
    definition.height = 655;
    definition.frame = kit::Frame::Caption;
    definition.minimizeBox = true;
    definition.background = toQColor(state.ACLR[kBackgroundColour]);
    definition.font = kit::font("Arial", 10);
    definition.icon = "MAIN";

    WinGraControls c;
    kit::Window* w = kit::Window::define(definition);
    c.window = w;

    // The graph area ends at column 650 (10 + 640), leaving a ten-pixel gap before the table at
    // column 660.
    c.GraphArea = w->add<kit::Picture>(
        wingra::GraphArea, QRect(kGraphAreaColumn, kGraphAreaRow, kGraphAreaWidth, kGraphAreaHeight));
    c.GraphArea->setPicture(kTitlePicture);

    addLabel(w, wingra::lblL1, QRect(660, 10, 303, 1))->setBackgroundColor(kGrey);
    // The five heading widths plus a one-pixel gap after each of the first four add up to the
    // table's width: 660 + 51 + 1 = 712, then 783, 864, 945, and 945 + 18 = 963 = 660 + 303.
    addHeading(w, wingra::lblH1, 660, 51, QString::fromUtf8("№"), kGrey);
    addHeading(w, wingra::lblHX, 712, 70, "x", QColor(0, 0, 0));
    // The Y1 and Y2 headings use the same ACLRGRA colours as the formula captions and fields
    // below, so each column matches its formula.
    addHeading(w, wingra::lblHY1, 783, 80, "Y1", toQColor(state.ACLRGRA[0]));
    addHeading(w, wingra::lblHY2, 864, 80, "Y2", toQColor(state.ACLRGRA[1]));
    addHeading(w, wingra::lblH2, 945, 18, QString(), QColor(0, 0, 0));

    c.Grid1 = addTable(w, state);

    // The table ends at row 490 (30 + 460), and this caption starts just below it, at row 493.
    kit::Label* tableCaption = addLabel(w, wingra::Label_5, QRect(660, 493, 300, 25),
                                        QString::fromUtf8("Таблицы значений аргумента и функций"));
    tableCaption->setTextColor(kDarkGrey);
    tableCaption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    c.L_Y1 = addFormulaCaption(w, wingra::L_Y1, 500, "Y1", toQColor(state.ACLRGRA[0]));
    c.txtCalc1 = addFormulaField(w, wingra::txtCalc1, 500, toQColor(state.ACLRGRA[0]),
                                 QString::fromUtf8("Ввод выражения функции 1"));
    c.L_Y2 = addFormulaCaption(w, wingra::L_Y2, 530, "Y2", toQColor(state.ACLRGRA[1]));
    c.txtCalc2 = addFormulaField(w, wingra::txtCalc2, 530, toQColor(state.ACLRGRA[1]),
                                 QString::fromUtf8("Ввод выражения функции 2"));

    addLabel(w, wingra::Label_A1, QRect(125, 575, 120, 24), QString::fromUtf8("Интервал"))->fitToText();
    // The default interval runs from -2 to 2 with a step of 0.1, which is 40 steps.
    c.txtDia1 = addNumericBox(w, wingra::txtDia1, QRect(190, 570, 90, 25), "99999.99", -2.0,
                              QString::fromUtf8("Нижняя граница аргумента"));
    // The sign fills the gap between the two bound boxes: the lower box spans columns 190 to 280,
    // the sign 280 to 330, and the upper box 330 to 420.
    kit::Label* sign =
        addLabel(w, wingra::Label_7, QRect(280, 575, 50, 24), QString::fromUtf8(kBetweenBounds));
    // The installed symbol font keeps a symbol encoding that draws none of these characters;
    // a Unicode font stands in for it.
    sign->setFont(kit::font("DejaVu Sans", 10));
    sign->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    c.txtDia2 = addNumericBox(w, wingra::txtDia2, QRect(330, 570, 90, 25), "99999.99", 2.0,
                              QString::fromUtf8("Верхняя граница аргумента"));
    addLabel(w, wingra::Label_8, QRect(455, 575, 30, 24), QString::fromUtf8("Шаг"));
    c.txtStep = addNumericBox(w, wingra::txtStep, QRect(485, 570, 80, 25), "999.99", 0.1,
                              QString::fromUtf8("Шаг изменения  аргумента"));

    // All four command buttons share this one face colour, taken from ACLR.
    const QColor face = toQColor(state.ACLR[kFaceColour]);
    c.ButParam =
        addCommandButton(w, wingra::ButParam, 661, 525, QString::fromUtf8("  Параметры"), "TOOLS24", face);
    c.ButFun = addCommandButton(w, wingra::ButFun, 812, 525, QString::fromUtf8("  Вставить"), "DOWN24", face);
    c.ButCreate =
        addCommandButton(w, wingra::ButCreate, 661, 565, QString::fromUtf8("  Построить"), "GRAPH24", face);
    c.ButSave =
        addCommandButton(w, wingra::ButSave, 812, 565, QString::fromUtf8("  Сохранить"), "SAVE24", face);

    // The marker lies over the graph area; created after it, so drawn on top of it.
    const auto addValueLabel = [w](const char* name) {
        // Both value labels start at the graph area's top-left corner, 40 by 15 pixels each.
        kit::Label* value = addLabel(w, name, QRect(10, 10, 40, 15));
        value->setFont(kit::font("Arial", 8));
        value->setTextColor(kRed);
        return value;
    };
    c.LblPoint1 = addValueLabel(wingra::LblPoint1);
    c.LblPoint2 = addValueLabel(wingra::LblPoint2);
    // The one-pixel line starts at column -10, off the left edge of the client area, so nothing
    // shows before it is placed.
    c.LblLineV = addLabel(w, wingra::LblLineV, QRect(-10, 10, 1, 1));
    c.LblLineV->setBackgroundColor(kRed);

    c.StatusBar = addStatusBar(w, state);
    // F1 opens the same help file as the first status bar item.
    w->addHotKey(QKeySequence(Qt::Key_F1), openHelpFile);

    // Must come after every control exists: the actions capture c by value, so a pointer assigned
    // later would stay null in their copies.
    bindActions(state, c);
    w->endDefinition();
    return c;
}

WinGraControls winGraControls(const kit::Window& window)
{
    WinGraControls c;
    // The struct holds non-const pointers because the commands change the controls, so the const
    // window is cast for it.
    c.window = const_cast<kit::Window*>(&window);
    c.GraphArea = required<kit::Picture>(window, wingra::GraphArea);
    c.Grid1 = required<kit::Grid>(window, wingra::Grid1);
    c.L_Y1 = required<kit::Label>(window, wingra::L_Y1);
    c.L_Y2 = required<kit::Label>(window, wingra::L_Y2);
    c.txtCalc1 = required<kit::TextBox>(window, wingra::txtCalc1);
    c.txtCalc2 = required<kit::TextBox>(window, wingra::txtCalc2);
    c.txtDia1 = required<kit::MaskedBox>(window, wingra::txtDia1);
    c.txtDia2 = required<kit::MaskedBox>(window, wingra::txtDia2);
    c.txtStep = required<kit::MaskedBox>(window, wingra::txtStep);
    c.ButParam = required<kit::Button>(window, wingra::ButParam);
    c.ButFun = required<kit::Button>(window, wingra::ButFun);
    c.ButCreate = required<kit::Button>(window, wingra::ButCreate);
    c.ButSave = required<kit::Button>(window, wingra::ButSave);
    c.LblPoint1 = required<kit::Label>(window, wingra::LblPoint1);
    c.LblPoint2 = required<kit::Label>(window, wingra::LblPoint2);
    c.LblLineV = required<kit::Label>(window, wingra::LblLineV);
    c.StatusBar = required<kit::StatusBar>(window, wingra::StatusBar);
    return c;
}

int SETNFUN(const WinGraControls& controls, const std::string& name)
{
    // Only the last character decides: "txtCalc2" gives 2, while "txtCalc1" or an empty name gives
    // 1.
    const int n = !name.empty() && name.back() == '2' ? 2 : 1;
    // With n = 2, L_Y1 becomes 12 point and L_Y2 becomes 14 point.
    controls.L_Y1->setFontSize(n == 1 ? 14 : 12);
    controls.L_Y2->setFontSize(n == 2 ? 14 : 12);
    return n;
}

DECNUM numericBoxValue(const kit::MaskedBox& box)
{
    return box.value();
}

void openHelpFile()
{
    desktop::shellOpen(kHelpFile);
}

} // namespace curvix
