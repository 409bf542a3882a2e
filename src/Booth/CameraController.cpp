/*
 * Turns requests made on the main thread into blocks on the session queue, and posts what comes of
 * them back as published properties and completion callbacks. The first access request picks a
 * camera, builds the inputs and outputs and starts the session; later requests only start it.
 * Cameras plugged in or out and changed preferences share one switch step, which swaps the video
 * input of the configured session. Queued blocks test m_alive before they touch the session. The
 * completion of a photo or recording waits in a member until a posted block takes it out, so it
 * runs at most once.
 */
#include "Booth/CameraController.h"

#include "Booth/FrameFanOut.h"
#include "Booth/HandWaveDetector.h"
#include "Booth/LiveFrameSource.h"
#include "Core/AppPaths.h"
#include "Core/DebugLog.h"
#include "Core/SerialQueue.h"
#include "Core/UuidText.h"
#include "Model/DeviceSettings.h"
#include "Platform/CameraDeviceControls.h"
#include "Platform/CameraDeviceMonitor.h"
#include "Platform/CameraRemovability.h"
#include "Platform/CameraSession.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

using Output = CameraSession::Output;

}  // namespace

CameraController::CameraController(QObject* parent) : CameraController(CameraDeviceMonitor::system(), parent) {}

CameraController::CameraController(std::shared_ptr<CameraDeviceMonitor> monitor, QObject* parent)
    : QObject(parent),
      m_monitor(std::move(monitor)),
      m_session(std::make_unique<CameraSession>()),
      m_sessionQueue(std::make_unique<SerialQueue>(QStringLiteral("vorquillane.camera.session"))),
      m_liveFrameSource(std::make_unique<LiveFrameSource>()) {
    m_session->setRuntimeErrorHandler([this](const QString& description, int code) {
        // From a GStreamer thread; the session is closed before this object goes.
        post([this, description, code] { handleRuntimeError(description, code); });
    });
    // A null monitor is allowed: there are then no plug events, and chooseVideoDevice finds no
    // camera.
    if (m_monitor) {
        connect(m_monitor.get(), &CameraDeviceMonitor::deviceConnected, this,
                [this](const CameraDevice&) { switchActiveDeviceIfNeeded(); });
        connect(m_monitor.get(), &CameraDeviceMonitor::deviceDisconnected, this,
                [this](const CameraDevice& device) { handleDeviceDisconnected(device); });
    }
}

CameraController::~CameraController() {
    // Queued blocks see the controller gone and do nothing. A block running
    // now may still queue another, so the queue stays reachable until it has
    // finished. Then the session closes, after which no GStreamer thread
    // calls back into this object.
    m_alive = false;
    m_sessionQueue->finish();
    m_sessionQueue.reset();
    // Closed here and not left to member destruction: the detector and the fan-out are declared
    // after the session, so they would be destroyed before it, while it still holds the fan-out as
    // its frame delegate.
    m_session.reset();
}

bool CameraController::micEnabled() { return DeviceSettings::shared().micEnabled(); }

// Both the owner's permission and the device setting must be on; either one being off makes a
// built-in camera the preferred kind.
bool CameraController::prefersExternalCamera() const {
    return m_allowExternalCamera && DeviceSettings::shared().useExternalCameraIfAvailable();
}

// Qt runs the block from the event loop of this object's thread, even when the caller is already
// on that thread, and drops it if the object is destroyed first. Posted blocks can therefore use
// `this` without testing m_alive, and nothing they change is visible yet when post returns.
void CameraController::post(std::function<void()> block) {
    QMetaObject::invokeMethod(this, std::move(block), Qt::QueuedConnection);
}

// --- permission, configuration, start --------------------------------------

void CameraController::requestAccessAndConfigure() {
    // There is no microphone prompt here: the default input is simply tried,
    // and a refusal only leaves the recording without sound.
    proceedWithVideoAuth(micEnabled());
}

void CameraController::proceedWithVideoAuth(bool includeAudio) {
    // Read once here and handed to the queue by value, because m_allowExternalCamera is a plain
    // bool that belongs to the main thread.
    const bool preferExternal = prefersExternalCamera();
    const std::optional<CameraDevice> device = chooseVideoDevice(preferExternal);
    // No camera at all counts as authorized, so that the configuration runs and reports the
    // missing camera instead of a denied access.
    const auto status = device && m_monitor ? m_monitor->authorizationStatus(*device)
                                            : CameraDeviceMonitor::AuthorizationStatus::authorized;
    if (status == CameraDeviceMonitor::AuthorizationStatus::authorized) {
        setIsAuthorized(true);
        configureSessionIfNeeded(includeAudio, preferExternal);
    } else {
        setIsAuthorized(false);
        setErrorMessage(deniedSentence);
    }
}

