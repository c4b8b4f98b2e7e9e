#pragma once
// Moving the keyboard focus along the tab order, and the Enter rule of the text entries, check
// boxes, combo boxes and date and time pickers.

class QEvent;
class QWidget;

namespace curvix::kit
{

/// \brief Gives the focus to the control after `from` in its window's tab order (wrapping round),
/// passing by the parts of `from` itself. False when no other control takes the focus.
bool focusNextControl(QWidget* from);

/// \brief A key press of Enter or Return (the keypad's too) without a modifier.
bool isPlainEnter(const QEvent* event);

/// \brief Makes the control follow the Enter rule: while the rule is on (setEnterMovesFocus), a plain
/// Enter or Return first goes to the control itself (its own Enter action runs), then the focus
/// moves to the next control in tab order. One event filter, shared by every control that follows
/// the rule, holds it; the kit's text entries, check boxes, combo boxes and date and time pickers
/// install it when they are made.
void followEnterRule(QWidget* control);

} // namespace curvix::kit
