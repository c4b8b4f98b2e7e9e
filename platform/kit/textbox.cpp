#include "platform/kit/textbox.h"

#include "formula/blanks.h"
#include "formula/cp1251.h"
#include "formula/decnum.h"
#include "platform/kit/focus.h"
#include "platform/kit/settings.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QValidator>
#include <limits>

namespace curvix::kit
{

namespace
{

void setTextColorOf(QWidget* w, const QColor& color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, color);
    w->setPalette(p);
}

// Whether a key types text: none of Ctrl, Alt and Meta held, and its text begins with anything but
// a control character (Backspace, Tab, Return, Escape, Delete). Joiners and private-use characters
// print nothing of their own, yet the line edit inserts them, so the box's rule must judge them.
bool typesText(const QKeyEvent* event)
{
    const QString typed = event->text();
    return !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
           !typed.isEmpty() && typed[0].category() != QChar::Other_Control;
}

bool isInsertKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier;
}

// The application-wide watcher has flipped the toggle already; the box only takes the key.

struct MaskShape {
    int positions = 0; // digit positions before the point
    int decimals = 0;
    bool hasPoint = false;
};

MaskShape shapeOf(const QString& mask)
{
    MaskShape shape;
    const int point = static_cast<int>(mask.indexOf('.'));
    shape.hasPoint = point >= 0;
    shape.positions = shape.hasPoint ? point : static_cast<int>(mask.size());
    shape.decimals = shape.hasPoint ? static_cast<int>(mask.size()) - point - 1 : 0;
    return shape;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The text a number box may hold: the blanks of its layout first, then digits, one minus sign
// before them and one point where the mask has one, with no more digits (the minus sign among
// them) before and after the point than the mask has positions.
bool fitsMask(QStringView text, const MaskShape& shape)
{
    int before = 0, after = 0, points = 0;
    bool seenSomething = false;
    for (QChar c : text) {
        if (c == ' ') {
            if (seenSomething)
                return false;
            continue;
        }
        const bool first = !seenSomething;
        seenSomething = true;
        if (c == '.') {
            if (++points > 1 || !shape.hasPoint)
                return false;
            continue;
        }
        if (c == '-') {
            if (!first)
                return false;
        } else if (!isAsciiDigit(c)) {
            return false;
        }
        ++(points ? after : before);
    }
    return before <= shape.positions && after <= shape.decimals;
}

// The line edit's own edits (the deleting keys) keep to the same rule.
class MaskValidator : public QValidator
{
  public:
    explicit MaskValidator(MaskedBox* box) : QValidator(box), box_(box) {}
    State validate(QString& input, int&) const override
    {
        return fitsMask(input, shapeOf(box_->mask())) ? Acceptable : Invalid;
    }

  private:
    const MaskedBox* box_;
};

// Of a box's text only the digits, the point and the minus sign count.
std::string numberPart(const QString& text)
{
    std::string kept;
    for (QChar c : text)
        if ((c.isDigit() && c.unicode() < 128) || c == '.' || c == '-')
            kept += static_cast<char>(c.unicode());
    return kept;
}

QString laidOut(const DECNUM& value, const QString& mask)
{
    return QString::fromStdString(DNMASK(value, mask.toStdString()));
}

// The characters a masked box types by its own rules; a comma is the decimal point of the
// program's Russian users.
bool isNumberCharacter(QChar c)
{
    return isAsciiDigit(c) || c == '-' || c == '+' || c == '.' || c == ',';
}

// A pasted text without the blanks, TABs and line breaks around it.
QStringView withoutBlanksAround(QStringView text)
{
    const auto blank = [](QChar c) {
        return c.unicode() < 128 && isBlankCharacter(static_cast<char>(c.unicode()));
    };
    while (!text.isEmpty() && blank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

// Whether a pasted text is a number: a sign at most, then digits with one point (or comma) among
// them or at either end.
bool isNumberText(QStringView text)
{
    if (!text.isEmpty() && (text.front() == '-' || text.front() == '+'))
        text = text.sliced(1);
    bool digits = false, point = false;
    for (QChar c : text) {
        if (isAsciiDigit(c))
            digits = true;
        else if ((c == '.' || c == ',') && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

// Where the user types into a number box: its text, the caret or the selection, and whether the
// text is being typed (no longer the laid-out number).
struct Typing {
    QString text;
    qsizetype selectionStart = 0; // the caret when nothing is selected
    qsizetype selectionEnd = 0;
    bool edited = false;
    bool hasSelection() const { return selectionStart != selectionEnd; }
};

// Types one character by the number box's rule; false, and `typing` as it was, when it is refused.
bool typeInto(Typing& typing, QChar c, const MaskShape& shape)
{
    if (c == ',')
        c = '.';
    if (!isNumberCharacter(c) || (c == '.' && !shape.hasPoint))
        return false;
    Typing next = typing;
    if (!next.edited && !next.hasSelection() && next.selectionStart == 0) {
        // The laid-out number gives way to the one being typed.
        next.text.clear();
        next.edited = true;
    }
    const qsizetype point = next.text.indexOf('.');
    if (c == '+') {
        // A plus sign adds nothing to the number.
    } else if (c == '.' && point >= 0 && !next.hasSelection()) {
        next.selectionStart = next.selectionEnd = point + 1;
    } else {
        QString before = next.text.left(next.selectionStart) + c;
        QString after = next.text.mid(next.selectionEnd);
        if (after.startsWith(' ')) {
            // Typed among the blanks of the layout, the character takes the place of one of them.
            before.remove(' ');
            while (after.startsWith(' '))
                after.remove(0, 1);
        }
        if (!fitsMask(QString(before + after), shape))
            return false;
        next.text = before + after;
        next.selectionStart = next.selectionEnd = before.size();
        next.edited = true;
    }
    typing = next;
    return true;
}

// The characters of a text that Windows-1251 holds, in their order.
QString cp1251Part(const QString& text)
{
    QString kept;
    for (char32_t cp : text.toUcs4())
        if (cp1251Holds(cp))
            kept += QString::fromUcs4(&cp, 1);
    return kept;
}

// A box takes text the program sets whole; the line edit's own limit would cut it at 32,767.
void takeAnyLength(QLineEdit* box)
{
    box->QLineEdit::setMaxLength(std::numeric_limits<int>::max());
}

// Whether an entry of the line edit's own menu is the one of that name, or, where the line edit
// names none (as before Qt 6.5), of that text in its own translation, the shortcut after the tab.
bool isEditEntry(const QAction* action, const char* name, const char* text)
{
    if (!action->objectName().isEmpty())
        return action->objectName() == QLatin1String(name);
    const QString shown = action->text().section(QLatin1Char('\t'), 0, 0);
    return !shown.isEmpty() && shown == QCoreApplication::translate("QLineEdit", text);
}

} // namespace

qsizetype wholeCharactersIn(QStringView text, qsizetype length)
{
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate() &&
        text.at(length).isLowSurrogate())
        return length - 1;
    return length;
}

// ---- InputLine ----------------------------------------------------------------------------

InputLine::InputLine(QWidget* parent) : QLineEdit(parent)
{
    takeAnyLength(this);
}

void InputLine::paste()
{
    pasteFrom(QClipboard::Clipboard);
}

void InputLine::pasteFrom(QClipboard::Mode mode, std::optional<int> at)
{
    if (isReadOnly())
        return;
    // Pasted at a place of its own, it replaces no selection.
    const Incoming incoming{.text = QApplication::clipboard()->text(mode),
                            .entry = Entry::Pasted,
                            .replaced = at ? 0 : selectedText().size(),
                            .at = at};
    if (incoming.text.isEmpty() && incoming.replaced == 0)
        return;
    const Admission admitted = admit(incoming);
    if (admitted.verdict != Admission::Insert)
        return;
    if (at)
        setCursorPosition(*at);
    insert(admitted.text);
}

bool InputLine::enterKeyText(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        paste();
        event->accept();
        return true;
    }
    if (isReadOnly() || !typesText(event))
        return false;
    const QString typed = event->text();
    const Admission admitted =
        admit({.text = typed, .entry = Entry::Typed, .replaced = selectedText().size()});
    if (admitted.verdict == Admission::Insert && admitted.text == typed) {
        QLineEdit::keyPressEvent(event);
        return true;
    }
    if (admitted.verdict == Admission::Insert && !admitted.text.isEmpty())
        insert(admitted.text);
    event->accept();
    return true;
}

void InputLine::keyPressEvent(QKeyEvent* event)
{
    if (!enterKeyText(event))
        QLineEdit::keyPressEvent(event);
}

void InputLine::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection() &&
        !isReadOnly()) {
        // The middle button pastes at the caret its press put, not in place of a selection.
        pasteFrom(QClipboard::Selection, cursorPosition());
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void InputLine::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The line edit's own entries; Paste, and those the box's rules name, done by those rules, so
    // that the menu keeps them as the keys do.
    const EditRules rules = editRules();
    const auto through = [this, change = rules.change](void (QLineEdit::*edit)()) -> std::function<void()> {
        if (!change)
            return {};
        return [this, change, edit] { change([this, edit] { (this->*edit)(); }); };
    };
    for (QAction* action : menu->actions()) {
        std::function<void()> own;
        if (isEditEntry(action, "edit-paste", "&Paste")) {
            own = [this] { paste(); };
        } else if (isEditEntry(action, "edit-undo", "&Undo")) {
            own = rules.undo ? rules.undo : through(&QLineEdit::undo);
            if (rules.undo)
                action->setEnabled(rules.canUndo);
        } else if (isEditEntry(action, "edit-redo", "&Redo")) {
            own = rules.undo ? [] {} : through(&QLineEdit::redo);
            if (rules.undo)
                action->setEnabled(false);
        } else if (isEditEntry(action, "edit-cut", "Cu&t")) {
            own = through(&QLineEdit::cut);
        } else if (isEditEntry(action, "edit-delete", "Delete")) {
            own = through(&QLineEdit::del);
        }
        if (!own)
            continue;
        // The line edit ties its entries to itself or to its inner line control, a child of it.
        action->disconnect(this);
        for (QObject* child : children())
            action->disconnect(child);
        connect(action, &QAction::triggered, this, [own] { own(); });
    }
    menu->popup(event->globalPos());
}

void InputLine::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (isReadOnly() || !data || !data->hasText()) {
        event->ignore();
        return;
    }
    const QString incoming = data->text();
    const Admission admitted = admit({.text = incoming,
                                      .entry = Entry::Pasted,
                                      .at = cursorPositionAt(event->position().toPoint()),
                                      .moved = event->source() == this});
    if (admitted.verdict == Admission::Entered) {
        event->acceptProposedAction();
        return;
    }
    if (admitted.verdict == Admission::Insert && admitted.text == incoming) {
        QLineEdit::dropEvent(event);
        return;
    }
    if (admitted.verdict == Admission::Refused || admitted.text.isEmpty()) {
        event->ignore();
        return;
    }
    QMimeData part;
    part.setText(admitted.text);
    QDropEvent shorter(event->position(), event->possibleActions(), &part, event->buttons(),
                       event->modifiers());
    shorter.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&shorter);
    event->setDropAction(shorter.dropAction());
    event->setAccepted(shorter.isAccepted());
}

