// The profile screen's state against the stand-in (load, save with its
// "Saved" note, the photo upload's reload) and against a scripted peer for
// answers the stand-in never gives.

#include "AccountServiceFixture.h"
#include "AwaitTask.h"
#include "QuickClientTiming.h"
#include "ScriptedHttpPeer.h"
#include "WaitUntil.h"
#include "Operator/AccountProfileModel.h"
#include "Platform/KeychainStore.h"
#include "Service/AuthService.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class AccountProfileModelTest : public AccountServiceFixture {
protected:
    AccountProfileModel::Options options(std::chrono::milliseconds saved = 200ms) {
        return {.store = accounts.get(), .savedNoteDuration = saved};
    }
};

QByteArray png() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

TEST_F(AccountProfileModelTest, ASavedValueIsThereWhenTheScreenComesBack) {
    {
        AccountProfileModel screen(options(300ms));
        EXPECT_TRUE(screen.loading()) << "the spinner shows until the first load ends";
        awaitTask(screen.loadTask());
        EXPECT_FALSE(screen.loading());
        EXPECT_TRUE(screen.accountIdText().startsWith("Account ID: "));
        EXPECT_GT(screen.accountIdText().size(), QStringLiteral("Account ID: ").size());
        EXPECT_EQ(screen.initials(), "DB");   // "Demo Booth"
        screen.setField("companyName", "Booths Ltd");
        QCoro::Task<void> save = screen.saveTask();
        ASSERT_TRUE(waitUntil([&] { return screen.saved(); }));
        EXPECT_TRUE(screen.saving()) << "the button still reads Saving… while Saved shows";
        EXPECT_EQ(screen.saveTitle(), "Saving…");
        awaitTask(std::move(save));
        EXPECT_FALSE(screen.saved());
        EXPECT_FALSE(screen.saving());
        EXPECT_EQ(screen.saveTitle(), "Save Changes");
    }
    AccountProfileModel again(options());
    awaitTask(again.loadTask());
    EXPECT_EQ(again.form().companyName, "Booths Ltd");
}

TEST_F(AccountProfileModelTest, AnUploadReloadsAndReplacesWhatWasTypedAndARefusalShowsNothing) {
    AccountProfileModel screen(options());
    awaitTask(screen.loadTask());
    const int loads = requests("GET", "device/account");
    screen.setField("firstName", "Typed");
    awaitTask(screen.uploadTask(png(), "image/png"));
    EXPECT_EQ(requests("GET", "device/account"), loads + 1);
    EXPECT_EQ(screen.form().firstName, "") << "the reload put the service's value back";
    EXPECT_TRUE(screen.avatarSource().toString().startsWith(service->origin() + "/media/"));
    const QUrl photo = screen.avatarSource();

    screen.setField("firstName", "Typed again");
    awaitTask(screen.uploadTask("just words", "image/png"));
    EXPECT_EQ(service->accessLog().at(service->accessLog().size() - 2).status, 415);
    EXPECT_EQ(screen.errorText(), "") << "a refused upload is silent";
    EXPECT_EQ(screen.avatarSource(), photo);
    EXPECT_EQ(screen.form().firstName, "");
    EXPECT_FALSE(screen.uploadingAvatar());
}

TEST_F(AccountProfileModelTest, ARefusedSaveShowsTheServicesTextAndKeepsTheForm) {
    AccountProfileModel screen(options());
    awaitTask(screen.loadTask());
    screen.setField("email", "not an address");
    screen.setField("lastName", "Kept");
    awaitTask(screen.saveTask());
    EXPECT_EQ(screen.errorText(), "Enter a valid email address.");
    EXPECT_EQ(screen.form().lastName, "Kept");
    EXPECT_FALSE(screen.saving());
    awaitTask(screen.loadTask());
    EXPECT_EQ(screen.errorText(), "Enter a valid email address.") << "a load never clears the error";
}

namespace {

// The profile screen against a peer answering GET device/account with `profile`.
class AccountProfilePeerTest : public ::testing::Test {
protected:
    void start(ScriptedHttpPeer::Responder respond) {
        QDir(OfflineCache::root()).removeRecursively();
        peer = std::make_unique<ScriptedHttpPeer>(std::move(respond));
        client = std::make_unique<APIClient>(QUrl(peer->origin() + "/api/v1"), quickClientTiming(3000ms));
        store = std::make_unique<AccountStore>(AccountStore::Options{
            .client = client.get(), .token = [] { return std::optional<QString>(QStringLiteral("token")); }});
    }
    void TearDown() override { QDir(OfflineCache::root()).removeRecursively(); }
    static ScriptedHttpPeer::Responder answering(QByteArray account) {
        return [account](const ScriptedHttpPeer::Request&) {
            return ScriptedHttpPeer::reply(200, "{\"account\":" + account + "}");
        };
    }
    std::unique_ptr<ScriptedHttpPeer> peer;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<AccountStore> store;
};

}  // namespace

