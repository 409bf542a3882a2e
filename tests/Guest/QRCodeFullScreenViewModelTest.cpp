// The full-screen QR code's link search on both roads: against the stand-in
// service after real chunked uploads (the token in the real keyring), the
// local media server on "lo", and a scripted peer for the service's odd
// answers. Codes are read back with zxing and opened with curl.

#include "AwaitTask.h"
#include "PhoneClient.h"
#include "ScriptedHttpPeer.h"
#include "ServiceFixture.h"
#include "TestEnvironment.h"

#include "Core/DebugLog.h"
#include "Core/UserDefaults.h"
#include "Guest/QRCodeFullScreenViewModel.h"
#include "Platform/KeychainStore.h"
#include "Platform/WiFiAddress.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/UploadQueue.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

namespace {

using namespace std::chrono_literals;
using Model = QRCodeFullScreenViewModel;

const QString qrTokenKey = QString::fromLatin1(AuthService::tokenKey);

QRCodeFullScreenTiming quickQRTiming() {
    QRCodeFullScreenTiming timing;
    timing.openingDelay = 60ms;
    timing.offlinePoll = 10ms;
    timing.onlinePoll = 10ms;
    timing.localFallbackAfter = 120ms;   // the 13th pass, as with the real numbers
    return timing;
}

Model::PathCheck answeredPath(bool online) {
    return [online]() -> QCoro::Task<bool> { co_return online; };
}

// What a phone gets when it opens the link (curl trusts the stand-in's CA).
QByteArray openedOnPhone(const QString& link) {
    QTemporaryDir folder;
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("--silent"), QStringLiteral("--fail"), QStringLiteral("--cacert"),
                                         BoothServiceProcess::caCertificatePath(), QStringLiteral("--output"),
                                         folder.filePath("body"), link});
    waitUntil([&] { return curl.state() == QProcess::NotRunning; }, 30000);
    EXPECT_EQ(curl.exitCode(), 0) << link.toStdString();
    QFile body(folder.filePath("body"));
    return body.open(QIODevice::ReadOnly) ? body.readAll() : QByteArray();
}

QStringList qrLogLines() {
    DebugLog::flush();
    QFile file(DebugLog::filePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n').filter(QStringLiteral("QR link ready"));
}

void clearQRQueueFiles() {
    QFile::remove(UploadQueue::queueFileURL());
    QDir(BoothMedia::pendingUploadsDirectory()).removeRecursively();
}

QByteArray captureBytes(char fill, qsizetype size) { return QByteArray(size, fill); }

BoothMedia enqueueQRCapture(UploadQueue& queue, const QByteArray& bytes, const QString& event = "demo-ipad") {
    return queue.enqueue(bytes, "photo", "jpg", event, "session-1", QDateTime::currentDateTimeUtc(), true, false,
                         false, std::nullopt);
}

class QRCodeFullScreenTest : public ServiceTest {
protected:
    void SetUp() override {
        if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store for the device token";
        ServiceTest::SetUp();
        clearQRQueueFiles();
        UserDefaults::standard().setValue(QString::fromLatin1(WiFiAddress::interfaceDefaultsKey), QStringLiteral("lo"));
        client = std::make_unique<APIClient>(apiBase());
        UploadQueue::Timing timing;
        timing.wakeInterval = std::chrono::hours(1);
        queue = std::make_unique<UploadQueue>(client.get(), timing);
        localServer = std::make_unique<LocalMediaServer>();
        logLinesBefore = qrLogLines().size();
    }
    void TearDown() override {
        if (!service) return;   // skipped
        KeychainStore::remove(qrTokenKey);
        queue.reset();
        localServer.reset();
        clearQRQueueFiles();
        UserDefaults::standard().remove(QString::fromLatin1(WiFiAddress::interfaceDefaultsKey));
        ServiceTest::TearDown();
    }
    Model::Dependencies dependencies(bool online) {
        return {queue.get(), localServer.get(), answeredPath(online), quickQRTiming()};
    }
    // A capture whose upload has finished (the service gave its links).
    QUuid uploadedCapture(const QByteArray& bytes) {
        EXPECT_TRUE(KeychainStore::set(token, qrTokenKey));
        const BoothMedia media = enqueueQRCapture(*queue, bytes);
        awaitTask(queue->processQueue());
        EXPECT_TRUE(waitUntil([&] { return queue->status(media.id) == BoothMedia::Status::uploaded; }));
        return media.id;
    }
    // A capture waiting in the queue: without a device token nothing is sent.
    QUuid pendingCapture(const QByteArray& bytes) {
        KeychainStore::remove(qrTokenKey);
        const BoothMedia media = enqueueQRCapture(*queue, bytes);
        runEventLoopFor(50);
        EXPECT_EQ(queue->status(media.id), BoothMedia::Status::pending);
        return media.id;
    }
    QStringList newLogLines() const { return qrLogLines().mid(logLinesBefore); }

    std::unique_ptr<APIClient> client;
    std::unique_ptr<UploadQueue> queue;
    std::unique_ptr<LocalMediaServer> localServer;
    qsizetype logLinesBefore = 0;
};

}  // namespace

