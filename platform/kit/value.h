#pragma once
// One way to read and write the value of any control, whatever its kind: each control names its
// value as its user property (Qt's own controls do; the kit's controls name their "Value").

#include <QVariant>

class QWidget;

namespace curvix::kit
{

/// \brief The control's value, read through its user property: the text of a text box, the number
/// of a masked box, the position from 1 of a combo box, list box, radio group or table, whether a
/// check box is checked, the date or time of a picker, a spinner's number. Invalid for nullptr or a
/// control without a user property.
QVariant controlValue(const QWidget* control);

/// \brief Writes the control's value through its user property, converted to the property's type.
/// False when the control has no user property or the value does not convert.
bool setControlValue(QWidget* control, const QVariant& value);

} // namespace curvix::kit
