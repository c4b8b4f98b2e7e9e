#include "platform/kit/choices.h"

#include "platform/kit/focus.h"
#include "platform/kit/settings.h"
#include "platform/kit/style.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace curvix::kit
{

Spinner::Spinner(QWidget* parent) : QSpinBox(parent)
{
    connect(this, &QSpinBox::valueChanged, this, [this](int) {
        if (changeAction_)
            changeAction_();
    });
}

namespace
{

// One style of each kind for all the controls that take it, made when the first asks for it and
// owned by the application; made again when a later application needs it.
template <class Kind> QStyle* sharedStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new Kind;
        style->setParent(qApp);
    }
    return style;
}

// The drop-down list opens under the box, maxVisibleItems entries high, rather
// than as a menu laid over the box that fills the screen's height.
class DropDownStyle : public Style
{
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return Style::styleHint(hint, option, widget, returned);
    }
};

} // namespace

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    setStyle(sharedStyle<DropDownStyle>());
    followEnterRule(this);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        if (changeAction_)
            changeAction_();
    });
}

void ComboBox::setReach(int pixels)
{
    reach_ = std::max(pixels, 0);
    // No entry is less than a line of text high: one more than fit whole asks for more height than
    // the reach leaves, and the bound set when the list drops cuts the last one.
    if (reach_ > 0)
        setMaxVisibleItems(reach_ / fontMetrics().height() + 1);
    else
        view()->window()->setMaximumHeight(QWIDGETSIZE_MAX);
}

void ComboBox::showPopup()
{
    if (reach_ > 0) {
        // The list drops from the last row of the box's list rectangle, which its first row
        // covers: the height it may take is what the reach leaves from that row down.
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const QRect box =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxListBoxPopup, this);
        view()->window()->setMaximumHeight(std::max(reach_ - box.bottom(), 1));
    }
    QComboBox::showPopup();
}

namespace
{

// A check box of 13 pixels and a gap of 1 pixel before the caption, so that
// captions laid out for it fit their controls.
class SmallCheckStyle : public Style
{
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
            return kCheckBoxIndicator;
        case PM_CheckBoxLabelSpacing:
            return kCheckBoxGap;
        default:
            return Style::pixelMetric(metric, option, widget);
        }
    }
};

} // namespace

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent)
{
    setStyle(sharedStyle<SmallCheckStyle>());
    followEnterRule(this);
    connect(this, &QCheckBox::toggled, this, [this](bool) {
        if (changeAction_)
            changeAction_();
    });
}

RadioGroup::RadioGroup(QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this))
{
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (!checked)
            return;
        keepOneTabStop();
        if (changeAction_)
            changeAction_();
    });
}

void RadioGroup::keepOneTabStop()
{
    // The group is one stop of the Tab key, at its chosen option (the first while none is chosen);
    // the arrow keys move among the options, and a click still gives any of them the focus.
    QAbstractButton* stop = group_->checkedButton() ? group_->checkedButton() : group_->button(1);
    for (QAbstractButton* b : group_->buttons())
        b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void RadioGroup::setOptions(const QStringList& texts, const OptionLayout& layout)
{
    const int optionWidth = layout.optionWidth;
    const bool vertical = layout.direction == OptionLayout::Direction::OneUnderTheOther;
    const int spacing = layout.spacing;
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    const int optionHeight = vertical ? spacing : height();
    for (int i = 0; i < texts.size(); ++i) {
        auto* option = new QRadioButton(texts[i], this);
        option->setGeometry(vertical ? 0 : i * optionWidth, vertical ? i * spacing : 0, optionWidth,
                            optionHeight > 0 ? optionHeight : option->sizeHint().height());
        option->show();
        group_->addButton(option, i + 1);
    }
    keepOneTabStop();
    const int count = static_cast<int>(texts.size());
    resize(vertical ? optionWidth : optionWidth * count,
           vertical ? spacing * count : std::max(height(), optionHeight));
}

int RadioGroup::value() const
{
    const int id = group_->checkedId();
    return id < 0 ? 0 : id;
}

void RadioGroup::setValue(int option)
{
    if (QAbstractButton* b = group_->button(option))
        b->setChecked(true);
}

int RadioGroup::optionCount() const
{
    return static_cast<int>(group_->buttons().size());
}

QWidget* RadioGroup::option(int n) const
{
    return group_->button(n);
}

DateBox::DateBox(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    // The program speaks Russian whatever the desktop's language: month and day names too.
    calendarWidget()->setLocale(russianLocale());
    setDisplayFormat(qtDateFormat());
    followEnterRule(this);
}

TimeBox::TimeBox(QWidget* parent) : QTimeEdit(parent)
{
    followEnterRule(this);
}

bool TimeBox::focusNextPrevChild(bool next)
{
    // The time edit's own version walks its sections first; the box is one control.
    return QWidget::focusNextPrevChild(next);
}

void TimeBox::keyPressEvent(QKeyEvent* event)
{
    const bool left = event->key() == Qt::Key_Left;
    if ((left || event->key() == Qt::Key_Right) && event->modifiers() == Qt::NoModifier) {
        event->accept();
        const int to = currentSectionIndex() + (left ? -1 : 1);
        if (to >= 0 && to < sectionCount()) {
            setCurrentSectionIndex(to);
            setSelectedSection(sectionAt(to));
        }
        return;
    }
    QTimeEdit::keyPressEvent(event);
}

} // namespace curvix::kit