void InputLine::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // What an input method commits replaces the selection and the characters it names itself.
    const Admission admitted = admit({.text = commit,
                                      .entry = Entry::Typed,
                                      .replaced = selectedText().size() + event->replacementLength()});
    if (admitted.verdict != Admission::Insert) {
        event->accept();
        return;
    }
    if (admitted.text == commit) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent shorter(event->preeditString(), event->attributes());
    shorter.setCommitString(admitted.text, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&shorter);
    event->setAccepted(shorter.isAccepted());
}

// ---- LineBox ------------------------------------------------------------------------------

Admission LineBox::admit(const Incoming& incoming)
{
    // Moved within the box, the text adds nothing to it.
    if (incoming.moved)
        return {Admission::Insert, incoming.text};
    const QString kept = cp1251Only_ ? cp1251Part(incoming.text) : incoming.text;
    if (incoming.entry == Entry::Pasted && kept.size() != incoming.text.size())
        return {Admission::Refused, {}};
    if (limit_ == 0)
        return {Admission::Insert, kept};
    const qsizetype room = limit_ - (text().size() - incoming.replaced);
    return {Admission::Insert, room > 0 ? kept.left(wholeCharactersIn(kept, room)) : QString()};
}

void LineBox::mouseReleaseEvent(QMouseEvent* event)
{
    // As the line edit's own, the middle button lets go of the selection, whether its paste is
    // taken or not.
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection() &&
        !isReadOnly())
        deselect();
    InputLine::mouseReleaseEvent(event);
}

