// The account menu's state: initials, palettes, web pages, and sign-out and
// deletion against the stand-in service (and a scripted peer for failures),
// with the real keyring of the test session.

#include "AwaitTask.h"
#include "QuickClientTiming.h"
#include "ScriptedHttpPeer.h"
#include "ServiceFixture.h"
#include "WaitUntil.h"

#include "Core/UserDefaults.h"
#include "Operator/AccountMenuModel.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/UploadQueue.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QString menuTokenKey = QString::fromLatin1(AuthService::tokenKey);

void forgetMenuSession() {
    KeychainStore::remove(menuTokenKey);
    UserDefaults::standard().remove("accountDisplayName");
    UserDefaults::standard().remove("accountEmail");
}

}  // namespace

TEST(AccountMenuModel, InitialsTakeTheFirstLetterOfUpToTwoWords) {
    const struct {
        std::optional<QString> name;
        QString initials;
    } cases[] = {
        {QStringLiteral("ada lovelace"), QStringLiteral("AL")},
        {QStringLiteral("ada byron lovelace"), QStringLiteral("AB")},
        {QStringLiteral("ada"), QStringLiteral("A")},
        {QStringLiteral("   ada    lovelace  "), QStringLiteral("AL")},
        {std::nullopt, QStringLiteral("?")},
        {QString(), QStringLiteral("?")},
        {QStringLiteral("    "), QStringLiteral("?")},
        {QStringLiteral("😀 smile"), QStringLiteral("😀S")},                       // never half a pair
        {QStringLiteral("👩‍💻 dev"), QStringLiteral("👩‍💻D")},                        // one whole grapheme
        {QStringLiteral("éva\nbrook"), QStringLiteral("ÉB")},                     // no line break inside
        {QStringLiteral("\n\t"), QStringLiteral("?")},
        {QString(10 * 1024, u'z'), QStringLiteral("Z")},
    };
    for (const auto& c : cases) {
        const QString got = AccountMenuModel::initials(c.name);
        EXPECT_EQ(got, c.initials) << c.name.value_or(QStringLiteral("<none>")).left(20).toStdString();
        EXPECT_FALSE(got.contains(u'\n'));
    }
}

TEST(AccountMenuModel, TheCardFollowsTheAccountAndBothPalettesHoldTheirColours) {
    AuthService auth(nullptr, nullptr);
    AccountMenuModel model(nullptr, &auth);
    auth.setAccountDisplayName(std::nullopt);
    auth.setAccountEmail(std::nullopt);
    EXPECT_EQ(model.displayName(), QStringLiteral("Signed in"));
    EXPECT_EQ(model.initials(), QStringLiteral("?"));
    EXPECT_TRUE(model.email().isEmpty());
    QSignalSpy account(&model, &AccountMenuModel::accountChanged);
    auth.setAccountDisplayName(QStringLiteral("   "));
    EXPECT_EQ(model.displayName(), QStringLiteral("   "));
    EXPECT_EQ(model.initials(), QStringLiteral("?"));
    auth.setAccountDisplayName(QStringLiteral("demo booth"));
    auth.setAccountEmail(QStringLiteral("demo@example.com"));
    EXPECT_EQ(model.initials(), QStringLiteral("DB"));
    EXPECT_EQ(model.email(), QStringLiteral("demo@example.com"));
    EXPECT_EQ(account.count(), 3);

    model.setLight(true);
    EXPECT_EQ(model.pageBackground(), QColor(0xF5, 0xF5, 0xF7));
    EXPECT_EQ(model.primaryText(), QColor(0x1D, 0x1D, 0x1F));
    EXPECT_EQ(model.secondaryText(), QColor(0x6E, 0x6E, 0x73));
    EXPECT_EQ(model.avatarFill(), QColor(0x1D, 0x1D, 0x1F));
    EXPECT_EQ(model.avatarText(), QColor(Qt::white));
    model.setLight(false);
    EXPECT_EQ(model.pageBackground(), QColor(0x0A, 0x0A, 0x0B));
    EXPECT_EQ(model.primaryText(), QColor(0xF5, 0xF5, 0xF6));
    EXPECT_EQ(model.secondaryText(), QColor(0x8F, 0x8F, 0x97));
    EXPECT_EQ(model.avatarFill(), QColor(Qt::white));
    EXPECT_NE(model.avatarText(), model.avatarFill());   // the letters read on the fill
}

