// Sign-in, pairing, sign-out and account deletion against the running service.

#include "BoothServiceProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QByteArray loginBody(const QString& email, const QString& password, const QString& deviceUuid = QStringLiteral("DEVICE-1")) {
    return QJsonDocument(QJsonObject{{QStringLiteral("email"), email},
                                     {QStringLiteral("password"), password},
                                     {QStringLiteral("deviceName"), QStringLiteral("Booth")},
                                     {QStringLiteral("deviceUuid"), deviceUuid},
                                     {QStringLiteral("deviceModel"), QStringLiteral("x86_64")}})
        .toJson(QJsonDocument::Compact);
}

QByteArray pairBody(const QString& code) {
    return QJsonDocument(QJsonObject{{QStringLiteral("token"), code},
                                     {QStringLiteral("deviceName"), QStringLiteral("Booth")},
                                     {QStringLiteral("deviceUuid"), QStringLiteral("PAIRED-DEVICE")},
                                     {QStringLiteral("deviceModel"), QStringLiteral("x86_64")}})
        .toJson(QJsonDocument::Compact);
}

class SignInTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service = new BoothServiceProcess({.demo = true, .tls = true, .seedAfresh = true}); }
    static void TearDownTestSuite() {
        delete service;
        service = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(service->isRunning()); }

    static BoothServiceProcess* service;
};

BoothServiceProcess* SignInTest::service = nullptr;

TEST_F(SignInTest, DemoAccountSignsInOverHttpsAndListsEvents) {
    EXPECT_TRUE(service->origin().startsWith(QStringLiteral("https://127.0.0.1:")));
    const auto login = service->send("POST", QStringLiteral("device/login"),
                                     loginBody(BoothServiceProcess::demoEmail(), service->demoPassword()));
    ASSERT_EQ(login.status, 200) << login.body.toStdString();
    EXPECT_EQ(login.header("Content-Type"), "application/json");
    const QJsonObject answer = login.json();
    const QString token = answer.value(QStringLiteral("token")).toString();
    EXPECT_GE(token.size(), 32);
    EXPECT_EQ(answer.value(QStringLiteral("account")).toObject(),
              (QJsonObject{{QStringLiteral("displayName"), QStringLiteral("Demo Booth")},
                           {QStringLiteral("email"), BoothServiceProcess::demoEmail()}}));

    const auto events = service->send("GET", QStringLiteral("device/events"), {}, token);
    ASSERT_EQ(events.status, 200);
    EXPECT_FALSE(events.json().value(QStringLiteral("events")).toArray().isEmpty());
}

TEST_F(SignInTest, CallsWithoutAValidTokenGet401) {
    const QString token = service->signInDemoDevice();
    const struct {
        const char* name;
        QString token;
    } cases[] = {
        {"no token", QString()},
        {"unknown token", QStringLiteral("not-a-token")},
        {"token with a character changed", token.left(token.size() - 1) + (token.endsWith(QLatin1Char('A')) ? "B" : "A")},
    };
    for (const auto& c : cases) {
        for (const auto& [method, path] : {std::pair{"GET", "device/events"},
                                           std::pair{"GET", "device/events/demo-ipad"},
                                           std::pair{"PATCH", "device/events/demo-ipad"},
                                           std::pair{"POST", "device/heartbeat"},
                                           std::pair{"POST", "device/logout"},
                                           std::pair{"POST", "device/delete-account"}}) {
            const auto response = service->send(method, QString::fromLatin1(path), "{}", c.token);
            EXPECT_EQ(response.status, 401) << c.name << " " << method << " " << path;
            EXPECT_EQ(response.json().value(QStringLiteral("code")).toString(), QStringLiteral("unauthorized")) << c.name;
            EXPECT_TRUE(response.json().value(QStringLiteral("error")).isString()) << c.name;
        }
    }
    // The demo account is still there after all of that.
    EXPECT_EQ(service->send("GET", QStringLiteral("device/events"), {}, token).status, 200);
}

TEST_F(SignInTest, RefusedSignInsCarryAnErrorBody) {
    const struct {
        const char* name;
        QByteArray body;
        int status;
        const char* code;
    } cases[] = {
        {"wrong password", loginBody(BoothServiceProcess::demoEmail(), QStringLiteral("wrong")), 401, "invalid_credentials"},
        {"unknown e-mail", loginBody(QStringLiteral("nobody@vorquillane.test"), service->demoPassword()), 401,
         "invalid_credentials"},
        {"password of another case", loginBody(BoothServiceProcess::demoEmail(), service->demoPassword().toLower()), 401,
         "invalid_credentials"},
        {"malformed JSON", "{\"email\": ", 400, "invalid_json"},
        {"array body", "[]", 400, "invalid_json"},
        {"missing password", R"({"email":"demo@vorquillane.test","deviceName":"a","deviceUuid":"b","deviceModel":"c"})",
         400, "invalid_request"},
        {"password as number",
         R"({"email":"demo@vorquillane.test","password":1,"deviceName":"a","deviceUuid":"b","deviceModel":"c"})", 400,
         "invalid_request"},
        {"missing device", R"({"email":"demo@vorquillane.test","password":"x"})", 400, "invalid_request"},
    };
    for (const auto& c : cases) {
        const auto response = service->send("POST", QStringLiteral("device/login"), c.body);
        EXPECT_EQ(response.status, c.status) << c.name;
        const QJsonObject error = response.json();
        EXPECT_FALSE(error.value(QStringLiteral("error")).toString().isEmpty()) << c.name;
        EXPECT_EQ(error.value(QStringLiteral("code")).toString(), QLatin1String(c.code)) << c.name;
        EXPECT_FALSE(error.contains(QStringLiteral("token"))) << c.name;
    }
}

