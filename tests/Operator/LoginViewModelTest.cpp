// The sign-in screen's state against a scripted peer (answers the stand-in
// has no reason to give) and the real stand-in service, with the real keyring
// of the test session.

#include "QuickClientTiming.h"
#include "ScriptedHttpPeer.h"
#include "ServiceFixture.h"
#include "WaitUntil.h"

#include "Core/UserDefaults.h"
#include "Model/AppBranding.h"
#include "Operator/LoginViewModel.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AppBrandingService.h"
#include "Service/AuthService.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace std::chrono_literals;

// A sign-in screen over its own sign-in service and branding.
struct LoginScreen {
    explicit LoginScreen(const QUrl& apiBase) : client(apiBase, quickClientTiming(5000ms)), auth(nullptr, &client) {
        auth.signInRetryDelay = 10ms;
    }
    APIClient client;
    AuthService auth;
    AppBrandingService branding;
    LoginViewModel model{nullptr, &auth, &branding};

    void signInAndWait() {
        model.signIn();
        ASSERT_TRUE(waitUntil([this] { return !model.isSigningIn(); }, 20000));
    }
};

AppBranding loginBranding(bool showImage, std::optional<QString> url, double size = 80) {
    AppBranding b;
    b.mode = QStringLiteral("light");
    b.showImage = showImage;
    b.imageUrlLight = std::move(url);
    b.imageSizeLight = size;
    b.borderColorLight = QStringLiteral("#FF0000");
    b.borderWidthLight = 2;
    b.cornerRadiusLight = 12;
    return b;
}

void forgetLoginSession() {
    KeychainStore::remove(QString::fromLatin1(AuthService::tokenKey));
    UserDefaults::standard().remove("accountDisplayName");
    UserDefaults::standard().remove("accountEmail");
}

}  // namespace

TEST(LoginViewModel, TheLoginButtonNeedsBothFieldsAsTypedAndNoSignInUnderWay) {
    LoginScreen screen(QUrl(QStringLiteral("http://127.0.0.1:9/api/v1")));
    const struct {
        const char* email;
        const char* password;
        bool canSubmit;
    } cases[] = {
        {"", "", false},
        {"a@b.c", "", false},
        {"", "secret", false},
        {"a@b.c", " ", true},   // a password of one space counts
        {"   ", "x", true},     // nothing is trimmed
        {"\t", "\n", true},
        {" Ops@Example.com ", "secret", true},
    };
    for (const auto& c : cases) {
        screen.model.setEmail(QString::fromUtf8(c.email));
        screen.model.setPassword(QString::fromUtf8(c.password));
        EXPECT_EQ(screen.model.canSubmit(), c.canSubmit) << c.email << " / " << c.password;
    }
}

TEST(LoginViewModel, BothFieldsAreSentExactlyAsTypedAndTheRefusalIsShownAsPlainText) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::reply(401, R"({"error":"<b>x</b>"})");
    });
    LoginScreen screen(QUrl(peer.origin() + QStringLiteral("/api/v1")));
    screen.model.setEmail(QStringLiteral("  Ops@Example.COM "));
    screen.model.setPassword(QStringLiteral(" pass word "));
    screen.model.setIsPasswordVisible(true);
    EXPECT_EQ(screen.model.password(), QStringLiteral(" pass word "));   // the eye changes no text
    ASSERT_NO_FATAL_FAILURE(screen.signInAndWait());

    ASSERT_EQ(peer.requests().size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(peer.requests().at(0).body).object();
    EXPECT_EQ(body.value("email").toString(), QStringLiteral("  Ops@Example.COM "));
    EXPECT_EQ(body.value("password").toString(), QStringLiteral(" pass word "));
    EXPECT_EQ(screen.model.errorMessage(), QStringLiteral("<b>x</b>"));
    // The fields keep their values; typing does not clear the text.
    EXPECT_EQ(screen.model.email(), QStringLiteral("  Ops@Example.COM "));
    EXPECT_EQ(screen.model.password(), QStringLiteral(" pass word "));
    screen.model.setPassword(QStringLiteral("other"));
    EXPECT_EQ(screen.model.errorMessage(), QStringLiteral("<b>x</b>"));
    EXPECT_FALSE(screen.auth.isSignedIn());
}

TEST(LoginViewModel, EachKindOfFailureEndsAsItsOwnSentence) {
    const struct {
        const char* name;
        ScriptedHttpPeer::Answer answer;
        QString expected;   // empty: any non-empty text
    } cases[] = {
        {"500 with HTML", ScriptedHttpPeer::reply(500, "<html><body>oops</body></html>", "text/html"),
         QStringLiteral("Request failed (500).")},
        {"401 without error text", ScriptedHttpPeer::reply(401, R"({"message":"no"})"),
         QStringLiteral("Request failed (401).")},
        {"200 with an empty object", ScriptedHttpPeer::reply(200, "{}"), QString()},
    };
    for (const auto& c : cases) {
        const ScriptedHttpPeer::Answer answer = c.answer;
        ScriptedHttpPeer peer([answer](const ScriptedHttpPeer::Request&) { return answer; });
        LoginScreen screen(QUrl(peer.origin() + QStringLiteral("/api/v1")));
        ASSERT_NO_FATAL_FAILURE(screen.signInAndWait());
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(screen.model.errorMessage().isEmpty()) << c.name;
            EXPECT_NE(screen.model.errorMessage(), QStringLiteral("Request failed (200).")) << c.name;
        } else {
            EXPECT_EQ(screen.model.errorMessage(), c.expected) << c.name;
        }
        EXPECT_FALSE(screen.auth.isSignedIn()) << c.name;
        EXPECT_FALSE(KeychainStore::get(QString::fromLatin1(AuthService::tokenKey))) << c.name;
    }

    // A refused connection (tried twice) gives the platform's own text.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    LoginScreen refused(QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(closedPort)));
    ASSERT_NO_FATAL_FAILURE(refused.signInAndWait());
    EXPECT_TRUE(refused.model.errorMessage().contains(QStringLiteral("refused"), Qt::CaseInsensitive))
        << refused.model.errorMessage().toStdString();
}

class LoginViewModelServiceTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        forgetLoginSession();
    }
    void TearDown() override {
        forgetLoginSession();
        ServiceTest::TearDown();
    }
};

TEST_F(LoginViewModelServiceTest, AFailedAttemptThenASuccessfulOneClearsTheTextAsTheSecondStarts) {
    LoginScreen screen(apiBase());
    screen.model.setEmail(BoothServiceProcess::demoEmail());
    screen.model.setPassword(QStringLiteral("wrong password"));
    ASSERT_NO_FATAL_FAILURE(screen.signInAndWait());
    EXPECT_FALSE(screen.model.errorMessage().isEmpty());

    screen.model.setPassword(service->demoPassword());
    QList<bool> signingInWhenSignedIn;
    QObject::connect(&screen.model, &LoginViewModel::signedIn, [&] {
        signingInWhenSignedIn << screen.model.isSigningIn();
    });
    screen.model.signIn();
    EXPECT_TRUE(screen.model.isSigningIn());
    EXPECT_TRUE(screen.model.errorMessage().isEmpty());
    EXPECT_FALSE(screen.model.canSubmit());
    // Return pressed again while the first runs starts nothing more.
    screen.model.signIn();
    ASSERT_TRUE(waitUntil([&] { return !screen.model.isSigningIn(); }, 20000));
    EXPECT_EQ(signingInWhenSignedIn, QList<bool>{false});
    EXPECT_TRUE(screen.auth.isSignedIn());
    EXPECT_TRUE(screen.model.errorMessage().isEmpty());
}

TEST_F(LoginViewModelServiceTest, ReturnWithEmptyFieldsStillAsksTheServiceAndShowsItsText) {
    LoginScreen screen(apiBase());
    ASSERT_NO_FATAL_FAILURE(screen.signInAndWait());
    EXPECT_FALSE(screen.model.errorMessage().isEmpty());
    EXPECT_FALSE(screen.auth.isSignedIn());
}

TEST(LoginViewModel, TheLogoFollowsTheBrandingAndFallsBackToTheBuiltInMark) {
    LoginScreen screen(QUrl(QStringLiteral("http://127.0.0.1:9/api/v1")));
    EXPECT_EQ(screen.model.logoKind(), LoginViewModel::LogoKind::Spinner);   // nothing fetched yet

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        AppBranding branding;
        LoginViewModel::LogoKind kind;
    } cases[] = {
        {"https picture", loginBranding(true, QStringLiteral("https://cdn.example.com/logo.png")),
         LoginViewModel::LogoKind::RemoteImage},
        {"picture switched off", loginBranding(false, QStringLiteral("https://cdn.example.com/logo.png")),
         LoginViewModel::LogoKind::LogoMark},
        {"no address", loginBranding(true, std::nullopt), LoginViewModel::LogoKind::LogoMark},
        {"not a url", loginBranding(true, QStringLiteral("not a url")), LoginViewModel::LogoKind::LogoMark},
        {"local file", loginBranding(true, QStringLiteral("file:///etc/passwd")), LoginViewModel::LogoKind::LogoMark},
        {"script", loginBranding(true, QStringLiteral("javascript:alert(1)")), LoginViewModel::LogoKind::LogoMark},
        {"zero height", loginBranding(true, QStringLiteral("https://cdn.example.com/logo.png"), 0),
         LoginViewModel::LogoKind::LogoMark},
        {"NaN height", loginBranding(true, QStringLiteral("https://cdn.example.com/logo.png"), nan),
         LoginViewModel::LogoKind::LogoMark},
    };
    for (const auto& c : cases) {
        screen.branding.setBranding(c.branding);
        EXPECT_EQ(screen.model.logoKind(), c.kind) << c.name;
    }

    screen.branding.setBranding(loginBranding(true, QStringLiteral("https://cdn.example.com/logo.png"), 72));
    EXPECT_EQ(screen.model.logoURL(), QUrl(QStringLiteral("https://cdn.example.com/logo.png")));
    EXPECT_EQ(screen.model.logoHeight(), 72);
    EXPECT_EQ(screen.model.logoBorderColor(), QColor(255, 0, 0));
    EXPECT_EQ(screen.model.logoCornerRadius(), 12);
    // A picture that does not load gives way to the mark until new loginBranding comes.
    QSignalSpy logo(&screen.model, &LoginViewModel::logoChanged);
    screen.model.logoImageFailed();
    EXPECT_EQ(screen.model.logoKind(), LoginViewModel::LogoKind::LogoMark);
    EXPECT_EQ(logo.count(), 1);
    screen.branding.setBranding(loginBranding(true, QStringLiteral("https://cdn.example.com/other.png")));
    EXPECT_EQ(screen.model.logoKind(), LoginViewModel::LogoKind::RemoteImage);

    AppBranding badColour = loginBranding(true, QStringLiteral("https://cdn.example.com/logo.png"));
    badColour.borderColorLight = QStringLiteral("red");
    screen.branding.setBranding(badColour);
    EXPECT_EQ(screen.model.logoBorderColor(), QColor(Qt::white));
}
