#include "Service/AiGenerationClient.h"

#include "AwaitTask.h"
#include "ScriptedHttpPeer.h"
#include "ServiceFixture.h"
#include "TestEnvironment.h"

#include "Platform/KeychainStore.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// This must be the same key the client reads. The keyring outlives a single test, so a token left
// under it would be found by the next one.
const QString aiTokenKey = QStringLiteral("deviceToken");

// Red grows from left to right and blue from top to bottom, with green fixed at 90. In a picture
// 2000 wide the last column has red 1999 * 255 / 2000 = 254. The result is a real JPEG that the
// service can decode, not just bytes with the right start.
QByteArray aiTestJpeg(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, qRgb(x * 255 / size.width(), 90, y * 255 / size.height()));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    EXPECT_TRUE(writer.write(image));
    return buffer.data();
}

// Waits for the result in the test's own event loop. The 20 second default leaves room for large
// uploads, and tests about time-outs pass a shorter one.
AiGenerationResult generateAt(const QString& apiBase, const QString& event, const QString& prompt, const QByteArray& photo,
                              std::chrono::milliseconds timeout = std::chrono::milliseconds(20000)) {
    return awaitTask(AiGenerationClient::generate(event, prompt, photo, AiGenerationOptions{QUrl(apiBase), timeout}));
}

// Used only in failure messages. The error is read whenever the result didn't succeed, so a failed
// result must carry one.
std::string describe(const AiGenerationResult& result) {
    if (result.succeeded()) return "success with " + std::to_string(result.imageData->size()) + " bytes";
    return "failure " + std::to_string(int(result.error->kind())) + ": " + result.error->errorDescription().toStdString();
}

}  // namespace

TEST(AiGenerationError, SentencesAndTheErrorBody) {
    EXPECT_EQ(AiGenerationError::unauthorized().errorDescription(),
              QStringLiteral("You've been signed out. Please sign in again."));
    EXPECT_EQ(AiGenerationError::network().errorDescription(),
              QStringLiteral("Couldn't reach the server. Check your connection and try again."));
    EXPECT_EQ(AiGenerationError::server(QStringLiteral("Model overloaded")).errorDescription(),
              QStringLiteral("Model overloaded"));

    const struct {
        const char* body;
        // No value means the body has no usable error text; an empty text is a value of its own.
        // So {"error":""} decodes, while a number, an array or HTML does not.
        std::optional<QString> error;
    } bodies[] = {
        {R"({"error":"Model overloaded"})", QStringLiteral("Model overloaded")},
        {R"({"error":"Busy","code":42,"retry":true})", QStringLiteral("Busy")},   // other members ignored
        {R"({"error":""})", QString()},
        {R"({"error":5})", std::nullopt},
        {R"({"message":"no error member"})", std::nullopt},
        {R"(["error"])", std::nullopt},
        {"<html>503</html>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : bodies) {
        const auto decoded = AiGenerationErrorResponse::decode(QByteArray(c.body));
        // Presence is compared first. The texts are then read only when both sides have one, so a
        // mismatch is reported without touching an empty optional.
        EXPECT_EQ(decoded.has_value(), c.error.has_value()) << c.body;
        if (decoded && c.error) {
            EXPECT_EQ(decoded->error, *c.error) << c.body;
        }
    }
}

// Both ids go into the path as single encoded segments, so "a/b?c#d" becomes a%2Fb%3Fc%23d and
// can't add a segment, a query or a fragment.
TEST(AiGenerationClient, IdsAreOneSegmentEach) {
    EXPECT_EQ(AiGenerationClient::path(QStringLiteral("evt 1"), QStringLiteral("a/b?c#d")),
              QStringLiteral("device/events/evt%201/ai-prompts/a%2Fb%3Fc%23d/generate"));
    // Three dots are an ordinary name in a path; only one or two have a special meaning.
    EXPECT_EQ(AiGenerationClient::path(QStringLiteral("..."), QStringLiteral("p")),
              QStringLiteral("device/events/.../ai-prompts/p/generate"));
    // These can't be made harmless by encoding: an empty id drops out of the path, and dot
    // segments are resolved away. The path is therefore refused altogether, in either position.
    for (const char* unsafe : {"", ".", ".."}) {
        EXPECT_FALSE(AiGenerationClient::path(QString::fromLatin1(unsafe), QStringLiteral("p"))) << unsafe;
        EXPECT_FALSE(AiGenerationClient::path(QStringLiteral("e"), QString::fromLatin1(unsafe))) << unsafe;
    }
}

// Against the stand-in service over HTTPS, the device's token in the keyring.
class AiGenerationServiceTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // A skip or a fatal failure inside the base's SetUp returns only from that function.
        // Without this check the code would go on to use a token that was never issued.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(KeychainStore::set(token, aiTokenKey));
    }
    // The token goes first, then the service it belongs to. This also runs after a failed test, so
    // the keyring doesn't keep the entry.
    void TearDown() override {
        KeychainStore::remove(aiTokenKey);
        ServiceTest::TearDown();
    }
    AiGenerationResult generate(const QString& event, const QString& prompt, const QByteArray& photo) {
        return generateAt(service->apiBase(), event, prompt, photo);
    }
};

