// What the event sheets ask of the service: the past-date notice beside a
// creation or change, the event's duration, HEIC covers and the client
// options of the demo events.

#include "DemoServiceTest.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class EventSheetRoutesTest : public DemoServiceTest {
protected:
    BoothServiceProcess::Response post(const QJsonObject& body) {
        return service->send("POST", QStringLiteral("device/events"), QJsonDocument(body).toJson(), token);
    }
    BoothServiceProcess::Response patch(const QString& id, const QByteArray& body) {
        return service->send("PATCH", QStringLiteral("device/events/") + id, body, token);
    }
    static QString iso(const QDateTime& date) { return date.toUTC().toString(Qt::ISODate); }
};

}  // namespace

TEST_F(EventSheetRoutesTest, ADateBeforeNowIsAcceptedWithTheNotice) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const struct {
        QJsonValue date;
        bool warned;
    } cases[] = {
        {iso(now.addDays(-1)), true},
        {iso(now.addSecs(-120)), true},
        {iso(now.addDays(2)), false},
        {QJsonValue(QJsonValue::Undefined), false},
    };
    for (const auto& c : cases) {
        QJsonObject body{{"name", "Dated"}, {"boothType", "iPad"}};
        if (!c.date.isUndefined()) body.insert("eventDate", c.date);
        const auto created = post(body);
        ASSERT_EQ(created.status, 200) << created.body.toStdString();
        const QJsonObject answer = created.json();
        EXPECT_EQ(answer.contains("warning"), c.warned) << c.date.toString().toStdString();
        if (c.warned) {
            EXPECT_EQ(answer.value("warning").toObject().value("code").toString(), QStringLiteral("EVENT_DATE_PAST"));
            EXPECT_FALSE(answer.value("warning").toObject().value("message").toString().isEmpty());
        }
        // The same rule for a change of the event's date.
        const QString id = answer.value("event").toObject().value("id").toString();
        const auto changed = patch(id, QJsonDocument(body).toJson());
        ASSERT_EQ(changed.status, 200) << changed.body.toStdString();
        EXPECT_EQ(changed.json().contains("warning"), c.warned) << c.date.toString().toStdString();
    }
}

TEST_F(EventSheetRoutesTest, TheDurationIsAWholeNumberOfHoursAndNullClearsTheDate) {
    const struct {
        QByteArray body;
        int status;
    } cases[] = {
        {R"({"durationHours": 8})", 200},
        {R"({"durationHours": 2.5})", 422},
        {R"({"durationHours": "8"})", 422},
        {R"({"eventDate": 20310614})", 422},
    };
    for (const auto& c : cases) EXPECT_EQ(patch("demo-ipad", c.body).status, c.status) << c.body.constData();
    EXPECT_EQ(post({{"name", "Long"}, {"boothType", "DSLR"}, {"durationHours", 1.5}}).status, 422);

    ASSERT_EQ(patch("demo-ipad", R"({"eventDate": "2031-06-14T16:30:00Z"})").status, 200);
    const auto cleared = patch("demo-ipad", R"({"name": "Tablet", "eventDate": null, "durationHours": 8})");
    ASSERT_EQ(cleared.status, 200);
    const QJsonObject document = cleared.json().value("event").toObject();
    EXPECT_FALSE(document.contains("eventDate"));
    EXPECT_EQ(document.value("durationHours").toInteger(), 8);
    EXPECT_EQ(document.value("name").toString(), QStringLiteral("Tablet"));
}

TEST_F(EventSheetRoutesTest, HeicCoversAreKeptAndServedAsHeic) {
    for (const char* brand : {"heic", "heix", "mif1"}) {
        const QByteArray picture = QByteArray("\0\0\0\x18" "ftyp", 8) + brand + QByteArray(12, '\0') + QByteArray(300, 'x');
        const auto upload = service->send("POST", QStringLiteral("device/events/demo-dslr/cover"), picture, token);
        ASSERT_EQ(upload.status, 200) << brand << upload.body.toStdString();
        const QString url = upload.json().value("url").toString();
        const auto served = service->send("GET", QUrl(url).path(), {}, token);
        EXPECT_EQ(served.header("Content-Type"), QByteArray("image/heic")) << brand;
        EXPECT_EQ(served.body, picture) << brand;
    }
    // A movie has the same box layout but not a picture's brand.
    const QByteArray movie = QByteArray("\0\0\0\x18" "ftyp" "isom", 12) + QByteArray(300, 'x');
    EXPECT_EQ(service->send("POST", QStringLiteral("device/events/demo-dslr/cover"), movie, token).status, 415);
}

TEST_F(EventSheetRoutesTest, TheTabletBoothIsLinkedToAClient) {
    const auto answer = service->send("GET", QStringLiteral("device/events/demo-ipad/client-options"), {}, token);
    ASSERT_EQ(answer.status, 200);
    const QJsonObject options = answer.json();
    EXPECT_EQ(options.value("linked").toObject().value("name").toString(), QStringLiteral("Jordan Pike"));
    EXPECT_EQ(options.value("clients").toArray().size(), 3);
    const auto unlinked = service->send("GET", QStringLiteral("device/events/demo-dslr/client-options"), {}, token);
    EXPECT_TRUE(unlinked.json().value("linked").isNull());
}
