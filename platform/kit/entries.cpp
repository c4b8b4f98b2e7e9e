/*
 * Implements the kit's entry controls: thin subclasses of Qt editors and buttons that keep their
 * value in one form and hand the Enter key to the shared rule through followEnterRule. MemoBox
 * converts line breaks where its value goes in and out. It trims typed or pasted text back to its
 * limit in a textChanged handler, and settingValue_ and length_ let text set by the program pass
 * whole. ButtonBox places its tool button inside its own right edge at every resize. DatePicker
 * builds its parentless calendar popup on first use, restyles it at each drop, and reports a
 * picked date through valueChanged and then its change action.
 */
#include "platform/kit/entries.h"

#include "platform/kit/focus.h"
#include "platform/kit/settings.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QVBoxLayout>

namespace curvix::kit
{

// ---- MemoBox ------------------------------------------------------------------------------

MemoBox::MemoBox(QWidget* parent) : QPlainTextEdit(parent)
{
    // Enter starts a new line; Tab keeps moving along the tab order.
    setTabChangesFocus(true);
    // With both bars off, the lines wrap at the widget's width.
    setScrollBars(false, false);
    // This runs after every edit, including the setPlainText call in setValue, which is why that
    // call raises settingValue_ first.
    connect(this, &QPlainTextEdit::textChanged, this, &MemoBox::enforceMaxLength);
}

QString MemoBox::value() const
{
    // The editor separates lines with LF alone, so "a\nb" reads as "a\r\nb".
    return toPlainText().replace('\n', QStringLiteral("\r\n"));
}

void MemoBox::setValue(const QString& value)
{
    QString lines = value;
    // CR LF is replaced first: turning lone CRs into LF before it would make each "\r\n" two line
    // breaks.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    // setPlainText emits textChanged at once, so enforceMaxLength sees this flag and keeps the
    // whole text.
    settingValue_ = true;
    setPlainText(lines);
    settingValue_ = false;
    // The set length becomes the baseline a later edit is measured against, so a text longer than
    // the limit may stay that long.
    length_ = length();
}

void MemoBox::setScrollBars(bool horizontal, bool vertical)
{
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

void MemoBox::setMaxLength(int characters)
{
    // Zero or a negative count both mean no limit.
    maxLength_ = characters > 0 ? characters : 0;
}

int MemoBox::length() const
{
    // Every line break is one character, as in the plain text; the document counts one more.
    return std::max(0, document()->characterCount() - 1);
}

void MemoBox::enforceMaxLength()
{
    const int size = length();
    // The allowed size is the larger of the limit and the length before the change. For example,
    // limit 10 with a set text of 12 lets edits keep 12 characters.
    if (settingValue_ || maxLength_ == 0 || size <= std::max(maxLength_, length_)) {
        length_ = size;
        return;
    }
    // Typing or pasting left the text longer than the limit (or than the longer text the program
    // set): what goes beyond is dropped where it was typed or pasted, which the caret tells.
    QTextCursor cursor = textCursor();
    // For example, with limit 10 and 8 characters, pasting 5 at the end gives size 13, excess 3
    // and the caret at 13.
    const int excess = size - std::max(maxLength_, length_);
    const int end = cursor.position();
    // What came in keeps its start, cut as a line box cuts what it takes.
    const int start = static_cast<int>(wholeCharactersIn(toPlainText(), std::max(0, end - excess)));
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // Removing text emits textChanged again; that nested call finds the size within the limit and
    // only records it.
    cursor.removeSelectedText();
    setTextCursor(cursor);
    // Recorded after the cut, so the next edit is measured against the trimmed text.
    length_ = length();
}

// ---- PasswordBox, CharMaskBox -------------------------------------------------------------

PasswordBox::PasswordBox(QWidget* parent) : LineBox(parent)
{
    setEchoMode(QLineEdit::Password);
    followEnterRule(this);
}

CharMaskBox::CharMaskBox(QWidget* parent) : QLineEdit(parent)
{
    followEnterRule(this);
}

// ---- ButtonBox ----------------------------------------------------------------------------

ButtonBox::ButtonBox(QWidget* parent) : LineBox(parent), button_(new QToolButton(this))
{
    button_->setText(QStringLiteral("..."));
    // Without a mouse the action must be reachable too: Tab stops at the button after the box.
    button_->setFocusPolicy(Qt::TabFocus);
    // The filter lets eventFilter below see the button's own key events.
    button_->installEventFilter(this);
    button_->setCursor(Qt::ArrowCursor);
    followEnterRule(this);
    connect(button_, &QToolButton::clicked, this, [this] {
        // With no action set, a press does nothing.
        if (action_)
            action_();
    });
}

bool ButtonBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == button_ && isPlainEnter(event)) {
        // As the kit's buttons do: Enter presses the focused button.
        button_->click();
        // Consumed, so the key goes no further once the button has been pressed.
        return true;
    }
    return LineBox::eventFilter(watched, event);
}

