#include "platform/kit/textbox.h"

#include "platform/kit/focus.h"
#include "platform/kit/settings.h"

#include <QKeyEvent>
#include <QValidator>
#include <cfloat>
#include <cmath>
#include <cstdint>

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
    const int point = mask.indexOf('.');
    shape.hasPoint = point >= 0;
    shape.positions = shape.hasPoint ? point : static_cast<int>(mask.size());
    shape.decimals = shape.hasPoint ? static_cast<int>(mask.size()) - point - 1 : 0;
    return shape;
}

// While the user edits, the box holds blanks, digits, one minus and one point, with no more digits
// (and minus) before and after the point than the mask has positions.
class MaskValidator : public QValidator
{
  public:
    explicit MaskValidator(MaskedBox* box) : QValidator(box), box_(box) {}
    State validate(QString& input, int&) const override
    {
        const MaskShape shape = shapeOf(box_->mask());
        int before = 0, after = 0, points = 0, minus = 0;
        for (QChar c : input) {
            if (c == ' ')
                continue;
            if (c == '.') {
                if (++points > 1 || !shape.hasPoint)
                    return Invalid;
                continue;
            }
            if (c == '-') {
                if (++minus > 1 || points > 0)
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

} // namespace

// ---- TextBox ------------------------------------------------------------------------------

TextBox::TextBox(QWidget* parent) : QLineEdit(parent)
{
    watchInsertKey();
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
        // Overwrite: the typed letter or digit takes the place of the character after the caret.
        setSelection(cursorPosition(), 1);
        insert(typed);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    applyEnterRule(this, event);
}

void TextBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (gotFocusAction_)
        gotFocusAction_();
}

// ---- MaskedBox ----------------------------------------------------------------------------

MaskedBox::MaskedBox(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new MaskValidator(this));
    watchInsertKey();
    setAlignment(Qt::AlignLeft);
    setValue(0);
}

void MaskedBox::setMask(const QString& mask)
{
    const double current = value();
    mask_ = mask;
    setValue(current);
}

QString MaskedBox::layout(double value, const QString& mask)
{
    const MaskShape shape = shapeOf(mask);
    QString stars = mask;
    stars.replace('9', '*');
    if (!std::isfinite(value))
        return stars;
    const double scale = std::pow(10.0, shape.decimals);
    // Half away from zero on the decimal digits the number shows: the nudge lifts 1.005 (stored as
    // 1.00499999...) to the 1.01 its text promises.
    const double scaled = std::round(std::fabs(value) * scale * (1.0 + 4 * DBL_EPSILON));
    if (scaled >= 9.0e15)
        return stars;
    const auto units = static_cast<std::int64_t>(scaled);
    const auto whole = units / static_cast<std::int64_t>(scale);
    const auto fraction = units % static_cast<std::int64_t>(scale);
    QString text = QString::number(whole);
    if (units != 0 && value < 0)
        text.prepend('-');
    if (text.size() > shape.positions)
        return stars;
    text = text.rightJustified(shape.positions, ' ');
    if (shape.hasPoint)
        text += '.' + QString::number(fraction).rightJustified(shape.decimals, '0');
    return text;
}

double MaskedBox::read(const QString& text)
{
    QString kept;
    for (QChar c : text)
        if ((c.isDigit() && c.unicode() < 128) || c == '.' || c == '-')
            kept += c;
    // The number at the start: an optional minus, digits, an optional point and digits.
    int i = 0;
    bool negative = false;
    if (i < kept.size() && kept[i] == '-') {
        negative = true;
        ++i;
    }
    QString digits;
    while (i < kept.size() && kept[i].isDigit())
        digits += kept[i++];
    if (i < kept.size() && kept[i] == '.') {
        digits += kept[i++];
        while (i < kept.size() && kept[i].isDigit())
            digits += kept[i++];
    }
    bool ok = false;
    const double magnitude = digits.toDouble(&ok);
    if (!ok)
        return 0.0;
    return negative && magnitude != 0 ? -magnitude : magnitude;
}

double MaskedBox::value() const
{
    return read(layout(read(text()), mask_));
}

void MaskedBox::setValue(double value)
{
    setText(layout(value, mask_));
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
    QLineEdit::keyPressEvent(event);
    applyEnterRule(this, event);
}

void MaskedBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (gotFocusAction_)
        gotFocusAction_();
}

void MaskedBox::focusOutEvent(QFocusEvent* event)
{
    setValue(read(text()));
    QLineEdit::focusOutEvent(event);
}

} // namespace curvix::kit
