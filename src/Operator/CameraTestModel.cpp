/*
 * Runs test captures on a camera the model owns and turns camera, settings and countdown state
 * into the texts the view shows. A press goes through runTest, the optional countdown and
 * performCapture; the camera's later answer becomes the single current result. At most one
 * countdown or capture is under way at a time. A recorded clip's file belongs to the result that
 * holds it and is deleted when that result is replaced, closed or dropped with the model.
 */
#include "Operator/CameraTestModel.h"

#include "Booth/CameraController.h"
#include "Core/UuidText.h"
#include "Media/ToneGenerator.h"
#include "Model/DeviceSettings.h"
#include "Operator/LocalNetworkDiscovery.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QThread>

#include <cstdio>
#include <utility>

CameraTestModel::CameraTestModel(QObject* parent)
    : CameraTestModel(std::make_unique<CameraController>(), CameraTestTiming{}, CuePlayer{}, parent) {}

// The camera must not be null, since the other methods use it without a check. An empty player
// makes playCue fall back to playSoundCue.
CameraTestModel::CameraTestModel(std::unique_ptr<CameraController> camera, CameraTestTiming timing,
                                 CuePlayer playCue, QObject* parent)
    : QObject(parent), m_camera(std::move(camera)), m_timing(timing), m_playCue(std::move(playCue)) {
    m_countdownTimer.setTimerType(Qt::PreciseTimer);
    m_countdownTimer.setInterval(m_timing.countdownStep);
    connect(&m_countdownTimer, &QTimer::timeout, this, &CameraTestModel::countdownStep);

    // The tiles' texts depend on all these values, so each change is funnelled into one
    // tilesChanged. The listed signals need the same signature, or the loop variable would have no
    // single type.
    for (auto changed : {&CameraTestModel::liveMirroredChanged, &CameraTestModel::outputMirroredChanged,
                         &CameraTestModel::zoomChanged, &CameraTestModel::exposureBiasChanged,
                         &CameraTestModel::isoAutoChanged, &CameraTestModel::isoValueChanged,
                         &CameraTestModel::shutterAutoChanged, &CameraTestModel::shutterDenominatorChanged,
                         &CameraTestModel::wbAutoChanged, &CameraTestModel::wbTemperatureChanged,
                         &CameraTestModel::wbTintChanged})
        connect(this, changed, this, &CameraTestModel::tilesChanged);
    connect(&DeviceSettings::shared(), &DeviceSettings::useExternalCameraIfAvailableChanged, this,
            &CameraTestModel::tilesChanged);
    // testButtonEnabled depends on the countdown as well as on the camera, so both report through
    // cameraStateChanged.
    connect(this, &CameraTestModel::isCountingDownChanged, this, &CameraTestModel::cameraStateChanged);
    for (auto changed : {&CameraController::isRunningChanged, &CameraController::externalCameraConnectedChanged,
                         &CameraController::isUsingExternalCameraChanged})
        connect(m_camera.get(), changed, this, &CameraTestModel::cameraStateChanged);
    connect(m_camera.get(), &CameraController::errorMessageChanged, this, &CameraTestModel::cameraMessageChanged);
}

// The last result's clip has no later setTestResult to delete it, so it is discarded here.
CameraTestModel::~CameraTestModel() {
    m_countdownTimer.stop();
    discardClip(m_testResult);
}

// --- life cycle -------------------------------------------------------------------

void CameraTestModel::appear() {
    m_shown = true;
    m_camera->requestAccessAndConfigure();
    LocalNetworkDiscovery::shared().start();
}

// Stopping the timer drops a countdown half way, with no capture taken. Clearing the flag as well
// matters: left set, it would make runTest refuse every press after the screen returns.
void CameraTestModel::disappear() {
    m_shown = false;
    m_camera->stop();
    m_countdownTimer.stop();
    setIsCountingDown(false);
}

// --- the test run -------------------------------------------------------------------

void CameraTestModel::playCue(SoundCue cue) {
    if (m_playCue) m_playCue(cue);
    else playSoundCue(cue);
}