TEST(QRCodeFullScreenViewModel, TextsNameTheMediaWord) {
    const struct {
        const char* word;
        const char* title;
        const char* hint;
    } cases[] = {
        {"photo", "Scan to get your photos", "Point your phone camera at the code and your photos open right away."},
        {"GIF", "Scan to get your GIF", "Point your phone camera at the code and your GIF opens right away."},
        {"video", "Scan to get your video", "Point your phone camera at the code and your video opens right away."},
        {"Photo", "Scan to get your Photo", "Point your phone camera at the code and your Photo opens right away."},
    };
    Model model;
    for (const auto& c : cases) {
        model.setMediaWord(QString::fromUtf8(c.word));
        EXPECT_EQ(model.padQRTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(model.padQRHint(), QString::fromUtf8(c.hint));
    }
    EXPECT_EQ(model.waitingText(), QStringLiteral("Preparing your photo link…"));
}

TEST(QRCodeFullScreenViewModel, CardSideAndOrientation) {
    const struct {
        QSizeF size;
        bool landscape;
        double side;
    } cases[] = {
        {{1200, 800}, true, 360}, {{1000, 500}, true, 280}, {{700, 1000}, false, 460},
        {{800, 800}, false, 460}, {{500, 200}, true, 0},    {{150, 400}, false, 0},
    };
    Model model;
    for (const auto& c : cases) {
        model.setViewSize(c.size);
        EXPECT_EQ(model.isLandscape(), c.landscape) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(model.cardSide(), c.side) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(model.headSize(), c.landscape ? 40 : 50);
        EXPECT_EQ(model.pillWidth(), c.landscape ? 300 : 340);
    }
}

TEST_F(QRCodeFullScreenTest, OfflineTheLocalServerServesThePayloadAndTheCodeOpensIt) {
    const QByteArray photo = captureBytes('j', 300 * 1024);
    // Uploaded already, yet on this road the queue is never asked.
    const QUuid id = uploadedCapture(captureBytes('u', 1000));
    Model model(id, Model::Payload{photo, QStringLiteral("image/jpeg")}, QStringLiteral("photo"), dependencies(false));
    model.appear();
    ASSERT_TRUE(waitUntil([&] { return model.showsQRCode(); }));
    ASSERT_TRUE(model.resolvedURL());
    EXPECT_EQ(model.resolvedURL(), localServer->currentURL());
    EXPECT_EQ(model.resolvedURL()->host(), "127.0.0.1");
    EXPECT_FALSE(model.isSearching());

    const QString scanned = decodedQRText(model.qrImageValue());
    EXPECT_EQ(scanned, model.resolvedURL()->toString());
    EXPECT_EQ(openedOnPhone(scanned), photo);

    const QStringList lines = newLogLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QRegularExpression(QStringLiteral("DEBUG: QR link ready after \\d+ ms — 127\\.0\\.0\\.1$"))))
        << lines.first().toStdString();
}

