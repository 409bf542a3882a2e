/*
 * Runs the camera controller against generated test pictures and checks its photos, recordings,
 * live frames, mirroring, wave detection, error sentences and camera changes. Apart from two tests
 * that use the machine's own device monitor, each test hands the controller a fixed list of
 * cameras. Configuring, capturing and recording finish asynchronously, so the fixture's helpers
 * start a request and then wait for its state or callback. Left and right are told apart by the
 * grey and blue outer bars of the test picture, in photos and decoded movies alike. The microphone
 * choice is a shared setting, which SetUp switches off before each test.
 */
#include "Booth/CameraController.h"

#include "Booth/HandWaveDetector.h"
#include "Core/DebugLog.h"
#include "Core/UserDefaults.h"
#include "Model/DeviceSettings.h"
#include "MovieProbe.h"
#include "Platform/CameraDeviceMonitor.h"
#include "Platform/CameraSession.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

const QSize frameSize(640, 480);

// Demo cameras made here deliver 640 by 480 pictures at 30 frames a second, the figures the size
// and frame count checks rely on.
CameraDevice demo(const QString& pattern) { return CameraDeviceMonitor::demoVideoDevice(frameSize, 30, pattern); }

// Colour tests on the bars of the "smpte" picture: light grey on the left
// edge, blue on the right edge (upper part).
bool looksGrey(QRgb p) { return qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) > 150; }
bool looksBlue(QRgb p) { return qBlue(p) > 150 && qRed(p) < 60 && qGreen(p) < 60; }
// Samples a fortieth in from the side and a tenth down, inside the outer bar and in the upper part
// of the picture: (16, 48) for a 640 by 480 image.
QRgb leftEdge(const QImage& image) { return image.pixel(image.width() / 40, image.height() / 10); }
// The mirror image of leftEdge: (623, 48) for a 640 by 480 image. Mirroring the picture therefore
// swaps exactly these two samples.
QRgb rightEdge(const QImage& image) { return image.pixel(image.width() - 1 - image.width() / 40, image.height() / 10); }
QRgb centre(const QImage& image) { return image.pixel(image.width() / 2, image.height() / 2); }

void setMicrophone(bool on) { DeviceSettings::shared().setMicEnabled(on); }

class CameraControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A test that turns the microphone on leaves it on, so it is reset here and not at the end
        // of that test.
        setMicrophone(false);
        TestEnvironment::takeWarnings();
    }

    // Returned as a shared pointer so that a test can keep hold of the monitor and plug cameras in
    // or out while a controller is using it.
    std::shared_ptr<FixedCameraDeviceMonitor> monitorWith(QList<CameraDevice> video) {
        return std::make_shared<FixedCameraDeviceMonitor>(std::move(video), CameraDeviceMonitor::demoAudioDevice());
    }

    // A failed ASSERT leaves just this helper, not the calling test, which then goes on with a
    // camera that is not running.
    static void start(CameraController& camera) {
        camera.requestAccessAndConfigure();
        ASSERT_TRUE(waitUntil([&] { return camera.isRunning(); }));
    }

    // An empty result means that the controller answered without a picture. A missing answer also
    // gives an empty result, but marks the test as failed.
    static std::optional<QImage> photo(CameraController& camera) {
        bool answered = false;
        std::optional<QImage> result;
        camera.capturePhoto([&](std::optional<QImage> image) {
            answered = true;
            result = std::move(image);
        });
        EXPECT_TRUE(waitUntil([&] { return answered; }));
        return result;
    }

    // Records for about `ms` of wall time and waits for the finished file.
    static std::optional<QUrl> record(CameraController& camera, int ms) {
        bool answered = false;
        std::optional<QUrl> result;
        camera.startRecording([&](std::optional<QUrl> url) {
            answered = true;
            result = std::move(url);
        });
        // Also ends on an answer, because a refused request calls back without a recording ever
        // starting.
        EXPECT_TRUE(waitUntil([&] { return camera.isRecording() || answered; }));
        runEventLoopFor(ms);
        camera.stopRecording();
        // The completion comes after the stop, once the movie file is finished, so it gets a
        // longer limit than the start.
        EXPECT_TRUE(waitUntil([&] { return answered; }, 20000));
        EXPECT_FALSE(camera.isRecording());
        return result;
    }

    // Flushes first so that buffered lines are counted too. It counts the text anywhere in the
    // whole log, including lines from earlier tests, so callers compare the numbers before and
    // after.
    static int debugLines(const QString& start) {
        DebugLog::flush();
        QFile file(DebugLog::filePath());
        if (!file.open(QIODevice::ReadOnly)) return 0;
        return QString::fromUtf8(file.readAll()).count(start);
    }
};

}  // namespace

