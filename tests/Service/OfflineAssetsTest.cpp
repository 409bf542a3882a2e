/*
 * Exercises the on-disk copies of media: which URLs may be copied, how the files are named, what
 * is stored beside the bytes, and how the network access manager and the prefetch use them. The
 * fixture sets the service origin to a loopback port with no listener, so media() URLs are
 * cacheable but can't be fetched. Whatever is served therefore comes from a copy that the test
 * saved first, and a URL without a copy shows the failure path.
 */
#include "OfflineStoreFixture.h"

#include "Core/UserDefaults.h"
#include "Service/OfflineAssetNetworkAccessManager.h"
#include "Service/OfflineAssets.h"

#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// A loopback port that nothing listens on.
int closedPort() {
    // Port 0 lets the system pick a free one. The number is read before the server goes out of
    // scope and stops listening, so later connections to it are refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

class OfflineAssetsTest : public OfflineStoreTest {
protected:
    void SetUp() override {
        OfflineStoreTest::SetUp();
        port = closedPort();
        // The origin has to match what media() builds, scheme and port included, or the URLs in
        // these tests would not count as the service's own.
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"),
                                          QStringLiteral("https://127.0.0.1:%1").arg(port));
    }
    void TearDown() override {
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
        OfflineStoreTest::TearDown();
    }
    QUrl media(const QString& path) const { return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port).arg(path)); }

    // Replaces the description beside a saved copy so that a test can choose its age without
    // waiting. savedAt is in seconds since the epoch. A failed ASSERT here leaves only this
    // helper, not the test that called it.
    void writeDescription(const QUrl& url, double savedAt) {
        QFile file(OfflineAssets::descriptionFilePath(url));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"mime", "image/png"}, {"savedAt", savedAt}, {"url", url.toString()}})
                       .toJson(QJsonDocument::Compact));
    }

    int port = 0;
};

}  // namespace

TEST_F(OfflineAssetsTest, WhichURLsAreCopied) {
    // Overrides the loopback origin from SetUp for this test; TearDown removes the key whatever
    // its value.
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), QStringLiteral("https://app.booth.example"));
    UserDefaults::standard().setValue(QStringLiteral("serviceStorageDomainSuffix"), QStringLiteral(".media.example"));
    const struct {
        const char* url;
        bool cacheable;
    } cases[] = {
        {"https://app.booth.example/uploads/a.png", true},
        {"https://cdn.app.booth.example/x/B.JPG", true},
        {"https://bucket.media.example/v/clip.mp4?sig=1", true},
        {"https://app.booth.example/fonts/f.woff2", true},
        {"http://app.booth.example/uploads/a.png", false},
        {"https://other.example/a.png", false},
        {"https://evilapp.booth.example/a.png", false},
        {"https://app.booth.example/api/v1/a.png", false},
        {"https://app.booth.example/s/abc.png", false},
        {"https://app.booth.example/p/abc.png", false},
        {"https://app.booth.example/x/pab/events/a.png", false},
        {"https://app.booth.example/doc.pdf", false},
        {"https://app.booth.example/noextension", false},
    };
    // The rows change one thing at a time. The host must be the origin, a subdomain of it, or end
    // in the storage suffix; "evilapp.booth.example" ends in the same letters as the origin but
    // lacks the dot before them, so a bare suffix comparison would let it in. The API, /s/, /p/
    // and /x/pab/events/ paths are refused even with a .png ending, and the extension is read from
    // the path, so "clip.mp4?sig=1" still passes.
    for (const auto& c : cases)
        EXPECT_EQ(OfflineAssets::isCacheable(QUrl(QString::fromLatin1(c.url))), c.cacheable) << c.url;
    // TearDown removes only the origin, so the suffix has to go here or it would stay in the
    // settings for later tests.
    UserDefaults::standard().remove(QStringLiteral("serviceStorageDomainSuffix"));
}

