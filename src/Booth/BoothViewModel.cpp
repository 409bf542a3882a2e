// The session model: construction, the stage machine and the road from a tap
// on the start screen to the countdown.

#include "Booth/BoothViewModel.h"

#include "Booth/CameraController.h"
#include "Booth/DSLRCameraControlling.h"
#include "Booth/EDSDKCameraController.h"
#include "Booth/SlowMoAutoStartDetector.h"
#include "Core/DebugLog.h"
#include "Core/OwnNotifySignals.h"
#include "Core/ProcessHeap.h"
#include "Core/UuidText.h"
#include "Core/WebURL.h"
#include "Media/GlamProcessor.h"
#include "Media/RemoteImageCache.h"
#include "Model/BoothSettings.h"
#include "Service/APIClient.h"

#include <QMetaMethod>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <QCoro/QCoroTask>

namespace {

QString boothFlag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The last `count` characters of a text, never splitting a surrogate pair.
QString backgroundURLTail(const QString& text, qsizetype count) {
    // The count is in characters, not UTF-16 units: a surrogate pair takes one step but moves
    // start by two, so a tail of 40 can hold up to 80 units. A text shorter than the count comes
    // back whole.
    qsizetype start = text.size();
    for (qsizetype taken = 0; taken < count && start > 0; ++taken) {
        --start;
        if (start > 0 && text.at(start).isLowSurrogate() && text.at(start - 1).isHighSurrogate()) --start;
    }
    return text.mid(start);
}

// Exact, case-sensitive names. Both the external camera permission set in the constructor and
// shouldUseTetheredDSLR() rest on this test, so a new tethered type has to be added here to get
// both.
bool isTetheredBoothType(const QString& boothType) {
    return boothType == QLatin1String("DSLR") || boothType == QLatin1String("Mirror");
}

}  // namespace

// Options left empty fall back to the shared back ends and a UTC clock. The settings and the
// camera have no fallback and are used at once, so neither may be null.
BoothViewModel::BoothViewModel(BoothSettings* settings, CameraController* camera, Options options, QObject* parent)
    : QObject(parent),
      m_settings(settings),
      m_camera(camera),
      m_currentSessionID(uuidText(QUuid::createUuid())),
      m_motionAutoStart(std::make_unique<SlowMoAutoStartDetector>()),
      m_dslr(options.dslr ? options.dslr : &EDSDKCameraController::shared()),
      m_clock(options.clock ? std::move(options.clock) : Clock([] { return QDateTime::currentDateTimeUtc(); })),
      m_client(options.client ? options.client : &APIClient::shared()),
      m_uploadQueue(options.uploadQueue),
      m_playCue(std::move(options.playCue)),
      m_recordingTone(std::move(options.recordingTone)),
      m_recordingGrace(options.recordingGrace),
      m_postProcessingLimit(options.postProcessingLimit) {
    // Derived values follow their inputs.
    connect(this, &BoothViewModel::isAiCaptureChanged, this, &BoothViewModel::totalShotCountChanged);
    connect(this, &BoothViewModel::retakesUsedThisSessionChanged, this, &BoothViewModel::canRetakeChanged);
    for (auto changed : {&BoothViewModel::isAiCaptureChanged, &BoothViewModel::selectedAiPromptChanged,
                         &BoothViewModel::aiRerollsUsedChanged})
        connect(this, changed, this, &BoothViewModel::canRerollAiPhotoChanged);
    connect(this, &BoothViewModel::sessionPrintCountChanged, this, &BoothViewModel::canManuallyPrintChanged);
    connect(this, &BoothViewModel::eventPrintCountChanged, this, &BoothViewModel::canManuallyPrintChanged);

    // Every change notification of the live settings is forwarded; several
    // properties may share one signal, which is connected once.
    const QMetaMethod forward = staticMetaObject.method(staticMetaObject.indexOfSlot("forwardSettingsChange()"));
    // The notify signals come as QMetaMethod, so the slot must be one too. It is found by its
    // signature text, which means that renaming forwardSettingsChange() would break this at run
    // time, not at compile time.
    for (const QMetaMethod& changed : ownNotifySignals(*m_settings->metaObject()))
        m_settingsForwarding.append(connect(m_settings, changed, this, forward));

    // The webcam, from the settings.
    m_camera->setPreferredFacing(m_settings->cameraFacing());
    m_camera->setAutoExposureEnabled(m_settings->autoExposureEnabled());
    m_camera->setExposureCompensation(m_settings->exposureCompensation());
    m_camera->setAutoWhiteBalanceEnabled(m_settings->autoWhiteBalanceEnabled());
    m_camera->setAllowExternalCamera(isTetheredBoothType(m_settings->boothType()));

    // Two timers drive the schedule: this one fires once each time it is started, while the one
    // below repeats every autoStartInterval and also checks the access window.
    m_autoStartBoundaryTimer = new QTimer(this);
    m_autoStartBoundaryTimer->setSingleShot(true);
    connect(m_autoStartBoundaryTimer, &QTimer::timeout, this, &BoothViewModel::applyAutoStartSchedule);
    applyAutoStartSchedule();
    applyAccessWindowCheck();

    m_autoStartTimer = new QTimer(this);
    m_autoStartTimer->setInterval(autoStartInterval);
    connect(m_autoStartTimer, &QTimer::timeout, this, [this] {
        applyAutoStartSchedule();
        applyAccessWindowCheck();
    });
    m_autoStartTimer->start();

    // The DSLR back end browses again for every new session model.
    QPointer<DSLRCameraControlling> dslr(m_dslr);
    // The context is m_dslr, not this model: browsing starts on a later turn of the event loop
    // even if the model is gone by then, but not if the back end is.
    QTimer::singleShot(0, m_dslr, [dslr] {
        if (dslr) dslr->startBrowsing();
    });
}