// ---- TextBox ------------------------------------------------------------------------------

TextBox::TextBox(QWidget* parent) : LineBox(parent)
{
    watchInsertKey();
    followEnterRule(this);
}

void TextBox::setTextColor(const QColor& color)
{
    setTextColorOf(this, color);
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    if (isInsertKey(event)) {
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (!insertToggle() && typesText(event) && !isReadOnly() && !hasSelectedText() && typed.size() == 1 &&
        typed[0].isLetterOrNumber() && cursorPosition() < text().size()) {
        // Overwrite: the typed letter or digit takes the place of the character after the caret,
        // so the length stays; only a character the box may not hold is refused.
        if (!cp1251Only() || cp1251Part(typed) == typed) {
            setSelection(cursorPosition(), 1);
            insert(typed);
        }
        event->accept();
        return;
    }
    LineBox::keyPressEvent(event);
}

void TextBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (gotFocusAction_)
        gotFocusAction_();
}

void TextBox::focusOutEvent(QFocusEvent* event)
{
    // The line edit drops its selection on leaving; the box keeps it, caret end included.
    const int start = selectionStart();
    const int length = static_cast<int>(selectedText().size());
    const bool caretAtStart = length > 0 && cursorPosition() == start;
    QLineEdit::focusOutEvent(event);
    if (length > 0 && !hasSelectedText()) {
        if (caretAtStart)
            setSelection(start + length, -length);
        else
            setSelection(start, length);
    }
}

