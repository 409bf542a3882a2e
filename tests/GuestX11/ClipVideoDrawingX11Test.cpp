// The digital host's video drawn into a real X window on OpenGL: blitted
// where the item sits on whole pixels unchanged, drawn as a textured quad
// anywhere else, and in both cases the picture the right way up, in the
// right place, under what is stacked above it and inside its clip.

#include "TestClips.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>

#include <memory>

namespace {

// A 640x360 movie of colour bars: light grey at the top left, blue at the top
// right, a dark blue-grey block at the bottom left (a flipped or mirrored
// picture fails at least one of the three).
struct BarsClip {
    QTemporaryDir folder;
    ClipServer server;
    bool ready = false;

    BarsClip() {
        const QString path = folder.filePath(QStringLiteral("bars.mp4"));
        ready = TestClips::makeVideo(path, {.seconds = 3, .pattern = QStringLiteral("smpte")}) &&
                                     server.addFile(path, "video/mp4");
    }
};

BarsClip& barsClip() {
    static BarsClip clip;
    return clip;
}

bool isLightGrey(QColor c) { return c.red() > 150 && c.green() > 150 && c.blue() > 150; }
bool isBlue(QColor c) { return c.blue() > 150 && c.red() < 70 && c.green() < 70; }
bool isDark(QColor c) { return c.red() < 90 && c.green() < 110 && c.blue() < 140; }
bool isBackground(QColor c) {
    return std::abs(c.red() - 0x20) < 12 && std::abs(c.green() - 0x40) < 12 && std::abs(c.blue() - 0x60) < 12;
}

struct Scene {
    const char* name;
    // The items inside the window; `clipAddress` is the movie's address.
    const char* items;
    bool blitted;
    // Where the picture's corners land in the window, and its size there.
    QPoint at;
    QSize shown;
};

const char* const sceneFrame = R"(
import QtQuick
import Vorquillane
Window {
    width: 700; height: 420; visible: true; color: "#204060"
    property url clipAddress
    %1
}
)";

class ClipVideoDrawing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(barsClip().ready); }

    struct Shown {
        QImage pixels;   // null when the scene did not show its video
        bool blitted = false;
    };

    // Shows `scene` (in place of the one shown before) until its video has
    // drawn a few pictures, then reads the window's pixels back from the X
    // server.
    Shown show(const Scene& scene) {
        std::unique_ptr<QObject>& window = m_window;
        window.reset();
        QQmlComponent component(&m_engine);
        component.setData(QString::fromLatin1(sceneFrame).arg(QString::fromLatin1(scene.items)).toUtf8(),
                          QUrl(QStringLiteral("qrc:/test/ClipScene.qml")));
        window.reset(component.createWithInitialProperties(
            {{QStringLiteral("clipAddress"), barsClip().server.url(QStringLiteral("bars.mp4"))}}));
        if (!window) {
            ADD_FAILURE() << component.errorString().toStdString();
            return {};
        }
        auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
        auto* player = window->findChild<QQuickItem*>(QStringLiteral("player"));
        if (!quickWindow || !player) {
            ADD_FAILURE() << "no window or player";
            return {};
        }
        EXPECT_EQ(quickWindow->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
        const qint64 start = player->property("framesDelivered").toLongLong();
        if (!waitUntil([&] { return player->property("framesDelivered").toLongLong() >= start + 8; }, 20000)) {
            ADD_FAILURE() << "the video did not play";
            return {};
        }
        runEventLoopFor(300);
        Shown shown;
        QMetaObject::invokeMethod(player, "frameBlitted", Q_RETURN_ARG(bool, shown.blitted));
        shown.pixels = quickWindow->screen()->grabWindow(quickWindow->winId()).toImage();
        return shown;
    }

    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_window;
};

