// Device sign-in and the heartbeat against the stand-in service and the real
// keyring (scripts/test runs the tests in a private D-Bus session with an
// unlocked gnome-keyring).

#include "AwaitTask.h"
#include "QuickClientTiming.h"
#include "ScriptedHttpPeer.h"
#include "ServiceFixture.h"

#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/HttpTransfer.h"
#include "Service/OfflineCache.h"
#include "Service/OfflineOutbox.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Taken from the service's own constants, so the tests read and clear the same keyring entries
// that it uses.
const QString tokenKey = QString::fromLatin1(AuthService::tokenKey);
const QString uuidKey = QString::fromLatin1(AuthService::deviceUUIDKey);

// Shortens the pauses so that retries and beats fit into a test. Call it before a sign-in or the
// heartbeat loop is started.
void quicken(AuthService& auth) {
    auth.signInRetryDelay = 10ms;
    auth.heartbeatInterval = 20ms;
}

// Leaves the device identifier alone, so a test that wants to see a new one made removes uuidKey
// itself.
void forgetSession() {
    KeychainStore::remove(tokenKey);
    UserDefaults::standard().remove("accountDisplayName");
    UserDefaults::standard().remove("accountEmail");
}

// The keyring and the defaults outlive a single test, so the session is cleared both before and
// after each one.
class AuthServiceTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        forgetSession();
        client = std::make_unique<APIClient>(apiBase(), quickClientTiming(5000ms));
    }
    void TearDown() override {
        forgetSession();
        ServiceTest::TearDown();
    }
    // The AuthService objects get only a plain pointer to this. They are locals of a test body and
    // so are gone before the fixture releases it.
    std::unique_ptr<APIClient> client;
};

}  // namespace

TEST_F(AuthServiceTest, SignInStoresTheTokenOnlyInTheKeychainAndSignOutClearsTheSession) {
    // With no identifier stored, the sign-in has to make one, which the checks on its form rely
    // on.
    KeychainStore::remove(uuidKey);
    AuthService auth(nullptr, client.get());
    quicken(auth);
    EXPECT_FALSE(auth.isSignedIn());
    QString tokenWhenSignedIn;
    // Reads the keyring from inside the signal, so a token stored only after the flag had changed
    // would leave the string empty.
    QObject::connect(&auth, &AuthService::isSignedInChanged, [&] {
        if (auth.isSignedIn()) tokenWhenSignedIn = KeychainStore::get(tokenKey).value_or(QString());
    });

    awaitTask(auth.login(BoothServiceProcess::demoEmail(), service->demoPassword()));
    EXPECT_TRUE(auth.isSignedIn());
    EXPECT_FALSE(tokenWhenSignedIn.isEmpty());   // stored before the flag turned
    EXPECT_EQ(auth.currentToken(), tokenWhenSignedIn);
    EXPECT_EQ(auth.accountEmail(), BoothServiceProcess::demoEmail());
    EXPECT_EQ(UserDefaults::standard().string("accountDisplayName"), auth.accountDisplayName());
    const std::optional<QString> uuid = KeychainStore::get(uuidKey);
    ASSERT_TRUE(uuid);
    EXPECT_EQ(*uuid, uuid->toUpper());
    // A UUID written out has 32 hexadecimal digits and 4 hyphens, 36 characters in all.
    EXPECT_EQ(uuid->size(), 36);

    // A restarted application starts signed in, with the stored names.
    AuthService restarted(nullptr, client.get());
    quicken(restarted);
    EXPECT_TRUE(restarted.isSignedIn());
    // No sign-in was made on this object, so the address can only come from what the first one
    // stored.
    EXPECT_EQ(restarted.accountEmail(), BoothServiceProcess::demoEmail());

    // Sign-out clears everything local, even with the service gone; the
    // device identifier stays.
    OfflineCache::save("{}", QUrl(service->apiBase() + "/device/events"));
    // The queued change and the live event, like the saved answer above, must be there first, or
    // the checks after the sign-out would pass with nothing having been cleared.
    OfflineOutbox::queue("demo-ipad", {{"name", "x"}});
    auth.setCurrentLiveEventID("demo-ipad");
    service->stop();
    awaitTask(auth.logout());
    EXPECT_FALSE(auth.isSignedIn());
    EXPECT_FALSE(KeychainStore::get(tokenKey));
    EXPECT_FALSE(auth.accountEmail().has_value());
    EXPECT_FALSE(auth.currentLiveEventID().has_value());
    EXPECT_FALSE(UserDefaults::standard().contains("accountEmail"));
    EXPECT_TRUE(OfflineOutbox::pendingChanges().isEmpty());
    EXPECT_FALSE(QFile::exists(OfflineCache::fileURL(QUrl(service->apiBase() + "/device/events"))));
    EXPECT_EQ(KeychainStore::get(uuidKey), uuid);

    // A start without a token is signed out even with stored names.
    UserDefaults::standard().setValue("accountDisplayName", "Left over");
    AuthService later(nullptr, client.get());
    quicken(later);
    EXPECT_FALSE(later.isSignedIn());
    EXPECT_EQ(later.accountDisplayName(), "Left over");
}

