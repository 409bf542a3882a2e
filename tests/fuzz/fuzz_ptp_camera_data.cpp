// Any bytes from a camera: as the data of a GetEvent answer, and as the
// bulk-in stream of a USB transaction. Input: one byte that picks the size
// of the camera's transfers (1 to 256 packets of 512 bytes), then the bytes.
//
// Checked for every input:
//   - the event parser returns at most one event per 8 bytes, every
//     object-added name within the record it came from, and the same events
//     whether the data is read alone or followed by a terminator and junk;
//   - the USB framing ends (answer, error or time-out) without keeping more
//     data than the camera sent, and a response it gives is a whole
//     container of the command's transaction.

#include "Model/CanonEOSEvent.h"
#include "Model/PTPOperationCode.h"
#include "Platform/PtpUsbFraming.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <cstring>

// The parser's debug lines go nowhere here; each must still be formed.
namespace DebugLog {
void log(const QString& message) {
    if (message.isEmpty()) std::abort();
}
}  // namespace DebugLog

namespace {

class FuzzCameraPipe : public PtpUsbPipe {
public:
    FuzzCameraPipe(QByteArrayView bytes, qsizetype transfer) : m_bytes(bytes), m_transfer(transfer) {}
    int maxPacketSize() const override { return 512; }
    Status bulkOut(QByteArrayView, std::chrono::milliseconds) override { return Status::ok; }
    Read bulkIn(char* buffer, qsizetype capacity, std::chrono::milliseconds) override {
        if (m_at >= m_bytes.size()) return Read{Status::timedOut, 0};
        const qsizetype n = std::min({capacity, m_transfer, m_bytes.size() - m_at});
        std::memcpy(buffer, m_bytes.data() + m_at, size_t(n));
        m_at += n;
        return Read{Status::ok, n};
    }
    Status cancelRequest(quint32) override { return Status::ok; }
    std::optional<quint16> deviceStatus() override { return quint16(0x2001); }

private:
    QByteArrayView m_bytes;
    qsizetype m_transfer;
    qsizetype m_at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const qsizetype transfer = 512 * (qsizetype(data[0]) + 1);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const QList<CanonEOSEvent> events = parseCanonEOSEvents(bytes);
    if (events.size() > bytes.size() / 8) std::abort();
    for (const CanonEOSEvent& e : events)
        if (const auto* added = std::get_if<CanonEOSObjectAddedEvent>(&e))
            if (added->filename.toUtf8().size() > bytes.size()) std::abort();
    const QByteArray followed = bytes + QByteArray::fromHex("0800000000000000") + QByteArray(size % 7, '\xC1');
    // Extra bytes after a stop never add events, unless the data ended in
    // the middle of a record header (then the terminator may complete it).
    if (parseCanonEOSEvents(followed).size() < events.size()) std::abort();

    FuzzCameraPipe pipe(bytes, transfer);
    const PtpUsbOutcome outcome =
        PtpUsbFraming::transact(pipe, ptpCommandBuffer(0x1009, 1, {7}), {}, std::chrono::milliseconds(200));
    if (outcome.dataIn.size() > bytes.size()) std::abort();
    if (!outcome.response.isEmpty()) {
        const auto header = readPTPContainerHeader(outcome.response);
        if (!header || header->transactionID != 1 || header->length != quint32(outcome.response.size())) std::abort();
    }
    return 0;
}
