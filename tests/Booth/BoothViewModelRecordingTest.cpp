// Boomerangs, video messages and slow-motion clips recorded on the demo
// webcam and on a scripted DSLR that hands over movies made here, through
// the real encoder, processor and rotator.

#include "SessionCaptureFixture.h"

#include "MovieProbe.h"
#include "ScriptedHttpPeer.h"
#include "TestMovies.h"

#include "Model/CanonEOSValues.h"
#include "Platform/MovieReader.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {

// What the scripted DSLR hands over, from nothing at all to a file cut in half.
// SessionRecordingTest::movie turns a value into a file on disk.
enum class DeliveredMovie { none, clip, soundOnly, empty, truncated };

QString recordingModeName(CaptureMode mode) { return rawValue(mode); }

// An overlay PNG of the recordings' 1280 × 720: an opaque green band over the
// lower quarter, see-through above it.
QByteArray lowerBandOverlayPng() {
    // A new QImage holds undefined pixels, so it is cleared to transparent before the band is
    // painted. The band starts at 540, three quarters of 720, and fills the remaining 180 rows.
    QImage band(1280, 720, QImage::Format_ARGB32_Premultiplied);
    band.fill(Qt::transparent);
    // The temporary painter ends with this statement, so the drawing is complete before the image
    // is saved.
    QPainter(&band).fillRect(0, 540, 1280, 180, QColor(20, 220, 40));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    // An empty array stands for a failure; the overlay tests check for it before they rely on the
    // picture.
    if (!band.save(&png, "PNG")) return {};
    return png.data();
}

// Serves the band PNG at "/overlay.png" and a 404 for anything else.
struct OverlayPngPeer {
    // Declared before the peer because members are built in this order and the peer's handler
    // reads it. The handler keeps `this`, so the object must not be moved or copied.
    QByteArray png = lowerBandOverlayPng();
    ScriptedHttpPeer peer{[this](const ScriptedHttpPeer::Request& request) {
        if (request.target == "/overlay.png") return ScriptedHttpPeer::reply(200, png, "image/png");
        return ScriptedHttpPeer::reply(404, "{}");
    }};
};

}  // namespace

// Sets every countdown and recording length to one second so that a session is short. Tests that
// need more time raise their own value. The webcam tests call useWebcam first, while the DSLR
// tests set `dslr.movieToDeliver` before they start a session.
class SessionRecordingTest : public SessionCaptureTest {
protected:
    void SetUp() override {
        SessionCaptureTest::SetUp();
        // A skip in the base SetUp returns only from there, so the rest of this one has to be left
        // as well.
        if (IsSkipped()) return;
        ASSERT_TRUE(movies.isValid());
        settings->setAppSoundsEnabled(false);
        settings->setCountdownSeconds(1);
        settings->setVideoCountdownSeconds(1);
        settings->setSlowMoCountdownSeconds(1);
        settings->setBoomerangRecordingSeconds(1);
        settings->setVideoLengthSeconds(1);
        settings->setSlowMoRecordingSeconds(1);
    }

    void useWebcam() {
        settings->setBoothType(QStringLiteral("Webcam"));
        camera->requestAccessAndConfigure();
        // This ASSERT leaves only the helper. When the webcam does not come up the failure is
        // recorded, but the calling test still runs on.
        ASSERT_TRUE(waitUntil([&] { return camera->isRunning(); }, 20000));
    }

