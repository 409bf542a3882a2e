// The PTP camera controller against the simulated camera: discovery and the
// session, rotation, keep-alive, exposure writes with busy answers, standard
// and vendor captures (the event road and the listing road with raw + JPEG
// pairs), transfers with short pieces and sizes of 0, movies, live view
// with raw layouts and stalls, and a disconnect with a fresh browser.

#include "PTPCameraControllerTestSupport.h"

#include "AwaitTask.h"
#include "Booth/CaptureError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QUrl>

namespace {

// Matches the start of a line, so callers can leave out changing tails such as handles and times.
bool ptpHasLine(const QString& prefix) { return !boothDebugLines(prefix).isEmpty(); }

// Asks the camera for its events until `done` holds (a refresh at a time).
bool ptpRefreshUntil(PTPCameraController& c, const std::function<bool()>& done) {
    // One refresh may come before the camera has its news ready, so each round asks again and then
    // waits up to 300 ms. Forty rounds give up after about 12 s of waiting.
    for (int i = 0; i < 40; ++i) {
        c.refreshCameraSettings();
        if (waitUntil(done, 300)) return true;
    }
    return false;
}

}  // namespace

TEST(PTPCameraControllerNames, TheRSeriesHasNoReliableObjectAddedEvent) {
    struct Case {
        std::optional<QString> name;
        bool reliable;
    };
    // A plain test for the prefix "Canon EOS R" would also catch the Rebel T7, which does report
    // its objects. The letter must be followed by a digit, by P or by the end of the name for
    // these rows to hold. A missing name counts as reliable.
    const QList<Case> cases{{QStringLiteral("Canon EOS R5"), false},   {QStringLiteral("Canon EOS R6m2"), false},
                            {QStringLiteral("Canon EOS RP"), false},   {QStringLiteral("Canon EOS R"), false},
                            {QStringLiteral("Canon EOS R100"), false}, {QStringLiteral("Canon EOS 90D"), true},
                            {QStringLiteral("Canon EOS Rebel T7"), true}, {QStringLiteral("Canon EOS 5D Mark IV"), true},
                            {QStringLiteral("PTP Camera"), true},      {std::nullopt, true}};
    for (const Case& c : cases)
        EXPECT_EQ(PTPCameraController::cameraHasReliableCanonEOSObjectAddedEvent(c.name), c.reliable)
            << c.name.value_or(QStringLiteral("(none)")).toStdString();
}

TEST_F(PTPControllerSimTest, TheRotationSettingTakesOnlyQuarterTurns) {
    // A stored value that is not a quarter turn falls back to 0 when the controller is built. That
    // includes -90, which is not turned into 270.
    for (const auto& [stored, expected] : {std::pair{270, 270}, std::pair{45, 0}, std::pair{-90, 0}}) {
        defaults->setValue(PTPCameraController::rotationKey, stored);
        EXPECT_EQ(make().rotationDegrees(), expected) << stored;
    }
    PTPCameraController& c = make();
    c.setRotationDegrees(90);
    // The setter treats a bad value differently from the constructor: 45 is ignored, so both the
    // running value and the stored one stay at 90 and do not drop to 0.
    c.setRotationDegrees(45);
    EXPECT_EQ(c.rotationDegrees(), 90);
    EXPECT_EQ(defaults->integer(PTPCameraController::rotationKey), 90);
}