TEST_F(OfflineAssetsTest, FileNamesComeFromTheDigestAndTheMediaExtensionList) {
    const struct {
        QString url;
        QString suffix;
    } cases[] = {
        {QStringLiteral("https://h.example/a/photo.PNG"), QStringLiteral(".png")},
        {QStringLiteral("https://h.example/a/clip.mov?x=1.exe"), QStringLiteral(".mov")},
        {QStringLiteral("https://h.example/a/page.php"), QStringLiteral(".")},
        {QStringLiteral("https://h.example/a/evil.png%2F..%2F..%2Fx"), QStringLiteral(".")},
        {QStringLiteral("https://h.example/a/noext"), QStringLiteral(".")},
    };
    for (const auto& c : cases) {
        const QUrl url(c.url);
        const QString path = OfflineAssets::bytesFilePath(url);
        // The file must sit directly in the store's folder. The row with "%2F..%2F" matters most:
        // once decoded, its path would climb out of the folder if any of it were used in the file
        // name.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(OfflineAssets::directory()).absoluteFilePath())
            << c.url.toStdString();
        // The name is the digest plus a lower-cased extension from the known list: "photo.PNG"
        // gives ".png", and "clip.mov?x=1.exe" gives ".mov" because the query is not looked at.
        // Anything else ends in a bare dot.
        EXPECT_EQ(QFileInfo(path).fileName(), OfflineAssets::name(url) + c.suffix) << c.url.toStdString();
        EXPECT_EQ(OfflineAssets::name(url).size(), 64);
    }
    // URLs that differ only in the query are two copies.
    EXPECT_NE(OfflineAssets::name(QUrl("https://h.example/a.png?v=1")),
              OfflineAssets::name(QUrl("https://h.example/a.png?v=2")));
}

TEST_F(OfflineAssetsTest, SaveAndLoadWithTheirDescription) {
    const QUrl url = media("/m/a.png");
    EXPECT_FALSE(OfflineAssets::isSaved(url));
    EXPECT_FALSE(OfflineAssets::load(url));
    OfflineAssets::save("PNGDATA", "image/png", url);
    ASSERT_TRUE(OfflineAssets::isSaved(url));
    const auto saved = OfflineAssets::load(url);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->data, "PNGDATA");
    EXPECT_EQ(saved->mimeType, "image/png");
    // The time is taken inside save(), so it can only be compared loosely; five seconds leaves
    // room for a slow machine.
    EXPECT_LE(saved->savedAt.secsTo(QDateTime::currentDateTimeUtc()), 5);

    // A bytes file without a usable description: generic type, always stale.
    QFile::remove(OfflineAssets::descriptionFilePath(url));
    // The bytes file alone is enough for a copy to exist. Losing the description costs only the
    // type and the age, and the age then reads as more than a day (86400 seconds), so the copy
    // counts as stale.
    EXPECT_EQ(OfflineAssets::load(url)->mimeType, "application/octet-stream");
    EXPECT_GT(OfflineAssets::load(url)->savedAt.secsTo(QDateTime::currentDateTimeUtc()), 86400);
    EXPECT_EQ(OfflineAssets::playableURL(url), QUrl::fromLocalFile(OfflineAssets::bytesFilePath(url)));
}

