// The request routine against a scripted loopback peer: the refusals, server
// errors, dropped connections, silences and redirects that the stand-in
// service does not produce on its own.

#include "OfflineStoreFixture.h"
#include "ScriptedHttpPeer.h"

#include "Service/APIClient.h"
#include "Service/OfflineCache.h"
#include "Service/OfflineOutbox.h"

#include "AwaitTask.h"
#include "QuickClientTiming.h"
#include <QCoroTask>
#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using Answer = ScriptedHttpPeer::Answer;
using namespace std::chrono_literals;


// Cache and outbox are reached here through static calls rather than through a client, so whatever
// a test saves or queues is seen by any client it builds afterwards. The fixture adds nothing to
// its base and only gives these tests a suite name.
class APIClientPeerTest : public OfflineStoreTest {};

// A body small enough for the session, and one large enough for the client's
// own connection.
QByteArray largeBody() {
    // Each 'n' takes one byte in the JSON and the wrapping {"note":""} adds 11, so the body is
    // ownConnectionFrom + 1011 bytes. Deriving it from the client's constant keeps it above the
    // threshold when that constant changes.
    return QJsonDocument(QJsonObject{{"note", QString(APIClient::ownConnectionFrom + 1000, QLatin1Char('n'))}})
        .toJson(QJsonDocument::Compact);
}
const QByteArray smallBody = "{}";

}  // namespace

// The message is taken from "error" only when that member is a JSON string. HTML, a number such as
// 42 or an empty body all end in the fallback sentence built from the status, as in "Request
// failed (422).". Each row gets its own peer and client, so no connection or state carries over
// from the row before.
TEST_F(APIClientPeerTest, RefusalsBecomeServerErrorsWithTheServiceMessage) {
    const struct {
        int status;
        QByteArray body;
        QByteArray contentType;
        QString message;
        // Empty means the answer had no code at all. The comparison below is between optionals, so
        // a client that turned a missing code into an empty string would fail here.
        std::optional<QString> code;
    } cases[] = {
        {422, R"({"error":"Event has ended.","code":"EVENT_PAST"})", "application/json",
         QStringLiteral("Event has ended."), QStringLiteral("EVENT_PAST")},
        {422, "<html>bad</html>", "text/html", QStringLiteral("Request failed (422)."), std::nullopt},
        {400, R"({"error":42})", "application/json", QStringLiteral("Request failed (400)."), std::nullopt},
        {404, R"({"error":"Nope."})", "application/json", QStringLiteral("Nope."), std::nullopt},
        // A 401 without a token is a refusal like any other.
        {401, R"({"error":"Sign in first."})", "application/json", QStringLiteral("Sign in first."), std::nullopt},
        {401, "", "", QStringLiteral("Request failed (401)."), std::nullopt},
    };
    for (const auto& c : cases) {
        ScriptedHttpPeer peer([&](const auto&) { return ScriptedHttpPeer::reply(c.status, c.body, c.contentType); });
        APIClient client(QUrl(peer.origin() + "/api/v1"), quickClientTiming(2000ms));
        // A POST without the token argument: no saved copy can stand in for it, and a 401 has no
        // token to blame, so every row has to come out as a plain server error.
        const auto error = failureOf(client.request<QJsonObject>("device/events", "POST", {}, QJsonObject{}));
        ASSERT_TRUE(error) << c.status;
        EXPECT_EQ(error->kind(), APIError::Kind::server);
        EXPECT_EQ(error->errorDescription(), c.message);
        EXPECT_EQ(error->code(), c.code);
    }
}