TEST_F(AiGenerationServiceTest, AStyledPictureComesBackForTheEventsStyle) {
    const AiGenerationResult result =
        generate(QStringLiteral("demo-ipad"), QStringLiteral("ai_renaissance"), aiTestJpeg(QSize(2000, 1500)));
    ASSERT_TRUE(result.succeeded()) << describe(result);
    const QImage picture = QImage::fromData(*result.imageData, "JPEG");
    ASSERT_FALSE(picture.isNull());
    // The service reduces the picture and keeps its shape: 2000 x 1500 becomes 1536 wide and 1500
    // * 1536 / 2000 = 1152 high.
    EXPECT_EQ(picture.size(), QSize(1536, 1152));
    // A warm tone everywhere: red over green over blue.
    const QRgb corner = picture.pixel(picture.width() - 10, 10);
    EXPECT_GE(qRed(corner), qGreen(corner));
    EXPECT_GE(qGreen(corner), qBlue(corner));
}

// Whatever the cause, a refusal keeps the server kind and carries a sentence fit to show a guest.
// The text is the service's own where it sent one, and otherwise the general sentence with the
// status.
TEST_F(AiGenerationServiceTest, TheServicesRefusalsBecomeGuestSentences) {
    const QByteArray photo = aiTestJpeg(QSize(320, 240));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");
    }
    // Starts as a good JPEG and is then padded to 20 * 1024 * 1024 = 20,971,520 bytes, so its size
    // is the reason it is turned away and not its first bytes.
    QByteArray huge = photo;
    huge.resize(20 * 1024 * 1024, 'x');

    // The id with "/../" in it is sent as one encoded segment, so it names an unknown event and
    // doesn't resolve to demo-ipad. The bare ".." can't be encoded that way and gets the client's
    // own sentence. The PNG and the broken JPEG differ on purpose: one is the wrong format, the
    // other has the right start but can't be read.
    const struct {
        const char* event;
        const char* prompt;
        QByteArray body;
        QString sentence;
    } cases[] = {
        {"no-such-event", "ai_renaissance", photo, QStringLiteral("Event not found.")},
        {"demo-ipad/../demo-ipad", "ai_renaissance", photo, QStringLiteral("Event not found.")},
        {"demo-ipad", "no-such-style", photo, QStringLiteral("AI prompt not found.")},
        {"demo-ipad", "ai_renaissance", png, QStringLiteral("Send the photo as a JPEG image.")},
        {"demo-ipad", "ai_renaissance", QByteArray("\xff\xd8\xff not really"),
         QStringLiteral("The photo could not be read as a JPEG image.")},
        {"demo-ipad", "ai_renaissance", huge, QStringLiteral("The request body is too large.")},
        {"demo-hands-free", "ai_demo_busy", photo,
         QStringLiteral("The AI studio is busy right now. Please try again in a minute.")},
        {"demo-hands-free", "ai_demo_offline", photo, QStringLiteral("AI photo generation failed (503).")},
        {"..", "ai_renaissance", photo, QStringLiteral("AI photos aren't available for this event.")},
    };
    for (const auto& c : cases) {
        const AiGenerationResult result =
            generate(QString::fromUtf8(c.event), QString::fromUtf8(c.prompt), c.body);
        ASSERT_FALSE(result.succeeded()) << c.event << " " << c.prompt;
        EXPECT_EQ(result.error->kind(), AiGenerationError::Kind::server) << c.event << " " << c.prompt;
        EXPECT_EQ(result.error->errorDescription(), c.sentence) << c.event << " " << c.prompt;
    }
}