BoothViewModel::~BoothViewModel() {
    // A recording tone must not outlive the session that started it.
    setRecordingTone(false);
    // Cut by hand because QObject drops its connections in its own destructor, after the members
    // of this class have been destroyed.
    for (const QMetaObject::Connection& connection : std::as_const(m_settingsForwarding)) disconnect(connection);
    clearSessionSubscriptions();
}

// The values announced here read the settings directly, so they are signalled after any forwarded
// change without a check whether they moved. Listeners must accept a signal with an unchanged
// value.
void BoothViewModel::forwardSettingsChange() {
    Q_EMIT settingsChangeForwarded();
    Q_EMIT totalShotCountChanged();
    Q_EMIT canRetakeChanged();
    Q_EMIT shouldUseTetheredDSLRChanged();
    Q_EMIT canManuallyPrintChanged();
    // One schedule run per turn of the event loop, however many settings a
    // refresh wrote; it sees the settings after the change.
    if (m_scheduleRunPending) return;
    // Stays set until the queued call runs: ten settings written in a row send ten rounds of
    // signals but queue one run.
    m_scheduleRunPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, so a setting changed by the run itself queues another run
            // instead of being missed.
            m_scheduleRunPending = false;
            applyAutoStartSchedule();
            refreshMotionAutoStart();
        },
        Qt::QueuedConnection);
}

// --- the stage machine and the fields with side effects -------------------------

void BoothViewModel::setStage(const BoothStage& value) {
    if (m_stage == value) return;
    // Describes the value of this call, so a further stage set by a listener during stageChanged()
    // does not alter it.
    const bool sessionEnded = value == BoothStage::welcome;
    m_stage = value;
    Q_EMIT stageChanged();
    stageChangedForMotionAutoStart();
    if (sessionEnded) returnSessionMemorySoon();
}

