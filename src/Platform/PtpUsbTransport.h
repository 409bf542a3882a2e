#pragma once

#include "Platform/PtpTransport.h"

#include <QList>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

struct libusb_context;
struct libusb_device_handle;

// A camera on USB, through libusb-1.0: the still-image interface (class 6,
// subclass 1, protocol 1) with its bulk-in, bulk-out and interrupt
// endpoints. The interface is claimed with the kernel driver detached
// automatically (and given back on close). Transactions run one at a time on
// the link's own thread with the container framing of `PtpUsbFraming`;
// completions and events are delivered on the thread that made the link.
// Events come from the interrupt endpoint as event containers.
//
// A transfer that reports the device gone ends the link: `disconnected()`
// is emitted once and pending transactions fail. `close()` (and the
// destructor) waits for the transaction on the wire, at most its time-out.
class PtpUsbTransport : public PtpTransport {
    Q_OBJECT
public:
    // A camera interface found on the bus.
    struct DeviceAddress {
        quint8 bus = 0;
        quint8 address = 0;
        quint16 vendorID = 0;
        quint16 productID = 0;
        bool operator==(const DeviceAddress&) const = default;
    };

    explicit PtpUsbTransport(QObject* parent = nullptr);
    ~PtpUsbTransport() override;

    // The devices on the bus with a still-image interface; empty when the
    // bus cannot be read.
    static QList<DeviceAddress> findCameras();
    // Whether the bus lists any device at all; false when it cannot be read.
    static bool busListsDevices();

    // Opens the device and claims its still-image interface; nothing on
    // success, else why it failed (no access: the device file's rights).
    std::optional<QString> open(const DeviceAddress& address);
    // The product text of the open device, when it has one.
    QString productName() const { return m_productName; }
    void close();

    void requestSendPTPCommand(const QByteArray& command, const QByteArray& outData,
                               std::chrono::milliseconds timeout, Completion completion) override;
    bool isConnected() const override;

private:
    struct Work {
        QByteArray command;
        QByteArray outData;
        std::chrono::milliseconds timeout{0};
        Completion completion;
    };
    class Pipe;

    void runTransactions();
    void runEvents();
    void deviceGone();

    libusb_context* m_context = nullptr;
    libusb_device_handle* m_handle = nullptr;
    std::unique_ptr<Pipe> m_pipe;
    int m_interface = -1;
    unsigned char m_interruptEndpoint = 0;
    QString m_productName;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Work> m_work;
    bool m_stopping = false;
    bool m_gone = false;
    std::thread m_transactionThread;
    std::thread m_eventThread;
};
