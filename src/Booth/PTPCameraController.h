#pragma once

#include "Booth/DSLRCameraControlling.h"
#include "Model/CanonEOSEvent.h"
#include "Model/RawFramePixelFormat.h"
#include "Platform/PtpDevice.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class CaptureError;
class PTPCommandChannel;
class PTPTask;
class PtpDeviceBrowser;
class QTemporaryDir;
class TaskCancellation;
class UserDefaults;
struct PTPResponse;
enum class PTPOperationCode : quint16;
namespace QCoro {
template <typename T>
class Task;
}

// The second tethered-DSLR back end: a camera driven with raw picture
// transfer protocol transactions and the camera vendor's EOS operations,
// over a `PtpDevice` found by a `PtpDeviceBrowser` (USB bodies, or PTP/IP
// addresses handed to the browser).
//
// No screen or service makes one; a host that makes it and calls
// `startBrowsing()` gets discovery, live view, stills, movies and exposure
// settings. Everything runs on the GUI thread; every transaction passes the
// one command gate, each operation holding it for one transaction and
// waiting outside it, so live view, keep-alives, captures, downloads,
// recordings and settings writes interleave between transactions. Every
// wait goes through the injectable sleeper and every deadline reads the
// injectable clock, so tests can move time on.
//
// Tasks the controller starts hold it weakly: one that finds the controller
// gone after a wait stops there (a pending completion is still called, with
// nothing). Failures for the operator land in `lastError`; diagnostics go to
// the debug log, prefixed "DEBUG: ".
//
// Files the camera names never become paths: downloads go to private
// folders (owner-only) under new UUID names with a checked extension.
class PTPCameraController : public DSLRCameraControlling {
    Q_OBJECT
    Q_PROPERTY(int rotationDegrees READ rotationDegrees WRITE setRotationDegrees NOTIFY rotationDegreesChanged)
    Q_PROPERTY(QString liveViewDiagnostic READ liveViewDiagnostic NOTIFY liveViewDiagnosticChanged)

public:
    using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds, std::shared_ptr<TaskCancellation>)>;
    // Milliseconds on a steady clock.
    using Clock = std::function<qint64()>;
    using LiveFrameEnhancement = std::function<QCoro::Task<QImage>(QImage)>;
    using LiveFrameSizeLog = std::function<void(const QImage&)>;
    using BrowserFactory = std::function<std::unique_ptr<PtpDeviceBrowser>()>;

    struct Options {
        Sleeper sleeper;                   // null: real timers
        Clock clock;                       // null: the steady clock
        UserDefaults* defaults = nullptr;  // null: UserDefaults::standard()
        LiveFrameEnhancement enhance;      // null: LiveFrameEnhancer::enhance
        LiveFrameSizeLog logFrameSize;     // null: LiveFrameEnhancer::logSizeIfChanged
        BrowserFactory makeBrowser;        // null: a browser of USB bodies
    };

    static inline const QString rotationKey = QStringLiteral("vorquillane.dslr.rotationDegrees");

    static PTPCameraController& shared();

    PTPCameraController();
    explicit PTPCameraController(Options options, QObject* parent = nullptr);
    ~PTPCameraController() override;

    // Published state.
    std::optional<QString> connectedCameraName() const override { return m_connectedCameraName; }
    bool isReadyForCapture() const override { return m_isReadyForCapture; }
    std::optional<QString> lastError() const override { return m_lastError; }
    std::optional<QImage> liveViewFrame() const override { return m_liveViewFrame; }
    int rotationDegrees() const override { return m_rotationDegrees; }
    void setRotationDegrees(int degrees);
    bool isLiveViewActive() const override { return m_isLiveViewActive; }
    bool isRecordingMovie() const override { return m_isRecordingMovie; }
    QString liveViewDiagnostic() const { return m_liveViewDiagnostic; }
    RawFramePixelFormat rawFramePixelFormat() const { return m_rawFramePixelFormat; }
    void setRawFramePixelFormat(RawFramePixelFormat format);
    void cycleRawFramePixelFormat();
    std::optional<quint16> currentAperture() const override { return m_currentAperture; }
    std::optional<quint16> currentShutterSpeed() const override { return m_currentShutterSpeed; }
    std::optional<quint16> currentISOSpeed() const override { return m_currentISOSpeed; }
    std::optional<quint8> currentWhiteBalance() const override { return m_currentWhiteBalance; }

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

    // The browser that finds cameras (replaced after a disconnect while
    // browsing is wanted); tests hand it simulator addresses.
    PtpDeviceBrowser* browser() const { return m_browser.get(); }
    PtpDevice* camera() const { return m_camera.data(); }

    // Diagnostics for tests and tools.
    quint32 nextTransactionID() const;
    bool isLiveViewPollingSuspended() const { return m_isLiveViewPollingSuspended; }
    bool hasPrimedCanonRemoteMode() const { return m_hasPrimedCanonRemoteMode; }
    bool hasPrimedLiveView() const { return m_hasPrimedLiveView; }
    bool hasEnabledCanonEOSMovieMode() const { return m_hasEnabledCanonEOSMovieMode; }
    bool hasIdleKeepAlive() const { return m_idleKeepAliveTask != nullptr; }
    std::optional<quint32> cachedCardStorageID() const { return m_cachedCardStorageID; }
    QList<quint32> cachedFileFolders() const { return m_cachedFileFolders; }
    // Where recorded movies go.
    QString movieFolder() const;

    // Reliability of the vendor's object-added event for a camera of this
    // name: the mirrorless R series is not reliable.
    static bool cameraHasReliableCanonEOSObjectAddedEvent(const std::optional<QString>& name);

    // The transfer layer, public for tests and tools; each transaction takes
    // the gate by itself.
    QCoro::Task<std::pair<QList<quint32>, quint32>> objectHandles(QPointer<PtpDevice> camera, quint32 storageID,
                                                                  quint32 parent, int depth);
    QCoro::Task<std::optional<quint32>> objectSize(QPointer<PtpDevice> camera, quint32 handle);
    QCoro::Task<QByteArray> downloadObjectData(QPointer<PtpDevice> camera, quint32 handle, double timeoutSeconds);
    QCoro::Task<QByteArray> downloadObjectDataChunked(QPointer<PtpDevice> camera, quint32 handle, quint32 totalSize);
    QCoro::Task<QList<quint32>> allFileHandles(QPointer<PtpDevice> camera, bool forceFullWalk);
    QCoro::Task<void> setCanonEOSProp(QPointer<PtpDevice> camera, CanonEOSDeviceProp prop, quint32 value,
                                      int maxAttempts, bool fastRetry);
    QCoro::Task<QList<CanonEOSEvent>> pollCanonEOSEvents(QPointer<PtpDevice> camera, double timeoutSeconds);