TEST_F(PTPControllerSimTest, DiscoveryOpensASessionReadsTheCatalogAndKeepsTheCameraAwake) {
    ASSERT_TRUE(startSim());
    PTPCameraController& c = make();
    EXPECT_FALSE(c.isReadyForCapture());
    ASSERT_TRUE(connectCamera());
    EXPECT_EQ(c.connectedCameraName(), QStringLiteral("Canon EOS 90D"));
    EXPECT_TRUE(ptpHasLine(QStringLiteral("DEBUG: PTP deviceBrowser didAdd camera: Canon EOS 90D")));
    // Comparing the whole list also proves that the line was logged once, with the camera already
    // ready at that moment.
    EXPECT_EQ(boothDebugLines(QStringLiteral("DEBUG: PTP content catalog ready")),
              QStringList{QStringLiteral("DEBUG: PTP content catalog ready, isReadyForCapture=true")});
    ASSERT_NE(c.camera(), nullptr);
    // The card holds one picture in DCIM/100CANON.
    ASSERT_EQ(c.camera()->mediaFiles().size(), 1);
    EXPECT_EQ(c.camera()->mediaFiles().first().name, QStringLiteral("IMG_0001.JPG"));
    EXPECT_EQ(c.camera()->contents().size(), 1);
    EXPECT_TRUE(c.hasIdleKeepAlive());

    // The idle keep-alive is the only sender: transactions go on while idle.
    const quint32 before = c.nextTransactionID();
    // The test sends nothing itself here, so two more transaction numbers can only come from the
    // keep-alive timer.
    EXPECT_TRUE(waitUntil([&] { return c.nextTransactionID() >= before + 2; }, 10000));

    // A second camera while one is held is ignored.
    PtpCameraSimProcess::Options second;
    PtpCameraSimProcess other(second);
    ASSERT_TRUE(other.isRunning());
    // The simulator picks its address as host:port, so the port is what follows the last colon.
    c.browser()->addNetworkCamera(QStringLiteral("127.0.0.1"),
                                  quint16(other.hostAndPort().section(QLatin1Char(':'), -1).toUInt()));
    EXPECT_TRUE(waitUntil([&] { return c.browser()->devices().size() == 2; }));
    // The browser lists both cameras, but the controller must keep the one it opened first.
    EXPECT_EQ(c.camera(), c.browser()->devices().first());

    c.clearLastError();
    EXPECT_FALSE(c.lastError().has_value());
}

TEST_F(PTPControllerSimTest, ExposureWritesRetryWhileBusyAndShowOnlyWhatTheCameraReports) {
    // The first two writes are answered busy, the fifth write refused.
    ASSERT_TRUE(startSim(QStringLiteral("eos"), QString(),
                         R"({"faults":[{"op":"0x9110","call":1,"count":2,"answer":"0x2019"},
                                       {"op":"0x9110","call":5,"answer":"0x2005"}]})"));
    PTPCameraController& c = make();
    ASSERT_TRUE(connectCamera());
    c.refreshCameraSettings();
    ASSERT_TRUE(waitUntil([&] { return c.currentISOSpeed().has_value(); }));
    const std::optional<quint16> isoBefore = c.currentISOSpeed();

    c.setISOSpeed(0x60);  // sends 1 and 2 busy, 3 OK
    EXPECT_EQ(c.currentISOSpeed(), isoBefore);  // nothing published by the write itself
    EXPECT_TRUE(ptpRefreshUntil(c, [&] { return c.currentISOSpeed() == quint16(0x60); }));
    // Busy answers that end in success are not an error for the user, so lastError must still be
    // empty after the retries.
    EXPECT_FALSE(c.lastError().has_value());

    c.setWhiteBalance(8);  // send 4 (the simulator allows 8)
    EXPECT_TRUE(ptpRefreshUntil(c, [&] { return c.currentWhiteBalance() == quint8(8); }));
    c.setAperture(0x30);  // send 5: refused
    ASSERT_TRUE(waitUntil([&] { return c.lastError().has_value(); }));
    // The message for the user writes the property as 0xD101, while the debug line below has
    // 0xd101. Both spellings are compared exactly.
    EXPECT_EQ(*c.lastError(), QStringLiteral("Couldn't change camera setting: commandFailed(\"Failed to set camera "
                                             "property 0xD101 (response 0x2005).\")"));
    EXPECT_TRUE(ptpHasLine(QStringLiteral("DEBUG: PTP setCameraSetting(0xd101) failed: commandFailed(")));
}