TEST_F(CameraControllerTest, StartsTakesFullSizePhotosAndMirrorsThem) {
    CameraController camera(monitorWith({demo(QStringLiteral("smpte"))}));
    EXPECT_FALSE(camera.isRunning());
    start(camera);
    EXPECT_TRUE(camera.isAuthorized());
    EXPECT_TRUE(camera.errorMessage().isNull());
    EXPECT_EQ(camera.currentDevice()->localizedName, QStringLiteral("Demo Camera"));

    const auto plain = photo(camera);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->size(), frameSize);
    EXPECT_TRUE(looksGrey(leftEdge(*plain)));
    EXPECT_TRUE(looksBlue(rightEdge(*plain)));

    // Changed on a running session: the next photo must already be mirrored, without a restart.
    camera.setOutputMirrored(true);
    const auto mirrored = photo(camera);
    ASSERT_TRUE(mirrored);
    EXPECT_TRUE(looksBlue(leftEdge(*mirrored)));
    EXPECT_TRUE(looksGrey(rightEdge(*mirrored)));

    // Live frames come upright, shrunk and unmirrored whatever the outputs do.
    std::vector<QImage> live;
    camera.setLiveFrameHandler([&](const QImage& frame) { live.push_back(frame); });
    ASSERT_TRUE(waitUntil([&] { return live.size() >= 2; }));
    // Taken off before the frames are looked at, since another push_back could move the stored
    // images.
    camera.setLiveFrameHandler({});
    // A quarter turn makes 640 by 480 into a 3 to 4 portrait picture, and 540 * 3 / 4 = 405.
    EXPECT_EQ(live.front().size(), QSize(405, 540));
    // Turned a quarter clockwise: the top of the bars is on the right, the
    // grey left bar along the top, the blue right bar along the bottom.
    EXPECT_TRUE(looksGrey(live.front().pixel(405 - 1 - 405 / 10, 540 / 40)));
    // Samples (364, 526), where the right end of the unmirrored bars lands after the turn.
    // Mirroring is still on for photos here, so a mirrored live frame would show grey instead.
    EXPECT_TRUE(looksBlue(live.front().pixel(405 - 1 - 405 / 10, 540 - 1 - 540 / 40)));
}

TEST_F(CameraControllerTest, TheMachinesDefaultCameraWithoutAWebcamIsTheDemoCamera) {
    // Device nodes are listed only with QDir::System; without that filter the check would find no
    // webcam and the test would run on machines that have one.
    if (!QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty())
        GTEST_SKIP() << "this machine has video devices";
    CameraController camera;
    start(camera);
    ASSERT_TRUE(camera.currentDevice());
    EXPECT_TRUE(camera.currentDevice()->isDemo);
    const auto picture = photo(camera);
    ASSERT_TRUE(picture);
    // The machine's own demo camera has a larger picture than the 640 by 480 cameras the other
    // tests make.
    EXPECT_EQ(picture->size(), QSize(1280, 720));
}

TEST_F(CameraControllerTest, TheWavingDemoCameraStartsAHandsFreeCountdownAtItsUsualRate) {
    if (!QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty())
        GTEST_SKIP() << "this machine has video devices";
    // The machine's monitor reads the choice when it is made: none may be alive.
    UserDefaults::standard().setValue(QStringLiteral("demoCameraPicture"), QStringLiteral("wave"));
    {
        // The inner block ends this controller's life before the next one is made, so the second
        // controller can get a monitor that reads the changed choice.
        CameraController camera;
        int waves = 0;
        camera.setOnHandWaveDetected([&] { ++waves; });
        start(camera);
        ASSERT_TRUE(camera.currentDevice());
        EXPECT_TRUE(camera.currentDevice()->isDemo);
        EXPECT_EQ(camera.currentDevice()->uniqueID, QStringLiteral("demo-camera-waving"));
        const auto picture = photo(camera);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->size(), QSize(1280, 720));
        // The picture is waving during this time, so a count of zero is due to detection being off
        // and not to a lack of movement.
        runEventLoopFor(800);
        EXPECT_EQ(waves, 0);  // not armed

        camera.setHandWaveDetectionArmed(true);
        EXPECT_TRUE(waitUntil([&] { return waves > 0; }, 15000));
    }
    // Removed before the second controller is made, which must come up with the ordinary bars.
    UserDefaults::standard().remove(QStringLiteral("demoCameraPicture"));
    {
        // Without the choice: the bars, which slide one way and never wave.
        CameraController camera;
        int waves = 0;
        camera.setOnHandWaveDetected([&] { ++waves; });
        // Armed before the start this time, so the detector is on for the whole run and the zero
        // below means that sliding bars do not count as a wave.
        camera.setHandWaveDetectionArmed(true);
        start(camera);
        EXPECT_NE(camera.currentDevice()->uniqueID, QStringLiteral("demo-camera-waving"));
        // Long enough for the picture to wrap round once.
        runEventLoopFor(12000);
        EXPECT_EQ(waves, 0);
    }
}

