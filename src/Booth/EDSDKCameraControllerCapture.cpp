// Still photos: pressing the shutter and coping with the camera's refusals
// (busy, autofocus, card, movie or live-view state), the capture time-outs,
// and the download of every new file the camera offers, stills and movies.

#include "Booth/EDSDKCameraControllerInternal.h"

#include "Core/DebugLog.h"
#include "Core/TaskCancellation.h"
#include "Core/UuidText.h"
#include "Media/ImageRotation.h"
#include "Platform/JpegDecoder.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <cstring>

using EDSDKText::hexCode;

namespace {

// A capture that brings no photo can take two of these: 15 s after the first press, the recovery
// with its pauses of 400 + 700 + 700 ms, then 15 s more before the operator reads
// captureTimedOutSentence.
constexpr std::chrono::milliseconds captureTimeout(15000);
constexpr std::chrono::milliseconds busyPressPause(250);
constexpr std::chrono::milliseconds recoveryPause(400);
constexpr std::chrono::milliseconds stillModeSettle(700);
constexpr std::chrono::milliseconds cardWaitCycle(1000);
// 20 repeats with 250 ms before each make about 5 s of pauses, so a camera that answers promptly
// is through with them well inside captureTimeout, which is already running.
constexpr int busyPressRepeats = 20;
// Keep this a multiple of 10: the giving-up test sits in the branch taken every tenth cycle. With
// 65, the wait would end through the loop's break, and the operator would read the general failure
// sentence instead of cardNotReadySentence.
constexpr int cardWaitCycles = 60;
// Bytes, compared with the smallest free space readCardSummary found: 29999999 counts as full,
// 30000000 does not.
constexpr quint64 fullCardBelowBytes = 30000000;
// More volumes than any camera has: a broken count is not followed.
constexpr quint32 mostVolumesRead = 16;

bool isMovieOrLiveViewRefusal(EdsError result) {
    return result == EdsResult::movieOrLiveViewState || result == EdsResult::movieOrLiveViewStateC ||
           result == EdsResult::movieOrLiveViewStateD || result == EdsResult::movieOrLiveViewStateE;
}

// The camera's name of a file: the text up to the first NUL of its 256 bytes.
QString cameraFileName(const EdsDirectoryItemInfo& info) {
    // strnlen stops at the array's size, so a name that fills it without a NUL is not read past
    // its end.
    return QString::fromUtf8(info.szFileName, qsizetype(strnlen(info.szFileName, sizeof info.szFileName)));
}

// Decides who gets a finished download, deliverMovie or deliverStill, and whether a failed one
// also ends the recording. Case does not matter: "A.MOV" is a movie.
bool isMovieFileName(const QString& cameraName) {
    const QString lower = cameraName.toLower();
    return lower.endsWith(QLatin1String(".mov")) || lower.endsWith(QLatin1String(".mp4"));
}

// The extension a downloaded file keeps: the camera's, when it is one of
// these; none otherwise.
QString checkedDownloadExtension(const QString& cameraName) {
    static const QStringList allowed{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("mov"),
                                     QStringLiteral("mp4")};
    // The last dot counts: "a.b.JPG" keeps ".jpg", while "a.jpg.txt", "a." and a name without a
    // dot keep nothing.
    const qsizetype dot = cameraName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return {};
    const QString suffix = cameraName.mid(dot + 1).toLower();
    return allowed.contains(suffix) ? QLatin1Char('.') + suffix : QString();
}

QString aeModeText(const std::optional<quint32>& mode) { return mode ? hexCode(*mode) : QStringLiteral("?"); }

// Runs on a thread-pool thread with its own copies of path and angle and touches no controller, so
// the file is removed even if the controller goes while it is being decoded.
QImage decodeStillFile(const QString& path, int degrees) {
    QImage image = JpegDecoder::decodeFile(path);
    // The file has served its purpose: stills are not kept on disk.
    QFile::remove(path);
    if (!image.isNull() && degrees != 0) image = ImageRotation::rotated(image, degrees);
    return image;
}

}  // namespace

