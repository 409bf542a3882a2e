// The content store against a scripted peer, for answers the stand-in
// service never gives: refusals without a readable body, 401 on an upload,
// wrong 2xx bodies, deletion flags, and a dropped first connection.

#include "AwaitTask.h"
#include "ScriptedHttpPeer.h"
#include "Service/APIClient.h"
#include "Service/ContentStore.h"
#include "Service/HttpTransfer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Answer = ScriptedHttpPeer::Answer;

class ContentStorePeerTest : public ::testing::Test {
protected:
    void start(ScriptedHttpPeer::Responder respond) {
        peer = std::make_unique<ScriptedHttpPeer>(std::move(respond));
        APIClient::Timing timing;
        timing.timeout = std::chrono::milliseconds(5000);
        timing.retryDelay = std::chrono::milliseconds(20);
        client = std::make_unique<APIClient>(QUrl(peer->origin() + QStringLiteral("/api/v1")), timing);
        store = std::make_unique<ContentStore>(ContentStore::Options{
            .client = client.get(), .token = [] { return std::optional<QString>(QStringLiteral("token")); },
            .uploadRetryDelay = std::chrono::milliseconds(300)});
    }

    static Answer reply(int status, const QByteArray& body, const QByteArray& type = "application/json") {
        return ScriptedHttpPeer::reply(status, body, type);
    }

    template <typename T>
    static std::optional<APIError> apiErrorOf(QCoro::Task<T>&& task) {
        try {
            awaitTask(std::move(task));
        } catch (const APIError& error) {
            return error;
        }
        return std::nullopt;
    }

    std::unique_ptr<ScriptedHttpPeer> peer;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<ContentStore> store;
};

}  // namespace

// A refused raw upload shows the service's "error" text, or the upload's
// own fallback, always as a server error without a code (401 included).
TEST_F(ContentStorePeerTest, UploadRefusals) {
    const struct {
        const char* name;
        int status;
        QByteArray body;
        QByteArray type;
    } answers[] = {
        {"422 with error", 422, R"({"error":"Bad rows.","code":"x"})", "application/json"},
        {"401 with error", 401, R"({"error":"Bad rows."})", "application/json"},
        {"400 empty", 400, "", "application/json"},
        {"500 not JSON", 500, "<html>oops</html>", "text/html"},
        {"413 error not text", 413, R"({"error":7})", "application/json"},
    };
    using Upload = std::function<QCoro::Task<void>(ContentStore&)>;
    const struct {
        const char* name;
        Upload upload;
        const char* fallback;
    } uploads[] = {
        {"filter", [](ContentStore& s) -> QCoro::Task<void> { co_await s.uploadFilter("a b", "x"); },
         "That doesn't look like a valid .cube LUT file."},
        {"stickers", [](ContentStore& s) -> QCoro::Task<void> { co_await s.uploadStickerZip("s", "PK"); },
         "Couldn't extract that ZIP file."},
        {"attract", [](ContentStore& s) -> QCoro::Task<void> { co_await s.uploadAttractScreenAsset("a", QByteArray("x"), "video/mp4"); },
         "Couldn't upload that file."},
    };
    for (const auto& answer : answers) {
        start([&answer](const ScriptedHttpPeer::Request&) { return reply(answer.status, answer.body, answer.type); });
        for (const auto& upload : uploads) {
            SCOPED_TRACE(std::string(answer.name) + ", " + upload.name);
            const std::optional<APIError> error = apiErrorOf(upload.upload(*store));
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->kind(), APIError::Kind::server);
            EXPECT_FALSE(error->code().has_value());
            const bool hasText = answer.body.contains("\"Bad rows.\"");
            EXPECT_EQ(error->errorDescription(), hasText ? QStringLiteral("Bad rows.") : QString::fromUtf8(upload.fallback));
        }
    }
    // What was sent: the bytes as they are, the content type, the name as one query item.
    start([](const ScriptedHttpPeer::Request&) { return reply(400, ""); });
    apiErrorOf(store->uploadFilter(QStringLiteral("C+ Film & co=1#x%"), "LUT"));
    ASSERT_EQ(peer->requests().size(), 1);
    const auto& sent = peer->requests().first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.headers.value("content-type"), "text/plain");
    EXPECT_EQ(sent.headers.value("authorization"), "Bearer token");
    EXPECT_EQ(sent.body, "LUT");
    const QUrlQuery query(QUrl(QString::fromUtf8(sent.target)).query());
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 1);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), "C+ Film & co=1#x%");
}

// A 2xx upload answer that is not the record throws the decoding error
// itself; deletions accept "ok" false and refuse a body without "ok".
TEST_F(ContentStorePeerTest, AnswerBodies) {
    start([](const ScriptedHttpPeer::Request&) { return reply(201, R"({"filter":{"id":"f"}})"); });
    EXPECT_THROW(awaitTask(store->uploadFilter("a", "x")), DecodingError);

    start([](const ScriptedHttpPeer::Request&) { return reply(200, R"({"ok":false})"); });
    EXPECT_NO_THROW(awaitTask(store->deleteFilter("f")));
    EXPECT_NO_THROW(awaitTask(store->deleteStickerSet("s")));
    EXPECT_NO_THROW(awaitTask(store->deleteAttractScreen("a")));

    start([](const ScriptedHttpPeer::Request&) { return reply(200, R"({"deleted":true})"); });
    const std::optional<APIError> noOk = apiErrorOf(store->deleteTemplate("t"));
    ASSERT_TRUE(noOk.has_value());
    EXPECT_EQ(noOk->errorDescription(), "Something went wrong reading the server's response.");

    start([](const ScriptedHttpPeer::Request&) { return reply(200, R"({"ok":true})"); });
    const std::optional<APIError> rename = apiErrorOf(store->renameFilter("f", "n"));
    ASSERT_TRUE(rename.has_value());
    EXPECT_EQ(rename->kind(), APIError::Kind::decoding);
}

// The first connection drops: the upload is sent again and its answer used.
TEST_F(ContentStorePeerTest, DroppedFirstConnectionIsRetried) {
    int seen = 0;
    start([&seen](const ScriptedHttpPeer::Request&) {
        ++seen;
        if (seen == 1) return Answer{ScriptedHttpPeer::Action::drop, {}, 0};
        return reply(200, R"({"url":"https://x/m.mp4","kind":"video"})");
    });
    // A movie goes from its file, opened again for the second send.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("clip.mp4"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("movie bytes");
    file.close();
    EXPECT_EQ(awaitTask(store->uploadAttractScreenAsset("a", UploadBody::file(path), "video/mp4")), "https://x/m.mp4");
    EXPECT_GE(peer->requests().size(), 2);
    for (const auto& request : peer->requests()) {
        EXPECT_EQ(request.body, "movie bytes");
        EXPECT_EQ(request.headers.value("content-type"), "video/mp4");
    }

    // Nothing ever answers: the transport error itself.
    start([](const ScriptedHttpPeer::Request&) { return Answer{ScriptedHttpPeer::Action::drop, {}, 0}; });
    EXPECT_THROW(awaitTask(store->uploadStickerZip("s", "PK")), TransportError);
}
