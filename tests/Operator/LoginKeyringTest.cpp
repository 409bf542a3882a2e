// A sign-in whose desktop keyring will not keep the token: each case runs in
// a child process of this executable on a private session bus (no service
// activation), where either nothing owns the Secret Service name or a stand-in
// owns it and never answers. The sign-in must end on its sentence with
// nothing kept, never spin on.

#include "QuickClientTiming.h"
#include "ScriptedHttpPeer.h"
#include "WaitUntil.h"

#include "Operator/LoginViewModel.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AppBrandingService.h"
#include "Service/AuthService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const char* keyringCaseVariable = "VQ_KEYRING_CASE";

// Takes every call made to it and answers none.
class SilentSecretService : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

// Runs the child case `name` ("none" or "silent") of this executable on a
// private bus and gives its exit code and output.
std::pair<int, QString> runKeyringChild(const QString& name) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
    file.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(keyringCaseVariable), name);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("dbus-run-session"),
                {QStringLiteral("--config-file=") + config, QStringLiteral("--"),
                 QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=LoginKeyringChild.DISABLED_SignInOnABrokenKeyring")});
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        return {-1, QStringLiteral("the child did not finish")};
    }
    return {child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1, QString::fromUtf8(child.readAll())};
}

}  // namespace

// The child: signs in against a peer that would hand out a token.
TEST(LoginKeyringChild, DISABLED_SignInOnABrokenKeyring) {
    const QString which = qEnvironmentVariable(keyringCaseVariable);
    ASSERT_FALSE(which.isEmpty()) << "run through LoginKeyring tests only";
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::reply(
            200, R"({"token":"T-123","account":{"displayName":"Demo","email":"demo@example.com"}})");
    });
    APIClient client(QUrl(peer.origin() + QStringLiteral("/api/v1")), quickClientTiming(5000ms));
    AuthService auth(nullptr, &client);
    auth.keychainLimit = 1500ms;
    // The stand-in comes after the service's start-up read, which would
    // otherwise wait out its own (default) limit.
    SilentSecretService silent;
    if (which == QStringLiteral("silent")) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.secrets")));
        ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath));
    }
    AppBrandingService branding;
    LoginViewModel model(nullptr, &auth, &branding);
    model.setEmail(QStringLiteral("demo@example.com"));
    model.setPassword(QStringLiteral("secret"));
    model.signIn();
    ASSERT_TRUE(waitUntil([&] { return !model.isSigningIn(); }, 30000));

    const QString expected =
        which == QStringLiteral("silent") ? AuthService::keyringSilentText() : AuthService::keyringRefusedText();
    EXPECT_EQ(model.errorMessage(), expected);
    EXPECT_FALSE(auth.isSignedIn());
    EXPECT_FALSE(auth.accountDisplayName());
    EXPECT_FALSE(auth.accountEmail());
    // The keyring is asked before anything is sent.
    EXPECT_TRUE(peer.requests().isEmpty());
    EXPECT_NE(KeychainStore::read(QString::fromLatin1(AuthService::tokenKey), 500ms).outcome,
              KeychainStore::Outcome::done);
}

TEST(LoginKeyring, NoSecretServiceEndsTheSignInOnTheRefusalSentence) {
    const auto [code, output] = runKeyringChild(QStringLiteral("none"));
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(LoginKeyring, ASilentSecretServiceEndsTheSignInOnTheTimeOutSentence) {
    const auto [code, output] = runKeyringChild(QStringLiteral("silent"));
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}