// A held answer must not block the service, and a client that gives up must not harm it. The slow
// task is started but not awaited, and it advances whenever a later wait runs the event loop.
TEST_F(AiGenerationServiceTest, ASlowStyleAnswersLateWithoutHoldingOtherRequests) {
    const QByteArray photo = aiTestJpeg(QSize(320, 240));
    // The demo's slow style holds its answer back for four seconds.
    QCoro::Task<AiGenerationResult> slow = AiGenerationClient::generate(
        QStringLiteral("demo-hands-free"), QStringLiteral("ai_demo_slow"), photo,
        AiGenerationOptions{QUrl(service->apiBase()), std::chrono::milliseconds(30000)});
    // Meanwhile the service answers the event and a quick style.
    EXPECT_EQ(service->send("GET", QStringLiteral("device/events/demo-hands-free"), {}, token).status, 200);
    // Waiting for this one runs the event loop, so the slow request is on its way at the same
    // time.
    const AiGenerationResult quick = generate(QStringLiteral("demo-hands-free"), QStringLiteral("ai_renaissance"), photo);
    EXPECT_TRUE(quick.succeeded()) << describe(quick);
    // The quick answer must arrive within the slow one's four seconds. If the service handled
    // requests one after another, the slow task would already be finished here.
    EXPECT_FALSE(slow.isReady());
    const AiGenerationResult late = awaitTask(std::move(slow));
    ASSERT_TRUE(late.succeeded()) << describe(late);
    // A picture this small comes back at its own size, unlike the large one that was reduced to
    // 1536 across.
    EXPECT_EQ(QImage::fromData(*late.imageData, "JPEG").size(), QSize(320, 240));

    // A guest that stops waiting leaves nothing behind: the held answer is
    // dropped, and the service goes on answering.
    {
        // The limit of 500 ms ends the wait long before the four seconds are over, so the service
        // is left holding an answer for a client that has gone.
        QCoro::Task<AiGenerationResult> abandoned = AiGenerationClient::generate(
            QStringLiteral("demo-hands-free"), QStringLiteral("ai_demo_slow"), photo,
            AiGenerationOptions{QUrl(service->apiBase()), std::chrono::milliseconds(500)});
        const AiGenerationResult timedOut = awaitTask(std::move(abandoned));
        ASSERT_FALSE(timedOut.succeeded());
        EXPECT_EQ(timedOut.error->kind(), AiGenerationError::Kind::network);
    }
    QEventLoop wait;
    // The 500 ms already waited and these 4500 ms make 5 seconds, more than the four the answer is
    // held. The request after it therefore meets the service once the abandoned answer has come
    // due.
    QTimer::singleShot(4500, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_EQ(service->send("GET", QStringLiteral("device/events/demo-hands-free"), {}, token).status, 200);
}

// The client reports the refused token but doesn't delete it. Signing out is left to its caller,
// so one failed picture doesn't erase the stored sign-in.
TEST_F(AiGenerationServiceTest, ARefusedTokenSaysSignedOutAndStaysStored) {
    ASSERT_TRUE(KeychainStore::set(QStringLiteral("revoked-token"), aiTokenKey));
    const AiGenerationResult result =
        generate(QStringLiteral("demo-ipad"), QStringLiteral("ai_renaissance"), aiTestJpeg(QSize(64, 48)));
    ASSERT_FALSE(result.succeeded());
    EXPECT_EQ(result.error->kind(), AiGenerationError::Kind::unauthorized);
    EXPECT_EQ(KeychainStore::get(aiTokenKey), QStringLiteral("revoked-token"));
}

// Answers the stand-in has no reason to give, from a scripted peer.
class AiGenerationPeerTest : public ::testing::Test {
protected:
    // Without a secret store no token can be kept and every call would end as unauthorized, so the
    // tests are skipped instead of failing for the wrong reason.
    void SetUp() override {
        if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
        ASSERT_TRUE(KeychainStore::set(QStringLiteral("peer-token"), aiTokenKey));
    }
    void TearDown() override { KeychainStore::remove(aiTokenKey); }
};

// Each row pairs a raw answer with either the image bytes or the error expected from it. A 2xx
// counts as success whatever its content type, even with no bytes; a 401 always means signed out,
// and any other status is a server error. The redirect is not followed, so the 302 itself is the
// outcome.
TEST_F(AiGenerationPeerTest, EveryAnswerHasItsOutcome) {
    const QByteArray twentyMegabytes(20 * 1024 * 1024, 'z');
    const struct {
        ScriptedHttpPeer::Answer answer;
        std::optional<QByteArray> image;             // success with these bytes
        // Exactly one of this and the image is set in each row, and the checks at the end choose
        // their branch by that.
        std::optional<AiGenerationError> failure;
    } cases[] = {
        {ScriptedHttpPeer::reply(200, "PICTURE", "image/png"), QByteArray("PICTURE"), std::nullopt},
        {ScriptedHttpPeer::reply(200, "", "text/plain"), QByteArray(), std::nullopt},
        {ScriptedHttpPeer::reply(204, "", ""), QByteArray(), std::nullopt},
        {ScriptedHttpPeer::reply(200, twentyMegabytes, "image/jpeg"), twentyMegabytes, std::nullopt},
        {ScriptedHttpPeer::reply(401, R"({"error":"Token expired"})"), std::nullopt, AiGenerationError::unauthorized()},
        {ScriptedHttpPeer::reply(422, R"({"message":"bad photo","details":[]})"), std::nullopt,
         AiGenerationError::server(QStringLiteral("AI photo generation failed (422)."))},
        {ScriptedHttpPeer::reply(500, R"({"error":"Model overloaded","code":7})"), std::nullopt,
         AiGenerationError::server(QStringLiteral("Model overloaded"))},
        {ScriptedHttpPeer::reply(503, "<html><body>Down</body></html>", "text/html"), std::nullopt,
         AiGenerationError::server(QStringLiteral("AI photo generation failed (503)."))},
        {ScriptedHttpPeer::reply(302, "", "text/plain", {{"Location", "https://elsewhere.example/"}}), std::nullopt,
         AiGenerationError::server(QStringLiteral("AI photo generation failed (302)."))},
        {{ScriptedHttpPeer::Action::drop, {}}, std::nullopt, AiGenerationError::network()},
    };
    for (const auto& c : cases) {
        // One peer per row keeps the request counts apart. The handler refers to the row, which
        // outlives the peer.
        ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) { return c.answer; });
        const AiGenerationResult result = generateAt(peer.origin() + QStringLiteral("/api/v1"), QStringLiteral("evt/1"),
                                                     QStringLiteral("style 2"), QByteArray("\xff\xd8\xff jpeg bytes"));
        // The first 40 bytes of the answer are enough to name the row by its status line. For the
        // dropped connection there are none, so its label is empty.
        const std::string label = c.answer.raw.left(40).toStdString();
        // Qt's HTTP layer sends a request once more by itself when the
        // connection closes before a single byte of answer; nothing else
        // repeats it.
        const bool dropped = c.answer.action == ScriptedHttpPeer::Action::drop;
        // This has to be a fatal check, because the first request is read just below.
        ASSERT_GE(peer.requests().size(), 1) << label;
        ASSERT_LE(peer.requests().size(), dropped ? 2 : 1) << label;
        const ScriptedHttpPeer::Request& sent = peer.requests().first();
        EXPECT_EQ(sent.method, "POST");
        // The ids "evt/1" and "style 2" arrive encoded, so the slash adds no segment and the space
        // doesn't break the request line.
        EXPECT_EQ(sent.target, "/api/v1/device/events/evt%2F1/ai-prompts/style%202/generate");
        EXPECT_EQ(sent.headers.value("authorization"), "Bearer peer-token");
        EXPECT_EQ(sent.headers.value("content-type"), "image/jpeg");
        // The bytes are not a complete JPEG, yet they arrive unchanged: the client doesn't inspect
        // or convert the photo and leaves judging it to the service.
        EXPECT_EQ(sent.body, QByteArray("\xff\xd8\xff jpeg bytes"));
        if (c.image) {
            ASSERT_TRUE(result.succeeded()) << label << ": " << describe(result);
            EXPECT_EQ(*result.imageData, *c.image) << label;
        } else {
            ASSERT_FALSE(result.succeeded()) << label;
            // Compares the whole error and not just its kind, so a wrong sentence fails too.
            EXPECT_EQ(*result.error, *c.failure) << label << ": " << describe(result);
        }
    }
}

