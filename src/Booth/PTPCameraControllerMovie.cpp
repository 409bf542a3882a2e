// Movie recording on an EOS body: movie mode, the record-status property,
// and the new movie fetched from the card after the stop.

#include "PTPCameraControllerInternal.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUuid>

using namespace std::chrono_literals;

namespace {

// True for the two answers that mean "try again later". sendMovieSelectSwOffUntilConfirmed repeats
// its command on these and takes every other code, ok included, as the end of the matter.
bool ptpMovieBusy(quint16 code) { return code == PTPResponseCode::deviceBusy || code == PTPResponseCode::canonNotReady; }

}  // namespace

// Switches the body to movie mode unless an earlier call already did. A CaptureError or a
// rejection is only logged, so runRecordingStart goes on to the record write either way. The flag
// goes up on an ok answer alone, which means disableCanonEOSMovieModeIfNeeded later sends the off
// command just for a switch the camera accepted.
QCoro::Task<void> PTPCameraController::enableCanonEOSMovieModeIfNeeded(QPointer<PtpDevice> camera) {
    QPointer<PTPCameraController> self(this);
    if (m_hasEnabledCanonEOSMovieMode) co_return;
    // Polling is held off while the mode changes, and the 100 ms give a poll already under way
    // time to end before the command goes out. The three outcomes below all meet at the line that
    // lifts the suspension again; an early return between here and there would leave live view
    // frozen.
    m_isLiveViewPollingSuspended = true;
    auto ptpAwait1 = sleep(100ms);
    co_await std::move(ptpAwait1);
    PTP_STILL_HERE(self);
    // The error is kept as text and dealt with after the try block, where the controller has been
    // checked again. C++ also forbids co_await inside a catch handler.
    std::optional<QString> failure;
    quint16 code = 0;
    try {
        auto ptpAwait2 = sendPTPCommand(camera, PTPOperationCode::movieSelectSwOn, {});
        code = co_await std::move(ptpAwait2);
    } catch (const CaptureError& error) {
        failure = error.textualForm();
    }
    PTP_STILL_HERE(self);
    if (failure) {
        DebugLog::log(QStringLiteral("DEBUG: MovieSelectSwOn failed (non-fatal): ") + *failure);
    } else if (code == PTPResponseCode::ok) {
        // Set before the settling wait, so a disable that runs during those 1500 ms already sees
        // that there is a mode to undo.
        m_hasEnabledCanonEOSMovieMode = true;
        auto ptpAwait3 = sleep(1500ms);
        co_await std::move(ptpAwait3);
        PTP_STILL_HERE(self);
    } else {
        DebugLog::log(QStringLiteral("DEBUG: MovieSelectSwOn rejected (response 0x%1, non-fatal)").arg(PTPText::upperHex(code)));
    }
    m_isLiveViewPollingSuspended = false;
}

// Sends the off command up to eight times while the camera answers busy. An exception or any other
// code ends the loop, and nothing is returned, so the caller cannot tell an accepted command from
// a rejected one.
QCoro::Task<void> PTPCameraController::sendMovieSelectSwOffUntilConfirmed(QPointer<PtpDevice> camera) {
    QPointer<PTPCameraController> self(this);
    for (int n = 0; n <= 7; ++n) {
        PTPResponse response;
        bool threw = false;
        try {
            auto ptpAwait4 = gatedTransaction(camera, PTPOperationCode::movieSelectSwOff, {}, {}, 5.0);
            response = co_await std::move(ptpAwait4);
        } catch (const CaptureError&) {
            threw = true;
        }
        PTP_STILL_HERE(self);
        if (threw || !ptpMovieBusy(response.code)) co_return;
        DebugLog::log(QStringLiteral("DEBUG: PTP MovieSelectSwOff got 0x%1, retrying (attempt %2)")
                          .arg(PTPText::upperHex(response.code))
                          .arg(n + 1));
        // The pause grows with the attempt and is capped: 300, 600 and 900 ms, then 1000 ms from
        // the fourth on, where 4 * 300 = 1200 is cut. Eight busy answers thus add up to 6.8 s of
        // waiting.
        auto ptpAwait5 = sleep(std::chrono::milliseconds(std::min((n + 1) * 300, 1000)));
        co_await std::move(ptpAwait5);
        PTP_STILL_HERE(self);
    }
}

