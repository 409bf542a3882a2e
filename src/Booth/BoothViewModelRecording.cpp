// The moving capture modes: a boomerang, a video message or a slow-motion
// clip is recorded on the webcam or the tethered camera, processed off the
// GUI thread and handed over as the session's result.
//
// Every step checks the capture generation: a recording or a result of a
// session that was cancelled (or that gave up) changes nothing.

#include "Booth/BoothViewModel.h"
#include "Booth/BoothVideoOverlay.h"

#include "Booth/CameraController.h"
#include "Booth/DSLRCameraControlling.h"
#include "Core/DebugLog.h"
#include "Media/BoomerangEncoder.h"
#include "Media/BoomerangTail.h"
#include "Media/DSLRMovieRotator.h"
#include "Media/GifOutputProcessor.h"
#include "Media/SlowMo360Processor.h"
#include "Media/ToneGenerator.h"
#include "Media/VideoMessageTail.h"
#include "Media/VideoThumbnailGenerator.h"
#include "Model/BoothSettings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cmath>

namespace BoothCameraSettings {
// Defined with the camera settings.
void sendDSLRExposure(DSLRCameraControlling& dslr, const BoothViewModel::DSLRPhotoSettingsSnapshot& values);
}  // namespace BoothCameraSettings

namespace BoothRecording {

// Options of the re-encoding after the boomerang encoder and of a video
// message's processing: real time, no overlays of the processor's own, the
// output size of the mode's preset.
SlowMo360Processor::Options sizedOptions(const QString& preset, qint64 qualityMbps) {
    // The mode-specific builders below start from these values and add just what their mode needs;
    // fields not set here keep the defaults of the Options type.
    SlowMo360Processor::Options options;
    const QSize size = GifOutputProcessor::size(preset);
    options.outputWidth = size.width();
    options.outputHeight = size.height();
    options.qualityMbps = qualityMbps;
    return options;
}

SlowMo360Processor::Options boomerangOptions(const BoothSettings& settings) {
    return sizedOptions(settings.gifOutputSize(), settings.videoQualityMbps());
}

SlowMo360Processor::Options plainVideoOptions(const BoothSettings& settings) {
    SlowMo360Processor::Options options = sizedOptions(settings.videoOutputSize(), settings.videoQualityMbps());
    // The flip is set here and not for the boomerang, whose re-encoding takes just size and
    // quality.
    options.introVideoURL = settings.videoIntroUrl();
    options.outroVideoURL = settings.videoOutroUrl();
    options.flipHorizontally = settings.videoFlipCapture();
    return options;
}

SlowMo360Processor::Options slowMo360Options(const BoothSettings& settings) {
    SlowMo360Processor::Options options;
    // Slow motion builds its options from its own settings and does not go through sizedOptions():
    // the width and height are given directly, not as a preset. The overlays and the soundtrack
    // are also given to the processor, so this mode has no overlay step of its own afterwards.
    for (const RemoteSlowMoTimelineClip& clip : settings.slowMoTimelineClips())
        options.timelineClips.append(SlowMoTimelineClip{clip.durationSeconds, clip.speed});
    options.reverseBoomerang = settings.slowMoReverseBoomerang();
    options.introVideoURL = settings.slowMoIntroVideoUrl();
    options.outroVideoURL = settings.slowMoOutroVideoUrl();
    options.imageOverlayURL = settings.slowMoImageOverlayUrl();
    options.animatedOverlayURL = settings.slowMoAnimatedOverlayUrl();
    options.soundtrackURL = settings.slowMoSoundtrackUrl();
    options.outputWidth = settings.slowMoOutputWidth();
    options.outputHeight = settings.slowMoOutputHeight();
    options.qualityMbps = settings.slowMoQualityMbps();
    return options;
}

// An intermediate clip whose next step has its own file.
void removeIntermediateClip(const QUrl& url) {
    // A URL that is not a local file is left alone. The result of the removal is not looked at,
    // since a leftover clip must not stop the session.
    if (url.isLocalFile()) QFile::remove(url.toLocalFile());
}

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The DSLR's movie turned by the camera's rotation, then handed on; the
// rotator gives back the file itself when turning fails.
QCoro::Task<void> rotateDSLRMovie(QUrl file, qint64 degrees, std::function<void(std::optional<QUrl>)> handler) {
    QCoro::Task<QUrl> rotation = DSLRMovieRotator::rotated(file, degrees);
    const QUrl turned = co_await std::move(rotation);
    // When the rotator hands back the same file, that file is the result and must stay; otherwise
    // the unturned movie has no further use.
    if (turned != file) removeIntermediateClip(file);
    handler(turned);
}

}  // namespace BoothRecording