void ButtonBox::resizeEvent(QResizeEvent* event)
{
    LineBox::resizeEvent(event);
    // The button is a square 2 pixels inside the box, never below 1 pixel. For example, height 24
    // gives side 20 at x = width - 22, y = 2.
    const int side = std::max(height() - 4, 1);
    button_->setGeometry(width() - side - 2, 2, side, side);
    // The right text margin is the button's side plus its inset, so text never runs under the
    // button.
    setTextMargins(0, 0, side + 2, 0);
}

// ---- DateTextBox --------------------------------------------------------------------------

DateTextBox::DateTextBox(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(maskOf(dateFormat()));
    followEnterRule(this);
}

QString DateTextBox::maskOf(const std::string& format)
{
    QString mask = QString::fromStdString(format);
    // Separators and other non-letters stay as literal characters of the mask.
    for (QChar& c : mask)
        if (c.isLetter())
            c = '9';
    return mask;
}

QDate DateTextBox::value() const
{
    // An incomplete or impossible text fails to parse and gives the null date.
    return QDate::fromString(text(), qtDateFormat());
}

void DateTextBox::setValue(const QDate& date)
{
    // An invalid date, the null one included, clears the text and leaves the mask's positions
    // empty.
    setText(date.isValid() ? date.toString(qtDateFormat()) : QString());
}

// ---- DatePicker ---------------------------------------------------------------------------

DatePicker::DatePicker(QWidget* parent) : QToolButton(parent)
{
    setArrowType(Qt::DownArrow);
    setFocusPolicy(Qt::StrongFocus);
    date_ = QDate::currentDate();
    connect(this, &QToolButton::clicked, this, &DatePicker::showCalendar);
    followEnterRule(this);
}

DatePicker::~DatePicker()
{
    // The popup is created without a parent, as a top-level Qt::Popup, so the picker must delete
    // it itself.
    delete popup_;
}

void DatePicker::setValue(const QDate& date)
{
    // Equal dates emit nothing, so setting the same value twice signals once.
    if (date == date_)
        return;
    date_ = date;
    emit valueChanged(date_);
}

void DatePicker::setCalendarColours(const QColor& text, const QColor& titleText,
                                    const QColor& titleBackground)
{
    text_ = text;
    titleText_ = titleText;
    titleBackground_ = titleBackground;
}

QCalendarWidget* DatePicker::calendar() const
{
    // A calendar that was built but is hidden again counts as not shown.
    return popup_ && popup_->isVisible() ? calendar_ : nullptr;
}

void DatePicker::showCalendar()
{
    // The popup is built on the first drop and reused by every later one.
    if (!popup_) {
        popup_ = new QWidget(nullptr, Qt::Popup);
        // Closing it, as a click outside does, only hides it, so it can be shown again.
        popup_->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(0, 0, 0, 0);
        calendar_ = new QCalendarWidget(popup_);
        // The program speaks Russian whatever the desktop's language: month and day names too.
        calendar_->setLocale(russianLocale());
        calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        layout->addWidget(calendar_);
        // Both activated (Enter or a double click) and a single click pick the date and close the
        // popup.
        connect(calendar_, &QCalendarWidget::activated, this, &DatePicker::pick);
        connect(calendar_, &QCalendarWidget::clicked, this, &DatePicker::pick);
    }
    QTextCharFormat dates;
    dates.setForeground(text_);
    // Colours are applied at every drop, so a setCalendarColours call shows at the next one.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        calendar_->setWeekdayTextFormat(static_cast<Qt::DayOfWeek>(day), dates);
    calendar_->setHeaderTextFormat(dates);
    const QString title = QStringLiteral("rgb(%1,%2,%3)")
                              .arg(titleBackground_.red())
                              .arg(titleBackground_.green())
                              .arg(titleBackground_.blue());
    const QString titleText = titleText_.name();
    // Qt's calendar names its navigation bar qt_calendar_navigationbar; the sheet colours that
    // bar, its month and year buttons and its year spin box.
    calendar_->setStyleSheet(QStringLiteral("#qt_calendar_navigationbar { background-color: %1; }"
                                            "#qt_calendar_navigationbar QToolButton { color: %2; background: "
                                            "transparent; }"
                                            "#qt_calendar_navigationbar QSpinBox { color: %2; }")
                                 .arg(title, titleText));
    if (date_.isValid())
        calendar_->setSelectedDate(date_);
    popup_->setFont(font());
    // Sized before it is placed, because the position depends on its width.
    popup_->adjustSize();
    // The popup's right edge lines up with the button's right edge, and its top with the button's
    // bottom.
    const QPoint below = mapToGlobal(QPoint(width() - popup_->width(), height()));
    popup_->move(below);
    popup_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DatePicker::pick(const QDate& date)
{
    if (popup_)
        popup_->hide();
    // Picking the date already held only closes the popup: no signal and no action.
    if (date == date_)
        return;
    // setValue emits valueChanged before the change action runs.
    setValue(date);
    if (changeAction_)
        changeAction_();
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    // F4 or Alt+Down drops the calendar; every other key gets the button's usual handling.
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        event->accept();
        showCalendar();
        return;
    }
    QToolButton::keyPressEvent(event);
}

} // namespace curvix::kit