TEST_F(QRCodeFullScreenTest, AServiceLinkKnownAtOnceShowsOnlyAfterTheOpeningDelay) {
    const QByteArray photo = captureBytes('s', 700 * 1024);
    const QUuid id = uploadedCapture(photo);
    ASSERT_TRUE(queue->shareURL(id));
    Model::Dependencies slowOpening = dependencies(true);
    slowOpening.timing.openingDelay = 300ms;
    Model model(id, Model::Payload{photo, QStringLiteral("image/jpeg")}, QStringLiteral("photo"), slowOpening);
    model.appear();
    // The first pass runs at once and finds the link, but the card still waits.
    ASSERT_EQ(model.resolvedURL(), QUrl(*queue->shareURL(id)));
    EXPECT_FALSE(model.hasFinishedOpening());
    EXPECT_FALSE(model.showsQRCode());
    ASSERT_TRUE(waitUntil([&] { return model.showsQRCode(); }));

    EXPECT_FALSE(localServer->port());   // the local server was never started
    const QString scanned = decodedQRText(model.qrImageValue());
    EXPECT_EQ(scanned, *queue->shareURL(id));
    EXPECT_EQ(openedOnPhone(scanned), photo);
    EXPECT_EQ(newLogLines().size(), 1);
}

TEST_F(QRCodeFullScreenTest, WithoutTheServiceLinkTheLocalLinkShowsUntilTheServiceLinkReplacesIt) {
    const QByteArray gif = captureBytes('g', 200 * 1024);
    const QUuid id = pendingCapture(gif);
    Model model(id, Model::Payload{gif, QStringLiteral("image/gif")}, QStringLiteral("GIF"), dependencies(true));
    model.appear();
    ASSERT_TRUE(waitUntil([&] { return model.resolvedURL().has_value(); }));
    EXPECT_EQ(model.resolvedURL(), localServer->currentURL());
    EXPECT_TRUE(model.isSearching());
    ASSERT_TRUE(waitUntil([&] { return model.showsQRCode(); }));
    EXPECT_EQ(openedOnPhone(decodedQRText(model.qrImageValue())), gif);

    // The upload finishes: the code switches to the service's link and the search ends.
    ASSERT_TRUE(KeychainStore::set(token, qrTokenKey));
    awaitTask(queue->processQueue());
    ASSERT_TRUE(waitUntil([&] { return !model.isSearching(); }));
    EXPECT_EQ(model.resolvedURL(), QUrl(*queue->shareURL(id)));
    EXPECT_EQ(decodedQRText(model.qrImageValue()), *queue->shareURL(id));
    EXPECT_EQ(newLogLines().size(), 1);
}

TEST_F(QRCodeFullScreenTest, OfflineWithoutAPayloadTheUploadQueueIsAwaited) {
    const QByteArray video = captureBytes('v', 50 * 1024);
    const QUuid id = pendingCapture(video);
    Model model(id, std::nullopt, QStringLiteral("video"), dependencies(false));
    model.appear();
    runEventLoopFor(200);
    EXPECT_FALSE(model.resolvedURL());   // the waiting face, no message
    EXPECT_FALSE(localServer->port());

    ASSERT_TRUE(KeychainStore::set(token, qrTokenKey));
    awaitTask(queue->processQueue());
    ASSERT_TRUE(waitUntil([&] { return model.showsQRCode(); }));
    EXPECT_EQ(model.resolvedURL(), QUrl(*queue->shareURL(id)));
    EXPECT_EQ(openedOnPhone(decodedQRText(model.qrImageValue())), video);
}