// ---- MaskedBox ----------------------------------------------------------------------------

MaskedBox::MaskedBox(QWidget* parent) : InputLine(parent)
{
    setValidator(new MaskValidator(this));
    watchInsertKey();
    followEnterRule(this);
    setAlignment(Qt::AlignLeft);
    setValue(0);
    connect(this, &QLineEdit::textEdited, this, [this] { edited_ = true; });
}

void MaskedBox::setMask(const QString& mask)
{
    const DECNUM current = value();
    mask_ = mask;
    setValue(current);
}

DECNUM MaskedBox::value() const
{
    const std::string mask = mask_.toStdString();
    return DNVAL(DNMASK(DNVAL(numberPart(text())), mask));
}

void MaskedBox::setValue(const DECNUM& value)
{
    setText(laidOut(value, mask_));
    shownText_ = text();
    edited_ = false;
}

void MaskedBox::setTextColor(const QColor& color)
{
    setTextColorOf(this, color);
}

Admission MaskedBox::admit(const Incoming& incoming)
{
    Typing typing;
    typing.text = text();
    typing.edited = edited_;
    if (incoming.at) {
        typing.selectionStart = typing.selectionEnd = *incoming.at;
    } else if (hasSelectedText()) {
        typing.selectionStart = selectionStart();
        typing.selectionEnd = selectionEnd();
    } else {
        typing.selectionStart = typing.selectionEnd = cursorPosition();
    }
    const MaskShape shape = shapeOf(mask_);
    bool taken = false;
    if (incoming.entry == Entry::Pasted) {
        // A number the box can show is typed whole; anything else would leave a number the user
        // never meant, so it changes nothing.
        const QStringView number = withoutBlanksAround(incoming.text);
        if (!isNumberText(number))
            return {Admission::Refused, {}};
        for (QChar c : number)
            if (!typeInto(typing, c, shape))
                return {Admission::Refused, {}};
        taken = true;
    } else {
        for (QChar c : incoming.text)
            taken = typeInto(typing, c, shape) || taken;
    }
    if (!taken)
        return {Admission::Refused, {}};
    if (typing.text != text())
        setText(typing.text);
    setCursorPosition(static_cast<int>(typing.selectionStart));
    edited_ = typing.edited;
    return {Admission::Entered, {}};
}

