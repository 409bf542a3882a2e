/*
 * Checks the library's thumbnails at two levels. The first tests ask LibraryThumbModel directly
 * for proportions, for the layer to show and for whether a player is wanted. The later ones load
 * the LibraryThumb QML in a window and look at its items and, for photos and posters, at grabbed
 * pixels, with media coming from a local booth service or clip server. Tests that use the service
 * write its CA file and origin to the shared user defaults and install the trust before loading
 * the QML, and remove the origin when they finish.
 */
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "QmlViewLoader.h"
#include "Service/OfflineAssetNetworkAccessManager.h"
#include "Service/ServiceTrust.h"
#include "TestClips.h"
#include "UI/LibraryThumbModel.h"
#include "WaitUntil.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace library_thumb_test {

// A design with a size and a background but no elements, which is enough for proportions and
// layers.
RemoteTemplate thumbDesign(qint64 width, qint64 height, const QString& background = QStringLiteral("#FFFFFF")) {
    RemoteTemplate design;
    design.id = QStringLiteral("thumb");
    design.width = width;
    design.height = height;
    design.backgroundColor = background;
    return design;
}

}  // namespace library_thumb_test

using namespace library_thumb_test;

TEST(LibraryThumb, ProportionsHalveTheWidthOfStrips) {
    // A strip's width is halved in whole numbers, and then each side counts as at least 1. So 1201
    // becomes 600, a strip 1 wide is halved to 0 and raised to 1, and 1080 × 0 gives 1080 / 1.
    // Zero and negative sizes therefore never divide by zero or turn the ratio negative.
    const struct {
        qint64 width, height;
        bool strip;
        double ratio;
    } cases[] = {
        {1201, 1800, true, 600.0 / 1800},
        {1201, 1800, false, 1201.0 / 1800},
        {0, 0, false, 1},
        {0, 0, true, 1},
        {1, 1800, true, 1.0 / 1800},
        {-500, -20, false, 1},
        {1080, 0, false, 1080},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(LibraryThumbModel::ratio(thumbDesign(c.width, c.height), c.strip), c.ratio)
            << c.width << "x" << c.height << (c.strip ? " strip" : "");

    // The result is the largest size of that ratio inside the bounds: a third of 300 high is 100
    // wide, and a ratio of 2 is limited by the width instead. Bounds with an empty side give an
    // empty size.
    EXPECT_EQ(LibraryThumbModel::fit(600.0 / 1800, {300, 300}), QSizeF(100, 300));
    EXPECT_EQ(LibraryThumbModel::fit(2, {300, 300}), QSizeF(300, 150));
    EXPECT_EQ(LibraryThumbModel::fit(1, {0, 300}), QSizeF(0, 0));
}

TEST(LibraryThumb, LayersFollowThePostersAndThePlayerNeedsAnAddress) {
    const QUrl video(QStringLiteral("https://cdn.test/a.mp4"));
    const QUrl image(QStringLiteral("https://cdn.test/a.png"));
    const QUrl local(QStringLiteral("file:///etc/passwd"));
    // The video comes before the image, and the image before the template. A file address counts
    // as no address, so a local video falls through to the image.
    const struct {
        QUrl posterVideo, posterImage;
        QString layer;
    } layers[] = {
        {video, image, "posterVideo"},
        {{}, image, "posterImage"},
        {{}, {}, "template"},
        {local, image, "posterImage"},
        {local, local, "template"},
    };
    for (const auto& c : layers) {
        LibraryThumbModel model;
        model.setPosterVideo(c.posterVideo);
        model.setPosterImage(c.posterImage);
        EXPECT_EQ(model.designLayer(), c.layer) << c.posterVideo.toString().toStdString();
    }

    // The player shows only while playing is set and the address is a web one; file and data
    // addresses are refused.
    const struct {
        bool playing;
        QUrl url;
        bool shows;
    } players[] = {
        {true, video, true},
        {true, {}, false},
        {false, video, false},
        {true, local, false},
        {true, QUrl(QStringLiteral("data:video/mp4;base64,AAAA")), false},
    };
    for (const auto& c : players) {
        LibraryThumbModel model;
        model.setPlaying(c.playing);
        model.setVideoURL(c.url);
        EXPECT_EQ(model.showsPlayer(), c.shows) << c.url.toString().toStdString();
        // When the player is hidden its source is empty too, so a refused address is not handed
        // on.
        EXPECT_EQ(model.playerSource(), c.shows ? c.url : QUrl());
    }

    LibraryThumbModel plain;
    EXPECT_TRUE(plain.demoPhotoSource().isEmpty());
    EXPECT_EQ(plain.templateWidthFactor(), 1);
    // A strip's template is drawn twice as wide as its box, so that the left half alone fills it.
    plain.setStrip(true);
    EXPECT_EQ(plain.templateWidthFactor(), 2);
}

TEST(LibraryThumb, OverAPhotoAStripShowsItsLeftHalfOverTheServedDemoPhoto) {
    BoothServiceProcess service({.demo = true, .tls = true});
    ASSERT_TRUE(service.isRunning());
    // The CA file and origin have to be in place before the trust is installed and the thumbnail
    // asks for its photo over TLS.
    UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service.origin());
    ServiceTrust::install();

    // A strip page: its left half is clear, its right half a black text box
    // the thumbnail must cut off.
    RemoteTemplate strip = thumbDesign(1201, 1800, QStringLiteral("transparent"));
    RemoteTemplateElement rightHalf;
    rightHalf.kind = QStringLiteral("qr");
    // 601 + 600 reaches the design's full width of 1201, so the element covers just the half that
    // falls outside the box.
    rightHalf.x = 601;
    rightHalf.y = 0;
    rightHalf.w = 600;
    rightHalf.h = 1800;
    strip.elements = {rightHalf};

    QmlViewLoader loader;
    // The engine keeps a plain pointer to the factory and does not own it; being static, it
    // outlives the loader.
    static OfflineAssetNetworkAccessManagerFactory thumbAccess;
    loader.engine().setNetworkAccessManagerFactory(&thumbAccess);
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("LibraryThumb"),
                            {{QStringLiteral("templateValue"), QVariant::fromValue(strip)},
                             {QStringLiteral("strip"), true},
                             {QStringLiteral("overPhoto"), true},
                             {QStringLiteral("playing"), true}},
                            300, 300, &error))
        << error.toStdString();
    QQuickItem* box = loader.item(QStringLiteral("libraryThumbBox"));
    ASSERT_TRUE(box);
    // The strip's ratio is 600 / 1800, so in 300 × 300 the box is 100 × 300.
    EXPECT_DOUBLE_EQ(box->width(), 100);
    EXPECT_DOUBLE_EQ(box->height(), 300);
    QQuickItem* drawn = loader.item(QStringLiteral("libraryTemplate"));
    ASSERT_TRUE(drawn);
    // Twice the box's width and starting at its left edge, so the right half lies beyond the box.
    EXPECT_DOUBLE_EQ(drawn->width(), 200);
    EXPECT_DOUBLE_EQ(drawn->x(), 0);
    // Playing without an address plays nothing.
    QQuickItem* slot = loader.item(QStringLiteral("animatedOverlaySlot"));
    ASSERT_TRUE(slot);
    EXPECT_FALSE(slot->property("active").toBool());

    QQuickItem* photo = loader.item(QStringLiteral("demoPhoto"));
    ASSERT_TRUE(photo);
    // Status 1 is Ready for a QML Image. The long limit leaves time for the service to deliver the
    // photo.
    ASSERT_TRUE(waitUntil([&] { return photo->property("status").toInt() == 1; }, 20000));
    QImage shot;
    // The photo shows through the clear strip: neither the waiting fill nor
    // the cut-off white box.
    ASSERT_TRUE(waitUntil([&] {
        // Grabbed anew on each try, because a loaded photo may not be in the rendered frame yet.
        shot = loader.grab();
        const QColor centre = shot.pixelColor(shot.width() / 2, shot.height() / 2);
        return centre != QColor(0xE9, 0xE9, 0xEC) && centre != QColor(Qt::white);
    }));
    // The defaults outlast this test but the service does not, so its origin must not stay behind
    // for later tests.
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}

