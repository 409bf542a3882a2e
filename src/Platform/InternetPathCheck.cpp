/*
 * Runs one network monitor in a block on a serial queue and passes its first update through a
 * promise to the coroutine waiting on the future.
 */
#include "InternetPathCheck.h"

#include "Core/SerialQueue.h"
#include "Platform/NetworkPathMonitor.h"

#include <QFuture>
#include <QPromise>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <memory>

namespace InternetPathCheck {

QCoro::Task<bool> hasInternetPath(QString queueLabel) {
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> answer = promise->future();
    promise->start();
    // Joined when this check ends, after its one block has run.
    auto queue = std::make_unique<SerialQueue>(std::move(queueLabel));
    // The block shares ownership of the promise.
    queue->async([promise] {
        NetworkPathMonitor monitor;
        bool answered = false;   // touched only on this queue
        QObject::connect(&monitor, &NetworkPathMonitor::pathUpdated, [&](const NetworkPath& path) {
            // Ignores further updates, since the promise is already finished.
            if (answered) return;
            answered = true;
            monitor.cancel();
            promise->addResult(path.satisfied);
            promise->finish();
        });
        monitor.start();
    });
    // Suspends the coroutine rather than blocking its thread; the queue stays alive in the
    // coroutine's frame meanwhile.
    const bool satisfied = co_await answer;
    co_return satisfied;
}

}  // namespace InternetPathCheck