TEST_F(QRCodeFullScreenTest, LeavingEndsTheSearchAndLogsOnlyALinkThatWasShown) {
    // No payload and no upload: the online road waits; leaving logs nothing.
    {
        const QUuid id = pendingCapture(captureBytes('p', 100));
        Model model(id, std::nullopt, QStringLiteral("photo"), dependencies(false));
        model.appear();
        runEventLoopFor(200);
        EXPECT_FALSE(model.resolvedURL());
        EXPECT_FALSE(model.showsQRCode());
        EXPECT_TRUE(model.isSearching());
        EXPECT_FALSE(localServer->port());
        model.disappear();
        EXPECT_FALSE(model.isSearching());
        EXPECT_TRUE(model.hasFinishedOpening());
    }
    EXPECT_TRUE(newLogLines().isEmpty());

    // No local id: only the fallback gives a link; leaving while it shows logs it once.
    {
        Model model(std::nullopt, Model::Payload{QByteArray("v"), QStringLiteral("video/quicktime")},
                    QStringLiteral("video"), dependencies(true));
        model.appear();
        ASSERT_TRUE(waitUntil([&] { return model.resolvedURL().has_value(); }));
        EXPECT_TRUE(model.isSearching());
        model.disappear();
        model.appear();   // once only
        EXPECT_FALSE(model.isSearching());
    }
    const QStringList lines = newLogLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(" ms — 127.0.0.1"))) << lines.first().toStdString();
}

TEST(QRCodeFullScreenPeer, OnlyALinkThatReadsAsAWebURLCounts) {
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store for the device token";
    clearQRQueueFiles();
    const struct {
        const char* name;
        QJsonObject media;
        std::optional<QString> expected;
    } cases[] = {
        {"the share link wins",
         {{"id", "m1"}, {"url", "https://cdn.example/m1.jpg"}, {"shareUrl", "https://share.example/s/1"}},
         "https://share.example/s/1"},
        {"the media address without a share link",
         {{"id", "m2"}, {"url", "https://cdn.example/m2.jpg"}},
         "https://cdn.example/m2.jpg"},
        {"a share link that is no web URL is not replaced",
         {{"id", "m3"}, {"url", "https://cdn.example/m3.jpg"}, {"shareUrl", "javascript:alert(1)"}},
         std::nullopt},
        {"a media address that is a local file",
         {{"id", "m4"}, {"url", "file:///etc/passwd"}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) {
            return ScriptedHttpPeer::reply(200, QJsonDocument(QJsonObject{{"media", c.media}}).toJson());
        });
        APIClient peerClient(QUrl(peer.origin() + "/api/v1"));
        UploadQueue::Timing timing;
        timing.wakeInterval = std::chrono::hours(1);
        UploadQueue peerQueue(&peerClient, timing);
        ASSERT_TRUE(KeychainStore::set(QStringLiteral("peer-token"), qrTokenKey));
        const BoothMedia media = enqueueQRCapture(peerQueue, "x", "e1");
        ASSERT_TRUE(waitUntil([&] { return peerQueue.status(media.id) == BoothMedia::Status::uploaded; })) << c.name;

        LocalMediaServer unusedServer;
        Model model(media.id, std::nullopt, QStringLiteral("photo"),
                    {&peerQueue, &unusedServer, answeredPath(true), quickQRTiming()});
        model.appear();
        if (c.expected) {
            EXPECT_EQ(model.resolvedURL(), QUrl(*c.expected)) << c.name;
        } else {
            runEventLoopFor(100);   // several passes
            EXPECT_FALSE(model.resolvedURL()) << c.name;
            EXPECT_TRUE(model.isSearching()) << c.name;
        }
        model.disappear();
        EXPECT_FALSE(unusedServer.port()) << c.name;
        clearQRQueueFiles();
    }
    KeychainStore::remove(qrTokenKey);
}
