#pragma once

#include "Booth/DSLRCameraControlling.h"
#include "Platform/VendorSdk.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QThread;
class QTemporaryDir;
class TaskCancellation;
class UserDefaults;
namespace QCoro {
template <typename T>
class Task;
}

// The tethered DSLR back end the application uses: one camera driven
// through the vendor's SDK (VendorSdk; libgphoto2 stands in for it here).
// `shared()` is the application's one instance; tests make their own with a
// scripted SDK.
//
// Threading: every call into the SDK runs on the SDK thread
// "vorquillane.edsdk", one at a time, in the order the work was handed over
// (onEDSDKQueue). Everything else — the published state, the callbacks and
// every task the controller starts — lives on the GUI thread, which hands
// work over and suspends until the answer comes back; it never blocks on the
// camera. Tasks hold the controller weakly and stop when it goes. Every wait
// goes through the injectable sleeper, so tests run the timings on a clock
// they move.
//
// Start-up, discovery, the close after the camera went away and shutting
// down run one after the other, never overlapping. Work that holds a camera
// reference carries the generation of the session it belongs to and does
// nothing once that session is closed, so no call reaches the SDK with a
// released camera.
//
// Downloaded files go to a private folder (owner-only) under new UUID names;
// a still's file is removed once it has been decoded, a movie's stays for the
// caller. Sentences for the operator are the constants below.
class EDSDKCameraController : public DSLRCameraControlling {
    Q_OBJECT
    Q_PROPERTY(int rotationDegrees READ rotationDegrees WRITE setRotationDegrees NOTIFY rotationDegreesChanged)

public:
    // Waits `duration` on the GUI thread, or less when `cancel` (may be null)
    // is cancelled first.
    using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds, std::shared_ptr<TaskCancellation>)>;
    // The live-frame enhancement (awaited, runs off the GUI thread) and the
    // size log of decoded frames.
    using LiveFrameEnhancement = std::function<QCoro::Task<QImage>(QImage)>;
    using LiveFrameSizeLog = std::function<void(const QImage&)>;

    struct Options {
        std::unique_ptr<VendorSdk> sdk;    // null: the libgphoto2 stand-in
        Sleeper sleeper;                   // null: real timers
        UserDefaults* defaults = nullptr;  // null: UserDefaults::standard()
        LiveFrameEnhancement enhance;      // null: frames are published as decoded
        LiveFrameSizeLog logFrameSize;     // null: sizes are not logged
    };

    static inline const QString rotationKey = QStringLiteral("vorquillane.dslr.rotationDegrees");
    static inline const QString cardFullSentence =
        QStringLiteral("The camera's memory card is full. Free some space or format the card, then try again.");
    static inline const QString cardNotReadySentence =
        QStringLiteral("The camera's memory card isn't ready (error 0x8d07). Check the card in the camera.");
    static inline const QString captureTimedOutSentence =
        QStringLiteral("Timed out waiting for the camera to send the photo.");
    static inline const QString downloadFailedSentence = QStringLiteral("Downloading the capture failed.");

    static EDSDKCameraController& shared();

    explicit EDSDKCameraController(Options options, QObject* parent = nullptr);
    ~EDSDKCameraController() override;

    // Takes the handlers back, gives the camera up and ends the SDK, all on
    // the SDK's thread, then stops that thread. Events reach that thread only
    // while the application object exists, so the shared controller does this
    // as the application closes, before its children are deleted.
    void endSDK();

    std::optional<QString> connectedCameraName() const override { return m_connectedCameraName; }
    // How the camera is reached, for the operator: "PTP/IP" for a connected
    // camera on the network (its SDK port "ptpip:…"), "USB" for another one;
    // with none connected "USB", or "USB or PTP/IP" while PTP/IP addresses
    // are set (VendorSdkGPhoto::addressesKey). Changes with
    // connectedCameraNameChanged.
    QString connectionName() const;
    bool isReadyForCapture() const override { return m_isReadyForCapture; }
    std::optional<QString> lastError() const override { return m_lastError; }
    std::optional<QImage> liveViewFrame() const override { return m_liveViewFrame; }
    bool isLiveViewActive() const override { return m_isLiveViewActive; }
    bool isRecordingMovie() const override { return m_isRecordingMovie; }
    std::optional<quint16> currentAperture() const override { return m_currentAperture; }
    std::optional<quint16> currentShutterSpeed() const override { return m_currentShutterSpeed; }
    std::optional<quint16> currentISOSpeed() const override { return m_currentISOSpeed; }
    std::optional<quint8> currentWhiteBalance() const override { return m_currentWhiteBalance; }

    // 0, 90, 180 or 270, kept in the user defaults; any other value is refused.
    int rotationDegrees() const override { return m_rotationDegrees; }
    void setRotationDegrees(int degrees);

    void startBrowsing() override;
    void stopBrowsing() override;
    void clearLastError() override;

    void capturePhoto(PhotoCompletion completion) override;
    void startRecording(std::function<void()> didStartRecording, MovieCompletion completion) override;
    void stopRecording() override;

    void startLiveView() override;
    void stopLiveView(bool clearFrame) override;

    void refreshCameraSettings() override;
    void setAperture(quint16 code) override;
    void setShutterSpeed(quint16 code) override;
    void setISOSpeed(quint16 code) override;
    void setWhiteBalance(quint8 code) override;

    // Runs `work` on the SDK thread and gives its value back on the GUI
    // thread. In the order handed over; no time-out, no cancellation.
    template <typename T>
    QCoro::Task<T> onEDSDKQueue(std::function<T()> work);
    // Runs `call` through onEDSDKQueue until it answers neither 0x81 nor
    // 0x2019 or `maxAttempts` calls were made, waiting 200, 400, 600, 800 and
    // then 1000 ms after each busy answer (the last one included). 0 attempts
    // make no call and answer 0.
    QCoro::Task<EdsError> withEDSDKRetry(int maxAttempts, std::function<EdsError()> call);

    // Diagnostics for tests and tools.
    bool isSDKInitialized() const { return m_isSDKInitialized; }
    // Whether any work has been handed to the SDK thread (which starts it).
    bool hasStartedSDKThread() const { return m_edsdkThread != nullptr; }
    bool holdsCamera() const { return m_camera != nullptr; }
    bool isLiveViewPollingSuspended() const { return m_isLiveViewPollingSuspended; }
    // Work handed to the SDK thread whose answer has not come back yet.
    int pendingEDSDKWork() const { return m_pendingEDSDKWork; }
    int startBrowsingCalls() const { return m_startBrowsingCalls; }
    // Where downloaded files go.
    QString downloadFolder() const;

