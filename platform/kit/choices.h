#pragma once
// The kit's choice controls: spinner, drop-down list, check box, radio group, date and time
// pickers, and (from its own header) the list box. Values are counted from 1 like the rest of the program.

#include "platform/kit/listbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QStringList>
#include <QTimeEdit>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QButtonGroup;

namespace curvix::kit
{

// Every set...Action of the kit replaces the action set before: one action per event and control.

class Spinner : public QSpinBox
{
    Q_OBJECT
  public:
    explicit Spinner(QWidget* parent = nullptr);
    void setChangeAction(std::function<void()> action) { changeAction_ = std::move(action); }

  private:
    std::function<void()> changeAction_;
};

/// A drop-down list whose list drops below the box and shows at most maxVisibleItems entries, under
/// every style (some draw the list as a menu over the box, as tall as the screen allows).
class ComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue USER true)
  public:
    explicit ComboBox(QWidget* parent = nullptr);
    /// \brief The box and its dropped list together reach at most that many pixels down from the
    /// box's top, the last entry shown in part when a whole one does not fit; a list of fewer
    /// entries drops only as far as they need. 0: only maxVisibleItems limits the list.
    void setReach(int pixels);
    void showPopup() override;
    /// \brief "Value": the position of the chosen item from 1, 0 when none.
    int value() const { return currentIndex() + 1; }
    void setValue(int position) { setCurrentIndex(position - 1); }
    void setChangeAction(std::function<void()> action) { changeAction_ = std::move(action); }

  private:
    std::function<void()> changeAction_;
    int reach_ = 0;
};

/// The side of a check box's box and the gap between it and the caption, in pixels.
inline constexpr int kCheckBoxIndicator = 13;
inline constexpr int kCheckBoxGap = 1;

class CheckBox : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(bool value READ value WRITE setValue USER true)
  public:
    explicit CheckBox(QWidget* parent = nullptr);
    bool value() const { return isChecked(); }
    void setValue(bool on) { setChecked(on); }
    void setChangeAction(std::function<void()> action) { changeAction_ = std::move(action); }

  private:
    std::function<void()> changeAction_;
};

/// How a radio group lays its options out from its top-left corner.
struct OptionLayout {
    enum class Direction { InARow, OneUnderTheOther };
    int optionWidth = 0; ///< the width of each option
    Direction direction = Direction::InARow;
    int spacing = 0; ///< one under the other: the distance from one option's top to the next
};

/// Options laid out by an OptionLayout: `setOptions(texts, {.optionWidth = 90})` in a row,
/// `{.optionWidth = 250, .direction = OptionLayout::Direction::OneUnderTheOther, .spacing = 20}`
/// in a column.
class RadioGroup : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue USER true)
  public:
    explicit RadioGroup(QWidget* parent = nullptr);
    void setOptions(const QStringList& texts, const OptionLayout& layout);
    /// \brief "Value": the chosen option from 1, 0 when none.
    int value() const;
    void setValue(int option);
    int optionCount() const;
    QWidget* option(int n) const;
    void setChangeAction(std::function<void()> action) { changeAction_ = std::move(action); }

  private:
    void keepOneTabStop();

    QButtonGroup* group_;
    std::function<void()> changeAction_;
};

/// A date entry in the kit's date format (as set when it is created) with a calendar popup.
class DateBox : public QDateEdit
{
    Q_OBJECT
  public:
    explicit DateBox(QWidget* parent = nullptr);
};

/// A time entry that is one stop of the Tab key, like every other control: Tab and Shift+Tab
/// leave it whichever section holds the caret, and the Left and Right keys move between its
/// sections (hours, minutes, seconds), Up and Down changing the one they select.
class TimeBox : public QTimeEdit
{
    Q_OBJECT
  public:
    explicit TimeBox(QWidget* parent = nullptr);

  protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace curvix::kit
