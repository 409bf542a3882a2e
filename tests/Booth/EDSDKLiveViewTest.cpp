// The tethered camera's live picture on the scripted SDK: priming, polling,
// turning, failures and their two log lines, suspension and stopping.

#include "EDSDKTestSupport.h"

#include "Core/PreciseSleep.h"
#include "WaitUntil.h"

#include <mutex>

namespace {

// Follows the live picture from priming to stop, mostly on a virtual clock, by counting viewfinder
// downloads and looking at the published frame. A good poll's picture has its size logged, is
// turned, then enhanced, then published, and the next poll follows after a 65 ms pause. A failed
// poll publishes nothing and keeps the loop going. In the fixture's tests prepare is set before
// openSession, as it scripts the camera that the session will meet. The last test uses real timers
// instead and measures the gaps between downloads through an SDK that forwards its calls.
int evfDownloads(const ScriptedVendorSdk& sdk) {
    return int(sdk.callsStartingWith(QStringLiteral("EdsDownloadEvfImage")).size());
}

// Notes when each viewfinder download starts and ends (on the SDK thread).
class TimedEvfVendorSdk : public ForwardingVendorSdk {
public:
    using ForwardingVendorSdk::ForwardingVendorSdk;
    struct Download {
        // start is taken before the forwarded call and end after it, so next.start minus
        // previous.end is time without a download.
        std::chrono::steady_clock::time_point start, end;
    };
    EdsError EdsDownloadEvfImage(EdsCameraRef camera, EdsEvfImageRef image) override {
        const auto start = std::chrono::steady_clock::now();
        const EdsError result = ForwardingVendorSdk::EdsDownloadEvfImage(camera, image);
        // Taken only after the forwarded call, so a slow download does not block a test thread
        // that asks for downloads() meanwhile.
        std::lock_guard lock(m_lock);
        m_downloads.push_back({start, std::chrono::steady_clock::now()});
        return result;
    }
    // Returns a copy made under the lock, so the test can walk through it while the SDK thread may
    // still be adding entries.
    std::vector<Download> downloads() const {
        std::lock_guard lock(m_lock);
        return m_downloads;
    }

private:
    // Guards m_downloads, which the SDK thread fills and the test thread reads; mutable so that
    // the const downloads() can lock it.
    mutable std::mutex m_lock;
    std::vector<Download> m_downloads;
};

}  // namespace

TEST_F(EDSDKControllerTest, LiveViewPrimesTheViewfinderForThisComputerKeepingItsOtherOutputs) {
    struct Case {
        std::optional<quint32> outputs;  // none: the read fails
        // The value read with bit 0x2 added: 1 becomes 3, and 2 stays 2 but is still written. A
        // failed read counts as no outputs, which gives 2.
        quint32 written;
    };
    for (const Case& test : {Case{1, 3}, Case{2, 2}, Case{std::nullopt, 2}}) {
        prepare = [&test](ScriptedVendorSdk& s) {
            s.setEvfFrames({edsdkTestJpeg(96, 64)});
            if (test.outputs) s.setProperty(EdsProperty::evfOutputDevice, *test.outputs);
        };
        EDSDKCameraController& c = openSession();
        c.startLiveView();
        EXPECT_TRUE(c.isLiveViewActive());
        runFor(1ms);
        const QStringList calls = sdk->calls();
        // The first poll is queued before the priming's second step.
        EXPECT_EQ(calls.at(0), QStringLiteral("EdsSetPropertyData 0x501 0x1"));
        // The first poll's stream is created between the two priming steps, so the 0x500 write
        // below is looked up by its prefix and not by its position.
        EXPECT_EQ(calls.at(1), QStringLiteral("EdsCreateMemoryStream 0x200000"));
        EXPECT_EQ(sdk->callsStartingWith(QStringLiteral("EdsSetPropertyData 0x500")),
                  QStringList{QStringLiteral("EdsSetPropertyData 0x500 0x%1").arg(test.written, 0, 16)});
        c.stopLiveView(true);
    }
}