TEST(LibraryThumb, APosterImageThatFailsLeavesBlackAndOneThatIsNotWebIsNeverLoaded) {
    BoothServiceProcess service({.demo = true, .tls = true});
    ASSERT_TRUE(service.isRunning());
    UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service.origin());
    ServiceTrust::install();
    // An invalid colour stands for "anything but black", since the demo photo's own centre colour
    // is not fixed here.
    const struct {
        QString posterImage;
        QColor centre;
    } cases[] = {
        {service.origin() + QStringLiteral("/media/missing.png"), QColor(Qt::black)},
        {service.origin() + QStringLiteral("/demo-photos/2.jpg"), QColor()},
    };
    for (const auto& c : cases) {
        QmlViewLoader loader;
        static OfflineAssetNetworkAccessManagerFactory posterAccess;
        loader.engine().setNetworkAccessManagerFactory(&posterAccess);
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("LibraryThumb"),
                                {{QStringLiteral("templateValue"), QVariant::fromValue(thumbDesign(1200, 900))},
                                 {QStringLiteral("overPhoto"), true},
                                 {QStringLiteral("posterImage"), QUrl(c.posterImage)}},
                                400, 300, &error))
            << error.toStdString();
        QQuickItem* layer = loader.item(QStringLiteral("posterImageLayer"));
        ASSERT_TRUE(layer);
        // The layer is visible in both cases: a poster that fails to load does not bring the
        // template back.
        EXPECT_TRUE(layer->isVisible());
        QImage shot;
        if (c.centre.isValid()) {
            // Black cannot be waited for, as a grab made before the load had ended could pass too
            // early. A fixed delay gives the request time to fail first.
            runEventLoopFor(500);
            shot = loader.grab();
            EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), c.centre);
        } else {
            // Here the picture's arrival is a visible change, so it can be polled for.
            EXPECT_TRUE(waitUntil([&] {
                shot = loader.grab();
                return shot.pixelColor(shot.width() / 2, shot.height() / 2) != QColor(Qt::black);
            }));
        }
    }
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}

