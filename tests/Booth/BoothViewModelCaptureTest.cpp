// The countdown, the shots, composing into the template and the GIF, and
// retake, reshoot and cancel, on the scripted DSLR's generated shots.

#include "SessionCaptureFixture.h"

#include "GifProbe.h"
#include "Media/GifOutputProcessor.h"
#include "Fixtures.h"
#include "TestClips.h"
#include "TestMovies.h"

#include <QTemporaryDir>

#include <QSignalSpy>

using namespace SessionCapture;

namespace {

struct CountdownCase {
    const char* name;
    CaptureMode mode;
    qint64 shotNumber;
    qint64 expectedValue;   // -100: no countdown (a pause instead)
};

}  // namespace

// Each setting gets a different number of seconds, so a mode that read the wrong one would show
// it. Boomerang and AI cards share the photo settings (3 for the first shot, 7 later), while GIF,
// slow motion and video have their own.
TEST_F(SessionCaptureTest, CountdownLengthFollowsTheModeAndTheShotNumber) {
    settings->setCountdownSeconds(3);
    settings->setCountdownSecondsOtherPhotos(7);
    settings->setGifCountdownFirstPhotoSeconds(4);
    settings->setGifCountdownSeconds(0);
    settings->setSlowMoCountdownSeconds(6);
    // A negative length is neither clamped nor replaced: the model shows -2 as it stands.
    settings->setVideoCountdownSeconds(-2);
    const CountdownCase cases[] = {
        {"photo first", CaptureMode::photo, 1, 3},     {"photo later", CaptureMode::photo, 2, 7},
        {"boomerang", CaptureMode::boomerang, 1, 3},  {"aiCards later", CaptureMode::aiCards, 3, 7},
        {"gif first", CaptureMode::gif, 1, 4},        {"gif later: a pause", CaptureMode::gif, 2, 0},
        {"slowmo", CaptureMode::slowMo360, 2, 6},     {"video negative kept", CaptureMode::video, 1, -2},
    };
    BoothViewModel& m = makeCaptureModel();
    for (const CountdownCase& c : cases) {
        SCOPED_TRACE(c.name);
        cues.clear();
        m.start(c.mode, true);
        // The shot number must be in place before confirmReadyToStart, which picks the countdown
        // length from it.
        m.setCurrentShotNumber(c.shotNumber);
        // 99 is a value no row expects, so a countdown value left untouched would fail, also in
        // the pause row, which has to write 0.
        m.setCountdownValue(99);
        m.confirmReadyToStart();
        EXPECT_EQ(m.countdownValue(), c.expectedValue);
        QTimer* timer = BoothViewModelTestAccess::countdownTimer(m);
        const bool pause = c.mode == CaptureMode::gif && c.shotNumber > 1;
        // A countdown plays its cue at once; a GIF pause plays none.
        EXPECT_EQ(cues, pause ? QStringList() : QStringList{QStringLiteral("beep")});
        // The timer is checked for real countdowns only; for a pause the test makes no claim about
        // whether it exists.
        if (!pause) {
            ASSERT_NE(timer, nullptr);
            EXPECT_TRUE(timer->isActive());
            EXPECT_EQ(timer->interval(), 1000);
            EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
        }
        // Ends the running countdown, so that the next row's start does not meet a live timer from
        // this one.
        m.cancel();
    }
}

TEST_F(SessionCaptureTest, ThreeSecondCountdownCuesEachSecondThenShootsWithTheShutterCue) {
    settings->setCountdownSeconds(3);
    deliverShots(1);
    BoothViewModel& m = makeCaptureModel();
    m.start(CaptureMode::photo, true);
    m.confirmReadyToStart();
    QList<qint64> shown{m.countdownValue()};
    QTimer* timer = BoothViewModelTestAccess::countdownTimer(m);
    // Two ticks take the display from 3 to 2 to 1. The third, fired below, ends the countdown and
    // takes the shot, so three seconds need three ticks and 0 is never among the values collected
    // here.
    for (int tick = 0; tick < 2; ++tick) {
        fireTimer(timer);
        shown << m.countdownValue();
    }
    EXPECT_EQ(shown, (QList<qint64>{3, 2, 1}));
    EXPECT_EQ(dslr.calls.count(QStringLiteral("capturePhoto")), 0);
    fireTimer(timer);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(dslr.calls.count(QStringLiteral("capturePhoto")), 1);
    // One beep belongs to each number shown: the first sounds when the countdown starts, the next
    // two on the ticks to 2 and 1. The last tick plays the click instead of a beep.
    EXPECT_EQ(cues, (QStringList{"beep", "beep", "beep", "click"}));
}

