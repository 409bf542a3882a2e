// The device's push registration on the stand-in service, straight over HTTP.

#include "DemoServiceTest.h"
#include "ServiceDatabase.h"

namespace {

class PushTokenRoutesTest : public DemoServiceTest {
protected:
    int post(const QByteArray& body, const QString& with) const {
        return service->send("POST", QStringLiteral("device/push-token"), body, with).status;
    }
};

}  // namespace

TEST_F(PushTokenRoutesTest, OneRowPerDeviceReplacedByEachCall) {
    const QString other = service->signInDemoDevice(QStringLiteral("OTHER-DEVICE"));
    EXPECT_EQ(post(R"({"token":"0a","platform":"mac","environment":"production","enabled":true})", token), 200);
    EXPECT_EQ(post(R"({"token":"BEEF","platform":"mac","environment":"production","enabled":false})", token), 200);
    EXPECT_EQ(post(R"({"token":"ff","platform":"mac","environment":"production","enabled":true})", other), 200);
    QList<QJsonObject> rows = servicePushRegistrations(*service);
    ASSERT_EQ(rows.size(), 2);
    std::sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value("token").toString() < b.value("token").toString();
    });
    EXPECT_EQ(rows[0], (QJsonObject{{"token", "BEEF"}, {"platform", "mac"}, {"environment", "production"}, {"enabled", false}}));
    EXPECT_EQ(rows[1].value("token").toString(), "ff");
}

TEST_F(PushTokenRoutesTest, RefusesWhatIsNotARegistration) {
    const QByteArray longest = "{\"token\":\"" + QByteArray(512, 'a') +
                               R"(","platform":"mac","environment":"production","enabled":true})";
    const QByteArray tooLong = "{\"token\":\"" + QByteArray(513, 'a') +
                               R"(","platform":"mac","environment":"production","enabled":true})";
    const struct {
        QByteArray body;
        int status;
    } cases[] = {
        {longest, 200},
        {tooLong, 400},
        {R"({"token":"a","platform":"mac","environment":"production","enabled":true})", 400},
        {R"({"token":"","platform":"mac","environment":"production","enabled":true})", 400},
        {R"({"token":"0g","platform":"mac","environment":"production","enabled":true})", 400},
        {R"({"token":"00 11","platform":"mac","environment":"production","enabled":true})", 400},
        {R"({"token":12,"platform":"mac","environment":"production","enabled":true})", 400},
        {R"({"platform":"mac","environment":"production","enabled":true})", 400},
        {R"({"token":"00","platform":"mac","environment":"production","enabled":"yes"})", 400},
        {R"({"token":"00","platform":"mac","environment":"production"})", 400},
        {R"({"token":"00","environment":"production","enabled":true})", 400},
        {"not json", 400},
    };
    for (const auto& c : cases) EXPECT_EQ(post(c.body, token), c.status) << c.body.left(80).toStdString();
    EXPECT_EQ(servicePushRegistrations(*service).size(), 1) << "only the good one was kept";
    EXPECT_EQ(post(R"({"token":"00","platform":"mac","environment":"production","enabled":true})", QStringLiteral("not-a-token")),
              401);
}
