// Live view: the EVF switched to the host, one GetViewFinderData after the
// other, frames decoded, turned, sharpened and published; keep-alives,
// stalls and re-primes.

#include "PTPCameraControllerInternal.h"

#include "Booth/PTPLiveViewFrame.h"
#include "Media/ImageRotation.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {

constexpr quint32 ptpViewFinderParameter = 0x00200000;

QString ptpYesNo(bool value) { return value ? QStringLiteral("Y") : QStringLiteral("N"); }

}  // namespace

void PTPCameraController::startLiveView() {
    // A stored handle means a run is already active, so a second call does nothing.
    if (!m_camera || !m_isReadyForCapture || m_liveViewTask) return;
    setIsLiveViewActive(true);
    std::shared_ptr<TaskCancellation> task = TaskCancellation::make();
    // Stored before the loop is called, because the loop runs at once up to its first wait and
    // endRun compares its own task with this member.
    m_liveViewTask = task;
    runLiveViewLoop(m_camera, task);
}

// Only asks the run to end: the loop notices the cancelled task at its next test. The handle is
// dropped at once, so a new run may start while the old one is still winding down.
void PTPCameraController::stopLiveView(bool clearFrame) {
    if (m_liveViewTask) m_liveViewTask->cancel();
    m_liveViewTask.reset();
    setIsLiveViewActive(false);
    if (clearFrame) setLiveViewFrame(std::nullopt);
    // The next run has to prime again and, with no keep-alive time stored, sends a keep-alive on
    // its first polling pass.
    m_hasPrimedLiveView = false;
    m_lastCanonEOSKeepAliveAt.reset();
}

// Puts the camera in remote mode, then writes the two viewfinder properties and lets it settle.
// With fast set, each property gets 40 tries 100 ms apart, about 4 s, in place of 15 slower ones
// that take about 13 s.
QCoro::Task<void> PTPCameraController::primeLiveViewIfNeeded(QPointer<PtpDevice> camera, bool fast) {
    QPointer<PTPCameraController> self(this);
    if (m_hasPrimedLiveView) co_return;
    auto ptpAwait1 = primeCanonRemoteModeIfNeeded(camera);
    co_await std::move(ptpAwait1);
    PTP_STILL_HERE(self);
    auto ptpAwait2 = setCanonEOSProp(camera, CanonEOSDeviceProp::evfMode, 1, fast ? 40 : 15, fast);
    co_await std::move(ptpAwait2);
    PTP_STILL_HERE(self);
    auto ptpAwait3 = setCanonEOSProp(camera, CanonEOSDeviceProp::evfOutputDevice, 3, fast ? 40 : 15, fast);
    co_await std::move(ptpAwait3);
    PTP_STILL_HERE(self);
    auto ptpAwait4 = sleep(fast ? 150ms : 300ms);
    co_await std::move(ptpAwait4);
    PTP_STILL_HERE(self);
    // Set last, so that an exception in any step above leaves live view unprimed and the next call
    // repeats the steps.
    m_hasPrimedLiveView = true;
}

// Called after a failed capture. A CaptureError is logged and goes no further, because the polling
// loop primes again by itself when frames stay away.
QCoro::Task<void> PTPCameraController::reprimeLiveViewAfterCapture(QPointer<PtpDevice> camera) {
    QPointer<PTPCameraController> self(this);
    // The caller has just lifted the suspension. It is set again so that the loop does not ask for
    // frames between the priming steps.
    m_isLiveViewPollingSuspended = true;
    m_hasPrimedLiveView = false;
    const qint64 started = now();
    std::optional<QString> failure;
    try {
        auto ptpAwait5 = primeLiveViewIfNeeded(camera, true);
        co_await std::move(ptpAwait5);
    } catch (const CaptureError& error) {
        failure = error.textualForm();
    }
    PTP_STILL_HERE(self);
    if (failure)
        DebugLog::log(QStringLiteral("DEBUG: live view re-prime after capture failed (non-fatal): ") + *failure);
    else
        DebugLog::log(QStringLiteral("DEBUG: live view re-primed after capture in %1 ms").arg(now() - started));
    // Lifted after a failed priming too, otherwise the loop would stay paused and could not start
    // its own recovery.
    m_isLiveViewPollingSuspended = false;
}