void CameraController::configureSessionIfNeeded(bool includeAudio, bool preferExternal) {
    m_sessionQueue->async([this, includeAudio, preferExternal] {
        if (!m_alive) return;
        // Already configured: only a start is wanted. It goes to the back of the queue, so a
        // camera switch that is already waiting there runs first.
        if (m_isConfigured) {
            m_sessionQueue->async([this] {
                if (m_alive) startSession();
            });
            return;
        }
        // From here on another request no longer builds the session, and
        // switchActiveDeviceIfNeeded, which does nothing while this is false, starts to act on
        // camera changes.
        m_isConfigured = true;
        m_session->beginConfiguration();

        // Chosen anew rather than passed in from the authorization check, since the list of
        // cameras may have changed before this block got its turn.
        const std::optional<CameraDevice> device = chooseVideoDevice(preferExternal);
        if (!device || !m_session->canAddInput(*device) || !m_session->addInput(*device)) {
            post([this] { setErrorMessage(noCameraSentence); });
            // The early exit has to commit as well, to close the beginConfiguration above.
            m_session->commitConfiguration();
            publishCameraKinds();
            return;
        }
        {
            // currentDevice reads this from the main thread too, hence the lock. The scope ends
            // before publishCameraKinds, which takes the same non-recursive mutex through
            // currentDevice and would otherwise deadlock.
            std::lock_guard lock(m_deviceMutex);
            m_activeDevice = device;
        }
        publishCameraKinds();
        // Queued and not called directly, so the modes are set only after this whole block, with
        // its commit and its start, has finished.
        m_sessionQueue->async([this] {
            if (m_alive) applyExposureAndWhiteBalance();
        });

        if (includeAudio) {
            // m_monitor needs no test here: chooseVideoDevice returns a camera only when there is
            // a monitor. A missing or unusable microphone is passed over without an error.
            if (const auto audio = m_monitor->defaultAudioDevice(); audio && m_session->canAddInput(*audio))
                m_session->addInput(*audio);
        }
        if (m_session->canAddOutput(Output::photo)) m_session->addOutput(Output::photo);
        const bool canAddMovie = m_session->canAddOutput(Output::movie);
        DebugLog::log(QStringLiteral("DEBUG: canAddOutput(movieOutput)=") + flag(canAddMovie));
        if (canAddMovie) m_session->addOutput(Output::movie);
        if (m_session->canAddOutput(Output::videoData)) {
            // The delegate is in place before the output joins the session. Asking for the fan-out
            // also creates the wave detector, after which setHandPoseSource has no effect.
            m_session->setVideoDataDelegate(frameFanOut());
            m_session->addOutput(Output::videoData);
        }
        m_session->commitConfiguration();

        DebugLog::log(QStringLiteral("DEBUG: after commit, session.outputs contains movieOutput = ") +
                      flag(m_session->containsOutput(Output::movie)) +
                      QStringLiteral(", movieOutput.connections.count=") +
                      QString::number(m_session->connectionCount(Output::movie)));
        // Called directly because this block is already on the session queue, and only after the
        // commit, so the session starts with its inputs and outputs complete.
        startSession();
    });
}

// Must run on the session queue. The published isRunning follows through a posted block, so for a
// moment it can lag behind the session's own state.
void CameraController::startSession() {
    if (m_session->isRunning()) return;
    // A session without a camera would run and show nothing, and the booth
    // would take it for a camera ready to shoot. Such a start (a request after
    // the configuration found no camera, or after a switch left the session
    // without one) answers with the missing camera instead; a camera plugged
    // in since has been added by the device choice and starts here.
    if (!m_session->videoInput()) {
        post([this] { setErrorMessage(noCameraSentence); });
        return;
    }
    m_session->startRunning();
    post([this] { setIsRunning(true); });
}

// The inputs, outputs and m_isConfigured stay as they are, so a later access request only has to
// start the session again. Stopping a session that isn't running publishes nothing.
void CameraController::stop() {
    m_sessionQueue->async([this] {
        if (!m_alive || !m_session->isRunning()) return;
        m_session->stopRunning();
        post([this] { setIsRunning(false); });
    });
}

// --- devices, exposure -------------------------------------------------------

std::optional<CameraDevice> CameraController::currentDevice() const {
    std::lock_guard lock(m_deviceMutex);
    return m_activeDevice;
}

