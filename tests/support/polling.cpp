/*
 * Waits either by spinning the event loop in waitUntil, or through timers parented to the
 * application object and named alike, so that stopPolls can find and delete the ones still
 * running.
 */
#include "tests/support/polling.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

namespace curvix::test
{

namespace
{
const char* const kPollName = "curvix-test-poll";
} // namespace

bool waitUntil(const std::function<bool()>& condition, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(kPollMilliseconds);
    }
    return true;
}

void pollFromLoop(std::function<bool()> step)
{
    auto* timer = new QTimer(qApp);
    timer->setObjectName(kPollName);
    timer->setInterval(kPollMilliseconds);
    // The timer is the connection's context, so deleting it also drops the lambda.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step)] {
        if (!step())
            return;
        timer->stop();
        // deleteLater rather than delete, since the timer is still emitting timeout.
        timer->deleteLater();
    });
    timer->start();
}

void stopPolls()
{
    for (QTimer* poll : qApp->findChildren<QTimer*>(kPollName, Qt::FindDirectChildrenOnly))
        delete poll;
}

} // namespace curvix::test