TEST_F(EDSDKControllerTest, FramesArePublishedTurnedAndEnhancedOneAtATime) {
    prepare = [](ScriptedVendorSdk& s) { s.setEvfFrames({edsdkTestJpeg(960, 640)}); };
    QList<QSize> logged, enhanced;
    EDSDKCameraController& c = openSession(
        {.sdk = {},
         .sleeper = {},
         .defaults = nullptr,
         .enhance = [&enhanced](QImage frame) -> QCoro::Task<QImage> {
             // The size received shows whether the turn came first, and doubling it makes the
             // enhanced picture recognisable in what is published.
             enhanced << frame.size();
             co_return frame.scaled(frame.width() * 2, frame.height() * 2);
         },
         .logFrameSize = [&logged](const QImage& frame) { logged << frame.size(); }});
    c.setRotationDegrees(90);
    c.startLiveView();
    runFor(200ms);

    ASSERT_TRUE(c.liveViewFrame().has_value());
    // The sizes trace the order of the steps: 960×640 is logged as the camera sent it, the quarter
    // turn makes 640×960 for the enhancer, and doubling gives 1280×1920.
    EXPECT_EQ(c.liveViewFrame()->size(), QSize(1280, 1920));
    ASSERT_FALSE(logged.isEmpty());
    EXPECT_EQ(logged.first(), QSize(960, 640));
    EXPECT_EQ(enhanced.first(), QSize(640, 960));
    // The red corner of the camera's picture ends up bottom-left after a
    // quarter turn counterclockwise.
    const QImage frame = *c.liveViewFrame();
    // The frame is doubled, so 20 pixels from the edge are 10 in the camera's picture. JPEG is
    // lossy, hence thresholds and not exact colours.
    EXPECT_GT(qRed(frame.pixel(20, frame.height() - 20)), 200);
    EXPECT_LT(qRed(frame.pixel(20, 20)), 100);
    // One poll at a time, 65 ms apart: about three frames in 200 ms.
    EXPECT_GE(evfDownloads(*sdk), 3);
    // Polls at 0, 65, 130 and 195 ms make four the most that one loop can fit into 200 ms.
    EXPECT_LE(evfDownloads(*sdk), 4);
    EXPECT_TRUE(clock.waits().contains(65ms));

    // A second start runs no second loop.
    const int before = evfDownloads(*sdk);
    c.startLiveView();
    runFor(130ms);
    // One loop adds two polls in 130 ms, or three if both ends fall on a poll; two loops would add
    // at least four.
    EXPECT_LE(evfDownloads(*sdk) - before, 3);
}

TEST_F(EDSDKControllerTest, ARunOfFailedPollsLogsOnceAtItsStartAndOnceAtItsEnd) {
    // Ten bad frames, then a good one: the eleventh poll comes after ten pauses, about 650 ms in,
    // which the 1500 ms below leave ample room for.
    QList<QByteArray> frames(10, QByteArrayLiteral("not a picture"));
    frames << edsdkTestJpeg(96, 64);
    prepare = [&frames](ScriptedVendorSdk& s) { s.setEvfFrames(frames); };
    EDSDKCameraController& c = openSession();
    c.startLiveView();
    runFor(1500ms, [&c] { return c.liveViewFrame().has_value(); });
    ASSERT_TRUE(c.liveViewFrame().has_value());
    // The code is 0x0 because the downloads themselves succeed and only their data is no picture.
    // Ten failures must still give a single starting line.
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: EVF download")),
              (QStringList{QStringLiteral("DEBUG: EVF download started failing, code=0x0, isRecordingMovie=false"),
                           QStringLiteral("DEBUG: EVF download recovered, isRecordingMovie=false")}));
    // Failed polls go to the log only and must not show up as an error of the controller.
    EXPECT_FALSE(c.lastError().has_value());
}