void CameraController::refreshPreferredCamera() { switchActiveDeviceIfNeeded(); }

// Takes the first camera, in the monitor's order, whose kind matches the preference. With a
// built-in A and an external B listed in that order, true gives B and false gives A; with A alone,
// true finds no match and falls through to A.
std::optional<CameraDevice> CameraController::chooseVideoDevice(bool preferExternal) const {
    if (!m_monitor) return std::nullopt;
    const QList<CameraDevice> devices = m_monitor->videoDevices();
    if (devices.isEmpty()) return std::nullopt;
    for (const CameraDevice& device : devices) {
        if (CameraRemovability::isExternal(device, m_sysfsRoot) == preferExternal) return device;
    }
    // Only cameras of the other kind: the first of them rather than none.
    return devices.first();
}

// Both values are worked out here and captured by the posted block, so the main thread doesn't
// have to query the monitor or sysfs. With no active camera, the second one is false.
void CameraController::publishCameraKinds() {
    bool connected = false;
    if (m_monitor) {
        for (const CameraDevice& device : m_monitor->videoDevices())
            connected = connected || CameraRemovability::isExternal(device, m_sysfsRoot);
    }
    const std::optional<CameraDevice> active = currentDevice();
    const bool using_ = active && CameraRemovability::isExternal(*active, m_sysfsRoot);
    post([this, connected, using_] {
        if (externalCameraConnected() != connected) setExternalCameraConnected(connected);
        if (isUsingExternalCamera() != using_) setIsUsingExternalCamera(using_);
    });
}

void CameraController::handleDeviceDisconnected(const CameraDevice& device) {
    const std::optional<CameraDevice> active = currentDevice();
    // Losing a camera that isn't the active one doesn't harm the clip. The pending completion is
    // tested as well because isRecording turns true only once the encoder reports its start, while
    // the completion is already set when startRecording returns; isRecording in turn covers a
    // recording started without a completion.
    if (active && active->uniqueID == device.uniqueID && (isRecording() || m_recordingCompletion)) {
        // The clip being written lost its camera: whatever the encoder
        // finishes is not a recording to hand on.
        m_recordingLost = true;
        setErrorMessage(recordingFailedSentence);
    }
    switchActiveDeviceIfNeeded();
}

void CameraController::switchActiveDeviceIfNeeded() {
    if (!m_isConfigured) return;
    const bool preferExternal = prefersExternalCamera();
    m_sessionQueue->async([this, preferExternal] {
        if (!m_alive) return;
        const std::optional<CameraDevice> device = chooseVideoDevice(preferExternal);
        const std::optional<CameraDevice> active = currentDevice();
        if (!device) {
            // The last camera went away: the session stays as it is.
            publishCameraKinds();
            return;
        }
        // The choice hasn't changed, so the input is left alone. The kinds are still published,
        // because an external camera may have come or gone without being the one in use.
        if (active && active->uniqueID == device->uniqueID) {
            publishCameraKinds();
            return;
        }
        // Removing the old input and adding the new one sit between one begin and one commit, so
        // the session takes them as a single change.
        m_session->beginConfiguration();
        m_session->removeVideoInput();
        if (m_session->canAddInput(*device) && m_session->addInput(*device)) {
            {
                std::lock_guard lock(m_deviceMutex);
                m_activeDevice = device;
            }
            m_session->commitConfiguration();
            // A newly added camera hasn't been given the chosen modes yet; they are applied in a
            // block of their own, after the switch is done.
            m_sessionQueue->async([this] {
                if (m_alive) applyExposureAndWhiteBalance();
            });
        } else {
            m_session->commitConfiguration();
        }
        publishCameraKinds();
    });
}

// The flag is atomic because it is set here on the main thread and read by the block on the
// session queue.
void CameraController::setAutoExposureEnabled(bool enabled) {
    m_autoExposureEnabled = enabled;
    applyExposureAndWhiteBalance();
}

void CameraController::setExposureCompensation(double value) {
    m_exposureCompensation = value;  // kept for the settings; webcams get no bias
    applyExposureAndWhiteBalance();
}

void CameraController::setAutoWhiteBalanceEnabled(bool enabled) {
    m_autoWhiteBalanceEnabled = enabled;
    applyExposureAndWhiteBalance();
}

