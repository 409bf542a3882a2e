// The sharing station's own look on the service: PATCH station/settings
// takes only the station keys (null clears an optional one), and POST
// station/upload-asset keeps one image and answers its address.

#include "DemoServiceTest.h"

namespace {

class StationSettingsRoutesTest : public DemoServiceTest {
protected:
    void SetUp() override {
        DemoServiceTest::SetUp();
        if (HasFatalFailure()) return;
        code = service->send("POST", QStringLiteral("device/events/demo-ipad/station-code"), {}, token)
                   .json().value(QStringLiteral("code")).toString();
        ASSERT_FALSE(code.isEmpty());
    }
    QJsonObject event() const {
        return service->send("GET", QStringLiteral("device/events/demo-ipad"), {}, token).json().value(QStringLiteral("event")).toObject();
    }
    QString code;
};

}  // namespace

TEST_F(StationSettingsRoutesTest, ASaveMergesTheStationKeysOnlyAndNullClearsOne) {
    const QJsonObject before = event();
    const BoothServiceProcess::Response saved = service->send(
        "PATCH", QStringLiteral("station/settings"),
        R"({"sharingStationName":"Lobby","sharingStationDimPercent":30,"name":"Renamed","cameraFacing":"back"})", code);
    EXPECT_EQ(saved.status, 200);
    QJsonObject after = event();
    EXPECT_EQ(after.value(QStringLiteral("sharingStationName")).toString(), QStringLiteral("Lobby"));
    EXPECT_EQ(after.value(QStringLiteral("sharingStationDimPercent")).toInteger(), 30);
    EXPECT_EQ(after.value(QStringLiteral("name")), before.value(QStringLiteral("name"))) << "not a station key";
    EXPECT_EQ(after.value(QStringLiteral("cameraFacing")), before.value(QStringLiteral("cameraFacing")));

    EXPECT_EQ(service->send("PATCH", QStringLiteral("station/settings"), R"({"sharingStationName":null})", code).status, 200);
    const QJsonValue cleared = event().value(QStringLiteral("sharingStationName"));
    EXPECT_TRUE(cleared.isNull() || cleared.isUndefined()) << "the station has no name of its own";

    // Another code, or none: refused, nothing changed.
    EXPECT_EQ(service->send("PATCH", QStringLiteral("station/settings"), R"({"sharingStationDimPercent":90})",
                            QStringLiteral("ZZZZZZZZ")).status, 401);
    EXPECT_EQ(service->send("PATCH", QStringLiteral("station/settings"), R"({"sharingStationDimPercent":90})").status, 401);
    EXPECT_EQ(event().value(QStringLiteral("sharingStationDimPercent")).toInteger(), 30);
}

TEST_F(StationSettingsRoutesTest, AnUploadKeepsOneImageAndRefusesOtherFiles) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.append(QByteArray(1024, '\1'));
    const BoothServiceProcess::Response stored = service->send("POST", QStringLiteral("station/upload-asset"), png, code);
    ASSERT_EQ(stored.status, 200);
    const QString url = stored.json().value(QStringLiteral("url")).toString();
    ASSERT_TRUE(url.startsWith(service->origin())) << url.toStdString();
    EXPECT_EQ(service->send("GET", QUrl(url).path()).body, png);

    EXPECT_EQ(service->send("POST", QStringLiteral("station/upload-asset"), "plain words", code).status, 415);
    EXPECT_EQ(service->send("POST", QStringLiteral("station/upload-asset"), png, QStringLiteral("ZZZZZZZZ")).status, 401);
    QByteArray huge = png;
    huge.append(QByteArray(50 * 1024 * 1024, '\0'));
    EXPECT_EQ(service->send("POST", QStringLiteral("station/upload-asset"), huge, code).status, 413);
}