TEST(AccountMenuModel, EachPressOfAWebRowOpensAFreshPageOfTheServiceOrigin) {
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), QStringLiteral("https://127.0.0.1:8443/"));
    AuthService auth(nullptr, nullptr);
    AccountMenuModel model(nullptr, &auth);
    model.openPrivacyPolicy();
    ASSERT_TRUE(model.showsWebView());
    EXPECT_EQ(model.webViewTitle(), QStringLiteral("Privacy Policy"));
    EXPECT_EQ(model.webViewURL(), QUrl(QStringLiteral("https://127.0.0.1:8443/privacy")));
    const QString first = model.webViewID();
    model.closeWebView();
    EXPECT_FALSE(model.showsWebView());
    model.openPrivacyPolicy();
    EXPECT_TRUE(model.showsWebView());
    EXPECT_NE(model.webViewID(), first);
    model.openTerms();
    EXPECT_EQ(model.webViewTitle(), QStringLiteral("Terms & Conditions"));
    EXPECT_EQ(model.webViewURL(), QUrl(QStringLiteral("https://127.0.0.1:8443/terms")));
    model.closeWebView();

    // "Rate Us" leaves the menu open; an origin that is no web address opens nothing.
    QSignalSpy dismiss(&model, &AccountMenuModel::dismissRequested);
    model.rateUs();
    EXPECT_EQ(dismiss.count(), 0);
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), QStringLiteral("file:///etc"));
    model.openTerms();
    EXPECT_FALSE(model.showsWebView());
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}

class AccountMenuServiceTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        forgetMenuSession();
        client = std::make_unique<APIClient>(apiBase(), quickClientTiming(5000ms));
    }
    void TearDown() override {
        forgetMenuSession();
        ServiceTest::TearDown();
    }
    std::unique_ptr<APIClient> client;
};

TEST_F(AccountMenuServiceTest, SignOutEndsTheSessionAndTellsTheHost) {
    AuthService auth(nullptr, client.get());
    auth.signInRetryDelay = 10ms;
    awaitTask(auth.login(BoothServiceProcess::demoEmail(), service->demoPassword()));
    ASSERT_TRUE(auth.isSignedIn());
    const QString deviceToken = auth.currentToken().value_or(QString());
    AccountMenuModel model(nullptr, &auth);
    QSignalSpy signedOut(&model, &AccountMenuModel::signedOut);
    model.signOut();
    ASSERT_TRUE(waitUntil([&] { return signedOut.count() == 1; }, 20000));
    EXPECT_FALSE(auth.isSignedIn());
    EXPECT_FALSE(KeychainStore::get(menuTokenKey));
    // The service no longer takes the old token.
    EXPECT_EQ(service->send("GET", QStringLiteral("device/events"), {}, deviceToken).status, 401);
}