TEST_F(ClipVideoDrawing, ThePictureLandsTheRightWayUpWhetherBlittedOrDrawnAsAQuad) {
    const Scene scenes[] = {
        {"the whole window's corner",
         R"(VaClipPlayerView { objectName: "player"; source: clipAddress; loops: -1
                                          width: 640; height: 360 })",
         true,
         {0, 0},
         {640, 360}},
        {"moved on whole pixels",
         R"(Item { x: 30; y: 10
                                         VaClipPlayerView { objectName: "player"; source: clipAddress; loops: -1
                                                            x: 7; y: 11; width: 640; height: 360 } })",
         true,
         {37, 21},
         {640, 360}},
        {"on half pixels",
         R"(VaClipPlayerView { objectName: "player"; source: clipAddress; loops: -1
                                                  x: 10.5; y: 20; width: 640; height: 360 })",
         false,
         {11, 20},
         {639, 360}},
        {"scaled by its parent",
         R"(Item { scale: 0.5; transformOrigin: Item.TopLeft
                                       VaClipPlayerView { objectName: "player"; source: clipAddress; loops: -1
                                                          width: 640; height: 360 } })",
         false,
         {0, 0},
         {320, 180}},
        {"inside a layer",
         R"(Item { width: 700; height: 420; layer.enabled: true
                                  VaClipPlayerView { objectName: "player"; source: clipAddress; loops: -1
                                                     x: 20; y: 30; width: 640; height: 360 } })",
         false,
         {20, 30},
         {640, 360}},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        const Shown result = show(scene);
        ASSERT_FALSE(result.pixels.isNull());
        const QImage& shown = result.pixels;
        EXPECT_EQ(result.blitted, scene.blitted);
        const QPoint topLeft = scene.at + QPoint(10, 10);
        const QPoint topRight = scene.at + QPoint(scene.shown.width() - 10, 10);
        const QPoint bottomLeft = scene.at + QPoint(10, scene.shown.height() - 10);
        EXPECT_TRUE(isLightGrey(shown.pixelColor(topLeft))) << shown.pixelColor(topLeft).name().toStdString();
        EXPECT_TRUE(isBlue(shown.pixelColor(topRight))) << shown.pixelColor(topRight).name().toStdString();
        EXPECT_TRUE(isDark(shown.pixelColor(bottomLeft))) << shown.pixelColor(bottomLeft).name().toStdString();
        // Just past the picture's right and bottom edges: the window's own colour.
        const QPoint right = scene.at + QPoint(scene.shown.width() + 3, scene.shown.height() / 2);
        const QPoint below = scene.at + QPoint(scene.shown.width() / 2, scene.shown.height() + 3);
        EXPECT_TRUE(isBackground(shown.pixelColor(right))) << shown.pixelColor(right).name().toStdString();
        EXPECT_TRUE(isBackground(shown.pixelColor(below))) << shown.pixelColor(below).name().toStdString();
    }
}

TEST_F(ClipVideoDrawing, ABlittedPictureStaysUnderWhatIsAboveItAndInsideItsClip) {
    const Scene scene{"clipped and covered",
                      R"(
        Item { width: 320; height: 360; clip: true
               VaClipPlayerView { objectName: "player"; source: clipAddress; loops: -1; width: 640; height: 360 } }
        Rectangle { x: 0; y: 0; width: 40; height: 40; color: "#ff0000" })",
                      true,
                      {0, 0},
                      {640, 360}};
    const Shown result = show(scene);
    ASSERT_FALSE(result.pixels.isNull());
    const QImage& shown = result.pixels;
    EXPECT_TRUE(result.blitted);
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(255, 0, 0));
    EXPECT_TRUE(isLightGrey(shown.pixelColor(50, 50))) << shown.pixelColor(50, 50).name().toStdString();
    EXPECT_TRUE(isDark(shown.pixelColor(10, 350))) << shown.pixelColor(10, 350).name().toStdString();
    // The right half is cut off by the clip.
    EXPECT_TRUE(isBackground(shown.pixelColor(630, 10))) << shown.pixelColor(630, 10).name().toStdString();
}

TEST_F(ClipVideoDrawing, AFadedPictureIsDrawnAsAQuadOverWhatIsBehindIt) {
    const Scene scene{"faded",
                      R"(Item { opacity: 0.5
        VaClipPlayerView { objectName: "player"; source: clipAddress; loops: -1; width: 640; height: 360 } })",
                      false,
                      {0, 0},
                      {640, 360}};
    const Shown result = show(scene);
    ASSERT_FALSE(result.pixels.isNull());
    const QImage& shown = result.pixels;
    EXPECT_FALSE(result.blitted);
    // Half the blue bar, half the window's colour behind it.
    const QColor mixed = shown.pixelColor(630, 10);
    EXPECT_NEAR(mixed.red(), 0x20 / 2, 20);
    EXPECT_NEAR(mixed.green(), 0x40 / 2, 20);
    EXPECT_NEAR(mixed.blue(), (0x60 + 255) / 2, 25);
}

}  // namespace
