#include "platform/kit/boxes.h"

#include <QMessageBox>

namespace curvix::kit {

namespace {

void showBox(QMessageBox::Icon icon, const QString& text, const QString& title, bool systemModal)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("kitMessageBox"));
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The desktop has no system-wide modality for one program's box; application-modal plus
    // always-on-top is the nearest: no window of the program takes input meanwhile.
    box.setWindowModality(Qt::ApplicationModal);
    if (systemModal)
        box.setWindowFlag(Qt::WindowDoesNotAcceptFocus, false);
    box.exec();
}

} // namespace

void stopBox(const QString& text, const QString& title, bool systemModal)
{
    showBox(QMessageBox::Critical, text, title, systemModal);
}

void infoBox(const QString& text, const QString& title)
{
    showBox(QMessageBox::Information, text, title, false);
}

} // namespace curvix::kit
