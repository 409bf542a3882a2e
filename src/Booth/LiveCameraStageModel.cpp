/*
 * Derives what the live camera stage shows from the session controller, its settings and the DSLR
 * back end, and drives the idle timer and live view. Getters compute their answer on request, and
 * changed() tells the view to ask again. Signals from the watched objects reach handlers that
 * compare the new value with a stored baseline, store it, and act only if it differs and the stage
 * is shown. setViewModel connects the sources and appear() must follow before the handlers act.
 * Both watched objects can vanish at any time, so the code tests the guarded pointers before use.
 */
#include "Booth/LiveCameraStageModel.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Booth/DSLRCameraControlling.h"
#include "Core/WebURL.h"
#include "Media/GifOutputProcessor.h"
#include "Model/BoothSettings.h"
#include "Printing/PrinterHealthMonitor.h"

#include <QTimer>

#include <climits>
#include <cmath>

namespace {

// The live-view modes the stage knows; any other text keeps live view
// running but never draws it.
const QString liveviewOff = QStringLiteral("off");
const QString liveviewOn = QStringLiteral("on");
const QString liveviewDuringCountdown = QStringLiteral("duringCountdown");

// Width ÷ height of an output size preset, when both sides are positive.
std::optional<double> presetAspect(const QString& preset) {
    const QSize size = GifOutputProcessor::size(preset);
    if (size.width() <= 0 || size.height() <= 0) return std::nullopt;
    return double(size.width()) / double(size.height());
}

}  // namespace

LiveCameraStageModel::LiveCameraStageModel(QObject* parent) : LiveCameraStageModel(nullptr, nullptr, parent) {}

// A back end passed in here is kept for good: m_dslrGiven stops setViewModel from replacing it
// with the session controller's own. It is set first, so that the baselines taken in setViewModel
// already see its readiness.
LiveCameraStageModel::LiveCameraStageModel(BoothViewModel* viewModel, DSLRCameraControlling* dslr, QObject* parent)
    : QObject(parent), m_dslrGiven(dslr != nullptr), m_idleTimer(new QTimer(this)), m_menuCloseTimer(new QTimer(this)) {
    m_idleTimer->setSingleShot(true);
    m_idleTimer->setTimerType(Qt::PreciseTimer);
    connect(m_idleTimer, &QTimer::timeout, this, &LiveCameraStageModel::idleTimerExpired);
    m_menuCloseTimer->setSingleShot(true);
    m_menuCloseTimer->setInterval(menuCloseDelay);
    connect(m_menuCloseTimer, &QTimer::timeout, this, [this] { setIsShowingQuickActionsMenu(false); });
    if (dslr) setDSLR(dslr);
    setViewModel(viewModel);
}

// The connections are cut while the members still exist. QObject's own destructor would cut them
// only after the members were gone.
LiveCameraStageModel::~LiveCameraStageModel() {
    for (const QMetaObject::Connection& c : std::as_const(m_connections)) disconnect(c);
    for (const QMetaObject::Connection& c : std::as_const(m_dslrConnections)) disconnect(c);
}

// --- what is watched ------------------------------------------------------------

void LiveCameraStageModel::setViewModel(BoothViewModel* viewModel) {
    // The order matters: the old controller is disconnected before the pointer moves, and the back
    // end is switched before recordBaselines() reads its readiness. The signals come last, so
    // listeners find the new state complete.
    if (m_viewModel == viewModel) return;
    for (const QMetaObject::Connection& c : std::as_const(m_connections)) disconnect(c);
    m_connections.clear();
    m_idleTimer->stop();
    m_viewModel = viewModel;
    if (!m_dslrGiven) setDSLR(viewModel ? viewModel->dslr() : nullptr);
    watch();
    recordBaselines();
    Q_EMIT viewModelChanged();
    Q_EMIT changed();
}

