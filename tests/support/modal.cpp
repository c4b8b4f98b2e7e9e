/*
 * Acts on the visible active modal window from polls started by pollFromLoop, so each action runs
 * inside that window's own modal loop. whenModal, pressWhenModal and closeWhenModal poll until a
 * modal appears, act once and stop. BoxRecorder keeps one poll for its whole life, recording each
 * new modal and clicking its answer button. Watchdog closes every modal after a timeout, so a test
 * stuck in nested loops returns.
 */
#include "tests/support/modal.h"

#include "tests/support/polling.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace curvix::test
{

namespace
{
QWidget* openModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    // activeModalWidget can name a hidden window; only a visible one counts as open.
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
    pollFromLoop([action = std::move(action)] {
        QWidget* modal = openModal();
        // False keeps the poll running until a modal appears; true stops it, so the action runs
        // once.
        if (!modal)
            return false;
        action(modal);
        return true;
    });
}

QAbstractButton* findButton(QWidget* window, const QString& nameOrText)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible())
            continue;
        // The object name is compared ignoring case, the text exactly after removing mnemonic
        // ampersands, so "&Ok" matches "Ok" but "OK" does not.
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
            // Closing ends the modal loop, so the test goes on and reports the failure instead of
            // hanging.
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

QString boxText(QWidget* box)
{
    if (auto* message = qobject_cast<QMessageBox*>(box))
        return message->text();
    QStringList texts;
    for (QLabel* label : box->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    return texts.join('\n');
}

// The recorder's poll lives as long as the recorder: the shared flag tells the loop's timer that
// the recorder is gone.
struct BoxRecorder::Impl {
    // The poll holds its own copy of this flag, so after the destructor deletes the Impl it still
    // reads false and stops before touching `this`.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    QPointer<QWidget> lastAnswered;
    QString onlyNamed;
};

BoxRecorder::BoxRecorder(QString answer, std::function<void(QWidget*)> whileOpen, int atMost)
    : impl_(new Impl)
{
    pollFromLoop([this, alive = impl_->alive, answer, whileOpen, atMost] {
        // Ending the poll once `atMost` boxes are recorded; with atMost 1 the second box is left
        // alone.
        if (!*alive || (atMost >= 0 && boxes_.size() >= static_cast<std::size_t>(atMost)))
            return true;
        QWidget* modal = openModal();
        // A box stays the active modal window until the click's release has been handled.
        if (!modal || modal == impl_->lastAnswered ||
            (!impl_->onlyNamed.isEmpty() && modal->objectName() != impl_->onlyNamed))
            return false;
        // A QPointer becomes null when the box is destroyed, so a later box created at the same
        // address is not taken for the answered one.
        impl_->lastAnswered = modal;
        const auto* message = qobject_cast<QMessageBox*>(modal);
        int buttons = 0;
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
            buttons += b->isVisible() ? 1 : 0;
        boxes_.push_back({modal->windowTitle(), boxText(modal),
                          message ? message->icon() : QMessageBox::NoIcon,
                          bool(modal->windowFlags() & Qt::WindowStaysOnTopHint), buttons});
        if (whileOpen)
            whileOpen(modal);
        QAbstractButton* button = findButton(modal, answer);
        if (!button) {
            ADD_FAILURE() << "no button " << answer.toStdString() << " in the box";
            modal->close();
            // Returning false here and below keeps the recorder watching for further boxes.
            return false;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        return false;
    });
}

void BoxRecorder::onlyNamed(const QString& objectName)
{
    impl_->onlyNamed = objectName;
}

BoxRecorder::~BoxRecorder()
{
    *impl_->alive = false;
    delete impl_;
}

struct Watchdog::Impl {
    QTimer timer;
};

Watchdog::Watchdog(int milliseconds) : impl_(new Impl)
{
    impl_->timer.setSingleShot(true);
    // Single-shot, so it fires at most once; destroying the Watchdog first deletes the timer, and
    // nothing fires.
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