TEST_F(EDSDKControllerTest, BadViewfinderDataIsAFailedPollAndNeverAFrame) {
    struct Case {
        const char* name;
        QByteArray data;
        // None lets the download succeed, so that only the data is bad and the log shows code=0x0;
        // a value is the error that each download returns, and the log must show that code.
        std::optional<EdsError> downloadResult;
        QString logged;
    };
    // One MiB over the limit in the case's name. The first bytes are those of a JPEG, so this case
    // differs from the plain text one by more than its size.
    QByteArray huge(17 * 1024 * 1024, '\0');
    huge.replace(0, 3, QByteArray::fromHex("ffd8ff"));
    const Case cases[] = {
        {"empty", QByteArray(), std::nullopt, QStringLiteral("code=0x0")},
        {"not a JPEG", QByteArrayLiteral("<html>no picture</html>"), std::nullopt, QStringLiteral("code=0x0")},
        {"a broken JPEG", QByteArray::fromHex("ffd8ffe000104a464946"), std::nullopt, QStringLiteral("code=0x0")},
        {"over 16 MiB", huge, std::nullopt, QStringLiteral("code=0x0")},
        {"camera busy", edsdkTestJpeg(96, 64), EdsResult::deviceBusy, QStringLiteral("code=0x81")},
    };
    for (const Case& test : cases) {
        prepare = [&test](ScriptedVendorSdk& s) {
            s.setEvfFrames({test.data});
            if (test.downloadResult) s.always(QStringLiteral("EdsDownloadEvfImage"), *test.downloadResult);
        };
        // Moves the mark to the present end of the log, so that newLogLines sees this case's lines
        // only; the count of one below would fail from the second case on if older lines were
        // included.
        logStart = edsdkLogLength();
        EDSDKCameraController& c = openSession();
        c.startLiveView();
        runFor(300ms);
        EXPECT_FALSE(c.liveViewFrame().has_value()) << test.name;
        EXPECT_TRUE(c.isLiveViewActive()) << test.name;
        const QStringList lines = newLogLines(QStringLiteral("DEBUG: EVF download started failing"));
        // About five polls fail in 300 ms, at 0, 65, 130, 195 and 260 ms, yet they make one run
        // and so one line.
        ASSERT_EQ(lines.size(), 1) << test.name;
        EXPECT_TRUE(lines.first().contains(test.logged)) << test.name << " " << lines.first().toStdString();
        EXPECT_GE(evfDownloads(*sdk), 3) << test.name;  // it keeps polling
        c.stopLiveView(true);
        runFor(1ms);
        // One reference remains while the session is open. A stream or image that a failed poll
        // did not release would raise this count.
        EXPECT_EQ(sdk->referencesHeld(), 1) << test.name;  // streams and images all given back
    }
}

TEST_F(EDSDKControllerTest, SuspendedPollingAndStoppingLeaveTheLastFrame) {
    prepare = [](ScriptedVendorSdk& s) { s.setEvfFrames({edsdkTestJpeg(96, 64)}); };
    EDSDKCameraController& c = openSession();
    c.startLiveView();
    runFor(100ms, [&c] { return c.liveViewFrame().has_value(); });
    ASSERT_TRUE(c.liveViewFrame().has_value());

    // A movie start suspends the polls for its whole sequence.
    c.startRecording(nullptr, [](std::optional<QUrl>) {});
    runFor(1ms);
    ASSERT_TRUE(c.isLiveViewPollingSuspended());
    sdk->clearCalls();
    runFor(1800ms, [&c] { return !c.isLiveViewPollingSuspended(); });
    const QStringList during = sdk->calls();
    EXPECT_TRUE(std::none_of(during.begin(), during.end(),
                             [](const QString& call) { return call.startsWith(QLatin1String("EdsDownloadEvfImage")); }));
    EXPECT_TRUE(c.liveViewFrame().has_value());
    // The start sequence waits 400 ms and then 1500 ms. With the 1 ms and 1800 ms above, these 200
    // ms reach 2001 ms after the start, which leaves time for a poll once the suspension ends.
    runFor(200ms);
    EXPECT_GE(evfDownloads(*sdk), 1);  // polling again

    // The argument decides about the picture: false leaves the last frame shown, true, as further
    // down, removes it.
    c.stopLiveView(false);
    EXPECT_FALSE(c.isLiveViewActive());
    EXPECT_TRUE(c.liveViewFrame().has_value());
    sdk->clearCalls();
    runFor(500ms);
    // A loop still running would have made seven or more polls in these 500 ms.
    EXPECT_EQ(evfDownloads(*sdk), 0);
    c.startLiveView();
    EXPECT_TRUE(c.liveViewFrame().has_value());  // shown until the first new frame
    c.stopLiveView(true);
    EXPECT_FALSE(c.liveViewFrame().has_value());

    // Without a session nothing starts.
    c.stopBrowsing();
    // Lets the queued end of the session run before the next start is tried.
    runFor(1ms);
    c.startLiveView();
    EXPECT_FALSE(c.isLiveViewActive());
}

