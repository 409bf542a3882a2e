#pragma once

#include "Core/Published.h"
#include "Platform/CameraDevice.h"

#include <QImage>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class CameraDeviceMonitor;
class CameraSession;
Q_MOC_INCLUDE("Platform/CameraSession.h")
class FrameFanOut;
class HandPoseSource;
class HandWaveDetector;
class LiveFrameSource;
class SerialQueue;

// The webcam of a launched event (or of a screen that shows its own camera):
// one capture session with a video input and, when the device's microphone
// setting is on, an audio input; photos, ".mov" recordings into the temporary
// folder, mirroring, exposure and white-balance modes, cameras plugged in and
// out, and the frames that feed hand-wave detection and the live frames.
//
// Every operation is called on the main thread and answers there; the session
// itself is only touched on the serial queue "vorquillane.camera.session".
// Not a shared instance: each owner creates its own.
class CameraController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    VQ_PUBLISHED(bool, isAuthorized, setIsAuthorized, false)
    VQ_PUBLISHED(bool, isRunning, setIsRunning, false)
    // Null when there is no failure to show.
    VQ_PUBLISHED(QString, errorMessage, setErrorMessage)
    VQ_PUBLISHED(bool, externalCameraConnected, setExternalCameraConnected, false)
    VQ_PUBLISHED(bool, isUsingExternalCamera, setIsUsingExternalCamera, false)
    VQ_PUBLISHED(bool, isTorchOn, setIsTorchOn, false)
    VQ_PUBLISHED(bool, isScreenFlashActive, setIsScreenFlashActive, false)
    VQ_PUBLISHED(bool, isAutoFlashPulsing, setIsAutoFlashPulsing, false)
    VQ_PUBLISHED(bool, isRecording, setIsRecording, false)
    Q_PROPERTY(CameraSession* session READ session CONSTANT)

public:
    using PhotoCompletion = std::function<void(std::optional<QImage>)>;
    using RecordingCompletion = std::function<void(std::optional<QUrl>)>;
    using LiveFrameHandler = std::function<void(const QImage&)>;

    static inline const QString deniedSentence = QStringLiteral("Camera access was denied. Enable it in Settings.");
    static inline const QString noCameraSentence = QStringLiteral("No camera available");
    static inline const QString failedToStartSentence = QStringLiteral("Camera failed to start");
    static inline const QString alreadyRecordingSentence =
        QStringLiteral("Video recording is already in progress.");
    static inline const QString recordingUnsupportedSentence =
        QStringLiteral("Video recording isn't supported on this device/camera combination.");
    static inline const QString recordingFailedSentence = QStringLiteral("Recording failed to save.");

    // The machine's cameras (the demo camera when it has no webcam).
    explicit CameraController(QObject* parent = nullptr);
    // Cameras from `monitor` (tests, benchmarks).
    explicit CameraController(std::shared_ptr<CameraDeviceMonitor> monitor, QObject* parent = nullptr);
    ~CameraController() override;

    // Configures the session the first time, then starts it. `isRunning`
    // becomes true only for a session with a camera in it: without one,
    // `errorMessage` gets the missing camera's sentence, on a later request too.
    Q_INVOKABLE void requestAccessAndConfigure();
    void capturePhoto(PhotoCompletion completion);
    void startRecording(RecordingCompletion completion);
    Q_INVOKABLE void stopRecording();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void setOutputMirrored(bool mirrored);
    void setLiveFrameHandler(LiveFrameHandler handler);
    Q_INVOKABLE void refreshPreferredCamera();
    // Once the session is configured: takes the camera the device setting
    // asks for (an external one first while `useExternalCameraIfAvailable`
    // and allowExternalCamera are on, else a built-in one) when it differs
    // from the active one. Before that it does nothing.
    Q_INVOKABLE void switchActiveDeviceIfNeeded();

    CameraSession* session() const { return m_session.get(); }
    std::optional<CameraDevice> currentDevice() const;
    // Where sysfs is read to tell external cameras from built-in ones
    // ("/sys"; tests give a folder of their own). Set before configuring.
    void setSysfsRoot(const QString& root) { m_sysfsRoot = root; }

    // A shutter time of value / timescale seconds.
    struct Duration {
        qint64 value = 0;
        qint32 timescale = 1;
        bool operator==(const Duration&) const = default;
    };

    // The manual controls a screen may offer. A webcam here has none: the
    // ranges are single points (zoom 1.0, ISO and exposure bias 0 to 0,
    // shutter zero to zero) and the setters change nothing. Virtual so that a
    // camera with real ranges can stand in.
    virtual double maxZoomFactor() const { return 1.0; }
    virtual std::pair<float, float> isoRange() const { return {0.0f, 0.0f}; }
    virtual std::pair<qint64, qint64> shutterDurationRange() const { return {0, 0}; }  // nanoseconds
    virtual std::pair<float, float> exposureBiasRange() const { return {0.0f, 0.0f}; }
    virtual void setZoomFactor(double) {}
    virtual void setExposureBias(float) {}
    // Nothing for a value means automatic for that value.
    virtual void setManualExposure(std::optional<float> iso, std::optional<Duration> duration) {}
    virtual void setAutoExposure() {}
    virtual void setWhiteBalance(float temperature, float tint) {}
    virtual void setAutoWhiteBalance() {}
    virtual void setTorch(bool on) {}

    QString preferredFacing() const { return m_preferredFacing; }
    void setPreferredFacing(const QString& facing) { m_preferredFacing = facing; }
    bool allowExternalCamera() const { return m_allowExternalCamera; }
    void setAllowExternalCamera(bool allow) { m_allowExternalCamera = allow; }

    bool autoExposureEnabled() const { return m_autoExposureEnabled; }
    void setAutoExposureEnabled(bool enabled);
    double exposureCompensation() const { return m_exposureCompensation; }
    void setExposureCompensation(double value);
    bool autoWhiteBalanceEnabled() const { return m_autoWhiteBalanceEnabled; }
    void setAutoWhiteBalanceEnabled(bool enabled);

    bool handWaveDetectionArmed() const { return m_handWaveDetectionArmed; }
    void setHandWaveDetectionArmed(bool armed) { m_handWaveDetectionArmed = armed; }
    const std::function<void()>& onHandWaveDetected() const { return m_onHandWaveDetected; }
    void setOnHandWaveDetected(std::function<void()> callback) { m_onHandWaveDetected = std::move(callback); }

    bool isConfigured() const { return m_isConfigured; }
    LiveFrameSource* liveFrameSource() const { return m_liveFrameSource.get(); }
    // Made on first use, when the session is first configured.
    FrameFanOut* frameFanOut();
    HandWaveDetector* handWaveDetector();
    // Replaces how the wave detector finds a hand in a frame (tests script a
    // wrist track). Only before the detector is made, i.e. before the session
    // is first configured; later calls change nothing.
    void setHandPoseSource(std::unique_ptr<HandPoseSource> source);

    // Whether video recordings include the microphone (device setting).
    static bool micEnabled();

