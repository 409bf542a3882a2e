// The shared picture downloader against a scripted loopback peer (counted,
// slow, refused and dropped answers) and the stand-in service over HTTPS.

#include "AwaitTask.h"
#include "ScriptedHttpPeer.h"
#include "Fixtures.h"
#include "ServiceFixture.h"

#include "Core/DebugLog.h"
#include "Media/RemoteImageCache.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Computes the CRC-32 that PNG chunks carry, bit by bit and without a table, so that a changed
// header can be given a matching checksum.
quint32 imageCacheCrc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        // The cast to quint8 matters where char is signed: 0x89 would otherwise widen to
        // 0xFFFFFF89 and disturb the upper 24 bits.
        crc ^= quint8(c);
        // 0u - (crc & 1u) is a mask: all ones when the lowest bit is set, so the polynomial is
        // mixed in, and zero otherwise, which leaves a plain shift.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// A PNG whose header claims 65535 x 65535 pixels, with nothing behind it.
QByteArray hugeHeaderPng() {
    QByteArray png = Fixtures::pngBytes(QSize(4, 4), Qt::red);
    // Signature (8), IHDR length (4), "IHDR" (4), then width and height.
    qToBigEndian<quint32>(65535, png.data() + 16);
    // The claimed size would need 65535 x 65535 x 4 bytes, about 17 GB, once decoded.
    qToBigEndian<quint32>(65535, png.data() + 20);
    // The checksum covers the chunk type and its 13 data bytes, 17 from offset 12, and is stored
    // right behind them at 12 + 17 = 29. It must be computed after both sizes are written; a stale
    // one would let a decoder refuse the file for its checksum instead of its size.
    qToBigEndian<quint32>(imageCacheCrc32(png.mid(12, 17)), png.data() + 29);
    return png;
}

// Returns the whole log, including lines of earlier tests, so callers search for their own
// address. The flush comes first so that lines just written are found. A file that cannot be
// opened gives an empty array.
QByteArray imageCacheLog() {
    DebugLog::flush();
    QFile file(DebugLog::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Requests the peer saw for one path.
qsizetype requestsFor(const ScriptedHttpPeer& peer, const QByteArray& path) {
    qsizetype count = 0;
    // The comparison adds 1 or 0. The target must match exactly, so a query string would make it
    // another path.
    for (const ScriptedHttpPeer::Request& request : peer.requests()) count += request.target == path;
    return count;
}

}  // namespace

TEST(RemoteImageCache, FiftyConcurrentCallersShareOneSlowRequest) {
    const QByteArray png = Fixtures::pngBytes(QSize(40, 30), Qt::blue);
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) {
        ScriptedHttpPeer::Answer answer = ScriptedHttpPeer::reply(200, png, "image/png");
        // The delay keeps the one transfer open while the other callers arrive.
        answer.delayMs = 300;
        return answer;
    });
    RemoteImageCache cache;
    const QString url = peer.origin() + QStringLiteral("/shared.png");

    std::vector<QCoro::Task<std::optional<QImage>>> callers;
    // A QCoro task runs up to its first suspension when called, so the transfer has begun before
    // anything is awaited and isLoading() can be checked right after the loop.
    for (int i = 0; i < 50; ++i) callers.push_back(cache.image(url));
    EXPECT_TRUE(cache.isLoading(url));
    for (auto& caller : callers) {
        // Tasks can be moved but not copied. The first await lets the event loop run until the
        // answer is there; the others then get their result from the same transfer.
        const std::optional<QImage> image = awaitTask(std::move(caller));
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->size(), QSize(40, 30));
        EXPECT_EQ(image->pixel(5, 5), QColor(Qt::blue).rgb());
    }
    EXPECT_EQ(peer.requests().size(), 1);
    EXPECT_FALSE(cache.isLoading(url));
    EXPECT_TRUE(cache.cachedImage(url).has_value());

    // Later callers are answered from memory.
    EXPECT_TRUE(awaitTask(cache.image(url)).has_value());
    EXPECT_EQ(peer.requests().size(), 1);
}

TEST(RemoteImageCache, ADownloadOutlivesTheCallersThatStartedIt) {
    const QByteArray png = Fixtures::pngBytes(QSize(8, 8), Qt::green);
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) {
        ScriptedHttpPeer::Answer answer = ScriptedHttpPeer::reply(200, png, "image/png");
        answer.delayMs = 200;
        return answer;
    });
    RemoteImageCache cache;
    const QString url = peer.origin() + QStringLiteral("/left-behind.png");
    { auto abandoned = cache.image(url); }   // the caller goes away at once
    // With the task gone there is nothing left to await, so the end of the transfer is seen by
    // polling isLoading(). The picture must still reach the cache, which a transfer tied to its
    // caller would not manage.
    ASSERT_TRUE(waitUntil([&] { return !cache.isLoading(url); }));
    EXPECT_TRUE(cache.cachedImage(url).has_value());
    EXPECT_EQ(peer.requests().size(), 1);
}

