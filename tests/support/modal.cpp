#include "tests/support/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace curvix::test
{

namespace
{
constexpr int kPollMilliseconds = 10;

QWidget* openModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    return (modal && modal->isVisible()) ? modal : nullptr;
}

void closeAllModals()
{
    // Innermost first; each close ends one nested loop.
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* modal = openModal();
        if (!modal)
            return;
        modal->close();
    }
}
} // namespace

void whenModal(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(kPollMilliseconds);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
        QWidget* modal = openModal();
        if (!modal)
            return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

QAbstractButton* findButton(QWidget* window, const QString& nameOrText)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible())
            continue;
        if (button->objectName().compare(nameOrText, Qt::CaseInsensitive) == 0 ||
            QString(button->text()).remove('&') == nameOrText)
            return button;
    }
    return nullptr;
}

void pressWhenModal(const QString& nameOrText)
{
    whenModal([nameOrText](QWidget* modal) {
        QAbstractButton* button = findButton(modal, nameOrText);
        if (!button) {
            ADD_FAILURE() << "no button " << nameOrText.toStdString() << " in the modal window";
            modal->close();
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
    });
}

void closeWhenModal()
{
    whenModal([](QWidget* modal) { modal->close(); });
}

struct Watchdog::Impl {
    QTimer timer;
};

Watchdog::Watchdog(int milliseconds) : impl_(new Impl)
{
    impl_->timer.setSingleShot(true);
    QObject::connect(&impl_->timer, &QTimer::timeout, [] {
        ADD_FAILURE() << "the test hung in a modal loop; its windows were closed";
        closeAllModals();
    });
    impl_->timer.start(milliseconds);
}

Watchdog::~Watchdog()
{
    delete impl_;
}

} // namespace curvix::test