// Undoes movie mode and brings live view back to a primed state. Both the failed start and the
// stop call it, and without an accepted switch-on it returns at once.
QCoro::Task<void> PTPCameraController::disableCanonEOSMovieModeIfNeeded(QPointer<PtpDevice> camera) {
    QPointer<PTPCameraController> self(this);
    if (!m_hasEnabledCanonEOSMovieMode) co_return;
    // Cleared before the first suspension, so a second call that arrives while this one waits
    // returns instead of sending the command twice.
    m_hasEnabledCanonEOSMovieMode = false;
    m_isLiveViewPollingSuspended = true;
    auto ptpAwait6 = sleep(100ms);
    co_await std::move(ptpAwait6);
    PTP_STILL_HERE(self);
    auto ptpAwait7 = sendMovieSelectSwOffUntilConfirmed(camera);
    co_await std::move(ptpAwait7);
    PTP_STILL_HERE(self);
    auto ptpAwait8 = sleep(1500ms);
    co_await std::move(ptpAwait8);
    PTP_STILL_HERE(self);
    m_isLiveViewPollingSuspended = false;
    // The mode change makes the earlier priming stale. With the flag down, the call below primes
    // live view afresh; a failure there is logged and does not reach the caller.
    m_hasPrimedLiveView = false;
    std::optional<QString> failure;
    try {
        auto ptpAwait9 = primeLiveViewIfNeeded(camera, false);
        co_await std::move(ptpAwait9);
    } catch (const CaptureError& error) {
        failure = error.textualForm();
    }
    PTP_STILL_HERE(self);
    if (failure)
        DebugLog::log(QStringLiteral("DEBUG: live view re-prime after MovieSelectSwOff failed (non-fatal): ") + *failure);
}

// Starts a recording, or refuses it by calling completion with nullopt right away;
// didStartRecording is not called then. Once accepted, completion is kept until the movie is
// fetched after stopRecording or the start fails.
void PTPCameraController::startRecording(std::function<void()> didStartRecording, MovieCompletion completion) {
    if (!m_camera || !m_isReadyForCapture || m_isRecordingMovie) {
        if (completion) completion(std::nullopt);
        return;
    }
    m_recordingCompletion = std::move(completion);
    // Set before the coroutine runs, so a second startRecording is refused while the camera is
    // still being prepared. m_recordingActuallyStarted follows later, when the record write has
    // gone through.
    setIsRecordingMovie(true);
    m_recordingActuallyStarted = false;
    const std::optional<PtpCameraItem> newest = newestCameraFile(m_camera);
    // The newest name on the card before recording. After the stop, waitForAndDownloadNewObject
    // compares against it to tell the new movie from an older file. An empty name would match
    // nothing useful and counts as no baseline.
    m_recordingBaselineFilename = newest && !newest->name.isEmpty() ? std::optional<QString>(newest->name) : std::nullopt;
    // Must be read before startLiveView below, which can change it. The value decides whether live
    // view is stopped again after a failed start.
    m_wasLiveViewActiveBeforeRecording = m_isLiveViewActive;
    if (!m_isLiveViewActive) startLiveView();
    std::shared_ptr<PTPTask> task = PTPTask::make();
    m_recordingStartTask = task;
    // QCoro tasks begin to run at the call and carry on when the returned Task is dropped. The
    // PTPTask in m_recordingStartTask is therefore what runRecordingStopState waits on.
    runRecordingStart(m_camera, std::move(didStartRecording), task);
}