TEST_F(AuthServiceTest, RefusedAndBrokenSignIns) {
    KeychainStore::remove(uuidKey);
    AuthService auth(nullptr, client.get());
    quicken(auth);
    try {
        awaitTask(auth.login(BoothServiceProcess::demoEmail(), "wrong password"));
        // Without this line a sign-in that returned normally would skip the catch block and go
        // unnoticed here.
        ADD_FAILURE() << "a wrong password signed in";
    } catch (const APIError& error) {
        EXPECT_EQ(error.kind(), APIError::Kind::server);
        EXPECT_FALSE(error.errorDescription().isEmpty());
        EXPECT_FALSE(error.code());
    }
    EXPECT_FALSE(auth.isSignedIn());
    EXPECT_FALSE(KeychainStore::get(tokenKey));
    // The identifier made by the failed attempt is kept for the next one.
    const std::optional<QString> uuid = KeychainStore::get(uuidKey);
    ASSERT_TRUE(uuid);
    // A second refusal, this time through pairing, must reuse the identifier and not replace it.
    EXPECT_THROW(awaitTask(auth.pairWithCode("NOT-A-CODE")), APIError);
    EXPECT_EQ(KeychainStore::get(uuidKey), uuid);
    awaitTask(auth.pairWithCode(service->demoPairingCode()));
    EXPECT_TRUE(auth.isSignedIn());
    // The pairing has stored a token. It is cleared so that each service built in the loop starts
    // signed out and the keyring checks there see only what its own sign-in leaves.
    forgetSession();

    // Answers the stand-in never gives.
    const struct {
        int status;
        QByteArray body;
        const char* failure;   // "server:<text>" or "decoding"
    } answers[] = {
        {500, "", "server:Request failed (500)."},
        {418, R"({"error":"Exactly this.","code":"X"})", "server:Exactly this."},
        {200, R"({"token":"t"})", "decoding"},
        {200, "not json", "decoding"},
    };
    // The empty 500 gets a text built from its status, and the 418 shows its own error text
    // unchanged. The third row is valid JSON with a token and still fails, so a token by itself is
    // not a complete sign-in answer.
    for (const auto& a : answers) {
        ScriptedHttpPeer peer([&](const auto&) { return ScriptedHttpPeer::reply(a.status, a.body); });
        APIClient peerClient(QUrl(peer.origin() + "/api/v1"), quickClientTiming(5000ms));
        AuthService other(nullptr, &peerClient);
        quicken(other);
        const QString expected = QString::fromLatin1(a.failure);
        try {
            awaitTask(other.login("a@b.c", "pw"));
            ADD_FAILURE() << a.failure;
        } catch (const APIError& error) {
            // The prefix makes one comparison cover both the kind of failure and its wording: an
            // APIError in a "decoding" row can never match.
            EXPECT_EQ("server:" + error.errorDescription(), expected);
        } catch (const DecodingError&) {
            EXPECT_EQ(expected, "decoding");
        }
        EXPECT_FALSE(other.isSignedIn());
        // This matters most for the row whose answer did contain a token: it must not be stored
        // when the rest cannot be decoded.
        EXPECT_FALSE(KeychainStore::get(tokenKey));
        const auto body = QJsonDocument::fromJson(peer.requests().first().body).object();
        // The identifier kept since the first refused sign-in is sent by every new service object
        // too.
        EXPECT_EQ(body.value("deviceUuid").toString(), *uuid);
        EXPECT_EQ(body.value("deviceModel").toString(), AuthService::deviceModel());
        EXPECT_FALSE(body.value("deviceName").toString().isEmpty());
        EXPECT_FALSE(peer.requests().first().headers.contains("authorization"));
    }

    // No answer at all: the transport's own failure, nothing stored.
    service->stop();
    // Sign-in lets the transport's exception through, whereas deleteAccount reports an unreachable
    // service as an APIError of kind network, as the next test shows.
    EXPECT_THROW(awaitTask(auth.login(BoothServiceProcess::demoEmail(), service->demoPassword())), TransportError);
    EXPECT_FALSE(KeychainStore::get(tokenKey));
}