// A refused request is answered at once with no image and leaves lastError as it was. An accepted
// one keeps its handler in m_captureCompletion until resolveCapture, or a newer request, takes it
// out.
void EDSDKCameraController::capturePhoto(PhotoCompletion completion) {
    if (!m_camera || !m_isReadyForCapture || m_isRecordingMovie) {
        if (completion) completion(std::nullopt);
        return;
    }
    // A capture still waiting is replaced; its caller hears nothing will come.
    if (PhotoCompletion replaced = std::exchange(m_captureCompletion, std::move(completion))) replaced(std::nullopt);
    // Ties the work below to the present session: after a close, the generation no longer matches
    // and the steps stop, even if another camera has been opened by then.
    const CameraHold current = hold();
    // Captures nothing on purpose: parameters are copied into the coroutine's frame, whereas
    // captures would die with the lambda object at the end of this statement, while the coroutine
    // is still suspended. The task is not awaited and runs on by itself.
    [](QPointer<EDSDKCameraController> self, CameraHold held) -> QCoro::Task<void> {
        if (!self) co_return;
        if (self->m_stillModeNeedsCheck) {
            // Cleared before the wait, so a second request arriving meanwhile does not repeat the
            // check. The answer of restoreHostSaveTarget is not looked at; the shutter is tried
            // either way.
            self->m_stillModeNeedsCheck = false;
            co_await self->restoreHostSaveTarget(held);
            if (!self) co_return;
        }
        co_await self->fireShutter(held, 0);
    }(this, current);
}

// Makes one call without repeats: a busy answer goes back to fireShutter, which has its own count
// and pause for it.
QCoro::Task<EdsError> EDSDKCameraController::press(CameraHold hold, qint32 parameter) {
    co_return co_await onCamera(hold, [this, parameter](EdsCameraRef camera) {
        return m_sdk->EdsSendCommand(camera, EdsCommand::pressShutterButton, parameter);
    });
}