TEST_F(OfflineAssetsTest, TheAccessManagerTakesOnlyPlainGETsOfCacheableURLs) {
    using Op = QNetworkAccessManager::Operation;
    const QUrl cacheable = media("/m/a.png");
    // Each of the other requests differs from this one in a single header or attribute, so a
    // refusal below has just one possible cause.
    QNetworkRequest plain(cacheable);
    QNetworkRequest ranged(cacheable);
    // A range asks for part of a file, whereas a saved copy is served whole with status 200, so
    // such requests are left to the network.
    ranged.setRawHeader("Range", "bytes=0-10");
    QNetworkRequest marked(cacheable);
    marked.setRawHeader(OfflineAssets::plainHeader, "1");
    QNetworkRequest handled(cacheable);
    handled.setAttribute(OfflineAssetNetworkAccessManager::handledAttribute, true);
    EXPECT_TRUE(OfflineAssetNetworkAccessManager::canAnswer(plain, Op::GetOperation));
    EXPECT_FALSE(OfflineAssetNetworkAccessManager::canAnswer(plain, Op::HeadOperation));
    EXPECT_FALSE(OfflineAssetNetworkAccessManager::canAnswer(plain, Op::PostOperation));
    EXPECT_FALSE(OfflineAssetNetworkAccessManager::canAnswer(ranged, Op::GetOperation));
    EXPECT_FALSE(OfflineAssetNetworkAccessManager::canAnswer(marked, Op::GetOperation));
    EXPECT_FALSE(OfflineAssetNetworkAccessManager::canAnswer(handled, Op::GetOperation));
    EXPECT_FALSE(OfflineAssetNetworkAccessManager::canAnswer(QNetworkRequest(media("/api/v1/a.png")), Op::GetOperation));
}

TEST_F(OfflineAssetsTest, ServesTheSavedCopyWhileTheServiceIsDown) {
    const QUrl url = media("/m/frame.png");
    OfflineAssets::save("saved bytes", "image/png", url);
    OfflineAssetNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(url));
    QCoro::waitFor(qCoro(reply).waitForFinished());
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    // A copy has to look like a live answer to the caller: status, type and length are all filled
    // in. The length is 11 because "saved bytes" has eleven characters.
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(reply->rawHeader("Content-Type"), "image/png");
    EXPECT_EQ(reply->rawHeader("Content-Length"), "11");
    EXPECT_EQ(reply->readAll(), "saved bytes");
    delete reply;

    // Without a copy and without the service: the not-connected failure.
    QNetworkReply* missing = manager.get(QNetworkRequest(media("/m/none.png")));
    QCoro::waitFor(qCoro(missing).waitForFinished());
    // The caller gets this one error instead of the refused connection underneath, and the failed
    // attempt may not leave an empty copy behind.
    EXPECT_EQ(missing->error(), QNetworkReply::NetworkSessionFailedError);
    EXPECT_FALSE(OfflineAssets::isSaved(media("/m/none.png")));
    delete missing;
}

TEST_F(OfflineAssetsTest, PrefetchCountsWhatIsNotAvailable) {
    std::vector<std::pair<int, int>> calls;
    // An empty list ends at once with no failures and without a progress call, so a caller can't
    // wait for a first call to learn that it is done.
    EXPECT_EQ(QCoro::waitFor(OfflineAssets::prefetch({}, [&](int f, int t) { calls.push_back({f, t}); })), 0);
    EXPECT_TRUE(calls.empty());

    // 10 URLs, 7 with fresh copies, 3 with none and the service down.
    QList<QUrl> urls;
    for (int i = 0; i < 10; ++i) {
        const QUrl url = media(QStringLiteral("/m/%1.png").arg(i));
        // Saves 0, 1, 2, 4, 5, 7 and 8 and leaves out 3, 6 and 9; the second condition is there
        // because 0 is also divisible by 3.
        if (i % 3 != 0 || i == 0) OfflineAssets::save("x", "image/png", url);
        urls.append(url);
    }
    const int failed = QCoro::waitFor(OfflineAssets::prefetch(urls, [&](int f, int t) { calls.push_back({f, t}); }));
    EXPECT_EQ(failed, 3);
    // Progress is reported once per URL whether it succeeded or not, so the last call reads 10 of
    // 10 although three failed.
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls.back(), std::make_pair(10, 10));

    // A stale copy whose refresh fails still counts as available.
    const QUrl stale = media("/m/stale.png");
    OfflineAssets::save("old", "image/png", stale);
    // One second more than a day makes the copy stale, so a refresh is tried and fails on the
    // closed port. The result stays 0 because the old bytes are still there.
    writeDescription(stale, double(QDateTime::currentSecsSinceEpoch() - 86401));
    EXPECT_EQ(QCoro::waitFor(OfflineAssets::prefetch({stale})), 0);
}
