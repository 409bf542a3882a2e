// The request routine against the stand-in booth service over HTTPS.

#include "AwaitTask.h"
#include "DebugLogLines.h"
#include "QuickClientTiming.h"
#include "ServiceFixture.h"

#include "Core/PathSegment.h"
#include "Service/APIClient.h"
#include "Service/OfflineCache.h"
#include "Service/OfflineOutbox.h"

#include <QFile>
#include <QJsonDocument>
#include <QSslConfiguration>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;


// A file that can't be opened gives empty bytes. Those parse to an empty object, so a comparison
// with a real answer fails normally instead of stopping the test.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using APIClientServiceTest = ServiceTest;

}  // namespace

// The file on disk is compared with what the caller received, once for the plain URL and once with
// a query, to show that the saved copy is the answer itself and that the query picks the file.
TEST_F(APIClientServiceTest, SuccessSavesTheAnswerPerURLWithItsQuery) {
    APIClient client(apiBase(), quickClientTiming(5000ms));
    std::optional<QJsonObject> value;
    ASSERT_FALSE(failureOf(client.request<QJsonObject>("device/events/" + PathSegment::encode("demo-ipad"), "GET", {},
                                                       {}, token),
                           &value));
    EXPECT_EQ(value->value("event").toObject().value("name"), "Demo: tablet booth");
    const QUrl plain(service->apiBase() + "/device/events/demo-ipad");
    EXPECT_EQ(QJsonDocument::fromJson(readFile(OfflineCache::fileURL(plain))).object(), *value);

    // A date far in the future makes the service say "unchanged" instead of sending the event,
    // which gives this URL a visibly different answer.
    const APIClient::QueryItems since{{"since", "2999-01-01T00:00:00.000Z"}};
    ASSERT_FALSE(failureOf(client.request<QJsonObject>("device/events/demo-ipad", "GET", since, {}, token), &value));
    EXPECT_EQ(value->value("unchanged"), true);
    // The saved name follows the encoded query: 00:00:00 in the item above becomes 00%3A00%3A00
    // here. Built with bare colons, the URL might point to another file.
    const QUrl withQuery(service->apiBase() + "/device/events/demo-ipad?since=2999-01-01T00%3A00%3A00.000Z");
    EXPECT_EQ(QJsonDocument::fromJson(readFile(OfflineCache::fileURL(withQuery))).object(), *value);
    // If both shared one file, the short "unchanged" answer would replace the full event that is
    // needed offline.
    EXPECT_NE(OfflineCache::fileURL(plain), OfflineCache::fileURL(withQuery));
}

