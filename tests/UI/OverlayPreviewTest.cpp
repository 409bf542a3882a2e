/*
 * Checks how overlay previews choose their box and what they show, from the pure sizing rule up to
 * models that load over a local HTTP peer. The still model fetches a picture, decodes it at a
 * bounded size and shapes its box from the stored size; the animated one probes a video for its
 * natural size. Both keep the last good size when a later address fails. The models answer
 * asynchronously, so the tests set an address, wait for the finished signal and only then read the
 * state.
 */
#include "ScriptedHttpPeer.h"
#include "TestClips.h"
#include "UI/AnimatedOverlayPreviewModel.h"
#include "UI/OverlayPreviewBox.h"
#include "UI/ShapedOverlayPreviewModel.h"
#include "Platform/VideoNaturalSize.h"
#include "WaitUntil.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>
#include <gtest/gtest.h>

namespace overlay_preview_test {

// Builds a fully transparent PNG in memory. The fill is needed because a new QImage has
// uninitialised pixels, and the ARGB32 format is what gives the file an alpha channel.
QByteArray overlayPng(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Computes the CRC-32 that PNG chunks carry, bit by bit: it starts from all ones and inverts the
// result at the end.
quint32 overlayCrc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        // Subtracting the low bit from 0u gives a mask of all ones when the bit is set and of zero
        // when it isn't, so the polynomial is mixed in only for a set bit.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header claims `size` (a decoder must refuse to allocate it).
QByteArray claimedPng(QSize size) {
    QByteArray bytes = overlayPng({4, 4});
    // Signature (8), IHDR length (4), "IHDR" (4), width, height at 16 and 20.
    qToBigEndian(quint32(size.width()), bytes.data() + 16);
    qToBigEndian(quint32(size.height()), bytes.data() + 20);
    // The checksum covers the chunk type and its 13 data bytes: 4 + 13 = 17 bytes from offset 12,
    // which puts the checksum itself at 29. Without renewing it, a decoder could refuse the file
    // for a bad checksum and never get as far as the claimed size.
    qToBigEndian(overlayCrc32(bytes.mid(12, 17)), bytes.data() + 29);
    return bytes;
}

}  // namespace overlay_preview_test

using namespace overlay_preview_test;

TEST(OverlayPreview, TheBoxWidthFollowsTheOverlaysShape) {
    // The cases sit on both sides of each limit. 1000 by 900 is about 1.111 and gets 260, while
    // 1000 by 901 is just under that and gets 220; 1000 by 1200 is about 0.833 and still gets 220,
    // while 1000 by 1201 falls to 170.
    const struct {
        QSizeF overlay;
        double maximum;
    } cases[] = {
        {{1080, 1920}, 170}, {{1000, 1000}, 220}, {{1000, 900}, 260}, {{1000, 1200}, 220},
        {{1000, 1201}, 170}, {{16, 9}, 260},      {{9, 16}, 170},     {{1000, 901}, 220},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OverlayPreviewBox::maximumWidth(c.overlay), c.maximum) << c.overlay.width() << "x" << c.overlay.height();
        const QSizeF box = OverlayPreviewBox::boxSize(c.overlay, {1000, 1000});
        EXPECT_DOUBLE_EQ(box.width(), c.maximum);
        // The height follows from the width and the overlay's proportions: 1080 by 1920 at 170
        // wide is about 302.2 high, well within the space of 1000.
        EXPECT_NEAR(box.height(), c.maximum * c.overlay.height() / c.overlay.width(), 1e-9);
    }
    // A narrower space than the rule: the space wins.
    EXPECT_EQ(OverlayPreviewBox::boxSize({16, 9}, {160, 1000}), QSizeF(160, 90));
    // Here the height is the limit: 170 wide would need about 302 in height, so the box shrinks to
    // 160 high and 160 * 9 / 16 = 90 wide.
    EXPECT_EQ(OverlayPreviewBox::boxSize({9, 16}, {1000, 160}), QSizeF(90, 160));
    // An overlay without width has no proportions to follow and gives an empty box.
    EXPECT_EQ(OverlayPreviewBox::boxSize({0, 16}, {1000, 1000}), QSizeF(0, 0));
}

