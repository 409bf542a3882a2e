// What the settings tabs meet on the service: a past event refuses every
// settings PATCH, a value of the wrong kind is refused also for a key the
// event does not hold yet, and the virtual booth page names its event.

#include "DemoServiceTest.h"

#include <QJsonDocument>

namespace {

class SettingsRoutesTest : public DemoServiceTest {
protected:
    BoothServiceProcess::Response patch(const QString& id, const QByteArray& body) const {
        return service->send("PATCH", QStringLiteral("device/events/") + id, body, token);
    }
    QJsonObject event(const QString& id) const {
        return service->send("GET", QStringLiteral("device/events/") + id, {}, token).json().value(QStringLiteral("event")).toObject();
    }
};

TEST_F(SettingsRoutesTest, ThePastDemoEventRefusesEveryChangeWithEventPast) {
    const QJsonObject before = event(QStringLiteral("demo-past"));
    EXPECT_EQ(before.value(QStringLiteral("name")).toString(), QStringLiteral("Demo: past party"));
    const QDateTime date = QDateTime::fromString(before.value(QStringLiteral("eventDate")).toString(), Qt::ISODateWithMs);
    EXPECT_LT(date, QDateTime::currentDateTimeUtc().addDays(-2));
    EXPECT_TRUE(before.value(QStringLiteral("endedAt")).isString());

    const BoothServiceProcess::Response refused = patch(QStringLiteral("demo-past"), R"({"cameraFacing":"back"})");
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(refused.json().value(QStringLiteral("code")).toString(), QStringLiteral("EVENT_PAST"));
    EXPECT_FALSE(refused.json().value(QStringLiteral("error")).toString().isEmpty());
    EXPECT_EQ(event(QStringLiteral("demo-past")).value(QStringLiteral("cameraFacing")), before.value(QStringLiteral("cameraFacing")));

    // The station's printing settings of a past event too.
    const QString code = service->send("POST", QStringLiteral("device/events/demo-past/station-code"), {}, token)
                             .json().value(QStringLiteral("code")).toString();
    ASSERT_FALSE(code.isEmpty());
    const BoothServiceProcess::Response station =
        service->send("PATCH", QStringLiteral("station/printing"), R"({"printScale":0.5})", code);
    EXPECT_EQ(station.status, 409);
    EXPECT_EQ(station.json().value(QStringLiteral("code")).toString(), QStringLiteral("EVENT_PAST"));

    // Other events still change.
    EXPECT_EQ(patch(QStringLiteral("demo-dslr"), R"({"cameraFacing":"back"})").status, 200);
}

struct KindCase {
    const char* body;
    int status;
};

TEST_F(SettingsRoutesTest, AValueOfTheWrongKindIsRefusedAlsoForAKeyTheEventLacks) {
    ASSERT_FALSE(event(QStringLiteral("demo-ipad")).contains(QStringLiteral("filterIds")));
    const QList<KindCase> cases = {
        {R"({"filterIds":"flt_warm"})", 422},      // lacking, an array expected
        {R"({"stickerSetId":5})", 422},           // lacking, a text expected
        {R"({"cameraFacing":true})", 422},        // held, a text
        {R"({"maxPrintsPerEvent":"ten"})", 422},  // held (a number)
        {R"({"filterIds":["flt_warm"]})", 200},
        {R"({"stickerSetId":"ss_1"})", 200},
        {R"({"someOtherKey":"any"})", 200},       // not a settings key: taken as it comes
    };
    for (const KindCase& c : cases) {
        const BoothServiceProcess::Response response = patch(QStringLiteral("demo-ipad"), c.body);
        EXPECT_EQ(response.status, c.status) << c.body;
        if (c.status == 422)
            EXPECT_EQ(response.json().value(QStringLiteral("code")).toString(), QStringLiteral("invalid_field")) << c.body;
    }
    EXPECT_EQ(event(QStringLiteral("demo-ipad")).value(QStringLiteral("filterIds")).toArray(), QJsonArray{"flt_warm"});
    // Once held, the kind of the stored value rules as before.
    EXPECT_EQ(patch(QStringLiteral("demo-ipad"), R"({"filterIds":{}})").status, 422);
}

TEST_F(SettingsRoutesTest, TheVirtualBoothPageNamesItsEventAsText) {
    ASSERT_EQ(patch(QStringLiteral("demo-virtual"), R"({"name":"<script>alert(1)</script> & \"Gala\""})").status, 200);
    const QString link = service->send("GET", QStringLiteral("device/events/demo-virtual/virtual-link"), {}, token)
                             .json().value(QStringLiteral("url")).toString();
    ASSERT_TRUE(link.startsWith(service->origin() + QStringLiteral("/virtual/")));
    const BoothServiceProcess::Response page = service->send("GET", QUrl(link).path());
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.header("Content-Type").startsWith("text/html"));
    EXPECT_TRUE(page.body.contains("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;Gala&quot;")) << page.body.toStdString();
    EXPECT_FALSE(page.body.contains("<script>"));

    EXPECT_EQ(service->send("GET", QStringLiteral("/virtual/no-such-event")).status, 404);
}

}  // namespace