TEST_F(PTPControllerSimTest, AStandardCameraCaptureComesFromTheAddedFileAndIsTurned) {
    ASSERT_TRUE(startSim(QStringLiteral("standard")));
    PTPCameraController& c = make();
    ASSERT_TRUE(connectCamera());
    // On this road the camera accepts the plain capture command, and the picture is then fetched
    // as the new file that appears on the card.
    const std::optional<QImage> photo = takePhoto();
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->size(), QSize(1200, 800));
    EXPECT_TRUE(ptpHasLine(QStringLiteral("DEBUG: PTP initiateCapture response=0x2001 — using standard PTP capture (ICCameraDevice didAdd)")));
    EXPECT_TRUE(ptpHasLine(QStringLiteral("DEBUG: PTP capture returned image after ")));
    // A capture suspends live view polling. If the flag stayed set afterwards, live view would
    // remain frozen.
    EXPECT_FALSE(c.isLiveViewPollingSuspended());
    EXPECT_EQ(c.camera()->mediaFiles().last().name, QStringLiteral("IMG_0002.JPG"));

    c.setRotationDegrees(90);
    const std::optional<QImage> turned = takePhoto();
    ASSERT_TRUE(turned);
    // The setting is read for each shot, so the same 1200x800 picture now comes back as 800x1200
    // without a new connection.
    EXPECT_EQ(turned->size(), QSize(800, 1200));
    // Nothing of the downloads is left in the device's private folder.
    EXPECT_TRUE(QDir(c.camera()->downloadFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(PTPControllerSimTest, ACameraThatRefusesTheCaptureFailsWithItsCode) {
    ASSERT_TRUE(startSim(QStringLiteral("standard"), QString(),
                         R"({"faults":[{"op":"0x100E","call":1,"answer":"0x2019"}]})"));
    PTPCameraController& c = make();
    ASSERT_TRUE(connectCamera());
    EXPECT_FALSE(takePhoto());
    // The response code must reach the message, so a refusal can be told apart from a picture that
    // never arrived.
    EXPECT_EQ(c.lastError(), QStringLiteral("commandFailed(\"Camera rejected the capture command (response 0x2019).\")"));
    EXPECT_TRUE(ptpHasLine(QStringLiteral("DEBUG: PTP initiateCapture response=0x2019 — using standard PTP capture")));
    EXPECT_TRUE(ptpHasLine(QStringLiteral("DEBUG: PTP capture failed: commandFailed(")));
    // The failing road has to lift the suspension as well, not just the successful one.
    EXPECT_FALSE(c.isLiveViewPollingSuspended());
}

TEST_F(PTPControllerSimTest, ACaptureWithoutACameraIsRefusedAtOnce) {
    PTPCameraController& c = make();
    bool called = false;
    c.capturePhoto([&](std::optional<QImage> photo) {
        called = true;
        EXPECT_FALSE(photo);
    });
    // No event loop runs between the call and this check, so the callback must have been called
    // before capturePhoto returned.
    EXPECT_TRUE(called);
    EXPECT_EQ(c.lastError(), QStringLiteral("notReady"));
    EXPECT_FALSE(c.isLiveViewPollingSuspended());
    // The counter still stands at its first number, which shows that no command was numbered for
    // the refused capture.
    EXPECT_EQ(c.nextTransactionID(), 1u);
}

TEST_F(PTPControllerSimTest, AnEOSBodyShootsWithTheRemoteReleaseAndTheObjectAddedEvent) {
    ASSERT_TRUE(startSim(QStringLiteral("eos"), QStringLiteral("Canon EOS 90D")));
    PTPCameraController& c = make();
    ASSERT_TRUE(connectCamera());
    std::optional<QImage> photo = takePhoto();
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->size(), QSize(1200, 800));
    // The body answers the standard capture command with 0x2005, operation not supported, and that
    // answer is what sends the controller down the vendor road.
    EXPECT_TRUE(ptpHasLine(QStringLiteral("DEBUG: PTP initiateCapture response=0x2005 — using vendor Canon EOS capture sequence")));
    EXPECT_TRUE(ptpHasLine(QStringLiteral("DEBUG: PTP ObjectAdded event succeeded, handle=")));
    EXPECT_TRUE(c.hasPrimedCanonRemoteMode());
    // A second capture works on the primed connection too.
    photo = takePhoto();
    ASSERT_TRUE(photo);
    // One line for each shot: the second capture must also be found through its event and not
    // through another road.
    EXPECT_EQ(boothDebugLines(QStringLiteral("DEBUG: PTP ObjectAdded event succeeded")).size(), 2);
}

TEST_F(PTPControllerSimTest, AnRSeriesBodyFindsTheJpegOfARawPairByListing) {
    // The simulated shot leaves two files, a raw and a JPEG, so taking the first new object could
    // return the wrong one.
    ASSERT_TRUE(startSim(QStringLiteral("eos"), QStringLiteral("Canon EOS R6"), R"({"rawPlusJpeg":true})"));
    PTPCameraController& c = make();
    ASSERT_TRUE(connectCamera());
    // The debug log is the process's: earlier lines may be there already.
    const qsizetype drainedBefore = boothDebugLines(QStringLiteral("DEBUG: PTP drained")).size();
    const std::optional<QImage> photo = takePhoto();
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->size(), QSize(1200, 800));
    const QStringList listing = boothDebugLines(QStringLiteral("DEBUG: PTP listing capture: new handle="));
    ASSERT_EQ(listing.size(), 1);
    // 0x3801 is the PTP format code for EXIF/JPEG, so the listing picked the JPEG of the pair.
    EXPECT_TRUE(listing.first().contains(QStringLiteral(" format=0x3801 "))) << listing.first().toStdString();
    // No event drain for the R series.
    EXPECT_EQ(boothDebugLines(QStringLiteral("DEBUG: PTP drained")).size(), drainedBefore);
    // The capture keeps the card and its one file folder in the caches, so a later listing has a
    // known place to look.
    EXPECT_TRUE(c.cachedCardStorageID().has_value());
    EXPECT_EQ(c.cachedFileFolders().size(), 1);
}

