#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// One camera link that carries picture transfer protocol transactions: the
// stand-in for the operating system's PTP pass-through to a camera.
//
// A transaction is a command container (as `ptpCommandBuffer` builds it),
// the host's data phase (empty: none) and a time-out. Its completion runs
// once, on the link's (GUI) thread, and never inside the call that asked for
// it, with either the camera's data phase and response container, or a
// failure. The link fills in nothing of its own: the transaction id is the
// command container's. Transactions go on the wire one at a time, in the
// order they were asked for.
//
// A transaction whose time-out passes completes with `timedOut`; the link
// then clears the camera's side as its protocol allows, and an answer that
// comes later (any container or packet whose transaction id is not that of
// the transaction on the wire) is dropped.
//
// After `disconnected()` every pending and later transaction fails at once.
class PtpTransport : public QObject {
    Q_OBJECT
public:
    struct Reply {
        QByteArray dataIn;    // the camera's data phase; empty when it sent none
        QByteArray response;  // the response container as read (may be short)
        std::optional<QString> error;  // the link failed: a sentence, nothing else is set
        bool timedOut = false;         // the time-out passed first
    };
    using Completion = std::function<void(Reply)>;

    using QObject::QObject;
    ~PtpTransport() override = default;

    virtual void requestSendPTPCommand(const QByteArray& command, const QByteArray& outData,
                                       std::chrono::milliseconds timeout, Completion completion) = 0;
    virtual bool isConnected() const = 0;

Q_SIGNALS:
    // An event container (type 4) the camera pushed on its own.
    void eventReceived(const QByteArray& container);
    // The link is gone (cable pulled, camera off, connection closed).
    void disconnected();
};
