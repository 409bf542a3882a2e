#include "PtpUsbFraming.h"

#include "Model/PTPOperationCode.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace {

using PtpUsbStatus = PtpUsbPipe::Status;

std::chrono::milliseconds ptpUsbRemaining(const QDeadlineTimer& deadline) {
    return std::chrono::milliseconds(std::max<qint64>(1, deadline.remainingTime()));
}

// Reads containers from the bulk-in endpoint, keeping bytes that arrived
// beyond one container for the next.
class PtpUsbContainerReader {
public:
    PtpUsbContainerReader(PtpUsbPipe& pipe, const QDeadlineTimer& deadline)
        : m_pipe(pipe), m_deadline(deadline), m_chunk(reusedChunk()) {}

    // The next whole container: its header, and its payload when `keep`
    // accepts the header (otherwise the payload is read and dropped).
    // `error` is set when the framing is malformed.
    template <typename Keep>
    PtpUsbStatus next(PTPContainerHeader& header, QByteArray& payload, std::optional<QString>& error, Keep keep) {
        payload.clear();
        while (m_pending.size() < ptpContainerHeaderSize) {
            bool endedShort = false;
            const PtpUsbStatus status = readMore(error, endedShort);
            if (status != PtpUsbStatus::ok) return status;
            // A zero-length packet between containers (after one of a
            // packet-size multiple) carries nothing.
            if (endedShort && m_pending.size() > 0 && m_pending.size() < ptpContainerHeaderSize) {
                error = QStringLiteral("The camera sent a container shorter than its header.");
                return PtpUsbStatus::failed;
            }
        }
        header = *readPTPContainerHeader(m_pending);
        if (header.length < quint32(ptpContainerHeaderSize)) {
            error = QStringLiteral("The camera sent a container with a length below its header.");
            return PtpUsbStatus::failed;
        }
        qint64 missing = qint64(header.length) - ptpContainerHeaderSize;
        if (missing > PtpUsbFraming::maximumDataPhase) {
            error = QStringLiteral("The camera announced more data than the host takes.");
            return PtpUsbStatus::failed;
        }
        const bool kept = keep(header);
        if (kept) payload.reserve(qsizetype(std::min<qint64>(missing, PtpUsbFraming::reservationLimit)));
        qsizetype at = ptpContainerHeaderSize;
        bool endedShort = m_pendingEndedShort;
        while (true) {
            const qsizetype take = qsizetype(std::min<qint64>(missing, m_pending.size() - at));
            if (kept) payload.append(m_pending.constData() + at, take);
            at += take;
            missing -= take;
            if (missing == 0) break;
            if (endedShort) {
                error = QStringLiteral("The camera ended a container before its length.");
                return PtpUsbStatus::failed;
            }
            m_pending.clear();
            at = 0;
            const PtpUsbStatus status = readMore(error, endedShort);
            if (status != PtpUsbStatus::ok) return status;
        }
        m_pending.remove(0, at);
        return PtpUsbStatus::ok;
    }

private:
    PtpUsbStatus readMore(std::optional<QString>& error, bool& endedShort) {
        if (m_deadline.hasExpired()) return PtpUsbStatus::timedOut;
        const PtpUsbPipe::Read read = m_pipe.bulkIn(m_chunk.data(), m_chunk.size(), ptpUsbRemaining(m_deadline));
        if (read.status != PtpUsbStatus::ok) {
            if (read.status == PtpUsbStatus::failed) error = QStringLiteral("The USB transfer failed.");
            return read.status;
        }
        if (read.length < 0 || read.length > m_chunk.size()) {
            error = QStringLiteral("The USB transfer failed.");
            return PtpUsbStatus::failed;
        }
        m_pending.append(m_chunk.constData(), read.length);
        // A transfer that did not fill the buffer ended at a short or
        // zero-length packet: the camera's container ends with it.
        endedShort = read.length < m_chunk.size();
        m_pendingEndedShort = endedShort;
        return PtpUsbStatus::ok;
    }

    // One read buffer per thread, kept between transactions: a fresh
    // half-megabyte block per transaction costs its page faults every time.
    static QByteArray& reusedChunk() {
        static thread_local QByteArray chunk;
        if (chunk.size() != PtpUsbFraming::readChunk) chunk.resize(PtpUsbFraming::readChunk);
        return chunk;
    }

    PtpUsbPipe& m_pipe;
    const QDeadlineTimer& m_deadline;
    QByteArray& m_chunk;
    QByteArray m_pending;
    bool m_pendingEndedShort = false;
};

PtpUsbStatus ptpUsbSendContainer(PtpUsbPipe& pipe, QByteArrayView container, const QDeadlineTimer& deadline) {
    PtpUsbStatus status = pipe.bulkOut(container, ptpUsbRemaining(deadline));
    if (status == PtpUsbStatus::ok && container.size() % pipe.maxPacketSize() == 0)
        status = pipe.bulkOut(QByteArrayView(), ptpUsbRemaining(deadline));
    return status;
}

void ptpUsbCancel(PtpUsbPipe& pipe, quint32 transactionID) {
    if (pipe.cancelRequest(transactionID) != PtpUsbStatus::ok) return;
    for (int poll = 0; poll < PtpUsbFraming::statusPolls; ++poll) {
        const std::optional<quint16> status = pipe.deviceStatus();
        if (!status || *status == PTPResponseCode::ok) return;
    }
}

}  // namespace

PtpUsbOutcome PtpUsbFraming::transact(PtpUsbPipe& pipe, QByteArrayView command, QByteArrayView outData,
                                      std::chrono::milliseconds timeout) {
    PtpUsbOutcome outcome;
    const std::optional<PTPContainerHeader> sent = readPTPContainerHeader(command);
    if (!sent) {
        outcome.error = QStringLiteral("The command container is shorter than its header.");
        return outcome;
    }
    const QDeadlineTimer deadline(timeout);
    const auto finish = [&](PtpUsbStatus status, std::optional<QString> error) {
        if (status == PtpUsbStatus::timedOut) {
            ptpUsbCancel(pipe, sent->transactionID);
            outcome.timedOut = true;
        } else {
            outcome.error = error.value_or(QStringLiteral("The USB transfer failed."));
        }
        outcome.dataIn.clear();
        outcome.response.clear();
        return outcome;
    };

    PtpUsbStatus status = ptpUsbSendContainer(pipe, command, deadline);
    if (status != PtpUsbStatus::ok) return finish(status, std::nullopt);
    if (!outData.isEmpty()) {
        status = ptpUsbSendContainer(pipe, ptpDataContainer(sent->code, sent->transactionID, outData), deadline);
        if (status != PtpUsbStatus::ok) return finish(status, std::nullopt);
    }

    PtpUsbContainerReader reader(pipe, deadline);
    const auto ours = [&](const PTPContainerHeader& h) {
        return h.transactionID == sent->transactionID &&
               (h.type == quint16(PTPContainerType::data) || h.type == quint16(PTPContainerType::response));
    };
    while (true) {
        PTPContainerHeader header;
        QByteArray payload;
        std::optional<QString> error;
        status = reader.next(header, payload, error, ours);
        if (status != PtpUsbStatus::ok) return finish(status, error);
        if (!ours(header)) continue;  // a late answer or an event: dropped
        if (header.type == quint16(PTPContainerType::data)) {
            outcome.dataIn = std::move(payload);
            continue;
        }
        outcome.response = ptpContainerBytes(PTPContainerType::response, header.code, header.transactionID, payload);
        return outcome;
    }
}