// Whole seconds are needed for the countdown, so a fraction is rounded up: 12.2 becomes 13. The
// value is clamped before it is converted, which bounds it to 0 to 3600, and a value that is not
// finite gives 0.
qint64 BoothViewModel::slowMoRecordingSeconds() const {
    const double seconds = m_settings->slowMoRecordingSeconds();
    if (!std::isfinite(seconds)) return 0;
    return qint64(std::ceil(std::clamp(seconds, 0.0, 3600.0)));
}

void BoothViewModel::beginModeRecording() {
    switch (m_activeCaptureMode) {
    case CaptureMode::boomerang:
        beginBoomerangRecording();
        return;
    case CaptureMode::video:
        beginPlainVideoRecording();
        return;
    case CaptureMode::slowMo360:
        beginSlowMo360Recording();
        return;
    // These modes record no clip. With no default label, a compiler can warn when a mode is added
    // to the enum and not handled here.
    case CaptureMode::photo:
    case CaptureMode::gif:
    case CaptureMode::aiCards:
        return;
    }
}

void BoothViewModel::beginBoomerangRecording() {
    // The generation is taken when the recording starts and travels with the callback through the
    // processing steps. Reading it only when the file arrives would make a clip of a cancelled
    // session look current.
    QPointer<BoothViewModel> self(this);
    const quint64 generation = m_captureGeneration;
    beginRecording(m_settings->boomerangRecordingSeconds(), false, [self, generation](std::optional<QUrl> file) {
        if (self) self->boomerangRecorded(std::move(file), generation);
    });
}

void BoothViewModel::beginPlainVideoRecording() {
    // Clears the original of an earlier video message, so that it cannot be taken for this
    // session's.
    m_originalVideoURL.reset();
    QPointer<BoothViewModel> self(this);
    const quint64 generation = m_captureGeneration;
    beginRecording(m_settings->videoLengthSeconds(), false, [self, generation](std::optional<QUrl> file) {
        if (self) self->plainVideoRecorded(std::move(file), generation);
    });
}

void BoothViewModel::beginSlowMo360Recording() {
    QPointer<BoothViewModel> self(this);
    const quint64 generation = m_captureGeneration;
    // The slowMotion argument only reaches the log line in beginRecording(); the tone is decided
    // by the active capture mode.
    beginRecording(slowMoRecordingSeconds(), true, [self, generation](std::optional<QUrl> file) {
        if (self) self->slowMo360Recorded(std::move(file), generation);
    });
}

// --- the recording ---------------------------------------------------------------------

void BoothViewModel::sendDSLRVideoExposure() {
    BoothCameraSettings::sendDSLRExposure(*m_dslr, {m_settings->videoIsoMode(), m_settings->videoIsoValue(), m_settings->videoShutterSpeed(),
                                                   m_settings->videoAperture(), m_settings->videoWhiteBalance()});
    // ISO always went out: the photo values must be sent again afterwards.
    m_lastAppliedDSLRPhotoSettings.reset();
}

