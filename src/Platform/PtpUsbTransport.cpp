#include "PtpUsbTransport.h"

#include "Platform/PtpUsbFraming.h"

#include <QMetaObject>
#include <atomic>

#include <libusb-1.0/libusb.h>

namespace {

constexpr int ptpUsbClass = 6;
constexpr int ptpUsbSubclass = 1;
constexpr int ptpUsbProtocol = 1;
constexpr unsigned ptpUsbControlTimeoutMs = 2000;

const QString ptpUsbGoneText = QStringLiteral("The camera was disconnected.");

struct PtpUsbInterface {
    int number = -1;
    unsigned char bulkIn = 0;
    unsigned char bulkOut = 0;
    unsigned char interrupt = 0;
    int packetSize = 512;
};

// The still-image interface of `device`, when it has one.
std::optional<PtpUsbInterface> ptpUsbInterfaceOf(libusb_device* device) {
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != 0 || !config) return std::nullopt;
    std::optional<PtpUsbInterface> found;
    for (int i = 0; i < config->bNumInterfaces && !found; ++i) {
        for (int a = 0; a < config->interface[i].num_altsetting && !found; ++a) {
            const libusb_interface_descriptor& d = config->interface[i].altsetting[a];
            if (d.bInterfaceClass != ptpUsbClass || d.bInterfaceSubClass != ptpUsbSubclass ||
                d.bInterfaceProtocol != ptpUsbProtocol)
                continue;
            PtpUsbInterface candidate;
            candidate.number = d.bInterfaceNumber;
            for (int e = 0; e < d.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor& ep = d.endpoint[e];
                const int type = ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK;
                const bool in = (ep.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN;
                if (type == LIBUSB_TRANSFER_TYPE_BULK && in) {
                    candidate.bulkIn = ep.bEndpointAddress;
                    candidate.packetSize = std::max<int>(1, ep.wMaxPacketSize & 0x7FF);
                } else if (type == LIBUSB_TRANSFER_TYPE_BULK) {
                    candidate.bulkOut = ep.bEndpointAddress;
                } else if (type == LIBUSB_TRANSFER_TYPE_INTERRUPT && in) {
                    candidate.interrupt = ep.bEndpointAddress;
                }
            }
            if (candidate.bulkIn && candidate.bulkOut) found = candidate;
        }
    }
    libusb_free_config_descriptor(config);
    return found;
}

PtpUsbPipe::Status ptpUsbStatusOf(int result) {
    if (result == 0) return PtpUsbPipe::Status::ok;
    if (result == LIBUSB_ERROR_TIMEOUT) return PtpUsbPipe::Status::timedOut;
    return PtpUsbPipe::Status::failed;
}

}  // namespace

class PtpUsbTransport::Pipe : public PtpUsbPipe {
public:
    Pipe(libusb_device_handle* handle, const PtpUsbInterface& iface) : m_handle(handle), m_iface(iface) {}

    int maxPacketSize() const override { return m_iface.packetSize; }

    Status bulkOut(QByteArrayView bytes, std::chrono::milliseconds timeout) override {
        int transferred = 0;
        const int result = libusb_bulk_transfer(m_handle, m_iface.bulkOut,
                                                reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                                                int(bytes.size()), &transferred, unsigned(timeout.count()));
        noteGone(result);
        if (result == 0 && transferred != bytes.size()) return Status::failed;
        return ptpUsbStatusOf(result);
    }

    Read bulkIn(char* buffer, qsizetype capacity, std::chrono::milliseconds timeout) override {
        int transferred = 0;
        const int result = libusb_bulk_transfer(m_handle, m_iface.bulkIn, reinterpret_cast<unsigned char*>(buffer),
                                                int(capacity), &transferred, unsigned(timeout.count()));
        noteGone(result);
        return Read{ptpUsbStatusOf(result), transferred};
    }

    Status cancelRequest(quint32 transactionID) override {
        unsigned char data[6] = {0x01, 0x40, quint8(transactionID), quint8(transactionID >> 8),
                                 quint8(transactionID >> 16), quint8(transactionID >> 24)};
        const int result = libusb_control_transfer(m_handle, 0x21, 0x64, 0, quint16(m_iface.number), data, 6,
                                                   ptpUsbControlTimeoutMs);
        noteGone(result);
        // Endpoints the camera stalled for the cancel are cleared.
        libusb_clear_halt(m_handle, m_iface.bulkIn);
        libusb_clear_halt(m_handle, m_iface.bulkOut);
        return result == 6 ? Status::ok : Status::failed;
    }

