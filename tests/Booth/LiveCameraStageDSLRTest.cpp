// The live camera stage on the real DSLR controller: on the scripted SDK
// (the controller's clock moved by the test) and once on the camera
// simulator through libgphoto2. Frames reach the stage, and live view starts
// and stops as the stage asks.

#include "EDSDKTestSupport.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Booth/LiveCameraStageModel.h"
#include "Model/BoothSettings.h"
#include "Platform/CameraDeviceMonitor.h"
#include "Platform/VendorSdkGPhoto.h"
#include "PtpCameraSimProcess.h"
#include "WaitUntil.h"

#include <QSignalSpy>

namespace {

// Settings of a DSLR booth and an unused webcam controller on the demo camera.
struct LiveStageDSLRBooth {
    LiveStageDSLRBooth() {
        settings.setBoothType(QStringLiteral("DSLR"));
        const CameraDevice demo = CameraDeviceMonitor::demoVideoDevice(QSize(320, 240), 30, QStringLiteral("smpte"));
        webcam = std::make_unique<CameraController>(
            std::make_shared<FixedCameraDeviceMonitor>(QList<CameraDevice>{demo}));
    }
    BoothSettings settings;
    std::unique_ptr<CameraController> webcam;
};

int liveStageEvfDownloads(const ScriptedVendorSdk& sdk) {
    return int(sdk.callsStartingWith(QStringLiteral("EdsDownloadEvfImage")).size());
}

}  // namespace

// The stage and the session controller on the controller of the scripted SDK.
class LiveStageScriptedDSLRTest : public EDSDKControllerTest {
protected:
    void TearDown() override {
        stage.reset();
        model.reset();
        EDSDKControllerTest::TearDown();
    }

    // The session controller browses for the camera on its own; the stage
    // comes on screen before the camera is there.
    LiveCameraStageModel& makeStage() {
        EDSDKCameraController& c = make();
        model = std::make_unique<BoothViewModel>(&booth.settings, booth.webcam.get(),
                                                 BoothViewModel::Options{.dslr = &c, .clock = {}, .client = nullptr});
        stage = std::make_unique<LiveCameraStageModel>(model.get());
        stage->setStageSize(QSizeF(1600, 900));
        return *stage;
    }

    LiveStageDSLRBooth booth;
    std::unique_ptr<BoothViewModel> model;
    std::unique_ptr<LiveCameraStageModel> stage;
};

TEST_F(LiveStageScriptedDSLRTest, TheCamerasFramesReachTheStageWhileItIsShown) {
    prepare = [](ScriptedVendorSdk& s) {
        s.setEvfFrames({edsdkTestJpeg(960, 640, QColor(40, 120, 200)), edsdkTestJpeg(960, 640, QColor(200, 60, 40))});
    };
    booth.settings.setPhotoIsoMode(QStringLiteral("manual"));
    booth.settings.setPhotoIsoValue(QStringLiteral("400"));
    LiveCameraStageModel& s = makeStage();
    ASSERT_EQ(model->stage(), BoothStage::welcome);
    s.appear();
    EXPECT_FALSE(s.showsDSLRFrame());

    // The camera connects: live view starts and the event's settings reach it.
    runFor(1ms, [this] { return controller->isReadyForCapture(); });
    ASSERT_TRUE(controller->isReadyForCapture());
    settle();
    EXPECT_TRUE(controller->isLiveViewActive());
    EXPECT_EQ(sdk->callsStartingWith(QStringLiteral("EdsSetPropertyData 0x402")),
              QStringList{QStringLiteral("EdsSetPropertyData 0x402 0x58")});

    // Frames come in, one after another, decoded at the camera's size.
    QSignalSpy frames(&s, &LiveCameraStageModel::dslrFrameChanged);
    runFor(200ms);
    ASSERT_TRUE(s.showsDSLRFrame());
    EXPECT_EQ(s.dslrFrame().size(), QSize(960, 640));
    EXPECT_GE(frames.count(), 2);
    const QImage latest = s.dslrFrame();
    EXPECT_GT(qRed(latest.pixel(latest.width() - 20, latest.height() - 20)), 150);  // the second picture
    EXPECT_EQ(latest, *controller->liveViewFrame());
    // On the start screen the picture fills the stage.
    EXPECT_EQ(s.dslrBox(), QRectF(0, 0, 1600, 900));
}

