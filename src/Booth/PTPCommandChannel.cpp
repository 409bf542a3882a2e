/*
 * Runs a PTP transaction as a coroutine by bridging the link's callback to co_await. The reply
 * callback and a timer share one outcome object; the first to fire fills it and settles it, which
 * queues the waiting coroutine's resume. The coroutine then turns the outcome into a PTPResponse
 * or an exception. sendPTPCommand wraps this in the gate, while the unguarded form leaves that to
 * its caller.
 */
#include "PTPCommandChannel.h"

#include "Platform/PtpTransport.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <coroutine>
#include <memory>

namespace {

// One transaction's outcome, settled exactly once by whichever of the link's
// completion and the time-out comes first.
struct PTPTransactionOutcome {
    bool finished = false;
    bool timedOut = false;
    PtpTransport::Reply reply;
    std::coroutine_handle<> waiter;

    void settle() {
        finished = true;
        // No waiter means the reply came before the co_await; await_ready() then sees finished and
        // the coroutine never suspends.
        if (!waiter) return;
        const std::coroutine_handle<> next = waiter;
        waiter = {};
        // Resumed from the event loop, never inside the link's own call.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
    }
};

struct PTPTransactionAwaiter {
    std::shared_ptr<PTPTransactionOutcome> outcome;
    bool await_ready() const noexcept { return outcome->finished; }
    void await_suspend(std::coroutine_handle<> handle) { outcome->waiter = handle; }
    void await_resume() const noexcept {}
};

}  // namespace

QCoro::Task<PTPResponse> PTPCommandChannel::sendPTPCommandUnguarded(PtpTransport* camera, PTPOperationCode opcode,
                                                                    QList<quint32> parameters, QByteArray outData,
                                                                    double timeoutSeconds) {
    const quint32 transactionID = m_nextTransactionID++;
    const QByteArray command = ptpCommandBuffer(quint16(opcode), transactionID, parameters);
    if (!camera) throw CaptureError::commandFailed(QStringLiteral("No camera is connected."));

    auto outcome = std::make_shared<PTPTransactionOutcome>();
    // Truncates to whole milliseconds: 5.0 gives 5000, 0.0015 gives 1.
    const auto timeout = std::chrono::milliseconds(qint64(timeoutSeconds * 1000.0));
    camera->requestSendPTPCommand(command, outData, timeout, [outcome](PtpTransport::Reply reply) {
        if (outcome->finished) return;  // the time-out won: a late answer
        outcome->reply = std::move(reply);
        outcome->timedOut = outcome->reply.timedOut;
        outcome->settle();
    });
    // The timer is not cancelled after a reply; its shared_ptr copy keeps the outcome alive until
    // it fires and finds finished set.
    QTimer::singleShot(timeout, Qt::PreciseTimer, QCoreApplication::instance(), [outcome] {
        if (outcome->finished) return;
        outcome->timedOut = true;
        outcome->settle();
    });
    PTPTransactionAwaiter settled{outcome};
    co_await settled;

    // Tested before the error, so a reply carrying both reports the time-out.
    if (outcome->timedOut) throw CaptureError::timedOut();
    if (outcome->reply.error) throw CaptureError::commandFailed(*outcome->reply.error);
    const QByteArray& response = outcome->reply.response;
    // The response code occupies bytes 6 and 7, so 8 bytes is the least that can be read.
    if (response.size() < 8) throw CaptureError::commandFailed(ptpShortResponseText);
    co_return PTPResponse{ptpU16At(response, 6), std::move(outcome->reply.dataIn)};
}

QCoro::Task<quint16> PTPCommandChannel::sendPTPCommand(PtpTransport* camera, PTPOperationCode opcode,
                                                        QList<quint32> parameters) {
    // Outside the try: if acquiring throws, the gate is not held and must not be released.
    co_await m_gate.acquire();
    try {
        // Arguments go into the task first: no temporaries inside the co_await.
        QCoro::Task<PTPResponse> transaction =
            sendPTPCommandUnguarded(camera, opcode, std::move(parameters), QByteArray(), 5.0);
        const PTPResponse response = co_await std::move(transaction);
        m_gate.release();
        co_return response.code;
    } catch (...) {
        m_gate.release();
        throw;
    }
}