    // A movie of `kind` for the scripted DSLR to hand over.
    std::optional<QUrl> movie(DeliveredMovie kind, QSize size = QSize(320, 240)) {
        // The number goes up with each call, even for `none`, so a row never meets a file left by
        // an earlier row.
        const QString path = movies.filePath(QStringLiteral("MVI_%1.mov").arg(++movieCount));
        switch (kind) {
        case DeliveredMovie::none:
            return std::nullopt;
        case DeliveredMovie::clip:
            // The boomerang overlay test counts its result from these 20 frames; change both
            // together.
            EXPECT_TRUE(TestMovies::make(path, {.frames = 20, .size = size, .quickTime = true}));
            break;
        case DeliveredMovie::soundOnly: {
            const QString sound = movies.filePath(QStringLiteral("sound-%1.m4a").arg(movieCount));
            EXPECT_TRUE(TestMovies::makeSound(sound, 1.0, QStringLiteral("m4a")));
            // Written as .m4a and then renamed, which gives a file with a movie's name but only a
            // sound track. The rename needs a free target name, which the running number provides.
            EXPECT_TRUE(QFile::rename(sound, path));
            break;
        }
        case DeliveredMovie::empty: {
            QFile file(path);
            // Opening for writing is enough to create the file with zero bytes; it is closed at
            // the end of this block.
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            break;
        }
        case DeliveredMovie::truncated: {
            EXPECT_TRUE(TestMovies::make(path, {.frames = 20, .size = size, .quickTime = true}));
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadWrite));
            // Begins as a good movie and then loses the second half of its bytes, so it looks
            // right from the outside but breaks off in the middle.
            EXPECT_TRUE(file.resize(file.size() / 2));
            break;
        }
        }
        return QUrl::fromLocalFile(path);
    }

    // Removes the directory with all movies in it when the fixture goes, so the tests need no
    // cleaning up of their own.
    QTemporaryDir movies;
    int movieCount = 0;
};

// --- the webcam -------------------------------------------------------------------------

TEST_F(SessionRecordingTest, AWebcamBoomerangCountsThreeTwoOneThenReviewsTheFinishedBoomerang) {
    useWebcam();
    settings->setBoomerangRecordingSeconds(3);
    BoothViewModel& m = makeCaptureModel();
    QList<qint64> shown;
    QList<BoothStage> stages;
    // Connected before the session starts, so the very first value, 3, is caught as well.
    QObject::connect(&m, &BoothViewModel::recordingSecondsRemainingChanged, [&] {
        shown << m.recordingSecondsRemaining();
    });
    QObject::connect(&m, &BoothViewModel::stageChanged, [&] { stages << m.stage(); });

    startRecordingSession(m, CaptureMode::boomerang);
    QElapsedTimer sinceStart;
    sinceStart.start();
    EXPECT_EQ(m.stage(), BoothStage::recordingVideo);
    // The webcam records at once and has no preparing phase, so the seconds and the tone are
    // already there when the start call returns. The DSLR test further down sees that phase.
    EXPECT_FALSE(m.isPreparingToRecord());
    EXPECT_EQ(m.recordingSecondsRemaining(), 3);
    EXPECT_EQ(toneChanges, QList<bool>{true});

    ASSERT_TRUE(waitUntil([&] { return m.isFinalizingRecording(); }, 15000));
    // Three ticks of one second make 3000 ms; the 100 ms less allow for the clock being started
    // only after the recording had begun.
    EXPECT_GE(sinceStart.elapsed(), 2900);   // stopped by the third tick, not before
    EXPECT_EQ(shown, (QList<qint64>{3, 2, 1}));
    waitForSettledSession(m);

    // Cuts off the stages before the recording. What is left must go straight to the review, with
    // no other stage between.
    EXPECT_EQ(stages.mid(stages.indexOf(BoothStage::recordingVideo)),
              (QList<BoothStage>{BoothStage::recordingVideo, BoothStage::review}));
    EXPECT_TRUE(m.capturedIsBoomerang());
    EXPECT_FALSE(m.isFinalizingRecording());
    EXPECT_EQ(toneChanges, (QList<bool>{true, false}));
    ASSERT_TRUE(m.capturedMedia().has_value());
    const MediaKind::Video* video = m.capturedMedia()->kind().asVideo();
    ASSERT_NE(video, nullptr);
    const MovieProbe probe = MovieProbe::decode(video->url.toLocalFile());
    ASSERT_TRUE(probe.decoded) << probe.error.toStdString();
    EXPECT_EQ(probe.frameSize, QSize(1280, 720));   // the boomerang preset
    EXPECT_GT(probe.videoFrames, 60);               // forward and back again
    EXPECT_EQ(video->preview.size(), QSize(1280, 720));

    const QStringList begun = newLogLines(QStringLiteral("DEBUG: beginRecording("));
    EXPECT_EQ(begun, QStringList{QStringLiteral(
                         "DEBUG: beginRecording(seconds:3 slowMotion:false) camera.isRunning=true useTetheredDSLR=false")});
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: recording timer elapsed, calling stopRecording()")).size(), 1);
    const QStringList fired = newLogLines(QStringLiteral("DEBUG: startRecording completion fired, url=file://"));
    ASSERT_EQ(fired.size(), 1);
    // The recording and the encoder's file went once the next step had its own.
    const QUrl source(fired.first().mid(fired.first().indexOf(QLatin1String("file://"))));
    EXPECT_FALSE(QFileInfo::exists(source.toLocalFile()));
}