void LiveCameraStageModel::watch() {
    BoothViewModel* vm = m_viewModel;
    if (!vm) return;
    auto refresh = [this] { Q_EMIT changed(); };
    // Stage, booth-open and settings changes have handlers with baselines. The other signals only
    // make the view read the derived values again, as nothing in this class has to act on them.
    m_connections << connect(vm, &BoothViewModel::stageChanged, this, &LiveCameraStageModel::stageDidChange)
                  << connect(vm, &BoothViewModel::isBoothOpenChanged, this,
                             &LiveCameraStageModel::boothOpenDidChange)
                  << connect(vm, &BoothViewModel::settingsChangeForwarded, this,
                             &LiveCameraStageModel::settingsDidChange)
                  << connect(vm, &BoothViewModel::hasShownGestureHintChanged, this, refresh)
                  << connect(vm, &BoothViewModel::justCapturedPreviewChanged, this, refresh)
                  << connect(vm, &BoothViewModel::isFinalizingRecordingChanged, this, refresh)
                  << connect(vm, &BoothViewModel::currentShotNumberChanged, this, refresh)
                  << connect(vm, &QObject::destroyed, this, [this] {
                         // QPointer is already null when destroyed() is emitted, so getters called
                         // from these signals give their empty answers. The idle timer is stopped
                         // because there is no stage left for it to change.
                         m_idleTimer->stop();
                         Q_EMIT viewModelChanged();
                         Q_EMIT changed();
                     });
    if (CameraController* camera = vm->camera())
        m_connections << connect(camera, &CameraController::isAutoFlashPulsingChanged, this, refresh);
}

// Connections to the back end are kept in their own list, so it can be swapped without touching
// those to the session controller.
void LiveCameraStageModel::setDSLR(DSLRCameraControlling* dslr) {
    if (m_dslr == dslr) return;
    for (const QMetaObject::Connection& c : std::as_const(m_dslrConnections)) disconnect(c);
    m_dslrConnections.clear();
    m_dslr = dslr;
    if (dslr) {
        m_dslrConnections << connect(dslr, &DSLRCameraControlling::isReadyForCaptureChanged, this,
                                     &LiveCameraStageModel::readinessDidChange)
                          << connect(dslr, &DSLRCameraControlling::liveViewFrameChanged, this,
                                     &LiveCameraStageModel::frameDidChange)
                          << connect(dslr, &QObject::destroyed, this, [this] {
                                 // The picture is held by this class and would outlive the camera,
                                 // so it is dropped here to keep the last frame from staying on
                                 // screen.
                                 m_dslrFrame = QImage();
                                 Q_EMIT dslrFrameChanged();
                                 Q_EMIT changed();
                             });
    }
    // Also runs for a null back end, which clears the frame of the previous one. For a new one it
    // takes over a frame that is already there, without waiting for the next signal.
    frameDidChange();
}

BoothSettings* LiveCameraStageModel::settings() const { return m_viewModel ? m_viewModel->settings() : nullptr; }

void LiveCameraStageModel::setStageSize(QSizeF size) {
    if (m_stageSize == size) return;
    m_stageSize = size;
    Q_EMIT stageSizeChanged();
    Q_EMIT changed();
}

BoothStage LiveCameraStageModel::stage() const { return m_viewModel ? m_viewModel->stage() : BoothStage::welcome; }

QString LiveCameraStageModel::liveviewMode() const {
    const BoothSettings* s = settings();
    return s ? s->liveviewMode() : QString();
}

// --- derived values -----------------------------------------------------------------

bool LiveCameraStageModel::isIdleStage() const {
    // stage() answers welcome when there is no session controller, so without this test a detached
    // model would count as idle. showsPrinterBanner() relies on it before it reads the settings.
    if (!m_viewModel) return false;
    const BoothStage s = stage();
    return s == BoothStage::welcome || s == BoothStage::attractScreen;
}