// Sends the press and works through the refusals in a fixed order: busy, autofocus, card, then
// movie or live-view state. Each stage replaces `result`, so a later stage also handles what an
// earlier repeat ran into. Success does not end the capture here; the photo comes through
// downloadAndDeliver. `attempt` is 0 for the first try and 1 after a recovery, which is not
// repeated.
QCoro::Task<void> EDSDKCameraController::fireShutter(CameraHold hold, int attempt) {
    // The controller can be deleted during any co_await below, so gone() is asked after each one,
    // before a member is touched. It tests `self` first because holds() reads members.
    QPointer<EDSDKCameraController> self(this);
    // A closed session already ended the capture: this road stops quietly.
    const auto gone = [&] { return !self || !holds(hold); };

    // Started before the press, so the time spent on busy repeats and autofocus counts towards the
    // 15 s as well.
    startCaptureTimeout(hold, attempt, false);
    EdsError result = co_await press(hold, EdsShutterButton::completely);
    if (gone()) co_return;

    int busyRetries = 0;
    // Leaves on any answer other than busy. If the camera is still busy after 20 repeats, the code
    // falls through to the failure sentence at the end.
    while (result == EdsResult::deviceBusy && busyRetries < busyPressRepeats) {
        co_await sleep(busyPressPause);
        if (gone()) co_return;
        result = co_await press(hold, EdsShutterButton::completely);
        if (gone()) co_return;
        ++busyRetries;
    }

    bool firedWithoutAF = false;
    if (result == EdsResult::autofocusFailed) {
        // The refused full press is let go before the button is pressed again without autofocus.
        co_await press(hold, EdsShutterButton::off);
        if (gone()) co_return;
        result = co_await press(hold, EdsShutterButton::completelyNonAF);
        if (gone()) co_return;
        firedWithoutAF = true;
    }

    int cardWaitSeconds = 0;
    if (result == EdsResult::cardNotUsable) {
        const CardSummary summary = co_await cardSummary(hold);
        if (gone()) co_return;
        DebugLog::log(QStringLiteral("DEBUG: EDSDK shutter refused: memory card not usable (0x8d07) — ") + summary.text);
        co_await press(hold, EdsShutterButton::off);
        if (gone()) co_return;
        // Ends the capture at once only when the free space is known. If no volume could be read,
        // freeBytes is empty and the road continues with the wait.
        if (summary.freeBytes && *summary.freeBytes < fullCardBelowBytes) {
            resolveCapture(std::nullopt, cardFullSentence);
            co_return;
        }
        // The refusal may concern where photos are to go, so the computer is announced as the
        // target again before the next press. `announced` is just logged; the press decides.
        const EdsError announced = co_await restoreHostSaveTarget(hold);
        if (gone()) co_return;
        result = co_await press(hold, EdsShutterButton::completely);
        if (gone()) co_return;
        DebugLog::log(QStringLiteral("DEBUG: EDSDK re-announced host capacity (%1); shutter → %2")
                          .arg(hexCode(announced), hexCode(result)));
        // The wait for the card can last 60 s, far beyond the 15 s timer, which would otherwise
        // start a recovery in the middle of it. A new timer starts once a press is accepted.
        if (m_captureTimeoutTask) {
            m_captureTimeoutTask->cancel();
            m_captureTimeoutTask.reset();
        }
        if (result == EdsResult::ok) {
            // Second level: if no photo follows, the time-out ends the capture instead of starting
            // a recovery, even though `attempt` may still be 0.
            startCaptureTimeout(hold, attempt, true);
        } else if (result == EdsResult::cardNotUsable) {
            // About a second per cycle, a log line every 10, at most 60.
            for (int finished = 0;; ) {
                co_await press(hold, EdsShutterButton::off);
                if (gone()) co_return;
                co_await sleep(cardWaitCycle);
                if (gone()) co_return;
                result = co_await press(hold, EdsShutterButton::completely);
                if (gone()) co_return;
                // `finished` counts the refused cycles before this one. In the 60th cycle it is
                // 59, so `cycles` is 60, the tenth-cycle branch is taken and 59 >= 59 gives up.
                const int cycles = finished + 1;
                if (result == EdsResult::cardNotUsable && cycles % 10 == 0) {
                    DebugLog::log(QStringLiteral("DEBUG: EDSDK shutter still refused after %1 s (0x8d07)").arg(cycles));
                    if (finished >= cardWaitCycles - 1) {
                        co_await press(hold, EdsShutterButton::off);
                        if (gone()) co_return;
                        DebugLog::log(QStringLiteral("DEBUG: EDSDK shutter refused for 60 s (0x8d07) — giving up"));
                        resolveCapture(std::nullopt, cardNotReadySentence);
                        co_return;
                    }
                    finished = cycles;
                    continue;
                }
                if (result == EdsResult::cardNotUsable && finished < cardWaitCycles - 1) {
                    finished = cycles;
                    continue;
                }
                // Reached with any answer other than the card refusal. Success needs a new timer
                // because the old one was cancelled; another error goes on to the checks after the
                // loop.
                if (result == EdsResult::ok) startCaptureTimeout(hold, attempt, true);
                cardWaitSeconds = cycles;
                break;
            }
        }
    }

    // The button is let go after a successful press too. This answer is logged and does not change
    // the outcome.
    const EdsError released = co_await press(hold, EdsShutterButton::off);
    if (gone()) co_return;
    QString line = QStringLiteral("DEBUG: EDSDK shutter: Completely → %1, OFF → %2 (attempt %3, busy retries %4")
                       .arg(hexCode(result), hexCode(released))
                       .arg(attempt)
                       .arg(busyRetries);
    if (firedWithoutAF) line += QStringLiteral(", fired without AF");
    if (cardWaitSeconds >= 1) line += QStringLiteral(", waited %1 s for the card").arg(cardWaitSeconds);
    DebugLog::log(line + QLatin1Char(')'));

    if (result == EdsResult::ok) co_return;  // the photo comes with the camera's object event
    // The same refusal on attempt 1 skips this branch and ends the capture below, which keeps the
    // recursion to one level.
    if (isMovieOrLiveViewRefusal(result) && attempt == 0) {
        DebugLog::log(QStringLiteral(
            "DEBUG: EDSDK shutter refused (movie / live-view mode) — resetting still mode and retrying once"));
        // Live-view polling rests while ensureStillMode switches the live-view mode off and primes
        // it again. The guard lifts this on the early returns and holds a QPointer because the
        // controller may be gone by then.
        m_isLiveViewPollingSuspended = true;
        auto resumePolling = qScopeGuard([self] {
            if (self) self->m_isLiveViewPollingSuspended = false;
        });
        co_await sleep(recoveryPause);
        if (gone()) co_return;
        co_await ensureStillMode(hold, QStringLiteral("shutter refused ") + hexCode(result));
        if (gone()) co_return;
        // Lifted by hand before the second try, so that live view runs during it. Without
        // dismiss() the guard would fire only after fireShutter returned and could clear a
        // suspension set by someone else in the meantime.
        m_isLiveViewPollingSuspended = false;
        resumePolling.dismiss();
        co_await fireShutter(hold, 1);
        co_return;
    }
    resolveCapture(std::nullopt, QStringLiteral("Capture command failed (error %1)").arg(hexCode(result)));
}