TEST_F(SignInTest, EmailIsMatchedWithoutRegardToCase) {
    const auto response = service->send(
        "POST", QStringLiteral("device/login"),
        loginBody(BoothServiceProcess::demoEmail().toUpper(), service->demoPassword(), QStringLiteral("CASE-DEVICE")));
    EXPECT_EQ(response.status, 200) << response.body.toStdString();
}

TEST_F(SignInTest, ANewSignInOfTheSameDeviceReplacesItsToken) {
    const QString first = service->signInDemoDevice(QStringLiteral("SAME-DEVICE"));
    const QString other = service->signInDemoDevice(QStringLiteral("OTHER-DEVICE"));
    const QString second = service->signInDemoDevice(QStringLiteral("SAME-DEVICE"));
    EXPECT_NE(first, second);
    EXPECT_EQ(service->send("GET", QStringLiteral("device/events"), {}, first).status, 401);
    EXPECT_EQ(service->send("GET", QStringLiteral("device/events"), {}, second).status, 200);
    EXPECT_EQ(service->send("GET", QStringLiteral("device/events"), {}, other).status, 200);
}

TEST_F(SignInTest, LogoutEndsOnlyThatToken) {
    const QString leaving = service->signInDemoDevice(QStringLiteral("LEAVING"));
    const QString staying = service->signInDemoDevice(QStringLiteral("STAYING"));
    const auto logout = service->send("POST", QStringLiteral("device/logout"), "{}", leaving);
    ASSERT_EQ(logout.status, 200);
    EXPECT_EQ(logout.json(), (QJsonObject{{QStringLiteral("ok"), true}}));
    EXPECT_EQ(service->send("GET", QStringLiteral("device/events"), {}, leaving).status, 401);
    EXPECT_EQ(service->send("POST", QStringLiteral("device/logout"), "{}", leaving).status, 401);
    EXPECT_EQ(service->send("GET", QStringLiteral("device/events"), {}, staying).status, 200);
}

TEST_F(SignInTest, PairingCodeSignsInOnce) {
    const auto paired = service->send("POST", QStringLiteral("device/pair"), pairBody(service->demoPairingCode()));
    ASSERT_EQ(paired.status, 200) << paired.body.toStdString();
    const QString token = paired.json().value(QStringLiteral("token")).toString();
    EXPECT_EQ(paired.json().value(QStringLiteral("account")).toObject().value(QStringLiteral("email")).toString(),
              BoothServiceProcess::demoEmail());
    EXPECT_EQ(service->send("GET", QStringLiteral("device/events"), {}, token).status, 200);

    for (const QString& code : {service->demoPairingCode(), QStringLiteral("WRONG")}) {
        const auto again = service->send("POST", QStringLiteral("device/pair"), pairBody(code));
        EXPECT_EQ(again.status, 401);
        EXPECT_EQ(again.json().value(QStringLiteral("code")).toString(), QStringLiteral("invalid_pairing_code"));
    }
}

TEST(BoothServiceSecrets, PasswordsAndTokensAreNotStoredInTheClear) {
    BoothServiceProcess service({.demo = true, .seedAfresh = true});
    ASSERT_TRUE(service.isRunning());
    const QString token = service.signInDemoDevice();
    ASSERT_FALSE(token.isEmpty());
    service.stop();  // the database file is complete once the service is gone
    QByteArray everything;
    for (const QString& name : QDir(service.dataPath()).entryList(QDir::Files)) {
        QFile file(QDir(service.dataPath()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        everything += file.readAll();
    }
    ASSERT_FALSE(everything.isEmpty());
    EXPECT_FALSE(everything.contains(token.toUtf8()));
    EXPECT_FALSE(everything.contains(service.demoPassword().toUtf8()));
    EXPECT_FALSE(everything.contains(service.demoPairingCode().toUtf8()));
}

TEST(BoothServiceAccounts, DeletedAccountCanNoLongerSignIn) {
    BoothServiceProcess service({.demo = true, .seedAfresh = true});
    ASSERT_TRUE(service.isRunning());
    const QString token = service.signInDemoDevice();
    const QString otherDevice = service.signInDemoDevice(QStringLiteral("SECOND"));
    const auto deleted = service.send("POST", QStringLiteral("device/delete-account"), "{}", token);
    ASSERT_EQ(deleted.status, 200);
    EXPECT_EQ(deleted.json(), (QJsonObject{{QStringLiteral("ok"), true}}));
    EXPECT_EQ(service.send("GET", QStringLiteral("device/events"), {}, otherDevice).status, 401);
    EXPECT_EQ(service.send("POST", QStringLiteral("device/login"),
                           loginBody(BoothServiceProcess::demoEmail(), service.demoPassword()))
                  .status,
              401);
    // Its hosted files went with it: the media folder holds only the logo.
    EXPECT_EQ(QDir(service.dataPath() + QStringLiteral("/media")).entryList(QDir::Files).size(), 1);
}

}  // namespace