bool LiveCameraStageModel::hasIdleScreen() const {
    const BoothSettings* s = settings();
    if (!s) return false;
    if (s->remoteAttractScreen()) return true;
    // The start clip counts only at an address the booth would play.
    return s->virtualAttendantEnabled() && s->vaStartScreenUrl() && webURL(*s->vaStartScreenUrl());
}

bool LiveCameraStageModel::isFleetSession() const {
    const BoothSettings* s = settings();
    return s && s->assignedWindowStart().has_value();
}

bool LiveCameraStageModel::isDSLRLiveViewVisible() const {
    if (!m_viewModel || !m_viewModel->shouldUseTetheredDSLR()) return false;
    const QString mode = liveviewMode();
    if (mode == liveviewOn) return true;
    // This mode shows the frame on every stage except the attract screen, so the welcome stage has
    // it too, not just the countdown.
    if (mode == liveviewDuringCountdown) return stage() != BoothStage::attractScreen;
    return false;  // "off", and any text the stage does not know
}

std::optional<double> LiveCameraStageModel::targetCaptureAspect() const {
    const BoothSettings* s = settings();
    if (!s) return std::nullopt;
    const BoothStage current = stage();
    // With no target aspect on the other stages, dslrBox() falls back to the stage's own shape and
    // the frame fills it.
    if (current != BoothStage::readyToStart && current != BoothStage::countdown &&
        current != BoothStage::recordingVideo)
        return std::nullopt;
    switch (m_viewModel->activeCaptureMode()) {
    case CaptureMode::gif:
    case CaptureMode::boomerang:
        return presetAspect(s->gifOutputSize());
    case CaptureMode::video:
        return presetAspect(s->videoOutputSize());
    case CaptureMode::slowMo360:
        if (s->slowMoOutputWidth() < 1 || s->slowMoOutputHeight() < 1) return std::nullopt;
        return double(s->slowMoOutputWidth()) / double(s->slowMoOutputHeight());
    case CaptureMode::photo: {
        const std::optional<RemoteTemplate>& design = s->remoteTemplate();
        // A photo's shape comes from the template, so without one there is none. The recording
        // stage gets none in this mode either.
        if (current == BoothStage::recordingVideo || !design) return std::nullopt;
        const QList<RemoteTemplateElement> photoSlots = design->photoSlotElements();
        // Shot numbers count from 1 and slots from 0, so shot 1 reads slot 0. With two slots, shot
        // 3 gives n = 2, which is outside the list, and the shape of the whole design is used:
        // 1200 × 1800 gives about 0.67.
        const qint64 n = m_viewModel->currentShotNumber() - 1;
        if (n >= 0 && n < photoSlots.size() && photoSlots.at(n).h > 0) return photoSlots.at(n).w / photoSlots.at(n).h;
        if (design->height > 0) return double(design->width) / double(design->height);
        return std::nullopt;
    }
    case CaptureMode::aiCards:
        break;
    }
    return std::nullopt;
}

bool LiveCameraStageModel::showsWebcamPreview() const {
    return m_viewModel && !m_viewModel->shouldUseTetheredDSLR();
}

bool LiveCameraStageModel::showsDSLRFrame() const {
    // The cheap picture tests come first; a frame may be held while the mode or the stage keeps it
    // from being drawn.
    return !m_dslrFrame.isNull() && !m_dslrFrame.size().isEmpty() && isDSLRLiveViewVisible();
}

QRectF LiveCameraStageModel::dslrBox() const {
    return dslrBox(m_stageSize.width(), m_stageSize.height(), targetCaptureAspect());
}

bool LiveCameraStageModel::showsFinalizingCover() const {
    return m_viewModel && m_viewModel->isFinalizingRecording();
}

