// Still capture: InitiateCapture for a standard camera, the vendor's remote
// release for an EOS body, then finding and fetching the new photo.

#include "PTPCameraControllerInternal.h"

#include "Media/ImageRotation.h"

#include <QSet>

using namespace std::chrono_literals;

namespace {

// The shutter button of the vendor's remote release; the PTP parameter is
// the case's position plus one.
enum class CanonEOSButton { halfPress, fullPress };
// The value sent depends on the order of the enum's cases: halfPress sits at 0 and gives 1,
// fullPress at 1 and gives 2. Putting a case in front of them would change what the camera is
// told.
constexpr quint32 ptpButtonParameter(CanonEOSButton button) { return quint32(button) + 1; }
constexpr quint32 ptpHalfPress = ptpButtonParameter(CanonEOSButton::halfPress);
constexpr quint32 ptpFullPress = ptpButtonParameter(CanonEOSButton::fullPress);

// Empty data and data Qt cannot read both give nullopt. The caller decides what that means: a
// fall-back after the listing route, an error elsewhere.
std::optional<QImage> ptpDecodePhoto(const QByteArray& bytes) {
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes)) return std::nullopt;
    return image;
}

}  // namespace

// The returned task is dropped. The coroutine runs on by itself and reports through the completion
// alone.
void PTPCameraController::capturePhoto(PhotoCompletion completion) { runPhotoRequest(std::move(completion)); }

// Turns the outcome of capturePhotoAsync into a completion call: the picture on success, nullopt
// on a failure or when the controller is gone. No exception from the capture leaves it, since
// nobody awaits this task.
QCoro::Task<void> PTPCameraController::runPhotoRequest(PhotoCompletion completion) {
    QPointer<PTPCameraController> self(this);
    // Runs at once up to its first wait: a refused capture has called the
    // completion before capturePhoto returns.
    try {
        auto ptpAwait1 = capturePhotoAsync();
        QImage photo = co_await std::move(ptpAwait1);
        if (!self) {
            completion(std::nullopt);
            co_return;
        }
        completion(std::move(photo));
    } catch (const PTPControllerGone&) {
        completion(std::nullopt);
    } catch (...) {
        // Storing the error text needs a live controller, but the completion is owed either way.
        if (self) {
            const QString text = PTPText::of(std::current_exception());
            setLastError(text);
            DebugLog::log(QStringLiteral("DEBUG: PTP capture failed: ") + text);
        }
        completion(std::nullopt);
    }
}

QCoro::Task<QImage> PTPCameraController::capturePhotoAsync() {
    // The controller can be deleted during any wait, which sets this pointer to null. It has to be
    // tested after a co_await before a member is touched.
    QPointer<PTPCameraController> self(this);
    // One capture at a time: a second one would take the first one's wait.
    if (!m_camera || !m_isReadyForCapture || m_isCapturing) throw CaptureError::notReady();
    // The capture stays with the device it began on, even if m_camera changes during a wait.
    QPointer<PtpDevice> camera = m_camera;
    // Set before the first wait, so that a second call arriving during the capture is refused by
    // the test above.
    m_isCapturing = true;
    const qint64 started = now();
    // runLiveViewLoop reads this flag only between poll cycles, so a cycle already under way
    // carries on. The 100 ms pause below gives it some time to end before the capture commands go
    // out.
    m_isLiveViewPollingSuspended = true;
    std::exception_ptr failure;
    QImage photo;
    try {
        auto ptpAwait2 = sleep(100ms);
        co_await std::move(ptpAwait2);
        PTP_STILL_HERE(self);
        auto ptpAwait3 = captureProper(camera);
        photo = co_await std::move(ptpAwait3);
        PTP_STILL_HERE(self);
    } catch (const PTPControllerGone&) {
        // Passed on at once, because the clean-up below writes members of a controller that no
        // longer exists.
        throw;
    } catch (...) {
        // Kept for later, because a co_await is not allowed inside a catch block and the re-prime
        // below has to wait.
        failure = std::current_exception();
    }
    // Both flags are cleared on success and on failure alike. Were m_isCapturing left set, each
    // later capture would be refused as not ready.
    m_isCapturing = false;
    m_isLiveViewPollingSuspended = false;
    if (failure) {
        // The re-prime logs its own CaptureError instead of throwing it, so the caller receives
        // the capture's failure and not a later one.
        auto ptpAwait4 = reprimeLiveViewAfterCapture(camera);
        co_await std::move(ptpAwait4);
        std::rethrow_exception(failure);
    }
    // These two values start the live view loop's timing log. With no last code stored, the first
    // response after the photo is logged, and the time stays set until the first new frame.
    m_liveViewAfterCaptureLastCode.reset();
    m_captureReturnedAt = now();
    DebugLog::log(QStringLiteral("DEBUG: PTP capture returned image after %1 ms").arg(now() - started));
    // The live view loop turns its frames by the same setting, so the photo has the orientation of
    // the preview.
    if (m_rotationDegrees != 0) co_return ImageRotation::rotated(photo, m_rotationDegrees);
    co_return photo;
}