// Keeps one timer at a time: the previous one is cancelled and its token replaced. The running
// task holds its own token, so it notices the cancel even though the member already points to the
// next one.
void EDSDKCameraController::startCaptureTimeout(CameraHold hold, int attempt, bool secondLevel) {
    if (m_captureTimeoutTask) m_captureTimeoutTask->cancel();
    std::shared_ptr<TaskCancellation> task = TaskCancellation::make();
    m_captureTimeoutTask = task;
    [](QPointer<EDSDKCameraController> self, std::shared_ptr<TaskCancellation> task, CameraHold held, int attempt,
       bool secondLevel) -> QCoro::Task<void> {
        co_await self->sleep(captureTimeout, task);
        // A cancel also ends the sleep early, so waking up does not prove that 15 s have passed;
        // the token tells the two apart.
        if (!self || task->isCancelled()) co_return;
        // Attempt 0 at the first level goes on to the recovery. Attempt 0 after a wait for the
        // card, and attempt 1 in either case, end here.
        if (secondLevel || attempt != 0) {
            self->resolveCapture(std::nullopt, captureTimedOutSentence);
            co_return;
        }
        DebugLog::log(QStringLiteral(
            "DEBUG: EDSDK still capture timed out after 15 s — recovering still mode and trying once more"));
        self->recoverStillCapture(held);
    }(this, task, hold, attempt, secondLevel);
}

QCoro::Task<void> EDSDKCameraController::recoverStillCapture(CameraHold hold) {
    QPointer<EDSDKCameraController> self(this);
    // With no capture waiting there is nothing to recover, and the camera's mode is left alone.
    if (!m_captureCompletion) co_return;
    m_isLiveViewPollingSuspended = true;
    auto resumePolling = qScopeGuard([self] {
        if (self) self->m_isLiveViewPollingSuspended = false;
    });
    co_await sleep(recoveryPause);
    if (!self || !holds(hold)) co_return;
    co_await ensureStillMode(hold, QStringLiteral("capture timeout"));
    if (!self || !holds(hold)) co_return;
    m_isLiveViewPollingSuspended = false;
    resumePolling.dismiss();
    // Asked again because the photo may have arrived during the recovery; another press would then
    // take a picture nobody requested.
    if (m_captureCompletion) co_await fireShutter(hold, 1);
}

// Ends a capture with an image or without one. Without a `reason`, lastError stays as it is; with
// nobody waiting, the timer is still stopped and a given reason still published.
void EDSDKCameraController::resolveCapture(std::optional<QImage> image, std::optional<QString> reason) {
    if (m_captureTimeoutTask) {
        m_captureTimeoutTask->cancel();
        m_captureTimeoutTask.reset();
    }
    if (reason) setLastError(*reason);
    // The handler is taken out of the member before it is called, so it may call capturePhoto
    // itself without its new handler being lost.
    if (PhotoCompletion completion = std::exchange(m_captureCompletion, nullptr)) completion(std::move(image));
}

QCoro::Task<EdsError> EDSDKCameraController::restoreHostSaveTarget(CameraHold hold) {
    QPointer<EDSDKCameraController> self(this);
    const EdsError saveTarget = co_await setCameraProperty(hold, EdsProperty::saveTo, EdsSaveTo::host, 10);
    if (!self) co_return saveTarget;
    // Sent even if the save target was refused. The caller gets the first error of the two: a
    // failed saveTo hides whatever the capacity call answered.
    const EdsError capacity = co_await onCameraWithRetry(hold, 10, [this](EdsCameraRef camera) {
        return m_sdk->EdsSetCapacity(camera, EdsCapacity{0x7FFFFFFF, 0x1000, 1});
    });
    co_return saveTarget != EdsResult::ok ? saveTarget : capacity;
}

// Empty when the session is closed or the read fails, which the log shows as "?". The value serves
// the log alone; no step depends on it.
QCoro::Task<std::optional<quint32>> EDSDKCameraController::readAEMode(CameraHold hold) {
    co_return co_await onEDSDKQueue<std::optional<quint32>>([this, hold]() -> std::optional<quint32> {
        quint32 mode = 0;
        // Asked on the SDK thread, inside the work: the session may be closed between handing the
        // work over and its turn, and hold.camera must not be used after that.
        if (!sessionIsLive(hold.generation) ||
            m_sdk->EdsGetPropertyData(hold.camera, EdsProperty::aeMode, 0, sizeof mode, &mode) != EdsResult::ok)
            return std::nullopt;
        return mode;
    });
}

