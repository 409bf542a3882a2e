// The content store against a scripted peer, for answers the stand-in
// service never gives: refusals without a readable body, 401 on an upload,
// wrong 2xx bodies, deletion flags, and a dropped first connection.

#include "AwaitTask.h"
#include "ScriptedHttpPeer.h"
#include "WaitUntil.h"
#include "Service/APIClient.h"
#include "Service/ContentStore.h"
#include "Service/HttpTransfer.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <exception>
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

// The first connection drops after the request went out: whatever sends it
// again, every send carries the movie read afresh from its file.
TEST_F(ContentStorePeerTest, ADroppedConnectionSendsTheMovieAgainFromItsFile) {
    int seen = 0;
    start([&seen](const ScriptedHttpPeer::Request&) {
        ++seen;
        if (seen == 1) return Answer{ScriptedHttpPeer::Action::drop, {}, 0};
        return reply(200, R"({"url":"https://x/m.mp4","kind":"video"})");
    });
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
}

namespace {

// A loopback port with nothing listening on it (a connection is refused).
quint16 unusedLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A call started now whose end a test waits for without blocking on it.
template <typename T>
struct RunningCall {
    explicit RunningCall(QCoro::Task<T> task) {
        [](QCoro::Task<T> inner, RunningCall* self) -> QCoro::Task<void> {
            try {
                if constexpr (std::is_void_v<T>) co_await std::move(inner);
                else self->value = co_await std::move(inner);
            } catch (...) {
                self->failure = std::current_exception();
            }
            self->ended = true;
        }(std::move(task), this);
    }
    bool ended = false;
    std::optional<T> value;
    std::exception_ptr failure;
};

// Whether a call's failure is a transport error marked cancelled.
bool endedCancelled(const std::exception_ptr& failure) {
    if (!failure) return false;
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError& error) {
        return error.transport().cancelled;
    } catch (...) {
        return false;
    }
}

}  // namespace

// The first send is dropped before any answer; the second, sent once the
// retry wait is over, gets one: each upload is sent exactly twice, at least
// the wait apart, with the same body, and the second answer is the result.
TEST_F(ContentStorePeerTest, AnUploadWhoseFirstSendFailsIsSentOnceMoreAfterTheWait) {
    QTemporaryDir folder;
    const QString moviePath = folder.filePath(QStringLiteral("clip.mp4"));
    QFile movie(moviePath);
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.write("movie bytes");
    movie.close();
    using Upload = std::function<QCoro::Task<QString>(ContentStore&)>;
    const struct {
        const char* name;
        Upload upload;
        QByteArray answer;
        QByteArray sentBody;
        QString result;
    } uploads[] = {
        {"filter",
         [](ContentStore& s) -> QCoro::Task<QString> { co_return (co_await s.uploadFilter("Warm", "LUT_3D_SIZE 2")).id; },
         R"({"filter":{"id":"flt_1","name":"Warm","isLibrary":false}})", "LUT_3D_SIZE 2", "flt_1"},
        {"stickers",
         [](ContentStore& s) -> QCoro::Task<QString> { co_return (co_await s.uploadStickerZip("set_1", "PK")).id; },
         R"({"stickerSet":{"id":"set_1","name":"S","stickers":[],"isLibrary":false}})", "PK", "set_1"},
        {"movie from its file",
         [&moviePath](ContentStore& s) -> QCoro::Task<QString> {
             co_return co_await s.uploadAttractScreenAsset("as_1", UploadBody::file(moviePath), "video/mp4");
         },
         R"({"url":"https://x/m.mp4","kind":"video"})", "movie bytes", "https://x/m.mp4"},
    };
    for (const auto& upload : uploads) {
        SCOPED_TRACE(upload.name);
        start([&](const ScriptedHttpPeer::Request&) {
            if (peer->requests().size() == 1) return Answer{ScriptedHttpPeer::Action::drop, {}, 0};
            return reply(200, upload.answer);
        });
        EXPECT_EQ(awaitTask(upload.upload(*store)), upload.result);
        ASSERT_EQ(peer->requests().size(), 2);
        EXPECT_EQ(peer->connections(), 2);
        for (const auto& request : peer->requests()) EXPECT_EQ(request.body, upload.sentBody);
        EXPECT_GE(peer->requests()[1].receivedAt - peer->requests()[0].receivedAt, std::chrono::milliseconds(300));
    }
}

// Neither send reaches the service: the transport error itself, after the
// retry wait; and a service that drops both sends got exactly two.
TEST_F(ContentStorePeerTest, AnUploadThatNeverConnectsThrowsTheTransportError) {
    client = std::make_unique<APIClient>(QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(unusedLoopbackPort())));
    store = std::make_unique<ContentStore>(ContentStore::Options{
        .client = client.get(), .token = [] { return std::optional<QString>(QStringLiteral("token")); },
        .uploadRetryDelay = std::chrono::milliseconds(300)});
    const auto started = std::chrono::steady_clock::now();
    try {
        awaitTask(store->uploadStickerZip("s", "PK"));
        ADD_FAILURE() << "the upload did not fail";
    } catch (const TransportError& error) {
        EXPECT_EQ(error.transport().error, QNetworkReply::ConnectionRefusedError);
        EXPECT_FALSE(error.transport().cancelled);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300)) << "no wait, no second send";

    start([](const ScriptedHttpPeer::Request&) { return Answer{ScriptedHttpPeer::Action::drop, {}, 0}; });
    try {
        awaitTask(store->uploadStickerZip("s", "PK"));
        ADD_FAILURE() << "the upload did not fail";
    } catch (const TransportError& error) {
        EXPECT_EQ(error.transport().error, QNetworkReply::RemoteHostClosedError);
        EXPECT_FALSE(error.transport().cancelled);
    }
    EXPECT_EQ(peer->requests().size(), 2);
}

// The session goes while the upload waits to send again: the wait ends at
// once (not after its hour) with the cancellation, and nothing more is sent.
TEST_F(ContentStorePeerTest, ACancelledRetryWaitThrowsAtOnce) {
    client = std::make_unique<APIClient>(QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(unusedLoopbackPort())));
    store = std::make_unique<ContentStore>(ContentStore::Options{
        .client = client.get(), .token = [] { return std::optional<QString>(QStringLiteral("token")); },
        .uploadRetryDelay = std::chrono::hours(1)});
    RunningCall<QString> call(store->uploadAttractScreenAsset("a", QByteArray("movie"), "video/mp4"));
    // The refused first send is over long before this; the upload is in its wait.
    QTimer::singleShot(200, [&] { client.reset(); });
    ASSERT_TRUE(waitUntil([&] { return call.ended; }));
    EXPECT_FALSE(client);
    EXPECT_TRUE(endedCancelled(call.failure));
}

// The session goes while a movie is on its way: the send ends at once as
// cancelled, and it is not sent again.
TEST_F(ContentStorePeerTest, ASendUnderWayEndsWithItsSession) {
    start([](const ScriptedHttpPeer::Request&) { return Answer{ScriptedHttpPeer::Action::silent, {}, 0}; });
    RunningCall<QString> call(store->uploadAttractScreenAsset("a", QByteArray("movie"), "video/mp4"));
    ASSERT_TRUE(waitUntil([&] { return peer->requests().size() == 1; }));
    client.reset();
    ASSERT_TRUE(waitUntil([&] { return call.ended; }));
    EXPECT_TRUE(endedCancelled(call.failure));
    runEventLoopFor(50);
    EXPECT_EQ(peer->requests().size(), 1);
}