LiveCameraStageModel::StageOverlay LiveCameraStageModel::stageOverlay() const {
    const BoothSettings* s = settings();
    if (!s) return StageOverlay::None;
    switch (stage()) {
    case BoothStage::welcome:
        return StageOverlay::Welcome;
    case BoothStage::attractScreen:
        if (s->remoteAttractScreen()) return StageOverlay::AttractScreen;
        // attractClipURL() returns an empty address when the digital host is off, has no clip or
        // has an address webURL() rejects, and then the attract stage has no overlay.
        if (!attractClipURL().isEmpty()) return StageOverlay::VirtualAttendantStartScreen;
        return StageOverlay::None;
    case BoothStage::preparingCamera:
        return StageOverlay::PreparingCamera;
    case BoothStage::chooseBackground:
        return StageOverlay::ChooseBackground;
    case BoothStage::readyToStart:
        // The digital host's clips take the place of the ready overlay, but an enabled host with
        // an empty clip list still gets the normal one.
        if (s->virtualAttendantEnabled() && !s->vaBeforeCountdownClips().isEmpty())
            return StageOverlay::VirtualAttendantBeforeCountdown;
        return StageOverlay::ReadyToStart;
    case BoothStage::countdown:
        return StageOverlay::Capture;
    case BoothStage::recordingVideo:
        return StageOverlay::Recording;
    case BoothStage::chooseTemplate:
        return StageOverlay::ChooseTemplate;
    case BoothStage::chooseAiTemplate:
        return StageOverlay::ChooseAiTemplate;
    default:
        return StageOverlay::None;
    }
}

QString LiveCameraStageModel::overlayName(StageOverlay overlay) {
    switch (overlay) {
    case StageOverlay::None:
        return {};
    case StageOverlay::Welcome:
        return QStringLiteral("WelcomeOverlay");
    case StageOverlay::AttractScreen:
        return QStringLiteral("AttractScreenOverlay");
    case StageOverlay::VirtualAttendantStartScreen:
        return QStringLiteral("VirtualAttendantStartScreenOverlay");
    case StageOverlay::PreparingCamera:
        return QStringLiteral("PreparingCameraOverlay");
    case StageOverlay::ChooseBackground:
        return QStringLiteral("ChooseBackgroundOverlay");
    case StageOverlay::VirtualAttendantBeforeCountdown:
        return QStringLiteral("VirtualAttendantBeforeCountdownOverlay");
    case StageOverlay::ReadyToStart:
        return QStringLiteral("ReadyToStartOverlay");
    case StageOverlay::Capture:
        return QStringLiteral("CaptureOverlay");
    case StageOverlay::Recording:
        return QStringLiteral("RecordingOverlay");
    case StageOverlay::ChooseTemplate:
        return QStringLiteral("ChooseTemplateOverlay");
    case StageOverlay::ChooseAiTemplate:
        return QStringLiteral("ChooseAiTemplateOverlay");
    }
    // Reached only by a value outside the enumeration, since the switch handles each named
    // overlay.
    return {};
}

QVariant LiveCameraStageModel::attractScreen() const {
    // The AttractScreen overlay is chosen only when settings and a design exist, so this test is
    // what makes the dereference below valid.
    if (stageOverlay() != StageOverlay::AttractScreen) return {};
    return QVariant::fromValue(*settings()->remoteAttractScreen());
}

QUrl LiveCameraStageModel::attractClipURL() const {
    const BoothSettings* s = settings();
    if (!s || stage() != BoothStage::attractScreen || s->remoteAttractScreen()) return {};
    if (!s->virtualAttendantEnabled() || !s->vaStartScreenUrl()) return {};
    // Only an http(s) address is ever played.
    return webURL(*s->vaStartScreenUrl()).value_or(QUrl());
}

LiveCameraStageModel::ShotDisplay LiveCameraStageModel::shotDisplay() const {
    if (!m_viewModel || !m_viewModel->justCapturedPreview()) return ShotDisplay::None;
    const BoothSettings* s = settings();
    // The clip needs both the switch and a non-empty list; otherwise the shot itself is shown, so
    // a captured preview always has a display.
    if (s->virtualAttendantEnabled() && !s->vaAfterCaptureClips().isEmpty()) return ShotDisplay::AfterShotClip;
    return ShotDisplay::Letterboxed;
}

