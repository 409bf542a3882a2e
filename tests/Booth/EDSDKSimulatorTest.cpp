// The DSLR controller on the libgphoto2 stand-in, talking PTP/IP to the
// camera simulator in its own process: real timers, real sockets, the real
// download folder.

#include "Booth/EDSDKCameraController.h"
#include "Core/UserDefaults.h"
#include "Platform/VendorSdkGPhoto.h"
#include "PtpCameraSimProcess.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// Drives the controller through a whole session with a simulated camera in another process:
// opening, live picture, exposure, still, movie and loss of the camera. Since time is real here,
// the tests wait for conditions with generous limits instead of counting calls. The fixture passes
// the simulator's address through the defaults to the SDK, and the controller is closed and
// destroyed while the simulator object still exists. The result structs keep what a completion
// delivered and are captured by address, so they must stay in place until it has been called.
struct SimPhotoResult {
    bool called = false;
    std::optional<QImage> image;
    EDSDKCameraController::PhotoCompletion completion() {
        return [this](std::optional<QImage> result) {
            called = true;
            image = std::move(result);
        };
    }
};

struct SimMovieResult {
    bool called = false;
    std::optional<QUrl> url;
    EDSDKCameraController::MovieCompletion completion() {
        return [this](std::optional<QUrl> result) {
            called = true;
            url = std::move(result);
        };
    }
};

class EDSDKSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::takeWarnings();
        // The settings go to a file in the temporary folder, so each test starts with none and
        // leaves the user's own alone.
        defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("defaults.ini")));
    }
    void TearDown() override {
        // A test may fail before it makes a controller. If there is one, its session has to end
        // before the reset, and closing goes on after stopBrowsing returns, hence the wait.
        if (controller) {
            controller->stopBrowsing();
            waitUntil([this] { return !controller->isSDKInitialized() && controller->pendingEDSDKWork() == 0; }, 15000);
        }
        controller.reset();
    }

    EDSDKCameraController& make(const QString& address) {
        // Has to be written before the SDK is built, since addressesFrom reads the addresses out
        // of the defaults for its constructor.
        defaults->setValue(VendorSdkGPhoto::addressesKey, address);
        EDSDKCameraController::Options options;
        options.sdk = std::make_unique<VendorSdkGPhoto>(VendorSdkGPhoto::addressesFrom(*defaults));
        options.defaults = defaults.get();
        controller = std::make_unique<EDSDKCameraController>(std::move(options));
        return *controller;
    }

    // Starts the simulator (kept until after the controller has gone).
    PtpCameraSimProcess& startSim(PtpCameraSimProcess::Options options = {}) {
        // The process may have failed to start, so callers assert isRunning() on the result before
        // they use it.
        sim = std::make_unique<PtpCameraSimProcess>(std::move(options));
        return *sim;
    }

    EDSDKCameraController& openOn(const PtpCameraSimProcess& running) {
        EDSDKCameraController& c = make(running.hostAndPort());
        c.startBrowsing();
        // gtest's ASSERT macros return without a value and so cannot stand in a function that
        // returns a reference. This only records the failure; the callers assert
        // isReadyForCapture() again to stop there.
        EXPECT_TRUE(waitUntil([&c] { return c.isReadyForCapture(); }, 20000)) << c.lastError().value_or(QString()).toStdString();
        return c;
    }

    // Members are destroyed in reverse order: the controller first, then the simulator, the
    // defaults it points to, and the folder with their file last.
    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<PtpCameraSimProcess> sim;
    std::unique_ptr<EDSDKCameraController> controller;
};

}  // namespace

TEST_F(EDSDKSimulatorTest, ASessionOnTheSimulatedCameraShowsFramesTakesTurnedPhotosAndSetsExposure) {
    ASSERT_TRUE(startSim().isRunning());
    EDSDKCameraController& c = openOn(*sim);
    ASSERT_TRUE(c.isReadyForCapture());
    EXPECT_EQ(c.connectedCameraName(), QStringLiteral("Canon EOS 90D"));
    // The exposure values may come only after the session is ready, so the first one is awaited.
    EXPECT_TRUE(waitUntil([&c] { return c.currentAperture().has_value(); }, 10000));
    EXPECT_EQ(c.currentAperture(), std::optional<quint16>(0x30));  // f/5.6
    EXPECT_EQ(c.currentISOSpeed(), std::optional<quint16>(0x58));  // ISO 400

    // Frames of the viewfinder come in, one after another.
    c.startLiveView();
    ASSERT_TRUE(waitUntil([&c] { return c.liveViewFrame().has_value(); }, 15000));
    EXPECT_EQ(c.liveViewFrame()->size(), QSize(960, 640));
    const QImage first = *c.liveViewFrame();
    // first keeps the old picture while the controller moves on; a frame that differs from it
    // shows that new ones arrive and not the same one again.
    EXPECT_TRUE(waitUntil([&c, &first] { return c.liveViewFrame() && *c.liveViewFrame() != first; }, 10000));

    // A new aperture reaches the camera and reads back.
    c.setAperture(0x38);  // f/8
    // This holds as soon as the setter returns and says nothing about the camera. The check after
    // the refresh is the one that covers the round trip.
    EXPECT_EQ(c.currentAperture(), std::optional<quint16>(0x38));
    // Gives the write time to reach the camera, so that the read-back does not overtake it.
    runEventLoopFor(500);
    c.refreshCameraSettings();
    runEventLoopFor(1500);
    EXPECT_EQ(c.currentAperture(), std::optional<quint16>(0x38));

    // A still turned a quarter: the simulator's 1200×800 picture stands up.
    c.setRotationDegrees(90);
    SimPhotoResult photo;
    c.capturePhoto(photo.completion());
    ASSERT_TRUE(waitUntil([&photo] { return photo.called; }, 20000));
    ASSERT_TRUE(photo.image.has_value()) << c.lastError().value_or(QString()).toStdString();
    EXPECT_EQ(photo.image->size(), QSize(800, 1200));
    EXPECT_EQ(c.lastError(), std::nullopt);
}