// Runs one recording from the exposure to the file. Three things run side by side: the camera, the
// countdown that tells it to stop, and a watchdog for a camera that never answers. They meet in
// resultHandler, which passes the first answer to completion, or an empty one if no file came. The
// mode's completion then decides whether to process the clip or give up.
void BoothViewModel::beginRecording(qint64 seconds, bool slowMotion, RecordingCompletion completion) {
    using BoothRecording::boolText;
    const bool dslr = shouldUseTetheredDSLR();
    DebugLog::log(QStringLiteral("DEBUG: beginRecording(seconds:") + QString::number(seconds) +
                  QStringLiteral(" slowMotion:") + boolText(slowMotion) + QStringLiteral(") camera.isRunning=") +
                  boolText(m_camera->isRunning()) + QStringLiteral(" useTetheredDSLR=") + boolText(dslr));
    // The video exposure goes out before the recording starts; resultHandler calls
    // applyCameraSettings() afterwards to bring the photo values back.
    if (dslr && m_dslr->isReadyForCapture()) sendDSLRVideoExposure();

    setStage(BoothStage::recordingVideo);
    setIsFinalizingRecording(false);
    // A tethered camera takes time to begin, so the preparing state lasts until
    // startRecordingTimer() ends it. The webcam path starts its countdown at once.
    setIsPreparingToRecord(dslr);
    setRecordingSecondsRemaining(seconds);

    // A video message gets no tone. The outcome is remembered so that resultHandler ends the tone
    // just when this recording asked for it.
    const bool toneStarted = m_settings->recordingToneEnabled() &&
                             (m_activeCaptureMode == CaptureMode::slowMo360 ||
                              m_activeCaptureMode == CaptureMode::boomerang);
    if (toneStarted) setRecordingTone(true);

    // A countdown or watchdog left over from an earlier recording would otherwise stop or abandon
    // this one.
    if (m_recordingTimer) m_recordingTimer->stop();
    stopRecordingWatchdogs();

    QPointer<BoothViewModel> self(this);
    const quint64 generation = m_captureGeneration;
    auto timerStart = [self, dslr, generation] {
        if (!self || generation != self->m_captureGeneration) return;
        self->startRecordingTimer(dslr);
    };
    // Called once: by the camera, or by the watchdog when the camera stays
    // silent (a file arriving after that is dropped).
    auto answered = std::make_shared<bool>(false);
    auto resultHandler = [self, dslr, toneStarted, generation, answered,
                          completion = std::move(completion)](std::optional<QUrl> file) {
        if (*answered) {
            if (file) DebugLog::log(QStringLiteral("DEBUG: recording arrived after the session gave up on it"));
            return;
        }
        *answered = true;
        if (!self) return;
        // The clean-up below is skipped for an ended capture, because the watchdog, the tone and
        // the camera settings may by now belong to the next one.
        if (generation != self->m_captureGeneration) {
            DebugLog::log(QStringLiteral("DEBUG: recording dropped — the capture it belonged to has ended"));
            return;
        }
        if (self->m_recordingWatchdog) self->m_recordingWatchdog->stop();
        if (toneStarted) self->setRecordingTone(false);
        if (dslr) self->applyCameraSettings();
        DebugLog::log(QStringLiteral("DEBUG: startRecording completion fired, url=") +
                      (file ? file->toString(QUrl::FullyEncoded) : QStringLiteral("nil")));
        completion(std::move(file));
    };

    // The file must arrive within the clip's length and the grace period.
    m_recordingWatchdog = m_recordingWatchdog ? m_recordingWatchdog : new QTimer(this);
    m_recordingWatchdog->setSingleShot(true);
    // The timer is reused from recording to recording. Without dropping the old connection, a
    // timeout would also run the handlers of earlier recordings.
    m_recordingWatchdog->disconnect(this);
    connect(m_recordingWatchdog, &QTimer::timeout, this, [this, resultHandler, dslr] {
        DebugLog::log(QStringLiteral("DEBUG: recording watchdog — no file from the camera in time, giving up"));
        if (m_recordingTimer) m_recordingTimer->stop();
        if (dslr) m_dslr->stopRecording();
        else if (m_camera->isRecording()) m_camera->stopRecording();
        // The empty answer takes the normal route through completion, whose missing-file branch
        // returns the booth to the welcome stage.
        resultHandler(std::nullopt);
    });
    // A clip of 10 seconds gets 10,000 ms plus the grace period, counted from here and not from
    // the moment the camera starts. Turning a DSLR movie happens before resultHandler is called,
    // so it uses up the same time.
    m_recordingWatchdog->start(std::chrono::milliseconds(std::max<qint64>(seconds, 0) * 1000) + m_recordingGrace);

    if (!dslr) {
        timerStart();
        m_camera->startRecording(resultHandler);
        return;
    }
    auto rotationStep = [self, resultHandler](std::optional<QUrl> file) {
        // An empty result or a rotation of zero goes straight on. Otherwise the movie is turned
        // first and the handler receives the turned file.
        const int degrees = self ? self->m_dslr->rotationDegrees() : 0;
        if (!file || degrees == 0) {
            resultHandler(std::move(file));
            return;
        }
        BoothRecording::rotateDSLRMovie(*file, degrees, resultHandler);
    };
    // The countdown is handed to the camera as its start callback, so that the time the camera
    // needs to get going is not taken from the clip.
    m_dslr->startRecording(timerStart, rotationStep);
}