Q_SIGNALS:
    void rotationDegreesChanged();
    void liveViewDiagnosticChanged();
    void rawFramePixelFormatChanged();

private:
    struct LocatedObject;
    friend class PTPCameraControllerAccess;

    // Core (PTPCameraController.cpp).
    QCoro::Task<void> sleep(std::chrono::milliseconds duration, std::shared_ptr<TaskCancellation> cancel = {});
    qint64 now() const;
    QCoro::Task<PTPResponse> sendPTPCommandUnguarded(QPointer<PtpDevice> camera, PTPOperationCode opcode,
                                                     QList<quint32> parameters, QByteArray outData,
                                                     double timeoutSeconds);
    QCoro::Task<quint16> sendPTPCommand(QPointer<PtpDevice> camera, PTPOperationCode opcode,
                                        QList<quint32> parameters);
    // One transaction under the gate (acquire, send, release on every path).
    QCoro::Task<PTPResponse> gatedTransaction(QPointer<PtpDevice> camera, PTPOperationCode opcode,
                                              QList<quint32> parameters, QByteArray outData, double timeoutSeconds);
    void connectBrowser();
    void deviceAdded(PtpDevice* device);
    void deviceRemoved(PtpDevice* device);
    void handleCameraDisconnected();
    void resetDeviceBrowser();
    void recomputeReadiness();
    void setLastError(std::optional<QString> text);
    void setConnectedCameraName(std::optional<QString> name);
    void setIsReadyForCapture(bool ready);
    void setLiveViewFrame(std::optional<QImage> frame);
    void setIsLiveViewActive(bool active);
    void setIsRecordingMovie(bool recording);
    void setLiveViewDiagnostic(const QString& text);
    void setCurrentAperture(std::optional<quint16> value);
    void setCurrentShutterSpeed(std::optional<quint16> value);
    void setCurrentISOSpeed(std::optional<quint16> value);
    void setCurrentWhiteBalance(std::optional<quint8> value);
    void itemsAdded(const QList<PtpCameraItem>& items);

    // Events, property writes, keep-alive, exposure (PTPCameraControllerEvents.cpp).
    QCoro::Task<CanonEOSObjectAddedEvent> waitForCanonEOSObjectAdded(QPointer<PtpDevice> camera,
                                                                     double timeoutSeconds);
    void startIdleKeepAlive(QPointer<PtpDevice> camera);
    QCoro::Task<void> runIdleKeepAlive(QPointer<PtpDevice> camera, std::shared_ptr<TaskCancellation> task);
    QCoro::Task<void> primeCanonRemoteModeIfNeeded(QPointer<PtpDevice> camera);
    void setCameraSetting(CanonEOSDeviceProp prop, quint32 value);
    QCoro::Task<void> runCameraSetting(QPointer<PtpDevice> camera, CanonEOSDeviceProp prop, quint32 value);
    QCoro::Task<void> runRefresh(QPointer<PtpDevice> camera);

    // Still capture (PTPCameraControllerCapture.cpp).
    QCoro::Task<void> runPhotoRequest(PhotoCompletion completion);
    QCoro::Task<QImage> capturePhotoAsync();
    QCoro::Task<QImage> captureProper(QPointer<PtpDevice> camera);
    QCoro::Task<std::optional<PtpCameraItem>> waitForCapturedFile();
    QCoro::Task<void> drainStaleCanonEOSEvents(QPointer<PtpDevice> camera);
    QCoro::Task<void> triggerCanonEOSCapture(QPointer<PtpDevice> camera);
    QCoro::Task<void> release(QPointer<PtpDevice> camera, int button, QString label);

    // Locating and downloading (PTPCameraControllerTransfer.cpp).
    std::optional<PtpCameraItem> newestCameraFile(PtpDevice* camera);
    QCoro::Task<LocatedObject> downloadNewObjectByListing(QPointer<PtpDevice> camera, QList<quint32> baseline,
                                                          double timeoutSeconds);
    QCoro::Task<LocatedObject> waitForAndDownloadNewObject(QPointer<PtpDevice> camera,
                                                           std::optional<QString> baselineFilename);
    QCoro::Task<QByteArray> downloadFile(PtpCameraItem file);
    // Candidates whose camera name is `excludedName` are passed over.
    QCoro::Task<LocatedObject> downloadBestRawObject(QPointer<PtpDevice> camera,
                                                     std::optional<QString> excludedName = std::nullopt);

    // Movies (PTPCameraControllerMovie.cpp).
    QCoro::Task<void> enableCanonEOSMovieModeIfNeeded(QPointer<PtpDevice> camera);
    QCoro::Task<void> disableCanonEOSMovieModeIfNeeded(QPointer<PtpDevice> camera);
    QCoro::Task<void> sendMovieSelectSwOffUntilConfirmed(QPointer<PtpDevice> camera);
    QCoro::Task<void> runRecordingStart(QPointer<PtpDevice> camera, std::function<void()> didStartRecording,
                                        std::shared_ptr<PTPTask> task);
    QCoro::Task<void> runRecordingStopState(QPointer<PtpDevice> camera, std::shared_ptr<PTPTask> task);
    QCoro::Task<void> runRecordingDownload(QPointer<PtpDevice> camera, MovieCompletion completion,
                                           std::shared_ptr<PTPTask> stateTask, std::shared_ptr<PTPTask> task);

    // Live view (PTPCameraControllerLiveView.cpp).
    QCoro::Task<void> primeLiveViewIfNeeded(QPointer<PtpDevice> camera, bool fast);
    QCoro::Task<void> reprimeLiveViewAfterCapture(QPointer<PtpDevice> camera);
    QCoro::Task<void> runLiveViewLoop(QPointer<PtpDevice> camera, std::shared_ptr<TaskCancellation> task);

    UserDefaults* m_defaults;
    Sleeper m_sleeper;
    Clock m_clock;
    LiveFrameEnhancement m_enhance;
    LiveFrameSizeLog m_logFrameSize;
    BrowserFactory m_makeBrowser;
    mutable std::unique_ptr<QTemporaryDir> m_movies;
    bool m_isCapturing = false;

    // Published fields (1–13).
    std::optional<QString> m_connectedCameraName;
    bool m_isReadyForCapture = false;
    std::optional<QString> m_lastError;
    std::optional<QImage> m_liveViewFrame;
    int m_rotationDegrees = 0;
    bool m_isLiveViewActive = false;
    bool m_isRecordingMovie = false;
    QString m_liveViewDiagnostic = QStringLiteral("idle");
    RawFramePixelFormat m_rawFramePixelFormat = RawFramePixelFormat::yuyv;
    std::optional<quint16> m_currentAperture;
    std::optional<quint16> m_currentShutterSpeed;
    std::optional<quint16> m_currentISOSpeed;
    std::optional<quint8> m_currentWhiteBalance;

    // Private fields (14–41).
    std::unique_ptr<PtpDeviceBrowser> m_browser;
    QPointer<PtpDevice> m_camera;
    bool m_hasCompleteContentCatalog = false;
    bool m_hasControlAuthorization = false;
    // nextTransactionID and ptpGate live in the channel.
    bool m_isBrowsingIntentionally = false;
    bool m_hasPrimedCanonRemoteMode = false;
    std::optional<qint64> m_captureReturnedAt;
    std::optional<quint16> m_liveViewAfterCaptureLastCode;
    MovieCompletion m_recordingCompletion;
    bool m_wasLiveViewActiveBeforeRecording = false;
    std::shared_ptr<PTPTask> m_recordingStartTask;
    std::shared_ptr<PTPTask> m_recordingStopTask;
    std::shared_ptr<PTPTask> m_recordingStopStateSettledTask;
    bool m_recordingActuallyStarted = false;
    std::optional<QString> m_recordingBaselineFilename;
    bool m_hasEnabledCanonEOSMovieMode = false;
    bool m_isLiveViewPollingSuspended = false;
    std::optional<quint32> m_cachedCardStorageID;
    QList<quint32> m_cachedFileFolders;
    std::shared_ptr<PTPCommandChannel> m_channel;
    std::shared_ptr<TaskCancellation> m_liveViewTask;
    bool m_hasPrimedLiveView = false;
    std::optional<qint64> m_lastCanonEOSKeepAliveAt;
    std::shared_ptr<TaskCancellation> m_idleKeepAliveTask;
    std::shared_ptr<PTPTask> m_pendingCaptureContinuation;
    std::shared_ptr<TaskCancellation> m_captureTimeoutTask;
    std::shared_ptr<PTPTask> m_downloadCompletion;
};