QImage LiveCameraStageModel::shotImage() const {
    if (!m_viewModel || !m_viewModel->justCapturedPreview()) return {};
    return *m_viewModel->justCapturedPreview();
}

bool LiveCameraStageModel::shotDisplayTakesTaps() const {
    // Letterboxed also implies a session controller with a preview, which is why the settings are
    // read below without another test of the controller.
    if (shotDisplay() != ShotDisplay::Letterboxed) return false;
    const BoothSettings* s = settings();
    return s->tapToContinueBetweenPhotos() || s->roamingPhotographerMode();
}

bool LiveCameraStageModel::isFlashing() const {
    return m_viewModel && m_viewModel->camera() && m_viewModel->camera()->isAutoFlashPulsing();
}

bool LiveCameraStageModel::showsOperatorCorner() const { return isIdleStage() && !isFleetSession(); }

bool LiveCameraStageModel::showsGestureHint() const {
    return m_viewModel && !isFleetSession() && !m_viewModel->hasShownGestureHint();
}

bool LiveCameraStageModel::showsPrinterBanner() const {
    return isIdleStage() && settings()->printingEnabled();
}

bool LiveCameraStageModel::isBoothOpen() const { return m_viewModel && m_viewModel->isBoothOpen(); }

void LiveCameraStageModel::setIsShowingQuickActionsMenu(bool showing) {
    // Setting the same value emits nothing, so the several paths that close the menu can call this
    // freely.
    if (m_isShowingQuickActionsMenu == showing) return;
    m_isShowingQuickActionsMenu = showing;
    Q_EMIT isShowingQuickActionsMenuChanged();
}

void LiveCameraStageModel::setBoothOpen(bool open) {
    if (!m_viewModel) return;
    m_viewModel->setBoothOpenManually(open);
    // Closed to new guests: the standby screen takes over and the menu shuts
    // by itself shortly after the switch is thrown.
    if (!open) m_menuCloseTimer->start();
}

// --- pure rules ----------------------------------------------------------------------

QRectF LiveCameraStageModel::dslrBox(double width, double height, std::optional<double> aspect) {
    // Without an aspect the stage's own is used, which gives back the whole stage. A height of 0
    // is caught here before the division.
    double a = aspect ? *aspect : (height > 0 ? width / height : 0);
    // An infinite or NaN aspect becomes 0, which skips the fitting below and leaves the box at
    // full size.
    if (!std::isfinite(a)) a = 0;
    double boxWidth = width;
    double boxHeight = height;
    if (a > 0 && width > 0 && height > 0) {
        // A stage wider than the aspect keeps its height, and a narrower one keeps its width. On
        // 1920 × 1080, aspect 1 gives 1080 × 1080 at x = 420, while aspect 2 would need a width of
        // 2160 and so gives 1920 × 960 at y = 60.
        if (width >= height * a) {
            boxWidth = height * a;
        } else {
            boxHeight = width / a;
        }
    }
    return QRectF((width - boxWidth) / 2, (height - boxHeight) / 2, boxWidth, boxHeight);
}

int LiveCameraStageModel::idleDelayMilliseconds(qint64 seconds) {
    // Zero and negative settings also end up as 1 second, so the timer never gets a negative
    // interval.
    const qint64 d = seconds >= 2 ? seconds : 1;
    // A QTimer holds at most INT_MAX ms (about 24.8 days); longer waits are cut there.
    if (d > INT_MAX / 1000) return INT_MAX;
    // The limit was tested in seconds before multiplying, so the product fits an int: 2147483 s
    // gives 2147483000 ms, while 2147484 s has already returned INT_MAX.
    return int(d * 1000);
}

// --- operations -----------------------------------------------------------------------