TEST_F(AuthServiceTest, DeleteAccountAndUnauthorized) {
    AuthService auth(nullptr, client.get());
    quicken(auth);
    awaitTask(auth.login(BoothServiceProcess::demoEmail(), service->demoPassword()));
    OfflineOutbox::queue("demo-ipad", {{"name", "kept"}});
    OfflineCache::save("{}", QUrl(service->apiBase() + "/device/events"));

    // The service rejects the token: saved answers go, the outbox and the
    // account's names stay.
    auth.handleUnauthorized();
    EXPECT_FALSE(auth.isSignedIn());
    EXPECT_FALSE(KeychainStore::get(tokenKey));
    EXPECT_FALSE(OfflineOutbox::pendingChanges().isEmpty());
    EXPECT_TRUE(auth.accountEmail().has_value());
    EXPECT_FALSE(QFile::exists(OfflineCache::fileURL(QUrl(service->apiBase() + "/device/events"))));

    // Deleting the account while the service is away fails and keeps all.
    awaitTask(auth.login(BoothServiceProcess::demoEmail(), service->demoPassword()));
    // The sign-in has to come before the stop: it needs a running service, and the deletion needs
    // the token it stores.
    service->stop();
    try {
        awaitTask(auth.deleteAccount());
        ADD_FAILURE() << "deleted without a service";
    } catch (const APIError& error) {
        EXPECT_EQ(error.kind(), APIError::Kind::network);
    }
    EXPECT_TRUE(auth.isSignedIn());
    EXPECT_TRUE(KeychainStore::get(tokenKey));

    // Without a token it only signs out locally.
    KeychainStore::remove(tokenKey);
    // The service is still stopped, so returning without an exception shows that this path does
    // not depend on an answer.
    awaitTask(auth.deleteAccount());
    EXPECT_FALSE(auth.isSignedIn());
    // Unlike the rejected token above, this sign-out empties the outbox as well.
    EXPECT_TRUE(OfflineOutbox::pendingChanges().isEmpty());
}

TEST_F(AuthServiceTest, HeartbeatBeatsAtOnceThenAfterEachCallAndStopsWithItsOwner) {
    // The peer's handler adds one entry to each list per request, so the same index in both
    // belongs to the same beat.
    std::vector<QJsonObject> bodies;
    std::vector<qint64> sentAt;
    QElapsedTimer clock;
    clock.start();
    // The handler uses answer and status by reference, so the test can change them while the loop
    // runs. Here "ok" is false, yet the account's names are still taken over.
    QByteArray answer = R"({"ok":false,"account":{"displayName":"Beat Name","email":"beat@example.test"}})";
    int status = 200;
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request& request) {
        bodies.push_back(QJsonDocument::fromJson(request.body).object());
        sentAt.push_back(clock.elapsed());
        EXPECT_EQ(request.target, "/api/v1/device/heartbeat");
        return ScriptedHttpPeer::reply(status, answer);
    });
    APIClient peerClient(QUrl(peer.origin() + "/api/v1"), quickClientTiming(5000ms));
    AuthService auth(nullptr, &peerClient);
    quicken(auth);

    // No token: no beat.
    awaitTask(auth.beat());
    EXPECT_TRUE(bodies.empty());

    // The service was built while the keyring held no token, so the beats that follow show that
    // the token is looked up when a beat is made.
    ASSERT_TRUE(KeychainStore::set("beat-token", tokenKey));
    // The loop lives as long as this object; holding it by pointer lets the test end the loop at a
    // chosen moment.
    auto owner = std::make_unique<QObject>();
    auto loop = auth.runHeartbeatLoop(owner.get());
    ASSERT_TRUE(waitUntil([&] { return auth.accountDisplayName() == "Beat Name"; }));
    // No live event has been set yet, so the first beat names none.
    EXPECT_EQ(bodies.front(), QJsonObject());
    EXPECT_EQ(UserDefaults::standard().string("accountEmail"), "beat@example.test");

    auth.setCurrentLiveEventID("evt-1");
    // Looking at the last body is allowed because the wait above has already seen a beat arrive.
    ASSERT_TRUE(waitUntil([&] { return bodies.back() == QJsonObject{{"liveEventId", "evt-1"}}; }));

    // Answers that change nothing.
    for (const auto& [code, text] : {std::pair{200, QByteArray("null")}, {200, QByteArray(R"({"ok":true})")},
                                     {401, QByteArray(R"({"error":"no"})")}}) {
        status = code;
        answer = text;
        const size_t seen = bodies.size();
        // Two more beats, not one: the second goes out only after the first call has ended, so by
        // then the new answer has been dealt with. If 5 were seen before, the wait lasts until
        // there are 7.
        ASSERT_TRUE(waitUntil([&] { return bodies.size() >= seen + 2; }));
        EXPECT_EQ(auth.accountDisplayName(), "Beat Name");
        // Even the 401 leaves the token in place: a refused heartbeat does not sign the device
        // out, as handleUnauthorized does.
        EXPECT_TRUE(KeychainStore::get(tokenKey));
    }

    // The wait starts when a call has ended: beats never come closer than the
    // interval (a coarse timer may fire up to 5 % early).
    for (size_t i = 1; i < sentAt.size(); ++i) EXPECT_GE(sentAt[i] - sentAt[i - 1], 19) << i;

    // The loop must notice that its owner is gone, or the wait on the next line would not return.
    owner.reset();
    awaitTask(std::move(loop));   // ends with its owner
    // Counted once the loop has ended, so only the single beat below can add to it, and it must
    // add exactly one.
    const size_t after = bodies.size();
    awaitTask(auth.beat());
    EXPECT_EQ(bodies.size(), after + 1);
}