// The event's switch silences both the countdown cue and the shutter click, whereas the device's
// choice changes only the countdown cue. One tick ends the countdown here, so a row with sounds on
// hears exactly one cue before the click.
TEST_F(SessionCaptureTest, SoundsFollowTheEventSwitchAndTheDeviceCues) {
    struct Case {
        bool appSounds;
        SoundCue countdown;
        QStringList expected;
    } cases[] = {
        {true, SoundCue::chime, {"chime", "click"}},
        {true, SoundCue::off, {"off", "click"}},   // the recorder hears the cue asked for; "off" plays nothing
        {false, SoundCue::beep, {}},
    };
    for (const Case& c : cases) {
        DeviceSettings::shared().setCountdownSound(c.countdown);
        settings->setAppSoundsEnabled(c.appSounds);
        deliverShots(1);
        cues.clear();
        BoothViewModel& m = makeCaptureModel();
        m.start(CaptureMode::photo, true);
        m.confirmReadyToStart();
        fireTimer(BoothViewModelTestAccess::countdownTimer(m));
        EXPECT_EQ(cues, c.expected);
    }
    // DeviceSettings is shared by the whole process, so the cue is put back to beep; otherwise
    // later tests would hear the last value set here.
    DeviceSettings::shared().setCountdownSound(SoundCue::beep);
    EXPECT_TRUE(ToneGenerator::cueTones(SoundCue::off).isEmpty());
}

TEST_F(SessionCaptureTest, RoamingPhotographerShootsAtOnceAndEveryShotButTheLastWaitsForATap) {
    settings->setRoamingPhotographerMode(true);
    settings->setPhotoLayout(PhotoLayoutID::grid2x2);
    deliverShots(4);
    BoothViewModel& m = makeCaptureModel();
    m.start(CaptureMode::photo, true);
    m.confirmReadyToStart();
    // The 2 x 2 grid takes four shots, and the first three each stop at a preview until
    // continueAfterShotDisplay is called. No timer is fired by the test, because this mode has no
    // countdown.
    for (int shot = 1; shot <= 3; ++shot) {
        ASSERT_TRUE(waitUntil([&] { return m.justCapturedPreview().has_value(); }));
        EXPECT_EQ(m.countdownValue(), 0);
        // The number moves on as soon as the shot is kept, before the tap: while the first shot is
        // on show it already reads 2.
        EXPECT_EQ(m.currentShotNumber(), shot + 1);
        m.continueAfterShotDisplay();
        EXPECT_FALSE(m.justCapturedPreview().has_value());
    }
    // The fourth shot needs no tap: the model goes on to compose by itself, and a wait for one
    // here would time out.
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::review; }));
    EXPECT_EQ(m.capturedShots().size(), 4);
    EXPECT_EQ(cues.count(QStringLiteral("beep")), 0);
    ASSERT_TRUE(m.capturedMedia() && m.capturedMedia()->isPhoto());
}

TEST_F(SessionCaptureTest, NoImageFromTheCameraEndsTheSessionOnTheStartScreen) {
    BoothViewModel& m = makeCaptureModel();
    dslr.ready = false;
    m.start(CaptureMode::photo, true);
    m.confirmReadyToStart();
    fireTimer(BoothViewModelTestAccess::countdownTimer(m));
    EXPECT_EQ(m.stage(), BoothStage::welcome);
    // The failed shot must also release the processing flag and its token; left set, they would
    // make the model look busy with a shot that will not come.
    EXPECT_FALSE(m.isProcessingShot());
    EXPECT_FALSE(m.processingToken().has_value());
    // The shutter cue sounds before the missing image is known, so a failed shot is still heard as
    // a click.
    EXPECT_EQ(cues.last(), QStringLiteral("click"));
}