TEST_F(CameraControllerTest, TwoSecondRecordingIsAPlayableQuickTimeMovieWithSound) {
    // Switched on before the session is configured, so that the sound input becomes part of it.
    setMicrophone(true);
    CameraController camera(monitorWith({demo(QStringLiteral("smpte"))}));
    start(camera);
    // One connection for the picture and one for the sound.
    EXPECT_EQ(camera.session()->connectionCount(CameraSession::Output::movie), 2);

    const auto url = record(camera, 2000);
    ASSERT_TRUE(url);
    const QFileInfo file(url->toLocalFile());
    EXPECT_EQ(file.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // The file name is an upper-case UUID with the ending .mov: groups of 8, 4, 4, 4 and 12
    // hexadecimal digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.mov$"))
                    .match(file.fileName())
                    .hasMatch())
        << file.fileName().toStdString();

    const MovieProbe movie = MovieProbe::decode(file.absoluteFilePath());
    EXPECT_TRUE(movie.decoded) << movie.error.toStdString();
    // QuickTime's brand is four characters long, so the two trailing spaces belong to it.
    EXPECT_EQ(movie.brand, QStringLiteral("qt  "));
    EXPECT_EQ(movie.frameSize, frameSize);
    EXPECT_NEAR(movie.videoSeconds, 2.0, 0.35);
    // Two seconds at 30 frames a second make 60 frames; 48 to 72 are accepted because the
    // recording is timed by the wall clock.
    EXPECT_NEAR(movie.videoFrames, 60, 12);
    EXPECT_NEAR(movie.audioSeconds, movie.videoSeconds, 0.3);
    EXPECT_TRUE(looksGrey(leftEdge(movie.firstFrame)));
    QFile::remove(file.absoluteFilePath());
}

TEST_F(CameraControllerTest, AControllerLetGoWhileItsSessionIsBeingConfiguredGoesQuietly) {
    // The configuring block is often still running when the controller goes,
    // and queues more work as it ends.
    for (int round = 0; round < 8; ++round) {
        auto camera = std::make_unique<CameraController>(monitorWith({demo(QStringLiteral("smpte"))}));
        camera->requestAccessAndConfigure();
        // Waits 0, 3, 6 and so on up to 21 ms, so that the rounds let go of the controller at
        // different points of its configuration.
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 3));
        camera.reset();
    }
    // Delivers what the lost controllers queued for this thread, so that a call into one of them
    // would happen here.
    QCoreApplication::processEvents();

    // Nothing the lost controllers left behind holds the camera: the next
    // one starts and takes a picture of the bars.
    CameraController next(monitorWith({demo(QStringLiteral("smpte"))}));
    start(next);
    const auto picture = photo(next);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(looksGrey(leftEdge(*picture)));
}

TEST_F(CameraControllerTest, MirroredRecordingWithoutMicrophone) {
    CameraController camera(monitorWith({demo(QStringLiteral("smpte"))}));
    start(camera);
    // SetUp switched the microphone off, so the session is built without a sound input and the
    // movie has no sound length.
    EXPECT_FALSE(camera.session()->audioInput());
    camera.setOutputMirrored(true);
    const auto url = record(camera, 400);
    ASSERT_TRUE(url);
    const MovieProbe movie = MovieProbe::decode(url->toLocalFile());
    EXPECT_TRUE(movie.decoded) << movie.error.toStdString();
    EXPECT_GT(movie.videoFrames, 3);
    EXPECT_EQ(movie.audioSeconds, 0);
    // The recorded frames themselves are mirrored: blue, normally at the right edge, is now at the
    // left.
    EXPECT_TRUE(looksBlue(leftEdge(movie.firstFrame)));
    EXPECT_TRUE(looksGrey(rightEdge(movie.firstFrame)));
    QFile::remove(url->toLocalFile());
}