TEST(OverlayPreview, DecodingIsBoundedAndKeepsTheStoredProportions) {
    const auto big = ShapedOverlayPreviewModel::decode(overlayPng({4000, 3000}));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->storedSize, QSize(4000, 3000));
    // The longer side is brought down to 1600, a factor of 0.4, so 3000 becomes 1200. The stored
    // size is reported apart from this, because the decoded image no longer shows it.
    EXPECT_EQ(big->image.size(), QSize(1600, 1200));
    EXPECT_TRUE(big->image.hasAlphaChannel());
    // Each of these must give no result: a huge claimed size, text, no bytes at all, and a PNG cut
    // off at 30 bytes, inside the checksum of its header chunk, which ends at 33.
    for (const QByteArray& bytes : {claimedPng({20000, 20000}), QByteArray("<html>no</html>"), QByteArray(),
                                    overlayPng({40, 40}).left(30)})
        EXPECT_FALSE(ShapedOverlayPreviewModel::decode(bytes));
}

TEST(OverlayPreview, AStillOverlaySizesItsBoxAndKeepsTheLastGoodPicture) {
    const QByteArray portrait = overlayPng({1080, 1920});
    // The peer separates the ways to fail: page.png has a good status but no picture, and
    // teapot.png has a good picture under status 418, so both the status and the body have to be
    // right.
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request& request) {
        if (request.target == "/portrait.png") return ScriptedHttpPeer::reply(200, portrait, "image/png");
        if (request.target == "/page.png") return ScriptedHttpPeer::reply(200, "<html></html>", "text/html");
        if (request.target == "/teapot.png") return ScriptedHttpPeer::reply(418, portrait, "image/png");
        return ScriptedHttpPeer::reply(404, "missing", "text/plain");
    });
    ShapedOverlayPreviewModel model;
    model.setSpace({1000, 1000});
    QSignalSpy finished(&model, &ShapedOverlayPreviewModel::loadFinished);
    EXPECT_EQ(model.boxSize(), QSizeF(260, 146.25));

    // Nothing decodes: still the 16:9 box with the photo alone.
    for (const char* path : {"/missing.png", "/page.png", "/teapot.png"}) {
        // Clearing the spy makes the count of one below belong to this address. The signal is
        // expected after a failed load too; otherwise the wait would run out.
        finished.clear();
        model.setUrl(QUrl(peer.origin() + QString::fromLatin1(path)));
        ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; })) << path;
        EXPECT_FALSE(model.hasImage()) << path;
        EXPECT_EQ(model.boxSize(), QSizeF(260, 146.25)) << path;
    }

    finished.clear();
    model.setUrl(QUrl(peer.origin() + QStringLiteral("/portrait.png")));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    ASSERT_TRUE(model.hasImage());
    EXPECT_EQ(model.overlaySize(), QSizeF(1080, 1920));
    EXPECT_DOUBLE_EQ(model.boxSize().width(), 170);
    // The decoded image is held to decodeLimit, while overlaySize() above still reports the stored
    // 1080 by 1920.
    EXPECT_LE(std::max(model.image().width(), model.image().height()), ShapedOverlayPreviewModel::decodeLimit);

    // A new address that fails leaves the previous picture and box.
    finished.clear();
    model.setUrl(QUrl(peer.origin() + QStringLiteral("/missing.png")));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_TRUE(model.hasImage());
    EXPECT_DOUBLE_EQ(model.boxSize().width(), 170);

    // Local and inline addresses are never fetched.
    const int asked = int(peer.requests().size());
    for (const char* address : {"file:///etc/passwd", "data:image/png;base64,iVBORw0KGgo=", "ftp://127.0.0.1/x.png"}) {
        finished.clear();
        model.setUrl(QUrl(QString::fromLatin1(address)));
        ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
        EXPECT_TRUE(model.hasImage());
    }
    runEventLoopFor(100);
    // Refused addresses still finish, as the loop checks, so the proof that nothing was fetched is
    // the unchanged request count, read after 100 ms in which a stray request could have arrived.
    EXPECT_EQ(int(peer.requests().size()), asked);
}

// Sets a second address while the first is still unanswered. The slow answer is held back 400 ms
// and the loop then runs for 800 ms, so it has time to arrive and do harm if it weren't dropped.
// The count staying at one shows that the replaced load doesn't announce an end either.
TEST(OverlayPreview, AnAnswerForAnEarlierAddressIsDropped) {
    const QByteArray wide = overlayPng({1920, 1080});
    const QByteArray square = overlayPng({500, 500});
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request& request) {
        ScriptedHttpPeer::Answer answer = ScriptedHttpPeer::reply(200, request.target == "/slow.png" ? wide : square, "image/png");
        if (request.target == "/slow.png") answer.delayMs = 400;
        return answer;
    });
    ShapedOverlayPreviewModel model;
    model.setSpace({1000, 1000});
    QSignalSpy finished(&model, &ShapedOverlayPreviewModel::loadFinished);
    model.setUrl(QUrl(peer.origin() + QStringLiteral("/slow.png")));
    model.setUrl(QUrl(peer.origin() + QStringLiteral("/square.png")));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    runEventLoopFor(800);
    EXPECT_EQ(model.overlaySize(), QSizeF(500, 500));
    EXPECT_EQ(finished.count(), 1);
}

