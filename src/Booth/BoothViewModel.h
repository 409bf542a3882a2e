#pragma once

#include "Booth/BoothStage.h"
#include "Core/Published.h"
#include "Model/AppliedSticker.h"
#include "Model/CaptureMode.h"
#include "Model/CapturedMedia.h"
#include "Model/BoothMedia.h"
#include "Model/RemoteAiPrompt.h"
#include "Model/RemoteFilter.h"
#include "Model/RemoteTemplate.h"
#include "Model/RemoteVaClip.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class APIClient;
class BoothSettings;
class CameraController;
class DSLRCameraControlling;
class QTimer;
class SlowMoAutoStartDetector;
class TaskCancellation;
class UploadQueue;
enum class SoundCue;
struct RemoteEvent;
struct SharingSurveyAnswer;
Q_MOC_INCLUDE("Model/BoothSettings.h")
Q_MOC_INCLUDE("Booth/CameraController.h")

namespace QCoro {
template <typename T> class Task;
}

using VaClipIdSets = QHash<QString, QSet<QString>>;
using VaClipIds = QHash<QString, QString>;
using SurveyAnswers = QMap<QString, QString>;

// What a session model is given besides the settings and the webcam; tests
// replace each of them.
struct BoothViewModelOptions {
    // The current instant (tests run the opening hours on their own clock).
    using Clock = std::function<QDateTime()>;

    DSLRCameraControlling* dslr = nullptr;  // null: EDSDKCameraController::shared()
    Clock clock;                            // empty: the system clock
    APIClient* client = nullptr;            // null: APIClient::shared()
    UploadQueue* uploadQueue = nullptr;     // null: UploadQueue::shared()
    // Plays a countdown or shutter cue; empty: the tone generator.
    std::function<void(SoundCue)> playCue = {};
    // Starts (true) or stops (false) the looping recording tone; empty: the
    // tone generator.
    std::function<void(bool)> recordingTone = {};
    // How long past its length a recording may take to hand over its file,
    // and how long the file's processing may take, before the session gives
    // up and returns to the start screen.
    std::chrono::milliseconds recordingGrace{60000};
    std::chrono::milliseconds postProcessingLimit{180000};
};