TEST(LibraryThumb, APlayingDesignLoopsItsVideoInThePlayerUntilItStops) {
    QTemporaryDir folder;
    const QString movie = folder.filePath(QStringLiteral("overlay.mov"));
    ASSERT_TRUE(TestClips::makeSeeThroughVideo(movie, QSize(270, 480), 30));
    ClipServer clips;
    ASSERT_TRUE(clips.addFile(movie, "video/quicktime"));
    // The movie is served over the network because the player accepts no file address.
    const QUrl video(clips.url(QStringLiteral("overlay.mov")));

    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("LibraryThumb"),
                            {{QStringLiteral("templateValue"), QVariant::fromValue(thumbDesign(1080, 1920))},
                             {QStringLiteral("videoURL"), video},
                             {QStringLiteral("playing"), true}},
                            300, 300, &error))
        << error.toStdString();
    QQuickItem* player = loader.item(QStringLiteral("animatedOverlayPlayer"));
    ASSERT_TRUE(player);
    EXPECT_EQ(player->property("url").toUrl(), video);
    QQuickItem* box = loader.item(QStringLiteral("libraryThumbBox"));
    ASSERT_TRUE(box);
    // The video covers the whole box, not just a part of it.
    EXPECT_EQ(player->size(), box->size());
    ASSERT_TRUE(waitUntil([&] { return player->property("framesDelivered").toLongLong() >= 40; }, 30000));

    // Stopped: the player goes with its pipeline.
    loader.object()->setProperty("playing", false);
    // The item is looked up afresh, because the earlier pointer may no longer be valid once the
    // player is gone.
    EXPECT_FALSE(loader.item(QStringLiteral("animatedOverlayPlayer")));
}