TEST_F(EDSDKSimulatorTest, AMovieRecordedOnTheCameraArrivesAsALocalFile) {
    ASSERT_TRUE(startSim().isRunning());
    EDSDKCameraController& c = openOn(*sim);
    ASSERT_TRUE(c.isReadyForCapture());
    int started = 0;
    SimMovieResult movie;
    c.startRecording([&started] { ++started; }, movie.completion());
    // The start sequence has its own waits of 400 ms and 1500 ms, which pass in real time here.
    ASSERT_TRUE(waitUntil([&c] { return c.isRecordingMovie(); }, 15000));
    EXPECT_EQ(started, 1);
    runEventLoopFor(1500);
    c.stopRecording();
    ASSERT_TRUE(waitUntil([&movie] { return movie.called; }, 30000));
    ASSERT_TRUE(movie.url.has_value()) << c.lastError().value_or(QString()).toStdString();
    ASSERT_TRUE(movie.url->isLocalFile());
    const QFileInfo file(movie.url->toLocalFile());
    EXPECT_TRUE(file.exists());
    EXPECT_GT(file.size(), 0);
    EXPECT_TRUE(file.suffix() == QLatin1String("mp4") || file.suffix() == QLatin1String("mov")) << file.fileName().toStdString();
    EXPECT_EQ(file.absolutePath(), QFileInfo(c.downloadFolder()).absoluteFilePath());
    // The file may arrive before the stop sequence has finished, so the end of recording is
    // awaited separately.
    EXPECT_TRUE(waitUntil([&c] { return !c.isRecordingMovie(); }, 15000));
}

TEST_F(EDSDKSimulatorTest, ACameraSwitchedOnLaterIsOpenedAndOneSwitchedOffEndsTheSessionKeepingTheFrame) {
    // Nothing listens on the address yet.
    quint16 port = 0;
    {
        // Listening without a port number lets the system choose a free one. The block closes the
        // probe again, so that nothing answers there until the simulator takes the port.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    EDSDKCameraController& c = make(QStringLiteral("127.0.0.1:%1").arg(port));
    c.startBrowsing();
    // Longer than one 2 s round of the watch, so the controller has looked at the address in vain
    // before the camera appears.
    runEventLoopFor(2500);
    EXPECT_FALSE(c.isReadyForCapture());
    EXPECT_FALSE(c.connectedCameraName().has_value());

    // The camera comes on that address; the 2 s watch finds it.
    PtpCameraSimProcess::Options options;
    // The controller's address was fixed in make(), so the simulator has to come up on that very
    // port.
    options.port = port;
    ASSERT_TRUE(startSim(options).isRunning());
    ASSERT_TRUE(waitUntil([&c] { return c.isReadyForCapture(); }, 20000));
    c.startLiveView();
    ASSERT_TRUE(waitUntil([&c] { return c.liveViewFrame().has_value(); }, 15000));

    sim->kill();
    // The controller was not asked to stop, so it has to notice the loss by itself and give up
    // both the session and the camera.
    ASSERT_TRUE(waitUntil([&c] { return !c.isReadyForCapture() && !c.holdsCamera(); }, 20000));
    EXPECT_FALSE(c.connectedCameraName().has_value());
    EXPECT_TRUE(c.liveViewFrame().has_value());
    SimPhotoResult photo;
    c.capturePhoto(photo.completion());
    // With the camera gone the completion must still be called, with no image, so that a caller is
    // not left waiting.
    ASSERT_TRUE(waitUntil([&photo] { return photo.called; }, 5000));
    EXPECT_FALSE(photo.image.has_value());
}