// The session controller of a launched event: the state of the guest session
// in progress and of the booth as a whole (open or closed, access window,
// print counts), and the stage machine that takes one guest after another
// from the start screen to the share screen. The guest screens read its
// properties and call its operations; the booth's root view switches the
// window on `stage`.
//
// One instance lives for the whole launched event; it neither owns nor
// replaces the live settings or the webcam controller it is given. It keeps
// the opening hours in force on its own timers, forwards every change of the
// live settings to its observers, reports survey answers and prints to the
// service, and (while the root view runs `pollForRemoteChanges`) keeps the
// settings fresh from the service.
//
// GUI thread only. Every timer, delayed step and task holds the model weakly
// and does nothing once it is gone; results that arrive late are compared
// with the current state before they are applied.
class BoothViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The session controller is made by the booth's root view.")
    Q_PROPERTY(BoothSettings* settings READ settings CONSTANT)
    Q_PROPERTY(CameraController* camera READ camera CONSTANT)
    Q_PROPERTY(qint64 totalShotCount READ totalShotCount NOTIFY totalShotCountChanged)
    Q_PROPERTY(bool canRetake READ canRetake NOTIFY canRetakeChanged)
    Q_PROPERTY(bool canRerollAiPhoto READ canRerollAiPhoto NOTIFY canRerollAiPhotoChanged)
    Q_PROPERTY(bool shouldUseTetheredDSLR READ shouldUseTetheredDSLR NOTIFY shouldUseTetheredDSLRChanged)
    Q_PROPERTY(bool canManuallyPrint READ canManuallyPrint NOTIFY canManuallyPrintChanged)

    // The observable fields. Writing the stage it already has changes nothing.
    VQ_PUBLISHED_CUSTOM(BoothStageType::BoothStage, stage, setStage, BoothStage::welcome)
    VQ_PUBLISHED(bool, isBoothOpen, setIsBoothOpen, true)
    VQ_PUBLISHED(bool, hasShownGestureHint, setHasShownGestureHint, false)
    VQ_PUBLISHED(qint64, countdownValue, setCountdownValue, 3)
    VQ_PUBLISHED(bool, isProcessingShot, setIsProcessingShot, false)
    VQ_PUBLISHED(bool, isCapturingFromDSLR, setIsCapturingFromDSLR, false)
    VQ_PUBLISHED(qint64, currentShotNumber, setCurrentShotNumber, 1)
    VQ_PUBLISHED(std::optional<QImage>, justCapturedPreview, setJustCapturedPreview)
    // Clearing the background also drops its downloaded image.
    VQ_PUBLISHED_CUSTOM(std::optional<RemoteTemplateBackground>, chosenBackground, setChosenBackground)
    VQ_PUBLISHED(qint64, recordingSecondsRemaining, setRecordingSecondsRemaining, 0)
    VQ_PUBLISHED(bool, isFinalizingRecording, setIsFinalizingRecording, false)
    VQ_PUBLISHED(bool, isPreparingToRecord, setIsPreparingToRecord, false)
    // Clearing the result also clears `capturedIsBoomerang`.
    VQ_PUBLISHED_CUSTOM(std::optional<CapturedMedia>, capturedMedia, setCapturedMedia)
    VQ_PUBLISHED(bool, isAiCapture, setIsAiCapture, false)
    VQ_PUBLISHED(bool, isAiCardsCapture, setIsAiCardsCapture, false)
    VQ_PUBLISHED(std::optional<RemoteAiPrompt>, selectedAiPrompt, setSelectedAiPrompt)
    VQ_PUBLISHED(std::optional<QString>, aiGenerationError, setAiGenerationError)
    VQ_PUBLISHED(qint64, aiRerollsUsed, setAiRerollsUsed, 0)
    VQ_PUBLISHED(std::optional<CapturedMedia>, gifVariant, setGifVariant)
    VQ_PUBLISHED(QList<AppliedSticker>, appliedStickers, setAppliedStickers)
    VQ_PUBLISHED(QList<QImage>, capturedShotsPreview, setCapturedShotsPreview)
    VQ_PUBLISHED(bool, isReshoot, setIsReshoot, false)
    VQ_PUBLISHED(std::optional<qint64>, reshootTargetIndex, setReshootTargetIndex)
    VQ_PUBLISHED(qint64, retakesUsedThisSession, setRetakesUsedThisSession, 0)
    VQ_PUBLISHED(qint64, sessionPrintCount, setSessionPrintCount, 0)
    VQ_PUBLISHED(qint64, eventPrintCount, setEventPrintCount, 0)
    VQ_PUBLISHED(bool, isAccessWindowExpired, setIsAccessWindowExpired, false)
    VQ_PUBLISHED(bool, isAccessWindowNotStarted, setIsAccessWindowNotStarted, false)
    VQ_PUBLISHED(std::optional<QUuid>, lastEnqueuedMediaID, setLastEnqueuedMediaID)
    VQ_PUBLISHED(std::optional<QUuid>, gifVariantMediaID, setGifVariantMediaID)