// The later request replaces the stored completion even though it is refused. The running
// recording goes on, but its own completion is not called when it ends.
TEST_F(CameraControllerTest, SecondRecordingWhileOneRunsGetsNothingAndTheFirstCompletionIsDropped) {
    CameraController camera(monitorWith({demo(QStringLiteral("smpte"))}));
    start(camera);
    int firstAnswers = 0;
    camera.startRecording([&](std::optional<QUrl>) { ++firstAnswers; });
    ASSERT_TRUE(waitUntil([&] { return camera.isRecording(); }));

    bool secondAnswered = false;
    // Starts with a value so that the check for an empty answer proves that the callback overwrote
    // it.
    std::optional<QUrl> second = QUrl(QStringLiteral("file:///placeholder"));
    camera.startRecording([&](std::optional<QUrl> url) {
        secondAnswered = true;
        second = url;
    });
    ASSERT_TRUE(waitUntil([&] { return secondAnswered; }));
    EXPECT_FALSE(second);
    EXPECT_EQ(camera.errorMessage(), QStringLiteral("Video recording is already in progress."));
    EXPECT_TRUE(camera.isRecording());

    runEventLoopFor(200);
    camera.stopRecording();
    ASSERT_TRUE(waitUntil([&] { return !camera.isRecording(); }, 20000));
    // A late first completion would need the event loop to arrive, so it runs a little longer
    // before the zero is checked.
    runEventLoopFor(50);
    EXPECT_EQ(firstAnswers, 0);
}

// With no session running, both callbacks come empty within the call itself, which is why the
// flags are checked without any waiting. Such a request neither configures the session nor leaves
// an error sentence.
TEST_F(CameraControllerTest, RequestsBeforeTheSessionRunsAnswerNothingAtOnce) {
    CameraController camera(monitorWith({demo(QStringLiteral("smpte"))}));
    bool photoAnswered = false;
    camera.capturePhoto([&](std::optional<QImage> image) {
        photoAnswered = true;
        EXPECT_FALSE(image);
    });
    EXPECT_TRUE(photoAnswered);
    bool movieAnswered = false;
    camera.startRecording([&](std::optional<QUrl> url) {
        movieAnswered = true;
        EXPECT_FALSE(url);
    });
    EXPECT_TRUE(movieAnswered);
    EXPECT_FALSE(camera.isConfigured());
    EXPECT_TRUE(camera.errorMessage().isNull());
}

TEST_F(CameraControllerTest, OnlyTheLatestPhotoCompletionIsCalled) {
    CameraController camera(monitorWith({demo(QStringLiteral("smpte"))}));
    start(camera);
    int first = 0;
    int second = 0;
    // The second request follows at once, before the first can be answered, and takes its place.
    camera.capturePhoto([&](std::optional<QImage>) { ++first; });
    camera.capturePhoto([&](std::optional<QImage> image) {
        ++second;
        EXPECT_TRUE(image);
    });
    ASSERT_TRUE(waitUntil([&] { return second == 1; }));
    // Leaves time for a late or repeated answer to show up in the counters.
    runEventLoopFor(200);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(CameraControllerTest, StopAndRestartWithoutConfiguringAgain) {
    // This line is logged when the session is configured. The log may already hold it from earlier
    // tests, so just the difference is checked at the end.
    const int configurationsBefore = debugLines(QStringLiteral("DEBUG: canAddOutput(movieOutput)="));
    CameraController camera(monitorWith({demo(QStringLiteral("smpte"))}));
    start(camera);
    start(camera);  // a second request while running changes nothing
    ASSERT_TRUE(photo(camera));

    camera.stop();
    ASSERT_TRUE(waitUntil([&] { return !camera.isRunning(); }));
    // A stopped session is still configured, yet a photo request is answered without a picture.
    EXPECT_FALSE(photo(camera));

    start(camera);
    EXPECT_TRUE(camera.isConfigured());
    const auto again = photo(camera);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), frameSize);
    // Three start requests, one of them after a stop, add exactly one configuration between them.
    EXPECT_EQ(debugLines(QStringLiteral("DEBUG: canAddOutput(movieOutput)=")) - configurationsBefore, 1);
    EXPECT_TRUE(camera.errorMessage().isNull());
}