// The response to InitiateCapture picks the route: ok waits for the file the camera reports,
// operationNotSupported goes on to the remote release, and any other code ends the capture with an
// error.
QCoro::Task<QImage> PTPCameraController::captureProper(QPointer<PtpDevice> camera) {
    QPointer<PTPCameraController> self(this);
    const auto nameOf = [](const std::optional<PtpCameraItem>& file) -> std::optional<QString> {
        if (!file || file->name.isEmpty()) return std::nullopt;
        return file->name;
    };
    // Taken before the shutter, so that an old photo can be told from the new one. It is nullopt
    // when there is no file or the newest has no name.
    std::optional<QString> baseline = nameOf(newestCameraFile(camera));
    auto ptpAwait5 = sendPTPCommand(camera, PTPOperationCode::initiateCapture, ptpParams(0, 0));
    const quint16 code = co_await std::move(ptpAwait5);
    PTP_STILL_HERE(self);
    DebugLog::log(QStringLiteral("DEBUG: PTP initiateCapture response=%1 — %2")
                      .arg(PTPText::lowerHex(code),
                           code == PTPResponseCode::operationNotSupported
                               ? QStringLiteral("using vendor Canon EOS capture sequence")
                               : QStringLiteral("using standard PTP capture (ICCameraDevice didAdd)")));

    if (code == PTPResponseCode::ok) {
        auto ptpAwait6 = waitForCapturedFile();
        std::optional<PtpCameraItem> file = co_await std::move(ptpAwait6);
        PTP_STILL_HERE(self);
        if (!file) {
            std::optional<PtpCameraItem> newest = newestCameraFile(camera);
            // Reached when the wait timed out. With a baseline of A.JPG, a newest file A.JPG is
            // refused and B.JPG is accepted. A nameless file is refused too if the baseline was
            // nullopt, as the two compare equal.
            if (!newest || nameOf(newest) == baseline) {
                DebugLog::log(QStringLiteral("DEBUG: PTP standard capture: ICCameraDevice never reported a new file (didAdd), and its content list still shows only the pre-capture baseline (") +
                              baseline.value_or(QStringLiteral("none")) +
                              QStringLiteral(") — refusing to return a stale photo"));
                throw CaptureError::timedOut();
            }
            file = newest;
        }
        QByteArray bytes;
        bool downloaded = true;
        try {
            auto ptpAwait7 = downloadFile(*file);
            bytes = co_await std::move(ptpAwait7);
        } catch (const CaptureError&) {
            // Only noted here, so that the check for a live controller comes first. The error
            // thrown afterwards names the file.
            downloaded = false;
        }
        PTP_STILL_HERE(self);
        if (!downloaded)
            throw CaptureError::downloadFailed(file->name.isEmpty() ? QStringLiteral("unknown") : file->name);
        std::optional<QImage> photo = ptpDecodePhoto(bytes);
        if (!photo) throw CaptureError::unreadableImage();
        co_return *photo;
    }
    if (code != PTPResponseCode::operationNotSupported)
        throw CaptureError::commandFailed(
            QStringLiteral("Camera rejected the capture command (response %1).").arg(PTPText::lowerHex(code)));

    // The vendor's route.
    const bool reliable = cameraHasReliableCanonEOSObjectAddedEvent(camera ? camera->name() : std::nullopt);
    // On these bodies the new photo is found through its event, so events left from earlier must
    // go first, or an old one could be taken for this photo. Other bodies get a list of handles to
    // compare with instead.
    if (reliable) {
        auto ptpAwait8 = drainStaleCanonEOSEvents(camera);
        co_await std::move(ptpAwait8);
        PTP_STILL_HERE(self);
    }
    // Read again right before the release, since the first value dates from before the
    // InitiateCapture attempt and the drain.
    baseline = nameOf(newestCameraFile(camera));
    std::optional<QList<quint32>> handleBaseline;
    if (!reliable) {
        try {
            auto ptpAwait9 = allFileHandles(camera, false);
            const QList<quint32> handles = co_await std::move(ptpAwait9);
            // An empty or failed listing leaves the baseline unset, and the listing route is then
            // skipped altogether.
            if (!handles.isEmpty()) handleBaseline = handles;
        } catch (const CaptureError&) {
        }
        PTP_STILL_HERE(self);
    }
    auto ptpAwait10 = triggerCanonEOSCapture(camera);
    co_await std::move(ptpAwait10);
    PTP_STILL_HERE(self);
    if (handleBaseline) {
        std::optional<QString> fallBack;
        try {
            auto ptpAwait11 = downloadNewObjectByListing(camera, *handleBaseline, 15.0);
            const LocatedObject found = co_await std::move(ptpAwait11);
            PTP_STILL_HERE(self);
            // Undecodable data does not end the capture here. Control runs on to the event route
            // below, without a second release of the shutter.
            if (std::optional<QImage> photo = ptpDecodePhoto(found.data)) co_return *photo;
            DebugLog::log(QStringLiteral("DEBUG: PTP listing capture returned undecodable data (%1 bytes) — falling back")
                              .arg(found.data.size()));
        } catch (const CaptureError&) {
            fallBack = PTPText::of(std::current_exception());
        }
        PTP_STILL_HERE(self);
        if (fallBack)
            DebugLog::log(QStringLiteral("DEBUG: PTP listing capture failed (") + *fallBack +
                          QStringLiteral(") — falling back"));
    }
    // Serves bodies with reliable events, and the others when they have no handle baseline or the
    // listing route failed. Nothing follows it, so unreadable data is now an error.
    auto ptpAwait12 = waitForAndDownloadNewObject(camera, baseline);
    const LocatedObject found = co_await std::move(ptpAwait12);
    PTP_STILL_HERE(self);
    std::optional<QImage> photo = ptpDecodePhoto(found.data);
    if (!photo) throw CaptureError::unreadableImage();
    co_return *photo;
}