TEST_F(PTPControllerSimTest, TransfersCopeWithShortPiecesSizesOfZeroAndNotReadyAnswers) {
    ASSERT_TRUE(startSim(QStringLiteral("eos"), QString(),
                         R"({"faults":[{"op":"0x101B","call":1,"count":0,"maxPiece":10000},
                                       {"op":"0x1008","call":4,"count":0,"zeroSize":true},
                                       {"op":"0x1009","call":1,"count":2,"answer":"0x2002"}]})"));
    PTPCameraController& c = make();
    ASSERT_TRUE(connectCamera());
    QPointer<PtpDevice> camera = c.camera();
    const PtpCameraItem file = camera->mediaFiles().first();
    const QList<quint32> handles = awaitTask(c.allFileHandles(camera, true));
    ASSERT_EQ(handles, QList<quint32>{file.handle});

    const QByteArray whole = awaitTask(c.downloadObjectData(camera, file.handle, 90.0));  // 0x2002 twice, then OK
    EXPECT_TRUE(ptpHasLine(QStringLiteral("DEBUG: PTP GetObject got 0x2002 (handle not ready yet), retrying (attempt 2)")));
    // With pieces of at most 10000 bytes, more than 20000 bytes need at least three requests. That
    // makes the comparison with the whole file prove that the offsets advance by what really came
    // and not by what was asked for.
    ASSERT_GT(whole.size(), 20000);  // several short pieces
    const QByteArray pieces = awaitTask(c.downloadObjectDataChunked(camera, file.handle, quint32(whole.size())));
    EXPECT_EQ(pieces, whole);
    // A length of zero gives an empty result and is not an error.
    EXPECT_EQ(awaitTask(c.downloadObjectDataChunked(camera, file.handle, 0)), QByteArray());
    try {
        // No object has this handle. The first request already fails, hence offset 0 in the
        // message, and the error comes out of awaitTask as an exception.
        awaitTask(c.downloadObjectDataChunked(camera, 0x7777, 1000));
        ADD_FAILURE() << "an unknown object must fail";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.textualForm(),
                  QStringLiteral("downloadFailed(\"GetPartialObject failed at offset 0 (response 0x2009).\")"));
    }
    // After the catalog's three answers every ObjectInfo reports a size of 0.
    EXPECT_FALSE(awaitTask(c.objectSize(camera, file.handle)).has_value());
    EXPECT_TRUE(ptpHasLine(QStringLiteral("DEBUG: PTP GetObjectInfo(handle=%1) reports size=0, retrying (attempt 6)")
                            .arg(file.handle)));
}

