// The device preview in the application's own window against the stand-in's
// demo account and the camera simulator: the DSLR event's settings, its
// camera tab with the side card showing the camera's live view, and the test
// photo opening its sheet.

#include "App/VorquillaneApp.h"
#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "Platform/VendorSdkGPhoto.h"
#include "PtpCameraSimProcess.h"
#include "Service/AuthService.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

// Searches depth first and returns the first match, or null. A hidden or fully transparent child
// is skipped with its whole subtree, so something inside a faded-out page is not found even if its
// own opacity is 1. The starting item itself is not tested, and any opacity above 0 counts as
// visible.
QQuickItem* visibleIn(QQuickItem* under, const QString& name) {
    for (QQuickItem* child : under->childItems()) {
        if (!child->isVisible() || child->opacity() <= 0) continue;
        if (child->objectName() == name) return child;
        if (QQuickItem* found = visibleIn(child, name)) return found;
    }
    return nullptr;
}

QQuickItem* visible(QQuickWindow* window, const char* name) {
    return visibleIn(window->contentItem(), QString::fromLatin1(name));
}

// A null item gives false instead of a crash, so a lookup can be passed straight in and a missing
// item fails the caller's assertion.
bool press(QQuickWindow* window, QQuickItem* item) {
    if (!item) return false;
    (void)window->grabWindow();
    // Measured after the grab above, because rendering a frame also carries out pending layout. An
    // item at (100, 40) sized 200 by 60 is clicked at (200, 70).
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    QTest::mouseClick(window, Qt::LeftButton, {}, rect.center().toPoint());
    return true;
}

// Cards share one object name, so the event's name picks the right one. Null also comes back while
// the card exists but its open control does not show yet, which lets callers poll on this.
QQuickItem* eventCard(QQuickWindow* window, const QString& eventName) {
    QQuickItem* list = visible(window, "eventsListView");
    if (!list) return nullptr;
    QList<QQuickItem*> items = list->childItems();
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        // Children join the end of the queue, so the walk goes level by level and also passes
        // through hidden items; only the card itself must be visible.
        items.append(item->childItems());
        if (item->objectName() == QLatin1String("eventCard") && item->isVisible() &&
            item->property("eventName").toString() == eventName)
            return visibleIn(item, QStringLiteral("eventCardOpen"));
    }
    return nullptr;
}

// Whether the item's part of the window shows more than one colour.
bool showsAPicture(QQuickWindow* window, QQuickItem* item) {
    const QImage shot = window->grabWindow();
    // The grab is in device pixels and item geometry is not. A 3400 pixel shot of a 1700 wide
    // window gives 2, so an item at (100, 50) is cut out from (200, 100).
    const qreal ratio = shot.width() / qreal(window->width());
    const QRect rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
    const QImage part = shot.copy(QRect(rect.topLeft() * ratio, rect.size() * ratio));
    QSet<QRgb> colours;
    for (int y = 0; y < part.height(); y += 8)
        for (int x = 0; x < part.width(); x += 8) colours.insert(part.pixel(x, y));
    // At least nine different colours among the sampled pixels are needed, so a flat fill or a few
    // plain shades do not pass.
    return colours.size() > 8;
}

}  // namespace

TEST(DevicePreviewWalk, TheDSLREventsCameraTabShowsTheSimulatorAndItsTestPhoto) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true, .tls = false});
    ASSERT_TRUE(service.isRunning());
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
    KeychainStore::remove(QStringLiteral("deviceToken"));
    // The origin and the camera's address are stored before the application objects are built.
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service.origin());
    PtpCameraSimProcess camera;
    ASSERT_TRUE(camera.isRunning());
    UserDefaults::standard().setValue(VendorSdkGPhoto::addressesKey, camera.hostAndPort());
    TestEnvironment::takeWarnings();

    AuthService auth;
    // The app keeps a pointer to auth, so auth is declared first and outlives it.
    VorquillaneApp app(&auth);
    QQmlApplicationEngine engine;
    QQuickWindow* window = app.createWindow(engine);
    ASSERT_NE(window, nullptr);
    window->resize(1700, 1000);
    app.onFinished();
    awaitTask(auth.login(BoothServiceProcess::demoEmail(), service.demoPassword()));
    app.onSignedIn();

    const QString name = QStringLiteral("Demo: DSLR booth");
    ASSERT_TRUE(waitUntil([&] { return eventCard(window, name) != nullptr; }, 15000));
    ASSERT_TRUE(press(window, eventCard(window, name)));
    ASSERT_TRUE(waitUntil([&] { return visible(window, "tabSettings") != nullptr; }, 10000));
    ASSERT_TRUE(press(window, visible(window, "tabSettings")));
    ASSERT_TRUE(waitUntil([&] { return visible(window, "pill_Camera") != nullptr; }, 10000));
    ASSERT_TRUE(press(window, visible(window, "pill_Camera")));

    ASSERT_TRUE(waitUntil([&] { return visible(window, "sidePreview") != nullptr; }, 10000))
        << "the side card beside the camera tab of a wide editor";
    ASSERT_TRUE(waitUntil([&] { return visible(window, "previewLiveFrame") != nullptr; }, 30000))
        << "the simulator's live view";
    // The frame item can show before a picture is drawn in it, so the pixels are polled
    // separately.
    EXPECT_TRUE(waitUntil([&] { return showsAPicture(window, visible(window, "previewLiveFrame")); }, 10000));
    QQuickItem* badge = visible(window, "dslrBadgeText");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->property("text").toString(), QStringLiteral("DSLR Connected (Canon EOS 90D)"));

    QQuickItem* button = visible(window, "macTestPhotoButton");
    ASSERT_TRUE(button);
    // The lookup accepts a dimmed button; waiting for full opacity keeps the click from landing
    // too early.
    ASSERT_TRUE(waitUntil([&] { return button->opacity() == 1.0; }, 10000));
    ASSERT_TRUE(press(window, button));
    ASSERT_TRUE(waitUntil([&] { return visible(window, "testPhotoImage") != nullptr; }, 30000));
    EXPECT_TRUE(waitUntil([&] { return showsAPicture(window, visible(window, "testPhotoImage")); }, 10000));
    ASSERT_TRUE(press(window, visible(window, "closeTestPhotoButton")));
    EXPECT_TRUE(waitUntil([&] { return visible(window, "testPhotoImage") == nullptr; }, 5000));
}
