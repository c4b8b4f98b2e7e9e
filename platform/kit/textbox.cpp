#include "platform/kit/textbox.h"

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

QString laidOut(double value, const QString& mask)
{
    return QString::fromStdString(DNMASK(DECNUM::fromDouble(value), mask.toStdString()));
}

bool isNumberCharacter(QChar c)
{
    return (c.isDigit() && c.unicode() < 128) || c == '-' || c == '+' || c == '.';
}

} // namespace

// ---- TextBox ------------------------------------------------------------------------------

TextBox::TextBox(QWidget* parent) : QLineEdit(parent)
{
    watchInsertKey();
    followEnterRule(this);
}

void TextBox::setTextColor(const QColor& color)
{
    setTextColorOf(this, color);
}

QString TextBox::fitted(const QString& incoming, qsizetype replaced) const
{
    if (limit_ == 0)
        return incoming;
    const qsizetype room = limit_ - (text().size() - replaced);
    return room > 0 ? incoming.left(room) : QString();
}

void TextBox::paste()
{
    pasteFrom(QClipboard::Clipboard);
}

void TextBox::pasteFrom(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    const QString clip = QApplication::clipboard()->text(mode);
    if (clip.isEmpty() && !hasSelectedText())
        return;
    insert(fitted(clip, selectedText().size()));
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    if (isInsertKey(event)) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteFrom(QClipboard::Clipboard);
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && !isReadOnly() && !typed.isEmpty() && typed[0].isPrint()) {
        const bool overwrite = !insertToggle() && !hasSelectedText() && typed.size() == 1 &&
                               typed[0].isLetterOrNumber() && cursorPosition() < text().size();
        const QString fits = overwrite ? typed : fitted(typed, selectedText().size());
        if (fits.size() < typed.size()) {
            // Full: a typed character that does not fit is not taken.
            if (!fits.isEmpty())
                insert(fits);
            event->accept();
            return;
        }
    }
    if (!insertToggle() && plain && !isReadOnly() && !hasSelectedText() && typed.size() == 1 &&
        typed[0].isLetterOrNumber() && cursorPosition() < text().size()) {
        // Overwrite: the typed letter or digit takes the place of the character after the caret.
        setSelection(cursorPosition(), 1);
        insert(typed);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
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

void TextBox::mouseReleaseEvent(QMouseEvent* event)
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

void TextBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
            action->disconnect(this);
            connect(action, &QAction::triggered, this, [this] { paste(); });
        }
    }
    menu->popup(event->globalPos());
}

void TextBox::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (limit_ == 0 || event->source() == this || !data || !data->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    const QString incoming = data->text();
    const QString fits = fitted(incoming, 0);
    if (fits.size() == incoming.size()) {
        QLineEdit::dropEvent(event);
        return;
    }
    if (fits.isEmpty()) {
        event->ignore();
        return;
    }
    QMimeData cut;
    cut.setText(fits);
    QDropEvent shorter(event->position(), event->possibleActions(), &cut, event->buttons(),
                       event->modifiers());
    shorter.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&shorter);
    event->setDropAction(shorter.dropAction());
    event->setAccepted(shorter.isAccepted());
}

void TextBox::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (limit_ == 0 || isReadOnly() || commit.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // What an input method commits replaces the selection and the characters it names itself.
    const QString fits = fitted(commit, selectedText().size() + event->replacementLength());
    if (fits.size() == commit.size()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent shorter(event->preeditString(), event->attributes());
    shorter.setCommitString(fits, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&shorter);
    event->setAccepted(shorter.isAccepted());
}

// ---- MaskedBox ----------------------------------------------------------------------------

MaskedBox::MaskedBox(QWidget* parent) : QLineEdit(parent)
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
    const double current = value();
    mask_ = mask;
    setValue(current);
}

double MaskedBox::value() const
{
    const DECNUM typed = DNVAL(numberPart(text()));
    return DNVAL(DNMASK(typed, mask_.toStdString())).toDouble();
}

void MaskedBox::setValue(double value)
{
    setText(laidOut(value, mask_));
    edited_ = false;
}

void MaskedBox::setTextColor(const QColor& color)
{
    setTextColorOf(this, color);
}

void MaskedBox::keyPressEvent(QKeyEvent* event)
{
    if (isInsertKey(event)) {
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!plain || isReadOnly() || typed.size() != 1 || !isNumberCharacter(typed[0])) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar c = typed[0];
    event->accept();
    if (c == '.' && !shapeOf(mask_).hasPoint)
        return;
    if (!edited_ && !hasSelectedText() && cursorPosition() == 0) {
        // The laid-out number gives way to the one being typed.
        setText(QString());
        edited_ = true;
    }
    const auto point = text().indexOf('.');
    if (c == '.' && point >= 0 && !hasSelectedText()) {
        setCursorPosition(static_cast<int>(point) + 1);
        return;
    }
    if (c == '+') // a plus sign adds nothing to the number
        return;
    insert(QString(c));
    edited_ = true;
}

void MaskedBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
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
    setValue(DNVAL(numberPart(text())).toDouble());
    QLineEdit::focusOutEvent(event);
}

} // namespace curvix::kit
