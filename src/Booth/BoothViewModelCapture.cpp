// The countdown before each shot, the shot from the webcam or the tethered
// camera, its effects off the GUI thread, its crop, the display between shots
// and the hand-off once the last shot is in.
//
// Worker-pool futures are awaited from named locals in this and the other
// session files: g++ 12 destroys a lambda temporary inside a co_await
// expression twice.

#include "Booth/BoothViewModel.h"

#include "Booth/CameraController.h"
#include "Booth/DSLRCameraControlling.h"
#include "Core/DebugLog.h"
#include "Media/BackgroundRemovalProcessor.h"
#include "Media/BeautyFilterProcessor.h"
#include "Media/GifOutputProcessor.h"
#include "Media/GlamProcessor.h"
#include "Media/PhotoLayoutRenderer.h"
#include "Media/TemplateCompositor.h"
#include "Media/ToneGenerator.h"
#include "Model/BoothSettings.h"
#include "Model/DeviceSettings.h"

#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

// What happens to one shot, fixed when the camera delivers it: later changes
// of the live settings never reach a shot already taken.
struct BoothViewModel::ShotEffectPlan {
    // Set only when glam is not planned, so a shot gets one of the two treatments or neither; an
    // unset value skips the filter.
    std::optional<qint64> beautyStrength;
    struct Glam {
        qint64 intensity = 0;
        bool autoTone = false;
    };
    std::optional<Glam> glam;
    struct Background {
        QString mode;
        // A copy taken with the plan, so choosing another background afterwards does not touch a
        // shot still being worked on.
        QImage image;
        qint64 smoothness = 0;
        qint64 sensitivity = 0;
    };
    std::optional<Background> background;
    // Planned separately from glam, so a shot can turn grey without any glam retouching.
    bool blackAndWhite = false;

    // True when no effect is planned; receiveCapturedImage then stores the shot at once instead of
    // starting a worker.
    bool isEmpty() const { return !beautyStrength && !glam && !background && !blackAndWhite; }
};

namespace {

// One bitmap of the camera's picture at the same point size; the picture
// itself when it has none.
QImage normalisedShot(const QImage& image) {
    // A null picture has no pixels to convert and goes back as it came.
    if (image.isNull()) return image;
    // Transparency survives only if the format can hold it, so pictures with an alpha channel get
    // the premultiplied format and the rest get plain RGB32.
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // A picture already in the wanted format is shared, not converted. A failed conversion yields
    // a null image, and the line below then falls back to the original rather than losing the
    // shot.
    QImage out = image.format() == format ? image : image.convertToFormat(format);
    return out.isNull() ? image : out;
}

}  // namespace

// Ends the current capture for work still under way. Nothing is stopped here: callbacks and
// coroutines keep the number they started with, and isCurrentCapture tells them it is out of date
// when they come back.
void BoothViewModel::bumpCaptureGeneration() { ++m_captureGeneration; }

// The check after a wait. It is a member call, so whoever resumes must first make sure the view
// model still exists, then ask this before changing session state. The step name only goes into
// the log.
bool BoothViewModel::isCurrentCapture(quint64 generation, const char* step) const {
    if (generation == m_captureGeneration) return true;
    DebugLog::log(QStringLiteral("DEBUG: ") + QLatin1String(step) +
                  QStringLiteral(" dropped — the capture it belonged to has ended"));
    return false;
}

// An installed m_playCue handler takes the cue instead of the built-in playback, not in addition
// to it.
void BoothViewModel::playCue(SoundCue cue) {
    if (m_playCue) m_playCue(cue);
    else playSoundCue(cue);
}

// --- the countdown -----------------------------------------------------------------