TEST_F(SessionCaptureTest, ThreeShotsLandInTheirSlotsOfTheLeftStripOfATwoUpTemplate) {
    settings->setRemoteTemplate(stripTemplate(3, true));
    ASSERT_TRUE(settings->remoteTemplate()->isTwoUpDesign());
    deliverShots(3);
    BoothViewModel& m = makeCaptureModel();
    runShots(m, CaptureMode::photo, 3);
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::review; }));

    // Each shot was cut to its slot's shape (500 x 516.7).
    for (const QImage& shot : m.capturedShots()) EXPECT_NEAR(double(shot.width()) / shot.height(), 500.0 / (1700.0 / 3 - 50), 0.01);
    ASSERT_TRUE(m.capturedMedia() && m.capturedMedia()->isPhoto());
    const QImage photo = m.capturedMedia()->kind().asPhoto()->image;
    // The result is one strip, not two side by side: 1200 x 3600 is a 600 x 1800 strip drawn at
    // double size, which is why the slot centres below are looked up at a scale of 2.
    EXPECT_EQ(photo.size(), QSize(1200, 3600));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(sameColour(photo.pixelColor(stripSlotCentre(3, i, 2.0)), shotColour(i))) << "slot " << i;
    EXPECT_FALSE(m.gifVariant().has_value());
}

// A template with an unusable size must not leave the session stuck or without a photo. The sizes
// tried are empty, far too large (100000 x 100000 at four bytes a pixel is 40 GB) and flat.
TEST_F(SessionCaptureTest, TemplatesThatCannotBeDrawnFallBackToTheLocalLayoutOrTheLastShot) {
    struct Case {
        const char* name;
        qint64 width, height;
        bool duplicateSlots;
    } cases[] = {{"0 x 0", 0, 0, false}, {"huge", 100000, 100000, false}, {"zero height", 600, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoteTemplate t = stripTemplate(2, false);
        t.width = c.width;
        t.height = c.height;
        // Adds a second slot for shot 0 that is 100 wide and 0 high, so a repeated slot index and
        // an empty rectangle are met together.
        if (c.duplicateSlots) t.elements.append(slotElement(0, 0, 100, 0, 0));
        settings->setRemoteTemplate(t);
        deliverShots(2);
        BoothViewModel& m = makeCaptureModel();
        runShots(m, CaptureMode::photo, 2);
        ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::review; }, 20000));
        ASSERT_TRUE(m.capturedMedia() && m.capturedMedia()->isPhoto());
        // Only a non-null image is asked for, because either fallback, the local layout or the
        // last shot, is an accepted result.
        EXPECT_FALSE(m.capturedMedia()->kind().asPhoto()->image.isNull());
    }
}

TEST_F(SessionCaptureTest, GifVariantRotatesTheShotsThroughTheSlots) {
    settings->setMakeGifFromPhotos(true);
    settings->setRemoteTemplate(stripTemplate(3, false));
    deliverShots(3);
    BoothViewModel& m = makeCaptureModel();
    runShots(m, CaptureMode::photo, 3);
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::review; }, 20000));
    ASSERT_TRUE(m.gifVariant().has_value());
    const MediaKind::Gif* gif = m.gifVariant()->kind().asGif();
    ASSERT_NE(gif, nullptr);
    const GifProbe::Decoded decoded = GifProbe::decode(gif->data);
    ASSERT_EQ(decoded.frames.size(), 3);
    // The strip's shape is kept.
    const QImage& first = decoded.frames.first();
    EXPECT_NEAR(double(first.width()) / first.height(), 600.0 / 1800, 0.01);
    // The GIF may be smaller than the 600 x 1800 template, so the scale is taken from the decoded
    // height and the slot centres are moved by the same factor.
    const double scale = first.height() / 1800.0;
    // Frame f shows shot (f + s) % 3 in slot s. Frame 0 reads 0, 1, 2 from the top, frame 1 reads
    // 1, 2, 0 and frame 2 reads 2, 0, 1. The tolerance of 60 leaves room for the GIF's palette of
    // at most 256 colours.
    for (int frame = 0; frame < 3; ++frame)
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_TRUE(sameColour(decoded.frames.at(frame).pixelColor(stripSlotCentre(3, slot, scale)),
                                   shotColour((frame + slot) % 3), 60))
                << "frame " << frame << " slot " << slot;
}