TEST_F(SessionRecordingTest, ToneOnlyForBoomerangsAndSlowMotionAndStoppedWhenTheWebcamAnswersNothing) {
    useWebcam();
    struct Row {
        CaptureMode mode;
        bool toneEnabled;
        QList<bool> tone;
        QString failureLine;
    };
    // The tone needs both the setting and the right mode: plain video stays silent with the
    // setting on, and a boomerang stays silent with it off. An expected tone of {true, false}
    // means it was switched on and then off again by the failure.
    const QList<Row> rows{
        {CaptureMode::boomerang, true, {true, false}, "DEBUG: boomerang source recording FAILED, reverting to welcome"},
        {CaptureMode::slowMo360, true, {true, false}, "DEBUG: slow-mo 360 source recording FAILED, reverting to welcome"},
        {CaptureMode::video, true, {}, "DEBUG: plain video source recording FAILED, reverting to welcome"},
        {CaptureMode::boomerang, false, {}, "DEBUG: boomerang source recording FAILED, reverting to welcome"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(recordingModeName(row.mode).toStdString() + (row.toneEnabled ? " tone" : " silent"));
        settings->setRecordingToneEnabled(row.toneEnabled);
        toneChanges.clear();
        // Moves the start mark to the log's present end, so the counts below see this row's lines
        // only.
        logStart = boothDebugLines(QString()).size();
        BoothViewModel& m = makeCaptureModel();
        // Stops at the ready screen. That leaves a point at which the webcam can be switched off
        // before the countdown has begun.
        m.start(row.mode, true);
        ASSERT_EQ(m.stage(), BoothStage::readyToStart);
        // The webcam stops before the countdown ends: the recording request
        // is answered with nothing at once.
        camera->stop();
        ASSERT_TRUE(waitUntil([&] { return !camera->isRunning(); }));
        m.confirmReadyToStart();
        // Fires the countdown by hand at each check instead of waiting for real seconds. The stage
        // is looked at first, so the timer is no longer touched once the countdown is over.
        ASSERT_TRUE(waitUntil([&] {
            if (m.stage() != BoothStage::countdown) return true;
            QTimer* countdown = BoothViewModelTestAccess::countdownTimer(m);
            if (countdown && countdown->isActive()) fireTimer(countdown);
            return false;
        }));
        EXPECT_EQ(m.stage(), BoothStage::welcome);
        EXPECT_EQ(toneChanges, row.tone);
        EXPECT_FALSE(m.isFinalizingRecording());
        EXPECT_FALSE(m.isPreparingToRecord());
        // The timer stopped with the failure: nothing runs out on the start screen.
        QTimer* timer = BoothViewModelTestAccess::recordingTimer(m);
        // A timer that was never made is as good as a stopped one here.
        EXPECT_TRUE(!timer || !timer->isActive());
        EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: startRecording completion fired, url=")),
                  QStringList{QStringLiteral("DEBUG: startRecording completion fired, url=nil")});
        EXPECT_EQ(newLogLines(row.failureLine).size(), 1);
        // `value(0)` gives an empty string when there is no such line, so the check fails instead
        // of reading past the end of the list.
        EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: beginRecording(")).value(0).endsWith(
                      QLatin1String("camera.isRunning=false useTetheredDSLR=false")),
                  true);
        // The next row's session finds the webcam running again.
        camera->requestAccessAndConfigure();
        ASSERT_TRUE(waitUntil([&] { return camera->isRunning(); }, 20000));
    }
}

