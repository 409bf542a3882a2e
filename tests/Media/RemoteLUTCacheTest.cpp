/*
 * Exercises a cache of LUT texts by address, first against a scripted peer and finally against the
 * demo service. A text is downloaded once, shared by callers that overlap and kept only when the
 * answer was good. A parsed table can be stored beside a cached text, so that the parsing is not
 * repeated. Log checks note the log's end before the action and look only at what was added after
 * it. The last test carries a downloaded text through the parser and onto a picture.
 */
#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "EffectTests.h"
#include "Media/ColorFilterProcessor.h"
#include "Media/CubeLUTParser.h"
#include "Media/RemoteLUTCache.h"
#include "ScriptedHttpPeer.h"

#include <QJsonArray>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace {

using OptionalBytes = std::optional<QByteArray>;

}  // namespace

TEST(RemoteLUTCache, ConcurrentRequestsShareOneDownloadAndLaterOnesComeFromMemory) {
    const QByteArray cube = EffectTests::identityCube(2);
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(200, cube, "text/plain"); });
    QNetworkAccessManager network;
    // The cache gets a pointer to the manager, so the manager is declared first and destroyed
    // last.
    RemoteLUTCache cache(&network);
    const QString url = peer.origin() + QStringLiteral("/luts/film.cube");

    QCoro::Task<OptionalBytes> first = cache.cubeData(url);
    // Both calls are made before either is awaited; awaiting the first at once would test only the
    // hit from memory.
    QCoro::Task<OptionalBytes> second = cache.cubeData(url);
    EXPECT_EQ(awaitTask(std::move(first)), cube);
    EXPECT_EQ(awaitTask(std::move(second)), cube);
    EXPECT_EQ(peer.requests().size(), 1);
    EXPECT_TRUE(cache.isCached(url));

    EXPECT_EQ(awaitTask(cache.cubeData(url)), cube);
    EXPECT_EQ(peer.requests().size(), 1);
    // The text exactly as given is the key: another spelling downloads again.
    EXPECT_EQ(awaitTask(cache.cubeData(url + QStringLiteral("?v=2"))), cube);
    EXPECT_EQ(peer.requests().size(), 2);
}

TEST(RemoteLUTCache, AParsedTableIsKeptOnlyBesideACachedTextAndANullOneMeansNoTable) {
    const QByteArray cube = EffectTests::identityCube(2);
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(200, cube, "text/plain"); });
    QNetworkAccessManager network;
    RemoteLUTCache cache(&network);
    const QString url = peer.origin() + QStringLiteral("/luts/film.cube");
    const QString broken = peer.origin() + QStringLiteral("/luts/broken.cube");
    // Parsed outside the cache, so the test holds a pointer of its own to compare with later.
    const std::shared_ptr<const ColorCube> table = ColorFilterProcessor::parsedCube(cube);
    ASSERT_TRUE(table);

    // Before its text is cached a table is not kept: it could belong to
    // another text than the one the address gives later.
    cache.keepParsedTable(url, table);
    // The outer optional tells whether anything was kept. It has three outcomes: empty for nothing
    // known, a null pointer for a text that holds no table, and otherwise the table.
    EXPECT_FALSE(cache.parsedTable(url).has_value());

    ASSERT_EQ(awaitTask(cache.cubeData(url)), cube);
    EXPECT_FALSE(cache.parsedTable(url).has_value()) << "nothing parsed yet";
    cache.keepParsedTable(url, table);
    ASSERT_TRUE(cache.parsedTable(url).has_value());
    EXPECT_EQ(cache.parsedTable(url)->get(), table.get()) << "the same table, not a copy";

    ASSERT_EQ(awaitTask(cache.cubeData(broken)), cube);
    // The peer serves a valid cube here as well. It is the null stored by this call that marks the
    // address, which shows that the cache keeps the caller's verdict without judging the text
    // itself.
    cache.keepParsedTable(broken, nullptr);
    ASSERT_TRUE(cache.parsedTable(broken).has_value()) << "a text known to be no table is not parsed again";
    EXPECT_EQ(*cache.parsedTable(broken), nullptr);
    EXPECT_EQ(peer.requests().size(), 2);
}

TEST(RemoteLUTCache, AFailedAnswerIsLoggedAndNotCachedSoTheNextRequestTriesAgain) {
    // Captured by reference in the handler, so setting it to 200 later makes the same address
    // succeed.
    int status = 503;
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::reply(status, status == 200 ? QByteArray("LUT_3D_SIZE 2\n") : QByteArray("<html>busy</html>"),
                                       "text/html");
    });
    QNetworkAccessManager network;
    RemoteLUTCache cache(&network);
    const QString url = peer.origin() + QStringLiteral("/luts/busy.cube");
    const qint64 logStart = EffectTests::logEnd();

    EXPECT_EQ(awaitTask(cache.cubeData(url)), std::nullopt);
    EXPECT_FALSE(cache.isCached(url));
    EXPECT_TRUE(EffectTests::logSince(logStart).contains(
        QStringLiteral("DEBUG: RemoteLUTCache failed to load %1: HTTP status 503").arg(url).toUtf8()));

    status = 200;
    // One header line is no complete cube, and it arrives labelled text/html, yet it comes back
    // unchanged: cubeData() hands over the bytes and leaves judging them to the parser.
    EXPECT_EQ(awaitTask(cache.cubeData(url)), QByteArray("LUT_3D_SIZE 2\n"));
    EXPECT_EQ(peer.requests().size(), 2);
}