TEST_F(EDSDKControllerTest, AFramesEnhancementTakesPlaceWithinThePauseBeforeTheNextPoll) {
    // The 65 ms pause runs from the poll's answer: an enhancement that takes
    // 40 ms keeps the polls 65 ms apart (one after the other they would be
    // 105 ms apart: seven polls in 650 ms instead of ten or eleven).
    prepare = [](ScriptedVendorSdk& s) { s.setEvfFrames({edsdkTestJpeg(96, 64)}); };
    VirtualSleepClock* virtualClock = &clock;
    EDSDKCameraController& c = openSession({.sdk = {},
                                            .sleeper = {},
                                            .defaults = nullptr,
                                            .enhance = [virtualClock](QImage frame) -> QCoro::Task<QImage> {
                                                // The work sleeps on the same virtual clock as the
                                                // poll's pause, so its 40 ms can overlap the 65 ms
                                                // and the test takes no such time in reality.
                                                QCoro::Task<void> work = virtualClock->sleeper()(40ms, nullptr);
                                                co_await std::move(work);
                                                co_return frame;
                                            },
                                            .logFrameSize = {}});
    c.startLiveView();
    runFor(650ms);
    EXPECT_GE(evfDownloads(*sdk), 10);
    EXPECT_TRUE(c.liveViewFrame().has_value());
    c.stopLiveView(true);
}

TEST(EDSDKControllerRealTime, EachPollWaitsTheWholePauseAfterThePreviousDownloadAndTheLoopEndsOnStop) {
    // On real timers the SDK thread ends each pause itself: a download never
    // starts less than 65 ms after the previous one ended, nor before the
    // frame's work is done when that takes longer.
    struct Case {
        std::chrono::milliseconds enhancement;
        // The longer of the 65 ms pause and the enhancement: 0 ms of work still gives 65 ms, while
        // 90 ms of work gives 90 ms and not 155 ms.
        std::chrono::milliseconds shortestGap;
    };
    for (const Case& test : {Case{0ms, 65ms}, Case{90ms, 90ms}}) {
        SCOPED_TRACE(test.enhancement.count());
        QTemporaryDir folder;
        // The controller gets only a pointer to these defaults, so they are declared before it and
        // destroyed after it.
        UserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
        ScriptedVendorSdk scripted;
        scripted.setEvfFrames({edsdkTestJpeg(96, 64)});
        auto timed = std::make_unique<TimedEvfVendorSdk>(scripted);
        // Moving the unique_ptr hands over ownership but leaves the object where it is, so this
        // pointer stays good as long as the controller keeps its SDK.
        TimedEvfVendorSdk* sdk = timed.get();
        EDSDKCameraController::Options options;
        options.sdk = std::move(timed);
        options.defaults = &defaults;
        const std::chrono::milliseconds enhancement = test.enhancement;
        options.enhance = [enhancement](QImage frame) -> QCoro::Task<QImage> {
            QCoro::Task<void> work = preciseSleep(enhancement);
            co_await std::move(work);
            co_return frame;
        };
        EDSDKCameraController c(std::move(options));
        c.startBrowsing();
        ASSERT_TRUE(waitUntil([&] { return c.isReadyForCapture(); }, 10000));
        c.startLiveView();
        // Five downloads give at least four gaps to measure.
        ASSERT_TRUE(waitUntil([&] { return sdk->downloads().size() >= 5; }, 10000));
        c.stopLiveView(true);
        // The queued work has to drain before the list is copied; a download still under way could
        // otherwise be noted after the copy and look like a poll made after the stop.
        ASSERT_TRUE(waitUntil([&] { return c.pendingEDSDKWork() == 0; }, 10000));
        const std::vector<TimedEvfVendorSdk::Download> downloads = sdk->downloads();
        // Starts at 1 because each gap needs a predecessor. A late timer can only lengthen a gap,
        // so there is a lower bound and no upper one.
        for (std::size_t i = 1; i < downloads.size(); ++i)
            EXPECT_GE(downloads[i].start - downloads[i - 1].end, test.shortestGap) << "poll " << i;
        // Stopped: no poll follows.
        runEventLoopFor(200);
        EXPECT_EQ(sdk->downloads().size(), downloads.size());
        c.stopBrowsing();
        // Closing goes on after stopBrowsing returns, so it is awaited before the controller
        // leaves scope at the end of the round.
        waitUntil([&] { return !c.isSDKInitialized() && c.pendingEDSDKWork() == 0; }, 10000);
    }
}
