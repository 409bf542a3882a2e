#include "Platform/CameraDeviceMonitor.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(CameraDeviceMonitor, WithoutAWebcamTheMachineOffersTheDemoCamera) {
    if (!QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty())
        GTEST_SKIP() << "this machine has video devices";
    const auto monitor = CameraDeviceMonitor::system();
    EXPECT_EQ(CameraDeviceMonitor::system(), monitor);  // one per process while in use
    const QList<CameraDevice> devices = monitor->videoDevices();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_TRUE(devices.first().isDemo);
    EXPECT_EQ(monitor->defaultVideoDevice(), devices.first());
    EXPECT_EQ(monitor->authorizationStatus(devices.first()), CameraDeviceMonitor::AuthorizationStatus::authorized);
    // A machine without a webcam may still have a microphone; without one the
    // demo camera brings its own.
    const auto audio = monitor->defaultAudioDevice();
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->mediaType, CameraDevice::MediaType::audio);
}