TEST_F(SessionRecordingTest, CancelStopsAWebcamRecordingAndItsToneAndDropsTheClip) {
    useWebcam();
    // Long enough that the recording cannot end by itself while the test runs; the end seen below
    // comes from the cancel.
    settings->setBoomerangRecordingSeconds(30);
    BoothViewModel& m = makeCaptureModel();
    startRecordingSession(m, CaptureMode::boomerang);
    // The stage changes before the camera really records. Cancelling earlier would not test the
    // stopping of a running recording.
    ASSERT_TRUE(waitUntil([&] { return camera->isRecording(); }, 10000));
    m.cancel();
    EXPECT_EQ(m.stage(), BoothStage::welcome);
    EXPECT_EQ(toneChanges, (QList<bool>{true, false}));
    ASSERT_TRUE(waitUntil([&] { return !camera->isRecording(); }, 20000));
    // Time for a late completion to arrive. None may be logged, and the start screen must stay as
    // it is.
    runEventLoopFor(500);
    EXPECT_EQ(m.stage(), BoothStage::welcome);
    EXPECT_FALSE(m.capturedMedia().has_value());
    EXPECT_TRUE(newLogLines(QStringLiteral("DEBUG: startRecording completion fired")).isEmpty());
    EXPECT_FALSE(BoothViewModelTestAccess::recordingTimer(m)->isActive());
}

TEST_F(SessionRecordingTest, SlowMotionLengthIsRoundedUpAndKeptInRange) {
    BoothViewModel& m = makeCaptureModel();
    const double inf = std::numeric_limits<double>::infinity();
    // 6.2 is rounded up to 7 and 0.01 to 1, while 6.0 stays 6. Zero and negative lengths give 0,
    // and 1e12 is held at the limit of 3600. Infinity and NaN also give 0: infinity does not end
    // up at the upper limit.
    const QList<std::pair<double, qint64>> rows{{6.2, 7},  {6.0, 6},     {0.01, 1},      {0, 0},   {-4, 0},
                                                {1e12, 3600}, {inf, 0}, {std::nan(""), 0}};
    // One model serves all rows, so the length has to follow the setting as it stands at the time
    // of the call.
    for (const auto& [setting, seconds] : rows) {
        SCOPED_TRACE(setting);
        settings->setSlowMoRecordingSeconds(setting);
        EXPECT_EQ(m.slowMoRecordingSeconds(), seconds);
    }
}

// --- the DSLR ---------------------------------------------------------------------------