void CameraController::applyExposureAndWhiteBalance() {
    // Without a camera the flags are simply kept; configuring or switching to a camera applies
    // them later.
    if (!currentDevice()) return;
    auto apply = [this] {
        if (!m_alive) return;
        // Looked up again because the active camera may have changed between the call and the
        // moment this block runs.
        const std::optional<CameraDevice> device = currentDevice();
        if (!device) return;
        // A device that cannot be opened keeps the modes it has.
        CameraDeviceControls::applyExposureModes(*device, m_autoExposureEnabled, m_autoWhiteBalanceEnabled);
    };
    // On the session queue the modes are set at once; from any other thread the work is queued, so
    // the device is only touched from that queue.
    if (m_sessionQueue->isCurrent()) apply();
    else m_sessionQueue->async(apply);
}

// --- photos -------------------------------------------------------------------

void CameraController::capturePhoto(PhotoCompletion completion) {
    // Here the completion runs before capturePhoto returns; on the normal path it runs later, from
    // a posted block. Callers must cope with both.
    if (!isRunning()) {
        if (completion) completion(std::nullopt);
        return;
    }
    m_captureCompletion = std::move(completion);
    m_sessionQueue->async([this] {
        if (!m_alive) return;
        m_session->capturePhoto([this](const QImage& photo, const QString& error) {
            std::optional<QImage> result;
            // An image counts only when there is no error text and it isn't null; in any other
            // case the completion receives nothing.
            if (error.isEmpty() && !photo.isNull()) {
                result = photo;
            } else {
                DebugLog::log(QStringLiteral("DEBUG: photo capture failed: ") +
                              (error.isEmpty() ? QStringLiteral("no image data") : error));
            }
            post([this, result] {
                // Emptied before the call, so a completion that asks for the next photo can store
                // a new one without having it cleared afterwards.
                if (auto completion = std::exchange(m_captureCompletion, {})) completion(result);
            });
        });
    });
}

// --- recording ----------------------------------------------------------------

void CameraController::startRecording(RecordingCompletion completion) {
    if (!isRunning()) {
        DebugLog::log(QStringLiteral("DEBUG: CameraController.startRecording called but isRunning=false, bailing"));
        if (completion) completion(std::nullopt);
        return;
    }
    m_recordingCompletion = std::move(completion);
    // Clears a mark left by an earlier loss, which would otherwise discard this new clip.
    m_recordingLost = false;
    // A fresh UUID for each recording keeps clips from overwriting one another in the temporary
    // folder.
    const QString path = AppPaths::temporary() + QLatin1Char('/') +
                         uuidText(QUuid::createUuid()) + QStringLiteral(".mov");
    DebugLog::log(QStringLiteral("DEBUG: CameraController.startRecording -> ") + path);

    m_sessionQueue->async([this, path] {
        if (!m_alive) return;
        const bool recording = m_session->isRecording();
        const bool inSession = m_session->containsOutput(Output::movie);
        const bool hasConnection = m_session->hasVideoConnection(Output::movie);
        const std::optional<CameraDevice> input = m_session->videoInput();
        const QString connection = hasConnection && input
                                       ? QStringLiteral("<CameraConnection video from %1>").arg(input->localizedName)
                                       : QStringLiteral("nil");
        DebugLog::log(QStringLiteral("DEBUG: movieOutput.isRecording before start = ") + flag(recording) +
                      QStringLiteral(", inSession=") + flag(inSession) + QStringLiteral(", videoConnection=") +
                      connection + QStringLiteral(", isEnabled=") + flag(hasConnection) +
                      QStringLiteral(", isActive=") + flag(hasConnection && m_session->isRunning()));

        // The movie output must be in the session, have a video connection and not be writing
        // already; if one of these fails, a sentence is chosen further down.
        if (inSession && hasConnection && !recording) {
            const bool began = m_session->startRecording(
                path,
                [this, path] {
                    DebugLog::log(QStringLiteral("DEBUG: didStartRecordingTo ") + path);
                    post([this] { setIsRecording(true); });
                },
                [this, path](const QString& error) {
                    // Only logged: success is decided by the error text alone.
                    const bool exists = QFileInfo::exists(path);
                    if (error.isEmpty()) {
                        DebugLog::log(QStringLiteral("DEBUG: didFinishRecordingTo no error, fileExists=") +
                                      flag(exists));
                    } else {
                        DebugLog::log(QStringLiteral("DEBUG: didFinishRecordingTo error=") + error +
                                      QStringLiteral(" successFlag=false fileExists=") + flag(exists));
                    }
                    const bool success = error.isEmpty();
                    post([this, success, path] {
                        setIsRecording(false);
                        // Taken out before any branch, so the member is empty by the time the
                        // callback runs and a callback may start the next recording.
                        auto completion = std::exchange(m_recordingCompletion, {});
                        // Reads and clears the mark in one step. It is tested before success
                        // because an encoder can finish without an error after its camera has
                        // gone; that file is deleted too. No message is set here, since
                        // handleDeviceDisconnected has already set it.
                        if (m_recordingLost.exchange(false)) {
                            QFile::remove(path);
                            if (completion) completion(std::nullopt);
                        } else if (success) {
                            if (completion) completion(QUrl::fromLocalFile(path));
                        } else {
                            // An encoder error reaches the user as the general sentence; its
                            // details go only to the log.
                            setErrorMessage(recordingFailedSentence);
                            if (completion) completion(std::nullopt);
                        }
                    });
                });
            if (!began) {
                // The encoder could not be set up: nothing was written.
                post([this] {
                    setErrorMessage(recordingFailedSentence);
                    if (auto completion = std::exchange(m_recordingCompletion, {})) completion(std::nullopt);
                });
            }
            return;
        }
        const QString sentence = recording ? alreadyRecordingSentence : recordingUnsupportedSentence;
        post([this, sentence] {
            setErrorMessage(sentence);
            if (auto completion = std::exchange(m_recordingCompletion, {})) completion(std::nullopt);
        });
    });
}

