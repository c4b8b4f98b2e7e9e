/*
 * Builds and runs the functions palette. It is a modal window with the user's formula list, two
 * 3×3 blocks of insertion buttons and an insertion-mode radio group. Every button and the list's
 * double click pass their text through one insert lambda into INSERTSTR. INSERTSTR computes the
 * field's new text with insertedText and then releases the palette. The list's context menu hands
 * its selection to FUNEDIT or FUNDEL. The radio group writes its choice straight back to
 * APARGRA.insertMode. STANDARTFUN reads the formula file before building, so the list shows the
 * file's current entries.
 */
#include "app/standartfun.h"

#include "formula/blanks.h"
#include "platform/kit/kit.h"

#include <QColor>
#include <QEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QStringList>
#include <algorithm>

namespace curvix
{

namespace
{

constexpr int kButtonWidth = 69;
constexpr int kButtonHeight = 25;
// Buttons are 69 wide on a 70 step and 25 high on a 26 step, which leaves a 1-pixel gap between
// neighbours.
constexpr int kButtonColumnStep = 70;
constexpr int kButtonRowStep = 26;
constexpr int kFirstButtonRow = 145;
constexpr int kTrigonometricColumn = 20;
constexpr int kOtherColumn = 240;

// The list's menu acts on the selected entry, so the right button must not select the entry under
// the mouse; its menu still opens, as the window system sends the menu event apart from the press.
class RightButtonKeepsSelection : public QObject
{
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Swallowing the press, release and double click of the right button keeps the current
        // selection. All other events go on unchanged.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
                return true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

bool isBlank(const QString& text)
{
    // Characters at or above 0x80 never count as blank. Only ASCII characters are tested against
    // the formula blank set.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x80 && isBlankCharacter(c.toLatin1()); });
}

kit::Label* addTextLabel(kit::Window* w, const char* name, int column, int row, const QString& text)
{
    // The 1×1 rectangle only fixes the position. The resize to sizeHint afterwards sizes the label
    // to its text. Plain text format keeps the text from being read as markup.
    auto* label = w->add<kit::Label>(name, QRect(column, row, 1, 1));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->resize(label->sizeHint());
    return label;
}

// The caret position INSERTSTR counts from: the end of the selection, else the caret.
int insertionPoint(const kit::TextBox& field)
{
    return field.hasSelectedText() ? field.selectionEnd() : field.caretPos();
}

void addButtonBlock(kit::Window* w, const char* prefix, int startColumn,
                    const std::array<const char*, 9>& captions, std::array<kit::Button*, 9>& buttons,
                    const std::function<void(const std::string&)>& insert)
{
    for (int i = 1; i <= 9; ++i) {
        // Buttons fill row by row, three per row. For example, i = 5 in the trigonometric block
        // gives column 20 + 70·1 = 90 and row 145 + 26·1 = 171.
        const QRect place(startColumn + kButtonColumnStep * ((i - 1) % 3),
                          kFirstButtonRow + kButtonRowStep * ((i - 1) / 3), kButtonWidth, kButtonHeight);
        auto* button = w->add<kit::Button>(prefix + std::to_string(i), place);
        const std::string caption = captions[static_cast<std::size_t>(i - 1)];
        button->setText(QString::fromStdString(caption));
        button->setFont(kit::font("Arial", 11));
        button->setFaceColor(QColor(255, 255, 255));
        button->setFlatLook(true);
        // Each button captures its own caption by value. The shared insert function is copied into
        // the action.
        button->setAction([insert, caption] { insert(caption); });
        buttons[static_cast<std::size_t>(i - 1)] = button;
    }
}

} // namespace

InsertionMode insertionModeOf(int element8)
{
    switch (element8) {
    case 2:
        return InsertionMode::AtStart;
    case 3:
        return InsertionMode::AtEnd;
    case 4:
        return InsertionMode::AtCaret;
    default:
        return InsertionMode::Replace;
    }
}

QString insertedText(const QString& old, int caret, InsertionMode mode, const QString& text)
{
    // A field holding only blanks is always replaced, whatever mode is chosen. This avoids leaving
    // stray blanks before or after the new text.
    const InsertionMode m = isBlank(old) ? InsertionMode::Replace : mode;
    QString result;
    switch (m) {
    case InsertionMode::AtStart:
        result = text + ' ' + old;
        break;
    case InsertionMode::AtEnd:
        result = old + ' ' + text;
        break;
    case InsertionMode::AtCaret: {
        // An out-of-range caret is clamped to the text. For example, old "x+1" with caret 10
        // becomes p = 3, giving "x+1 sin(x) ". The trailing blank is then chopped, leaving "x+1
        // sin(x)".
        const auto p = std::clamp<qsizetype>(caret, 0, old.size());
        result = old.left(p) + ' ' + text + ' ' + old.mid(p);
        break;
    }
    case InsertionMode::Replace:
        result = text;
        break;
    }
    // Inserting an empty text at the end leaves "old ", and this loop chops that back to "old".
    while (result.endsWith(' '))
        result.chop(1);
    if (isBlank(result))
        result.clear();
    return result;
}

void INSERTSTR(const std::string& text, const InsertTarget& target)
{
    kit::TextBox* field = target.nfun == 2 ? target.fields.txtCalc2 : target.fields.txtCalc1;
    // A missing field receives nothing, but the palette is still released.
    if (field)
        field->setValue(
            insertedText(field->value(), insertionPoint(*field), target.mode, QString::fromStdString(text)));
    if (target.palette)
        target.palette->release();
}

WinFunControls buildWinFun(AppState& state, const FormulaFields& fields)
{
    const Rgb& background = state.ACLR[kFaceColour];
    kit::WindowDefinition definition;
    definition.name = kPaletteWindowName;
    definition.kind = kit::WindowKind::Modal;
    definition.caption = QString::fromUtf8("  Функции и константы");
    definition.width = 475;
    definition.height = 350;
    definition.frame = kit::Frame::Caption;
    definition.background = toQColor(background);
    definition.font = kit::font("Arial", 10);

    WinFunControls c;
    c.window = kit::Window::define(definition);
    kit::Window* w = c.window;

    // Read at the moment of the insertion: the mode may change while the palette is open.
    auto insert = [&state, fields, w](const std::string& text) {
        INSERTSTR(text, InsertTarget{.fields = fields,
                                     .nfun = state.NFUN,
                                     .mode = insertionModeOf(state.APARGRA.insertMode),
                                     .palette = w});
    };

    c.lblFun = addTextLabel(w, "lblFun", 20, 15, QString::fromUtf8("Пользовательские функции"));

    kit::ListBox* list = w->add<kit::ListBox>("lstFun", QRect(20, 35, 430, 80));
    c.lstFun = list;
    list->setFont(kit::font("Arial", 11));
    QPalette white = list->palette();
    white.setColor(QPalette::Base, QColor(255, 255, 255));
    list->setPalette(white);
    kit::setToolTip(list, QString::fromUtf8("Выбор пользовательской функции.\n"
                                            "Правая кнопка мыши - вызов меню редактирования"));
    QStringList entries;
    entries.reserve(static_cast<qsizetype>(state.AUSERF.size()));
    for (const std::string& entry : state.AUSERF)
        entries.append(QString::fromStdString(entry));
    list->setEntries(std::move(entries));
    // Selects the first entry, so a double click or a menu command right after opening has an
    // entry to act on.
    list->setValue(1);
    list->setDoubleClickAction([&state, insert, list] {
        const std::string* selected = selectedFormula(state, *list);
        // With no valid selection an empty text is inserted. In Replace mode this empties the
        // field.
        insert(selected ? *selected : std::string());
    });
    // Mouse events reach the list through its viewport, so the filter sits there. The list is its
    // parent and owns it.
    list->viewport()->installEventFilter(new RightButtonKeepsSelection(list));
    list->setContextMenu({
        {QString::fromUtf8("Добавить"), [&state, list] { FUNEDIT(state, *list, 0); }},
        {QString::fromUtf8("Удалить "), [&state, list] { FUNDEL(state, *list); }},
        {QString::fromUtf8("Изменить"), [&state, list] { FUNEDIT(state, *list, 1); }},
    });

    c.lblFu =
        addTextLabel(w, "lblFu", 20, 125,
                     QString::fromUtf8("Тригонометрические функции           Прочие функции, константы"));

    addButtonBlock(w, "butT_", kTrigonometricColumn, kTrigonometricCaptions, c.butT, insert);
    addButtonBlock(w, "butP_", kOtherColumn, kOtherCaptions, c.butP, insert);

    c.lbUg = addTextLabel(w, "lbUg", 50, 235, QString::fromUtf8("Режим вставки:"));
    c.lbUg->setFont(kit::font("Arial", 10, {.underline = true}));
    c.lbUg->resize(c.lbUg->sizeHint());

    kit::RadioGroup* modes = w->add<kit::RadioGroup>("rgMod", QRect(170, 230, 250, 80));
    c.rgMod = modes;
    modes->setOptions(
        {QString::fromUtf8("С очисткой поля ввода"), QString::fromUtf8("В начало строки выражения "),
         QString::fromUtf8("В конец строки выражения"), QString::fromUtf8("В позицию курсора")},
        {.optionWidth = 250, .direction = kit::OptionLayout::Direction::OneUnderTheOther, .spacing = 20});
    modes->setValue(state.APARGRA.insertMode);
    kit::setToolTip(modes, QString::fromUtf8("Режим вставки в поле ввода функции"));
    // The radio group's number is stored unchanged. insertionModeOf maps it to a mode at insertion
    // time, and any unknown number means Replace.
    modes->setChangeAction([&state, modes] { state.APARGRA.insertMode = modes->value(); });

    w->endDefinition();
    return c;
}

void STANDARTFUN(AppState& state, const FormulaFields& fields)
{
    // The file is read first so that AUSERF and userFormulaReadError come from one reading before
    // the list is filled.
    readUserFormulas(state);
    WinFunControls palette = buildWinFun(state, fields);
    palette.window->center();
    palette.window->activate();
}

} // namespace curvix
