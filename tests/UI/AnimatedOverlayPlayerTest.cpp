// The see-through overlay player on movies served over loopback HTTP: one
// pipeline per address, stopped (NULL) when hidden or removed, pictures that
// keep the movie's alpha, and a loop that goes on past the movie's end.

#include "Platform/ClipVideoPipeline.h"
#include "TestClips.h"
#include "UI/AnimatedOverlayPlayer.h"
#include "WaitUntil.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <memory>

namespace animated_overlay_player_test {

GstState stateNow(GstElement* element) {
    GstState state = GST_STATE_VOID_PENDING;
    gst_element_get_state(element, &state, nullptr, 0);
    return state;
}

// Holds a reference to a pipeline's playbin, so its state can be read after
// the player has let go of it.
struct HeldElement {
    explicit HeldElement(GstElement* element) : element(element) { gst_object_ref(element); }
    ~HeldElement() { gst_object_unref(element); }
    GstElement* element;
};

class AnimatedOverlayPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        const QString overlay = folder.filePath(QStringLiteral("overlay.mov"));
        ASSERT_TRUE(TestClips::makeSeeThroughVideo(overlay, QSize(270, 480), 30));
        ASSERT_TRUE(clips.addFile(overlay, "video/quicktime"));
        const QString plain = folder.filePath(QStringLiteral("plain.mp4"));
        ASSERT_TRUE(TestClips::makeVideo(plain, {.seconds = 1, .size = QSize(270, 480)}));
        ASSERT_TRUE(clips.addFile(plain, "video/mp4"));
        window.resize(400, 600);
    }

    AnimatedOverlayPlayer* makePlayer() {
        auto* player = new AnimatedOverlayPlayer(window.contentItem());
        // The narrowest preview box before the movie's size is known: 170 wide, 9:16.
        player->setSize(QSizeF(170, 170.0 * 16 / 9));
        return player;
    }

    QTemporaryDir folder;
    ClipServer clips;
    QQuickWindow window;
};

TEST_F(AnimatedOverlayPlayerTest, OneAddressKeepsOnePipelineWhosePicturesKeepTheirAlphaAndLoop) {
    std::unique_ptr<AnimatedOverlayPlayer> player(makePlayer());
    const QUrl overlay(clips.url(QStringLiteral("overlay.mov")));
    player->set(overlay);
    QPointer<ClipVideoPipeline> first = player->pipeline();
    ASSERT_TRUE(first);

    // 30 pictures a round: well past the end, still playing.
    ASSERT_TRUE(waitUntil([&] { return player->framesDelivered() >= 50 || player->failed(); }, 30000));
    EXPECT_FALSE(player->failed());
    const qint64 delivered = player->framesDelivered();

    const QImage picture = first->frame();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
    // The corners are clear, the last row too; the ball is opaque somewhere.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(picture.width() - 1, 0)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(0, picture.height() - 1)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(picture.width() - 1, picture.height() - 1)), 0);
    bool opaqueSomewhere = false;
    for (int y = 0; y < picture.height() && !opaqueSomewhere; y += 2)
        for (int x = 0; x < picture.width() && !opaqueSomewhere; x += 2)
            opaqueSomewhere = qAlpha(picture.pixel(x, y)) == 255 && qRed(picture.pixel(x, y)) > 200;
    EXPECT_TRUE(opaqueSomewhere);

    // The same address again: the same pipeline, playing on.
    player->set(overlay);
    EXPECT_EQ(player->pipeline(), first.data());
    EXPECT_GE(player->framesDelivered(), delivered);

    // A new address: the old pipeline goes, a new one starts from its own start.
    player->set(QUrl(clips.url(QStringLiteral("plain.mp4"))));
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(player->pipeline());
    ASSERT_TRUE(waitUntil([&] { return player->framesDelivered() >= 5 || player->failed(); }, 30000));
    EXPECT_FALSE(player->failed());
}

TEST_F(AnimatedOverlayPlayerTest, HidingOrRemovingThePlayerStopsItsPipeline) {
    std::unique_ptr<AnimatedOverlayPlayer> player(makePlayer());
    player->set(QUrl(clips.url(QStringLiteral("overlay.mov"))));
    ASSERT_TRUE(player->pipeline());
    ASSERT_TRUE(waitUntil([&] { return player->framesDelivered() >= 3; }, 30000));
    {
        HeldElement held(player->pipeline()->element());
        EXPECT_EQ(stateNow(held.element), GST_STATE_PLAYING);
        player->setVisible(false);
        EXPECT_FALSE(player->pipeline());
        EXPECT_EQ(stateNow(held.element), GST_STATE_NULL);
    }

    // Shown again, it starts over.
    player->setVisible(true);
    ASSERT_TRUE(player->pipeline());
    ASSERT_TRUE(waitUntil([&] { return player->framesDelivered() >= 3; }, 30000));
    HeldElement held(player->pipeline()->element());
    player.reset();
    EXPECT_EQ(stateNow(held.element), GST_STATE_NULL);
}

TEST_F(AnimatedOverlayPlayerTest, OnlyWebAddressesArePlayed) {
    const QString local = folder.filePath(QStringLiteral("overlay.mov"));
    const QUrl refused[] = {
        QUrl::fromLocalFile(local),
        QUrl(QStringLiteral("data:video/quicktime;base64,AAAA")),
        QUrl(),
    };
    std::unique_ptr<AnimatedOverlayPlayer> player(makePlayer());
    for (const QUrl& url : refused) {
        player->set(url);
        EXPECT_FALSE(player->pipeline()) << url.toString().toStdString();
    }
    // A movie that is not there: the player stays empty and says so.
    player->set(QUrl(clips.url(QStringLiteral("missing.mov"))));
    ASSERT_TRUE(waitUntil([&] { return player->failed(); }, 30000));
    EXPECT_EQ(player->framesDelivered(), 0);
}

}  // namespace animated_overlay_player_test
