// The looping overlay preview in a real X window on OpenGL: the see-through
// movie plays over the stand-in service's demo photo, its clear pixels show
// the photo beneath, and it keeps playing past the movie's end.

#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Service/OfflineAssetNetworkAccessManager.h"
#include "Service/ServiceTrust.h"
#include "TestClips.h"
#include "WaitUntil.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace animated_overlay_preview_x11_test {

// Plays a see-through movie over the demo photo in a real window and judges the result by the
// pixels on screen. The test starts the service, builds the scene in memory, and waits for the
// photo and then for more frames than the movie has. It then grabs the window with and without the
// player and compares the two pictures. Colours are compared channel by channel, because two grabs
// may differ slightly: with a tolerance of 6, reds of 100 and 106 match, but 100 and 107 don't.
bool near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

const char* const previewScene = R"(
import QtQuick
import Vorquillane
Window {
    width: 400; height: 600; visible: true; color: "#204060"
    property url overlayAddress
    AnimatedOverlayPreview { objectName: "preview"; anchors.fill: parent; url: overlayAddress }
}
)";

TEST(AnimatedOverlayPreviewX11, ClearPixelsShowTheDemoPhotoAndTheLoopRunsPastTheEnd) {
    BoothServiceProcess service({.demo = true, .tls = true});
    ASSERT_TRUE(service.isRunning());
    // The certificate and address are stored before the trust is installed and before the scene
    // exists, so they are in place when the first request is made.
    UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service.origin());
    ServiceTrust::install();

    QTemporaryDir folder;
    const QString movie = folder.filePath(QStringLiteral("ball.mov"));
    ASSERT_TRUE(TestClips::makeSeeThroughVideo(movie, QSize(270, 480), 30));
    ClipServer clips;
    ASSERT_TRUE(clips.addFile(movie, "video/quicktime"));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The engine doesn't take ownership of the factory, so it must outlive the engine; being
    // static ensures that.
    static OfflineAssetNetworkAccessManagerFactory previewAccess;
    engine.setNetworkAccessManagerFactory(&previewAccess);
    QQmlComponent component(&engine);
    component.setData(previewScene, QUrl(QStringLiteral("qrc:/test/PreviewScene.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    // Declared after the engine, so the window is destroyed first. The address is an initial
    // property, which the preview has from the moment it is created.
    std::unique_ptr<QObject> window(
        component.createWithInitialProperties({{QStringLiteral("overlayAddress"), clips.url(QStringLiteral("ball.mov"))}}));
    ASSERT_TRUE(window) << component.errorString().toStdString();
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
    ASSERT_TRUE(quickWindow);
    EXPECT_EQ(quickWindow->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);

    auto* photo = window->findChild<QQuickItem*>(QStringLiteral("demoPhoto"));
    auto* box = window->findChild<QQuickItem*>(QStringLiteral("overlayPreviewBox"));
    ASSERT_TRUE(photo && box);
    ASSERT_TRUE(waitUntil([&] { return photo->property("status").toInt() == 1; }, 20000));
    QQuickItem* player = nullptr;
    // The movie has 30 pictures: 45 is well into its second round.
    ASSERT_TRUE(waitUntil(
        [&] {
            // Looked up at each poll because the player may not exist yet. A failed player ends
            // the wait too, so the check below reports it at once instead of after 30 seconds.
            player = window->findChild<QQuickItem*>(QStringLiteral("animatedOverlayPlayer"));
            return player && (player->property("framesDelivered").toLongLong() >= 45 || player->property("failed").toBool());
        },
        30000));
    EXPECT_FALSE(player->property("failed").toBool());
    runEventLoopFor(300);

    const QRect shown = box->mapRectToScene(QRectF(0, 0, box->width(), box->height())).toAlignedRect();
    const QImage withOverlay = quickWindow->screen()->grabWindow(quickWindow->winId()).toImage();
    // Hiding only the player makes the second grab a reference of the same photo in the same
    // place.
    player->setVisible(false);
    runEventLoopFor(300);
    const QImage photoOnly = quickWindow->screen()->grabWindow(quickWindow->winId()).toImage();

    // A clear corner of the movie shows the photo as it is, not black.
    const QPoint corner = shown.topLeft() + QPoint(4, 4);
    EXPECT_TRUE(near(withOverlay.pixelColor(corner), photoOnly.pixelColor(corner), 6))
        << withOverlay.pixelColor(corner).name().toStdString() << " over "
        << photoOnly.pixelColor(corner).name().toStdString();
    // Two equally plain surfaces would pass the comparison above, so the corner must also differ
    // from this light grey.
    EXPECT_NE(photoOnly.pixelColor(corner), QColor(0xE9, 0xE9, 0xEC));
    // The ball covers the photo somewhere.
    int covered = 0;
    // Samples every third pixel in both directions. The tolerance of 40 lets only strong
    // differences count, so more than 20 hits mean a visible shape and not noise.
    for (int y = shown.top(); y < shown.bottom(); y += 3)
        for (int x = shown.left(); x < shown.right(); x += 3)
            if (!near(withOverlay.pixelColor(x, y), photoOnly.pixelColor(x, y), 40)) ++covered;
    EXPECT_GT(covered, 20);
    // The defaults are shared by the whole test process, so later tests must not find the address
    // of this service.
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}

}  // namespace animated_overlay_preview_x11_test
