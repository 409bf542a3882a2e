/*
 * Turns cameras on the USB bus and PTP/IP addresses into PtpDevice objects and announces their
 * coming and going. A bus scan, set off by a hot-plug notice or by a timer, opens the addresses
 * not yet held; a network camera comes through a coroutine that waits for its handshake. Both
 * paths end in `adopt`, which takes ownership and wires up removal. libusb's thread only posts a
 * queued call, so the device lists are touched on the GUI thread.
 */
#include "PtpDeviceBrowser.h"

#include "Platform/PtpDevice.h"
#include "Platform/PtpIpTransport.h"

#include <QCoroTask>
#include <QMetaObject>

#include <libusb-1.0/libusb.h>

namespace {

// `scanUsbLater` is looked up by its name at run time, so it has to stay a slot with that
// spelling.
int LIBUSB_CALL ptpHotplugNotice(libusb_context*, libusb_device*, libusb_hotplug_event, void* browser) {
    // libusb's thread: look at the bus again on the GUI thread.
    QMetaObject::invokeMethod(static_cast<QObject*>(browser), "scanUsbLater", Qt::QueuedConnection);
    // 0 keeps the callback registered; 1 would make libusb drop it after this notice.
    return 0;
}

// The arguments are taken by value because they must live across the `co_await`, long after
// `addNetworkCamera` has returned.
QCoro::Task<void> ptpConnectNetworkCamera(QPointer<PtpDeviceBrowser> browser, QString host, quint16 port,
                                       std::function<void(PtpDevice*)> adopt) {
    auto transport = std::make_unique<PtpIpTransport>();
    auto ptpAwait1 = transport->connectToCamera(
        host, port, std::chrono::milliseconds(PtpDeviceBrowser::networkConnectTimeoutMs));
    const std::optional<QString> error = co_await std::move(ptpAwait1);
    // The browser may have been deleted during the wait; the transport then goes with the
    // coroutine and nothing is reported.
    if (!browser) co_return;
    if (error) {
        Q_EMIT browser->networkCameraFailed(host + QLatin1Char(':') + QString::number(port), *error);
        co_return;
    }
    const QString name = transport->cameraName();
    adopt(new PtpDevice(std::move(transport), name));
}

}  // namespace

PtpDeviceBrowser::PtpDeviceBrowser(QObject* parent) : QObject(parent) {
    m_poll.setInterval(pollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &PtpDeviceBrowser::scanUsb);
}

PtpDeviceBrowser::~PtpDeviceBrowser() { stopHotplug(); }

void PtpDeviceBrowser::start() {
    if (m_browsing) return;
    m_browsing = true;
    if (!m_looksAtUsb) return;
    startHotplug();
    // The context stays null when hot-plug is missing or failed to start, and that is what selects
    // polling.
    if (!m_hotplugContext) m_poll.start();
    // The callback is registered without asking for present devices, so this scan finds the
    // cameras plugged in before the start.
    QMetaObject::invokeMethod(this, &PtpDeviceBrowser::scanUsb, Qt::QueuedConnection);
}

void PtpDeviceBrowser::stop() {
    m_browsing = false;
    m_poll.stop();
    stopHotplug();
}

void PtpDeviceBrowser::startHotplug() {
    if (!libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) return;
    if (libusb_init(&m_hotplugContext) != 0) {
        m_hotplugContext = nullptr;
        return;
    }
    const int registered = libusb_hotplug_register_callback(
        m_hotplugContext,
        libusb_hotplug_event(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
        libusb_hotplug_flag(0), LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
        &ptpHotplugNotice, this, &m_hotplugHandle);
    if (registered != LIBUSB_SUCCESS) {
        libusb_exit(m_hotplugContext);
        m_hotplugContext = nullptr;
        return;
    }
    m_hotplugStopping = false;
    // The thread gets its own copy of the pointer and never reads the member.
    libusb_context* context = m_hotplugContext;
    m_hotplugThread = std::thread([this, context] {
        while (!m_hotplugStopping) {
            // 250000 µs: the loop looks at the stop flag at least about every quarter second,
            // which bounds the join in `stopHotplug`.
            timeval wait{0, 250000};
            libusb_handle_events_timeout_completed(context, &wait, nullptr);
        }
    });
}

// The thread must be joined before `libusb_exit`, since it handles events on that context.
void PtpDeviceBrowser::stopHotplug() {
    if (!m_hotplugContext) return;
    m_hotplugStopping = true;
    libusb_hotplug_deregister_callback(m_hotplugContext, m_hotplugHandle);
    if (m_hotplugThread.joinable()) m_hotplugThread.join();
    libusb_exit(m_hotplugContext);
    m_hotplugContext = nullptr;
}

void PtpDeviceBrowser::scanUsbLater() { scanUsb(); }

void PtpDeviceBrowser::scanUsb() {
    // A queued notice can still arrive after `stop()`.
    if (!m_browsing || !m_looksAtUsb) return;
    const QList<PtpUsbTransport::DeviceAddress> found = PtpUsbTransport::findCameras();
    for (const PtpUsbTransport::DeviceAddress& address : found) {
        bool held = false;
        // An address counts as held only while its device lives, so a stale entry doesn't block
        // opening it again.
        for (qsizetype i = 0; i < m_usbAddresses.size(); ++i)
            if (m_usbAddresses.at(i) == address && m_usbDevices.at(i)) held = true;
        if (held) continue;
        auto transport = std::make_unique<PtpUsbTransport>();
        if (transport->open(address)) continue;  // no access or gone: tried again on the next look
        const QString name = transport->productName();
        auto* device = new PtpDevice(std::move(transport), name);
        // Both lists grow together, and before `adopt` emits, so a scan started by a listener
        // already finds the address held.
        m_usbAddresses.append(address);
        m_usbDevices.append(device);
        adopt(device);
    }
}

void PtpDeviceBrowser::addNetworkCamera(const QString& host, quint16 port) {
    QPointer<PtpDeviceBrowser> self(this);
    ptpConnectNetworkCamera(self, host, port, [self](PtpDevice* device) {
        if (self) self->adopt(device);
        else delete device;
    });
}

void PtpDeviceBrowser::adopt(PtpDevice* device) {
    device->setParent(this);
    m_devices.append(device);
    QPointer<PtpDevice> held(device);
    connect(device, &PtpDevice::didRemove, this, [this, held] {
        if (!held) return;
        m_devices.removeAll(held);
        // Walking from the back keeps the remaining indexes valid while entries are removed from
        // both lists.
        for (qsizetype i = m_usbDevices.size() - 1; i >= 0; --i) {
            if (m_usbDevices.at(i) == held || !m_usbDevices.at(i)) {
                m_usbDevices.removeAt(i);
                m_usbAddresses.removeAt(i);
            }
        }
        Q_EMIT didRemoveDevice(held.data(), false);
        // The device is still emitting `didRemove`, so it is deleted later; a listener may also
        // have deleted it already.
        if (held) held->deleteLater();
    });
    Q_EMIT didAddDevice(device, false);
}

QList<PtpDevice*> PtpDeviceBrowser::devices() const {
    QList<PtpDevice*> list;
    for (const QPointer<PtpDevice>& device : m_devices)
        if (device) list.append(device.data());
    return list;
}