void CameraTestModel::runTest() {
    // One test at a time: a press while counting or capturing would start a
    // second capture whose answer replaces the first one's.
    if (isCountingDown() || m_captureInFlight) return;
    if (delay() == Delay::none) {
        performCapture();
        return;
    }
    setIsCountingDown(true);
    // The 3 is shown and sounded at once, before the first tick. Ticks then give 2 and 1, and the
    // third tick captures, so the capture comes three countdownStep intervals after the press.
    setCountdownValue(3);
    playCue(DeviceSettings::shared().countdownSound());
    m_countdownTimer.stop();
    m_countdownTimer.start();
}

void CameraTestModel::countdownStep() {
    if (countdownValue() > 1) {
        setCountdownValue(countdownValue() - 1);
        playCue(DeviceSettings::shared().countdownSound());
        return;
    }
    // The timer repeats, so it must stop here or the next tick would start another capture.
    m_countdownTimer.stop();
    setIsCountingDown(false);
    performCapture();
}

void CameraTestModel::performCapture() {
    playCue(DeviceSettings::shared().shutterSound());
    // The camera may answer after the model is gone; the guarded pointer turns null then, where a
    // plain `this` would dangle.
    QPointer<CameraTestModel> self(this);
    if (mode() == Mode::photo) {
        if (!m_camera->isRunning()) return;  // the controller takes nothing and never answers
        // Raised only after the running check: without an answer to clear it, the flag would block
        // every later test.
        m_captureInFlight = true;
        m_camera->capturePhoto([self](std::optional<QImage> photo) {
            if (!self) return;
            self->m_captureInFlight = false;
            // An answer without a photo only ends the capture; the earlier result stays on show.
            if (photo) self->setTestResult(TestResult{QUuid::createUuid(), self->mode(), std::move(photo), {}});
        });
        return;
    }
    m_captureInFlight = true;
    m_camera->startRecording([self](std::optional<QUrl> url) {
        if (!self) {
            // With the model gone no result will own the clip, so its file is removed here.
            if (url) QFile::remove(url->toLocalFile());
            return;
        }
        self->m_captureInFlight = false;
        if (url) self->setTestResult(TestResult{QUuid::createUuid(), self->mode(), std::nullopt, std::move(url)});
    });
    // The camera is the timer's context object, so destroying it cancels the call and the captured
    // raw pointer is never used after that.
    QTimer::singleShot(m_timing.recording, m_camera.get(), [camera = m_camera.get()] { camera->stopRecording(); });
}

// The order matters: the new result is in place before the signal, so views read it and let go of
// the old one, and only then is the old clip discarded.
void CameraTestModel::setTestResult(std::optional<TestResult> result) {
    std::optional<TestResult> previous = std::exchange(m_testResult, std::move(result));
    Q_EMIT testResultChanged();
    discardClip(previous);
}

void CameraTestModel::closeResult() { setTestResult(std::nullopt); }

// Does nothing for a photo or an empty result. The deferred removal captures only the path, so it
// outlives both model and result. Off the application's thread, or with the application absent or
// closing down, a later turn can't be counted on and the file is removed at once.
void CameraTestModel::discardClip(const std::optional<TestResult>& result) {
    if (!result || !result->videoURL) return;
    const QString path = result->videoURL->toLocalFile();
    // A later turn: the player bound to the result has gone by then.
    if (QCoreApplication::instance() && QCoreApplication::instance()->thread() == QThread::currentThread() &&
        !QCoreApplication::closingDown())
        QTimer::singleShot(0, QCoreApplication::instance(), [path] { QFile::remove(path); });
    else
        QFile::remove(path);
}

// --- the camera's message ---------------------------------------------------------------

QString CameraTestModel::bannerMessage() const { return m_camera->errorMessage(); }

void CameraTestModel::cameraMessageChanged() {
    const QString message = m_camera->errorMessage();
    const bool shown = !message.isEmpty();
    // Only the step from no message to a message starts a timer. With A shown and then B, the
    // timer set for A finds B and leaves it alone.
    if (shown && !m_bannerShown) {
        // The banner comes on: the message it shows goes 4 s later unless
        // another has taken its place.
        QTimer::singleShot(m_timing.bannerCheck, this, [this, message] {
            if (m_camera->errorMessage() == message) m_camera->setErrorMessage(QString());
        });
    }
    m_bannerShown = shown;
    Q_EMIT cameraStateChanged();
}

// --- texts -----------------------------------------------------------------------------