TEST_F(SessionCaptureTest, OneShotSessionsNeverGetAGifVariant) {
    settings->setMakeGifFromPhotos(true);
    deliverShots(1);
    BoothViewModel& m = makeCaptureModel();
    runShots(m, CaptureMode::photo, 1);
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::review; }));
    // Reaching this stage does not prove that no GIF will follow, so the event loop gets another
    // 200 ms in which a late one would appear.
    runEventLoopFor(200);
    EXPECT_FALSE(m.gifVariant().has_value());
}

TEST_F(SessionCaptureTest, GifSessionFramesAreCroppedToThePresetBouncedAndEncoded) {
    // The bounce plays back only the inner frames, without repeating either end. Three frames
    // become 0, 1, 2, 1, which makes four, while two frames have nothing between their ends and
    // stay two.
    struct Case {
        qint64 frames;
        bool bounce;
        int expectedFrames;
    } cases[] = {{2, true, 2}, {3, true, 4}, {3, false, 3}};
    settings->setGifCountdownFirstPhotoSeconds(1);
    settings->setGifCountdownSeconds(0);
    // This delay is not the playback speed: it is 0 here, yet the encoded frames below still last
    // 30 hundredths of a second.
    settings->setGifFrameDelayMs(0);
    settings->setGifOutputSize(QStringLiteral("square720p"));
    for (const Case& c : cases) {
        settings->setGifFrameCount(c.frames);
        settings->setGifApplyBoomerangEffect(c.bounce);
        deliverShots(int(c.frames));
        BoothViewModel& m = makeCaptureModel();
        runShots(m, CaptureMode::gif, int(c.frames));
        ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::review; }, 30000));
        // The square preset crops the kept shots themselves, not just the encoded output.
        for (const QImage& frame : m.capturedShots()) EXPECT_EQ(frame.width(), frame.height());
        ASSERT_TRUE(m.capturedMedia().has_value());
        const MediaKind::Gif* gif = m.capturedMedia()->kind().asGif();
        ASSERT_NE(gif, nullptr);
        const GifProbe::Decoded decoded = GifProbe::decode(gif->data);
        EXPECT_EQ(decoded.frames.size(), c.expectedFrames);
        // GIF delays count hundredths of a second, so 30 is the medium speed's 0.3 s. Asking with
        // value(0) gives 0 on an empty list, so a failed decode fails the check instead of reading
        // out of range.
        EXPECT_EQ(decoded.delays.value(0), 30);
        // With the bounce, the fourth frame is shot 1 coming round again, so its centre must have
        // that shot's colour and not that of shot 0 or 2.
        if (c.expectedFrames == 4) EXPECT_TRUE(sameColour(decoded.frames.at(3).pixelColor(decoded.frames.at(3).width() / 2, decoded.frames.at(3).height() / 2), shotColour(1), 60));
    }
}

TEST_F(SessionCaptureTest, LandscapeGifFramesUseTheLandscapeLayout) {
    RemoteTemplate t = stripTemplate(3, false);   // a portrait print template
    RemoteAiTemplateLayout landscape;
    landscape.backgroundColor = QStringLiteral("#000000");
    landscape.width = 800;
    landscape.height = 450;
    landscape.elements = {slotElement(400, 0, 400, 450, 0)};   // right half
    // The layout hangs on a portrait template, so the result shows that the choice follows the
    // shape of the GIF frames and not that of the print.
    t.gifLandscapeLayout = landscape;
    settings->setRemoteTemplate(t);
    settings->setGifFrameCount(2);
    settings->setGifCountdownFirstPhotoSeconds(1);
    settings->setGifCountdownSeconds(1);
    deliverShots(2);
    BoothViewModel& m = makeCaptureModel();
    runShots(m, CaptureMode::gif, 2);
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::review; }, 30000));
    const GifProbe::Decoded decoded = GifProbe::decode(m.capturedMedia()->kind().asGif()->data);
    ASSERT_EQ(decoded.frames.size(), 2);
    const QImage& frame = decoded.frames.first();
    // The layout's black left half and the shot in its right half.
    EXPECT_TRUE(sameColour(frame.pixelColor(frame.width() / 8, frame.height() / 2), Qt::black));
    // The slot covers x from 400 to 800 of 800, so three quarters across is its middle, while one
    // eighth, checked above, is well inside the bare background.
    EXPECT_TRUE(sameColour(frame.pixelColor(frame.width() * 3 / 4, frame.height() / 2), shotColour(0), 60));
}