TEST_F(PTPControllerSimTest, AMovieIsRecordedDownloadedAndSavedUnderANameOfOurOwn) {
    // MovieSelectSWOff is answered busy three times.
    ASSERT_TRUE(startSim(QStringLiteral("eos"), QString(),
                         R"({"faults":[{"op":"0x9134","call":1,"count":3,"answer":"0x2019"}]})"));
    clock->speed = 4;  // the simulator encodes the movie in real time
    PTPCameraController& c = make();
    ASSERT_TRUE(connectCamera());
    EXPECT_FALSE(c.isLiveViewActive());

    bool started = false;
    bool finished = false;
    std::optional<QUrl> movie;
    // The first callback tells that the camera is recording, the second ends the run, with a file
    // on success or with nothing on failure. The flags are captured by reference, so the test has
    // to wait for the end before it leaves this scope.
    c.startRecording([&] { started = true; }, [&](std::optional<QUrl> url) {
        finished = true;
        movie = std::move(url);
    });
    // The state changes inside the call, long before the camera has started. This is what lets the
    // second start below be refused.
    EXPECT_TRUE(c.isRecordingMovie());
    EXPECT_TRUE(c.isLiveViewActive());  // turned on for the recording
    // A second start while recording is refused at once.
    bool refused = false;
    // The refusal goes to the second caller's own callback and must not end the recording that is
    // under way.
    c.startRecording({}, [&](std::optional<QUrl> url) { refused = !url.has_value(); });
    EXPECT_TRUE(refused);

    ASSERT_TRUE(waitUntil([&] { return started; }, 30000));
    EXPECT_TRUE(c.hasEnabledCanonEOSMovieMode());
    EXPECT_TRUE(ptpHasLine(QStringLiteral("DEBUG: PTP recording startup: EVFRecordStatus=4 write took ")));
    // Lets the movie run for a while, so that there is something to encode and the size check
    // below means something.
    runEventLoopFor(1200);
    c.stopRecording();
    // The flag drops as soon as stop is asked for, while the download goes on until the finish
    // callback.
    EXPECT_FALSE(c.isRecordingMovie());
    ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
    ASSERT_TRUE(movie.has_value()) << c.lastError().value_or(QString()).toStdString();
    const QString path = movie->toLocalFile();
    EXPECT_TRUE(path.startsWith(c.movieFolder()));
    EXPECT_TRUE(path.endsWith(QStringLiteral(".mp4"))) << path.toStdString();
    // The camera's own file name must not show through, since names on a card can repeat and could
    // overwrite an earlier movie.
    EXPECT_FALSE(path.contains(QStringLiteral("MVI_")));
    EXPECT_GT(QFileInfo(path).size(), 1000);
    // Three busy answers give three retry lines, and the fourth try succeeds.
    EXPECT_EQ(boothDebugLines(QStringLiteral("DEBUG: PTP MovieSelectSwOff got 0x2019, retrying")).size(), 3);
    EXPECT_FALSE(c.hasEnabledCanonEOSMovieMode());
    EXPECT_TRUE(c.isLiveViewActive());  // left running after a successful stop
    // The finished file belongs to whoever receives the URL, so the test has to remove it.
    QFile::remove(path);
}

