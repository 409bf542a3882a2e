// The kit's two media items: AnimatedGIFView playing GIF bytes from memory
// (real GIFs from the booth's encoder, drawn in a real window), and
// RemoteImageView loading through the image cache from a loopback server.

#include "Fixtures.h"
#include "InlineQmlView.h"
#include "Media/GIFEncoder.h"
#include "Media/RemoteImageCache.h"
#include "TestClips.h"
#include "UI/AnimatedGIFView.h"
#include "UI/RemoteImageView.h"
#include "WaitUntil.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QPainter>

namespace {

// `count` frames of `size`: a coloured square moving across; the left
// quarter of every frame fully transparent.
QByteArray kitTestGif(QSize size, int count, double delay = 0.05) {
    QList<QImage> frames;
    for (int i = 0; i < count; ++i) {
        // The format needs an alpha channel, or the transparent quarter painted below would be
        // lost.
        QImage frame(size, QImage::Format_ARGB32);
        frame.fill(QColor(20, 90, 200));
        QPainter painter(&frame);
        // Source mode replaces pixels instead of blending them. With the default mode, filling
        // with a transparent colour would leave the blue underneath as it was.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(0, 0, size.width() / 4, size.height()), Qt::transparent);
        // The square starts at the edge of the transparent part and moves 4 pixels a frame, so
        // neighbouring frames differ. At 80 × 40 its left edge is at 20, 24, 28 and 32, and its
        // top at 13.
        painter.fillRect(QRect(size.width() / 4 + i * 4, size.height() / 3, 8, 8), QColor(250, 220, 30));
        frames << frame;
    }
    // A failed encoding becomes empty bytes, so callers assert that the result is not empty before
    // they use it.
    return GIFEncoder::encode(frames, delay).value_or(QByteArray());
}

}  // namespace

TEST(AnimatedGIFView, PlaysTheBytesWithTheFilesTimingLetterboxedAndTransparent) {
    const QByteArray gif = kitTestGif(QSize(80, 40), 4);
    ASSERT_FALSE(gif.isEmpty());
    EXPECT_TRUE(AnimatedGIFView::isCompleteGIF(gif));
    InlineQmlView view;
    // The red parent is what shows wherever the player draws nothing, so the grab can tell
    // transparent and uncovered pixels from the frame's own colours.
    ASSERT_TRUE(view.create("import QtQuick\nimport Vorquillane\n"
                            "Rectangle { color: \"#FF0000\"\n"
                            "  AnimatedGIFView { objectName: \"gif\"; anchors.fill: parent } }",
                            200, 200));
    auto* player = view.child<AnimatedGIFView>("gif");
    ASSERT_NE(player, nullptr);
    player->setGifData(gif);
    // Frames count from 0, so reaching 2 means the player has moved on twice by itself.
    ASSERT_TRUE(waitUntil([&] { return player->frameNumber() >= 2; }, 5000));
    EXPECT_EQ(player->frameSize(), QSize(80, 40));
    // Whole and centred: 200 × 100 in the middle of the 200 × 200 item.
    EXPECT_EQ(AnimatedGIFView::containedRect(QSizeF(80, 40), QSizeF(200, 200)), QRectF(0, 50, 200, 100));
    const QImage shot = view.grab();
    // The picture is scaled by 2.5 and covers y 50 to 150. The moving square reaches x 100 at
    // most, in the last frame (32 + 8 = 40, times 2.5), so x 150 is plain blue whichever frame the
    // grab catches. The transparent quarter ends at x 50, right of the second point, and the third
    // lies above the picture.
    EXPECT_EQ(shot.pixelColor(150, 100), QColor(20, 90, 200));   // the frame
    EXPECT_EQ(shot.pixelColor(20, 100), QColor(255, 0, 0));      // its transparent quarter
    EXPECT_EQ(shot.pixelColor(100, 20), QColor(255, 0, 0));      // the letterbox

    // Other bytes play in their place.
    const QByteArray square = kitTestGif(QSize(30, 30), 2);
    player->setGifData(square);
    EXPECT_EQ(player->gifData(), square);
    // The new size is waited for, not expected at once; it differs from the first GIF's, so it can
    // only come from the new bytes.
    ASSERT_TRUE(waitUntil([&] { return player->frameSize() == QSize(30, 30); }, 5000));
}

TEST(AnimatedGIFView, PausedItHoldsAFrameAndPlayingLoopsAsTheFileSays) {
    const QByteArray gif = kitTestGif(QSize(40, 20), 4);   // loops forever, 50 ms a frame
    ASSERT_FALSE(gif.isEmpty());
    // This player is in no window, so its frame number has to advance without anything being
    // painted.
    AnimatedGIFView player;
    player.setGifData(gif);
    // No events run between setting the bytes and pausing, so playback cannot get past frame 0
    // first. The 300 ms that follow are six frame times, enough for a player that ignored the
    // pause to show it.
    player.setPlaying(false);   // before the first frame is drawn
    runEventLoopFor(300);
    EXPECT_TRUE(player.isReady());
    EXPECT_EQ(player.frameNumber(), 0);
    EXPECT_EQ(player.frameSize(), QSize(40, 20));

    player.setPlaying(true);
    // Frame 3 is the last of the four, so seeing 0 after it proves a wrap and not just the start.
    ASSERT_TRUE(waitUntil([&] { return player.frameNumber() == 3; }, 5000));
    // After the last frame the first comes again.
    ASSERT_TRUE(waitUntil([&] { return player.frameNumber() == 0; }, 5000));
    EXPECT_TRUE(player.isReady());
    player.setPlaying(false);
    // The pause may land on any frame, so the number is read after it and compared again four
    // frame times later.
    const int held = player.frameNumber();
    runEventLoopFor(200);
    EXPECT_EQ(player.frameNumber(), held);
}

