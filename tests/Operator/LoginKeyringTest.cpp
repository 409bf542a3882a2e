// A sign-in whose desktop keyring will not keep the token: each case runs in
// a child process of this executable on a private session bus (no service
// activation), where nothing owns the Secret Service name, a stand-in owns it
// and never answers, or a python-dbusmock Secret Service answers but asks
// to unlock its collection through a prompt that the user dismisses or that
// never completes. The sign-in must end on its sentence with nothing kept,
// never spin on.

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
#include <QDBusConnectionInterface>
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

// A Secret Service whose one collection is locked: storing an item answers
// with a prompt, which the "prompt" parameter makes the user dismiss
// ("dismiss", "dismiss-untyped") or leaves open for ever ("never"). Nothing
// is ever stored.
const char* lockedSecretServiceTemplate = R"PY(
import dbus

BUS_NAME = 'org.freedesktop.secrets'
MAIN_OBJ = '/org/freedesktop/secrets'
MAIN_IFACE = 'org.freedesktop.Secret.Service'
SYSTEM_BUS = False

# libsecret addresses the default collection through its alias path.
COLLECTION = '/org/freedesktop/secrets/aliases/default'
PROMPT = '/org/freedesktop/secrets/prompt/p1'


def load(mock, parameters):
    mock.AddProperties(MAIN_IFACE, {'Collections': dbus.Array([dbus.ObjectPath(COLLECTION)], signature='o')})
    mock.AddMethods(MAIN_IFACE, [
        ('OpenSession', 'sv', 'vo', """if args[0] != 'plain':
    raise dbus.exceptions.DBusException('only plain', name='org.freedesktop.DBus.Error.NotSupported')
ret = (dbus.String('', variant_level=1), dbus.ObjectPath('/org/freedesktop/secrets/session/s1'))"""),
        ('ReadAlias', 's', 'o', 'ret = dbus.ObjectPath("%s")' % COLLECTION),
        ('SearchItems', 'a{ss}', 'aoao', 'ret = (dbus.Array([], signature="o"), dbus.Array([], signature="o"))'),
        ('Unlock', 'ao', 'aoo', 'ret = (dbus.Array([], signature="o"), dbus.ObjectPath("%s"))' % PROMPT),
        ('GetSecrets', 'aoo', 'a{o(oayays)}', 'ret = dbus.Dictionary({}, signature="o(oayays)")'),
    ])
    mock.AddObject(COLLECTION, 'org.freedesktop.Secret.Collection',
                   {'Items': dbus.Array([], signature='o'), 'Label': 'Login', 'Locked': True,
                    'Created': dbus.UInt64(0), 'Modified': dbus.UInt64(0)},
                   [('CreateItem', 'a{sv}(oayays)b', 'oo', 'ret = (dbus.ObjectPath("/"), dbus.ObjectPath("%s"))' % PROMPT),
                    ('SearchItems', 'a{ss}', 'ao', 'ret = dbus.Array([], signature="o")')])
    # A dismissal's result as the Secret Service API types it (an object path),
    # or as gnome-keyring sends it (an empty string, which libsecret 0.20
    # rejects and then never finishes the call).
    results = {'dismiss': "dbus.ObjectPath('/', variant_level=1)", 'dismiss-untyped': "dbus.String('', variant_level=1)"}
    prompt = parameters.get('prompt')
    mock.AddObject(PROMPT, 'org.freedesktop.Secret.Prompt', {},
                   [('Prompt', 's', '',
                     "self.EmitSignal('org.freedesktop.Secret.Prompt', 'Completed', 'bv', [True, %s])" % results[prompt]
                     if prompt in results else ''),
                    ('Dismiss', '', '', '')])
)PY";

// Starts the locked Secret Service on the session bus (the child's private
// one) and waits for it to own its name.
bool startLockedSecretService(QProcess& mock, const QTemporaryDir& dir, const QString& prompt) {
    const QString path = dir.filePath(QStringLiteral("locked_secret_service.py"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(lockedSecretServiceTemplate);
    file.close();
    mock.setProgram(QStringLiteral("/usr/bin/python3"));
    mock.setArguments({QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"), path,
                       QStringLiteral("--parameters"), QStringLiteral("{\"prompt\": \"%1\"}").arg(prompt)});
    mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mock.start();
    if (!mock.waitForStarted(5000)) return false;
    return waitUntil([] {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
    }, 15000);
}

// Runs the child case `name` ("none", "silent", "dismiss", "dismiss-untyped"
// or "never") of this executable on a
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
    QTemporaryDir templateDir;
    QProcess lockedService;
    if (which == QStringLiteral("silent")) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.secrets")));
        ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath));
    } else if (which.startsWith(QStringLiteral("dismiss")) || which == QStringLiteral("never")) {
        ASSERT_TRUE(startLockedSecretService(lockedService, templateDir, which))
            << "python3 -m dbusmock did not come up (scripts/setup installs python3-dbusmock)";
    }
    AppBrandingService branding;
    LoginViewModel model(nullptr, &auth, &branding);
    model.setEmail(QStringLiteral("demo@example.com"));
    model.setPassword(QStringLiteral("secret"));
    model.signIn();
    ASSERT_TRUE(waitUntil([&] { return !model.isSigningIn(); }, 30000));

    const bool unanswered = which == QStringLiteral("silent") || which == QStringLiteral("never") ||
                            which == QStringLiteral("dismiss-untyped");
    const QString expected = unanswered ? AuthService::keyringSilentText() : AuthService::keyringRefusedText();
    EXPECT_EQ(model.errorMessage(), expected);
    EXPECT_FALSE(auth.isSignedIn());
    EXPECT_FALSE(auth.accountDisplayName());
    EXPECT_FALSE(auth.accountEmail());
    // The keyring is asked before anything is sent.
    EXPECT_TRUE(peer.requests().isEmpty());
    EXPECT_NE(KeychainStore::read(QString::fromLatin1(AuthService::tokenKey), 500ms).outcome,
              KeychainStore::Outcome::done);
    lockedService.kill();
    lockedService.waitForFinished(3000);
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

TEST(LoginKeyring, UnlockPromptsThatAreDismissedOrNeverCompleteEndTheSignInOnTheirSentence) {
    // A dismissal that libsecret reports as success is caught by reading the
    // value back (refused); one it cannot read, and a prompt left open, run
    // into the time limit.
    for (const char* name : {"dismiss", "dismiss-untyped", "never"}) {
        const auto [code, output] = runKeyringChild(QString::fromLatin1(name));
        EXPECT_EQ(code, 0) << name << "\n" << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << name << "\n" << output.toStdString();
    }
}