TEST_F(LiveStageScriptedDSLRTest, LiveViewStopsAndStartsAsTheStageLeavesComesBackAndSwitchesMode) {
    prepare = [](ScriptedVendorSdk& s) { s.setEvfFrames({edsdkTestJpeg(960, 640)}); };
    LiveCameraStageModel& s = makeStage();
    runFor(1ms, [this] { return controller->isReadyForCapture(); });
    ASSERT_TRUE(controller->isReadyForCapture());
    // Not shown yet: a ready camera alone starts nothing.
    runFor(200ms);
    EXPECT_FALSE(controller->isLiveViewActive());
    EXPECT_EQ(liveStageEvfDownloads(*sdk), 0);

    s.appear();
    runFor(200ms);
    EXPECT_TRUE(controller->isLiveViewActive());
    ASSERT_TRUE(s.showsDSLRFrame());

    // Leaving: live view stops, its frame is cleared and polling ends.
    s.disappear();
    runFor(100ms);
    EXPECT_FALSE(controller->isLiveViewActive());
    EXPECT_FALSE(s.showsDSLRFrame());
    EXPECT_TRUE(s.dslrFrame().isNull());
    const int downloadsAfterLeaving = liveStageEvfDownloads(*sdk);
    runFor(500ms);
    EXPECT_EQ(liveStageEvfDownloads(*sdk), downloadsAfterLeaving);

    // Coming back (a retake): frames again.
    s.appear();
    runFor(200ms);
    EXPECT_TRUE(controller->isLiveViewActive());
    EXPECT_TRUE(s.showsDSLRFrame());
    EXPECT_GT(liveStageEvfDownloads(*sdk), downloadsAfterLeaving);

    // Live view switched off in the settings: stopped and cleared while shown;
    // switched back on: running again.
    booth.settings.setLiveviewMode(QStringLiteral("off"));
    runFor(100ms);
    EXPECT_FALSE(controller->isLiveViewActive());
    EXPECT_TRUE(s.dslrFrame().isNull());
    booth.settings.setLiveviewMode(QStringLiteral("on"));
    runFor(200ms);
    EXPECT_TRUE(controller->isLiveViewActive());
    EXPECT_TRUE(s.showsDSLRFrame());
    s.disappear();
    runFor(100ms);
}

// Real frames from the simulated camera, over PTP/IP through libgphoto2.
class LiveStageSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::takeWarnings();
        defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("defaults.ini")));
    }
    void TearDown() override {
        stage.reset();
        model.reset();
        if (controller) {
            controller->stopBrowsing();
            waitUntil([this] { return !controller->isSDKInitialized() && controller->pendingEDSDKWork() == 0; }, 15000);
        }
        controller.reset();
    }

    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<PtpCameraSimProcess> sim;  // outlives the controller
    std::unique_ptr<EDSDKCameraController> controller;
    LiveStageDSLRBooth booth;
    std::unique_ptr<BoothViewModel> model;
    std::unique_ptr<LiveCameraStageModel> stage;
};

TEST_F(LiveStageSimulatorTest, TheSimulatedCamerasFramesReachTheStageAndStopWithIt) {
    sim = std::make_unique<PtpCameraSimProcess>(PtpCameraSimProcess::Options{});
    ASSERT_TRUE(sim->isRunning());
    defaults->setValue(VendorSdkGPhoto::addressesKey, sim->hostAndPort());
    EDSDKCameraController::Options options;
    options.sdk = std::make_unique<VendorSdkGPhoto>(VendorSdkGPhoto::addressesFrom(*defaults));
    options.defaults = defaults.get();
    controller = std::make_unique<EDSDKCameraController>(std::move(options));
    model = std::make_unique<BoothViewModel>(&booth.settings, booth.webcam.get(),
                                             BoothViewModel::Options{.dslr = controller.get(), .clock = {}, .client = nullptr});
    stage = std::make_unique<LiveCameraStageModel>(model.get());
    stage->setStageSize(QSizeF(1600, 900));
    stage->appear();

    // The session controller finds the camera; the stage starts live view.
    ASSERT_TRUE(waitUntil([this] { return controller->isReadyForCapture(); }, 20000))
        << controller->lastError().value_or(QString()).toStdString();
    ASSERT_TRUE(waitUntil([this] { return stage->showsDSLRFrame(); }, 15000));
    EXPECT_TRUE(controller->isLiveViewActive());
    EXPECT_EQ(stage->dslrFrame().size(), QSize(960, 640));
    const QImage first = stage->dslrFrame();
    EXPECT_TRUE(waitUntil([this, &first] { return stage->dslrFrame() != first && !stage->dslrFrame().isNull(); }, 10000));

    stage->disappear();
    EXPECT_TRUE(waitUntil([this] { return !controller->isLiveViewActive(); }, 5000));
    EXPECT_TRUE(stage->dslrFrame().isNull());
    EXPECT_FALSE(stage->showsDSLRFrame());
}