TEST_F(APIClientServiceTest, TokensAndRefusals) {
    APIClient client(apiBase(), quickClientTiming(5000ms));
    // A rejected token is "unauthorized"; no token at all is the service's refusal.
    auto error = failureOf(client.request<QJsonObject>("device/events", "GET", {}, {}, QStringLiteral("not-a-token")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::unauthorized);
    error = failureOf(client.request<QJsonObject>("device/events", "GET"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::server);
    EXPECT_FALSE(error->errorDescription().isEmpty());

    // 404 with the service's error body, even with a saved copy at hand.
    const QUrl missing(service->apiBase() + "/device/events/" + PathSegment::encode("no/such"));
    // The slash is encoded, so the id stays one segment and this URL equals the one requested
    // next. The copy is planted to show that a 404 is not papered over by it.
    OfflineCache::save(R"({"event":{"id":"x"}})", missing);
    error = failureOf(client.request<QJsonObject>("device/events/" + PathSegment::encode("no/such"), "GET", {}, {}, token));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::server);
    EXPECT_EQ(error->errorDescription(), QStringLiteral("Event not found."));
    EXPECT_EQ(error->code(), QStringLiteral("not_found"));
}

// The trusted authorities are changed for the whole process, so the order matters: narrow them,
// make the one call, and restore them before any assertion that could leave the test early and
// spoil later ones.
TEST_F(APIClientServiceTest, ACertificateThisComputerDoesNotTrustIsSaidAndLoggedApartFromANetworkFailure) {
    // This computer without the stand-in's authority: the system's only.
    const QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    QSslConfiguration systemOnly = trusting;
    systemOnly.setCaCertificates(QSslConfiguration::systemCaCertificates());
    QSslConfiguration::setDefaultConfiguration(systemOnly);
    const QString prefix = QStringLiteral("DEBUG: APIClient TLS refused ");
    // The log may already hold such lines from earlier tests, so only the growth from this count
    // is judged.
    const qsizetype logged = boothDebugLines(prefix).size();
    std::optional<APIError> refused;
    {
        // The client lives in its own block so that it, and any connection it holds, is gone
        // before the trusted authorities come back.
        APIClient client(apiBase(), quickClientTiming(5000ms));
        refused = failureOf(client.request<QJsonObject>("device/events", "GET", {}, {}, token));
    }
    QSslConfiguration::setDefaultConfiguration(trusting);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), APIError::Kind::network);
    EXPECT_EQ(refused->errorDescription(), "The server's certificate isn't trusted on this computer.");
    // Skips the lines counted before the call. With 2 earlier lines, mid(2) starts at the third,
    // which should be the only new one.
    const QStringList lines = boothDebugLines(prefix).mid(logged);
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.first().startsWith(prefix + "127.0.0.1: ")) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().contains("certificate")) << "the TLS error itself: " << lines.first().toStdString();
    EXPECT_FALSE(lines.first().contains(token)) << "no token in the log";

    // Nothing listening: the network sentence, and no TLS line.
    quint16 closedPort = 0;
    {
        // Port 0 lets the system pick a free port. The listener closes at the end of the block,
        // leaving a port number that nothing answers on.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    APIClient unreachable(QUrl(QStringLiteral("https://127.0.0.1:%1/api/v1").arg(closedPort)),
                          quickClientTiming(5000ms));
    const std::optional<APIError> down = failureOf(unreachable.request<QJsonObject>("device/events", "GET", {}, {}, token));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->errorDescription(), "Couldn't reach the server. Check your connection and try again.");
    // Still just the one line from the certificate refusal: a connection that never got as far as
    // TLS must not be logged as a TLS problem.
    EXPECT_EQ(boothDebugLines(prefix).size(), logged + 1);

    // Trusted again: the same call is answered.
    APIClient client(apiBase(), quickClientTiming(5000ms));
    EXPECT_FALSE(failureOf(client.request<QJsonObject>("device/events", "GET", {}, {}, token)));
}

// Edits queued offline are laid over an answer whether it came from the service or from disk. They
// are added when the answer is handed out, so an edit queued after the copy was saved shows as
// well.
TEST_F(APIClientServiceTest, PendingEditsShowInFreshAndSavedAnswers) {
    APIClient client(apiBase(), quickClientTiming(5000ms));
    // The second field doesn't exist in the event. The overlay changes only fields the answer has,
    // so the unknown one must not appear in the result.
    OfflineOutbox::queue("demo-ipad", {{"name", "Renamed offline"}, {"noSuchField", 1}});
    std::optional<QJsonObject> value;
    ASSERT_FALSE(failureOf(client.request<QJsonObject>("device/events/demo-ipad", "GET", {}, {}, token), &value));
    EXPECT_EQ(value->value("event").toObject().value("name"), "Renamed offline");
    EXPECT_FALSE(value->value("event").toObject().contains("noSuchField"));

    // The service goes away: the saved copy answers, with the edits.
    service->stop();
    // A second edit for the same event adds to the first. Both the new name and the new title are
    // expected below.
    OfflineOutbox::queue("demo-ipad", {{"startTitle", "Also offline"}});
    ASSERT_FALSE(failureOf(client.request<QJsonObject>("device/events/demo-ipad", "GET", {}, {}, token), &value));
    EXPECT_EQ(value->value("event").toObject().value("name"), "Renamed offline");
    EXPECT_EQ(value->value("event").toObject().value("startTitle"), "Also offline");
    EXPECT_TRUE(OfflineCache::servedFromSavedCopy());

    // Nothing saved for this one, and a POST never looks for a copy.
    auto error = failureOf(client.request<QJsonObject>("device/events/demo-dslr", "GET", {}, {}, token));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::network);
    EXPECT_EQ(error->errorDescription(), QStringLiteral("Couldn't reach the server. Check your connection and try again."));
    // The event itself has a saved copy by now, but a POST asks for something to be done, so an
    // outage has to be reported and not answered from disk.
    error = failureOf(client.request<QJsonObject>("device/events/demo-ipad/register-print", "POST", {},
                                                  QJsonObject{{"count", 1}}, token));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::network);
}