Q_SIGNALS:
    void rotationDegreesChanged();

private:
    void startEDSDKThread();
    struct CameraHold {
        EdsCameraRef camera = nullptr;
        quint64 generation = 0;
    };
    struct Downloaded {
        bool isFolder = false;
        QString filename;
        std::optional<QString> destURL;  // a local file path
        bool succeeded = false;
    };
    struct CardSummary {
        QString text;
        std::optional<quint64> freeBytes;
    };
    struct ExposureReadBack {
        std::optional<quint32> av, tv, iso, wb;
    };
    using BrowsingStep = std::function<QCoro::Task<void>()>;

    // Core (EDSDKCameraController.cpp).
    void handOver(std::function<void()> work, std::function<void()> resume);
    void runEDSDKWorkBox(const std::function<void()>& work);
    QCoro::Task<void> sleep(std::chrono::milliseconds duration, std::shared_ptr<TaskCancellation> cancel = {});
    void enqueueBrowsing(BrowsingStep step, bool isDiscovery = false);
    QCoro::Task<void> runBrowsingQueue();
    QCoro::Task<void> startUp();
    QCoro::Task<void> discoverAndOpenFirstCamera();
    QCoro::Task<void> openSession(EdsCameraRef camera);
    QCoro::Task<void> closeSession();
    QCoro::Task<void> shutDown();
    void handleCameraAdded();
    void handleStateEvent(EdsStateEvent event, quint32 data);
    void handleObjectEvent(EdsObjectEvent event, EdsDirectoryItemRef item);
    void handlePropertyEvent(EdsPropertyID property);
    void setLastError(const QString& sentence);
    CameraHold hold() const { return {m_camera, m_cameraGeneration}; }
    bool holds(const CameraHold& hold) const { return m_camera && m_cameraGeneration == hold.generation; }
    // SDK thread: whether work of that session may still use its camera.
    bool sessionIsLive(quint64 generation) const;
    QCoro::Task<EdsError> onCamera(CameraHold hold, std::function<EdsError(EdsCameraRef)> call);
    QCoro::Task<EdsError> onCameraWithRetry(CameraHold hold, int maxAttempts,
                                            std::function<EdsError(EdsCameraRef)> call);
    QCoro::Task<EdsError> setCameraProperty(CameraHold hold, EdsPropertyID property, quint32 value, int maxAttempts);

    static EdsError edsCameraAddedTrampoline(void* context);
    static EdsError edsObjectEventTrampoline(EdsObjectEvent event, EdsBaseRef item, void* context);
    static EdsError edsPropertyEventTrampoline(EdsPropertyEvent event, EdsPropertyID property, quint32 parameter,
                                               void* context);
    static EdsError edsStateEventTrampoline(EdsStateEvent event, quint32 parameter, void* context);

    // Live view (EDSDKCameraControllerLiveView.cpp).
    QCoro::Task<void> primeLiveView(CameraHold hold);
    QCoro::Task<void> runLiveViewLoop(CameraHold hold, std::shared_ptr<TaskCancellation> task);
    void setLiveViewFrame(std::optional<QImage> frame);
    void setIsLiveViewActive(bool active);

    // Exposure (EDSDKCameraControllerExposure.cpp).
    QCoro::Task<void> refreshCameraSettingsAsync();
    void writeExposure(EdsPropertyID property, quint32 code);

    // Stills and downloads (EDSDKCameraControllerCapture.cpp).
    QCoro::Task<void> fireShutter(CameraHold hold, int attempt);
    QCoro::Task<EdsError> press(CameraHold hold, qint32 parameter);
    void resolveCapture(std::optional<QImage> image, std::optional<QString> reason);
    QCoro::Task<void> ensureStillMode(CameraHold hold, QString reason);
    QCoro::Task<EdsError> restoreHostSaveTarget(CameraHold hold);
    QCoro::Task<std::optional<quint32>> readAEMode(CameraHold hold);
    void downloadDirectoryItem(EdsDirectoryItemRef item);
    QCoro::Task<void> downloadAndDeliver(EdsDirectoryItemRef item);
    QCoro::Task<void> deliverStill(QString path);
    static CardSummary readCardSummary(VendorSdk& sdk, EdsCameraRef camera);
    QCoro::Task<CardSummary> cardSummary(CameraHold hold);
    void startCaptureTimeout(CameraHold hold, int attempt, bool secondLevel);
    QCoro::Task<void> recoverStillCapture(CameraHold hold);
    static QString newDownloadPath(const QString& folder, const QString& cameraName);

    // Movies (EDSDKCameraControllerMovie.cpp).
    QCoro::Task<void> runMovieStart(CameraHold hold);
    QCoro::Task<void> runMovieStop(CameraHold hold);
    void deliverMovie(const QString& path);

    void setIsRecordingMovie(bool recording);
    void setIsReadyForCapture(bool ready);
    void setConnectedCamera(std::optional<QString> name, std::optional<QString> port);

    UserDefaults* m_defaults;
    std::unique_ptr<VendorSdk> m_sdk;
    // Whether the waits run on real time (no sleeper was given): live view
    // then lets the SDK thread end each pause itself.
    bool m_waitsOnRealTime = false;
    Sleeper m_sleeper;
    LiveFrameEnhancement m_enhance;
    LiveFrameSizeLog m_logFrameSize;
    mutable std::unique_ptr<QTemporaryDir> m_downloads;

    // Published state.
    std::optional<QString> m_connectedCameraName;
    std::optional<QString> m_connectedCameraPort;
    bool m_isReadyForCapture = false;
    std::optional<QString> m_lastError;
    std::optional<QImage> m_liveViewFrame;
    int m_rotationDegrees = 0;
    bool m_isLiveViewActive = false;
    bool m_isRecordingMovie = false;
    std::optional<quint16> m_currentAperture;
    std::optional<quint16> m_currentShutterSpeed;
    std::optional<quint16> m_currentISOSpeed;
    std::optional<quint8> m_currentWhiteBalance;

    bool m_isSDKInitialized = false;
    EdsCameraRef m_camera = nullptr;
    quint64 m_cameraGeneration = 0;
    quint64 m_lastGeneration = 0;
    std::shared_ptr<TaskCancellation> m_liveViewTask;
    PhotoCompletion m_captureCompletion;
    std::shared_ptr<TaskCancellation> m_captureTimeoutTask;
    MovieCompletion m_recordingCompletion;
    std::function<void()> m_didStartRecordingCallback;
    QThread* m_edsdkThread = nullptr;
    QObject* m_edsdkWorker = nullptr;  // lives on the SDK thread
    bool m_isLiveViewPollingSuspended = false;
    bool m_evfDownloadWasFailing = false;
    bool m_stillModeNeedsCheck = false;

    // The session whose camera work may still run; written on the SDK thread only.
    std::atomic<quint64> m_liveGeneration{0};
    std::deque<BrowsingStep> m_browsingQueue;
    bool m_browsingRunning = false;
    bool m_discoveryQueued = false;
    int m_pendingEDSDKWork = 0;
    int m_startBrowsingCalls = 0;
    bool m_handlersRegistered = false;
};