// The speed names are matched exactly: "Fast" with a capital is unknown and gets the medium
// values, 0.3 s and 1.0. The model is built once and the setting changed afterwards, so both
// values must be read from the settings on each call.
TEST_F(SessionCaptureTest, FrameDelayAndBoomerangSpeedFollowThePlaybackSpeed) {
    struct Case {
        const char* speed;
        double delay, multiplier;
    } cases[] = {{"slow", 0.5, 0.6}, {"fast", 0.15, 1.5}, {"medium", 0.3, 1.0}, {"Fast", 0.3, 1.0}};
    BoothViewModel& m = makeCaptureModel();
    for (const Case& c : cases) {
        settings->setGifBoomerangPlaybackSpeed(QString::fromLatin1(c.speed));
        EXPECT_EQ(m.gifFrameDelay(), c.delay) << c.speed;
        EXPECT_EQ(m.boomerangSpeedMultiplier(), c.multiplier) << c.speed;
    }
}

TEST_F(SessionCaptureTest, ReshootReplacesOneShotAndComposesAgainWithoutADisplay) {
    settings->setRemoteTemplate(stripTemplate(3, false));
    // A timed display and a tap between photos are both switched on, so that a reshoot which
    // wrongly stopped to show its shot would be caught further down.
    settings->setDisplayEachPhotoSeconds(5);
    settings->setTapToContinueBetweenPhotos(true);
    deliverShots(3);
    BoothViewModel& m = makeCaptureModel();
    m.start(CaptureMode::photo, true);
    m.confirmReadyToStart();
    for (int i = 0; i < 3; ++i) {
        tickUntilShot(m);
        // The last shot may leave the countdown stage without a preview, so leaving the stage ends
        // the wait as well. Only the first two shots are continued by a tap.
        ASSERT_TRUE(waitUntil([&] { return m.justCapturedPreview().has_value() || m.stage() != BoothStage::countdown; }));
        if (i < 2) m.continueAfterShotDisplay();
    }
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::review; }));
    const QString session = m.currentSessionID();

    // Ignored: outside the shots, or not a photo session.
    for (qint64 index : {qint64(3), qint64(-1)}) {
        m.reshootShot(index);
        EXPECT_EQ(m.stage(), BoothStage::review);
        // An ignored reshoot must not use up one of the guest's retakes.
        EXPECT_EQ(m.retakesUsedThisSession(), 0);
    }

    m.reshootShot(1);
    EXPECT_EQ(m.stage(), BoothStage::readyToStart);
    // Indexes start at 0 and shot numbers at 1, so index 1 asks for shot 2.
    EXPECT_EQ(m.currentShotNumber(), 2);
    EXPECT_EQ(m.reshootTargetIndex(), std::optional<qint64>(1));
    EXPECT_FALSE(m.capturedMedia().has_value());
    // The old shots stay in the list, because the new one is put in place of index 1 and the other
    // two are composed again. Only the finished photo is dropped.
    EXPECT_EQ(m.capturedShots().size(), 3);
    EXPECT_EQ(m.retakesUsedThisSession(), 1);

    // The next delivery starts at colour 4, which none of the first three shots used. The slots
    // must then read 0, 4, 2, showing that just the middle one changed.
    deliverShots(1, 4);
    m.confirmReadyToStart();
    tickUntilShot(m);
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::review; }));
    // Despite the five-second display and the tap setting, the reshot picture goes straight to
    // composing, and the test never calls continueAfterShotDisplay for it.
    EXPECT_FALSE(m.justCapturedPreview().has_value());
    EXPECT_FALSE(m.reshootTargetIndex().has_value());
    EXPECT_EQ(m.currentSessionID(), session);
    const QImage photo = m.capturedMedia()->kind().asPhoto()->image;
    const int expected[] = {0, 4, 2};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(sameColour(photo.pixelColor(stripSlotCentre(3, i, 2.0)), shotColour(expected[i]))) << "slot " << i;

    // A retake from here starts every shot again in the same session.
    m.retake();
    EXPECT_EQ(m.stage(), BoothStage::readyToStart);
    EXPECT_TRUE(m.capturedShots().isEmpty());
    EXPECT_EQ(m.currentShotNumber(), 1);
    // Reshoots and full retakes draw on one count: one of each makes 2.
    EXPECT_EQ(m.retakesUsedThisSession(), 2);
    EXPECT_EQ(m.currentSessionID(), session);
}