TEST(RemoteImageCache, AFailedTransferIsLoggedLeavesNothingAndIsTriedAgain) {
    // The peer's handler captures this flag by reference, so changing it later switches the same
    // address from dropped connections to a good answer.
    bool serverDown = true;
    const QByteArray png = Fixtures::pngBytes(QSize(6, 6), Qt::red);
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) {
        if (serverDown) return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::drop, {}};
        return ScriptedHttpPeer::reply(200, png, "image/png");
    });
    RemoteImageCache cache;
    const QString url = peer.origin() + QStringLiteral("/flaky.png");

    EXPECT_FALSE(awaitTask(cache.image(url)).has_value());
    EXPECT_FALSE(cache.isLoading(url));
    EXPECT_FALSE(cache.cachedImage(url).has_value());
    // The count is kept as a baseline because the number of failed attempts is not fixed: after
    // two of them the successful load below must bring the total to three.
    const qsizetype failedAttempts = peer.requests().size();   // Qt itself retries a dropped request once
    const QString log = QString::fromUtf8(imageCacheLog());
    // The line must name the address and go on with a reason after the colon; the reason's wording
    // is left open.
    EXPECT_TRUE(log.contains(QStringLiteral("DEBUG: RemoteImageCache failed to load ") + url + QStringLiteral(": ")))
        << log.toStdString();

    serverDown = false;
    const std::optional<QImage> image = awaitTask(cache.image(url));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(6, 6));
    EXPECT_EQ(peer.requests().size(), failedAttempts + 1);
}

TEST(RemoteImageCache, ATransferThatGetsNoAnswerEndsAtTheTimeOut) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::silent, {}};
    });
    // The short limit keeps the test quick. The peer never replies, so only this time-out can end
    // the await below, and it must end in an empty result and a log line.
    RemoteImageCache cache(RemoteImageCache::Options{.transferTimeoutMs = 300});
    const QString url = peer.origin() + QStringLiteral("/never.png");
    EXPECT_FALSE(awaitTask(cache.image(url)).has_value());
    EXPECT_TRUE(imageCacheLog().contains(("failed to load " + url).toUtf8()));
}

TEST(RemoteImageCache, BadAnswersAndAddressesGiveNothingQuietly) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request& request) {
        if (request.target == "/page.png") return ScriptedHttpPeer::reply(200, "<html>hello</html>", "text/html");
        if (request.target == "/missing.png")
            return ScriptedHttpPeer::reply(404, "<html><body>Not Found</body></html>", "text/html");
        // Status and type are fine here and the header is well formed, so the refusal has to come
        // from the picture's claimed size or its absent data.
        if (request.target == "/huge.png") return ScriptedHttpPeer::reply(200, hugeHeaderPng(), "image/png");
        if (request.target == "/empty.png") return ScriptedHttpPeer::reply(200, QByteArray(), "image/png");
        return ScriptedHttpPeer::reply(500, "no");
    });
    RemoteImageCache cache;
    struct Case {
        QString url;
        // Tells whether the address is good enough to cause one request; if not, it must be turned
        // down before the network is used.
        bool reachesPeer;
    };
    const Case cases[] = {
        {peer.origin() + QStringLiteral("/page.png"), true},
        {peer.origin() + QStringLiteral("/missing.png"), true},
        {peer.origin() + QStringLiteral("/huge.png"), true},
        {peer.origin() + QStringLiteral("/empty.png"), true},
        {peer.origin() + QStringLiteral("/with space.png"), false},
        {QStringLiteral("file:///etc/hostname"), false},
        {QStringLiteral("qrc:/qt-project.org/qmlcache/none.png"), false},
        {QStringLiteral("ftp://127.0.0.1/a.png"), false},
        {QStringLiteral("not a url"), false},
        {QString(), false},
    };
    for (const Case& c : cases) {
        // The peer counts over the whole test, so each case looks at the difference. Exactly one
        // request also means that a bad answer is not fetched again within the same call.
        const qsizetype before = peer.requests().size();
        EXPECT_FALSE(awaitTask(cache.image(c.url)).has_value()) << c.url.toStdString();
        EXPECT_EQ(peer.requests().size() - before, c.reachesPeer ? 1 : 0) << c.url.toStdString();
        EXPECT_FALSE(cache.isLoading(c.url));
    }
    // None of these is a transfer failure, so none is logged.
    const QByteArray log = imageCacheLog();
    for (const Case& c : cases) {
        // An empty address would leave just "failed to load " to search for, which matches failure
        // lines that other tests wrote to the same log.
        if (!c.url.isEmpty()) {
            EXPECT_FALSE(log.contains(("failed to load " + c.url).toUtf8())) << c.url.toStdString();
        }
    }
}