void LiveCameraStageModel::recordBaselines() {
    // Takes the present values as already handled and emits nothing. A value watched by a new
    // change handler needs its baseline set here too, or the first signal after appear() may look
    // like a change.
    m_lastStage = stage();
    m_lastBoothOpen = isBoothOpen();
    m_lastReady = m_dslr && m_dslr->isReadyForCapture();
    m_lastHasIdleScreen = hasIdleScreen();
    m_lastLiveviewMode = liveviewMode();
}

void LiveCameraStageModel::appear() {
    // The flag and the baselines are set before any device is started, so a signal raised by the
    // calls below is compared with the state at appearance.
    m_shown = true;
    recordBaselines();
    if (!m_viewModel) return;
    if (!m_viewModel->shouldUseTetheredDSLR() && m_viewModel->camera())
        m_viewModel->camera()->requestAccessAndConfigure();
    restartIdleTimer();
    updateDSLRLiveViewIfNeeded();
    // The printer checks start on the next turn, never in the way of the first frame.
    QTimer::singleShot(0, this, [] { PrinterHealthMonitor::shared().start(); });
}

void LiveCameraStageModel::disappear() {
    // Cleared before live view is stopped, so a readiness signal caused by stopping cannot make a
    // handler start it again.
    m_shown = false;
    if (!m_viewModel || !m_dslr) return;
    if (m_viewModel->shouldUseTetheredDSLR() && liveviewMode() != liveviewOff) m_dslr->stopLiveView(true);
}

void LiveCameraStageModel::restartIdleTimer() {
    // Stopping first makes this the way to cancel as well: called on any stage but welcome, for a
    // closed booth or without an idle screen, it leaves the timer off.
    m_idleTimer->stop();
    if (!m_viewModel || stage() != BoothStage::welcome || !hasIdleScreen() || !m_viewModel->isBoothOpen()) return;
    // hasIdleScreen() is true only when settings exist, so they can be read here without a further
    // test.
    m_idleTimer->start(idleDelayMilliseconds(settings()->attractScreenDelaySeconds()));
}

void LiveCameraStageModel::idleTimerExpired() {
    // A session that started since, or a closed booth, is left alone.
    if (!m_viewModel || stage() != BoothStage::welcome || !m_viewModel->isBoothOpen()) return;
    m_viewModel->setStage(BoothStage::attractScreen);
}

void LiveCameraStageModel::updateDSLRLiveViewIfNeeded() {
    if (!m_viewModel || !m_dslr) return;
    // Only "off" stops the camera's live view. In the countdown mode it keeps running on the
    // attract screen too, where isDSLRLiveViewVisible() merely hides it.
    if (m_viewModel->shouldUseTetheredDSLR() && liveviewMode() != liveviewOff) {
        m_dslr->startLiveView();  // a running live view is left alone
    } else {
        m_dslr->stopLiveView(true);
    }
}

void LiveCameraStageModel::tapShotDisplay() {
    if (!m_viewModel || !m_viewModel->justCapturedPreview()) return;
    const BoothSettings* s = settings();
    // The settings are read again at the tap: one may have been switched off.
    if (!s->tapToContinueBetweenPhotos() && !s->roamingPhotographerMode()) return;
    // The preview is cleared before the countdown begins, so a second quick tap finds none, stops
    // at the first test and cannot begin another countdown.
    m_viewModel->setJustCapturedPreview(std::nullopt);
    m_viewModel->beginCountdown();
}

void LiveCameraStageModel::doubleTapCorner() {
    // The corner exists only on the idle stages of a booth that is not a fleet session.
    if (!showsOperatorCorner()) return;
    setIsShowingQuickActionsMenu(true);
}

void LiveCameraStageModel::confirmGestureHint() {
    if (m_viewModel) m_viewModel->setHasShownGestureHint(true);
}