void BoothViewModel::returnSessionMemorySoon() {
    // Once the session's screens and jobs have let go of its pictures, while
    // the booth waits on its start screen for the next guest.
    QTimer::singleShot(sessionMemoryReturnDelay, this, [] {
        // Captures nothing, so once on the pool it can finish after the model is gone, and the
        // work stays off the model's thread.
        QThreadPool::globalInstance()->start([] { ProcessHeap::returnFreeMemory(); });
    });
}

void BoothViewModel::setChosenBackground(const std::optional<RemoteTemplateBackground>& value) {
    m_chosenBackground = value;
    // A new background does not drop the old image here; prefetchChosenBackgroundImage() does
    // that, so it has to follow each call that sets one.
    if (!value) m_chosenBackgroundImage.reset();
    Q_EMIT chosenBackgroundChanged();
}

void BoothViewModel::setCapturedMedia(const std::optional<CapturedMedia>& value) {
    m_capturedMedia = value;
    // Clearing the media resets the flag, but storing new media leaves it as it was, so the flag
    // has to be set separately for a boomerang.
    if (!value) m_capturedIsBoomerang = false;
    Q_EMIT capturedMediaChanged();
}

void BoothViewModel::setActiveCaptureMode(CaptureMode mode) {
    m_activeCaptureMode = mode;
    Q_EMIT totalShotCountChanged();
}

// Holds connections that belong to one session, such as the wait for the camera in
// proceedToCamera(). start() drops them so that a wait left by the last guest cannot act on the
// next.
void BoothViewModel::clearSessionSubscriptions() {
    for (const QMetaObject::Connection& connection : std::as_const(m_cancellables)) disconnect(connection);
    m_cancellables.clear();
}

// Forgets the AI choice and result: a new session and a cancelled one both
// start from no prompt, no picture, no error and no rerolls used.
void BoothViewModel::clearAiGeneration() {
    setIsAiCapture(false);
    setIsAiCardsCapture(false);
    setSelectedAiPrompt(std::nullopt);
    setAiGenerationError(std::nullopt);
    setAiRerollsUsed(0);
    m_aiGeneratedImage.reset();
}

// --- start -------------------------------------------------------------------------

void BoothViewModel::start(CaptureMode mode, bool skipBackgroundPicker) {
    // The glam retouch loads its face model for seconds; a session that will
    // use it starts that now, on a worker, so the first shot does not wait.
    const std::optional<RemoteTemplate> printTemplate = m_settings->remoteTemplate();
    if (printTemplate && printTemplate->glamEnabled && m_settings->glamFilterEnabled()) GlamProcessor::prewarm();
    if (!m_isBoothOpen) {
        DebugLog::log(QStringLiteral("DEBUG: start(mode:) ignored — booth is closed"));
        return;
    }
    DebugLog::log(QStringLiteral("DEBUG: start(mode: ") + rawValue(mode) +
                  QStringLiteral("), totalShotCount will be based on this mode"));

    // The reset comes before the first stage change, so that screens reacting to setStage() do not
    // see the last guest's shots or counts. The chosen background is not reset here:
    // continueToBackgroundOrCamera() clears or replaces it.
    bumpCaptureGeneration();
    setActiveCaptureMode(mode);
    setIsReshoot(false);
    setRetakesUsedThisSession(0);
    m_usedVaClipIds.clear();
    m_lastVaClipIds.clear();
    setSessionPrintCount(0);
    // A plain field without a signal of its own, so canManuallyPrintChanged() is emitted by hand
    // after it.
    m_didAutoPrintThisCapture = false;
    Q_EMIT canManuallyPrintChanged();
    clearSessionSubscriptions();
    m_capturedShots.clear();
    setCapturedShotsPreview({});
    setCurrentShotNumber(1);
    m_currentSessionID = uuidText(QUuid::createUuid());
    setGifVariant(std::nullopt);
    setGifVariantMediaID(std::nullopt);
    clearAiGeneration();
    // What an earlier session left behind would otherwise reach this one: the
    // shot being re-taken, the last preview and the kept recording.
    setReshootTargetIndex(std::nullopt);
    setJustCapturedPreview(std::nullopt);
    m_originalVideoURL.reset();

    // A survey that is enabled but has no fields is passed over, as the guest would face an empty
    // form. Otherwise the picker choice is parked until submitPreSessionSurvey() resumes the
    // session.
    if (m_settings->preSessionSurveyEnabled() && !m_settings->preSessionSurveyFields().isEmpty()) {
        m_pendingSkipBackgroundPicker = skipBackgroundPicker;
        setStage(BoothStage::preSessionSurvey);
        return;
    }
    continueToBackgroundOrCamera(skipBackgroundPicker);
}

