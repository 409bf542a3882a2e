/*
 * Checks how a preview item cuts camera frames to its own shape and that it draws a live session
 * inside a real QML window. The cut is tested as plain arithmetic on sizes. The other two tests
 * start a demo camera, load a small scene, wait until the item has counted enough frames, and only
 * then read pixels from a grabbed window. They rely on the bars of the demo picture, grey at the
 * left edge and blue at the right, so a mirrored or uncut picture shows in a single pixel.
 */
#include "Booth/CameraController.h"
#include "Platform/CameraDeviceMonitor.h"
#include "Platform/CameraPreviewLayer.h"
#include "Platform/CameraSession.h"

#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

bool looksGrey(QRgb p) { return qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) > 150; }
bool looksBlue(QRgb p) { return qBlue(p) > 150 && qRed(p) < 60 && qGreen(p) < 60; }

}  // namespace

// The expected part is the largest centred piece of the frame with the item's proportions. For a
// 1280x720 frame in a 300x600 item the full height stays, the width becomes 720 * 300 / 600 = 360,
// and the left edge is (1280 - 360) / 2 = 460. An item of size zero has no proportions to cut to
// and gets the whole frame.
TEST(CameraPreviewLayer, FillsTheItemByCuttingTheFrame) {
    const struct {
        QSizeF frame;
        QSizeF item;
        QRectF source;
    } cases[] = {
        {{1280, 720}, {640, 360}, {0, 0, 1280, 720}},
        {{1280, 720}, {360, 360}, {280, 0, 720, 720}},    // square item: sides cut
        {{1280, 720}, {300, 600}, {460, 0, 360, 720}},    // portrait item
        {{640, 480}, {800, 300}, {0, 120, 640, 240}},     // wide item: top and bottom cut
        {{640, 480}, {0, 0}, {0, 0, 640, 480}},
    };
    for (const auto& c : cases) {
        const QRectF source = CameraPreviewLayer::sourceRect(c.frame, c.item);
        EXPECT_NEAR(source.x(), c.source.x(), 0.01);
        EXPECT_NEAR(source.y(), c.source.y(), 0.01);
        EXPECT_NEAR(source.width(), c.source.width(), 0.01);
        EXPECT_NEAR(source.height(), c.source.height(), 0.01);
    }
}

TEST(CameraPreviewLayer, ShowsTheLivePictureInQml) {
    // Declared before the QML objects, so it is destroyed after them even when a failed ASSERT
    // leaves the test early.
    CameraSession session;
    session.beginConfiguration();
    ASSERT_TRUE(session.addInput(CameraDeviceMonitor::demoVideoDevice(QSize(320, 240), 30, QStringLiteral("smpte"))));
    session.commitConfiguration();
    session.startRunning();

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Vorquillane\n"
                      "Window { width: 320; height: 240; visible: true; color: \"black\"\n"
                      "  CameraPreviewLayer { objectName: \"preview\"; anchors.fill: parent } }",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    auto* preview = window->findChild<CameraPreviewLayer*>(QStringLiteral("preview"));
    ASSERT_TRUE(preview);

    // Nothing is drawn before a session is set.
    runEventLoopFor(100);
    EXPECT_EQ(preview->framesShown(), 0);

    // Someone listening hears of each frame shown.
    int notified = 0;
    // With the item as context object the lambda runs in the item's thread, which is this one, so
    // a plain int is enough.
    QObject::connect(preview, &CameraPreviewLayer::framesShownChanged, preview, [&] { ++notified; });
    preview->setProperty("session", QVariant::fromValue(&session));
    ASSERT_TRUE(waitUntil([&] { return preview->framesShown() >= 3; }));
    EXPECT_TRUE(waitUntil([&] { return notified >= 3; }));
    QImage shot = window->grabWindow();
    // The right sample is counted from the shot's own width: column 311 when the shot is 320 wide,
    // the mirror image of column 8.
    EXPECT_TRUE(looksGrey(shot.pixel(8, 24)));
    EXPECT_TRUE(looksBlue(shot.pixel(shot.width() - 9, 24)));

    preview->setMirrored(true);
    const int shown = preview->framesShown();
    // Asks for two more frames, not one, since the first may have been on its way before mirroring
    // was switched on.
    ASSERT_TRUE(waitUntil([&] { return preview->framesShown() > shown + 1; }));
    shot = window->grabWindow();
    EXPECT_TRUE(looksBlue(shot.pixel(8, 24)));
    EXPECT_TRUE(looksGrey(shot.pixel(shot.width() - 9, 24)));

    // The session goes first: the layer lets go of it without a crash.
    preview->setProperty("session", QVariant::fromValue<CameraSession*>(nullptr));
    session.stopRunning();
    // Gives events still queued a chance to run, so that a warning they cause is caught by the
    // next check.
    runEventLoopFor(50);
    EXPECT_EQ(TestEnvironment::takeWarnings(), QStringList());
}

TEST(CameraPreviewLayer, BindsToACameraControllersSessionInQml) {
    auto monitor = std::make_shared<FixedCameraDeviceMonitor>(
        QList<CameraDevice>{CameraDeviceMonitor::demoVideoDevice(QSize(320, 240), 30, QStringLiteral("smpte"))});
    CameraController camera(monitor);
    camera.requestAccessAndConfigure();
    ASSERT_TRUE(waitUntil([&] { return camera.isRunning(); }));

    QQmlEngine engine;
    // The context does not own the controller, so the controller is declared before the engine and
    // outlives it.
    engine.rootContext()->setContextProperty(QStringLiteral("camera"), &camera);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Vorquillane\n"
                      "Window { width: 160; height: 160; visible: true\n"
                      "  CameraPreviewLayer { objectName: \"preview\"; anchors.fill: parent;"
                      " session: camera.session; visible: camera.isRunning } }",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto* preview = root->findChild<CameraPreviewLayer*>(QStringLiteral("preview"));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->session(), camera.session());
    ASSERT_TRUE(waitUntil([&] { return preview->framesShown() >= 2; }));
    // A square item shows the middle of the 4:3 frame: no grey left bar.
    const QImage shot = qobject_cast<QQuickWindow*>(root.get())->grabWindow();
    // The cut leaves 240x240 starting at x = 40. In a 160 wide window column 4 therefore shows
    // frame column 40 + 4 * 1.5 = 46, just past the first of seven bars of about 45.7 each; uncut
    // it would show column 8, which is grey.
    EXPECT_FALSE(looksGrey(shot.pixel(4, 16)));
    EXPECT_EQ(TestEnvironment::takeWarnings(), QStringList());
}