// Only asks the encoder to finish. The clip arrives later through the finish handler given in
// startRecording, which calls the waiting completion.
void CameraController::stopRecording() {
    m_sessionQueue->async([this] {
        if (!m_alive) return;
        DebugLog::log(QStringLiteral("DEBUG: CameraController.stopRecording, movieOutput.isRecording=") +
                      flag(m_session->isRecording()));
        m_session->stopRecording();
    });
}

// --- mirroring, live frames, hand waves ----------------------------------------

void CameraController::setOutputMirrored(bool mirrored) {
    m_sessionQueue->async([this, mirrored] {
        if (!m_alive) return;
        // Only photos and recordings are mirrored; the frames of the video data output are not
        // touched. An output without a video connection is skipped and the wish isn't stored, so
        // call this once the session is configured.
        for (Output output : {Output::photo, Output::movie}) {
            if (m_session->hasVideoConnection(output)) m_session->setMirrored(output, mirrored);
        }
    });
}

void CameraController::setLiveFrameHandler(LiveFrameHandler handler) { m_liveFrameSource->setHandler(std::move(handler)); }

void CameraController::setHandPoseSource(std::unique_ptr<HandPoseSource> source) {
    std::lock_guard lock(m_lazyMutex);
    if (!m_handWaveDetector) m_handPoseSource = std::move(source);
}

HandWaveDetector* CameraController::handWaveDetector() {
    std::lock_guard lock(m_lazyMutex);
    if (!m_handWaveDetector) {
        std::unique_ptr<HandPoseSource> source =
            m_handPoseSource ? std::move(m_handPoseSource) : std::make_unique<MotionHandPoseSource>();
        // The detector asks this before acting on a wave; both flags are atomic, so they can be
        // read off the main thread.
        m_handWaveDetector = std::make_unique<HandWaveDetector>(
            [this] { return m_alive && m_handWaveDetectionArmed; },
            [this] {
                // On the frame thread; the session closes before this object goes.
                post([this] {
                    // Read inside the posted block because the callback is a plain member that is
                    // set on the main thread.
                    if (m_onHandWaveDetected) m_onHandWaveDetected();
                });
            },
            std::move(source));
    }
    return m_handWaveDetector.get();
}

FrameFanOut* CameraController::frameFanOut() {
    // Fetched before the lock is taken: handWaveDetector locks the same mutex, which isn't
    // recursive, so calling it under the lock would deadlock.
    HandWaveDetector* detector = handWaveDetector();
    std::lock_guard lock(m_lazyMutex);
    if (!m_frameFanOut) m_frameFanOut = std::make_unique<FrameFanOut>(detector, m_liveFrameSource.get());
    return m_frameFanOut.get();
}

// --- runtime errors ---------------------------------------------------------------

void CameraController::handleRuntimeError(const QString& description, int code) {
    // Without a description the code is logged as 0, whatever was passed in.
    DebugLog::log(QStringLiteral("DEBUG: camera session runtime error: ") +
                  (description.isEmpty() ? QStringLiteral("unknown") : description) + QStringLiteral(" (code ") +
                  QString::number(description.isEmpty() ? 0 : code) + QLatin1Char(')'));
    // A description such as "device busy" gives "Camera failed to start: device busy"; an empty
    // one gives the sentence alone, without a dangling colon.
    setErrorMessage(description.isEmpty() ? failedToStartSentence
                                          : failedToStartSentence + QStringLiteral(": ") + description);
}
