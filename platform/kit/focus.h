#pragma once
// Moving the keyboard focus along the tab order, and the Enter rule of the text entries, check
// boxes, combo boxes and date and time pickers.

class QKeyEvent;
class QWidget;

namespace curvix::kit
{

/// \brief Gives the focus to the control after `from` in its window's tab order (wrapping round).
/// False when no other control takes the focus.
bool focusNextControl(QWidget* from);

/// \brief For the control kinds that follow the Enter rule: when the rule is on and the event is a
/// plain Enter or Return, moves the focus on and accepts the event. Called after the control's own
/// handling of the key. True when it moved the focus.
bool applyEnterRule(QWidget* control, QKeyEvent* event);

} // namespace curvix::kit