public:
    using Clock = BoothViewModelOptions::Clock;
    using Options = BoothViewModelOptions;

    // The DSLR photo values last sent to a ready camera.
    struct DSLRPhotoSettingsSnapshot {
        QString isoMode;
        QString isoValue;
        QString shutterSpeed;
        QString aperture;
        QString whiteBalance;
        bool operator==(const DSLRPhotoSettingsSnapshot&) const = default;
    };

    // Prepares the camera from the settings, applies the opening hours and the
    // access window, starts the 20 s schedule timer and asks the DSLR back end
    // to start browsing on the next turn of the event loop. `settings` and
    // `camera` must outlive the model.
    BoothViewModel(BoothSettings* settings, CameraController* camera, Options options = {},
                   QObject* parent = nullptr);
    ~BoothViewModel() override;

    // --- the start of a session -------------------------------------------

    // Begins a session in `mode` (ignored, and logged, while the booth is
    // closed): resets the session's state, then the pre-session survey, the
    // background choice or the camera.
    void start(CaptureMode mode, bool skipBackgroundPicker);
    Q_INVOKABLE void showTemplatePicker();
    // While open: `template` becomes the live template, then a photo session.
    void startPhotoCapture(const RemoteTemplate& chosenTemplate);
    Q_INVOKABLE void showAiTemplatePicker(bool forCards);
    // While open: a one-shot photo session in the AI style `prompt`.
    void startAiCapture(const RemoteAiPrompt& prompt);
    void startAiCardsCapture(const RemoteAiPrompt& prompt);
    void chooseBackground(const RemoteTemplateBackground& background);
    // Reports the answers ("pre") and goes on to the background or camera.
    void submitPreSessionSurvey(const SurveyAnswers& answers);
    // Starts the countdown, from any stage.
    Q_INVOKABLE void confirmReadyToStart();
    // Starts the countdown of the next shot, stopping one still running.
    void beginCountdown();
    // Abandons the guest session and returns to the start screen.
    Q_INVOKABLE void cancel();
    // After a failed AI photo: sends the session's first shot again (back to
    // the start screen when there is none).
    Q_INVOKABLE void retryAiGeneration();
    // An AI capture whose style lets a waiting guest ask for another version,
    // while fewer than the style's re-rolls (2 by default) were used.
    bool canRerollAiPhoto() const;
    // Another version of the AI photo from the first shot; nothing unless
    // `canRerollAiPhoto` holds and a shot was captured.
    Q_INVOKABLE void rerollAiPhoto();
    // The length of a slow-motion recording: the setting rounded up to whole
    // seconds, 0 for a value that is not a number, at most an hour.
    qint64 slowMoRecordingSeconds() const;
    // The digital host's next clip of `slot`, never repeating one within a
    // cycle of the slot's clips when `randomize` is on.
    std::optional<RemoteVaClip> pickVaClip(const QString& slot, const QList<RemoteVaClip>& clips, bool randomize);

    qint64 totalShotCount() const;
    bool canRetake() const;
    bool shouldUseTetheredDSLR() const;

    // --- opening hours ------------------------------------------------------

    // The operator (or the service's standby switch) opens or closes the
    // booth; the opening hours no longer touch it afterwards.
    Q_INVOKABLE void setBoothOpenManually(bool open);
    bool hasManualBoothOverride() const { return m_hasManualBoothOverride; }
    // The booth's root view is on screen; a change re-evaluates the motion
    // auto start.
    bool motionAutoStartAllowed() const { return m_motionAutoStartAllowed; }
    void setMotionAutoStartAllowed(bool allowed);
    // Set by whoever starts a session because of motion, before it reaches
    // `readyToStart`; the ready stage then confirms itself after the lead-in.
    bool motionStartedThisTurn() const { return m_motionStartedThisTurn; }
    void setMotionStartedThisTurn(bool started) { m_motionStartedThisTurn = started; }
    // The repeating schedule timer and the one-shot timer at the next
    // opening-hours boundary (inactive when none is planned).
    const QTimer* autoStartTimer() const { return m_autoStartTimer; }
    const QTimer* autoStartBoundaryTimer() const { return m_autoStartBoundaryTimer; }
    // How often the opening hours have been applied (tests, benchmarks).
    int scheduleRunCount() const { return m_scheduleRunCount; }

    static constexpr int autoStartInterval = 20000;     // ms
    static constexpr qint64 boundaryMargin = 50;         // ms after a boundary
    static constexpr qint64 minimumBoundaryDelay = 100;  // ms
    static constexpr qint64 maximumBoundaryDelay = 24LL * 60 * 60 * 1000;

    // --- camera settings ------------------------------------------------------

    // Pushes the event's exposure and white balance to the webcam and, on a
    // DSLR booth, the photo values to a ready camera when they changed.
    void applyCameraSettings();
    const std::optional<DSLRPhotoSettingsSnapshot>& lastAppliedDSLRPhotoSettings() const {
        return m_lastAppliedDSLRPhotoSettings;
    }

    // --- reports and printing ---------------------------------------------------

    // Reports the answers ("post"); the share step comes next.
    void submitPostCaptureSurvey(const SurveyAnswers& answers);
    void submitSharingSurveyResponse(const QList<SharingSurveyAnswer>& answers);
    // Counts one printed copy and reports it; `autoPrinted` for the share
    // screen's automatic print.
    Q_INVOKABLE void registerPrint(bool autoPrinted);
    bool canManuallyPrint() const;
    bool didAutoPrintThisCapture() const { return m_didAutoPrintThisCapture; }

    // --- live refresh -------------------------------------------------------------

    // Polls the service for changes to the event until `cancellation` is
    // cancelled or the model is gone: a full fetch at once, then a fetch of
    // changes `livePollInterval` after each pass ends. Returns at once for an
    // event without a service id.
    QCoro::Task<void> pollForRemoteChanges(std::shared_ptr<TaskCancellation> cancellation);
    std::chrono::milliseconds livePollInterval{5000};
    // One pass's work on an answer that carries the event: the settings, the
    // camera, the standby switch and the access window, then one log line.
    void applyRemoteUpdate(const RemoteEvent& event, const QString& eventServerID);

    // --- state read by other screens and steps ----------------------------------

    BoothSettings* settings() const { return m_settings; }
    CameraController* camera() const { return m_camera; }
    DSLRCameraControlling* dslr() const { return m_dslr; }
    CaptureMode activeCaptureMode() const { return m_activeCaptureMode; }
    const QString& currentSessionID() const { return m_currentSessionID; }
    const std::optional<QImage>& chosenBackgroundImage() const { return m_chosenBackgroundImage; }
    qint64 backgroundCycleIndex() const { return m_backgroundCycleIndex; }
    const VaClipIdSets& usedVaClipIds() const { return m_usedVaClipIds; }
    const VaClipIds& lastVaClipIds() const { return m_lastVaClipIds; }
    bool capturedIsBoomerang() const { return m_capturedIsBoomerang; }
    bool pendingAiCardsCapture() const { return m_pendingAiCardsCapture; }
    // Whether the AI capture about to start makes AI cards (the start screen
    // clears it before an AI photo).
    void setPendingAiCardsCapture(bool pending) { m_pendingAiCardsCapture = pending; }
    bool pendingSkipBackgroundPicker() const { return m_pendingSkipBackgroundPicker; }
    const std::optional<QImage>& aiGeneratedImage() const { return m_aiGeneratedImage; }
    const QList<QImage>& capturedShots() const { return m_capturedShots; }
    const std::optional<QUrl>& originalVideoURL() const { return m_originalVideoURL; }
    const std::optional<QUuid>& processingToken() const { return m_processingToken; }

    static constexpr int processingIndicatorDelay = 400;  // ms

    // A failed service call as the debug log writes it.
    static QString describeFailure(const std::exception& error);

    // --- countdown, shots and what follows them (BoothViewModelCapture.cpp,
    // BoothViewModelCompose.cpp, BoothViewModelReshoot.cpp,
    // BoothViewModelFilters.cpp, BoothViewModelUpload.cpp) ----------------------

    // Ends the display of the shot just taken and starts the next countdown.
    Q_INVOKABLE void continueAfterShotDisplay();
    // Seconds per GIF frame and the boomerang's speed factor, from the
    // event's playback speed.
    double gifFrameDelay() const;
    double boomerangSpeedMultiplier() const;
    // Every shot again from the ready screen, one shot again, or back to the
    // start screen.
    Q_INVOKABLE void retake();
    Q_INVOKABLE void reshootShot(qint64 index);
    // The review screen's accept; acts once, in the `review` stage only.
    Q_INVOKABLE void acceptPhoto();
    // The filter screen's choice; each acts once, in `chooseFilter` only.
    void chooseFilter(const RemoteFilter& filter);
    Q_INVOKABLE void keepOriginalPhoto();
    // The capture with `filter`, for the result and the filter screen's preview.
    QCoro::Task<std::optional<QImage>> filteredComposite(RemoteFilter filter, std::optional<QByteArray> cubeData,
                                                         std::optional<double> maxDimension);
    // The sticker screen: add or remove, move or turn, done (once, in `addStickers`).
    Q_INVOKABLE void toggleSticker(const QString& id);
    void updateSticker(const QString& id, std::optional<QPointF> position, std::optional<double> scale,
                       std::optional<double> rotation);
    Q_INVOKABLE void finishStickers();
    void continuePastSharingSurvey(const QList<SharingSurveyAnswer>& answers);
    // The share screen's "Done".
    Q_INVOKABLE void finishAndReturnToWelcome();
    // The upload state of the session's main capture in the queue.
    std::optional<BoothMedia::Status> uploadStatus() const;
    // Bumped by start, retake, reshoot, cancel and "Done"; delayed and
    // background steps of an older capture are dropped.
    quint64 captureGeneration() const { return m_captureGeneration; }
    // Filters cycled automatically since the process started.
    static qint64 cycleCounter() { return s_cycleCounter; }