// Starts the visible countdown, which also ends the recording. The old timer is stopped before it
// is deleted later, so it cannot tick once more in between.
void BoothViewModel::startRecordingTimer(bool dslr) {
    setIsPreparingToRecord(false);
    if (m_recordingTimer) {
        m_recordingTimer->stop();
        m_recordingTimer->deleteLater();
    }
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, [this, timer, dslr] {
        // With 3 seconds the ticks show 2 and 1, and the third one stops the camera, which makes
        // three seconds in all. A length of zero still records until the first tick, about one
        // second.
        if (m_recordingSecondsRemaining > 1) {
            setRecordingSecondsRemaining(m_recordingSecondsRemaining - 1);
            return;
        }
        timer->stop();
        // Stopping only asks the camera to finish; the clip itself comes later through
        // resultHandler. Until then the finalizing state is shown and the recording watchdog keeps
        // running.
        setIsFinalizingRecording(true);
        DebugLog::log(QStringLiteral("DEBUG: recording timer elapsed, calling stopRecording()"));
        if (dslr) m_dslr->stopRecording();
        else m_camera->stopRecording();
    });
    m_recordingTimer = timer;
    timer->start();
}

void BoothViewModel::setRecordingTone(bool on) {
    // Repeated calls with the same state do nothing, so abandonRecording() may switch the tone off
    // without knowing whether it was on.
    if (on == m_recordingToneOn) return;
    m_recordingToneOn = on;
    // A handler set in m_recordingTone takes the place of the built-in tone generator.
    if (m_recordingTone) m_recordingTone(on);
    else if (on) ToneGenerator::shared().playLooping(880, 0.5, 0.5f);
    else ToneGenerator::shared().stopLooping();
}

// The common way out when a recording or its processing fails: timers, tone and flags are reset
// before the welcome stage is set, so that nothing of the old session is left running there.
void BoothViewModel::abandonRecording(const QString& logLine) {
    DebugLog::log(logLine);
    stopRecordingWatchdogs();
    if (m_recordingTimer) m_recordingTimer->stop();
    setRecordingTone(false);
    setIsFinalizingRecording(false);
    setIsPreparingToRecord(false);
    setStage(BoothStage::welcome);
}

// Limits the processing of a clip after the recording watchdog has done its part.
// finishRecordedCapture() and abandonRecording() stop it again; the generation test covers a
// timeout that belongs to an earlier capture.
void BoothViewModel::startPostProcessingWatchdog(quint64 generation) {
    m_postProcessingWatchdog = m_postProcessingWatchdog ? m_postProcessingWatchdog : new QTimer(this);
    m_postProcessingWatchdog->setSingleShot(true);
    m_postProcessingWatchdog->disconnect(this);
    connect(m_postProcessingWatchdog, &QTimer::timeout, this, [this, generation] {
        if (generation != m_captureGeneration) return;
        // Results still under way belong to a capture that has ended.
        bumpCaptureGeneration();
        abandonRecording(QStringLiteral("DEBUG: recording post-processing took too long, reverting to welcome"));
    });
    m_postProcessingWatchdog->start(m_postProcessingLimit);
}