    std::optional<quint16> deviceStatus() override {
        unsigned char data[64] = {};
        const int result = libusb_control_transfer(m_handle, 0xA1, 0x67, 0, quint16(m_iface.number), data,
                                                   sizeof data, ptpUsbControlTimeoutMs);
        noteGone(result);
        if (result < 4) return std::nullopt;
        return quint16(data[2] | (data[3] << 8));
    }

    bool gone() const { return m_gone; }
    void noteGone(int result) {
        if (result == LIBUSB_ERROR_NO_DEVICE) m_gone = true;
    }

private:
    libusb_device_handle* m_handle;
    PtpUsbInterface m_iface;
    std::atomic<bool> m_gone = false;
};

PtpUsbTransport::PtpUsbTransport(QObject* parent) : PtpTransport(parent) {}

PtpUsbTransport::~PtpUsbTransport() { close(); }

QList<PtpUsbTransport::DeviceAddress> PtpUsbTransport::findCameras() {
    QList<DeviceAddress> found;
    libusb_context* context = nullptr;
    if (libusb_init(&context) != 0) return found;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(list[i], &descriptor) != 0) continue;
        if (!ptpUsbInterfaceOf(list[i])) continue;
        found.append(DeviceAddress{libusb_get_bus_number(list[i]), libusb_get_device_address(list[i]),
                                   descriptor.idVendor, descriptor.idProduct});
    }
    if (count >= 0) libusb_free_device_list(list, 1);
    libusb_exit(context);
    return found;
}

bool PtpUsbTransport::busListsDevices() {
    libusb_context* context = nullptr;
    if (libusb_init(&context) != 0) return false;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    if (count >= 0) libusb_free_device_list(list, 1);
    libusb_exit(context);
    return count > 0;
}

std::optional<QString> PtpUsbTransport::open(const DeviceAddress& address) {
    if (m_handle) return QStringLiteral("This link is already open.");
    if (libusb_init(&m_context) != 0) {
        m_context = nullptr;
        return QStringLiteral("The USB bus cannot be read.");
    }
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context, &list);
    libusb_device* device = nullptr;
    for (ssize_t i = 0; i < count; ++i)
        if (libusb_get_bus_number(list[i]) == address.bus && libusb_get_device_address(list[i]) == address.address)
            device = libusb_ref_device(list[i]);
    if (count >= 0) libusb_free_device_list(list, 1);
    const auto fail = [this, &device](QString why) {
        if (device) libusb_unref_device(device);
        if (m_handle) libusb_close(m_handle);
        m_handle = nullptr;
        libusb_exit(m_context);
        m_context = nullptr;
        return std::optional<QString>(std::move(why));
    };
    if (!device) return fail(QStringLiteral("The camera is no longer on the bus."));
    const std::optional<PtpUsbInterface> iface = ptpUsbInterfaceOf(device);
    if (!iface) return fail(QStringLiteral("The device has no camera interface."));
    const int opened = libusb_open(device, &m_handle);
    if (opened == LIBUSB_ERROR_ACCESS)
        return fail(QStringLiteral("No access to the camera's USB device (its device file's rights)."));
    if (opened != 0) return fail(QStringLiteral("The camera's USB device cannot be opened."));
    libusb_set_auto_detach_kernel_driver(m_handle, 1);
    const int claimed = libusb_claim_interface(m_handle, iface->number);
    if (claimed == LIBUSB_ERROR_BUSY) return fail(QStringLiteral("Another program holds the camera."));
    if (claimed != 0) return fail(QStringLiteral("The camera's interface cannot be claimed."));

    libusb_device_descriptor descriptor{};
    unsigned char product[256] = {};
    if (libusb_get_device_descriptor(device, &descriptor) == 0 && descriptor.iProduct &&
        libusb_get_string_descriptor_ascii(m_handle, descriptor.iProduct, product, sizeof product) > 0)
        m_productName = QString::fromLatin1(reinterpret_cast<const char*>(product)).trimmed();
    libusb_unref_device(device);

    m_interface = iface->number;
    m_interruptEndpoint = iface->interrupt;
    m_pipe = std::make_unique<Pipe>(m_handle, *iface);
    m_stopping = false;
    m_gone = false;
    m_transactionThread = std::thread([this] { runTransactions(); });
    if (m_interruptEndpoint) m_eventThread = std::thread([this] { runEvents(); });
    return std::nullopt;
}