// Switches live view off, then recording, then the movie switch, and afterwards restores the save
// target and live view. A refused step does not stop the ones after it; the answers are gathered
// for the log line. The two settling pauses alone take 1.4 s.
QCoro::Task<void> EDSDKCameraController::ensureStillMode(CameraHold hold, QString reason) {
    QPointer<EDSDKCameraController> self(this);
    const auto gone = [&] { return !self || !holds(hold); };
    const std::optional<quint32> before = co_await readAEMode(hold);
    if (gone()) co_return;
    const EdsError evfOff = co_await setCameraProperty(hold, EdsProperty::evfMode, 0, 3);
    if (gone()) co_return;
    co_await sleep(stillModeSettle);
    if (gone()) co_return;
    const EdsError recordOff = co_await setCameraProperty(hold, EdsProperty::record, 0, 3);
    if (gone()) co_return;
    const EdsError movieSwitchOff = co_await onCameraWithRetry(hold, 3, [this](EdsCameraRef camera) {
        return m_sdk->EdsSendCommand(camera, EdsCommand::movieSelectSwOff, 0);
    });
    if (gone()) co_return;
    co_await sleep(stillModeSettle);
    if (gone()) co_return;
    const EdsError host = co_await restoreHostSaveTarget(hold);
    if (gone()) co_return;
    // The live-view mode was set to 0 above, so it is primed again before callers let polling
    // resume.
    co_await primeLiveView(hold);
    if (gone()) co_return;
    const std::optional<quint32> after = co_await readAEMode(hold);
    if (gone()) co_return;
    DebugLog::log(QStringLiteral("DEBUG: EDSDK ensureStillMode(%1): AEMode %2 → %3; Evf off → %4, Record=0 → %5, "
                                 "MovieSelectSwOFF → %6, SaveTo=Host → %7")
                      .arg(reason, aeModeText(before), aeModeText(after), hexCode(evfOff), hexCode(recordOff),
                           hexCode(movieSwitchOff), hexCode(host)));
}

// Makes SDK calls directly, so it must run on the SDK thread with a live camera; cardSummary sees
// to both. The lowest free space of the readable volumes counts: with 64 GB on one and 20 MB on
// another, freeBytes is 20000000 and fireShutter treats the card as full.
EDSDKCameraController::CardSummary EDSDKCameraController::readCardSummary(VendorSdk& sdk, EdsCameraRef camera) {
    quint32 count = 0;
    if (sdk.EdsGetChildCount(camera, &count) != EdsResult::ok || count == 0)
        return {QStringLiteral("no storage volume reported"), std::nullopt};
    QStringList parts;
    std::optional<quint64> smallest;
    for (quint32 i = 0; i < std::min(count, mostVolumesRead); ++i) {
        EdsVolumeRef volume = nullptr;
        // An unreadable volume is skipped, and the others still count.
        if (sdk.EdsGetChildAtIndex(camera, qint32(i), &volume) != EdsResult::ok || !volume) continue;
        EdsVolumeInfo info;
        std::memset(&info, 0, sizeof info);
        if (sdk.EdsGetVolumeInfo(volume, &info) == EdsResult::ok) {
            parts << QStringLiteral("volume %1: %2 MB free of %3 MB")
                         .arg(i)
                         .arg(info.freeSpaceInBytes / 1000000)
                         .arg(info.maxCapacity / 1000000);
            smallest = smallest ? std::min(*smallest, info.freeSpaceInBytes) : info.freeSpaceInBytes;
        }
        // Each volume reference obtained is given back, also when its info could not be read.
        sdk.EdsRelease(volume);
    }
    if (parts.isEmpty()) return {QStringLiteral("volume info unavailable"), std::nullopt};
    return {parts.join(QStringLiteral("; ")), smallest};
}

QCoro::Task<EDSDKCameraController::CardSummary> EDSDKCameraController::cardSummary(CameraHold hold) {
    co_return co_await onEDSDKQueue<CardSummary>([this, hold] {
        // An empty freeBytes means unknown, so a closed session is never taken for a full card.
        if (!sessionIsLive(hold.generation)) return CardSummary{QStringLiteral("volume info unavailable"), std::nullopt};
        return readCardSummary(*m_sdk, hold.camera);
    });
}

// --- new files from the camera ---------------------------------------------

void EDSDKCameraController::downloadDirectoryItem(EdsDirectoryItemRef item) { downloadAndDeliver(item); }