Q_SIGNALS:
    // Sent for every change notification of the live settings.
    void settingsChangeForwarded();
    void totalShotCountChanged();
    void canRetakeChanged();
    void canRerollAiPhotoChanged();
    void shouldUseTetheredDSLRChanged();
    void canManuallyPrintChanged();

private:
    friend struct BoothViewModelTestAccess;

    // Construction and the start road (BoothViewModel.cpp).
    Q_SLOT void forwardSettingsChange();
    void setActiveCaptureMode(CaptureMode mode);
    // After the start (or the pre-session survey): the background, then the camera.
    void continueToBackgroundOrCamera(bool skipBackgroundPicker);
    void proceedToCamera();
    void selectBackgroundForShoot();
    bool shouldShowBackgroundPicker() const;
    void prefetchChosenBackgroundImage();
    QCoro::Task<void> fetchChosenBackgroundImage(QString url);
    void beginProcessingIndicator();
    void clearSessionSubscriptions();
    // Back on the start screen: the heaps give the session's freed memory
    // back to the system a little later, off the GUI thread.
    void returnSessionMemorySoon();
    static constexpr int sessionMemoryReturnDelay = 1500;   // ms
    void clearAiGeneration();
    // The AI step (BoothViewModelAiPhoto.cpp): the shot to the service and
    // its answer made the session's result.
    QCoro::Task<void> generateAiPhoto(QImage image);
    // Sends the first shot again from a task of its own (reroll, retry).
    void regenerateAiPhotoFromFirstShot();
    void finishAiPhoto(const QImage& image, const RemoteAiPrompt& prompt);
    void finishAiCardsPhoto(const QImage& image);
    // The fixed card two AI pictures are laid on side by side.
    RemoteTemplate aiCardsTemplate() const;
    // After the post-capture survey: the sharing survey or the share screen.
    void proceedToShareOrSurvey();

    // The capture (BoothViewModelCapture.cpp).
    struct ShotEffectPlan;
    void performCapture();
    void beginModeRecording();

    // Recording (BoothViewModelRecording.cpp).
    using RecordingCompletion = std::function<void(std::optional<QUrl>)>;
    void beginBoomerangRecording();
    void beginPlainVideoRecording();
    void beginSlowMo360Recording();
    void beginRecording(qint64 seconds, bool slowMotion, RecordingCompletion completion);
    void sendDSLRVideoExposure();
    void startRecordingTimer(bool dslr);
    void setRecordingTone(bool on);
    void boomerangRecorded(std::optional<QUrl> file, quint64 generation);
    void plainVideoRecorded(std::optional<QUrl> file, quint64 generation);
    void slowMo360Recorded(std::optional<QUrl> file, quint64 generation);
    // The clip becomes the session's result: preview, review or accept.
    void finishRecordedCapture(const QUrl& file, bool boomerang);
    // A recording that cannot go on: the log line, then the start screen.
    void abandonRecording(const QString& logLine);
    void startPostProcessingWatchdog(quint64 generation);
    void stopRecordingWatchdogs();
    // The overlay of a boomerang or video message (BoothViewModelVideoOverlay.cpp);
    // `completion` is called once, on the GUI thread, with a playable file.
    void applyVideoOverlay(const QString& kind, std::optional<QString> frameId, std::optional<QString> png,
                           const QUrl& clip, std::function<void(QUrl)> completion);
    void performShutterCapture(bool endAutoFlash);
    void receiveCapturedImage(std::optional<QImage> image, quint64 generation);
    QCoro::Task<void> runShotEffects(QImage image, std::shared_ptr<const ShotEffectPlan> plan, quint64 generation);
    void completeCapturedShot(QImage image);
    void showCapturedPhotoThenContinue(const QImage& image);
    void finishCapturing();
    QCoro::Task<void> composeLocalLayout();
    void playCue(SoundCue cue);
    // False, with a debug line naming `step`, when a newer capture began.
    bool isCurrentCapture(quint64 generation, const char* step) const;
    void bumpCaptureGeneration();

    // Composing (BoothViewModelCompose.cpp).
    // The pictures a template draws: its background picture, then every
    // "image" element's source, in element order.
    static QStringList templateImageURLs(const RemoteTemplate& design);
    QCoro::Task<void> composeWithRemoteTemplate(RemoteTemplate design, QList<QImage> shots, bool skipReview);
    QCoro::Task<void> computeGifVariantIfNeeded();
    QCoro::Task<void> finishGifCapture(QList<QImage> frames);
    // The event's GIF overlay over the frames (at `outputSize`, else the GIF
    // output size): the template's GIF layout when it gives one, else the
    // overlay template or picture, each with its animated overlay first.
    QCoro::Task<QList<QImage>> applyGifOverlay(QList<QImage> frames, std::optional<QSize> outputSize);

    // Review, filter and stickers (BoothViewModelFilters.cpp).
    void acceptCapture();
    bool shouldShowFilterPicker() const;
    bool shouldAutoApplyFilter() const;
    QCoro::Task<void> applyFilterAndContinue(RemoteFilter filter);
    QCoro::Task<void> applyAutoFilterThenContinue();
    void continueAfterFilterStep();
    QCoro::Task<void> applyStickersAndFinish(QImage baseImage, QList<AppliedSticker> placed);

    // Upload hand-off (BoothViewModelUpload.cpp).
    QCoro::Task<void> finishCaptureFlow();
    QCoro::Task<void> enqueueUpload();
    UploadQueue& uploadQueue() const;

    // Opening hours and motion auto start (BoothViewModelOpeningHours.cpp).
    void applyAutoStartSchedule();
    void applyAccessWindowCheck();
    void stageChangedForMotionAutoStart();
    void refreshMotionAutoStart();
    QDateTime now() const;

    // Reports (BoothViewModelReports.cpp).
    void submitSurveyResponse(const QString& stage, const SurveyAnswers& answers);
    void reportPrintToServer();
    std::optional<QString> reportToken() const;
    static QString eventPath(const QString& eventServerID, const QString& suffix);

    // Live refresh (BoothViewModelLiveRefresh.cpp).
    QCoro::Task<void> fetchAndApplyRemoteEvent(QString eventServerID, bool forceFullFetch,
                                               std::shared_ptr<TaskCancellation> cancellation);

    // Fields that are not observed, in the order of the session's data model.
    bool m_hasManualBoothOverride = false;
    std::optional<QUuid> m_processingToken;
    std::optional<QImage> m_chosenBackgroundImage;
    qint64 m_backgroundCycleIndex = 0;
    VaClipIdSets m_usedVaClipIds;
    VaClipIds m_lastVaClipIds;
    bool m_capturedIsBoomerang = false;
    bool m_pendingAiCardsCapture = false;
    std::optional<QImage> m_aiGeneratedImage;
    bool m_didAutoPrintThisCapture = false;
    BoothSettings* m_settings;
    CameraController* m_camera;
    CaptureMode m_activeCaptureMode = CaptureMode::photo;
    bool m_pendingSkipBackgroundPicker = false;
    QList<QImage> m_capturedShots;
    std::optional<QUrl> m_originalVideoURL;
    QString m_currentSessionID;
    QTimer* m_countdownTimer = nullptr;
    QTimer* m_recordingTimer = nullptr;
    QTimer* m_recordingWatchdog = nullptr;
    QTimer* m_postProcessingWatchdog = nullptr;
    bool m_recordingToneOn = false;
    // The capture generation of the AI request under way, if any.
    std::optional<quint64> m_aiRequestGeneration;
    QList<QMetaObject::Connection> m_cancellables;
    std::unique_ptr<SlowMoAutoStartDetector> m_motionAutoStart;
    bool m_motionStartedThisTurn = false;
    bool m_motionAutoStartAllowed = false;
    QList<QMetaObject::Connection> m_settingsForwarding;
    QTimer* m_autoStartTimer = nullptr;
    QTimer* m_autoStartBoundaryTimer = nullptr;
    std::optional<DSLRPhotoSettingsSnapshot> m_lastAppliedDSLRPhotoSettings;

    // What the model was given, and the coalescing of forwarded changes.
    DSLRCameraControlling* m_dslr;
    Clock m_clock;
    APIClient* m_client;
    bool m_scheduleRunPending = false;
    int m_scheduleRunCount = 0;

    // The capture's own bookkeeping.
    UploadQueue* m_uploadQueue = nullptr;
    std::function<void(SoundCue)> m_playCue;
    std::function<void(bool)> m_recordingTone;
    std::chrono::milliseconds m_recordingGrace{60000};
    std::chrono::milliseconds m_postProcessingLimit{180000};
    quint64 m_captureGeneration = 0;
    QSet<QUuid> m_enqueuedCaptureIDs;
    static inline qint64 s_cycleCounter = 0;
};