void BoothViewModel::stopRecordingWatchdogs() {
    if (m_recordingWatchdog) m_recordingWatchdog->stop();
    if (m_postProcessingWatchdog) m_postProcessingWatchdog->stop();
}

// --- the three modes' completions -------------------------------------------------------

void BoothViewModel::boomerangRecorded(std::optional<QUrl> file, quint64 generation) {
    // The generation is tested before the missing file is. The other way round, a late failure of
    // an old session would throw the current one back to the welcome stage.
    if (!isCurrentCapture(generation, "boomerang recording")) return;
    if (!file) {
        abandonRecording(QStringLiteral("DEBUG: boomerang source recording FAILED, reverting to welcome"));
        return;
    }
    startPostProcessingWatchdog(generation);

    // Step by step: the encoder's loop, re-encoded to the output size, then
    // the overlay step. Taken for an overlay movie, and when the single pass
    // below fails (its failures are then logged here as they happen).
    void (*stepByStep)(QPointer<BoothViewModel>, quint64, QUrl) = [](QPointer<BoothViewModel> self,
                                                                     quint64 generation, QUrl source) {
        // Both callers have tested self just before and call without waiting in between, so it is
        // used here unchecked. The callbacks below run later and test it again.
        BoomerangEncoder::encode(source, self->boomerangSpeedMultiplier(),
                                 double(self->m_settings->videoQualityMbps()),
                                 [self, generation, source](std::optional<QUrl> encoded) {
            if (!self || !self->isCurrentCapture(generation, "boomerang encoding")) return;
            if (!encoded) {
                self->abandonRecording(QStringLiteral("DEBUG: BoomerangEncoder FAILED, reverting to welcome"));
                return;
            }
            // The source can go only now: the encoder needed it until this point, and the next
            // step reads the encoded clip.
            BoothRecording::removeIntermediateClip(source);
            const QUrl boomerang = *encoded;
            SlowMo360Processor::process(boomerang, BoothRecording::boomerangOptions(*self->m_settings),
                                        [self, generation, boomerang](std::optional<QUrl> processed) {
                if (!self || !self->isCurrentCapture(generation, "boomerang re-encoding")) return;
                // A failed re-encoding keeps the encoded boomerang.
                const QUrl clip = processed.value_or(boomerang);
                if (processed) BoothRecording::removeIntermediateClip(boomerang);
                self->applyVideoOverlay(QStringLiteral("boomerang"),
                                        self->m_settings->boomerangOverlayTemplateId(),
                                        self->m_settings->boomerangOverlayUrl(), clip,
                                        [self, generation, clip](QUrl result) {
                    if (!self || !self->isCurrentCapture(generation, "boomerang overlay")) return;
                    // An overlay step that gives back the same URL has made no new file, and
                    // deleting the clip then would delete the result.
                    if (result != clip) BoothRecording::removeIntermediateClip(clip);
                    self->finishRecordedCapture(result, true);
                });
            });
        });
    };

    // In one pass: the overlay is chosen for the re-encoded size first, then
    // the recording is decoded once and the loop, scaled and overlaid, is
    // written once. The result is the one the steps give.
    auto onePass = [](QPointer<BoothViewModel> self, quint64 generation, QUrl source,
                      void (*stepByStep)(QPointer<BoothViewModel>, quint64, QUrl)) -> QCoro::Task<void> {
        // The options are copied out of the settings before the wait, so the overlay is chosen for
        // the same size the clip is written in, even if the settings change meanwhile.
        const SlowMo360Processor::Options sized = BoothRecording::boomerangOptions(*self->m_settings);
        const QSize size(int(sized.outputWidth), int(sized.outputHeight));
        QCoro::Task<std::optional<ModeOverlayCompositor::TemplateOverlay>> choosing = BoothVideoOverlay::choose(
            self, self->m_settings, QStringLiteral("boomerang"), self->m_settings->boomerangOverlayTemplateId(),
            self->m_settings->boomerangOverlayUrl(), QSizeF(size));
        const std::optional<ModeOverlayCompositor::TemplateOverlay> overlay = co_await std::move(choosing);
        if (!self || !self->isCurrentCapture(generation, "boomerang overlay")) co_return;
        // The single pass takes just a still picture, so an animated overlay goes the long way.
        if (overlay && overlay->animatedURL) {
            stepByStep(self, generation, source);
            co_return;
        }
        BoomerangTail::Options options;
        options.speedMultiplier = self->boomerangSpeedMultiplier();
        options.outputSize = size;
        options.qualityMbps = sized.qualityMbps;
        if (overlay && overlay->still) options.still = *overlay->still;
        BoomerangTail::run(source, options, [self, generation, source, stepByStep](std::optional<QUrl> result) {
            if (!self || !self->isCurrentCapture(generation, "boomerang encoding")) return;
            // The source has not been deleted yet, which is what lets the steps start over from
            // it.
            if (!result) {
                stepByStep(self, generation, source);
                return;
            }
            BoothRecording::removeIntermediateClip(source);
            self->finishRecordedCapture(*result, true);
        });
    };
    // The lambda captures nothing and gets everything as arguments. Its coroutine may still be
    // waiting when this function returns and the lambda is gone; arguments passed by value live on
    // in the coroutine's frame, captures would not.
    onePass(QPointer<BoothViewModel>(this), generation, *file, stepByStep);
}