TEST_F(SessionRecordingTest, DSLRRecordingsSendTheVideoExposureThenThePhotoValuesAgain) {
    // `videoCalls` lists the exposure calls expected before "startRecording", in their exact
    // order.
    struct Row {
        QString name;
        bool ready;
        QString isoMode, isoValue, shutter, aperture, whiteBalance;
        QStringList videoCalls;
    };
    // Builds a call as the scripted camera notes it, with the value in hex: code("setISOSpeed", 0)
    // becomes "setISOSpeed 0x0".
    const auto code = [](const char* name, unsigned value) {
        return QStringLiteral("%1 0x%2").arg(QLatin1String(name)).arg(value, 0, 16);
    };
    // With automatic ISO the stored 800 is ignored and 0 is sent. An ISO that the table lacks,
    // such as 42, also becomes 0, whereas an unknown shutter speed or white balance is left out
    // altogether. A camera that is not ready gets no exposure calls.
    const QList<Row> rows{
        {"auto ISO", true, "auto", "800", "1/100", "5.6", "daylight",
         {code("setISOSpeed", 0), code("setShutterSpeed", CanonEOSValues::shutterSpeed().value("1/100")),
          code("setAperture", CanonEOSValues::aperture().value("5.6")),
          code("setWhiteBalance", CanonEOSValues::whiteBalance().value("daylight"))}},
        {"manual ISO", true, "manual", "800", "1/100", "5.6", "daylight",
         {code("setISOSpeed", CanonEOSValues::iso().value("800")),
          code("setShutterSpeed", CanonEOSValues::shutterSpeed().value("1/100")),
          code("setAperture", CanonEOSValues::aperture().value("5.6")),
          code("setWhiteBalance", CanonEOSValues::whiteBalance().value("daylight"))}},
        {"names missing from the tables", true, "manual", "42", "1/7", "5.6", "sunset",
         {code("setISOSpeed", 0), code("setAperture", CanonEOSValues::aperture().value("5.6"))}},
        {"camera not ready", false, "manual", "800", "1/100", "5.6", "daylight", {}},
    };
    // The photo ISO of 100 differs from the ISO of each row, so its code after the recording can
    // only come from the photo values.
    settings->setPhotoIsoMode(QStringLiteral("manual"));
    settings->setPhotoIsoValue(QStringLiteral("100"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        settings->setVideoIsoMode(row.isoMode);
        settings->setVideoIsoValue(row.isoValue);
        settings->setVideoShutterSpeed(row.shutter);
        settings->setVideoAperture(row.aperture);
        settings->setVideoWhiteBalance(row.whiteBalance);
        dslr.ready = row.ready;
        // Without a movie each row ends in the failure path, which is the quick way back to the
        // start screen and gives the one FAILED line counted below.
        dslr.movieToDeliver.reset();
        BoothViewModel& m = makeCaptureModel();
        m.start(CaptureMode::video, true);
        m.applyCameraSettings();
        // Drops the calls that sent the photo values, so the list holds only what the recording
        // itself caused.
        dslr.calls.clear();
        startRecordingSession(m, CaptureMode::video);
        // This call splits the list: exposure for video before it, photo values after it. It is
        // expected even from a camera that is not ready.
        const qsizetype started = dslr.calls.indexOf(QStringLiteral("startRecording"));
        ASSERT_GE(started, 0);
        QStringList before;
        for (qsizetype i = 0; i < started; ++i)
            if (dslr.calls.at(i).startsWith(QLatin1String("set"))) before << dslr.calls.at(i);
        EXPECT_EQ(before, row.videoCalls);
        if (row.ready) {
            // The memory of the applied photo values is empty while the video exposure is set. If
            // it were kept, the camera would seem to have the photo values already.
            EXPECT_FALSE(m.lastAppliedDSLRPhotoSettings().has_value());
            // Only a ready camera has a recording to see through. In the other row the session is
            // expected to be back at the start screen by now.
            runDSLRRecording(m);
        }
        // The recording's end sends the photo values again to a ready camera.
        EXPECT_EQ(m.stage(), BoothStage::welcome);
        const QStringList after = dslr.calls.mid(started);
        // Checked in both directions: the photo ISO must come back for a ready camera and must not
        // be sent to one that is not ready.
        EXPECT_EQ(after.contains(code("setISOSpeed", CanonEOSValues::iso().value("100"))), row.ready);
        EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: plain video source recording FAILED")).size(), 1);
        logStart = boothDebugLines(QString()).size();
    }
}

TEST_F(SessionRecordingTest, DSLRMoviesAreTurnedByTheCameraRotationBeforeProcessing) {
    // Without this there would be no original to look at, and the turned movie could only be
    // judged through the processed clip.
    settings->setVideoSaveOriginal(true);
    for (const int rotation : {0, 90}) {
        SCOPED_TRACE(rotation);
        dslr.rotation = rotation;
        dslr.movieToDeliver = movie(DeliveredMovie::clip);
        BoothViewModel& m = makeCaptureModel();
        QList<bool> preparing;
        QObject::connect(&m, &BoothViewModel::isPreparingToRecordChanged, [&] {
            preparing << m.isPreparingToRecord();
            // The timer starts only once the camera records.
            if (m.isPreparingToRecord()) {
                // At this point the camera has not confirmed the recording. A timer running now
                // would take the start-up time off the clip.
                EXPECT_EQ(BoothViewModelTestAccess::recordingTimer(m), nullptr);
            }
        });
        startRecordingSession(m, CaptureMode::video);
        runDSLRRecording(m);
        // Exactly one preparing phase, which was entered and then left again.
        EXPECT_EQ(preparing, (QList<bool>{true, false}));
        ASSERT_EQ(m.stage(), BoothStage::review);
        // The kept original is what went into processing.
        ASSERT_TRUE(m.originalVideoURL().has_value());
        const std::optional<MovieInfo> info = MovieReader::inspect(m.originalVideoURL()->toLocalFile());
        ASSERT_TRUE(info.has_value());
        // The size as shown is the stored size put through the track's transform. The check
        // therefore holds whether the turn was done in the pixels or only noted in the transform.
        const QRectF shown = info->preferredTransform.mapRect(QRectF(QPointF(), QSizeF(info->naturalSize)));
        // A quarter turn swaps the sides, so 320 × 240 becomes 240 × 320.
        EXPECT_EQ(shown.size().toSize(), rotation == 0 ? QSize(320, 240) : QSize(240, 320));
        // At 0 degrees the download itself goes on to processing and keeps its own name; only a
        // turned copy gets this prefix.
        EXPECT_EQ(m.originalVideoURL()->fileName().startsWith(QLatin1String("dslr-rotated-")), rotation != 0);
        // A turned copy replaces the download.
        EXPECT_EQ(QFileInfo::exists(dslr.movieToDeliver->toLocalFile()), rotation == 0);
        const MediaKind::Video* video = m.capturedMedia()->kind().asVideo();
        ASSERT_NE(video, nullptr);
        // The processed size is the same for both rotations: a movie on its side is fitted into
        // the landscape frame, not delivered as portrait.
        EXPECT_EQ(MovieProbe::decode(video->url.toLocalFile()).frameSize, QSize(1280, 720));
        logStart = boothDebugLines(QString()).size();
    }
}

TEST_F(SessionRecordingTest, BadRecordingsFallBackOrReturnToWelcome) {
    settings->setVideoSaveOriginal(true);
    struct Row {
        CaptureMode mode;
        DeliveredMovie delivered;
        QString line;
        BoothStage stage;
    };
    // A boomerang or a slow-motion clip is nothing without its processing, so these go back to the
    // start screen. A plain video is still worth showing as recorded, so it alone reaches the
    // review.
    const QList<Row> rows{
        {CaptureMode::boomerang, DeliveredMovie::none, "DEBUG: boomerang source recording FAILED, reverting to welcome",
         BoothStage::welcome},
        {CaptureMode::slowMo360, DeliveredMovie::none, "DEBUG: slow-mo 360 source recording FAILED, reverting to welcome",
         BoothStage::welcome},
        {CaptureMode::boomerang, DeliveredMovie::soundOnly, "DEBUG: BoomerangEncoder FAILED, reverting to welcome",
         BoothStage::welcome},
        {CaptureMode::boomerang, DeliveredMovie::empty, "DEBUG: BoomerangEncoder FAILED, reverting to welcome",
         BoothStage::welcome},
        {CaptureMode::boomerang, DeliveredMovie::truncated, "DEBUG: BoomerangEncoder FAILED, reverting to welcome",
         BoothStage::welcome},
        {CaptureMode::slowMo360, DeliveredMovie::soundOnly, "DEBUG: SlowMo360Processor FAILED, reverting to welcome",
         BoothStage::welcome},
        {CaptureMode::video, DeliveredMovie::soundOnly,
         "DEBUG: plain video processing FAILED, falling back to the unprocessed recording", BoothStage::review},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(recordingModeName(row.mode).toStdString() + " delivered " + std::to_string(int(row.delivered)));
        // A fresh file for each row; for `none` this is empty and the camera hands over nothing.
        dslr.movieToDeliver = movie(row.delivered);
        toneChanges.clear();
        BoothViewModel& m = makeCaptureModel();
        startRecordingSession(m, row.mode);
        runDSLRRecording(m);
        EXPECT_EQ(m.stage(), row.stage);
        EXPECT_EQ(newLogLines(row.line).size(), 1);
        EXPECT_FALSE(m.isFinalizingRecording());
        // Plain video has no tone. For the other two modes it must have stopped, whichever step
        // failed.
        if (row.mode != CaptureMode::video) {
            EXPECT_EQ(toneChanges, (QList<bool>{true, false}));
        }
        if (row.stage == BoothStage::review) {
            // The unprocessed recording is the result, without a separate original.
            const MediaKind::Video* video = m.capturedMedia()->kind().asVideo();
            ASSERT_NE(video, nullptr);
            // The very file the camera delivered, not a copy of it.
            EXPECT_EQ(video->url, *dslr.movieToDeliver);
            // The sound-only file has no picture to make a preview from, so code that shows the
            // result has to cope with a null image.
            EXPECT_TRUE(video->preview.isNull());
            // The original is not kept a second time although saving it is switched on, because
            // the result already is the original.
            EXPECT_FALSE(m.originalVideoURL().has_value());
        } else {
            EXPECT_FALSE(m.capturedMedia().has_value());
        }
        logStart = boothDebugLines(QString()).size();
    }
}

TEST_F(SessionRecordingTest, ACameraThatNeverHandsOverItsMovieReturnsToWelcome) {
    // Cuts the time allowed for the movie to 300 ms, so the watchdog steps in soon.
    recordingGrace = std::chrono::milliseconds(300);
    dslr.movieNeverArrives = true;
    BoothViewModel& m = makeCaptureModel();
    startRecordingSession(m, CaptureMode::slowMo360);
    runDSLRRecording(m);
    EXPECT_EQ(m.stage(), BoothStage::welcome);
    EXPECT_FALSE(m.isFinalizingRecording());
    EXPECT_EQ(toneChanges, (QList<bool>{true, false}));
    // The watchdog ends the wait once and then takes the same failure path as a recording that
    // came back empty; hence one line of each kind.
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: recording watchdog")).size(), 1);
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: slow-mo 360 source recording FAILED")).size(), 1);
}

TEST_F(SessionRecordingTest, ProcessingThatNeverEndsReturnsToWelcomeAndItsLateResultIsDropped) {
    // No processing finishes in 1 ms, so the limit is passed even with a good clip.
    postProcessingLimit = std::chrono::milliseconds(1);
    // The clip has to be a good one: only then does the processor come to a result later on, which
    // the session must drop.
    dslr.movieToDeliver = movie(DeliveredMovie::clip);
    BoothViewModel& m = makeCaptureModel();
    startRecordingSession(m, CaptureMode::slowMo360);
    runDSLRRecording(m);
    EXPECT_EQ(m.stage(), BoothStage::welcome);
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: recording post-processing took too long")).size(), 1);
    // The processor's result, when it comes, changes nothing.
    ASSERT_TRUE(waitUntil([&] { return !newLogLines(QStringLiteral("DEBUG: slow-motion processing dropped")).isEmpty(); },
                          60000));
    EXPECT_EQ(m.stage(), BoothStage::welcome);
    EXPECT_FALSE(m.capturedMedia().has_value());
}

TEST_F(SessionRecordingTest, WithoutTheReviewScreenTheClipIsAcceptedAtOnce) {
    settings->setDisableLooksGoodScreen(true);
    dslr.movieToDeliver = movie(DeliveredMovie::clip);
    BoothViewModel& m = makeCaptureModel();
    QList<BoothStage> stages;
    // Records each stage passed through, so a review screen that appeared only for a moment would
    // be noticed too.
    QObject::connect(&m, &BoothViewModel::stageChanged, [&] { stages << m.stage(); });
    startRecordingSession(m, CaptureMode::slowMo360);
    runDSLRRecording(m);
    // Reaching the share screen needs no call from the test, as the acceptance comes from the
    // session itself.
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::share; }, 20000));
    EXPECT_FALSE(stages.contains(BoothStage::review));
    EXPECT_TRUE(m.capturedMedia().has_value());
    EXPECT_FALSE(m.capturedIsBoomerang());
}

