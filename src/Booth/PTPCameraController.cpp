/*
 * Follows one PTP camera from discovery to disconnection and carries the transactions sent to it.
 * A browser announces a device, `deviceAdded` takes it and asks for a session, and the session and
 * catalog events raise two flags that `recomputeReadiness` combines into the published readiness.
 * A disconnect runs the other way: tasks are cancelled, everything learned about that camera is
 * forgotten and, while browsing is wanted, a fresh browser starts the cycle again. Transactions go
 * through a shared channel that each coroutine holds by itself, so one under way does not depend
 * on the controller staying alive. Published fields change through setters that emit the matching
 * signal.
 */
#include "PTPCameraControllerInternal.h"

#include "Core/PreciseSleep.h"
#include "Core/UserDefaults.h"
#include "Media/LiveFrameEnhancer.h"
#include "Platform/PtpDeviceBrowser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoro/QCoroTimer>

namespace {

// Live view's 65 ms pauses set its frame rate: the waits end to the
// microsecond (a Qt timer's wait is rounded up to the next millisecond).
// Cancelling ends the wait on the next turn.
QCoro::Task<void> ptpRealSleep(std::chrono::milliseconds duration, std::shared_ptr<TaskCancellation> cancel) {
    QCoro::Task<void> wait = preciseSleep(duration, std::move(cancel));
    co_await std::move(wait);
}

// Counts from the first call, which returns about 0, so a value means something only compared with
// another from this clock.
qint64 ptpSteadyNow() {
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

// Takes the wide type so that a stored setting is checked before it is narrowed to int.
bool isPTPRotation(qint64 degrees) { return degrees == 0 || degrees == 90 || degrees == 180 || degrees == 270; }

}  // namespace

// Made on first use and never deleted, so the destructor's cancelling and last completion do not
// happen for this instance.
PTPCameraController& PTPCameraController::shared() {
    static PTPCameraController* instance = new PTPCameraController();
    return *instance;
}

PTPCameraController::PTPCameraController() : PTPCameraController(Options{}) {}

// An empty option falls back to the real implementation, so a test replaces just what it needs.
// The browser is made and connected here but not started; that waits for `startBrowsing`.
PTPCameraController::PTPCameraController(Options options, QObject* parent)
    : DSLRCameraControlling(parent),
      m_defaults(options.defaults ? options.defaults : &UserDefaults::standard()),
      m_sleeper(options.sleeper ? std::move(options.sleeper) : Sleeper(&ptpRealSleep)),
      m_clock(options.clock ? std::move(options.clock) : Clock(&ptpSteadyNow)),
      m_enhance(options.enhance ? std::move(options.enhance) : LiveFrameEnhancement(&LiveFrameEnhancer::enhance)),
      m_logFrameSize(options.logFrameSize ? std::move(options.logFrameSize)
                                          : LiveFrameSizeLog(&LiveFrameEnhancer::logSizeIfChanged)),
      m_makeBrowser(options.makeBrowser ? std::move(options.makeBrowser)
                                        : BrowserFactory([] { return std::make_unique<PtpDeviceBrowser>(); })),
      m_channel(std::make_shared<PTPCommandChannel>()) {
    m_browser = m_makeBrowser();
    // Checked at full width, then narrowed: 4294967386 would become 90 as a 32-bit int, but is
    // refused here and gives 0, as 45 does.
    const qint64 stored = m_defaults->integer(rotationKey, 0);
    m_rotationDegrees = isPTPRotation(stored) ? int(stored) : 0;
    connectBrowser();
}

// Cancels the background tasks, which would otherwise run until their next look at the controller.
PTPCameraController::~PTPCameraController() {
    if (m_liveViewTask) m_liveViewTask->cancel();
    if (m_idleKeepAliveTask) m_idleKeepAliveTask->cancel();
    if (m_captureTimeoutTask) m_captureTimeoutTask->cancel();
    // A pending recording still hears that there is no movie.
    if (MovieCompletion completion = std::exchange(m_recordingCompletion, {})) completion(std::nullopt);
}

quint32 PTPCameraController::nextTransactionID() const { return m_channel->nextTransactionID(); }

QCoro::Task<void> PTPCameraController::sleep(std::chrono::milliseconds duration,
                                             std::shared_ptr<TaskCancellation> cancel) {
    // The sleeper is copied: it must outlive a controller that goes meanwhile.
    Sleeper sleeper = m_sleeper;
    auto ptpAwait2 = sleeper(duration, std::move(cancel));
    co_await std::move(ptpAwait2);
}

qint64 PTPCameraController::now() const { return m_clock(); }

// Made on the first call and the same for the life of the controller. A folder that could not be
// made is remembered too: later calls return the null string again without another try.
QString PTPCameraController::movieFolder() const {
    if (!m_movies) {
        m_movies = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("vorquillane-ptp-movies-XXXXXX")));
        m_movies->setAutoRemove(false);  // movies stay for the caller
        if (m_movies->isValid())
            QFile::setPermissions(m_movies->path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return m_movies->isValid() ? m_movies->path() : QString();
}

// Transactions.

QCoro::Task<PTPResponse> PTPCameraController::sendPTPCommandUnguarded(QPointer<PtpDevice> camera,
                                                                      PTPOperationCode opcode,
                                                                      QList<quint32> parameters, QByteArray outData,
                                                                      double timeoutSeconds) {
    // The local reference keeps the channel alive across the wait, and no member is touched after
    // it. The gate is not taken here, so the caller must hold it, as `gatedTransaction` does for
    // its own send.
    std::shared_ptr<PTPCommandChannel> channel = m_channel;
    PtpTransport* link = camera && !camera->isRemoved() ? camera->transport() : nullptr;
    QCoro::Task<PTPResponse> transaction =
        channel->sendPTPCommandUnguarded(link, opcode, std::move(parameters), std::move(outData), timeoutSeconds);
    co_return co_await std::move(transaction);
}

QCoro::Task<quint16> PTPCameraController::sendPTPCommand(QPointer<PtpDevice> camera, PTPOperationCode opcode,
                                                        QList<quint32> parameters) {
    std::shared_ptr<PTPCommandChannel> channel = m_channel;
    // A camera that is destroyed or marked removed gives a null link, and the channel is still
    // called with it.
    PtpTransport* link = camera && !camera->isRemoved() ? camera->transport() : nullptr;
    QCoro::Task<quint16> transaction = channel->sendPTPCommand(link, opcode, std::move(parameters));
    co_return co_await std::move(transaction);
}

QCoro::Task<PTPResponse> PTPCameraController::gatedTransaction(QPointer<PtpDevice> camera, PTPOperationCode opcode,
                                                               QList<quint32> parameters, QByteArray outData,
                                                               double timeoutSeconds) {
    // Taken before the first wait: afterwards the controller may be gone, so the rest uses just
    // this reference, the parameters and the guarded camera pointer.
    std::shared_ptr<PTPCommandChannel> channel = m_channel;
    auto ptpAwait3 = channel->ptpGate().acquire();
    co_await std::move(ptpAwait3);
    try {
        // The link is looked up once the gate is held: a camera that went
        // while this waited gets no transaction.
        PtpTransport* link = camera && !camera->isRemoved() ? camera->transport() : nullptr;
        QCoro::Task<PTPResponse> transaction =
            channel->sendPTPCommandUnguarded(link, opcode, std::move(parameters), std::move(outData), timeoutSeconds);
        PTPResponse response = co_await std::move(transaction);
        channel->ptpGate().release();
        co_return response;
    } catch (...) {
        // Without a release on the failing path too, the gate would stay held and later
        // transactions would wait behind it.
        channel->ptpGate().release();
        throw;
    }
}

// Published fields.

void PTPCameraController::setRotationDegrees(int degrees) {
    // A value other than a quarter turn keeps the old one, yet is still saved and signalled: with
    // 90 held, setting 45 writes 90 and emits, so a control that showed 45 can go back.
    const int previous = m_rotationDegrees;
    if (!isPTPRotation(degrees)) degrees = previous;
    m_rotationDegrees = degrees;
    m_defaults->setValue(rotationKey, degrees);
    Q_EMIT rotationDegreesChanged();
}

void PTPCameraController::setRawFramePixelFormat(RawFramePixelFormat format) {
    m_rawFramePixelFormat = format;
    Q_EMIT rawFramePixelFormatChanged();
}

void PTPCameraController::cycleRawFramePixelFormat() {
    setRawFramePixelFormat(nextRawFramePixelFormat(m_rawFramePixelFormat));
}

// Emits even for an unchanged text, so the same failure happening twice is announced twice.
void PTPCameraController::setLastError(std::optional<QString> text) {
    m_lastError = std::move(text);
    Q_EMIT lastErrorChanged();
}

void PTPCameraController::clearLastError() { setLastError(std::nullopt); }

void PTPCameraController::setConnectedCameraName(std::optional<QString> name) {
    m_connectedCameraName = std::move(name);
    Q_EMIT connectedCameraNameChanged();
}

// Silent when nothing changes, which lets `recomputeReadiness` run after every event without
// flooding listeners.
void PTPCameraController::setIsReadyForCapture(bool ready) {
    if (m_isReadyForCapture == ready) return;
    m_isReadyForCapture = ready;
    Q_EMIT isReadyForCaptureChanged();
}

void PTPCameraController::setLiveViewFrame(std::optional<QImage> frame) {
    m_liveViewFrame = std::move(frame);
    Q_EMIT liveViewFrameChanged();
}

void PTPCameraController::setIsLiveViewActive(bool active) {
    if (m_isLiveViewActive == active) return;
    m_isLiveViewActive = active;
    Q_EMIT isLiveViewActiveChanged();
}

void PTPCameraController::setIsRecordingMovie(bool recording) {
    if (m_isRecordingMovie == recording) return;
    m_isRecordingMovie = recording;
    Q_EMIT isRecordingMovieChanged();
}

void PTPCameraController::setLiveViewDiagnostic(const QString& text) {
    if (m_liveViewDiagnostic == text) return;
    m_liveViewDiagnostic = text;
    Q_EMIT liveViewDiagnosticChanged();
}

void PTPCameraController::setCurrentAperture(std::optional<quint16> value) {
    m_currentAperture = value;
    Q_EMIT currentApertureChanged();
}

void PTPCameraController::setCurrentShutterSpeed(std::optional<quint16> value) {
    m_currentShutterSpeed = value;
    Q_EMIT currentShutterSpeedChanged();
}

void PTPCameraController::setCurrentISOSpeed(std::optional<quint16> value) {
    m_currentISOSpeed = value;
    Q_EMIT currentISOSpeedChanged();
}

void PTPCameraController::setCurrentWhiteBalance(std::optional<quint8> value) {
    m_currentWhiteBalance = value;
    Q_EMIT currentWhiteBalanceChanged();
}

// Readiness is derived from four conditions, so code that changes one of the flags must call this
// afterwards. The session and the catalog may be reported in either order: an open session with no
// complete catalog gives false, and the later event turns it true.
void PTPCameraController::recomputeReadiness() {
    setIsReadyForCapture(m_camera && m_camera->hasOpenSession() && m_hasCompleteContentCatalog &&
                         m_hasControlAuthorization);
}

// Discovery.

void PTPCameraController::connectBrowser() {
    connect(m_browser.get(), &PtpDeviceBrowser::didAddDevice, this,
            [this](PtpDevice* device, bool) { deviceAdded(device); });
    connect(m_browser.get(), &PtpDeviceBrowser::didRemoveDevice, this,
            [this](PtpDevice* device, bool) { deviceRemoved(device); });
}

void PTPCameraController::startBrowsing() {
    // Remembered beyond this call: it decides whether a disconnect brings up a new browser.
    m_isBrowsingIntentionally = true;
    m_browser->start();
}

void PTPCameraController::deviceAdded(PtpDevice* device) {
    // One camera at a time: further devices are ignored while one is held.
    if (!device || m_camera) return;
    DebugLog::log(QStringLiteral("DEBUG: PTP deviceBrowser didAdd camera: ") +
                  device->name().value_or(QStringLiteral("unnamed")));
    m_camera = device;
    // Goes null when the device is destroyed. The handlers below compare it with `m_camera`, so a
    // late event from an earlier device is dropped, and test it for null first because two null
    // pointers would match.
    QPointer<PtpDevice> held(device);
    connect(device, &PtpDevice::didOpenSession, this, [this, held](std::optional<QString> error) {
        if (!held || held != m_camera) return;
        if (error) {
            setLastError(QStringLiteral("Couldn't open a session with ") +
                         held->name().value_or(QStringLiteral("the camera")) + QStringLiteral(": ") + *error);
            DebugLog::log(QStringLiteral("DEBUG: PTP requestOpenSession failed: ") + *error);
            return;
        }
        m_hasControlAuthorization = true;
        recomputeReadiness();
    });
    connect(device, &PtpDevice::didBecomeReadyWithCompleteContentCatalog, this, [this, held] {
        if (!held || held != m_camera) return;
        m_hasCompleteContentCatalog = true;
        recomputeReadiness();
        DebugLog::log(QStringLiteral("DEBUG: PTP content catalog ready, isReadyForCapture=") +
                      (m_isReadyForCapture ? QStringLiteral("true") : QStringLiteral("false")));
        // Started after the readiness update, but not conditional on its result.
        startIdleKeepAlive(held);
    });
    // The camera stays held with its name and settings; just readiness falls. Full clearing is
    // left to `handleCameraDisconnected`.
    connect(device, &PtpDevice::didCloseSession, this, [this, held](std::optional<QString>) {
        if (!held || held != m_camera) return;
        m_hasCompleteContentCatalog = false;
        m_hasControlAuthorization = false;
        recomputeReadiness();
    });
    connect(device, &PtpDevice::didAddItems, this, [this, held](const QList<PtpCameraItem>& items) {
        if (!held || held != m_camera) return;
        itemsAdded(items);
    });
    connect(device, &PtpDevice::didRemove, this, [this, held] {
        if (held && held == m_camera) handleCameraDisconnected();
    });
    setConnectedCameraName(device->name());
    // Last, so that the handlers above are in place before the session's answer can arrive.
    device->requestOpenSession();
}

// Hands the first new file to the waiting capture. From a folder followed by two pictures, the
// first picture is taken and the second ignored; a batch of folders alone leaves the capture
// waiting.
void PTPCameraController::itemsAdded(const QList<PtpCameraItem>& items) {
    if (!m_pendingCaptureContinuation) return;
    for (const PtpCameraItem& item : items) {
        if (item.isFolder()) continue;
        if (m_captureTimeoutTask) m_captureTimeoutTask->cancel();
        // The member is emptied before `finish`, so code resumed by it finds no capture pending
        // and a later item cannot finish the same task again. The file is stored first because the
        // waiter reads it once finished.
        std::shared_ptr<PTPTask> waiting = std::exchange(m_pendingCaptureContinuation, {});
        waiting->file = item;
        waiting->finish();
        return;
    }
}

// The device itself also reports its removal. Whichever report comes second no longer matches
// `m_camera`, so the clearing runs once.
void PTPCameraController::deviceRemoved(PtpDevice* device) {
    if (device && device == m_camera) handleCameraDisconnected();
}

void PTPCameraController::handleCameraDisconnected() {
    stopLiveView(true);
    if (m_idleKeepAliveTask) m_idleKeepAliveTask->cancel();
    m_idleKeepAliveTask.reset();
    // Must come before the pointer is cleared, as it names the sender whose events are to stop.
    if (m_camera) disconnect(m_camera, nullptr, this, nullptr);
    m_camera = nullptr;
    setConnectedCameraName(std::nullopt);
    m_hasCompleteContentCatalog = false;
    m_hasControlAuthorization = false;
    setCurrentAperture(std::nullopt);
    setCurrentShutterSpeed(std::nullopt);
    setCurrentISOSpeed(std::nullopt);
    setCurrentWhiteBalance(std::nullopt);
    // These hold for one camera body: the next one has to be primed again, and its storage and
    // folder handles looked up anew.
    m_hasPrimedCanonRemoteMode = false;
    m_hasEnabledCanonEOSMovieMode = false;
    m_cachedCardStorageID.reset();
    m_cachedFileFolders.clear();
    recomputeReadiness();
    // A download still waiting for the gone camera ends now.
    if (std::shared_ptr<PTPTask> download = std::exchange(m_downloadCompletion, {})) {
        download->error = QStringLiteral("The camera was disconnected.");
        download->finish();
    }
    // Comes last so that `m_camera` is already null: `deviceAdded` would turn away a device
    // announced by the new browser otherwise.
    if (m_isBrowsingIntentionally) resetDeviceBrowser();
}

void PTPCameraController::resetDeviceBrowser() {
    // The old browser goes after the events that are being delivered.
    PtpDeviceBrowser* old = m_browser.release();
    // Before `stop`, so that removals the old browser may report while stopping do not reach the
    // controller.
    disconnect(old, nullptr, this, nullptr);
    old->stop();
    old->deleteLater();
    m_browser = m_makeBrowser();
    // Connected before the start, so that no device found early is missed.
    connectBrowser();
    m_browser->start();
}

// The flag falls first, so a disconnect during or after the stop does not start a new browser. The
// camera is not let go here: closing is just requested, and the `didCloseSession` handler lowers
// readiness when it is done.
void PTPCameraController::stopBrowsing() {
    m_isBrowsingIntentionally = false;
    stopLiveView(true);
    if (m_idleKeepAliveTask) m_idleKeepAliveTask->cancel();
    m_idleKeepAliveTask.reset();
    m_browser->stop();
    if (m_camera && m_camera->hasOpenSession()) m_camera->requestCloseSession();
}
