#pragma once

#include "Platform/PtpUsbTransport.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

class PtpDevice;
struct libusb_context;

// Finds PTP cameras: USB bodies with a still-image interface (through
// libusb's hot-plug notices where the library offers them, else by looking
// at the bus every 2 s) and cameras on the network whose PTP/IP address is
// handed in (`addNetworkCamera`; the simulator, network bodies).
//
// Each camera found becomes a `PtpDevice` owned by the browser and is
// reported with `didAddDevice`; a device whose link goes is reported with
// `didRemoveDevice` and deleted afterwards. Nothing is looked for until
// `start()`; `stop()` stops looking and keeps the devices found. GUI thread
// only.
class PtpDeviceBrowser : public QObject {
    Q_OBJECT
public:
    static constexpr int pollIntervalMs = 2000;
    static constexpr int networkConnectTimeoutMs = 5000;

    explicit PtpDeviceBrowser(QObject* parent = nullptr);
    ~PtpDeviceBrowser() override;

    // When false, the USB bus is not looked at (tests, the network-only tool).
    void setLooksAtUsb(bool looks) { m_looksAtUsb = looks; }
    bool isBrowsing() const { return m_browsing; }
    void start();
    void stop();

    // Connects to a PTP/IP camera at `host`:`port`; once it answers it is
    // reported like any other device. A failure to connect is reported
    // through `networkCameraFailed`.
    void addNetworkCamera(const QString& host, quint16 port);

    QList<PtpDevice*> devices() const;

Q_SIGNALS:
    void didAddDevice(PtpDevice* device, bool moreComing);
    void didRemoveDevice(PtpDevice* device, bool moreGoing);
    void networkCameraFailed(QString address, QString error);

private Q_SLOTS:
    void scanUsbLater();

private:
    void scanUsb();
    void adopt(PtpDevice* device);
    void startHotplug();
    void stopHotplug();

    bool m_browsing = false;
    bool m_looksAtUsb = true;
    QTimer m_poll;
    QList<QPointer<PtpDevice>> m_devices;
    QList<PtpUsbTransport::DeviceAddress> m_usbAddresses;  // parallel to the USB devices held
    QList<QPointer<PtpDevice>> m_usbDevices;
    libusb_context* m_hotplugContext = nullptr;
    int m_hotplugHandle = 0;
    std::thread m_hotplugThread;
    std::atomic<bool> m_hotplugStopping{false};
};