void BoothViewModel::beginCountdown() {
    const CaptureMode mode = m_activeCaptureMode;
    // Shot numbers start at 1. This flag picks between the longer-lived first countdown setting
    // and the one for later shots.
    const bool firstShot = m_currentShotNumber == 1;

    // Photo sessions in this mode shoot at once; other capture modes still count down even when
    // the setting is on.
    if (m_settings->roamingPhotographerMode() && mode == CaptureMode::photo) {
        setCountdownValue(0);
        performCapture();
        return;
    }
    // Later GIF frames without a countdown are spaced by the frame delay instead. The first frame
    // does not come through here, so it still gets its own countdown.
    if (mode == CaptureMode::gif && !firstShot && m_settings->gifCountdownSeconds() <= 0) {
        setCountdownValue(0);
        const qint64 pause = m_settings->gifFrameDelayMs();
        const quint64 generation = m_captureGeneration;
        QPointer<BoothViewModel> self(this);
        // A negative delay is raised to 0. The shot belongs to the session that scheduled it: if
        // the generation moved on during the pause, no picture is taken.
        QTimer::singleShot(std::chrono::milliseconds(std::max<qint64>(pause, 0)), Qt::PreciseTimer, this,
                           [self, generation] {
                               if (!self || !self->isCurrentCapture(generation, "GIF frame pause")) return;
                               self->performCapture();
                           });
        return;
    }

    // With 5 seconds for the first photo and 3 for the others, a three-shot session counts 5, 3,
    // 3. Recording modes other than boomerang have a single setting of their own.
    qint64 seconds = 0;
    switch (mode) {
    case CaptureMode::photo:
    case CaptureMode::boomerang:
    case CaptureMode::aiCards:
        seconds = firstShot ? m_settings->countdownSeconds() : m_settings->countdownSecondsOtherPhotos();
        break;
    case CaptureMode::gif:
        seconds = firstShot ? m_settings->gifCountdownFirstPhotoSeconds() : m_settings->gifCountdownSeconds();
        break;
    case CaptureMode::slowMo360:
        seconds = m_settings->slowMoCountdownSeconds();
        break;
    case CaptureMode::video:
        seconds = m_settings->videoCountdownSeconds();
        break;
    }
    setCountdownValue(seconds);
    if (m_settings->appSoundsEnabled()) playCue(DeviceSettings::shared().countdownSound());

    // A timer left from an earlier countdown would also reach performCapture, so it is stopped
    // before the new one exists. Deletion waits for the event loop, which matters if this runs
    // inside that timer's own timeout.
    if (m_countdownTimer) {
        m_countdownTimer->stop();
        m_countdownTimer->deleteLater();
    }
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(1000);
    // A start value of 3 shows 3, then 2 and 1 after one and two seconds, and shoots on the third
    // tick. Values of 0 and 1 both shoot on the first tick.
    connect(timer, &QTimer::timeout, this, [this, timer] {
        if (m_countdownValue > 1) {
            setCountdownValue(m_countdownValue - 1);
            if (m_settings->appSoundsEnabled()) playCue(DeviceSettings::shared().countdownSound());
            return;
        }
        // Stopped before the capture; otherwise the timer would fire again a second later and take
        // another picture.
        timer->stop();
        performCapture();
    });
    m_countdownTimer = timer;
    timer->start();
}

// --- the shot --------------------------------------------------------------------------

void BoothViewModel::performCapture() {
    DebugLog::log(QStringLiteral("DEBUG: performCapture() mode=") + rawValue(m_activeCaptureMode) +
                  QStringLiteral(" totalShotCount=") + QString::number(totalShotCount()) +
                  QStringLiteral(" capturedShots.count=") + QString::number(m_capturedShots.size()));
    // Slow motion, boomerang and video record a clip, while the other modes take a single still
    // per call and come back here for each further shot.
    switch (m_activeCaptureMode) {
    case CaptureMode::slowMo360:
    case CaptureMode::boomerang:
    case CaptureMode::video:
        beginModeRecording();
        return;
    case CaptureMode::photo:
    case CaptureMode::gif:
    case CaptureMode::aiCards:
        // Shown before the camera is asked. It is taken down in receiveCapturedImage when no
        // picture arrives, or in completeCapturedShot once the effects are done.
        beginProcessingIndicator();
        performShutterCapture(false);
        return;
    }
}