void BoothViewModel::plainVideoRecorded(std::optional<QUrl> file, quint64 generation) {
    if (!isCurrentCapture(generation, "video recording")) return;
    if (!file) {
        abandonRecording(QStringLiteral("DEBUG: plain video source recording FAILED, reverting to welcome"));
        return;
    }
    const QUrl source = *file;
    // A set m_originalVideoURL has two effects: the unprocessed recording is kept for the upload,
    // and the steps below do not delete it.
    if (m_settings->videoSaveOriginal()) m_originalVideoURL = source;
    else m_originalVideoURL.reset();
    setStage(BoothStage::composing);
    startPostProcessingWatchdog(generation);

    // Step by step: the processor's stages (intro and outro joined on), then
    // the overlay step. Taken for an animated overlay, and when the single
    // pass below fails.
    void (*stepByStep)(QPointer<BoothViewModel>, quint64, QUrl) = [](QPointer<BoothViewModel> self,
                                                                     quint64 generation, QUrl source) {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        SlowMo360Processor::process(source, BoothRecording::plainVideoOptions(*self->m_settings),
                                    [self, generation, source, clock](std::optional<QUrl> processed) {
            // Restarting the clock here makes the later overlay message count the overlay alone.
            DebugLog::log(QStringLiteral("DEBUG: video message processing took %1 ms").arg(clock->restart()));
            if (!self || !self->isCurrentCapture(generation, "video processing")) return;
            if (!processed) {
                DebugLog::log(QStringLiteral(
                    "DEBUG: plain video processing FAILED, falling back to the unprocessed recording"));
                // The recording itself becomes the result here, so it must not be named as a
                // separate original as well.
                self->m_originalVideoURL.reset();
                self->finishRecordedCapture(source, false);
                return;
            }
            // The unprocessed recording is only kept when it is uploaded too.
            if (!self->m_originalVideoURL) BoothRecording::removeIntermediateClip(source);
            const QUrl clip = *processed;
            self->applyVideoOverlay(QStringLiteral("video"), self->m_settings->videoOverlayTemplateId(),
                                    self->m_settings->videoOverlayUrl(), clip,
                                    [self, generation, clip, clock](QUrl result) {
                DebugLog::log(QStringLiteral("DEBUG: video message overlay took %1 ms").arg(clock->elapsed()));
                if (!self || !self->isCurrentCapture(generation, "video overlay")) return;
                if (result != clip) BoothRecording::removeIntermediateClip(clip);
                self->finishRecordedCapture(result, false);
            });
        });
    };

    // With an intro or outro, the processor's stages with the still drawn as
    // it writes its last one. Taken when the single pass below fails.
    void (*joinedStepByStep)(QPointer<BoothViewModel>, quint64, QUrl, QImage) =
        [](QPointer<BoothViewModel> self, quint64 generation, QUrl source, QImage still) {
        // The overlay has already been chosen by the single pass and is passed in as a picture, so
        // it is not chosen a second time. There is no separate overlay step afterwards: the
        // processor's result is finished.
        SlowMo360Processor::Options sized = BoothRecording::plainVideoOptions(*self->m_settings);
        sized.finalStill = still;
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        SlowMo360Processor::process(source, sized, [self, generation, source, started](std::optional<QUrl> processed) {
            DebugLog::log(QStringLiteral("DEBUG: video message processing with its overlay took %1 ms")
                              .arg(started->elapsed()));
            if (!self || !self->isCurrentCapture(generation, "video processing")) return;
            if (!processed) {
                DebugLog::log(QStringLiteral(
                    "DEBUG: plain video processing FAILED, falling back to the unprocessed recording"));
                self->m_originalVideoURL.reset();
                self->finishRecordedCapture(source, false);
                return;
            }
            // The unprocessed recording is only kept when it is uploaded too.
            if (!self->m_originalVideoURL) BoothRecording::removeIntermediateClip(source);
            self->finishRecordedCapture(*processed, false);
        });
    };

    // The overlay is chosen for the output size first. Unless it is animated,
    // the recording is then decoded once and written once, framed and
    // overlaid, its sound copied, with the intro and outro joined on in the
    // same pass. The result is the one the steps give.
    auto onePass = [](QPointer<BoothViewModel> self, quint64 generation, QUrl source,
                      void (*stepByStep)(QPointer<BoothViewModel>, quint64, QUrl),
                      void (*joinedStepByStep)(QPointer<BoothViewModel>, quint64, QUrl, QImage)) -> QCoro::Task<void> {
        // From here on the sizes and clip addresses come from this copy, so the two downloads
        // below can follow each other without touching the view model between the waits.
        const SlowMo360Processor::Options sized = BoothRecording::plainVideoOptions(*self->m_settings);
        const QSize size(int(sized.outputWidth), int(sized.outputHeight));
        QElapsedTimer clock;
        clock.start();
        QCoro::Task<std::optional<ModeOverlayCompositor::TemplateOverlay>> choosing = BoothVideoOverlay::choose(
            self, self->m_settings, QStringLiteral("video"), self->m_settings->videoOverlayTemplateId(),
            self->m_settings->videoOverlayUrl(), QSizeF(size));
        const std::optional<ModeOverlayCompositor::TemplateOverlay> overlay = co_await std::move(choosing);
        DebugLog::log(QStringLiteral("DEBUG: video message overlay chosen in %1 ms").arg(clock.restart()));
        if (!self || !self->isCurrentCapture(generation, "video overlay")) co_return;
        if (overlay && overlay->animatedURL) {
            stepByStep(self, generation, source);
            co_return;
        }
        VideoMessageTail::Options options;
        options.outputSize = size;
        options.qualityMbps = sized.qualityMbps;
        options.flipHorizontally = sized.flipHorizontally;
        // A null image stands for no overlay.
        options.still = overlay && overlay->still ? *overlay->still : QImage();
        const auto asked = [](const std::optional<QString>& url) { return url && !url->isEmpty(); };
        // Depends on what the settings ask for, not on what could be fetched. If the intro's
        // download fails and the single pass fails too, joinedStepByStep still runs and gives the
        // processor the intro's address again.
        const bool joined = asked(sized.introVideoURL) || asked(sized.outroVideoURL);
        // A clip that cannot be fetched is left out, as the steps leave it out.
        if (asked(sized.introVideoURL)) {
            QCoro::Task<std::optional<QString>> fetching = VideoMessageTail::downloadClip(*sized.introVideoURL);
            options.introFile = (co_await std::move(fetching)).value_or(QString());
        }
        if (asked(sized.outroVideoURL)) {
            QCoro::Task<std::optional<QString>> fetching = VideoMessageTail::downloadClip(*sized.outroVideoURL);
            options.outroFile = (co_await std::move(fetching)).value_or(QString());
        }
        // When the capture ended during the downloads, the pass is never started, so the fetched
        // files are removed here. An empty name means that no clip was asked for or fetched.
        if (!self || !self->isCurrentCapture(generation, "video clips")) {
            for (const QString& clip : {options.introFile, options.outroFile})
                if (!clip.isEmpty()) QFile::remove(clip);
            co_return;
        }
        const QImage still = options.still;
        VideoMessageTail::run(source, options,
                              [self, generation, source, stepByStep, joinedStepByStep, joined,
                               still](std::optional<QUrl> result) {
            if (!self || !self->isCurrentCapture(generation, "video processing")) return;
            if (!result) {
                // The steps without intro and outro choose the overlay themselves, while the
                // joined ones need the still handed over. Both begin again from the source, which
                // is deleted only after a success.
                if (joined) joinedStepByStep(self, generation, source, still);
                else stepByStep(self, generation, source);
                return;
            }
            // The unprocessed recording is only kept when it is uploaded too.
            if (!self->m_originalVideoURL) BoothRecording::removeIntermediateClip(source);
            self->finishRecordedCapture(*result, false);
        });
    };
    // Both fallbacks are plain function pointers passed as arguments, so the waiting coroutine
    // does not depend on this function's local variables.
    onePass(QPointer<BoothViewModel>(this), generation, source, stepByStep, joinedStepByStep);
}