// Parks a PTPTask in m_pendingCaptureContinuation and sleeps until someone finishes it. The timer
// finishes it after 15 s without setting a file, and the caller then looks at the camera's file
// list.
QCoro::Task<std::optional<PtpCameraItem>> PTPCameraController::waitForCapturedFile() {
    QPointer<PTPCameraController> self(this);
    std::shared_ptr<PTPTask> waiting = PTPTask::make();
    m_pendingCaptureContinuation = waiting;
    // An earlier capture's timer may still be running, as an answered wait does not stop it here.
    if (m_captureTimeoutTask) m_captureTimeoutTask->cancel();
    std::shared_ptr<TaskCancellation> timeout = TaskCancellation::make();
    m_captureTimeoutTask = timeout;
    // Everything is passed as a parameter and nothing captured: parameters are copied into the
    // coroutine's frame, while captures would die with the lambda object at the end of this
    // statement.
    [](QPointer<PTPCameraController> owner, std::shared_ptr<TaskCancellation> task,
       std::shared_ptr<PTPTask> wait) -> QCoro::Task<void> {
        if (!owner) co_return;
        auto ptpAwait13 = owner->sleep(15s, task);
        co_await std::move(ptpAwait13);
        if (!owner || task->isCancelled()) co_return;
        // The timer may end only its own wait. If a newer capture has stored another task, the
        // pointers differ and that one is left alone.
        if (owner->m_pendingCaptureContinuation == wait) {
            owner->m_pendingCaptureContinuation.reset();
            wait->finish();
        }
    }(self, timeout, waiting);
    auto ptpAwait14 = waiting->finished();
    co_await std::move(ptpAwait14);
    PTP_STILL_HERE(self);
    co_return waiting->file;
}