void BoothViewModel::performShutterCapture(bool /*endAutoFlash*/) {
    if (m_settings->appSoundsEnabled()) playCue(DeviceSettings::shared().shutterSound());
    QPointer<BoothViewModel> self(this);
    const quint64 generation = m_captureGeneration;
    // The camera may answer long after the request, so the callback holds a guarded pointer and
    // the generation of the request, not of the moment the picture arrives.
    auto callback = [self, generation](std::optional<QImage> image) {
        if (self) self->receiveCapturedImage(std::move(image), generation);
    };
    if (shouldUseTetheredDSLR()) {
        setIsCapturingFromDSLR(true);
        m_dslr->capturePhoto(std::move(callback));
        return;
    }
    m_camera->capturePhoto(std::move(callback));
}

void BoothViewModel::receiveCapturedImage(std::optional<QImage> image, quint64 generation) {
    // Done before the generation check, so the flag also clears when the picture itself is
    // dropped.
    setIsCapturingFromDSLR(false);
    if (!isCurrentCapture(generation, "captured image")) return;
    // No picture ends the session: the processing state is cleared first, then the booth returns
    // to the welcome screen without trying again.
    if (!image || image->isNull()) {
        m_processingToken.reset();
        setIsProcessingShot(false);
        setStage(BoothStage::welcome);
        return;
    }

    auto plan = std::make_shared<ShotEffectPlan>();
    const std::optional<RemoteTemplate>& t = m_settings->remoteTemplate();
    // Needs the booth setting, the template's own switch and an intensity above 0; an intensity of
    // 0 leaves room for the beauty filter below.
    if (m_settings->glamFilterEnabled() && t && t->glamEnabled && t->glamIntensity > 0)
        plan->glam = ShotEffectPlan::Glam{t->glamIntensity, t->glamAutoTone};
    if (!plan->glam && m_settings->beautyFilterEnabled()) plan->beautyStrength = m_settings->beautyFilterStrength();
    // Removal without a chosen background has nothing to put behind the guest, so the step is left
    // out of the plan.
    if (t && t->backgroundRemovalEnabled && m_chosenBackgroundImage)
        plan->background = ShotEffectPlan::Background{t->backgroundRemovalMode, *m_chosenBackgroundImage,
                                                      t->backgroundRemovalSmoothness,
                                                      t->backgroundRemovalSensitivity};
    // Does not ask for glamEnabled, so a template that only wants black and white gets it as long
    // as the booth setting is on.
    plan->blackAndWhite = m_settings->glamFilterEnabled() && t && t->glamBwOnly;
    DebugLog::log(QStringLiteral("DEBUG: background — at capture: removal=") +
                  QLatin1String(t && t->backgroundRemovalEnabled ? "true" : "false") +
                  QStringLiteral(", chosenBackgroundImage=") +
                  QLatin1String(m_chosenBackgroundImage ? "set" : "nil"));

    // Without effects the shot is stored in this same call. It is still normalised, so both paths
    // hand completeCapturedShot the same kind of bitmap.
    if (plan->isEmpty()) {
        completeCapturedShot(normalisedShot(*image));
        return;
    }
    runShotEffects(std::move(*image), std::move(plan), generation);
}

// Takes the image by value and shares the plan, because the coroutine outlives the call that
// started it.
QCoro::Task<void> BoothViewModel::runShotEffects(QImage image, std::shared_ptr<const ShotEffectPlan> plan,
                                                 quint64 generation) {
    QPointer<BoothViewModel> self(this);
    // The worker touches only its own captures, not the view model, which belongs to the GUI
    // thread and may be gone before the effects finish.
    auto effects = QtConcurrent::run([image = std::move(image), plan] {
        QImage shot = normalisedShot(image);
        if (plan->beautyStrength) shot = BeautyFilterProcessor::apply(shot, *plan->beautyStrength);
        if (plan->glam) shot = GlamProcessor::apply(shot, plan->glam->intensity, plan->glam->autoTone);
        if (plan->background) {
            DebugLog::log(QStringLiteral("DEBUG: background — applying removal mode=") + plan->background->mode);
            shot = BackgroundRemovalProcessor::apply(shot, plan->background->mode, plan->background->image,
                                                     plan->background->smoothness, plan->background->sensitivity);
        }
        // Last in the chain, so the replaced background turns grey together with the guest.
        if (plan->blackAndWhite) shot = GlamProcessor::blackAndWhite(shot);
        return shot;
    });
    QImage result = co_await effects;
    if (!self || !self->isCurrentCapture(generation, "shot effects")) co_return;
    self->completeCapturedShot(std::move(result));
}

