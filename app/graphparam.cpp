/*
 * Builds the modal graph-parameters dialog and runs it. Each control starts from its element of
 * state.APARGRA and writes that element back through a change action that holds a reference into
 * the struct, so state must outlive the window. GRAPHPARAM builds, centres and runs the dialog;
 * once it has closed, GRAPHPARAM applies the marker's visibility and places the marker again.
 */
#include "app/graphparam.h"

#include "export/exportrequest.h"
#include "platform/kit/kit.h"

#include <QAbstractItemView>
#include <QColor>
#include <QPalette>
#include <algorithm>

namespace curvix
{

namespace
{

// Element 1's range. The spinner is given this range, and the stored width is clamped into it
// before it is shown.
constexpr int kLineWidthMin = 1;
constexpr int kLineWidthMax = 5;
constexpr int kOpenedListHeight = 100;
// Width of each angle option. The radio group is two options wide, so both fit side by side.
constexpr int kAngleOptionWidth = 90;

const QColor kWhite(255, 255, 255);

// The entry controls show white whatever the window's colour; a closed drop-down list paints
// its face with the button colour.
void makeWhite(QWidget* control)
{
    QPalette p = control->palette();
    p.setColor(QPalette::Base, kWhite);
    p.setColor(QPalette::Button, kWhite);
    control->setPalette(p);
}

kit::Label* addLabel(kit::Window* w, const char* name, const QRect& geometry, const char* text, bool fit)
{
    auto* label = w->add<kit::Label>(name, geometry);
    label->setText(QString::fromUtf8(text));
    if (fit)
        label->fitToText();
    return label;
}

// Every check box shares column 270 and a 250 by 25 box; only the row differs. The change action
// stores through a reference to the caller's bool, an APARGRA field, so that field must outlive
// the box.
kit::CheckBox* addCheckBox(kit::Window* w, const char* name, int row, const char* text, bool& element)
{
    auto* box = w->add<kit::CheckBox>(name, QRect(270, row, 250, 25));
    box->setText(QString::fromUtf8(text));
    box->setValue(element);
    box->setChangeAction([box, &element] { element = box->value(); });
    return box;
}

} // namespace

WinParamControls buildWinParam(AppState& state)
{
    GraphParams& params = state.APARGRA;

    kit::WindowDefinition definition;
    definition.name = kParamWindowName;
    definition.kind = kit::WindowKind::Modal;
    definition.caption = QString::fromUtf8("  Параметры графика");
    definition.width = 560;
    definition.height = 170;
    definition.frame = kit::Frame::Caption;
    // Element 1 of the window colours, the face colour, paints this dialog's background.
    definition.background = toQColor(state.ACLR[kFaceColour]);
    definition.font = kit::font("Arial", 10);

    WinParamControls c;
    c.window = kit::Window::define(definition);
    kit::Window* w = c.window;

    c.Label_9 = addLabel(w, "Label_9", QRect(30, 15, 150, 24), "Толщина линии графика", false);
    c.spnPen = w->add<kit::Spinner>("spnPen", QRect(180, 15, 60, 23));
    c.spnPen->setRange(kLineWidthMin, kLineWidthMax);
    c.spnPen->setSingleStep(1);
    // Clamped so a stored width outside 1 to 5 shows as its nearest bound, 7 as 5. Element 1 keeps
    // 7 until the user changes the spinner.
    c.spnPen->setValue(std::clamp(params.lineWidth, kLineWidthMin, kLineWidthMax));
    makeWhite(c.spnPen);
    kit::setToolTip(c.spnPen, QString::fromUtf8("Толщина от 1-ой до 5-ти точек"));
    // The spinner's own validator refuses typed text outside its range, and an emptied box
    // reports no change: only whole numbers from 1 to 5 arrive here.
    c.spnPen->setChangeAction([spinner = c.spnPen, &params] { params.lineWidth = spinner->value(); });

    c.LblMime = addLabel(w, "LblMime", QRect(30, 40, 120, 24), "Графический формат", true);
    c.cboMime = w->add<kit::ComboBox>("cboMime", QRect(180, 40, 60, 23));
    c.cboMime->setEditable(false);
    // One entry per picture format, in format order, so the list's value is the format index of
    // element 2.
    for (int format = 1; format <= kPictureFormatCount; ++format)
        c.cboMime->addItem(QString::fromUtf8(pictureExtension(format)));
    c.cboMime->setValue(params.formatIndex);
    makeWhite(c.cboMime);
    makeWhite(c.cboMime->view());
    c.cboMime->view()->window()->setMaximumHeight(kOpenedListHeight);
    kit::setToolTip(c.cboMime, QString::fromUtf8("Формат выходного файла графика"));
    c.cboMime->setChangeAction([list = c.cboMime, &params] {
        // Only a value of 1 or more is stored; any other value leaves element 2 at its previous
        // format.
        if (list->value() >= 1)
            params.formatIndex = list->value();
    });

    c.LblFNname = addLabel(w, "LblFNname", QRect(30, 65, 120, 24), "Имя файла", true);
    c.txtFName = w->add<kit::TextBox>("txtFName", QRect(180, 65, 60, 23));
    c.txtFName->setMaxLength(kFileStemMaxLength);
    c.txtFName->setCp1251Only(true); // the stem names the Windows-1251 page
    c.txtFName->setValue(QString::fromStdString(params.fileStem));
    makeWhite(c.txtFName);
    kit::setToolTip(c.txtFName, QString::fromUtf8("Имя выходных файлов"));
    // Every edit is stored at once, an emptied box included, so element 3 can end up empty.
    QObject::connect(c.txtFName, &QLineEdit::textChanged, c.txtFName,
                     [&params](const QString& text) { params.fileStem = text.toStdString(); });

    c.ChkVL = addCheckBox(w, "ChkVL", 15, " Показать вертикальные линии сетки", params.verticalLines);
    c.ChkHL = addCheckBox(w, "ChkHL", 40, " Показать горизонтальные линии сетки", params.horizontalLines);
    c.ChkM = addCheckBox(w, "ChkM", 65, " Показать маркер на графиках", params.markerShown);

    c.lbUg = addLabel(w, "lbUg", QRect(30, 100, 120, 24), "Углы тригонометрических функций:", true);
    c.rgUg = w->add<kit::RadioGroup>("rgUg", QRect(270, 95, 2 * kAngleOptionWidth, 25));
    c.rgUg->setOptions({QString::fromUtf8("в градусах"), QString::fromUtf8("в радианах")},
                       {.optionWidth = kAngleOptionWidth});
    // Element 7's values 1 and 2 follow the options' order: degrees first, radians second.
    c.rgUg->setValue(params.angleUnit);
    kit::setToolTip(c.rgUg, QString::fromUtf8("Для тригонометрических функций"));
    c.rgUg->setChangeAction([group = c.rgUg, &params] { params.angleUnit = group->value(); });

    w->endDefinition();
    return c;
}

void GRAPHPARAM(AppState& state, const MarkerControls& marker)
{
    const WinParamControls dialog = buildWinParam(state);
    dialog.window->center();
    // Returns once the dialog has been closed; it is destroyed then, so none of its controls is
    // touched afterwards.
    dialog.window->activate();

    // Applied only after the dialog closes, so ticking ChkM changes nothing on screen while the
    // dialog is open.
    for (QWidget* label : marker.labels)
        if (label)
            label->setVisible(state.APARGRA.markerShown);
    // Placement runs last, so the marker, which may now be shown, sits at its current row; an
    // empty function is skipped.
    if (marker.place)
        marker.place();
}

} // namespace curvix