// Runs in two phases: prime until it works, then request frames until cancelled. Neither phase
// gives up on camera errors. The ways out are a cancelled task and a deleted controller.
QCoro::Task<void> PTPCameraController::runLiveViewLoop(QPointer<PtpDevice> camera,
                                                       std::shared_ptr<TaskCancellation> task) {
    QPointer<PTPCameraController> self(this);
    const auto endRun = [&] {
        // Only the current run clears the handle and the flag: a run that
        // ends after a newer one started leaves the newer one alone.
        if (self && m_liveViewTask == task) {
            m_liveViewTask.reset();
            setIsLiveViewActive(false);
        }
    };
    try {
        // Phase 1: the first priming.
        int primingFailures = 0;
        while (true) {
            if (task->isCancelled()) {
                endRun();
                co_return;
            }
            // Another path, such as reprimeLiveViewAfterCapture, may have primed the camera during
            // the pause.
            if (m_hasPrimedLiveView) break;
            std::optional<QString> failure;
            try {
                auto ptpAwait6 = primeLiveViewIfNeeded(camera, false);
                co_await std::move(ptpAwait6);
            } catch (const CaptureError& error) {
                failure = error.textualForm();
            }
            PTP_STILL_HERE(self);
            if (!failure) break;
            ++primingFailures;
            // Only the first failure is reported. The retries every 3 s that follow stay silent,
            // so the same message is not set again and again.
            if (primingFailures == 1) {
                setLastError(QStringLiteral("Couldn't turn on the camera's live view — retrying: ") + *failure);
                DebugLog::log(QStringLiteral("DEBUG: PTP live view priming failed, will keep retrying every 3 s: ") +
                              *failure);
            }
            m_hasPrimedLiveView = false;
            auto ptpAwait7 = sleep(3s, task);
            co_await std::move(ptpAwait7);
            PTP_STILL_HERE(self);
        }

        // Phase 2: polling.
        QString stallStatus = QStringLiteral("no response yet");
        // failedCycles counts cycles without a picture towards a re-prime, reprimes counts the
        // quick re-primes of one stall, and longStall keeps its error message from repeating. A
        // decoded frame resets all three.
        int failedCycles = 0;
        int reprimes = 0;
        bool longStall = false;
        bool suspendedLastPass = false;
        while (true) {
            if (task->isCancelled()) {
                endRun();
                co_return;
            }
            // Saved before the flag is read afresh below: it tells whether the pass before this
            // one was paused.
            const bool wasSuspended = suspendedLastPass;
            const qint64 keepAliveAt = now();
            // A gap of 3000 ms is not yet enough, 3001 ms is. This stands before the suspension
            // test, so the camera is kept awake during a capture as well.
            if (!m_lastCanonEOSKeepAliveAt || keepAliveAt - *m_lastCanonEOSKeepAliveAt > 3000) {
                try {
                    auto ptpAwait8 = gatedTransaction(camera, PTPOperationCode::keepDeviceOn, {}, {}, 2.0);
                    co_await std::move(ptpAwait8);
                } catch (const CaptureError&) {
                }
                PTP_STILL_HERE(self);
                // Stored even when the keep-alive failed, so a failing camera is asked again after
                // about 3 s and not on each pass.
                m_lastCanonEOSKeepAliveAt = keepAliveAt;
            }
            suspendedLastPass = m_isLiveViewPollingSuspended;
            // No frame is requested while a capture or a re-prime uses the camera. The flag is
            // looked at again after 100 ms.
            if (suspendedLastPass) {
                auto ptpAwait9 = sleep(100ms, task);
                co_await std::move(ptpAwait9);
                PTP_STILL_HERE(self);
                continue;
            }

            // One poll cycle.
            std::optional<QImage> picture;
            QByteArray frameData;
            int frameAttempt = 0;
            qint64 frameAnsweredAt = 0;
            bool undecodable = false;
            bool sawCode = false;
            quint16 lastCode = 0;
            QString cycleStatus = stallStatus;
            // Up to five requests make one cycle. The pauses after failed attempts grow from 5 to
            // 25 ms, 75 ms in all, and a decoded picture ends the cycle early.
            for (int attempt = 0; attempt < 5 && !picture; ++attempt) {
                if (task->isCancelled()) break;
                PTPResponse response;
                std::optional<QString> failure;
                try {
                    auto ptpAwait10 = gatedTransaction(camera, PTPOperationCode::getViewFinderData,
                                                         ptpParams(ptpViewFinderParameter, 0, 0), {}, 2.0);
                    response = co_await std::move(ptpAwait10);
                } catch (const CaptureError& error) {
                    failure = error.textualForm();
                }
                PTP_STILL_HERE(self);
                const qint64 answeredAt = now();
                const QString rec = QStringLiteral("rec=") + ptpYesNo(m_isRecordingMovie);
                if (failure) {
                    DebugLog::log(QStringLiteral("DEBUG: PTP live view frame request failed, retrying: ") + *failure);
                    cycleStatus = QStringLiteral("the camera didn't answer a live view request (") + *failure +
                                  QStringLiteral(")");
                    setLiveViewDiagnostic(rec + QStringLiteral(" err=") + *failure + QStringLiteral(" attempt=") +
                                          QString::number(attempt));
                } else {
                    // After a photo, only a change of response code is logged: the codes A, A, B
                    // give two lines. The logging stops with the first new frame.
                    if (m_captureReturnedAt &&
                        (!m_liveViewAfterCaptureLastCode || *m_liveViewAfterCaptureLastCode != response.code)) {
                        m_liveViewAfterCaptureLastCode = response.code;
                        DebugLog::log(QStringLiteral("DEBUG: live view +%1 ms after photo: GetViewFinderData response %2")
                                          .arg(now() - *m_captureReturnedAt)
                                          .arg(PTPText::lowerHex(response.code)));
                    }
                    if (response.code == PTPResponseCode::ok) {
                        picture = PTPLiveViewFrame::extractLiveViewImage(response.data, m_rawFramePixelFormat);
                        if (picture) {
                            frameData = std::move(response.data);
                            frameAttempt = attempt;
                            frameAnsweredAt = answeredAt;
                            break;
                        }
                        setLiveViewDiagnostic(rec + QLatin1Char(' ') + QString::number(response.data.size()) +
                                              QStringLiteral("B undecoded hdr=") +
                                              ptpHexDump(response.data.left(24)));
                        // Stays set for the rest of the cycle and outranks the response codes when
                        // the stall text is chosen, even if a later attempt brings an error code.
                        undecodable = true;
                        sawCode = true;
                        lastCode = PTPResponseCode::ok;
                    } else {
                        setLiveViewDiagnostic(rec + QStringLiteral(" code=") + PTPText::lowerHex(response.code) +
                                              QStringLiteral(" attempt=") + QString::number(attempt));
                        sawCode = true;
                        lastCode = response.code;
                    }
                }
                auto ptpAwait11 = sleep(std::chrono::milliseconds((attempt + 1) * 5), task);
                co_await std::move(ptpAwait11);
                PTP_STILL_HERE(self);
            }

            if (picture) {
                setLiveViewDiagnostic(QStringLiteral("rec=") + ptpYesNo(m_isRecordingMovie) + QStringLiteral(" fmt=") +
                                      label(m_rawFramePixelFormat) + QStringLiteral(" ok bytes=") +
                                      QString::number(frameData.size()) + QStringLiteral(" attempt=") +
                                      QString::number(frameAttempt));
                m_logFrameSize(*picture);
                QImage frame = *picture;
                picture.reset();
                if (m_rotationDegrees != 0) frame = ImageRotation::rotated(frame, m_rotationDegrees);
                // The local copy lives in the coroutine's frame, so it lasts through the wait even
                // if m_enhance is replaced or the controller deleted.
                LiveFrameEnhancement enhance = m_enhance;
                auto ptpAwait12 = enhance(std::move(frame));
                QImage enhanced = co_await std::move(ptpAwait12);
                PTP_STILL_HERE(self);
                // stopLiveView may have cleared the frame during the sharpening. Publishing now
                // would bring a picture back after the stop.
                if (!task->isCancelled()) setLiveViewFrame(std::move(enhanced));
                if (m_captureReturnedAt) {
                    DebugLog::log(QStringLiteral("DEBUG: live view first frame %1 ms after the photo was returned")
                                      .arg(now() - *m_captureReturnedAt));
                    m_captureReturnedAt.reset();
                }
                // Clears only errors that this loop has set, known by how they begin, and leaves
                // those of a capture or a setting alone. The two prefixes must match the texts
                // passed to setLastError in this function.
                if (m_lastError && (m_lastError->startsWith(QStringLiteral("Live view isn't updating")) ||
                                    m_lastError->startsWith(QStringLiteral("Couldn't turn on the camera's live view"))))
                    setLastError(std::nullopt);
                if (longStall) {
                    DebugLog::log(QStringLiteral("DEBUG: PTP live view recovered after a long stall"));
                    longStall = false;
                }
                failedCycles = 0;
                reprimes = 0;
                // The 65 ms pause runs from the frame's answer: the decoding,
                // turning, sharpening and publishing above take place within
                // it, so they do not add to the time between two requests.
                const qint64 pauseLeft = std::clamp<qint64>(65 - (now() - frameAnsweredAt), 0, 65);
                // With 20 ms spent since the answer, 45 ms are left to wait. After 80 ms the
                // difference is negative and the clamp makes it 0.
                auto ptpAwait13 = sleep(std::chrono::milliseconds(pauseLeft), task);
                co_await std::move(ptpAwait13);
                PTP_STILL_HERE(self);
                continue;
            }

            // The cycle failed.
            if (undecodable)
                stallStatus = QStringLiteral("the camera sent live view data back but it couldn't be read as an image");
            else if (sawCode)
                stallStatus = QStringLiteral("the camera kept responding ") + PTPText::lowerHex(lastCode) +
                              QStringLiteral(" to live view requests");
            else
                stallStatus = cycleStatus;
            // Goes back to the top of the loop, where the cancelled task ends the run through
            // endRun.
            if (task->isCancelled()) continue;
            // Missing frames do not count during a movie recording, so no re-prime touches the
            // viewfinder properties while it runs.
            if (m_isRecordingMovie) {
                failedCycles = 0;
                auto ptpAwait14 = sleep(65ms, task);
                co_await std::move(ptpAwait14);
                PTP_STILL_HERE(self);
                continue;
            }
            // Failures from before a suspension are forgotten. With failedCycles at 4, this cycle
            // makes it 5 and leads to a re-prime, but right after a pause it makes it 1.
            failedCycles = (wasSuspended ? 0 : failedCycles) + 1;
            if (failedCycles < 5) {
                auto ptpAwait15 = sleep(65ms, task);
                co_await std::move(ptpAwait15);
                PTP_STILL_HERE(self);
                continue;
            }
            // The first four re-primes of a stall follow at once, with n from 1 to 4. From the
            // fifth on, the stall counts as long: the error is shown once and each further try
            // waits 3 s.
            const int n = reprimes + 1;
            if (n < 5) {
                DebugLog::log(QStringLiteral("DEBUG: live view stalled (") + stallStatus +
                              QStringLiteral("), re-priming (attempt %1)").arg(n));
                reprimes = n;
            } else {
                if (!longStall) {
                    setLastError(QStringLiteral("Live view isn't updating — ") + stallStatus + QStringLiteral("."));
                    DebugLog::log(QStringLiteral("DEBUG: PTP live view not responding (") + stallStatus +
                                  QStringLiteral(") — will keep retrying every 3 s"));
                    longStall = true;
                }
                auto ptpAwait16 = sleep(3s, task);
                co_await std::move(ptpAwait16);
                PTP_STILL_HERE(self);
                // Holds the count at 4, so that n is 5 again next time and the slow retry goes on
                // until a frame arrives.
                reprimes = 4;
            }
            // Without this, primeLiveViewIfNeeded would return at once and send nothing.
            m_hasPrimedLiveView = false;
            std::optional<QString> failure;
            try {
                auto ptpAwait17 = primeLiveViewIfNeeded(camera, false);
                co_await std::move(ptpAwait17);
            } catch (const CaptureError& error) {
                failure = error.textualForm();
            }
            PTP_STILL_HERE(self);
            // A failed re-prime is only logged. The polling goes on, and the next five failed
            // cycles lead to another try.
            if (failure) DebugLog::log(QStringLiteral("DEBUG: live view re-prime failed: ") + *failure);
            // The camera gets five full cycles to deliver a frame before it is primed again.
            failedCycles = 0;
            auto ptpAwait18 = sleep(65ms, task);
            co_await std::move(ptpAwait18);
            PTP_STILL_HERE(self);
        }
    } catch (const PTPControllerGone&) {
    }
}