// --- storing the shot ---------------------------------------------------------------

void BoothViewModel::completeCapturedShot(QImage image) {
    m_processingToken.reset();
    setIsProcessingShot(false);

    std::optional<QImage> cropped;
    if (m_activeCaptureMode == CaptureMode::gif) {
        const QSize size = GifOutputProcessor::size(m_settings->gifOutputSize());
        // GIF frames are cropped to the shape of the output size; the height check keeps the
        // division from running on zero.
        if (size.height() > 0) cropped = TemplateCompositor::croppedToAspect(image, double(size.width()) / size.height());
    } else if (const std::optional<RemoteTemplate>& t = m_settings->remoteTemplate()) {
        // Slots count from 0 and shots from 1, so shot 2 is cropped for slot 1. A reshoot uses the
        // slot of the picture it replaces.
        const qint64 slot = m_reshootTargetIndex ? *m_reshootTargetIndex : m_currentShotNumber - 1;
        cropped = TemplateCompositor::croppedToMatchTemplate(image, *t, slot);
    }
    // When no crop could be made, the uncropped picture is kept.
    if (cropped && !cropped->isNull()) image = std::move(*cropped);

    if (m_reshootTargetIndex && *m_reshootTargetIndex >= 0 && *m_reshootTargetIndex < m_capturedShots.size()) {
        const qsizetype index = qsizetype(*m_reshootTargetIndex);
        // The index was copied above, because this clears the member it came from.
        setReshootTargetIndex(std::nullopt);
        m_capturedShots[index] = image;
        QList<QImage> previews = m_capturedShotsPreview;
        // The preview list is checked on its own, since it may be shorter than the list of shots.
        if (index < previews.size()) previews[index] = image;
        setCapturedShotsPreview(previews);
        // A reshoot replaces one picture of a finished set, so the session goes straight back to
        // composing.
        finishCapturing();
        return;
    }

    m_capturedShots.append(image);
    QList<QImage> previews = m_capturedShotsPreview;
    previews.append(image);
    setCapturedShotsPreview(previews);
    if (m_capturedShots.size() < totalShotCount()) {
        // Raised before the next countdown starts, since beginCountdown picks its length by this
        // number. With 3 shots in total, storing the first makes it 2.
        setCurrentShotNumber(m_currentShotNumber + 1);
        showCapturedPhotoThenContinue(image);
        return;
    }
    finishCapturing();
}

void BoothViewModel::showCapturedPhotoThenContinue(const QImage& image) {
    // In these three cases no timer is started: the picture stays up until
    // continueAfterShotDisplay is called.
    if (m_settings->roamingPhotographerMode() ||
        (m_settings->virtualAttendantEnabled() && !m_settings->vaAfterCaptureClips().isEmpty()) ||
        m_settings->tapToContinueBetweenPhotos()) {
        setJustCapturedPreview(image);
        return;
    }
    const qint64 seconds = m_activeCaptureMode == CaptureMode::gif ? m_settings->gifPhotoReviewSeconds()
                                                                   : m_settings->displayEachPhotoSeconds();
    // No display time means no preview at all; the next countdown begins immediately.
    if (seconds <= 0) {
        beginCountdown();
        return;
    }
    setJustCapturedPreview(image);
    QPointer<BoothViewModel> self(this);
    const quint64 generation = m_captureGeneration;
    // The cap of one day is 86,400,000 milliseconds, which still fits a 32-bit timer interval; a
    // larger setting could overflow it.
    QTimer::singleShot(std::chrono::seconds(std::min<qint64>(seconds, 24 * 3600)), this, [self, generation] {
        if (!self || !self->isCurrentCapture(generation, "shot display")) return;
        self->setJustCapturedPreview(std::nullopt);
        self->beginCountdown();
    });
}

