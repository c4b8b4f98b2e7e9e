#include "platform/kit/textbox.h"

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

// While the user edits, the box holds blanks, digits, one minus before everything else and one
// point, with no more digits (and minus) before and after the point than the mask has positions.
class MaskValidator : public QValidator
{
  public:
    explicit MaskValidator(MaskedBox* box) : QValidator(box), box_(box) {}
    State validate(QString& input, int&) const override
    {
        const MaskShape shape = shapeOf(box_->mask());
        int before = 0, after = 0, points = 0;
        bool seenSomething = false;
        for (QChar c : input) {
            if (c == ' ')
                continue;
            const bool first = !seenSomething;
            seenSomething = true;
            if (c == '.') {
                if (++points > 1 || !shape.hasPoint)
                    return Invalid;
                continue;
            }
            if (c == '-') {
                if (!first)
                    return Invalid;
            } else if (!c.isDigit() || c.unicode() > 127) {
                return Invalid;
            }
            ++(points ? after : before);
        }
        return (before <= shape.positions && after <= shape.decimals) ? Acceptable : Invalid;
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
    return (c.isDigit() && c.unicode() < 128) || c == '-' || c == '+' || c == '.' || c == ',';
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

// The kit's edit menu of a single-line box: the line edit's own entries, with Paste done by the
// box's own rule and, when `change` is given, the entries that remove text (Undo, Redo, Cut,
// Delete) run through it, so that the menu keeps the box's rules as its keys do.
void popupEditMenu(QLineEdit* box, const QPoint& at, const std::function<void()>& paste,
                   const std::function<void(const std::function<void()>&)>& change = {})
{
    QMenu* menu = box->createStandardContextMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto through = [box, change](void (QLineEdit::*edit)()) -> std::function<void()> {
        if (!change)
            return {};
        return [box, change, edit] { change([box, edit] { (box->*edit)(); }); };
    };
    for (QAction* action : menu->actions()) {
        std::function<void()> own;
        if (isEditEntry(action, "edit-paste", "&Paste"))
            own = paste;
        else if (isEditEntry(action, "edit-undo", "&Undo"))
            own = through(&QLineEdit::undo);
        else if (isEditEntry(action, "edit-redo", "&Redo"))
            own = through(&QLineEdit::redo);
        else if (isEditEntry(action, "edit-cut", "Cu&t"))
            own = through(&QLineEdit::cut);
        else if (isEditEntry(action, "edit-delete", "Delete"))
            own = through(&QLineEdit::del);
        if (!own)
            continue;
        // The line edit ties its entries to itself or to its inner line control, a child of it.
        action->disconnect(box);
        for (QObject* child : box->children())
            action->disconnect(child);
        QObject::connect(action, &QAction::triggered, box, [own] { own(); });
    }
    menu->popup(at);
}

} // namespace

qsizetype wholeCharactersIn(QStringView text, qsizetype length)
{
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate() &&
        text.at(length).isLowSurrogate())
        return length - 1;
    return length;
}

// ---- LineBox ------------------------------------------------------------------------------

LineBox::LineBox(QWidget* parent) : QLineEdit(parent)
{
    takeAnyLength(this);
}

std::optional<QString> LineBox::accepted(const QString& incoming, qsizetype replaced, Entry entry) const
{
    const QString kept = cp1251Only_ ? cp1251Part(incoming) : incoming;
    if (entry == Entry::Pasted && kept.size() != incoming.size())
        return std::nullopt;
    if (limit_ == 0)
        return kept;
    const qsizetype room = limit_ - (text().size() - replaced);
    return room > 0 ? kept.left(wholeCharactersIn(kept, room)) : QString();
}

void LineBox::paste()
{
    pasteFrom(QClipboard::Clipboard);
}

void LineBox::pasteFrom(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    const QString clip = QApplication::clipboard()->text(mode);
    if (clip.isEmpty() && !hasSelectedText())
        return;
    if (const auto fits = accepted(clip, selectedText().size(), Entry::Pasted))
        insert(*fits);
}

void LineBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteFrom(QClipboard::Clipboard);
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && !isReadOnly() && !typed.isEmpty() && (typed[0].isPrint() || typed[0].isSurrogate())) {
        const QString fits = accepted(typed, selectedText().size(), Entry::Typed).value_or(QString());
        if (fits.size() < typed.size()) {
            // Full, or a character the box may not hold: it is not taken.
            if (!fits.isEmpty())
                insert(fits);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void LineBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection() &&
        !isReadOnly()) {
        deselect();
        pasteFrom(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void LineBox::contextMenuEvent(QContextMenuEvent* event)
{
    popupEditMenu(this, event->globalPos(), [this] { paste(); });
}

void LineBox::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!filtersInput() || event->source() == this || !data || !data->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    const QString incoming = data->text();
    const std::optional<QString> fits = accepted(incoming, 0, Entry::Pasted);
    if (fits && fits->size() == incoming.size()) {
        QLineEdit::dropEvent(event);
        return;
    }
    if (!fits || fits->isEmpty()) {
        event->ignore();
        return;
    }
    QMimeData cut;
    cut.setText(*fits);
    QDropEvent shorter(event->position(), event->possibleActions(), &cut, event->buttons(),
                       event->modifiers());
    shorter.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&shorter);
    event->setDropAction(shorter.dropAction());
    event->setAccepted(shorter.isAccepted());
}

void LineBox::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (!filtersInput() || isReadOnly() || commit.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // What an input method commits replaces the selection and the characters it names itself.
    const QString fits = accepted(commit, selectedText().size() + event->replacementLength(), Entry::Typed)
                             .value_or(QString());
    if (fits.size() == commit.size()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent shorter(event->preeditString(), event->attributes());
    shorter.setCommitString(fits, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&shorter);
    event->setAccepted(shorter.isAccepted());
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
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!insertToggle() && plain && !isReadOnly() && !hasSelectedText() && typed.size() == 1 &&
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

MaskedBox::MaskedBox(QWidget* parent) : QLineEdit(parent)
{
    takeAnyLength(this);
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
    edited_ = false;
}

void MaskedBox::setTextColor(const QColor& color)
{
    setTextColorOf(this, color);
}

void MaskedBox::paste()
{
    if (!isReadOnly())
        typeText(QApplication::clipboard()->text(QClipboard::Clipboard));
}

void MaskedBox::typeText(const QString& text)
{
    for (QChar c : text.trimmed()) {
        if (isNumberCharacter(c))
            typeCharacter(c);
        else if (c.isPrint())
            insert(QString(c)); // as the line edit takes a key of its own: the mask decides
    }
}

void MaskedBox::typeCharacter(QChar c)
{
    if (c == ',')
        c = '.';
    if (c == '.' && !shapeOf(mask_).hasPoint)
        return;
    if (!edited_ && !hasSelectedText() && cursorPosition() == 0) {
        // The laid-out number gives way to the one being typed.
        setText(QString());
        edited_ = true;
    }
    if (c == '+') // a plus sign adds nothing to the number
        return;
    const auto point = text().indexOf('.');
    if (c == '.' && point >= 0 && !hasSelectedText()) {
        setCursorPosition(static_cast<int>(point) + 1);
        return;
    }
    insert(QString(c));
    edited_ = true;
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
    if (event->matches(QKeySequence::Paste)) {
        paste();
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && !isReadOnly() && typed.size() == 1 && isNumberCharacter(typed[0])) {
        event->accept();
        typeCharacter(typed[0]);
        return;
    }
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

void MaskedBox::contextMenuEvent(QContextMenuEvent* event)
{
    popupEditMenu(
        this, event->globalPos(), [this] { paste(); },
        [this](const std::function<void()>& change) { keepingPoint(change); });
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

void MaskedBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
        if (!isReadOnly()) {
            deselect();
            typeText(QApplication::clipboard()->text(QClipboard::Selection));
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void MaskedBox::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (isReadOnly() || !data || !data->hasText()) {
        event->ignore();
        return;
    }
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    typeText(data->text());
    event->acceptProposedAction();
}

void MaskedBox::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    typeText(commit);
    event->accept();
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