private:
    void proceedWithVideoAuth(bool includeAudio);
    void configureSessionIfNeeded(bool includeAudio, bool preferExternal);
    void startSession();
    // Whether the camera setting lets an external camera be chosen (main thread).
    bool prefersExternalCamera() const;
    // The camera to use among the monitor's (session queue).
    std::optional<CameraDevice> chooseVideoDevice(bool preferExternal) const;
    // Publishes whether an external camera is connected and in use (session queue).
    void publishCameraKinds();
    void handleDeviceDisconnected(const CameraDevice& device);
    void applyExposureAndWhiteBalance();
    void handleRuntimeError(const QString& description, int code);
    // Runs `block` on the main thread unless this controller is gone by then.
    void post(std::function<void()> block);

    std::shared_ptr<CameraDeviceMonitor> m_monitor;
    std::unique_ptr<CameraSession> m_session;
    std::unique_ptr<SerialQueue> m_sessionQueue;
    std::unique_ptr<LiveFrameSource> m_liveFrameSource;
    std::unique_ptr<HandPoseSource> m_handPoseSource;  // taken by the detector when it is made
    std::unique_ptr<HandWaveDetector> m_handWaveDetector;
    std::unique_ptr<FrameFanOut> m_frameFanOut;
    std::mutex m_lazyMutex;  // guards the creation of the two above

    std::atomic<bool> m_alive = true;
    std::atomic<bool> m_handWaveDetectionArmed = false;
    std::function<void()> m_onHandWaveDetected;
    PhotoCompletion m_captureCompletion;
    RecordingCompletion m_recordingCompletion;
    std::atomic<bool> m_isConfigured = false;

    mutable std::mutex m_deviceMutex;
    std::optional<CameraDevice> m_activeDevice;

    // Set when the camera being recorded went away: that recording yields nothing.
    std::atomic<bool> m_recordingLost = false;
    QString m_sysfsRoot = QStringLiteral("/sys");

    QString m_preferredFacing = QStringLiteral("front");
    bool m_allowExternalCamera = true;
    std::atomic<bool> m_autoExposureEnabled = true;
    double m_exposureCompensation = 0;
    std::atomic<bool> m_autoWhiteBalanceEnabled = true;
};