TEST_F(PTPControllerSimTest, ARecordingThatTheCameraRefusesEndsWithNothingAndLiveViewOff) {
    // The first two property writes pass, and from the third on each is refused. The message below
    // shows that the third is the write to 0xD1B8, so the start fails partway with live view
    // already on.
    ASSERT_TRUE(startSim(QStringLiteral("eos"), QString(),
                         R"({"faults":[{"op":"0x9110","call":3,"count":0,"answer":"0xA102"}]})"));
    PTPCameraController& c = make();
    ASSERT_TRUE(connectCamera());
    bool finished = false;
    bool started = false;
    c.startRecording([&] { started = true; }, [&](std::optional<QUrl> url) {
        finished = true;
        EXPECT_FALSE(url);
    });
    ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
    EXPECT_FALSE(started);
    EXPECT_FALSE(c.isRecordingMovie());
    // The recording had turned live view on itself, so a failed start must turn it off again.
    // After a successful stop it stays on.
    EXPECT_FALSE(c.isLiveViewActive());
    EXPECT_EQ(c.lastError(), QStringLiteral("Couldn't start recording: commandFailed(\"Failed to set camera property "
                                            "0xD1B8 (response 0xA102).\")"));
    // Stopping now does nothing.
    c.stopRecording();
    EXPECT_FALSE(c.isRecordingMovie());
}

TEST_F(PTPControllerSimTest, LiveViewPublishesFramesAndStopsCleanly) {
    ASSERT_TRUE(startSim());
    PTPCameraController& c = make();
    c.startLiveView();  // no camera: nothing
    EXPECT_FALSE(c.isLiveViewActive());
    ASSERT_TRUE(connectCamera());
    QSignalSpy frames(&c, &DSLRCameraControlling::liveViewFrameChanged);
    c.startLiveView();
    EXPECT_TRUE(c.isLiveViewActive());
    // Three frames show that the loop keeps asking, where one could come from a single request.
    ASSERT_TRUE(waitUntil([&] { return frames.count() >= 3; }, 20000));
    ASSERT_TRUE(c.liveViewFrame().has_value());
    EXPECT_EQ(c.liveViewFrame()->size(), QSize(960, 640));
    EXPECT_TRUE(c.liveViewDiagnostic().startsWith(QStringLiteral("rec=N fmt=YUYV ok bytes=")))
        << c.liveViewDiagnostic().toStdString();
    EXPECT_TRUE(c.hasPrimedLiveView());

    // A photo taken meanwhile pauses polling and logs the first frame after it.
    ASSERT_TRUE(takePhoto());
    EXPECT_TRUE(waitUntil([&] { return ptpHasLine(QStringLiteral("DEBUG: live view first frame ")); }));

    c.stopLiveView(false);
    EXPECT_FALSE(c.isLiveViewActive());
    // Stopping with false keeps the last frame on show, while the stop with true at the end clears
    // it.
    EXPECT_TRUE(c.liveViewFrame().has_value());
    EXPECT_FALSE(c.hasPrimedLiveView());
    // A restart right after the stop runs; the old run leaves it alone.
    c.startLiveView();
    // Gives the loop of the stopped run time to wake up and end. If it cleared the shared state on
    // its way out, the new run would be switched off here.
    runEventLoopFor(300);
    EXPECT_TRUE(c.isLiveViewActive());
    c.stopLiveView(true);
    EXPECT_FALSE(c.liveViewFrame().has_value());
}