void BoothViewModel::submitPreSessionSurvey(const SurveyAnswers& answers) {
    submitSurveyResponse(QStringLiteral("pre"), answers);
    continueToBackgroundOrCamera(m_pendingSkipBackgroundPicker);
}

void BoothViewModel::continueToBackgroundOrCamera(bool skipBackgroundPicker) {
    // The background is cleared rather than left alone, because start() does not touch it and one
    // from an earlier session would carry over.
    if (skipBackgroundPicker) {
        setChosenBackground(std::nullopt);
        proceedToCamera();
        return;
    }
    // Must run before the picker test: it sets or clears m_chosenBackground, and
    // shouldShowBackgroundPicker() answers yes only while that is empty.
    selectBackgroundForShoot();
    if (shouldShowBackgroundPicker()) setStage(BoothStage::chooseBackground);
    else proceedToCamera();
}

// --- pickers -------------------------------------------------------------------------

void BoothViewModel::showTemplatePicker() { setStage(BoothStage::chooseTemplate); }

void BoothViewModel::startPhotoCapture(const RemoteTemplate& chosenTemplate) {
    // start() checks this too, but only after the template would have been written; the check here
    // keeps a closed booth's settings unchanged. The template must be stored before start(), which
    // reads it from the settings.
    if (!m_isBoothOpen) return;
    m_settings->setRemoteTemplate(chosenTemplate);
    start(CaptureMode::photo, false);
}

void BoothViewModel::showAiTemplatePicker(bool forCards) {
    // Parked until a prompt is picked: startAiCapture() turns it into the session's cards flag and
    // then resets it.
    m_pendingAiCardsCapture = forCards;
    setStage(BoothStage::chooseAiTemplate);
}

void BoothViewModel::startAiCapture(const RemoteAiPrompt& prompt) {
    // start() returns without a result when the booth is closed, so without this check the AI
    // fields below would be set with no session behind them.
    if (!m_isBoothOpen) return;
    // start() clears the AI choice, so the prompt and both flags have to be set after it. With no
    // survey in the way the stage has moved on by then, and isAiCaptureChanged() brings the shot
    // count up to date.
    start(CaptureMode::photo, true);
    setSelectedAiPrompt(prompt);
    setIsAiCapture(true);
    setIsAiCardsCapture(m_pendingAiCardsCapture);
    m_pendingAiCardsCapture = false;
}

void BoothViewModel::startAiCardsCapture(const RemoteAiPrompt& prompt) {
    m_pendingAiCardsCapture = true;
    startAiCapture(prompt);
}

// --- backgrounds -------------------------------------------------------------------------

