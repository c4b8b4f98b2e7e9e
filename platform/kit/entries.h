#pragma once
// Entry controls of the kit beside the text boxes: the multi-line box, the password box, the
// character-mask box, the text box with a button, and the date box with its drop-down picker.
// Each holds its value in its USER property, so any control's value reads the same way.

#include "platform/kit/textbox.h"

#include <QColor>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <functional>

class QCalendarWidget;

namespace curvix::kit
{

/// A multi-line text box. Lines are separated by CR LF in its value, whatever the platform.
class MemoBox : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue USER true)
  public:
    explicit MemoBox(QWidget* parent = nullptr);

    /// \brief The text, lines joined by CR LF.
    QString value() const;
    /// \brief Takes lines separated by CR LF, CR or LF.
    void setValue(const QString& value);

    /// \brief Which scroll bars the box shows; with a horizontal bar the lines do not wrap.
    void setScrollBars(bool horizontal, bool vertical);
    /// \brief At most that many characters (a line break counts as one) for typing and pasting;
    /// 0: no limit. Text the program sets is taken whole.
    void setMaxLength(int characters);
    int maxLength() const { return maxLength_; }

  private:
    int length() const;
    void enforceMaxLength();
    int maxLength_ = 0;
    int length_ = 0;            // the length before the change being checked
    bool settingValue_ = false; // the program sets the text: no limit
};

/// A single-line box whose typed characters are hidden. Its limit is for typing and pasting, as a
/// line box's is.
class PasswordBox : public LineBox
{
    Q_OBJECT
    Q_PROPERTY(QString value READ text WRITE setText USER true)
  public:
    explicit PasswordBox(QWidget* parent = nullptr);
};

/// A single-line box laid out by a character mask (the notation of QLineEdit::inputMask: "9" a
/// digit, "A" a letter, other characters shown as they stand). Its value is its text with the
/// mask's own characters.
class CharMaskBox : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString value READ text WRITE setText USER true)
  public:
    explicit CharMaskBox(QWidget* parent = nullptr);
    void setMask(const QString& mask) { setInputMask(mask); }
};

/// A single-line box with a small button at its right end that runs an action. The button takes
/// the focus after its box in the Tab order (a click leaves the focus where it is), and Enter or
/// the space bar presses it; the Enter rule of the box passes it by. Its limit is for typing and
/// pasting, as a line box's is.
class ButtonBox : public LineBox
{
    Q_OBJECT
    Q_PROPERTY(QString value READ text WRITE setText USER true)
  public:
    explicit ButtonBox(QWidget* parent = nullptr);
    QToolButton* button() const { return button_; }
    /// \brief Runs the action when the button is pressed; replaces the previous action.
    void setButtonAction(std::function<void()> action) { action_ = std::move(action); }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QToolButton* button_;
    std::function<void()> action_;
};

/// A date typed into a box laid out by the kit's date format with every letter a digit position
/// ("dd.mm.yyyy" gives "99.99.9999"). A text that is no valid date reads as the null date.
class DateTextBox : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QDate value READ value WRITE setValue USER true)
  public:
    explicit DateTextBox(QWidget* parent = nullptr);
    QDate value() const;
    /// \brief Shows the date in the kit's date format; the null date leaves the positions empty.
    void setValue(const QDate& date);
    /// \brief The character mask made from the kit's date format.
    static QString maskOf(const std::string& dateFormat);
};

/// A drop-down button that holds a date and lets the user pick another one from a calendar.
class DatePicker : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QDate value READ value WRITE setValue NOTIFY valueChanged USER true)
  public:
    explicit DatePicker(QWidget* parent = nullptr);
    ~DatePicker() override;

    QDate value() const { return date_; }
    void setValue(const QDate& date);

    /// \brief Colours of the calendar: its dates, and the text and background of its title.
    void setCalendarColours(const QColor& text, const QColor& titleText, const QColor& titleBackground);
    /// \brief Runs the action each time the picked date changes; replaces the previous action.
    void setChangeAction(std::function<void()> action) { changeAction_ = std::move(action); }

    /// \brief Drops the calendar down under the button (what a click does).
    void showCalendar();
    /// \brief The dropped calendar, nullptr while it is not shown.
    QCalendarWidget* calendar() const;

  signals:
    void valueChanged(const QDate& date);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void pick(const QDate& date);

    QDate date_;
    QWidget* popup_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
    QColor text_{Qt::black};
    QColor titleText_{Qt::white};
    QColor titleBackground_{128, 164, 196};
    std::function<void()> changeAction_;
};

} // namespace curvix::kit