// Prepares the camera in a fixed order: the previous stop settles, then remote mode, movie mode,
// live view, and last the record-status write. A CaptureError on the way leads to the cleanup at
// the end, which puts movie mode and live view back and answers completion with nullopt.
QCoro::Task<void> PTPCameraController::runRecordingStart(QPointer<PtpDevice> camera,
                                                         std::function<void()> didStartRecording,
                                                         std::shared_ptr<PTPTask> task) {
    QPointer<PTPCameraController> self(this);
    try {
        // A recording begun right after a stop waits until that stop has finished with the camera.
        // Otherwise its movie-mode-off command could land after the mode was switched on here.
        if (std::shared_ptr<PTPTask> settled = m_recordingStopStateSettledTask) {
            auto ptpAwait10 = settled->finished();
            co_await std::move(ptpAwait10);
            PTP_STILL_HERE(self);
        }
        const qint64 t = now();
        qint64 s = t;
        std::exception_ptr failure;
        try {
            auto ptpAwait11 = primeCanonRemoteModeIfNeeded(camera);
            co_await std::move(ptpAwait11);
            PTP_STILL_HERE(self);
            DebugLog::log(QStringLiteral("DEBUG: PTP recording startup: primeCanonRemoteModeIfNeeded took ") +
                          PTPText::seconds(now() - t) + QStringLiteral("s"));
            s = now();
            auto ptpAwait12 = enableCanonEOSMovieModeIfNeeded(camera);
            co_await std::move(ptpAwait12);
            PTP_STILL_HERE(self);
            DebugLog::log(QStringLiteral("DEBUG: PTP recording startup: enableCanonEOSMovieModeIfNeeded took ") +
                          PTPText::seconds(now() - s) + QStringLiteral("s"));
            s = now();
            auto ptpAwait13 = primeLiveViewIfNeeded(camera, false);
            co_await std::move(ptpAwait13);
            PTP_STILL_HERE(self);
            DebugLog::log(QStringLiteral("DEBUG: PTP recording startup: primeLiveViewIfNeeded took ") +
                          PTPText::seconds(now() - s) + QStringLiteral("s"));
            s = now();
            m_isLiveViewPollingSuspended = true;
            auto ptpAwait14 = sleep(100ms);
            co_await std::move(ptpAwait14);
            PTP_STILL_HERE(self);
            // The write's exception is parked so that polling is resumed first and only then
            // rethrown. Thrown straight through, it would leave live view polling suspended.
            std::exception_ptr writeFailure;
            try {
                // Writing 4 starts the recording; runRecordingStopState writes 0 to the same
                // property to end it.
                auto ptpAwait15 = setCanonEOSProp(camera, CanonEOSDeviceProp::evfRecordStatus, 4, 10, false);
                co_await std::move(ptpAwait15);
            } catch (const CaptureError&) {
                writeFailure = std::current_exception();
            }
            PTP_STILL_HERE(self);
            m_isLiveViewPollingSuspended = false;
            if (writeFailure) std::rethrow_exception(writeFailure);
            DebugLog::log(QStringLiteral("DEBUG: PTP recording startup: EVFRecordStatus=4 write took ") +
                          PTPText::seconds(now() - s) + QStringLiteral("s, total startup ") +
                          PTPText::seconds(now() - t) + QStringLiteral("s"));
        } catch (const CaptureError&) {
            // Kept for use after the handler, because the cleanup has to co_await and C++ does not
            // allow that inside a catch block.
            failure = std::current_exception();
        }
        if (!failure) {
            m_recordingActuallyStarted = true;
            // The callback is foreign code and may destroy the controller, hence the check before
            // members are used again.
            if (didStartRecording) didStartRecording();
            PTP_STILL_HERE(self);
            // A newer start may have put its own task here, so only this run's task is cleared.
            if (m_recordingStartTask == task) m_recordingStartTask.reset();
            task->finish();
            co_return;
        }
        const QString text = PTPText::of(failure);
        setLastError(QStringLiteral("Couldn't start recording: ") + text);
        DebugLog::log(QStringLiteral("DEBUG: PTP startRecording failed: ") + text);
        setIsRecordingMovie(false);
        auto ptpAwait16 = disableCanonEOSMovieModeIfNeeded(camera);
        co_await std::move(ptpAwait16);
        PTP_STILL_HERE(self);
        if (!m_wasLiveViewActiveBeforeRecording) stopLiveView(true);
        // Taking the completion out of the member makes it run at most once. If stopRecording came
        // during the startup it already holds the completion, this one is empty, and
        // runRecordingDownload gives the answer.
        if (MovieCompletion completion = std::exchange(m_recordingCompletion, {})) completion(std::nullopt);
        PTP_STILL_HERE(self);
        if (m_recordingStartTask == task) m_recordingStartTask.reset();
    } catch (const PTPControllerGone&) {
    }
    // Also reached when the controller is gone, so that a coroutine waiting on this task is not
    // left hanging.
    task->finish();
}

// Splits the stop into two coroutines: one ends the recording on the camera, the other waits for
// its result and fetches the movie. The completion moves out of the member into the second, which
// frees the member for a new recording.
void PTPCameraController::stopRecording() {
    if (!m_camera || !m_isRecordingMovie) return;
    setIsRecordingMovie(false);
    MovieCompletion completion = std::exchange(m_recordingCompletion, {});
    std::shared_ptr<PTPTask> state = PTPTask::make();
    // The settled task ends when the state task has its answer.
    m_recordingStopStateSettledTask = state;
    std::shared_ptr<PTPTask> download = PTPTask::make();
    m_recordingStopTask = download;
    QPointer<PtpDevice> camera = m_camera;
    runRecordingStopState(camera, state);
    runRecordingDownload(camera, std::move(completion), state, download);
}