TEST_F(SessionCaptureTest, ReshootIsIgnoredOutsidePhotoSessions) {
    BoothViewModel& m = makeCaptureModel();
    BoothViewModelTestAccess::setCapturedShots(m, {gridShot(0), gridShot(1)});
    for (CaptureMode mode : {CaptureMode::gif, CaptureMode::boomerang, CaptureMode::video, CaptureMode::slowMo360}) {
        m.start(mode, true);
        // The shots are put in again after start, so that a list emptied by it cannot be the
        // reason why the reshoot is refused.
        BoothViewModelTestAccess::setCapturedShots(m, {gridShot(0), gridShot(1)});
        m.reshootShot(0);
        EXPECT_EQ(m.stage(), BoothStage::readyToStart) << rawValue(mode).toStdString();
        // The stage alone proves little, since an accepted reshoot also ends on readyToStart. The
        // unused retake count and the missing target show that the call did nothing.
        EXPECT_EQ(m.retakesUsedThisSession(), 0);
        EXPECT_FALSE(m.reshootTargetIndex().has_value());
    }
}

TEST_F(SessionCaptureTest, CancelStopsTheCountdownAndDropsEveryPendingStepOfTheSession) {
    settings->setDisplayEachPhotoSeconds(1);
    settings->setPhotoLayout(PhotoLayoutID::grid2x2);
    deliverShots(4);
    BoothViewModel& m = makeCaptureModel();
    m.start(CaptureMode::photo, true);
    m.confirmReadyToStart();
    tickUntilShot(m);
    // The first shot is on show, its timed display pending.
    ASSERT_TRUE(waitUntil([&] { return m.justCapturedPreview().has_value(); }));
    m.cancel();
    EXPECT_EQ(m.stage(), BoothStage::welcome);
    EXPECT_FALSE(m.justCapturedPreview().has_value());
    EXPECT_TRUE(m.capturedShots().isEmpty());
    EXPECT_EQ(m.currentShotNumber(), 1);
    // The logged stage is still countdown: a shot on show between two countdowns does not have a
    // stage of its own.
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: cancel()")),
              QStringList{QStringLiteral("DEBUG: cancel() called, was on stage=countdown, mode=photo")});

    // The display's end would have started the next countdown.
    runEventLoopFor(1300);
    QTimer* timer = BoothViewModelTestAccess::countdownTimer(m);
    EXPECT_TRUE(!timer || !timer->isActive());
    EXPECT_EQ(m.stage(), BoothStage::welcome);
    // One dropped display in the log shows that the pending step did come due and was turned away,
    // not that the wait was too short.
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: shot display dropped")).size(), 1);
}

TEST_F(SessionCaptureTest, CancelDuringTheCountdownTakesNoShot) {
    BoothViewModel& m = makeCaptureModel();
    deliverShots(1);
    m.start(CaptureMode::photo, true);
    m.confirmReadyToStart();
    QTimer* timer = BoothViewModelTestAccess::countdownTimer(m);
    m.cancel();
    // The pointer was taken before cancel and is read after it, so cancel has to stop the timer
    // without deleting it.
    EXPECT_FALSE(timer->isActive());
    // Longer than the 1000 ms interval, so a timer still running would tick at least once in this
    // time.
    runEventLoopFor(1200);
    EXPECT_EQ(dslr.calls.count(QStringLiteral("capturePhoto")), 0);
}