void BoothViewModel::selectBackgroundForShoot() {
    const std::optional<RemoteTemplate>& t = m_settings->remoteTemplate();
    DebugLog::log(QStringLiteral("DEBUG: background — template=") + (t ? t->name : QStringLiteral("none")) +
                  QStringLiteral(", removal=") + boothFlag(t && t->backgroundRemovalEnabled) +
                  QStringLiteral(", mode=") + (t ? t->backgroundRemovalMode : QStringLiteral("-")) +
                  QStringLiteral(", selection=") + (t ? t->backgroundSelectionMode : QStringLiteral("-")) +
                  QStringLiteral(", backgrounds=") + QString::number(t ? t->backgrounds.size() : 0));

    const qsizetype n = t ? t->backgrounds.size() : 0;
    // A "choose" template with a single background leaves nothing to pick, so that one is taken
    // directly. With two or more it falls through to the clearing below, and the picker asks the
    // guest.
    if (t && t->backgroundRemovalEnabled && n >= 1 &&
        (t->backgroundSelectionMode != QLatin1String("choose") || n == 1)) {
        // The index keeps growing and is wrapped on use: with 3 backgrounds, index 4 gives entry 1
        // and becomes 5. start() does not reset it, so the next session continues the rotation.
        const qsizetype i = qsizetype(m_backgroundCycleIndex % n);
        ++m_backgroundCycleIndex;
        setChosenBackground(t->backgrounds.at(i));
        prefetchChosenBackgroundImage();
        return;
    }
    setChosenBackground(std::nullopt);
}

bool BoothViewModel::shouldShowBackgroundPicker() const {
    const std::optional<RemoteTemplate>& t = m_settings->remoteTemplate();
    return t && t->backgroundRemovalEnabled && t->backgroundSelectionMode == QLatin1String("choose") &&
           t->backgrounds.size() > 1 && !m_chosenBackground;
}

void BoothViewModel::chooseBackground(const RemoteTemplateBackground& background) {
    setChosenBackground(background);
    prefetchChosenBackgroundImage();
    proceedToCamera();
}

void BoothViewModel::prefetchChosenBackgroundImage() {
    // Dropped before the new fetch, so the previous picture is not paired with the new background
    // while loading or after a failure.
    m_chosenBackgroundImage.reset();
    if (!m_chosenBackground) return;
    fetchChosenBackgroundImage(m_chosenBackground->imageUrl);
}

// Nobody awaits this task, so it must stand on its own: the address is taken by value because the
// chosen background can change while it is suspended, and the QPointer tells after the wait
// whether the model still exists.
QCoro::Task<void> BoothViewModel::fetchChosenBackgroundImage(QString url) {
    QPointer<BoothViewModel> self(this);
    std::optional<QImage> image;
    // Only http(s) addresses from the service are ever loaded.
    if (webURL(url)) image = co_await RemoteImageCache::shared().image(url);
    DebugLog::log(QStringLiteral("DEBUG: background — image fetch ") +
                  (image ? QStringLiteral("ok") : QStringLiteral("FAILED")) + QStringLiteral(" for ") +
                  backgroundURLTail(url, 40));
    // A background chosen since then keeps its own image.
    if (!self || !self->m_chosenBackground || self->m_chosenBackground->imageUrl != url) co_return;
    // After a failed fetch or a refused address this stores an empty image.
    self->m_chosenBackgroundImage = std::move(image);
}

// --- the camera and the countdown ---------------------------------------------------------

void BoothViewModel::proceedToCamera() {
    // A tethered camera is not waited for: the stage moves on even when isReadyForCapture() is
    // false, which is merely logged here.
    if (shouldUseTetheredDSLR()) {
        DebugLog::log(QStringLiteral("DEBUG: proceedToCamera() — DSLR path, going straight to .readyToStart "
                                     "(isReadyForCapture=") +
                      boothFlag(m_dslr->isReadyForCapture()) + QLatin1Char(')'));
        setStage(BoothStage::readyToStart);
        return;
    }
    if (m_camera->isRunning()) {
        setStage(BoothStage::readyToStart);
        return;
    }
    // Set before access is requested, because the step to readyToStart is taken only while this
    // stage holds.
    setStage(BoothStage::preparingCamera);
    m_camera->requestAccessAndConfigure();

    // The first time the camera runs, on a later turn, and only while the
    // session still waits for it.
    auto connection = std::make_shared<QMetaObject::Connection>();
    // The handler must disconnect itself, yet it is built before its connection exists. Both share
    // the holder, which is filled by connect() below.
    auto cameraReady = [this, connection] {
        // The signal reports a change in either direction, so a camera that stops must not end the
        // wait.
        if (!m_camera->isRunning()) return;
        disconnect(*connection);
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_stage == BoothStage::preparingCamera) setStage(BoothStage::readyToStart);
            },
            Qt::QueuedConnection);
    };
    *connection = connect(m_camera, &CameraController::isRunningChanged, this, cameraReady);
    // Lets the next start() cut a wait that is still pending.
    m_cancellables.append(*connection);
    // Covers a camera that came up before connect() was made, for which no further signal would
    // arrive. The direct call then disconnects and queues the same step.
    cameraReady();
}