// Ends the recording on the camera and leaves the verdict in task->result. It is true only if the
// recording had started and the write of 0 went through; runRecordingDownload looks for a movie on
// that condition alone.
QCoro::Task<void> PTPCameraController::runRecordingStopState(QPointer<PtpDevice> camera,
                                                             std::shared_ptr<PTPTask> task) {
    QPointer<PTPCameraController> self(this);
    task->result = false;
    try {
        // A stop may come while the start is still preparing. Waiting for it settles
        // m_recordingActuallyStarted, which picks the branch below.
        if (std::shared_ptr<PTPTask> start = m_recordingStartTask) {
            auto ptpAwait17 = start->finished();
            co_await std::move(ptpAwait17);
            PTP_STILL_HERE(self);
        }
        if (m_recordingActuallyStarted) {
            m_recordingActuallyStarted = false;
            m_isLiveViewPollingSuspended = true;
            auto ptpAwait18 = sleep(100ms);
            co_await std::move(ptpAwait18);
            PTP_STILL_HERE(self);
            std::optional<QString> failure;
            try {
                auto ptpAwait19 = setCanonEOSProp(camera, CanonEOSDeviceProp::evfRecordStatus, 0, 10, false);
                co_await std::move(ptpAwait19);
            } catch (const CaptureError& error) {
                failure = error.textualForm();
            }
            PTP_STILL_HERE(self);
            m_isLiveViewPollingSuspended = false;
            if (failure) {
                setLastError(QStringLiteral("Recording failed: ") + *failure);
                DebugLog::log(QStringLiteral("DEBUG: PTP stopRecording failed: ") + *failure);
            }
            auto ptpAwait20 = disableCanonEOSMovieModeIfNeeded(camera);
            co_await std::move(ptpAwait20);
            PTP_STILL_HERE(self);
            // Trouble while leaving movie mode does not count here: the movie is already on the
            // card by then and can still be fetched.
            task->result = !failure;
        } else {
            // The start failed, so there is no recording to end. Its cleanup has normally left
            // movie mode already, and this call then returns at once.
            auto ptpAwait21 = disableCanonEOSMovieModeIfNeeded(camera);
            co_await std::move(ptpAwait21);
            PTP_STILL_HERE(self);
            if (m_wasLiveViewActiveBeforeRecording) startLiveView();
        }
    } catch (const PTPControllerGone&) {
        task->result = false;
    }
    task->finish();
}

// Waits for the stop, fetches the new object, saves it in the movie folder and hands its URL to
// completion. Failures set the last error and deliver nullopt.
QCoro::Task<void> PTPCameraController::runRecordingDownload(QPointer<PtpDevice> camera, MovieCompletion completion,
                                                            std::shared_ptr<PTPTask> stateTask,
                                                            std::shared_ptr<PTPTask> task) {
    QPointer<PTPCameraController> self(this);
    // Empties completion before calling it, so a second deliver, as from the handler at the end,
    // does nothing.
    const auto deliver = [&completion](std::optional<QUrl> url) {
        if (MovieCompletion done = std::exchange(completion, {})) done(std::move(url));
    };
    try {
        auto ptpAwait22 = stateTask->finished();
        co_await std::move(ptpAwait22);
        PTP_STILL_HERE(self);
        if (!stateTask->result) {
            deliver(std::nullopt);
            if (m_recordingStopTask == task) m_recordingStopTask.reset();
            task->finish();
            co_return;
        }
        std::optional<LocatedObject> found;
        std::optional<QString> failure;
        try {
            auto ptpAwait23 = waitForAndDownloadNewObject(camera, m_recordingBaselineFilename);
            found = co_await std::move(ptpAwait23);
        } catch (const CaptureError& error) {
            failure = error.textualForm();
        }
        PTP_STILL_HERE(self);
        std::optional<QUrl> movie;
        if (found) {
            // The camera's name only lends its extension; the name is ours.
            const QString fileName =
                found->event.filename.isEmpty()
                    ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".mov")
                    : PtpDevice::savedFileName(found->event.filename);
            const QString folder = movieFolder();
            QFile file(QDir(folder).filePath(fileName));
            // A short write, as on a full disk, counts as a failure too. The partial file is then
            // removed and movie stays empty.
            if (folder.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                file.write(found->data) != found->data.size()) {
                failure = file.errorString();
                file.remove();
            } else {
                file.close();
                movie = QUrl::fromLocalFile(file.fileName());
            }
        }
        if (failure) {
            setLastError(QStringLiteral("Recording failed: ") + *failure);
            DebugLog::log(QStringLiteral("DEBUG: PTP stopRecording failed: ") + *failure);
        }
        deliver(movie);
        if (m_recordingStopTask == task) m_recordingStopTask.reset();
    } catch (const PTPControllerGone&) {
        deliver(std::nullopt);
    }
    task->finish();
}
