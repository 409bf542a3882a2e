#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <optional>

// The endpoints and class requests of one USB still-image interface (class
// 6, subclass 1, protocol 1), as the container framing uses them. The libusb
// device implements it; tests use an in-memory pipe pair.
class PtpUsbPipe {
public:
    enum class Status { ok, timedOut, failed };
    struct Read {
        Status status = Status::failed;
        qsizetype length = 0;  // bytes placed in the buffer
    };

    virtual ~PtpUsbPipe() = default;
    // The bulk endpoints' packet size (512 at high speed).
    virtual int maxPacketSize() const = 0;
    // One bulk-out transfer of all of `bytes`; an empty view sends a
    // zero-length packet.
    virtual Status bulkOut(QByteArrayView bytes, std::chrono::milliseconds timeout) = 0;
    // One bulk-in transfer into `buffer`, of at most `capacity` bytes (a
    // multiple of the packet size); it ends early at a short packet.
    virtual Read bulkIn(char* buffer, qsizetype capacity, std::chrono::milliseconds timeout) = 0;
    // Class request Cancel (0x64) for the transaction with this id.
    virtual Status cancelRequest(quint32 transactionID) = 0;
    // Class request Get Device Status (0x67): the status code it reports.
    virtual std::optional<quint16> deviceStatus() = 0;
};

// What one transaction over USB gave.
struct PtpUsbOutcome {
    QByteArray dataIn;
    QByteArray response;  // the whole response container
    std::optional<QString> error;
    bool timedOut = false;
};

// Runs one transaction on `pipe`, blocking until the response container
// with the command's transaction id arrives, the time-out passes or the
// pipe fails.
//
// Containers are sent as one transfer each, followed by a zero-length packet
// when their length is a multiple of the packet size; the host's data phase
// goes as a data container (type 2). When reading, a container is complete
// at its length field; the zero-length packet a camera sends after a
// container of a packet-size multiple is read and dropped (a camera that
// leaves it out is understood too). Containers of other transactions (late
// answers of one that timed out) are read to their end and dropped, as are
// event containers. A data container is reserved up front only up to
// `reservationLimit` bytes.
//
// On time-out the camera is told: Cancel with the transaction's id, then
// Get Device Status until it reports OK (at most `statusPolls` times).
// Lengths below 12, a transfer that ends before its container does, or a
// data phase past `maximumDataPhase` fail the transaction with a sentence.
struct PtpUsbFraming {
    static constexpr qint64 reservationLimit = 64 * 1024 * 1024;
    static constexpr qint64 maximumDataPhase = 1024LL * 1024 * 1024;
    static constexpr int statusPolls = 20;
    static constexpr qsizetype readChunk = 512 * 1024;

    static PtpUsbOutcome transact(PtpUsbPipe& pipe, QByteArrayView command, QByteArrayView outData,
                                  std::chrono::milliseconds timeout);
};