// "IMG_0001.JPG" becomes a new UUID with ".jpg" in `folder`. No other part of the camera's name
// reaches the path, so equal names from the camera cannot overwrite each other.
QString EDSDKCameraController::newDownloadPath(const QString& folder, const QString& cameraName) {
    return folder + QLatin1Char('/') + uuidText(QUuid::createUuid()) + checkedDownloadExtension(cameraName);
}

// Takes over `item`: the work below releases it exactly once on each of its four ways out, so the
// caller must not use it afterwards.
QCoro::Task<void> EDSDKCameraController::downloadAndDeliver(EdsDirectoryItemRef item) {
    QPointer<EDSDKCameraController> self(this);
    // Asked here, on the GUI thread, and passed along as a copy, so the work on the SDK thread
    // does not touch m_downloads.
    const QString folder = downloadFolder();
    std::function<std::optional<Downloaded>()> work = [this, item, folder]() -> std::optional<Downloaded> {
            EdsDirectoryItemInfo info;
            std::memset(&info, 0, sizeof info);
            if (m_sdk->EdsGetDirectoryItemInfo(item, &info) != EdsResult::ok) {
                m_sdk->EdsRelease(item);
                // No info and a folder both end quietly: a waiting capture is not resolved and
                // stays with its timer.
                return std::nullopt;
            }
            if (info.isFolder) {
                m_sdk->EdsRelease(item);
                return Downloaded{true, QString(), std::nullopt, false};
            }
            // The camera's name only decides the kind of file; on disk it is a new UUID.
            const QString filename = cameraFileName(info);
            EdsStreamRef stream = nullptr;
            // Without a download folder the target stays empty, no stream is made, and the item is
            // reported as a failed download.
            const QString target = folder.isEmpty() ? QString() : newDownloadPath(folder, filename);
            if (!target.isEmpty() &&
                m_sdk->EdsCreateFileStream(QFile::encodeName(target).constData(), kEdsFileCreateDisposition_CreateAlways,
                                           kEdsAccess_ReadWrite, &stream) == EdsResult::ok &&
                stream) {
                const EdsError downloaded = m_sdk->EdsDownload(item, info.size, stream);
                m_sdk->EdsDownloadComplete(item);
                // The stream is let go before the path travels back, so the file is no longer
                // being written when the GUI side opens or removes it.
                m_sdk->EdsRelease(stream);
                m_sdk->EdsRelease(item);
                return Downloaded{false, filename, target, downloaded == EdsResult::ok};
            }
            if (stream) m_sdk->EdsRelease(stream);
            m_sdk->EdsRelease(item);
            return Downloaded{false, filename, std::nullopt, false};
        };
    // A named task: gcc 12 can destroy a temporary of the co_await expression twice.
    QCoro::Task<std::optional<Downloaded>> download = onEDSDKQueue<std::optional<Downloaded>>(std::move(work));
    const std::optional<Downloaded> result = co_await std::move(download);
    if (!self || !result || result->isFolder) co_return;

    if (result->succeeded && result->destURL) {
        if (isMovieFileName(result->filename)) deliverMovie(*result->destURL);
        else co_await deliverStill(*result->destURL);
        co_return;
    }
    // Nothing of a failed download is kept.
    if (result->destURL) QFile::remove(*result->destURL);
    // A failed file ends a waiting capture whatever its kind; a movie's name additionally ends the
    // recording. With no capture waiting, this just publishes the sentence.
    resolveCapture(std::nullopt, downloadFailedSentence);
    if (isMovieFileName(result->filename)) {
        if (MovieCompletion completion = std::exchange(m_recordingCompletion, nullptr)) completion(std::nullopt);
    }
}

QCoro::Task<void> EDSDKCameraController::deliverStill(QString path) {
    QPointer<EDSDKCameraController> self(this);
    // The handler stays in place while a still is decoded, so a second file arriving in that time
    // is decoded as well, and the first to finish answers the capture.
    if (!m_captureCompletion) {
        // Nobody waits for this one (a second file of the shot, or the
        // camera's own button): it is dropped.
        QFile::remove(path);
        // With no handler and no reason, all this does is stop a timer that may still be running.
        resolveCapture(std::nullopt, std::nullopt);
        co_return;
    }
    // The rotation is read now, on the GUI thread; a change made during decoding applies to the
    // next still.
    QFuture<QImage> decoding = QtConcurrent::run(&decodeStillFile, path, m_rotationDegrees);
    const QImage image = co_await decoding;
    if (!self) co_return;
    // A file that is no image ends the capture with nothing and no sentence.
    resolveCapture(image.isNull() ? std::nullopt : std::optional<QImage>(image), std::nullopt);
}