// To a guest a silent service and an absent one look the same, so both give the network kind. The
// first needs the 300 ms limit to end at all.
TEST_F(AiGenerationPeerTest, NoAnswerInTimeAndNoServiceAreNetworkFailures) {
    ScriptedHttpPeer silent([](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::silent, {}};
    });
    AiGenerationResult result = generateAt(silent.origin() + QStringLiteral("/api/v1"), QStringLiteral("e"),
                                           QStringLiteral("p"), QByteArray("\xff\xd8\xff"), std::chrono::milliseconds(300));
    ASSERT_FALSE(result.succeeded());
    EXPECT_EQ(result.error->kind(), AiGenerationError::Kind::network);

    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        // The port was free a moment ago and its listener closes with the block, so a connection
        // to it finds nobody.
        closedPort = probe.serverPort();
    }
    result = generateAt(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(closedPort), QStringLiteral("e"),
                        QStringLiteral("p"), QByteArray("\xff\xd8\xff"));
    ASSERT_FALSE(result.succeeded());
    EXPECT_EQ(result.error->kind(), AiGenerationError::Kind::network);
}

TEST_F(AiGenerationPeerTest, NothingIsSentWithoutATokenOrWithAnUnsafeId) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(200, "x"); });
    const QString base = peer.origin() + QStringLiteral("/api/v1");

    // The token is still stored at this point, so the id alone must cause the refusal.
    AiGenerationResult result = generateAt(base, QStringLiteral(".."), QStringLiteral("p"), QByteArray("\xff\xd8\xff"));
    ASSERT_FALSE(result.succeeded());
    EXPECT_EQ(*result.error, AiGenerationError::server(QStringLiteral("AI photos aren't available for this event.")));

    // Now the id is fine and the token is gone, which leaves the missing token as the only reason
    // to stop.
    KeychainStore::remove(aiTokenKey);
    result = generateAt(base, QStringLiteral("e"), QStringLiteral("p"), QByteArray("\xff\xd8\xff"));
    ASSERT_FALSE(result.succeeded());
    EXPECT_EQ(result.error->kind(), AiGenerationError::Kind::unauthorized);
    // Neither call may even open a connection, which is more than finding no complete request at
    // the peer.
    EXPECT_EQ(peer.connections(), 0);
}
