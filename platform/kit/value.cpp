/*
 * Reads and writes a widget's value through its Qt user property, so any control that marks one
 * property USER, such as MaskedBox's value, is handled without knowing its class.
 */
#include "platform/kit/value.h"

#include <QMetaProperty>
#include <QWidget>

namespace curvix::kit
{

QVariant controlValue(const QWidget* control)
{
    if (!control)
        return {};
    const QMetaProperty property = control->metaObject()->userProperty();
    return property.isValid() ? property.read(control) : QVariant();
}

bool setControlValue(QWidget* control, const QVariant& value)
{
    if (!control)
        return false;
    const QMetaProperty property = control->metaObject()->userProperty();
    if (!property.isValid() || !property.isWritable())
        return false;
    // A value that cannot convert to the property's type leaves the control unchanged and returns
    // false.
    QVariant converted = value;
    if (!converted.convert(property.metaType()))
        return false;
    return property.write(control, converted);
}

} // namespace curvix::kit