void BoothViewModel::slowMo360Recorded(std::optional<QUrl> file, quint64 generation) {
    if (!isCurrentCapture(generation, "slow-motion recording")) return;
    if (!file) {
        abandonRecording(QStringLiteral("DEBUG: slow-mo 360 source recording FAILED, reverting to welcome"));
        return;
    }
    setStage(BoothStage::composing);
    startPostProcessingWatchdog(generation);
    QPointer<BoothViewModel> self(this);
    const QUrl source = *file;
    // Unlike the other two modes there is no fallback: the timeline, overlays and sound are left
    // to this one processor run, and its failure ends the session.
    SlowMo360Processor::process(source, BoothRecording::slowMo360Options(*m_settings),
                                [self, generation, source](std::optional<QUrl> result) {
        if (!self || !self->isCurrentCapture(generation, "slow-motion processing")) return;
        if (!result) {
            self->abandonRecording(QStringLiteral("DEBUG: SlowMo360Processor FAILED, reverting to welcome"));
            return;
        }
        BoothRecording::removeIntermediateClip(source);
        self->finishRecordedCapture(*result, false);
    });
}

// The three modes meet here with a finished clip, which becomes the session's captured media and
// goes to the review or straight on.
void BoothViewModel::finishRecordedCapture(const QUrl& file, bool boomerang) {
    // Comes first, so that the time limit cannot throw away a clip that is already done.
    stopRecordingWatchdogs();
    QElapsedTimer clock;
    clock.start();
    // A clip without a usable thumbnail is still accepted and gets an empty preview.
    const QImage preview = VideoThumbnailGenerator::generate(file).value_or(QImage());
    DebugLog::log(QStringLiteral("DEBUG: recorded capture thumbnail took %1 ms").arg(clock.elapsed()));
    setCapturedMedia(CapturedMedia(MediaKind::video(file, preview), now()));
    if (boomerang) m_capturedIsBoomerang = true;
    setIsFinalizingRecording(false);
    // Calls acceptCapture() and not acceptPhoto(), which does nothing outside the review stage. As
    // the media is a video, this leads straight to finishCaptureFlow(), past the filters and
    // stickers.
    if (m_settings->disableLooksGoodScreen()) acceptCapture();
    else setStage(BoothStage::review);
}