TEST_F(SessionCaptureTest, AShotThatArrivesAfterCancelIsDropped) {
    BoothViewModel& m = makeCaptureModel();
    deliverShots(1);
    m.start(CaptureMode::photo, true);
    m.confirmReadyToStart();
    fireTimer(BoothViewModelTestAccess::countdownTimer(m));   // the camera answers on a later turn
    m.cancel();
    // Lets the camera's answer arrive. The log line below confirms that it came and was dropped,
    // so the empty shot list is not just a matter of timing.
    runEventLoopFor(100);
    EXPECT_TRUE(m.capturedShots().isEmpty());
    EXPECT_EQ(m.stage(), BoothStage::welcome);
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: captured image dropped")).size(), 1);
}

// A GIF session's overlay from the template's GIF layout: one pass of the
// layout's movie background over the frames first, the rendered layout on top.
TEST_F(SessionCaptureTest, GifSessionFramesGetTheLayoutsMovieThenItsStill) {
    QTemporaryDir sources;
    const QString moviePath = sources.filePath(QStringLiteral("sparkle.mp4"));
    // Ten frames at ten a second make a movie of one second. Spread over two GIF frames, one pass
    // gives the pictures at 0 s and 0.5 s, hence movie frames 0 and 5.
    ASSERT_TRUE(TestMovies::make(moviePath, {.frames = 10, .size = {160, 120}, .framesPerSecond = 10}));
    ClipServer host;
    ASSERT_TRUE(host.addFile(moviePath, "video/mp4"));
    host.add(QStringLiteral("corner.png"), Fixtures::pngBytes(QSize(8, 8), Qt::red), "image/png");

    RemoteTemplate t = stripTemplate(3, false);
    RemoteAiTemplateLayout overlay;
    // The layout is drawn over the movie and the shots, so an opaque ground would hide both.
    overlay.backgroundColor = QStringLiteral("transparent");
    overlay.backgroundImageUrl = host.url(QStringLiteral("sparkle.mp4"));
    overlay.width = 100;
    overlay.height = 100;
    RemoteTemplateElement corner;
    corner.id = QStringLiteral("corner");
    corner.kind = QStringLiteral("image");
    // The corner covers 80 to 100 of a layout 100 wide and high, so the point nine tenths across
    // and down, sampled at the end, is its centre.
    corner.x = 80;
    corner.y = 80;
    corner.w = 20;
    corner.h = 20;
    corner.src = host.url(QStringLiteral("corner.png"));
    overlay.elements = {corner};
    t.gifLandscapeLayout = overlay;
    settings->setRemoteTemplate(t);
    // Square frames take the landscape layout too, and the layout's own 100 x 100 shape fits them
    // without stretching.
    settings->setGifOutputSize(QStringLiteral("square720p"));
    settings->setGifApplyBoomerangEffect(false);
    settings->setGifFrameCount(2);
    settings->setGifCountdownFirstPhotoSeconds(1);
    settings->setGifCountdownSeconds(1);
    deliverShots(2);
    BoothViewModel& m = makeCaptureModel();
    runShots(m, CaptureMode::gif, 2);
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::review; }, 60000));
    const GifProbe::Decoded decoded = GifProbe::decode(m.capturedMedia()->kind().asGif()->data);
    ASSERT_EQ(decoded.frames.size(), 2);
    // The movie's pictures at 0 s and 0.5 s (frames 0 and 5), and the still's
    // red corner over both.
    EXPECT_EQ(TestMovies::frameIndex(decoded.frames[0]), 0);
    EXPECT_EQ(TestMovies::frameIndex(decoded.frames[1]), 5);
    for (const QImage& frame : decoded.frames)
        EXPECT_TRUE(sameColour(frame.pixelColor(frame.width() * 9 / 10, frame.height() * 9 / 10), Qt::red, 60));
}