TEST_F(AccountMenuServiceTest, ADeletionThatSucceedsSignsOutAndOneThatFailsShowsItsTextAndChangesNothing) {
    // Failures first, from a peer that refuses twice with different texts.
    QList<ScriptedHttpPeer::Answer> answers = {ScriptedHttpPeer::reply(500, "<html>down</html>", "text/html"),
                                               ScriptedHttpPeer::reply(503, R"({"error":"<b>Maintenance</b>"})")};
    ScriptedHttpPeer peer([&answers](const ScriptedHttpPeer::Request&) { return answers.takeFirst(); });
    APIClient failing(QUrl(peer.origin() + QStringLiteral("/api/v1")), quickClientTiming(5000ms));
    ASSERT_TRUE(KeychainStore::set(QStringLiteral("T-1"), menuTokenKey));
    {
        AuthService auth(nullptr, &failing);
        ASSERT_TRUE(auth.isSignedIn());
        AccountMenuModel model(nullptr, &auth);
        QSignalSpy signedOut(&model, &AccountMenuModel::signedOut);
        model.setIsShowingDeleteConfirm(true);
        model.deleteAccount();
        EXPECT_TRUE(model.isDeletingAccount());
        EXPECT_FALSE(model.isShowingDeleteConfirm());
        ASSERT_TRUE(waitUntil([&] { return !model.isDeletingAccount(); }, 20000));
        EXPECT_EQ(model.deleteError(), QStringLiteral("Request failed (500)."));
        model.clearDeleteError();
        EXPECT_TRUE(model.deleteError().isEmpty());
        model.deleteAccount();
        ASSERT_TRUE(waitUntil([&] { return !model.isDeletingAccount(); }, 20000));
        EXPECT_EQ(model.deleteError(), QStringLiteral("<b>Maintenance</b>"));
        EXPECT_EQ(signedOut.count(), 0);
        EXPECT_TRUE(auth.isSignedIn());
        EXPECT_EQ(KeychainStore::get(menuTokenKey), QStringLiteral("T-1"));
    }

    // Then the real deletion.
    AuthService auth(nullptr, client.get());
    auth.signInRetryDelay = 10ms;
    awaitTask(auth.login(BoothServiceProcess::demoEmail(), service->demoPassword()));
    AccountMenuModel model(nullptr, &auth);
    QSignalSpy signedOut(&model, &AccountMenuModel::signedOut);
    model.deleteAccount();
    ASSERT_TRUE(waitUntil([&] { return !model.isDeletingAccount(); }, 20000));
    EXPECT_EQ(signedOut.count(), 1);
    EXPECT_TRUE(model.deleteError().isEmpty());
    EXPECT_FALSE(auth.isSignedIn());
    EXPECT_FALSE(KeychainStore::get(menuTokenKey));
    // The account is gone: its password opens nothing any more.
    EXPECT_EQ(service
                  ->send("POST", QStringLiteral("device/login"),
                         QJsonDocument(QJsonObject{{"email", BoothServiceProcess::demoEmail()},
                                                   {"password", service->demoPassword()},
                                                   {"deviceName", "x"},
                                                   {"deviceUuid", "X"},
                                                   {"deviceModel", "x"}})
                             .toJson(QJsonDocument::Compact))
                  .status,
              401);

    // Without a token nothing is sent, the session ends and the host hears of it.
    AccountMenuModel again(nullptr, &auth);
    QSignalSpy signedOutAgain(&again, &AccountMenuModel::signedOut);
    again.deleteAccount();
    ASSERT_TRUE(waitUntil([&] { return signedOutAgain.count() == 1; }, 20000));
    EXPECT_TRUE(again.deleteError().isEmpty());
}

TEST(AccountMenuModel, CancelAllUploadsClosesTheMenu) {
    APIClient client(QUrl(QStringLiteral("http://127.0.0.1:9/api/v1")));
    UploadQueue uploads(&client);
    AuthService auth(nullptr, nullptr);
    AccountMenuModel model(nullptr, &auth, &uploads);
    QSignalSpy dismiss(&model, &AccountMenuModel::dismissRequested);
    model.cancelAllUploads();
    EXPECT_EQ(dismiss.count(), 1);
}

TEST_F(AccountMenuServiceTest, TheServiceServesThePagesTheWebRowsOpen) {
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
    AuthService auth(nullptr, client.get());
    AccountMenuModel model(nullptr, &auth);
    for (const auto open : {&AccountMenuModel::openPrivacyPolicy, &AccountMenuModel::openTerms}) {
        (model.*open)();
        const BoothServiceProcess::Response page = service->send("GET", model.webViewURL().path());
        EXPECT_EQ(page.status, 200) << model.webViewURL().toString().toStdString();
        EXPECT_TRUE(page.header("Content-Type").startsWith("text/html"));
        EXPECT_TRUE(page.body.contains(model.webViewTitle().toHtmlEscaped().toUtf8()));
    }
}
