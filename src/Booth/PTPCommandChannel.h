#pragma once

#include "Booth/CaptureError.h"
#include "Booth/PTPCommandGate.h"
#include "Model/PTPOperationCode.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>

class PtpTransport;

// What a transaction gives back: the response code, unjudged, and the
// camera's data phase.
struct PTPResponse {
    quint16 code = 0;
    QByteArray data;
};

// The transaction layer of the PTP camera controller: its transaction
// counter, its one command gate and the two ways of sending a transaction.
//
// Ids start at 1 and only grow; an id is used up when its transaction starts,
// whatever the outcome, and is never reset. Each transaction carries its own
// time-out: when it passes first the transaction throws `timedOut` and a
// later answer is dropped without effect (the link is not told to stop
// working on it). A link failure throws `commandFailed` with the link's text;
// a response shorter than 8 bytes throws `commandFailed` with
// `ptpShortResponseText`. Any response code is returned as it is.
//
// GUI thread only. The channel must outlive the coroutines it runs.
class PTPCommandChannel {
public:
    PTPCommandChannel() = default;
    PTPCommandChannel(const PTPCommandChannel&) = delete;
    PTPCommandChannel& operator=(const PTPCommandChannel&) = delete;

    quint32 nextTransactionID() const { return m_nextTransactionID; }
    PTPCommandGate& ptpGate() { return m_gate; }

    // One transaction; the caller holds the gate.
    QCoro::Task<PTPResponse> sendPTPCommandUnguarded(PtpTransport* camera, PTPOperationCode opcode,
                                                     QList<quint32> parameters, QByteArray outData,
                                                     double timeoutSeconds);
    // One transaction under the gate, no data phase out, 5 s; gives the
    // response code. The gate is released on every path.
    QCoro::Task<quint16> sendPTPCommand(PtpTransport* camera, PTPOperationCode opcode, QList<quint32> parameters);

private:
    quint32 m_nextTransactionID = 1;
    PTPCommandGate m_gate;
};