TEST(AnimatedGIFView, BytesThatAreNoWholeGIFLeaveItEmpty) {
    const QByteArray gif = kitTestGif(QSize(40, 40), 3);
    ASSERT_FALSE(gif.isEmpty());
    // The last two rows start as real GIFs, so checking the signature alone would accept them. The
    // trailer is a GIF's single closing byte, which is why chopping one byte is enough to make the
    // file incomplete.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"not a GIF", QByteArray("<html>not found</html>")},
        {"a PNG", Fixtures::pngBytes(QSize(8, 8), Qt::green)},
        {"the signature only", QByteArray("GIF89a")},
        {"cut in half", gif.left(gif.size() / 2)},
        {"cut before the trailer", gif.chopped(1)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(AnimatedGIFView::isCompleteGIF(c.bytes)) << c.name;
        AnimatedGIFView player;
        player.setGifData(c.bytes);
        // Events run before the checks so that a frame decoded late would still be noticed.
        runEventLoopFor(150);
        EXPECT_FALSE(player.isReady()) << c.name;
        // With nothing to play the frame number is -1, which keeps it apart from 0, the first real
        // frame.
        EXPECT_EQ(player.frameNumber(), -1) << c.name;
    }
}

// Gives each test its own server and cache, so request counts start afresh and no picture is left
// over from another test.
class RemoteImageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.add(QStringLiteral("red.png"), Fixtures::pngBytes(QSize(400, 200), Qt::red), "image/png");
        server.add(QStringLiteral("blue.png"), Fixtures::pngBytes(QSize(100, 100), Qt::blue), "image/png");
        server.add(QStringLiteral("page.html"), QByteArray("<html></html>"), "text/html");
    }
    std::unique_ptr<RemoteImageView> makeView() {
        auto view = std::make_unique<RemoteImageView>();
        // Views share downloads only through a common cache, so each one made here gets the
        // fixture's.
        view->setCache(&cache);
        return view;
    }

    ClipServer server;
    // Declared before the cache, which holds a pointer to it: members are destroyed in reverse
    // order, so the cache goes first.
    QNetworkAccessManager network;
    RemoteImageCache cache{RemoteImageCache::Options{}, &network};
};

TEST_F(RemoteImageViewTest, ViewsOfOneAddressShareOneDownload) {
    auto first = makeView();
    auto second = makeView();
    first->setUrlString(server.url(QStringLiteral("red.png")));
    // Set before any events run, so the second view asks while the first one's download is still
    // unfinished.
    second->setUrlString(server.url(QStringLiteral("red.png")));
    ASSERT_TRUE(waitUntil([&] { return first->hasImage() && second->hasImage(); }));
    EXPECT_EQ(first->image().size(), QSize(400, 200));
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(RemoteImageViewTest, ANewAddressKeepsTheOldPictureUntilItsResultComes) {
    auto view = makeView();
    view->setUrlString(server.url(QStringLiteral("red.png")));
    ASSERT_TRUE(waitUntil([&] { return view->hasImage(); }));
    view->setUrlString(server.url(QStringLiteral("blue.png")));
    // Checked straight after the address changes, with no events in between, so the blue picture
    // cannot have arrived yet.
    EXPECT_EQ(view->image().size(), QSize(400, 200));
    // hasImage() stays true throughout the change, so the differing sizes are what tell the two
    // pictures apart.
    ASSERT_TRUE(waitUntil([&] { return view->image().size() == QSize(100, 100); }));
    // A page that is no picture, a missing file, a local file: transparent.
    for (const QString& url : {server.url(QStringLiteral("page.html")), server.url(QStringLiteral("missing.png")),
                               QStringLiteral("file:///etc/hostname")}) {
        // The page empties the view, so for the two addresses after it the wait can end at once.
        // The request count after the loop is what shows that the missing file was really asked
        // for.
        view->setUrlString(url);
        ASSERT_TRUE(waitUntil([&] { return !view->hasImage(); })) << url.toStdString();
    }
    // red, blue, the page and the missing file; the local file is never read.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 4; }));
    const int requests = server.requestCount();
    auto none = makeView();
    // A null address gives no picture and sends no request, hence the count taken just before.
    none->setUrlString(QString());
    runEventLoopFor(50);
    EXPECT_FALSE(none->hasImage());
    EXPECT_EQ(server.requestCount(), requests);
}