// Polls until a round brings no events, ten rounds at most, so a camera that keeps sending cannot
// hold up the capture for ever. Rounds of 3, 2 and 0 events stop after the third poll with a total
// of 5. A failed poll also counts as empty.
QCoro::Task<void> PTPCameraController::drainStaleCanonEOSEvents(QPointer<PtpDevice> camera) {
    QPointer<PTPCameraController> self(this);
    int total = 0;
    for (int i = 0; i < 10; ++i) {
        auto ptpAwait15 = pollCanonEOSEvents(camera, 2.0);
        const QList<CanonEOSEvent> events = co_await std::move(ptpAwait15);
        PTP_STILL_HERE(self);
        if (events.isEmpty()) break;
        total += int(events.size());
    }
    if (total > 0)
        DebugLog::log(QStringLiteral("DEBUG: PTP drained %1 stale event(s) from the queue before capture").arg(total));
}

// Presses half, then full, and lets go in the reverse order. A response other than ok to either
// press becomes a CaptureError carrying the code.
QCoro::Task<void> PTPCameraController::triggerCanonEOSCapture(QPointer<PtpDevice> camera) {
    QPointer<PTPCameraController> self(this);
    auto ptpAwait16 = primeCanonRemoteModeIfNeeded(camera);
    co_await std::move(ptpAwait16);
    PTP_STILL_HERE(self);
    auto ptpAwait17 = sendPTPCommand(camera, PTPOperationCode::remoteReleaseOn, ptpParams(ptpHalfPress, 0));
    const quint16 half = co_await std::move(ptpAwait17);
    PTP_STILL_HERE(self);
    if (half != PTPResponseCode::ok)
        throw CaptureError::commandFailed(
            QStringLiteral("Canon half-press (autofocus) failed (response %1).").arg(PTPText::lowerHex(half)));
    // Leaves the autofocus begun by the half-press some time before the shutter is pressed.
    auto ptpAwait18 = sleep(300ms);
    co_await std::move(ptpAwait18);
    PTP_STILL_HERE(self);
    auto ptpAwait19 = sendPTPCommand(camera, PTPOperationCode::remoteReleaseOn, ptpParams(ptpFullPress, 0));
    const quint16 full = co_await std::move(ptpAwait19);
    PTP_STILL_HERE(self);
    if (full == PTPResponseCode::ok) {
        auto ptpAwait20 = release(camera, ptpFullPress, QStringLiteral("full-press"));
        co_await std::move(ptpAwait20);
        PTP_STILL_HERE(self);
        auto ptpAwait21 = release(camera, ptpHalfPress, QStringLiteral("half-press"));
        co_await std::move(ptpAwait21);
        co_return;
    }
    try {
        // The half-press was accepted and would otherwise stay held. A failure of this rollback is
        // swallowed, so that the error thrown below reports the full-press.
        auto ptpAwait22 = release(camera, ptpHalfPress, QStringLiteral("half-press rollback"));
        co_await std::move(ptpAwait22);
    } catch (const CaptureError&) {
    }
    PTP_STILL_HERE(self);
    throw CaptureError::commandFailed(
        QStringLiteral("Canon full-press (shutter) failed (response %1).").arg(PTPText::lowerHex(full)));
}

// The button number must be the one used for the press. The label only goes into the error text.
QCoro::Task<void> PTPCameraController::release(QPointer<PtpDevice> camera, int button, QString label) {
    QPointer<PTPCameraController> self(this);
    auto ptpAwait23 = sendPTPCommand(camera, PTPOperationCode::remoteReleaseOff, ptpParams(quint32(button)));
    const quint16 code = co_await std::move(ptpAwait23);
    PTP_STILL_HERE(self);
    if (code != PTPResponseCode::ok)
        throw CaptureError::commandFailed(
            QStringLiteral("Canon %1 release failed (response %2).").arg(label, PTPText::lowerHex(code)));
}
