// The device preview on the real DSLR controller, over libgphoto2 to the
// camera simulator in its own process: a camera that connects after the
// panel came up starts streaming into the side card, a test photo opens the
// sheet, and leaving the panel stops the live view and clears its frame.

#include "Booth/EDSDKCameraController.h"
#include "Core/UserDefaults.h"
#include "Media/LiveFrameStore.h"
#include "Platform/VendorSdkGPhoto.h"
#include "PtpCameraSimProcess.h"
#include "Settings/DevicePreviewPanelModel.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

// Takes one panel and one controller through a whole session, where the order of the steps
// matters. The simulator's address is stored before the SDK object reads it, the panel is shown
// before browsing starts, and the panel is gone before the controller stops. The camera's work is
// asynchronous, so each step waits for a state of the panel or the controller, with a limit of its
// own.
TEST(DevicePreviewSimulator, ALateCameraStreamsIntoTheCardAndItsTestPhotoOpensTheSheet) {
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    PtpCameraSimProcess sim;
    ASSERT_TRUE(sim.isRunning());
    defaults.setValue(VendorSdkGPhoto::addressesKey, sim.hostAndPort());
    EDSDKCameraController::Options options;
    options.sdk = std::make_unique<VendorSdkGPhoto>(VendorSdkGPhoto::addressesFrom(defaults));
    options.defaults = &defaults;
    auto controller = std::make_unique<EDSDKCameraController>(std::move(options));

    {
        // The panel holds a plain pointer to the controller, so the inner block ends its life
        // before the controller is released.
        DevicePreviewPanelModel panel(controller.get());
        panel.setMacCard(true);
        DevicePreviewInputs in;
        in.event.boothType = QStringLiteral("Mirror");
        in.tab = SettingsTab::camera;
        panel.setInputs(in);
        panel.shown();
        EXPECT_EQ(panel.cameraText(), QStringLiteral("Waiting for the DSLR to connect…"));
        EXPECT_EQ(panel.badgeText(), QStringLiteral("DSLR Not Connected"));

        // Started only after the waiting texts were checked, which makes the camera a late one for
        // the panel.
        controller->startBrowsing();
        ASSERT_TRUE(waitUntil([&] { return controller->isReadyForCapture(); }, 20000))
            << controller->lastError().value_or(QString()).toStdString();
        EXPECT_EQ(panel.badgeText(), QStringLiteral("DSLR Connected (Canon EOS 90D)"));
        EXPECT_EQ(panel.headerPillText(), QStringLiteral("DSLR connected"));
        ASSERT_TRUE(waitUntil([&] { return panel.cameraRow() == 1; }, 15000)) << "the ready camera starts streaming";
        EXPECT_EQ(panel.liveFrames()->image().size(), QSize(960, 640));

        ASSERT_TRUE(panel.testPhotoEnabled());
        panel.captureTestPhoto();
        // The end of the capture says nothing about its success, so the checks below look for the
        // photo itself.
        ASSERT_TRUE(waitUntil([&] { return !panel.isCapturingTestPhoto(); }, 30000));
        EXPECT_TRUE(panel.isShowingTestPhoto()) << controller->lastError().value_or(QString()).toStdString();
        ASSERT_TRUE(panel.testPhoto().has_value());
        EXPECT_FALSE(panel.testPhotoFrame()->image().isNull());

        panel.hidden();
        EXPECT_TRUE(waitUntil([&] { return !controller->isLiveViewActive(); }, 10000));
        EXPECT_TRUE(panel.liveFrames()->image().isNull()) << "the stop clears the frame";
    }
    controller->stopBrowsing();
    // Lets queued SDK work finish and the SDK close before the controller is destroyed.
    waitUntil([&] { return !controller->isSDKInitialized() && controller->pendingEDSDKWork() == 0; }, 15000);
    controller.reset();
}