void BoothViewModel::confirmReadyToStart() {
    DebugLog::log(QStringLiteral("DEBUG: confirmReadyToStart() called, mode=") + rawValue(m_activeCaptureMode));
    setStage(BoothStage::countdown);
    beginCountdown();
}

// Each call replaces the token, so an older timer finds a different one and does nothing: if a
// second call comes within the delay, the first timer is ignored and the second can raise the
// flag.
void BoothViewModel::beginProcessingIndicator() {
    const QUuid token = QUuid::createUuid();
    m_processingToken = token;
    QTimer::singleShot(processingIndicatorDelay, this, [this, token] {
        if (m_processingToken == token) setIsProcessingShot(true);
    });
}

// --- derived values --------------------------------------------------------------------------

qint64 BoothViewModel::totalShotCount() const {
    // Tested before the mode, because startAiCapture() runs in photo mode and would otherwise get
    // the template's slot count.
    if (m_isAiCapture) return 1;
    switch (m_activeCaptureMode) {
    case CaptureMode::slowMo360:
    case CaptureMode::boomerang:
    case CaptureMode::video:
    case CaptureMode::aiCards:
        return 1;
    case CaptureMode::gif:
        return m_settings->gifFrameCount();
    case CaptureMode::photo:
        break;
    }
    if (const std::optional<RemoteTemplate>& t = m_settings->remoteTemplate()) {
        // Slots win over the layout setting: a template with 3 photo slots gives 3 shots. One
        // without slots falls through to the layout, where everything but single means 4.
        if (const qsizetype slotCount = t->photoSlotElements().size(); slotCount > 0) return slotCount;
    }
    return m_settings->photoLayout() != PhotoLayoutID::single ? 4 : 1;
}

bool BoothViewModel::canRetake() const {
    // A limit below 1 means no limit. With a limit of 2, retakes are allowed at 0 and 1 used and
    // refused at 2.
    const qint64 allowed = m_settings->maxRetakesPerSession();
    return allowed < 1 || m_retakesUsedThisSession < allowed;
}

bool BoothViewModel::shouldUseTetheredDSLR() const { return isTetheredBoothType(m_settings->boothType()); }

// --- digital host --------------------------------------------------------------------------

std::optional<RemoteVaClip> BoothViewModel::pickVaClip(const QString& slot, const QList<RemoteVaClip>& clips,
                                                       bool randomize) {
    // A copy, written back only when a clip was found, so a pick without a result leaves the
    // slot's history as it was. Each slot has its own history.
    QSet<QString> used = m_usedVaClipIds.value(slot);
    if (clips.size() > 1 && used.size() >= clips.size()) {
        // A new cycle starts from the clip played last, which stays excluded.
        used.clear();
        // With clips A, B and C all played and C last, the set shrinks to C alone. This keeps C
        // from being played twice in a row where two cycles meet.
        if (const auto last = m_lastVaClipIds.find(slot); last != m_lastVaClipIds.end()) used.insert(*last);
    }
    std::optional<RemoteVaClip> clip = selectVaClip(clips, randomize, used);
    if (clip) {
        used.insert(clip->id);
        m_usedVaClipIds.insert(slot, used);
        m_lastVaClipIds.insert(slot, clip->id);
    }
    return clip;
}