void BoothViewModel::continueAfterShotDisplay() {
    setJustCapturedPreview(std::nullopt);
    beginCountdown();
}

// --- the end of the capture ----------------------------------------------------------

void BoothViewModel::finishCapturing() {
    DebugLog::log(QStringLiteral("DEBUG: finishCapturing() mode=") + rawValue(m_activeCaptureMode) +
                  QStringLiteral(" capturedShots.count=") + QString::number(m_capturedShots.size()));
    // The order of these checks decides the route: an AI session goes to the service even when a
    // template is set, and a GIF session is handled before the photo template.
    if (m_isAiCapture) {
        // The AI step takes the first shot from here.
        if (m_capturedShots.isEmpty()) {
            setStage(BoothStage::welcome);
            return;
        }
        // The stage must be set before the call, because generateAiPhoto returns without a request
        // in any other stage.
        setStage(BoothStage::generatingAiPhoto);
        generateAiPhoto(m_capturedShots.first());
        return;
    }
    if (m_activeCaptureMode == CaptureMode::gif) {
        setStage(BoothStage::composing);
        finishGifCapture(m_capturedShots);
        return;
    }
    if (const std::optional<RemoteTemplate>& t = m_settings->remoteTemplate()) {
        setStage(BoothStage::composing);
        composeWithRemoteTemplate(*t, m_capturedShots, false);
        return;
    }

    // composeLocalLayout falls back to the last shot, so it must not be entered with an empty
    // list.
    if (m_capturedShots.isEmpty()) {
        setStage(BoothStage::welcome);
        return;
    }
    composeLocalLayout();
}

QCoro::Task<void> BoothViewModel::composeLocalLayout() {
    QPointer<BoothViewModel> self(this);
    const quint64 generation = m_captureGeneration;
    // Shots and settings are copied on the GUI thread before the worker starts, so the drawing
    // does not read the view model.
    const QList<QImage> shots = m_capturedShots;
    const PhotoLayoutID layout = m_settings->photoLayout();
    const QString orientation = m_settings->screenOrientation();
    auto drawing = QtConcurrent::run([shots, layout, orientation] {
        std::optional<QImage> drawn = PhotoLayoutRenderer::compose(shots, layout, orientation);
        // If the layout cannot be drawn, the guest still gets the last shot.
        return drawn && !drawn->isNull() ? *drawn : shots.last();
    });
    QImage result = co_await drawing;
    if (!self || !self->isCurrentCapture(generation, "local layout")) co_return;
    setCapturedMedia(CapturedMedia(MediaKind::photo(std::move(result)), QDateTime::currentDateTimeUtc()));
    computeGifVariantIfNeeded();
    if (m_settings->disableLooksGoodScreen()) acceptCapture();
    else setStage(BoothStage::review);
}

// --- derived values --------------------------------------------------------------------

double BoothViewModel::gifFrameDelay() const {
    const QString& speed = m_settings->gifBoomerangPlaybackSpeed();
    if (speed == QLatin1String("slow")) return 0.5;
    if (speed == QLatin1String("fast")) return 0.15;
    return 0.3;
}

// Runs the other way from gifFrameDelay: here the slow setting gives the smaller number. Unknown
// settings give 1.0, which leaves the speed as it is.
double BoothViewModel::boomerangSpeedMultiplier() const {
    const QString& speed = m_settings->gifBoomerangPlaybackSpeed();
    if (speed == QLatin1String("slow")) return 0.6;
    if (speed == QLatin1String("fast")) return 1.5;
    return 1.0;
}