QString CameraTestModel::label(Mode mode) {
    switch (mode) {
    case Mode::photo: return QStringLiteral("Photo");
    case Mode::slowMo: return QStringLiteral("360 Slow-mo");
    case Mode::video: return QStringLiteral("Video");
    }
    return {};
}

QString CameraTestModel::label(Delay delay) {
    return delay == Delay::none ? QStringLiteral("No delay") : QStringLiteral("3s delay");
}

// Views hand back a row's index, which chooseMode casts to a Mode, so this order must match the
// enumerators' values.
QStringList CameraTestModel::modeLabels() {
    return {label(Mode::photo), label(Mode::slowMo), label(Mode::video)};
}

QStringList CameraTestModel::delayLabels() { return {label(Delay::none), label(Delay::threeSeconds)}; }

// An index outside the range is ignored, since casting it would give a mode the switches don't
// know. The upper bound relies on video being the last enumerator.
void CameraTestModel::chooseMode(int index) {
    if (index >= 0 && index <= static_cast<int>(Mode::video)) setMode(static_cast<Mode>(index));
}

void CameraTestModel::chooseDelay(int index) {
    if (index >= 0 && index <= static_cast<int>(Delay::threeSeconds)) setDelay(static_cast<Delay>(index));
}

QString CameraTestModel::detailPanelName() const {
    switch (detailPanel()) {
    case DetailPanel::exposure: return QStringLiteral("exposure");
    case DetailPanel::zoom: return QStringLiteral("zoom");
    case DetailPanel::whiteBalance: return QStringLiteral("whiteBalance");
    case DetailPanel::none: break;
    }
    return {};
}

// 1.5 gives "1.50". Output too long for the buffer is cut at 63 characters, never written past its
// end.
QString CameraTestModel::twoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return QString::fromLatin1(text);
}

QString CameraTestModel::externalPill() const {
    return m_camera->externalCameraConnected() ? QStringLiteral("USB camera: found")
                                               : QStringLiteral("USB camera: searching…");
}

QString CameraTestModel::usingPill() const {
    return m_camera->isUsingExternalCamera() ? QStringLiteral("Using USB Camera")
                                             : QStringLiteral("Using Device Camera");
}

QString CameraTestModel::testButtonTitle() const {
    switch (mode()) {
    case Mode::photo: return QStringLiteral("Test Photo");
    case Mode::slowMo: return QStringLiteral("Test Slow-mo");
    case Mode::video: return QStringLiteral("Test Video");
    }
    return {};
}

// A capture in flight doesn't disable the button; runTest itself drops such a press.
bool CameraTestModel::testButtonEnabled() const { return m_camera->isRunning() && !isCountingDown(); }

QString CameraTestModel::torchIcon() const {
    return torchOn() ? QStringLiteral("bolt.fill") : QStringLiteral("bolt.slash.fill");
}

void CameraTestModel::toggleTorch() {
    setTorchOn(!torchOn());
    // The camera is handed the value read back after the change, so it follows what the model now
    // reports.
    m_camera->setTorch(torchOn());
}

// The word comes from the mode kept in the result, so choosing another mode afterwards leaves the
// tag alone. A slow-motion result reads "TEST SLOW-MO - not saved".
QString CameraTestModel::resultTag() const {
    if (!m_testResult) return {};
    const char* word = m_testResult->mode == Mode::photo    ? "PHOTO"
                       : m_testResult->mode == Mode::slowMo ? "SLOW-MO"
                                                            : "VIDEO";
    return QStringLiteral("TEST ") + QLatin1String(word) + QStringLiteral(" - not saved");
}

// Without a photo this is an invalid QVariant, which QML sees as undefined.
QVariant CameraTestModel::resultPhoto() const {
    if (!m_testResult || !m_testResult->photo) return {};
    return QVariant::fromValue(*m_testResult->photo);
}

QUrl CameraTestModel::resultVideoURL() const {
    // A result with both shows the photo.
    if (!m_testResult || m_testResult->photo || !m_testResult->videoURL) return {};
    return *m_testResult->videoURL;
}

// Each result gets a fresh UUID, so two tests in a row differ here even when their contents look
// the same.
QString CameraTestModel::resultId() const { return m_testResult ? uuidText(m_testResult->id) : QString(); }
