// Event lifecycle, reports and analytics, station codes, uploads, the
// template library and packs, and fonts, straight over HTTP.

#include "DemoServiceTest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class EventContentRoutesTest : public DemoServiceTest {
protected:
    BoothServiceProcess::Response send(const QByteArray& method, const QString& path, const QByteArray& body = {}) const {
        return service->send(method, path, body, token);
    }
    int storedFiles() const { return int(QDir(service->dataPath() + QStringLiteral("/media")).entryList(QDir::Files).size()); }
    QStringList eventIds() const {
        QStringList ids;
        for (const QJsonValue& e : send("GET", QStringLiteral("device/events")).json().value(QStringLiteral("events")).toArray())
            ids.append(e.toObject().value(QStringLiteral("id")).toString());
        return ids;
    }

};

QByteArray readFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST_F(EventContentRoutesTest, EventsAreCreatedCopiedRetypedAndDeleted) {
    const auto created = send("POST", QStringLiteral("device/events"), R"({"name":" Launch ","boothType":"Mirror"})");
    ASSERT_EQ(created.status, 200) << created.body.toStdString();
    const QString id = created.json().value(QStringLiteral("event")).toObject().value(QStringLiteral("id")).toString();
    EXPECT_EQ(eventIds().last(), id);

    const auto copy = send("POST", QStringLiteral("device/events/") + id + QStringLiteral("/duplicate"));
    const QString copyId = copy.json().value(QStringLiteral("event")).toObject().value(QStringLiteral("id")).toString();
    EXPECT_EQ(copy.json().value(QStringLiteral("event")).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Launch (copy)"));
    EXPECT_EQ(send("POST", QStringLiteral("device/events/") + copyId + QStringLiteral("/booth-type"), R"({"boothType":"360"})").status, 200);
    EXPECT_EQ(send("GET", QStringLiteral("device/events/") + copyId).json().value(QStringLiteral("event")).toObject().value(QStringLiteral("boothType")).toString(),
              QStringLiteral("360"));

    EXPECT_EQ(send("DELETE", QStringLiteral("device/events/") + copyId).json(), (QJsonObject{{QStringLiteral("ok"), true}}));
    EXPECT_FALSE(eventIds().contains(copyId));
    EXPECT_EQ(send("DELETE", QStringLiteral("device/events/") + copyId).status, 404);

    const struct {
        const char* body;
        int status;
    } refusals[] = {
        {R"({"name":"X","boothType":"Phone"})", 400},
        {R"({"name":"  ","boothType":"iPad"})", 400},
        {R"({"name":"X","boothType":"iPad","eventDate":"soon"})", 400},
        {R"({"name":"X","boothType":"iPad","copyFromEventId":"nope"})", 404},
    };
    for (const auto& c : refusals) EXPECT_EQ(send("POST", QStringLiteral("device/events"), c.body).status, c.status) << c.body;
}

TEST_F(EventContentRoutesTest, ReportsFromDeviceAndStationMakeTheAnalytics) {
    ASSERT_EQ(send("POST", QStringLiteral("device/events/demo-ipad/register-print"), R"({"count":3})").status, 200);
    ASSERT_EQ(send("POST", QStringLiteral("device/events/demo-ipad/activity"), R"({"kind":"digital_share","method":"qr","mediaId":"m1"})").status, 200);
    EXPECT_EQ(send("POST", QStringLiteral("device/events/demo-ipad/register-print"), R"({"count":0})").status, 400);

    const QString code = send("POST", QStringLiteral("device/events/demo-ipad/station-code")).json().value(QStringLiteral("code")).toString();
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(service->send("POST", QStringLiteral("station/activity"), R"({"kind":"print","count":2})", code).status, 200);
    EXPECT_EQ(service->send("POST", QStringLiteral("station/activity"), R"({"kind":"digital_share","method":"airdrop"})", code).status, 200);
    EXPECT_EQ(service->send("POST", QStringLiteral("station/activity"), R"({"kind":"print","count":1})", QStringLiteral("WRONGCODE")).status, 401);

    const QJsonObject analytics = send("GET", QStringLiteral("device/events/demo-ipad/analytics")).json();
    EXPECT_EQ(analytics.value(QStringLiteral("copiesPrinted")).toInt(), 5);
    const QJsonObject shares = analytics.value(QStringLiteral("digitalShares")).toObject();
    EXPECT_EQ(shares.value(QStringLiteral("qr")).toInt(), 1);
    EXPECT_EQ(shares.value(QStringLiteral("airdrop")).toInt(), 1);
    EXPECT_EQ(shares.value(QStringLiteral("total")).toInt(), 2);
    EXPECT_EQ(analytics.value(QStringLiteral("captures")).toObject().value(QStringLiteral("photo")).toInt(), 3);

    // The code reads and changes only its own event, and stops when removed.
    EXPECT_EQ(service->send("GET", QStringLiteral("station/event"), {}, code).json().value(QStringLiteral("event")).toObject()
                  .value(QStringLiteral("id")).toString(), QStringLiteral("demo-ipad"));
    EXPECT_EQ(send("DELETE", QStringLiteral("device/events/demo-ipad/station-code")).json(), QJsonObject());
    EXPECT_EQ(service->send("GET", QStringLiteral("station/event"), {}, code).status, 401);
}

TEST_F(EventContentRoutesTest, StationMediaIsTheDeviceListOfTheCodesEvent) {
    const QJsonObject deviceList = send("GET", QStringLiteral("device/events/demo-ipad/media")).json();
    ASSERT_FALSE(deviceList.value(QStringLiteral("media")).toArray().isEmpty());
    const QString code = send("POST", QStringLiteral("device/events/demo-ipad/station-code")).json().value(QStringLiteral("code")).toString();
    const auto station = service->send("GET", QStringLiteral("station/media"), {}, code);
    ASSERT_EQ(station.status, 200) << station.body.toStdString();
    EXPECT_EQ(station.json(), deviceList);

    EXPECT_EQ(service->send("GET", QStringLiteral("station/media"), {}, QStringLiteral("WRONGCODE")).status, 401);
    EXPECT_EQ(service->send("GET", QStringLiteral("station/media")).status, 401);
    // The device token is not a station code.
    EXPECT_EQ(service->send("GET", QStringLiteral("station/media"), {}, token).status, 401);
    send("DELETE", QStringLiteral("device/events/demo-ipad/station-code"));
    EXPECT_EQ(service->send("GET", QStringLiteral("station/media"), {}, code).status, 401);
}

TEST_F(EventContentRoutesTest, UploadsAreCheckedAndStoredUnderTheServicesOwnNames) {
    const QByteArray font = readFile(QStringLiteral("/usr/share/fonts/truetype/lato/Lato-Italic.ttf"));
    const int before = storedFiles();
    const struct {
        const char* label;
        QString path;
        QByteArray body;
        int status;
    } refusals[] = {
        {"empty font", QStringLiteral("device/fonts?name=A.ttf"), QByteArray(), 400},
        {"folders in the name", QStringLiteral("device/fonts?name=") + QUrl::toPercentEncoding(QStringLiteral("../../x.ttf")), font, 400},
        {"hidden name", QStringLiteral("device/fonts?name=.bashrc"), font, 400},
        {"no name", QStringLiteral("device/fonts"), font, 400},
        {"not a font", QStringLiteral("device/fonts?name=a.ttf"), QByteArray("<?php"), 415},
        {"font over the limit", QStringLiteral("device/fonts?name=a.ttf"), QByteArray(5 * 1024 * 1024 + 1, 'x'), 413},
        {"cover not an image", QStringLiteral("device/events/demo-ipad/cover"), QByteArray("GIF90"), 415},
        {"empty asset", QStringLiteral("device/events/demo-ipad/upload-asset"), QByteArray(), 400},
    };
    for (const auto& c : refusals) {
        const auto response = send("POST", c.path, c.body);
        EXPECT_EQ(response.status, c.status) << c.label;
        EXPECT_TRUE(response.json().contains(QStringLiteral("error"))) << c.label;
    }
    EXPECT_EQ(storedFiles(), before);

    const auto uploaded = send("POST", QStringLiteral("device/fonts?name=") + QUrl::toPercentEncoding(QStringLiteral("Lato+Italic.ttf")), font);
    ASSERT_EQ(uploaded.status, 201);
    const QJsonObject record = uploaded.json().value(QStringLiteral("font")).toObject();
    EXPECT_EQ(record.value(QStringLiteral("name")).toString(), QStringLiteral("Lato+Italic"));
    EXPECT_EQ(storedFiles(), before + 1);
    const QStringList names = QDir(service->dataPath() + QStringLiteral("/media")).entryList(QDir::Files);
    for (const QString& name : names) EXPECT_FALSE(name.contains(QStringLiteral("Lato"))) << name.toStdString();

    const auto served = service->send("GET", QUrl(record.value(QStringLiteral("fileUrl")).toString()).path());
    EXPECT_EQ(served.header("Content-Type"), "font/ttf");
    EXPECT_EQ(served.body, font);
}

TEST_F(EventContentRoutesTest, LibraryPagesAndPacksCopyIntoTheAccount) {
    const QJsonObject first = send("GET", QStringLiteral("device/templates/library")).json();
    EXPECT_EQ(first.value(QStringLiteral("templates")).toArray().size(), 12);
    // The cursor walks the whole library, page by page, to a null cursor.
    int total = 0;
    QJsonValue cursor = first.value(QStringLiteral("nextCursor"));
    EXPECT_TRUE(cursor.isString());
    for (QJsonObject page = first; total < 1000;) {
        total += int(page.value(QStringLiteral("templates")).toArray().size());
        cursor = page.value(QStringLiteral("nextCursor"));
        if (cursor.isNull()) break;
        page = send("GET", QStringLiteral("device/templates/library?cursor=") + cursor.toString()).json();
    }
    EXPECT_GE(total, 30);
    EXPECT_EQ(send("GET", QStringLiteral("device/templates/library?cursor=abc")).status, 400);
    EXPECT_EQ(send("GET", QStringLiteral("device/templates/library?search=POLAROID")).json().value(QStringLiteral("templates")).toArray().size(), 1);

    const QJsonArray packs = send("GET", QStringLiteral("device/template-packs")).json().value(QStringLiteral("packs")).toArray();
    ASSERT_EQ(packs.size(), 3);
    const QString pack = packs.first().toObject().value(QStringLiteral("id")).toString();
    const QJsonObject detail = send("GET", QStringLiteral("device/template-packs/") + pack).json().value(QStringLiteral("pack")).toObject();
    const QString templateId = detail.value(QStringLiteral("templates")).toArray().first().toObject().value(QStringLiteral("id")).toString();

    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("eventId"), QStringLiteral("demo-dslr")},
                                                      {QStringLiteral("templateId"), templateId}}).toJson();
    const QJsonObject used = send("POST", QStringLiteral("device/template-packs/") + pack + QStringLiteral("/use"), body).json();
    const QString copyId = used.value(QStringLiteral("template")).toObject().value(QStringLiteral("id")).toString();
    ASSERT_FALSE(copyId.isEmpty());
    EXPECT_NE(copyId, templateId);
    EXPECT_EQ(send("GET", QStringLiteral("device/templates/") + copyId).status, 200);
    bool listed = false;
    for (const QJsonValue& t : send("GET", QStringLiteral("device/events/demo-dslr")).json().value(QStringLiteral("event")).toObject()
                                   .value(QStringLiteral("templates")).toArray())
        listed = listed || t.toObject().value(QStringLiteral("id")).toString() == copyId;
    EXPECT_TRUE(listed);
    EXPECT_EQ(send("POST", QStringLiteral("device/template-packs/") + pack + QStringLiteral("/use"),
                   R"({"eventId":"no-such-event","templateId":"x"})").status, 404);
}

}  // namespace