TEST(RemoteLUTCache, AnAnswerOverSixtyFourMebibytesIsRefused) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) {
        // The header announces 1,073,741,824 bytes, sixteen times the limit, but only 21 bytes of
        // body follow. The refusal must therefore rest on the announced length, since the received
        // bytes never come near 64 MiB.
        return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::keep,
                                        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 1073741824\r\n\r\n"
                                        "LUT_3D_SIZE 65\n0 0 0\n"};
    });
    QNetworkAccessManager network;
    RemoteLUTCache cache(&network);
    const QString url = peer.origin() + QStringLiteral("/huge.cube");
    const qint64 logStart = EffectTests::logEnd();
    EXPECT_EQ(awaitTask(cache.cubeData(url)), std::nullopt);
    EXPECT_FALSE(cache.isCached(url));
    EXPECT_TRUE(EffectTests::logSince(logStart).contains("larger than 64 MiB"));
}

TEST(RemoteLUTCache, TextsThatAreNoWebAddressGiveNothingWithoutARequestOrALogLine) {
    QNetworkAccessManager network;
    RemoteLUTCache cache(&network);
    const qint64 logStart = EffectTests::logEnd();
    // The list covers an empty text, one with spaces, two schemes other than HTTP and a path
    // without scheme or host.
    for (const QString& text : {QString(), QStringLiteral("not a url"), QStringLiteral("file:///etc/passwd"),
                                QStringLiteral("ftp://example.com/a.cube"), QStringLiteral("/media/a.cube")}) {
        EXPECT_EQ(awaitTask(cache.cubeData(text)), std::nullopt) << text.toStdString();
        EXPECT_FALSE(cache.isCached(text));
    }
    // Nothing at all may be added to the log, which is stricter than searching for a failure line.
    EXPECT_TRUE(EffectTests::logSince(logStart).isEmpty());
}

TEST(RemoteLUTCache, TheDemoServiceHostsACubeTheBoothCanApply) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true});
    ASSERT_TRUE(service.isRunning());
    const QString token = service.signInDemoDevice();
    const QJsonArray events = service.send("GET", QStringLiteral("device/events"), {}, token)
                                  .json()
                                  .value(QStringLiteral("events"))
                                  .toArray();
    // first() below must not be called on an empty list, so the test stops here if there are no
    // events.
    ASSERT_FALSE(events.isEmpty());
    QString cubeUrl;
    QStringList keys;
    for (const QJsonValue& filter : events.first().toObject().value(QStringLiteral("filters")).toArray()) {
        const QJsonObject record = filter.toObject();
        // If no filter has this id, cubeUrl stays empty and the check of its start below fails.
        if (record.value(QStringLiteral("id")).toString() == QLatin1String("flt_demo_warm_cube"))
            cubeUrl = record.value(QStringLiteral("cubeUrl")).toString();
        if (record.contains(QStringLiteral("builtinKey"))) keys.append(record.value(QStringLiteral("builtinKey")).toString());
    }
    EXPECT_TRUE(keys.contains(QStringLiteral("mono"))) << keys.join(' ').toStdString();
    ASSERT_TRUE(cubeUrl.startsWith(service.origin() + QStringLiteral("/media/"))) << cubeUrl.toStdString();

    QNetworkAccessManager network;
    RemoteLUTCache cache(&network);
    const OptionalBytes text = awaitTask(cache.cubeData(cubeUrl));
    ASSERT_TRUE(text.has_value());
    const std::optional<CubeLUTParser::Cube> cube = CubeLUTParser::parse(*text);
    ASSERT_TRUE(cube.has_value());
    // 17 steps per axis make 17 x 17 x 17 = 4,913 colour entries.
    EXPECT_EQ(cube->size, 17);

    // The demo look warms: more red, less blue.
    const QImage grey = EffectTests::filled(QSize(16, 16), QColor(128, 128, 128));
    // applyCube() takes the downloaded text itself, not the cube parsed above, so it does its own
    // parsing or lookup.
    const std::optional<QImage> warm = ColorFilterProcessor::applyCube(*text, grey);
    ASSERT_TRUE(warm.has_value());
    EXPECT_GT(warm->pixelColor(8, 8).red(), 128);
    EXPECT_LT(warm->pixelColor(8, 8).blue(), 128);
}
