/*
 * Runs a job on a std::thread while a local event loop keeps the calling thread serving events,
 * and wraps progress callbacks so that calls from another thread are queued to the context
 * object's thread. The two meet in the event queue: the quit the worker posts last reaches the
 * loop after every progress call it posted before.
 */
#include "ui/transfer_worker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <exception>
#include <thread>

namespace zrc {

void RunTransferOnWorker(const std::function<void()> &job, QEventLoop::ProcessEventsFlags flags)
{
    // Written only on the worker and read only after join, which orders the write before the read.
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&]() {
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        // Posted after every progress call of the job, so the bar has shown them all when the
        // loop ends.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(flags);
    // The loop ends on the worker's posted quit, so the thread is at its end and join does not
    // wait long.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

halvec::TProgressEvent MainThreadProgress(QObject *context, halvec::TProgressEvent target)
{
    QPointer<QObject> guard(context);
    return [guard, target](int currentStep, int stepsNumber, const QString &firstMsg, const QString &secondMsg) {
        if (!target)
            return;
        QObject *receiver = guard.data();
        if (!receiver)
            return;
        // Called on the context's own thread, the target runs at once, in step with the caller.
        if (QThread::currentThread() == receiver->thread()) {
            target(currentStep, stepsNumber, firstMsg, secondMsg);
            return;
        }
        QMetaObject::invokeMethod(
            receiver,
            [guard, target, currentStep, stepsNumber, firstMsg, secondMsg]() {
                // The context may have been destroyed between posting and running, so the guard is
                // checked again.
                if (guard)
                    target(currentStep, stepsNumber, firstMsg, secondMsg);
            },
            Qt::QueuedConnection);
    };
}

} // namespace zrc