TEST_F(PTPControllerSimTest, AFramesSharpeningTakesPlaceWithinThePauseBeforeTheNextRequest) {
    // The 65 ms pause runs from the frame's answer: sharpening that takes
    // 40 ms (on the virtual clock) leaves at most 25 ms of pause, and
    // sharpening that takes 80 ms leaves none. Serialised, every pause would
    // be 65 ms.
    struct Case {
        qint64 sharpeningMs;
        qint64 longestPauseMs;
    };
    for (const Case& test : {Case{40, 25}, Case{80, 0}}) {
        SCOPED_TRACE(test.sharpeningMs);
        // The controller goes before its simulator, so that it does not see the camera vanish and
        // start looking for another one.
        controller.reset();
        sim.reset();
        ASSERT_TRUE(startSim());
        PTPCameraController::Options options;
        std::shared_ptr<PTPVirtualClock> c = clock;
        // The controller outlives this round of the loop as a member of the fixture, so its
        // callbacks hold these values through shared pointers and not by reference.
        auto published = std::make_shared<bool>(false);
        auto pauses = std::make_shared<QList<qint64>>();
        // The controller does its waiting through this one function, so the flag is needed to tell
        // the pause after a frame from other waits.
        options.sleeper = [c, published, pauses](std::chrono::milliseconds d, std::shared_ptr<TaskCancellation> cancel) {
            // The first wait after a frame is published is the pause.
            if (*published) pauses->append(d.count());
            *published = false;
            return ptpVirtualSleep(c, d, std::move(cancel));
        };
        options.clock = [c] { return c->now(); };
        options.defaults = defaults.get();
        const qint64 sharpening = test.sharpeningMs;
        options.enhance = [c, sharpening](QImage frame) -> QCoro::Task<QImage> {
            // Moves the virtual clock on without waiting, so the controller measures the
            // sharpening as having taken that long.
            c->offset += sharpening;
            co_return frame;
        };
        options.logFrameSize = [](const QImage&) {};
        options.makeBrowser = [] {
            auto browser = std::make_unique<PtpDeviceBrowser>();
            // Keeps a real camera on the USB port from being picked up in place of the simulated
            // one.
            browser->setLooksAtUsb(false);
            return browser;
        };
        controller = std::make_unique<PTPCameraController>(std::move(options));
        ASSERT_TRUE(connectCamera());
        QObject::connect(controller.get(), &DSLRCameraControlling::liveViewFrameChanged, [published] { *published = true; });
        controller->startLiveView();
        ASSERT_TRUE(waitUntil([&] { return pauses->size() >= 4; }, 20000));
        controller->stopLiveView(true);
        // An upper limit and not an exact value, because other time that passes on the clock also
        // shortens the pause: 65 - 40 leaves 25 ms, and 65 - 80 is held at 0.
        for (qint64 pause : *pauses) EXPECT_LE(pause, test.longestPauseMs);
    }
}

TEST_F(PTPControllerSimTest, RawViewfinderFramesAreDecodedInTheChosenLayout) {
    struct Case {
        const char* layout;
        RawFramePixelFormat format;
        QRgb expected;
    };
    const Case cases[] = {{"uyvy", RawFramePixelFormat::uyvy, qRgb(200, 200, 200)},
                          {"rgb565", RawFramePixelFormat::rgb565, qRgb(255, 0, 0)},
                          {"yuv422pVU", RawFramePixelFormat::yuv422pVU, qRgb(200, 200, 200)}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.layout);
        controller.reset();
        ASSERT_TRUE(startSim(QStringLiteral("eos"), QString(),
                             QStringLiteral(R"({"liveView":"raw","rawLayout":"%1"})").arg(QLatin1String(test.layout)).toUtf8()));
        PTPCameraController& c = make();
        // The layout is chosen by hand and before live view starts, so the very first raw frame is
        // already read the right way.
        c.setRawFramePixelFormat(test.format);
        ASSERT_TRUE(connectCamera());
        c.startLiveView();
        ASSERT_TRUE(waitUntil([&] { return c.liveViewFrame().has_value(); }, 20000));
        EXPECT_EQ(c.liveViewFrame()->size(), QSize(720, 480));
        // The centre pixel shows that the bytes were read in the right order; a wrong layout gives
        // another colour there.
        EXPECT_EQ(QColor(c.liveViewFrame()->pixel(360, 240)), QColor(test.expected));
        // All three layouts use two bytes a pixel, so 720 * 480 * 2 = 691200 bytes of picture, and
        // the answer is 40 bytes longer. The size alone therefore can't tell the layouts apart.
        EXPECT_TRUE(c.liveViewDiagnostic().contains(QStringLiteral(" fmt=") + label(test.format) +
                                                    QStringLiteral(" ok bytes=691240 ")))
            << c.liveViewDiagnostic().toStdString();
        c.stopLiveView(true);
    }
}