TEST(RemoteImageCache, PreloadingFetchesEachDistinctAddressOnceAndLeavesFailuresOut) {
    const QByteArray png = Fixtures::pngBytes(QSize(10, 20), Qt::yellow);
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request& request) {
        if (request.target == "/good.png") return ScriptedHttpPeer::reply(200, png, "image/png");
        return ScriptedHttpPeer::reply(404, "<html>gone</html>", "text/html");
    });
    RemoteImageCache cache;
    const QString good = peer.origin() + QStringLiteral("/good.png");
    const QString bad = peer.origin() + QStringLiteral("/bad.png");

    // The repeated address must not cost a second request, and the bad one is missing from the
    // result instead of standing there with a null picture. Three inputs thus give two requests
    // and one entry.
    const QHash<QString, QImage> images = awaitTask(cache.preloadedImages({good, bad, good}));
    EXPECT_EQ(images.keys(), QStringList{good});
    EXPECT_EQ(images.value(good).size(), QSize(10, 20));
    EXPECT_EQ(requestsFor(peer, "/good.png"), 1);
    EXPECT_EQ(requestsFor(peer, "/bad.png"), 1);

    const qsizetype before = peer.requests().size();
    // An empty list must still finish, with an empty result and no request.
    EXPECT_TRUE(awaitTask(cache.preloadedImages({})).isEmpty());
    EXPECT_EQ(peer.requests().size(), before);
}

TEST(RemoteImageCache, TheLeastRecentlyUsedPicturesGoWhenTheByteLimitIsPassed) {
    // Each picture is 100 x 100 x 4 = 40,000 bytes; the cache holds two.
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request& request) {
        return ScriptedHttpPeer::reply(200, Fixtures::pngBytes(QSize(100, 100), Qt::gray), "image/png");
    });
    // The limit counts decoded bytes, not the much smaller PNG files. Two pictures make 80,000 and
    // fit; a third would make 120,000, so one has to go.
    RemoteImageCache cache(RemoteImageCache::Options{.costLimit = 90'000});
    const QString a = peer.origin() + QStringLiteral("/a.png");
    const QString b = peer.origin() + QStringLiteral("/b.png");
    const QString c = peer.origin() + QStringLiteral("/c.png");
    ASSERT_TRUE(awaitTask(cache.image(a)).has_value());
    ASSERT_TRUE(awaitTask(cache.image(b)).has_value());
    // Answered from memory, yet it must renew a's place in the order. Without that, a would be the
    // oldest and would be dropped for c instead of b.
    ASSERT_TRUE(awaitTask(cache.image(a)).has_value());   // a is now the most recent
    ASSERT_TRUE(awaitTask(cache.image(c)).has_value());
    EXPECT_TRUE(cache.cachedImage(a).has_value());
    EXPECT_FALSE(cache.cachedImage(b).has_value());
    EXPECT_TRUE(cache.cachedImage(c).has_value());
    EXPECT_LE(cache.cachedCost(), 90'000);

    ASSERT_TRUE(awaitTask(cache.image(b)).has_value());   // fetched again
    EXPECT_EQ(requestsFor(peer, "/b.png"), 2);
    // a was asked for twice but downloaded once, which shows that the second call was a hit.
    EXPECT_EQ(requestsFor(peer, "/a.png"), 1);
}

using RemoteImageCacheServiceTest = ServiceTest;

TEST_F(RemoteImageCacheServiceTest, LoadsTheServicesMediaAndDemoPhotosOverHttps) {
    const auto event = service->send("GET", "device/events/demo-ipad", {}, token).json().value("event").toObject();
    const QString cover = event.value("coverImageUrl").toString();
    // Asserted first because a missing field would leave an empty string, and the load below would
    // then fail for a less obvious reason.
    ASSERT_TRUE(cover.startsWith(service->origin() + QStringLiteral("/media/"))) << cover.toStdString();
    QStringList demoPhotos;
    for (int i = 1; i <= 4; ++i) demoPhotos << service->origin() + QStringLiteral("/demo-photos/%1.jpg").arg(i);

    RemoteImageCache cache;
    const std::optional<QImage> coverImage = awaitTask(cache.image(cover));
    ASSERT_TRUE(coverImage.has_value());

    const QHash<QString, QImage> photos = awaitTask(cache.preloadedImages(demoPhotos));
    // All four must be there before the checks below: value() gives a null picture for a missing
    // address, which would only show up as a width of 0.
    ASSERT_EQ(photos.size(), 4);
    // The demo's covers are its photographs, at their own size.
    EXPECT_EQ(coverImage->size(), photos.value(demoPhotos[0]).size());
    for (const QString& url : demoPhotos) {
        EXPECT_GE(photos.value(url).width(), 1000) << url.toStdString();
        EXPECT_FALSE(photos.value(url).hasAlphaChannel());
    }
    // The four photos are different pictures.
    EXPECT_NE(photos.value(demoPhotos[0]), photos.value(demoPhotos[1]));
}