void PtpUsbTransport::close() {
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_transactionThread.joinable()) m_transactionThread.join();
    if (m_eventThread.joinable()) m_eventThread.join();
    std::deque<Work> left;
    {
        std::lock_guard lock(m_lock);
        left.swap(m_work);
    }
    for (Work& w : left) {
        Reply reply;
        reply.error = ptpUsbGoneText;
        QMetaObject::invokeMethod(this, [completion = std::move(w.completion), reply] { completion(reply); },
                                  Qt::QueuedConnection);
    }
    m_pipe.reset();
    if (m_handle) {
        libusb_release_interface(m_handle, m_interface);
        libusb_close(m_handle);
        m_handle = nullptr;
    }
    if (m_context) libusb_exit(m_context);
    m_context = nullptr;
}

bool PtpUsbTransport::isConnected() const {
    std::lock_guard lock(m_lock);
    return m_handle && !m_gone && !m_stopping;
}

void PtpUsbTransport::requestSendPTPCommand(const QByteArray& command, const QByteArray& outData,
                                            std::chrono::milliseconds timeout, Completion completion) {
    {
        std::lock_guard lock(m_lock);
        if (m_handle && !m_gone && !m_stopping) {
            m_work.push_back(Work{command, outData, timeout, std::move(completion)});
            m_wake.notify_one();
            return;
        }
    }
    Reply reply;
    reply.error = ptpUsbGoneText;
    QMetaObject::invokeMethod(this, [completion = std::move(completion), reply] { completion(reply); },
                              Qt::QueuedConnection);
}

void PtpUsbTransport::runTransactions() {
    while (true) {
        Work work;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_stopping || !m_work.empty(); });
            if (m_stopping) return;
            work = std::move(m_work.front());
            m_work.pop_front();
        }
        const PtpUsbOutcome outcome = PtpUsbFraming::transact(*m_pipe, work.command, work.outData, work.timeout);
        Reply reply{outcome.dataIn, outcome.response, outcome.error, outcome.timedOut};
        if (m_pipe->gone()) reply = Reply{{}, {}, ptpUsbGoneText, false};
        QMetaObject::invokeMethod(this, [completion = std::move(work.completion), reply] { completion(reply); },
                                  Qt::QueuedConnection);
        if (m_pipe->gone()) {
            deviceGone();
            return;
        }
    }
}

void PtpUsbTransport::runEvents() {
    unsigned char buffer[1024];
    while (true) {
        {
            std::lock_guard lock(m_lock);
            if (m_stopping || m_gone) return;
        }
        int transferred = 0;
        const int result =
            libusb_interrupt_transfer(m_handle, m_interruptEndpoint, buffer, sizeof buffer, &transferred, 250);
        if (result == LIBUSB_ERROR_NO_DEVICE) {
            m_pipe->noteGone(result);
            deviceGone();
            return;
        }
        if (result != 0 || transferred < 12) continue;
        const QByteArray container(reinterpret_cast<const char*>(buffer), transferred);
        QMetaObject::invokeMethod(this, [this, container] { Q_EMIT eventReceived(container); }, Qt::QueuedConnection);
    }
}

void PtpUsbTransport::deviceGone() {
    std::deque<Work> left;
    {
        std::lock_guard lock(m_lock);
        if (m_gone) return;
        m_gone = true;
        left.swap(m_work);
    }
    m_wake.notify_all();
    for (Work& w : left) {
        Reply reply;
        reply.error = ptpUsbGoneText;
        QMetaObject::invokeMethod(this, [completion = std::move(w.completion), reply] { completion(reply); },
                                  Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(this, [this] { Q_EMIT disconnected(); }, Qt::QueuedConnection);
}