TEST_F(PTPControllerSimTest, AViewfinderThatNeverAnswersIsReprimedAndReportedOnce) {
    ASSERT_TRUE(startSim(QStringLiteral("eos"), QString(),
                         R"({"faults":[{"op":"0x9153","call":1,"count":0,"answer":"0xA102"}]})"));
    PTPCameraController& c = make();
    ASSERT_TRUE(connectCamera());
    c.startLiveView();
    const QString status = QStringLiteral("the camera kept responding 0xa102 to live view requests");
    ASSERT_TRUE(waitUntil([&] { return c.lastError().has_value(); }, 60000));
    EXPECT_EQ(*c.lastError(), QStringLiteral("Live view isn't updating — ") + status + QStringLiteral("."));
    QStringList stalls = boothDebugLines(QStringLiteral("DEBUG: live view stalled ("));
    // The error for the user appears with the fourth stall and not earlier, so a short hiccup
    // stays in the log.
    ASSERT_EQ(stalls.size(), 4);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(stalls.at(n - 1),
                  QStringLiteral("DEBUG: live view stalled (") + status + QStringLiteral("), re-priming (attempt %1)").arg(n));
    EXPECT_EQ(c.liveViewDiagnostic(), QStringLiteral("rec=N code=0xa102 attempt=4"));
    // Leaves live view on for another 1.5 s to show that neither the report nor the re-priming is
    // repeated.
    runEventLoopFor(1500);
    EXPECT_EQ(boothDebugLines(QStringLiteral("DEBUG: PTP live view not responding (")).size(), 1);
    EXPECT_EQ(boothDebugLines(QStringLiteral("DEBUG: live view stalled (")).size(), 4);
    c.stopLiveView(true);
}

TEST_F(PTPControllerSimTest, ADisconnectForgetsTheCameraAndAFreshBrowserFindsItAgain) {
    ASSERT_TRUE(startSim());
    PTPCameraController& c = make();
    ASSERT_TRUE(connectCamera());
    c.refreshCameraSettings();
    ASSERT_TRUE(waitUntil([&] { return c.currentAperture().has_value(); }));
    c.startLiveView();
    ASSERT_TRUE(waitUntil([&] { return c.liveViewFrame().has_value(); }, 20000));
    // Kept only to compare addresses later; the controller replaces its browser after the removal,
    // so this must not be used to reach the object.
    PtpDeviceBrowser* first = c.browser();

    sim->kill();
    ASSERT_TRUE(waitUntil([&] { return !c.connectedCameraName().has_value(); }, 20000));
    EXPECT_FALSE(c.isReadyForCapture());
    EXPECT_FALSE(c.isLiveViewActive());
    EXPECT_FALSE(c.liveViewFrame().has_value());
    // Settings read from the old camera must not be shown for the next one, so they go back to
    // having no value.
    EXPECT_FALSE(c.currentAperture().has_value());
    EXPECT_FALSE(c.hasPrimedCanonRemoteMode());
    EXPECT_FALSE(c.hasIdleKeepAlive());
    EXPECT_NE(c.browser(), first);
    EXPECT_TRUE(c.browser()->isBrowsing());
    const quint32 ids = c.nextTransactionID();

    ASSERT_TRUE(startSim());
    // The camera has to be added to the new browser, because the network address given to the old
    // one went away with it.
    c.browser()->addNetworkCamera(QStringLiteral("127.0.0.1"), simPort());
    ASSERT_TRUE(waitUntil([&] { return c.isReadyForCapture(); }, 20000));
    EXPECT_GE(c.nextTransactionID(), ids);  // never reset
    ASSERT_TRUE(takePhoto());

    // After stopBrowsing a removal starts no browser.
    c.stopBrowsing();
    // The simulator is still running here, so it is stopBrowsing itself that ends readiness.
    ASSERT_TRUE(waitUntil([&] { return !c.isReadyForCapture(); }, 20000));
    PtpDeviceBrowser* last = c.browser();
    sim->kill();
    ASSERT_TRUE(waitUntil([&] { return !c.connectedCameraName().has_value(); }, 20000));
    // In contrast to the first removal, the browser object stays the same and remains idle.
    EXPECT_EQ(c.browser(), last);
    EXPECT_FALSE(c.browser()->isBrowsing());
}