void LiveCameraStageModel::dismissIdleOverlay() {
    // A late tap on an overlay that is fading out never moves a session.
    if (!m_viewModel || stage() != BoothStage::attractScreen) return;
    m_viewModel->setStage(BoothStage::welcome);
}

void LiveCameraStageModel::exitEvent(bool ending) {
    // The menu is closed before anyone hears of the exit, so listeners never see it open while
    // they leave the event.
    setIsShowingQuickActionsMenu(false);
    Q_EMIT exitRequested(ending);
    // The callback is optional, and calling an empty std::function would throw.
    if (onExit) onExit(ending);
}

void LiveCameraStageModel::dismissQuickActionsMenu() { setIsShowingQuickActionsMenu(false); }

// --- the change handlers ---------------------------------------------------------------

void LiveCameraStageModel::stageDidChange() {
    // The baseline is stored even while the stage is off screen, and changed() goes out in either
    // case; only the timer depends on a real change while shown.
    const BoothStage now = stage();
    const bool different = now != m_lastStage;
    m_lastStage = now;
    // Leaving welcome cancels the wait, and coming back starts a full new one, so time spent in a
    // session does not count towards the attract screen.
    if (different && m_shown) restartIdleTimer();
    Q_EMIT changed();
}

void LiveCameraStageModel::boothOpenDidChange() {
    const bool open = isBoothOpen();
    const bool different = open != m_lastBoothOpen;
    m_lastBoothOpen = open;
    if (different && m_shown) {
        // Closing while the attract screen shows brings the start screen's
        // standby screen back.
        if (!open && stage() == BoothStage::attractScreen) m_viewModel->setStage(BoothStage::welcome);
        // Runs after the possible move to welcome and settles the timer for the final state: a
        // closed booth stops it, and a reopened one on welcome begins a new wait.
        restartIdleTimer();
    }
    Q_EMIT changed();
}

void LiveCameraStageModel::settingsDidChange() {
    // One signal stands for any setting, so the two values that need action are compared
    // separately. An unrelated edit therefore neither restarts the idle wait nor touches the
    // camera.
    const QString mode = liveviewMode();
    const bool modeChanged = mode != m_lastLiveviewMode;
    m_lastLiveviewMode = mode;
    const bool idle = hasIdleScreen();
    const bool idleChanged = idle != m_lastHasIdleScreen;
    m_lastHasIdleScreen = idle;
    if (m_shown && modeChanged) updateDSLRLiveViewIfNeeded();
    if (m_shown && idleChanged) restartIdleTimer();
    Q_EMIT changed();
}

void LiveCameraStageModel::readinessDidChange() {
    const bool ready = m_dslr && m_dslr->isReadyForCapture();
    const bool different = ready != m_lastReady;
    m_lastReady = ready;
    // A repeated signal with the same readiness ends here, so the exposure settings are not sent
    // to the camera again.
    if (!different || !m_shown || !m_viewModel) return;
    // Runs for a lost camera as well as a new one; on connection live view is requested before the
    // exposure settings are applied.
    updateDSLRLiveViewIfNeeded();
    // A freshly connected camera gets the event's exposure settings.
    if (ready) m_viewModel->applyCameraSettings();
}

void LiveCameraStageModel::frameDidChange() {
    // Remembered before the picture is replaced, because the last line compares having a frame
    // before with having one now.
    const bool hadFrame = !m_dslrFrame.isNull();
    m_dslrFrame = m_dslr ? m_dslr->liveViewFrame().value_or(QImage()) : QImage();
    // An empty picture counts as none.
    if (m_dslrFrame.size().isEmpty()) m_dslrFrame = QImage();
    Q_EMIT dslrFrameChanged();
    // Each new picture emits dslrFrameChanged(), but changed() follows only when a frame appears
    // or disappears. This spares the view from reading all derived values again at the frame rate.
    if (hadFrame != !m_dslrFrame.isNull()) Q_EMIT changed();
}