TEST_F(AccountProfilePeerTest, TheHeaderInitialsAndPhotoFollowTheProfile) {
    const struct {
        QByteArray account;
        const char* idText;
        const char* initials;
        const char* photo;
    } cases[] = {
        {R"({"id":"acc-1","accountNumber":"123-456","email":"e@x.io","displayName":"ann marie smith"})", "Account ID: 123-456", "AM", ""},
        {R"({"id":"acc-1","email":"e@x.io","displayName":"Ann"})", "Account ID: acc-1", "A", ""},
        {R"({"id":"acc-1","accountNumber":"","email":"e@x.io","displayName":"   "})", "Account ID: ", "?", ""},
        {R"({"id":"a","email":"e","displayName":"Éva 😀x","avatarUrl":"https://h.example/a.png"})", "Account ID: a", "É😀", "https://h.example/a.png"},
        {R"({"id":"a","email":"e","displayName":"A","avatarUrl":"not a url"})", "Account ID: a", "A", ""},
        {R"({"id":"a","email":"e","displayName":"A","avatarUrl":"file:///etc/passwd"})", "Account ID: a", "A", ""},
        {R"js({"id":"a","email":"e","displayName":"A","avatarUrl":"javascript:alert(1)"})js", "Account ID: a", "A", ""},
    };
    for (const auto& c : cases) {
        start(answering(c.account));
        AccountProfileModel screen(AccountProfileModel::Options{.store = store.get()});
        EXPECT_EQ(screen.initials(), "?") << "no profile yet";
        EXPECT_EQ(screen.accountIdText(), "");
        awaitTask(screen.loadTask());
        EXPECT_EQ(screen.errorText(), "") << c.account.toStdString();
        EXPECT_EQ(screen.accountIdText(), QString::fromUtf8(c.idText)) << c.account.toStdString();
        EXPECT_EQ(screen.initials(), QString::fromUtf8(c.initials)) << c.account.toStdString();
        EXPECT_EQ(screen.avatarSource().toString(), QString::fromUtf8(c.photo)) << c.account.toStdString();
    }
}

TEST_F(AccountProfilePeerTest, FailedLoadsShowTheirTextAndLeaveTheFormBlank) {
    const struct {
        const char* name;
        ScriptedHttpPeer::Answer answer;
        const char* text;
    } cases[] = {
        {"no displayName", ScriptedHttpPeer::reply(200, R"({"account":{"id":"a","email":"e"}})"),
         "Something went wrong reading the server's response."},
        {"firstName 5", ScriptedHttpPeer::reply(200, R"({"account":{"id":"a","email":"e","displayName":"A","firstName":5}})"),
         "Something went wrong reading the server's response."},
        {"401", ScriptedHttpPeer::reply(401, R"({"error":"Unauthorized"})"), "You've been signed out. Please sign in again."},
    };
    for (const auto& c : cases) {
        const ScriptedHttpPeer::Answer answer = c.answer;
        start([answer](const ScriptedHttpPeer::Request&) { return answer; });
        AccountProfileModel screen(AccountProfileModel::Options{.store = store.get()});
        awaitTask(screen.loadTask());
        EXPECT_EQ(screen.errorText(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_FALSE(screen.hasProfile()) << c.name;
        EXPECT_EQ(screen.form(), AccountProfileUpdate()) << c.name;
        EXPECT_EQ(screen.initials(), "?") << c.name;
    }
}

TEST_F(AccountProfilePeerTest, ASaveWithoutTheNetworkShowsTheNetworkTextAndKeepsTheForm) {
    start([](const ScriptedHttpPeer::Request& request) {
        if (request.method == "PATCH") return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::drop, {}};
        return ScriptedHttpPeer::reply(200, R"({"account":{"id":"a","email":"e@x.io","displayName":"A"}})");
    });
    AccountProfileModel screen(AccountProfileModel::Options{.store = store.get()});
    awaitTask(screen.loadTask());
    screen.setField("companyName", "Typed");
    awaitTask(screen.saveTask());
    EXPECT_EQ(screen.errorText(), "Couldn't reach the server. Check your connection and try again.");
    EXPECT_EQ(screen.form().companyName, "Typed");
    EXPECT_FALSE(screen.saving());
    EXPECT_FALSE(screen.saved());
}

TEST_F(AccountProfilePeerTest, AFailedDeletionShowsItsAlertUntilOK) {
    start([](const ScriptedHttpPeer::Request& request) {
        if (request.target.endsWith("delete-account")) return ScriptedHttpPeer::reply(500, R"({"error":"Try later."})");
        return ScriptedHttpPeer::reply(200, R"({"account":{"id":"a","email":"e@x.io","displayName":"A"}})");
    });
    ASSERT_TRUE(KeychainStore::set(QStringLiteral("token"), QStringLiteral("deviceToken")));
    AuthService auth(nullptr, client.get());
    AccountProfileModel screen(AccountProfileModel::Options{.store = store.get(), .auth = &auth});
    screen.requestDelete();
    EXPECT_TRUE(screen.deleteConfirm());
    screen.cancelDelete();
    EXPECT_FALSE(screen.deleteConfirm());
    screen.requestDelete();
    awaitTask(screen.deleteTask());
    EXPECT_FALSE(screen.deleteConfirm());
    EXPECT_FALSE(screen.deleteErrorText().isEmpty());
    EXPECT_TRUE(auth.currentToken()) << "the sign-in stays";
    screen.dismissDeleteError();
    EXPECT_EQ(screen.deleteErrorText(), "");
    KeychainStore::remove(QStringLiteral("deviceToken"));
}