// The line edit's own history would give back each step of the editing, some of them no number
// (the point taken and put back, the text emptied for a new number): Undo gives back the number.
void MaskedBox::undoChange()
{
    if (isReadOnly() || !canUndo())
        return;
    setText(shownText_);
    setCursorPosition(0);
    edited_ = false;
}

void MaskedBox::keepingPoint(const std::function<void()>& change)
{
    const QString before = text();
    change();
    const QString after = text();
    const qsizetype point = before.indexOf('.');
    if (point < 0 || after.contains('.') || after.size() >= before.size())
        return;
    // The line edit leaves the caret where the characters it removed began.
    const int start = cursorPosition();
    const qsizetype end = start + (before.size() - after.size());
    if (point < start || point >= end || before.left(start) + before.mid(end) != after)
        return;
    insert(QStringLiteral("."));
    setCursorPosition(start);
}

void MaskedBox::keyPressEvent(QKeyEvent* event)
{
    if (isInsertKey(event)) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        if (event->matches(QKeySequence::Undo))
            undoChange();
        event->accept();
        return;
    }
    if (enterKeyText(event))
        return;
    // Next to the point, Backspace and Delete step over it.
    const int caret = cursorPosition();
    const bool alone = !hasSelectedText() && !isReadOnly() && event->modifiers() == Qt::NoModifier;
    if (alone && event->key() == Qt::Key_Backspace && caret > 0 && text().at(caret - 1) == '.') {
        setCursorPosition(caret - 1);
        event->accept();
        return;
    }
    if (alone && event->key() == Qt::Key_Delete && caret < text().size() && text().at(caret) == '.') {
        setCursorPosition(caret + 1);
        event->accept();
        return;
    }
    keepingPoint([this, event] { QLineEdit::keyPressEvent(event); });
}

InputLine::EditRules MaskedBox::editRules()
{
    EditRules rules;
    rules.change = [this](const std::function<void()>& change) { keepingPoint(change); };
    rules.undo = [this] { undoChange(); };
    rules.canUndo = canUndo();
    return rules;
}

void MaskedBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason)
        return; // back from the edit menu (or another popup): the editing goes on where it was
    edited_ = false;
    if (event->reason() != Qt::MouseFocusReason) {
        runGotFocusAction();
        return;
    }
    // The click that gave the focus places the caret after this; the action runs after the click.
    // Should no click follow (focus given in the mouse's name), it runs from the loop.
    actionAfterClick_ = true;
    QTimer::singleShot(0, this, [this] {
        if (actionAfterClick_)
            runGotFocusAction();
    });
}

void MaskedBox::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (actionAfterClick_)
        runGotFocusAction();
}

void MaskedBox::runGotFocusAction()
{
    actionAfterClick_ = false;
    if (gotFocusAction_)
        gotFocusAction_();
}

void MaskedBox::focusOutEvent(QFocusEvent* event)
{
    // A popup, such as the edit menu, takes the focus only while it is open: the box has not been left.
    if (event->reason() != Qt::PopupFocusReason)
        setValue(DNVAL(numberPart(text())));
    QLineEdit::focusOutEvent(event);
}

} // namespace curvix::kit
