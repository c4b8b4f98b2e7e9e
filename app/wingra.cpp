#include "app/wingra.h"

#include "app/drawgra.h"
#include "app/movepoint.h"
#include "app/savegrahtml.h"
#include "app/standartfun.h"
#include "platform/kit/kit.h"

#include <QColor>

namespace curvix
{

namespace
{

QColor toColor(const Rgb& c)
{
    return QColor(c.red, c.green, c.blue);
}

const QColor kGrey(128, 128, 128);
const QColor kDarkGrey(64, 64, 64);
const QColor kRed(255, 0, 0);

// The sign between the two bounds: less-or-equal, two blanks, capital chi, two blanks,
// less-or-equal (the symbol font's A3h 20h 20h 43h 20h 20h A3h).
const char* const kBetweenBounds = "\u2264  \u03A7  \u2264";

kit::Label* addLabel(kit::Window* w, const char* name, const QRect& geometry, const QString& text = {})
{
    auto* label = w->add<kit::Label>(name, geometry);
    label->setText(text);
    return label;
}

kit::Label* addHeading(kit::Window* w, const char* name, int column, int width, const QString& text,
                       const QColor& color)
{
    kit::Label* label = addLabel(w, name, QRect(column, 11, width, 19), text);
    label->setFont(kit::font("Arial", 10, true));
    label->setTextColor(color);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

kit::TextBox* addFormulaField(kit::Window* w, const char* name, int row, const QColor& color,
                              const QString& toolTip, AppState& state)
{
    auto* field = w->add<kit::TextBox>(name, QRect(90, row, 500, 24));
    field->setFont(kit::font("Arial", 12));
    field->setTextColor(color);
    field->setMaxLength(255);
    kit::setToolTip(field, toolTip);
    field->setGotFocusAction(
        [&state, controlName = std::string(name)] { state.NFUN = SETNFUN(controlName); });
    return field;
}

kit::Label* addFormulaCaption(kit::Window* w, const char* name, int row, const QString& text,
                              const QColor& color)
{
    kit::Label* caption = addLabel(w, name, QRect(60, row, 40, 24), text);
    caption->setFont(kit::font("Arial", 12, true));
    caption->setTextColor(color);
    return caption;
}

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

kit::Button* addCommandButton(kit::Window* w, const char* name, int column, int row, const QString& text,
                              const char* picture, std::function<void()> action)
{
    auto* button = w->add<kit::Button>(name, QRect(column, row, 150, 35));
    button->setText(text);
    button->setFont(kit::font("Arial", 12));
    button->setTextColor(kDarkGrey);
    button->setPicture(picture);
    if (action)
        button->setAction(std::move(action));
    return button;
}

void addTable(kit::Window* w, AppState& state)
{
    auto* grid = w->add<kit::Grid>("Grid1", QRect(660, 30, 303, 460));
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
    grid->setQuery([&state](int row, int column) -> QString {
        // Rows beyond AGRID1 answer empty: while the plot command's warning box is open, the
        // table may still have the previous, larger row count.
        if (row < 1 || column < 1 || column > 4 || row > static_cast<int>(state.AGRID1.size()))
            return {};
        return QString::fromStdString(state.AGRID1[row - 1][column - 1]);
    });
    grid->setItemCount(static_cast<int>(state.AGRID1.size()));
    grid->setValue(1);
    grid->setRowChangeAction([&state] { MOVEPOINT(state); });
}

void addStatusBar(kit::Window* w, const AppState& state)
{
    auto* bar = w->add<kit::StatusBar>("StatusBar", QRect());
    bar->setFont(kit::font("Verdana", 10, false, true));
    bar->addItem(QString::fromUtf8(" F1 - Описание программы "), kRed, 300, openHelpFile);
    bar->addItem(QString(), QColor(0, 0, 0), 500);
    const QString address = QString::fromStdString(state.CWWW2);
    bar->addItem(" " + address + " ", QColor(0, 0, 255), 200, [address] { kit::shellOpen(address); });
    bar->placeAtBottom();
}

} // namespace

kit::Window* buildWinGra(AppState& state)
{
    kit::WindowSpec definition;
    definition.name = kMainWindowName;
    definition.kind = kit::WindowKind::Main;
    definition.caption = QString::fromStdString(state.CNAMEAPP + " (v" + state.CVER + ")");
    definition.width = 980;
    definition.height = 655;
    definition.frame = kit::Frame::Caption;
    definition.minimizeBox = true;
    definition.background = toColor(state.ACLR[1]);
    definition.font = kit::font("Arial", 10);
    definition.icon = "MAIN";
    kit::Window* w = kit::Window::define(definition);

    auto* graph = w->add<kit::Picture>("GraphArea", QRect(10, 10, 640, 480));
    graph->setPicture(kTitlePicture);

    addLabel(w, "lblL1", QRect(660, 10, 303, 1))->setBackgroundColor(kGrey);
    addHeading(w, "lblH1", 660, 51, QString::fromUtf8("№"), kGrey);
    addHeading(w, "lblHX", 712, 70, "x", QColor(0, 0, 0));
    addHeading(w, "lblHY1", 783, 80, "Y1", toColor(state.ACLRGRA[0]));
    addHeading(w, "lblHY2", 864, 80, "Y2", toColor(state.ACLRGRA[1]));
    addHeading(w, "lblH2", 945, 18, QString(), QColor(0, 0, 0));

    addTable(w, state);

    kit::Label* tableCaption = addLabel(w, "Label_5", QRect(660, 493, 300, 25),
                                        QString::fromUtf8("Таблицы значений аргумента и функций"));
    tableCaption->setTextColor(kDarkGrey);
    tableCaption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    addFormulaCaption(w, "L_Y1", 500, "Y1", toColor(state.ACLRGRA[0]));
    addFormulaField(w, "txtCalc1", 500, toColor(state.ACLRGRA[0]),
                    QString::fromUtf8("Ввод выражения функции 1"), state);
    addFormulaCaption(w, "L_Y2", 530, "Y2", toColor(state.ACLRGRA[1]));
    addFormulaField(w, "txtCalc2", 530, toColor(state.ACLRGRA[1]),
                    QString::fromUtf8("Ввод выражения функции 2"), state);

    addLabel(w, "Label_A1", QRect(125, 575, 120, 24), QString::fromUtf8("Интервал"))->fitToText();
    addNumericBox(w, "txtDia1", QRect(190, 570, 90, 25), "99999.99", -2.0,
                  QString::fromUtf8("Нижняя граница аргумента"));
    kit::Label* sign = addLabel(w, "Label_7", QRect(280, 575, 50, 24), QString::fromUtf8(kBetweenBounds));
    // The installed symbol font keeps a symbol encoding that draws none of these characters;
    // a Unicode font stands in for it.
    sign->setFont(kit::font("DejaVu Sans", 10));
    sign->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    addNumericBox(w, "txtDia2", QRect(330, 570, 90, 25), "99999.99", 2.0,
                  QString::fromUtf8("Верхняя граница аргумента"));
    addLabel(w, "Label_8", QRect(455, 575, 30, 24), QString::fromUtf8("Шаг"));
    addNumericBox(w, "txtStep", QRect(485, 570, 80, 25), "999.99", 0.1,
                  QString::fromUtf8("Шаг изменения  аргумента"));

    // The parameters dialog is not built yet: its button does nothing.
    addCommandButton(w, "ButParam", 661, 525, QString::fromUtf8("  Параметры"), "TOOLS24", {});
    addCommandButton(w, "ButFun", 812, 525, QString::fromUtf8("  Вставить"), "DOWN24", [&state, w] {
        STANDARTFUN(state, {w->find<kit::TextBox>("txtCalc1"), w->find<kit::TextBox>("txtCalc2")});
    });
    addCommandButton(w, "ButCreate", 661, 565, QString::fromUtf8("  Построить"), "GRAPH24",
                     [&state] { DRAWGRA(state); });
    addCommandButton(w, "ButSave", 812, 565, QString::fromUtf8("  Сохранить"), "SAVE24",
                     [&state] { SAVEGRAHTML(state); });

    // The marker lies over the graph area; created after it, so drawn on top of it.
    for (const char* name : {"LblPoint1", "LblPoint2"}) {
        kit::Label* value = addLabel(w, name, QRect(10, 10, 40, 15));
        value->setFont(kit::font("Arial", 8));
        value->setTextColor(kRed);
    }
    addLabel(w, "LblLineV", QRect(-10, 10, 1, 1))->setBackgroundColor(kRed);

    addStatusBar(w, state);
    w->addHotKey(QKeySequence(Qt::Key_F1), openHelpFile);

    w->endDefinition();
    return w;
}

int SETNFUN(const std::string& name)
{
    const char n = name.empty() ? '1' : name.back();
    for (const char* caption : {"L_Y1", "L_Y2"})
        if (auto* label = kit::control<kit::Label>(kMainWindowName, caption))
            label->setFontSize(12);
    if (auto* label = kit::control<kit::Label>(kMainWindowName, std::string("L_Y") + n))
        label->setFontSize(14);
    return n == '2' ? 2 : 1;
}

DECNUM numericBoxValue(const kit::MaskedBox& box)
{
    return DECNUM::fromDouble(box.value(), 2);
}

void openHelpFile()
{
    kit::shellOpen(kHelpFile);
}

} // namespace curvix