// The peer's own "Bad token." must not reach the user: once a token was sent, a 401 gives the
// fixed signed-out sentence and the unauthorized kind. That differs from the 401 rows above, where
// no token went out and the service's text was kept.
TEST_F(APIClientPeerTest, UnauthorizedOnlyForACallThatCarriedAToken) {
    ScriptedHttpPeer peer([](const auto&) { return ScriptedHttpPeer::reply(401, R"({"error":"Bad token."})"); });
    APIClient client(QUrl(peer.origin() + "/api/v1"), quickClientTiming(2000ms));
    // Even with a saved copy: 401 with a token is unauthorized at once.
    const QUrl url(peer.origin() + "/api/v1/device/events");
    // The copy is stored under the full URL, port included, so it can only be saved once the peer
    // has an origin. Without it the test could not tell a 401 that skips the cache from one that
    // found nothing there.
    OfflineCache::save(R"({"events":[]})", url);
    const auto error = failureOf(client.request<QJsonObject>("device/events", "GET", {}, {}, QStringLiteral("tok")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::unauthorized);
    EXPECT_EQ(error->errorDescription(), QStringLiteral("You've been signed out. Please sign in again."));
    // The peer's header names are looked up in lower case. The content type is expected even
    // though this GET has no body.
    EXPECT_EQ(peer.requests().first().headers.value("authorization"), "Bearer tok");
    EXPECT_EQ(peer.requests().first().headers.value("content-type"), "application/json");
}

// One event goes through the whole life of a saved copy: a 200 stores it, a 503 is answered from
// it, and a 404 ignores it. A second event that was never fetched shows what a 503 does with
// nothing to fall back on.
TEST_F(APIClientPeerTest, ServerErrorsOfCacheableGETsAnswerFromTheSavedCopy) {
    // The handler captures this by reference, so changing it alters the next answer of the same
    // peer. A new peer would have another origin, and the saved copy would no longer match the
    // URL.
    int status = 200;
    ScriptedHttpPeer peer([&](const auto&) {
        return ScriptedHttpPeer::reply(status, status == 200 ? R"({"event":{"id":"e1","name":"Fresh"}})"
                                                             : R"({"error":"Down for maintenance."})");
    });
    APIClient client(QUrl(peer.origin() + "/api/v1"), quickClientTiming(2000ms));
    // A fresh answer is saved ...
    std::optional<QJsonObject> value;
    ASSERT_FALSE(failureOf(client.request<QJsonObject>("device/events/e1", "GET"), &value));
    EXPECT_FALSE(OfflineCache::servedFromSavedCopy());

    // ... and serves a 503, with the pending edits laid over it.
    OfflineOutbox::queue("e1", {{"name", "Offline edit"}});
    // From here on the peer sends only an error body, so a successful result can only come from
    // the copy saved by the first call.
    status = 503;
    ASSERT_FALSE(failureOf(client.request<QJsonObject>("device/events/e1", "GET"), &value));
    // The saved copy says "Fresh". Reading "Offline edit" shows that the queued change is laid
    // over the copy when it is served.
    EXPECT_EQ(value->value("event").toObject().value("name"), "Offline edit");
    EXPECT_TRUE(OfflineCache::servedFromSavedCopy());

    // A 404 is the service's answer, saved copy or not.
    status = 404;
    auto error = failureOf(client.request<QJsonObject>("device/events/e1", "GET"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::server);

    // Without a saved copy a 503 is a server error too.
    status = 503;
    // Event e2 was never fetched, so there is no copy under its URL and the error reaches the
    // caller with the service's own text.
    error = failureOf(client.request<QJsonObject>("device/events/e2", "GET"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorDescription(), QStringLiteral("Down for maintenance."));
}

// A 2xx status alone is not success: the body must also decode into the requested type. An answer
// that doesn't is reported as a decoding error and leaves no file, since a saved one would be
// served again the next time the service is down.
TEST_F(APIClientPeerTest, EmptyAndUndecodableSuccessesAreDecodingErrorsAndNotSaved) {
    struct Named {
        QString name;
        // A missing "name" has to fail here rather than give an empty string; the {"other":1} body
        // depends on it.
        static Named fromJson(const QJsonObject& o) { return {Json::Reader(o).string("name")}; }
    };
    // Three ways to be undecodable: no body at all, an object without the needed member, and valid
    // JSON that is an array instead of an object. The empty one is sent as a 204, the others as a
    // 200.
    for (const QByteArray& body : {QByteArray(), QByteArray(R"({"other":1})"), QByteArray("[1,2]")}) {
        ScriptedHttpPeer peer([&](const auto&) { return ScriptedHttpPeer::reply(body.isEmpty() ? 204 : 200, body); });
        APIClient client(QUrl(peer.origin() + "/api/v1"), quickClientTiming(2000ms));
        const auto error = failureOf(client.request<Named>("device/account", "GET"));
        ASSERT_TRUE(error) << body.data();
        EXPECT_EQ(error->kind(), APIError::Kind::decoding);
        EXPECT_EQ(error->errorDescription(), QStringLiteral("Something went wrong reading the server's response."));
        EXPECT_FALSE(QFile::exists(OfflineCache::fileURL(QUrl(peer.origin() + "/api/v1/device/account"))));
    }
}

// All three calls succeed, so a missing file means the answer was deliberately not saved. The
// library path is left out of the cache, and a query is part of the saved copy's identity.
TEST_F(APIClientPeerTest, OnlyCacheableGETsAreSaved) {
    ScriptedHttpPeer peer([](const auto&) { return ScriptedHttpPeer::reply(200, R"({"ok":true})"); });
    APIClient client(QUrl(peer.origin() + "/api/v1"), quickClientTiming(2000ms));
    const QString base = peer.origin() + "/api/v1/";
    ASSERT_FALSE(failureOf(client.request<QJsonObject>("device/templates/library", "GET")));
    // The lower-case method still gets its answer, but the saving rule compares it exactly, so
    // "get" is not taken for a cacheable GET.
    ASSERT_FALSE(failureOf(client.request<QJsonObject>("device/events", "get")));
    // This is saved under device/events?page=2. The check for a file at plain device/events
    // therefore still speaks only about the lower-case call before it.
    ASSERT_FALSE(failureOf(client.request<QJsonObject>("device/events", "GET", APIClient::QueryItems{{"page", "2"}})));
    EXPECT_FALSE(QFile::exists(OfflineCache::fileURL(QUrl(base + "device/templates/library"))));
    EXPECT_FALSE(QFile::exists(OfflineCache::fileURL(QUrl(base + "device/events"))));
    EXPECT_TRUE(QFile::exists(OfflineCache::fileURL(QUrl(base + "device/events?page=2"))));
}

// After a drop the client can't know whether the service acted on the request. GET, DELETE and PUT
// have the same effect when repeated, so they are sent again; a second POST or PATCH might count a
// print twice, so those go out once and fail.
TEST_F(APIClientPeerTest, RetriesOnlyWhatCannotRunTwice) {
    // The peer reads every request and drops the connection without an answer.
    ScriptedHttpPeer peer([](const auto&) { return Answer{ScriptedHttpPeer::Action::drop, {}}; });
    APIClient client(QUrl(peer.origin() + "/api/v1"), quickClientTiming(2000ms));
    const struct {
        const char* method;
        // For 1 this is an exact count, for 2 only a lower bound, because Qt may add a resend of
        // its own to the client's retry.
        qsizetype attempts;
    } cases[] = {{"GET", 2}, {"DELETE", 2}, {"PUT", 2}, {"POST", 1}, {"PATCH", 1}};
    // The peer keeps every request it has read, so a case's own count is the growth since the last
    // one. If GET brings the total to 2 and DELETE to 4, DELETE made 4 - 2 = 2 attempts.
    qsizetype seen = 0;
    // Both transports must keep the same retry rule, so the five methods run once with the
    // session's small body and once with the body that takes the client's own connection.
    for (const QByteArray& body : {smallBody, largeBody()}) {
        for (const auto& c : cases) {
            const auto error = failureOf(client.request<QJsonObject>("device/events/e1/register-print",
                                                                     QString::fromLatin1(c.method), {},
                                                                     AnyEncodable::encodedJson(body)));
            ASSERT_TRUE(error) << c.method << " " << body.size();
            EXPECT_EQ(error->kind(), APIError::Kind::network);
            EXPECT_EQ(error->errorDescription(),
                      QStringLiteral("Couldn't reach the server. Check your connection and try again."));
            // (The network stack may itself resend an idempotent request once.)
            if (c.attempts == 1) EXPECT_EQ(peer.requests().size() - seen, 1) << c.method << " " << body.size();
            else EXPECT_GE(peer.requests().size() - seen, c.attempts) << c.method << " " << body.size();
            // (A GET goes out without its body.)
            if (QByteArrayView(c.method) != "GET") EXPECT_EQ(peer.requests().last().body, body) << c.method;
            // Moved on only after the checks; otherwise the next case would be charged with this
            // one's requests.
            seen = peer.requests().size();
        }
    }
}

// Each half sets the time-out that should not apply to an hour, so choosing the wrong one shows up
// as a hang instead of passing by luck.
TEST_F(APIClientPeerTest, ShortTimeOutWhenASavedCopyWaits) {
    // The peer takes the request and never answers, which leaves the client's time-out as the only
    // thing that can end the call.
    ScriptedHttpPeer peer([](const auto&) { return Answer{ScriptedHttpPeer::Action::silent, {}}; });
    const QUrl url(peer.origin() + "/api/v1/device/events/e1");
    OfflineCache::save(R"({"event":{"id":"e1","name":"Saved"}})", url);

    // With a saved copy only the short time-out applies (the long one would
    // outlast the test's own limit).
    APIClient::Timing timing = quickClientTiming(2000ms);
    timing.timeout = 3600s;
    timing.timeoutWithSavedCopy = 100ms;
    APIClient patient(QUrl(peer.origin() + "/api/v1"), timing);
    std::optional<QJsonObject> value;
    // No failure is expected although nothing was ever answered: after the short time-outs the
    // saved event is handed over as a normal success.
    ASSERT_FALSE(failureOf(patient.request<QJsonObject>("device/events/e1", "GET"), &value));
    EXPECT_EQ(value->value("event").toObject().value("name"), "Saved");
    // The GET is tried once more before the copy is used, so the wait is about two short time-outs
    // and not one.
    EXPECT_EQ(peer.requests().size(), 2);

    // Without one the normal time-out ends in a network failure.
    timing.timeout = 100ms;
    // The two values are now swapped, and e2 has no copy. A new client is needed because the
    // timing is passed in at construction.
    timing.timeoutWithSavedCopy = 3600s;
    APIClient plain(QUrl(peer.origin() + "/api/v1"), timing);
    const auto error = failureOf(plain.request<QJsonObject>("device/events/e2", "GET"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::network);
    // The transport's own error is kept beside the user's sentence, so a time-out can still be
    // told from a refused connection.
    EXPECT_EQ(error->transport().error, QNetworkReply::TimeoutError);
}

// With a token, a redirect is followed only within the service's own origin. The same redirect to
// another origin is allowed when there is no token to give away.
TEST_F(APIClientPeerTest, RedirectsNeverCarryTheTokenToAnotherOrigin) {
    // A second peer has an origin of its own, although both run on this computer. It is declared
    // first because the service's handler reads its origin for the Location header.
    ScriptedHttpPeer elsewhere([](const auto&) { return ScriptedHttpPeer::reply(200, R"({"where":"elsewhere"})"); });
    ScriptedHttpPeer service([&](const ScriptedHttpPeer::Request& request) {
        if (request.target.endsWith("/moved"))
            return ScriptedHttpPeer::reply(200, R"({"where":"same origin"})");
        if (request.target.endsWith("/local"))
            return ScriptedHttpPeer::reply(302, "", "", {{"Location", "/api/v1/device/moved"}});
        return ScriptedHttpPeer::reply(302, "", "", {{"Location", elsewhere.origin().toUtf8() + "/steal"}});
    });
    APIClient client(QUrl(service.origin() + "/api/v1"), quickClientTiming(2000ms));

    std::optional<QJsonObject> value;
    // The call asks for /api/v1/device/local, gets a 302 and goes on to /api/v1/device/moved,
    // whose 200 becomes the result.
    ASSERT_FALSE(failureOf(client.request<QJsonObject>("device/local", "GET", {}, {}, QStringLiteral("secret")), &value));
    EXPECT_EQ(value->value("where"), "same origin");
    // The last request is the second hop, so this shows the token was sent again after the
    // redirect and not just at the start.
    EXPECT_EQ(service.requests().last().headers.value("authorization"), "Bearer secret");

    // A redirect that isn't followed becomes the final answer. Its body is empty, so the fallback
    // sentence with the 302 is used.
    const auto error = failureOf(client.request<QJsonObject>("device/away", "GET", {}, {}, QStringLiteral("secret")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorDescription(), QStringLiteral("Request failed (302)."));
    // Stronger than checking for a missing header: the other origin must not be contacted at all.
    EXPECT_TRUE(elsewhere.requests().isEmpty());

    // Without a token a redirect elsewhere is followed.
    ASSERT_FALSE(failureOf(client.request<QJsonObject>("device/away", "GET"), &value));
    EXPECT_EQ(value->value("where"), "elsewhere");
}

// A large body goes out on a kept connection of the client's own: the same
// request line, headers and bytes as through the session, and the same
// answers, refusals and redirects.
TEST_F(APIClientPeerTest, LargeBodiesGoOutWholeOnOneKeptConnection) {
    // The same bytes serve all four calls, so the size the peer reports and the body it recorded
    // can both be held against this one value.
    const QByteArray body = largeBody();
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request& request) {
        // Written out raw because the connection stays open: the client can find the end of the
        // answer only through Content-Length, which must match the JSON exactly. Here that is 10 +
        // 16 + 2 = 28 bytes, so a changed message needs a new number.
        if (request.target.endsWith("/refused"))
            return Answer{ScriptedHttpPeer::Action::keep,
                          "HTTP/1.1 422 Status\r\nContent-Type: application/json\r\nContent-Length: 28\r\n\r\n"
                          R"({"error":"Too many layouts"})"};
        // Echoing the received size lets the caller's side confirm that the whole body arrived,
        // apart from the copy the peer records.
        const QByteArray answer = R"({"size":)" + QByteArray::number(request.body.size()) + "}";
        return Answer{ScriptedHttpPeer::Action::keep, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                                          QByteArray::number(answer.size()) + "\r\n\r\n" + answer};
    });
    APIClient client(QUrl(peer.origin() + "/api/v1"), quickClientTiming(2000ms));
    for (const char* method : {"PATCH", "POST", "PUT"}) {
        std::optional<QJsonObject> value;
        // The path is already encoded. It must reach the request line unchanged, neither decoded
        // to a space nor encoded again as t%25201.
        ASSERT_FALSE(failureOf(client.request<QJsonObject>("device/templates/t%201", QString::fromLatin1(method), {},
                                                           AnyEncodable::encodedJson(body), QStringLiteral("tok")),
                               &value))
            << method;
        EXPECT_EQ(value->value("size").toInteger(), body.size());
        const ScriptedHttpPeer::Request& sent = peer.requests().last();
        EXPECT_EQ(sent.method, method);
        EXPECT_EQ(sent.target, "/api/v1/device/templates/t%201");
        EXPECT_EQ(sent.headers.value("authorization"), "Bearer tok");
        EXPECT_EQ(sent.headers.value("content-type"), "application/json");
        EXPECT_EQ(sent.body, body);
    }
    const auto error = failureOf(client.request<QJsonObject>("device/refused", "PATCH", {},
                                                             AnyEncodable::encodedJson(body), QStringLiteral("tok")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::server);
    EXPECT_EQ(error->errorDescription(), QStringLiteral("Too many layouts"));
    // Three accepted calls and one refusal, each sent once: 3 + 1 = 4.
    EXPECT_EQ(peer.requests().size(), 4);
    // The count covers the refusal too, so an error answer must also be read to its end and leave
    // the connection fit for reuse.
    EXPECT_EQ(peer.connections(), 1);
}

// A 307 is used because it keeps the method and the body, where a 302 may turn a request into a
// GET. The client's own connection has to repeat the whole body at the new address under the same
// token rule as the session.
TEST_F(APIClientPeerTest, LargeBodiesFollowRedirectsAsTheSessionDoes) {
    const QByteArray body = largeBody();
    ScriptedHttpPeer elsewhere([](const auto&) { return ScriptedHttpPeer::reply(200, R"({"where":"elsewhere"})"); });
    ScriptedHttpPeer service([&](const ScriptedHttpPeer::Request& request) {
        if (request.target.endsWith("/moved"))
            return ScriptedHttpPeer::reply(200, R"({"where":"same origin"})");
        if (request.target.endsWith("/local"))
            return ScriptedHttpPeer::reply(307, "", "", {{"Location", "/api/v1/device/moved"}});
        return ScriptedHttpPeer::reply(307, "", "", {{"Location", elsewhere.origin().toUtf8() + "/steal"}});
    });
    APIClient client(QUrl(service.origin() + "/api/v1"), quickClientTiming(2000ms));

    std::optional<QJsonObject> value;
    ASSERT_FALSE(failureOf(client.request<QJsonObject>("device/local", "PATCH", {}, AnyEncodable::encodedJson(body),
                                                       QStringLiteral("secret")),
                           &value));
    EXPECT_EQ(value->value("where"), "same origin");
    EXPECT_EQ(service.requests().last().method, "PATCH");
    // This is the body of the second hop: it had to be kept after the first send in order to be
    // sent again.
    EXPECT_EQ(service.requests().last().body, body);
    EXPECT_EQ(service.requests().last().headers.value("authorization"), "Bearer secret");

    const auto error = failureOf(client.request<QJsonObject>("device/away", "PATCH", {}, AnyEncodable::encodedJson(body),
                                                             QStringLiteral("secret")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorDescription(), QStringLiteral("Request failed (307)."));
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

// The peer would answer 200 to anything, so a failure here can only come from the client's own
// check, made before a request goes out.
TEST_F(APIClientPeerTest, PathsThatCouldReachAnotherResourceAreRefused) {
    ScriptedHttpPeer peer([](const auto&) { return ScriptedHttpPeer::reply(200, "{}"); });
    APIClient client(QUrl(peer.origin() + "/api/v1"), quickClientTiming(2000ms));
    // Normalised, this would become device/account, a different resource from the events path it
    // seems to name.
    EXPECT_TRUE(failureOf(client.request<QJsonObject>("device/events/../account", "GET")));
    // %2E%2E is ".." in percent encoding, so looking for literal dots alone would let it through.
    EXPECT_TRUE(failureOf(client.request<QJsonObject>("device/events/%2E%2E", "GET")));
    EXPECT_TRUE(peer.requests().isEmpty());
}
