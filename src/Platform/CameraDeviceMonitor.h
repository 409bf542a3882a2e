#pragma once

#include "Platform/CameraDevice.h"

#include <QList>
#include <QObject>
#include <QSize>

#include <memory>
#include <mutex>
#include <optional>

// Which capture devices the machine has, which of them is the default, and
// when one is plugged in or out. Device lists may be read from any thread;
// the signals come on the thread the monitor lives on.
class CameraDeviceMonitor : public QObject {
    Q_OBJECT
public:
    enum class AuthorizationStatus { authorized, denied };

    using QObject::QObject;

    virtual QList<CameraDevice> videoDevices() const = 0;
    // The default video device: the first listed one.
    std::optional<CameraDevice> defaultVideoDevice() const;
    // The default audio input, when there is one to record from.
    virtual std::optional<CameraDevice> defaultAudioDevice() const = 0;
    // Whether this process may open `device`: on Linux there is no prompt,
    // only the device node's access rights.
    virtual AuthorizationStatus authorizationStatus(const CameraDevice& device) const;

    // The demo camera: a test picture (a videotestsrc pattern name; "smpte"
    // comes from SmpteBarsSource) at the given size and rate, sliding
    // sideways by `horizontalSpeed` pixels a frame.
    static CameraDevice demoVideoDevice(QSize size = QSize(1280, 720), int framesPerSecond = 30,
                                        const QString& pattern = QStringLiteral("smpte"), int horizontalSpeed = 0);
    // The demo camera showing the picture in `file` (JPEG or PNG) still, fitted into 1280 × 720 at 30 frames a second; nothing
    // when the file is not there or its path cannot be put in a pipeline.
    static std::optional<CameraDevice> demoPictureDevice(const QString& file);
    // The demo camera's microphone: silence at 48 kHz.
    static CameraDevice demoAudioDevice();

    // The process-wide monitor of the machine's webcams (GStreamer device
    // monitor, v4l2). With no webcam seen since it started, it lists the demo
    // camera instead; the first webcam plugged in replaces the demo for good.
    static std::shared_ptr<CameraDeviceMonitor> system();

signals:
    void deviceConnected(const CameraDevice& device);
    void deviceDisconnected(const CameraDevice& device);
};

// A monitor whose devices are given by the code that owns it (tests and
// benchmarks that pick their cameras, or script plugging them in and out).
class FixedCameraDeviceMonitor : public CameraDeviceMonitor {
    Q_OBJECT
public:
    explicit FixedCameraDeviceMonitor(QList<CameraDevice> video = {},
                                      std::optional<CameraDevice> audio = std::nullopt,
                                      QObject* parent = nullptr);

    QList<CameraDevice> videoDevices() const override;
    std::optional<CameraDevice> defaultAudioDevice() const override;

    // Adds or removes a device and reports it, as a plug or unplug would.
    void connectDevice(const CameraDevice& device, bool asDefault = false);
    void disconnectDevice(const QString& uniqueID);

private:
    mutable std::mutex m_mutex;
    QList<CameraDevice> m_video;
    std::optional<CameraDevice> m_audio;
};
