#include "platform/kit/boxes.h"

#include <QMessageBox>

namespace curvix::kit
{

namespace
{

void showBox(QMessageBox::Icon icon, const QString& text, const QString& title)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("kitMessageBox"));
    box.setWindowModality(Qt::ApplicationModal);
    // After the modality: setting that rebuilds the window flags and drops this hint.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
}

} // namespace

void stopBox(const QString& text, const QString& title, bool systemModal)
{
    // The desktop has no system-wide modality for one program's box; application-modal plus
    // always-on-top is the nearest, so both kinds of box look alike here.
    (void)systemModal;
    showBox(QMessageBox::Critical, text, title);
}

void infoBox(const QString& text, const QString& title)
{
    showBox(QMessageBox::Information, text, title);
}

} // namespace curvix::kit