// Gives each test a server with a real one-second portrait video plus sources that have no
// readable video size: sound only, a cut-off movie and a web page.
class AnimatedOverlayPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        const QString movie = folder.filePath(QStringLiteral("overlay.mp4"));
        ASSERT_TRUE(TestClips::makeVideo(movie, {.seconds = 1, .size = QSize(540, 960)}));
        const QString sound = folder.filePath(QStringLiteral("sound.m4a"));
        ASSERT_TRUE(TestClips::makeAudio(sound, 1));
        ASSERT_TRUE(clips.addFile(movie, "video/mp4"));
        ASSERT_TRUE(clips.addFile(sound, "audio/mp4"));
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Only the first 1500 bytes are served, under the proper video type, so it is the content
        // that fails and not the declared type.
        clips.add(QStringLiteral("truncated.mp4"), file.read(1500), "video/mp4");
        clips.add(QStringLiteral("page.mp4"), "<html>not a movie</html>", "text/html");
    }

    QTemporaryDir folder;
    // Declared after the folder and therefore destroyed before it, so the server goes while its
    // files still exist.
    ClipServer clips;
};

TEST_F(AnimatedOverlayPreviewTest, TheBoxTakesTheVideosNaturalSizeOnceKnown) {
    AnimatedOverlayPreviewModel model;
    model.setSpace({1000, 1000});
    // Before anything is known: 9:16 at 170 points.
    EXPECT_EQ(model.size(), QSizeF(9, 16));
    EXPECT_DOUBLE_EQ(model.boxSize().width(), 170);

    QSignalSpy finished(&model, &AnimatedOverlayPreviewModel::probeFinished);
    model.setUrl(QUrl(clips.url(QStringLiteral("overlay.mp4"))));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, 20000));
    EXPECT_EQ(model.size(), QSizeF(540, 960));
    EXPECT_EQ(model.playerSource(), QUrl(clips.url(QStringLiteral("overlay.mp4"))));

    // Nothing to read keeps the size known so far.
    for (const char* name : {"sound.m4a", "truncated.mp4", "page.mp4", "missing.mp4"}) {
        finished.clear();
        model.setUrl(QUrl(clips.url(QString::fromLatin1(name))));
        ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, 20000)) << name;
        EXPECT_EQ(model.size(), QSizeF(540, 960)) << name;
    }

    finished.clear();
    // The file exists and is the same playable movie, so only its local address can be the reason
    // that the player gets no source.
    model.setUrl(QUrl(QStringLiteral("file://") + folder.filePath(QStringLiteral("overlay.mp4"))));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_TRUE(model.playerSource().isEmpty());
}

// Calls the blocking probe directly, once against a peer that never answers, with a limit of 500
// ms, and once against the real clip, which shows that the empty result comes from the silence.
TEST_F(AnimatedOverlayPreviewTest, TheSizeProbeGivesUpOnASilentSource) {
    ScriptedHttpPeer silent([](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::silent, {}, 0};
    });
    // The peers answer on this thread, so the probes run on another.
    const QUrl never(silent.origin() + QStringLiteral("/never.mp4"));
    QFuture<std::optional<QSize>> silentProbe =
        QtConcurrent::run([never] { return VideoNaturalSize::probe(never, std::chrono::milliseconds(500)); });
    ASSERT_TRUE(waitUntil([&] { return silentProbe.isFinished(); }, 15000));
    EXPECT_FALSE(silentProbe.result());
    const QUrl served(clips.url(QStringLiteral("overlay.mp4")));
    QFuture<std::optional<QSize>> servedProbe = QtConcurrent::run([served] { return VideoNaturalSize::probe(served); });
    // result() blocks until the future is done. On this thread, which also has to answer the
    // probe, that would hold up the answer, so the test waits for the end first.
    ASSERT_TRUE(waitUntil([&] { return servedProbe.isFinished(); }, 15000));
    EXPECT_EQ(servedProbe.result(), QSize(540, 960));
}