TEST_F(CameraControllerTest, FailuresBecomeSentencesAndNeverCrash) {
    CameraDevice broken = demo(QStringLiteral("smpte"));
    broken.uniqueID = QStringLiteral("broken");
    // The source element can be made, but its file does not exist, so the failure comes when the
    // pipeline starts.
    broken.sourceDescription = QStringLiteral("filesrc location=/nonexistent/camera/device");
    CameraDevice unknown = broken;
    // No element has this name, so the failure comes earlier, while the source is being made.
    unknown.sourceDescription = QStringLiteral("no-such-camera-element");

    // The pipeline cannot start: the runtime error's sentence.
    {
        CameraController camera(monitorWith({broken}));
        camera.requestAccessAndConfigure();
        ASSERT_TRUE(waitUntil([&] { return !camera.errorMessage().isNull(); }));
        EXPECT_TRUE(camera.errorMessage().startsWith(QStringLiteral("Camera failed to start: ")))
            << camera.errorMessage().toStdString();
        EXPECT_GT(camera.errorMessage().size(), QStringLiteral("Camera failed to start: ").size());
        // After a failed pipeline start the controller still reports running, unlike the case
        // without a camera below; the photo request shows that no picture is to be had.
        ASSERT_TRUE(waitUntil([&] { return camera.isRunning(); }));
        EXPECT_FALSE(photo(camera));
        // The waits look for any sentence, so the old one has to go before the next request or the
        // wait would end at once.
        camera.setErrorMessage(QString());
        // A later request tries again and fails the same way.
        camera.requestAccessAndConfigure();
        ASSERT_TRUE(waitUntil([&] { return !camera.errorMessage().isNull(); }));
        EXPECT_TRUE(camera.errorMessage().startsWith(QStringLiteral("Camera failed to start")));
    }
    // No camera at all, or one whose source cannot be made.
    for (const QList<CameraDevice>& devices : {QList<CameraDevice>{}, QList<CameraDevice>{unknown}}) {
        CameraController camera(monitorWith(devices));
        camera.requestAccessAndConfigure();
        ASSERT_TRUE(waitUntil([&] { return !camera.errorMessage().isNull(); }));
        EXPECT_EQ(camera.errorMessage(), QStringLiteral("No camera available"));
        // Configuring counts as done even without a camera, so the later request below takes the
        // path for a configured session.
        EXPECT_TRUE(camera.isConfigured());
        EXPECT_FALSE(camera.currentDevice());
        // A later request (the booth asks again when a guest starts, the
        // camera test screen after clearing the sentence) finds no camera
        // either: the sentence again, and no session reported running.
        camera.setErrorMessage(QString());
        camera.requestAccessAndConfigure();
        // Also ends if the session reports running, so that a wrong state fails in the checks
        // below and not by running out of time.
        ASSERT_TRUE(waitUntil([&] { return !camera.errorMessage().isNull() || camera.isRunning(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(camera.errorMessage(), QStringLiteral("No camera available"));
        EXPECT_FALSE(camera.isRunning());
        EXPECT_FALSE(photo(camera));
    }
    // Camera access refused.
    class RefusingMonitor : public FixedCameraDeviceMonitor {
    public:
        using FixedCameraDeviceMonitor::FixedCameraDeviceMonitor;
        // Refuses each camera whatever it is, while the device list itself still holds one.
        AuthorizationStatus authorizationStatus(const CameraDevice&) const override {
            return AuthorizationStatus::denied;
        }
    };
    {
        CameraController camera(std::make_shared<RefusingMonitor>(QList<CameraDevice>{demo(QStringLiteral("smpte"))}));
        camera.requestAccessAndConfigure();
        // The refusal is known when the request returns, so nothing is waited for here. The short
        // run of the event loop below then shows that no configuration was queued behind it.
        EXPECT_FALSE(camera.isAuthorized());
        EXPECT_EQ(camera.errorMessage(), QStringLiteral("Camera access was denied. Enable it in Settings."));
        runEventLoopFor(100);
        EXPECT_FALSE(camera.isConfigured());
        EXPECT_FALSE(camera.isRunning());
    }
}

TEST_F(CameraControllerTest, FollowsTheDefaultCameraWhenCamerasComeAndGo) {
    const CameraDevice red = demo(QStringLiteral("red"));
    const CameraDevice blue = demo(QStringLiteral("blue"));
    const CameraDevice green = demo(QStringLiteral("green"));
    auto monitor = monitorWith({red, blue});
    CameraController camera(monitor);
    start(camera);
    // The first camera of the list is the default, so the plain red picture shows which one the
    // session opened.
    EXPECT_EQ(qRed(centre(*photo(camera))), 255);

    monitor->disconnectDevice(red.uniqueID);
    // The device alone is not enough proof of a switch, so a new photo is taken afterwards: its
    // centre must be blue with no red left.
    ASSERT_TRUE(waitUntil([&] { return camera.currentDevice() == blue; }));
    const auto afterSwitch = photo(camera);
    ASSERT_TRUE(afterSwitch);
    EXPECT_EQ(qBlue(centre(*afterSwitch)), 255);
    EXPECT_EQ(qRed(centre(*afterSwitch)), 0);

    // The last camera unplugged: the session stays as it is.
    monitor->disconnectDevice(blue.uniqueID);
    runEventLoopFor(100);
    // With no camera to change to, the controller keeps the unplugged one as its current device
    // until another arrives.
    EXPECT_EQ(camera.currentDevice(), blue);

    monitor->connectDevice(green, true);
    ASSERT_TRUE(waitUntil([&] { return camera.currentDevice() == green; }));
    const auto afterPlug = photo(camera);
    ASSERT_TRUE(afterPlug);
    EXPECT_GT(qGreen(centre(*afterPlug)), 200);
    EXPECT_LT(qRed(centre(*afterPlug)), 60);
}

TEST_F(CameraControllerTest, HandWaveDetectorSeesFramesOnlyWhileArmed) {
    CameraController camera(monitorWith({demo(QStringLiteral("ball"))}));
    start(camera);
    runEventLoopFor(300);
    // The session is stopped before the counter is read, so no frame can still be on its way to
    // the detector.
    camera.stop();
    ASSERT_TRUE(waitUntil([&] { return !camera.isRunning(); }));
    EXPECT_EQ(camera.handWaveDetector()->frameCounter(), 0);

    // Armed while the session is stopped; the setting must hold through the following start.
    camera.setHandWaveDetectionArmed(true);
    start(camera);
    // A loaded machine may take a while to bring the pipeline up.
    EXPECT_TRUE(waitUntil([&] { return camera.handWaveDetector()->frameCounter() > 3; }, 15000));
    camera.stop();
    ASSERT_TRUE(waitUntil([&] { return !camera.isRunning(); }));
}

TEST_F(CameraControllerTest, AWavingBallInFrontOfTheCameraStartsTheCountdownOnlyWhileArmed) {
    // A ball swinging left and right about twice a second stands in for a hand.
    CameraDevice waving = CameraDeviceMonitor::demoVideoDevice(QSize(160, 120), 400, QStringLiteral("ball"));
    // The ball's swing advances with the frame count, so the rate of 400 frames a second is what
    // makes it fast enough. Only the motion is added; the rest of the source description stays as
    // it was made.
    waving.sourceDescription.replace(QStringLiteral("pattern=ball"), QStringLiteral("pattern=ball motion=wavy"));
    CameraController camera(monitorWith({waving}));
    int waves = 0;
    QThread* waveThread = nullptr;
    camera.setOnHandWaveDetected([&] {
        ++waves;
        waveThread = QThread::currentThread();
    });
    start(camera);
    runEventLoopFor(800);
    // The ball has been swinging for 800 ms by now, so an unarmed detector must have ignored a
    // real wave.
    EXPECT_EQ(waves, 0);

    camera.setHandWaveDetectionArmed(true);
    ASSERT_TRUE(waitUntil([&] { return waves > 0; }, 15000));
    // Frames are handled elsewhere, but the report has to arrive on the application's main thread,
    // where the interface may be changed.
    EXPECT_EQ(waveThread, QCoreApplication::instance()->thread());
    camera.setHandWaveDetectionArmed(false);
    // Taken after disarming, so that later reports are measured against it.
    const int reported = waves;
    runEventLoopFor(300);
    EXPECT_LE(waves, reported + 1);  // a report already on its way may still land
}