TEST_F(SessionRecordingTest, AVideoMessageGetsItsOverlayPictureOrStaysAsItIs) {
    // Outlives the models of all rows, since each of them fetches the picture from this peer
    // during its session.
    const OverlayPngPeer overlay;
    ASSERT_FALSE(overlay.png.isEmpty());
    const ScriptedHttpPeer& peer = overlay.peer;
    // `overlaid` tells whether the green band must be in the clip. A picture that is missing or
    // has a file address must not cost the guest the video: the review comes either way.
    const struct {
        const char* label;
        std::optional<QString> frameId;
        std::optional<QString> url;
        bool overlaid;
    } rows[] = {
        {"a PNG over http", std::nullopt, peer.origin() + QStringLiteral("/overlay.png"), true},
        {"an empty frame id and the PNG", QString(), peer.origin() + QStringLiteral("/overlay.png"), true},
        {"a PNG that is not there", std::nullopt, peer.origin() + QStringLiteral("/missing.png"), false},
        {"a file address", std::nullopt, QUrl::fromLocalFile(movies.filePath("x.png")).toString(), false},
        {"nothing", std::nullopt, std::nullopt, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        settings->setVideoOverlayTemplateId(row.frameId);
        settings->setVideoOverlayUrl(row.url);
        dslr.movieToDeliver = movie(DeliveredMovie::clip);
        BoothViewModel& m = makeCaptureModel();
        startRecordingSession(m, CaptureMode::video);
        runDSLRRecording(m);
        ASSERT_EQ(m.stage(), BoothStage::review);
        const MovieProbe probe = MovieProbe::decode(m.capturedMedia()->kind().asVideo()->url.toLocalFile());
        ASSERT_TRUE(probe.decoded) << probe.error.toStdString();
        EXPECT_EQ(probe.frameSize, QSize(1280, 720));
        ASSERT_FALSE(probe.frames.isEmpty());
        // The last frame is taken, so an overlay that covered only the beginning of the clip would
        // not pass.
        const QImage& thumb = probe.frames.last().thumbnail;
        // Seven eighths of the height is the middle of the band: in a 720 high picture that is row
        // 630, and the band runs from 540 to 719. Staying away from its edge keeps scaling and
        // compression from mixing in other colours.
        const QColor low = thumb.pixelColor(thumb.width() / 2, thumb.height() * 7 / 8);
        // Compared with `overlaid` both ways, so a green pixel in a row without an overlay fails
        // as well.
        EXPECT_EQ(SessionCapture::sameColour(low, QColor(20, 220, 40)), row.overlaid) << low.name().toStdString();
        logStart = boothDebugLines(QString()).size();
    }
}

TEST_F(SessionRecordingTest, ABoomerangGetsItsOverlayPictureInTheSamePassAsItsLoop) {
    const OverlayPngPeer overlay;
    ASSERT_FALSE(overlay.png.isEmpty());
    const ScriptedHttpPeer& peer = overlay.peer;
    const struct {
        const char* label;
        std::optional<QString> url;
        bool overlaid;
    } rows[] = {
        {"a PNG over http", peer.origin() + QStringLiteral("/overlay.png"), true},
        {"a PNG that is not there", peer.origin() + QStringLiteral("/missing.png"), false},
        {"nothing", std::nullopt, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Cleared so that the address alone decides about the overlay.
        settings->setBoomerangOverlayTemplateId(std::nullopt);
        settings->setBoomerangOverlayUrl(row.url);
        dslr.movieToDeliver = movie(DeliveredMovie::clip);
        BoothViewModel& m = makeCaptureModel();
        startRecordingSession(m, CaptureMode::boomerang);
        runDSLRRecording(m);
        // A picture that cannot be fetched does not stop the boomerang; it goes on to the review
        // without the band.
        ASSERT_EQ(m.stage(), BoothStage::review);
        EXPECT_TRUE(m.capturedIsBoomerang());
        const QString clip = m.capturedMedia()->kind().asVideo()->url.toLocalFile();
        // Decoded and written once: no re-encoding or overlay file of its own.
        EXPECT_TRUE(clip.endsWith(QLatin1String("-boomerang-final.mp4"))) << clip.toStdString();
        const MovieProbe probe = MovieProbe::decode(clip);
        ASSERT_TRUE(probe.decoded) << probe.error.toStdString();
        EXPECT_EQ(probe.frameSize, QSize(1280, 720));   // the boomerang preset
        // 20 frames forward and 18 back make 38. That is the count when neither the turning frame
        // nor the first frame is shown twice in a row as the loop repeats.
        ASSERT_EQ(probe.frames.size(), 2 * 20 - 2);      // forward and back again
        // The first frame, the turning point and the last of the 38: the band has to be there on
        // the way forward and on the way back.
        for (const int i : {0, 19, 37}) {
            const QImage& thumb = probe.frames[i].thumbnail;
            const QColor low = thumb.pixelColor(thumb.width() / 2, thumb.height() * 7 / 8);
            EXPECT_EQ(SessionCapture::sameColour(low, QColor(20, 220, 40)), row.overlaid)
                << i << " " << low.name().toStdString();
        }
        // Sets the log's start mark behind this row's lines, so that the next row begins with
        // none.
        logStart = boothDebugLines(QString()).size();
    }
}
