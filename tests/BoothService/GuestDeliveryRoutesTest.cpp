// Guest delivery and the short links of an event's captures: the delivery
// is tied to the event by its gallery slug alone, the short links by the
// device token or the station code, and each answers only for a capture the
// event holds.

#include "AwaitTask.h"
#include "DemoServiceTest.h"
#include "Service/UploadConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The "token" member carries the event's gallery slug, not the device token. The delivery requests
// below are sent without a device token, so this body alone has to prove the tie to the event.
QByteArray deliveryBody(const QString& token, const QString& method, const QString& recipient) {
    return QJsonDocument(QJsonObject{{"token", token}, {"method", method}, {"recipient", recipient}}).toJson();
}

class GuestDeliveryRoutesTest : public DemoServiceTest {
protected:
    // A finished upload of the demo event; gives the service's media id.
    QString uploadedMedia(const QByteArray& bytes) {
        UploadConnection connection;
        // Chunk 0 of 1 makes this single request a complete upload. The client's id is fixed, so
        // the helper suits one capture per test.
        const UploadConnection::Headers headers{{"Authorization", "Bearer " + token.toUtf8()},
                                                {"X-Media-Id", "DELIVER-1"},
                                                {"X-Media-Type", "photo"},
                                                {"X-Chunk-Index", "0"},
                                                {"X-Chunk-Count", "1"},
                                                {"Content-Type", "application/octet-stream"}};
        const HttpOutcome done =
            awaitTask(connection.post(QUrl(service->apiBase() + "/device/events/demo-ipad/media"), headers, bytes, 10s));
        EXPECT_EQ(done.status, 200) << done.body.constData();
        // The routes under test need the id the service assigned, not the X-Media-Id sent above. A
        // failed upload gives an empty string here.
        return QJsonDocument::fromJson(done.body).object().value("media").toObject().value("id").toString();
    }
    QString gallerySlug() {
        const QJsonObject answer = service->send("GET", "device/events/demo-ipad", {}, token).json();
        // Takes the document either wrapped in "event" or bare.
        const QJsonObject event = answer.contains("event") ? answer.value("event").toObject() : answer;
        return event.value("gallerySlug").toString();
    }
    // Asks the service anew on each call, so a test can compare the counts before and after the
    // refused deliveries.
    QJsonObject analytics() { return service->send("GET", "device/events/demo-ipad/analytics", {}, token).json(); }
};

}  // namespace

TEST_F(GuestDeliveryRoutesTest, ADeliveryWithTheGallerySlugIsRecordedWithoutADeviceToken) {
    const QString media = uploadedMedia(QByteArray("\xff\xd8\xff") + QByteArray(2000, 'p'));
    const QString slug = gallerySlug();
    ASSERT_FALSE(slug.isEmpty());
    const QString path = "events/demo-ipad/media/" + media + "/deliver";

    // No token is passed, unlike the analytics request that later reads the count with the device
    // token.
    const auto email = service->send("POST", path, deliveryBody(slug, "email", "guest@example.com"));
    EXPECT_EQ(email.status, 200) << email.body.constData();
    EXPECT_EQ(email.json(), QJsonObject({{"ok", true}}));
    EXPECT_EQ(service->send("POST", path, deliveryBody(slug, "sms", "+447700900123")).status, 200);
    const QJsonObject shares = analytics().value("digitalShares").toObject();
    EXPECT_EQ(shares.value("email").toInt(), 1);
    EXPECT_EQ(shares.value("sms").toInt(), 1);

    // Each row spoils one part of a delivery that works: the slug gives 403, the method or
    // recipient 400, and the media or event id 404. A recipient of two spaces counts as missing,
    // and an id with an encoded "../" in front must not resolve to the real capture.
    const struct {
        QString path;
        QByteArray body;
        int status;
    } refused[] = {
        {path, deliveryBody("not-the-slug", "email", "guest@example.com"), 403},
        {path, deliveryBody("", "email", "guest@example.com"), 403},
        {path, deliveryBody(slug, "fax", "guest@example.com"), 400},
        {path, deliveryBody(slug, "email", "  "), 400},
        {"events/demo-ipad/media/no-such-media/deliver", deliveryBody(slug, "email", "guest@example.com"), 404},
        {"events/no-such-event/media/" + media + "/deliver", deliveryBody(slug, "email", "guest@example.com"), 404},
        {"events/demo-ipad/media/..%2F" + media + "/deliver", deliveryBody(slug, "email", "guest@example.com"), 404},
    };
    // The two accepted deliveries, one by email and one by SMS, make up the total of 2 expected
    // below, so any refused row that was still counted would raise it.
    for (const auto& c : refused)
        EXPECT_EQ(service->send("POST", c.path, c.body).status, c.status) << c.path.toStdString() << " " << c.body.constData();
    // Nothing refused was recorded.
    EXPECT_EQ(analytics().value("digitalShares").toObject().value("total").toInt(), 2);
}

TEST_F(GuestDeliveryRoutesTest, ShortLinksOfTheDeviceAndTheStationServeTheCapture) {
    // The photo has 3 + 5000 = 5003 bytes, little enough for the single chunk that the helper
    // sends.
    const QByteArray photo = QByteArray("\xff\xd8\xff") + QByteArray(5000, 's');
    const QString media = uploadedMedia(photo);

    const auto device = service->send("POST", "device/events/demo-ipad/media/" + media + "/short-link", {}, token);
    ASSERT_EQ(device.status, 200) << device.body.constData();
    const QString link = device.json().value("url").toString();
    ASSERT_TRUE(link.startsWith(service->origin() + "/share/")) << link.toStdString();
    // The link is opened by its path with no token, as a guest would open it, and must return
    // exactly the uploaded bytes.
    EXPECT_EQ(service->send("GET", QUrl(link).path()).body, photo);

    EXPECT_EQ(service->send("POST", "device/events/demo-ipad/media/" + media + "/short-link").status, 401);
    // The token is valid here, so the 404 concerns the capture alone; the line above covers the
    // missing token.
    EXPECT_EQ(service->send("POST", "device/events/demo-ipad/media/unknown/short-link", {}, token).status, 404);

    // The device obtains the code for this event. The station route below names no event in its
    // path, so the code has to stand for it.
    const QString code = service->send("POST", "device/events/demo-ipad/station-code", {}, token).json().value("code").toString();
    ASSERT_FALSE(code.isEmpty());
    // The code travels in the place where the device token goes in the other requests.
    const auto station = service->send("POST", "station/media/" + media + "/short-link", {}, code);
    ASSERT_EQ(station.status, 200) << station.body.constData();
    EXPECT_EQ(service->send("GET", QUrl(station.json().value("url").toString()).path()).body, photo);
    EXPECT_EQ(service->send("POST", "station/media/" + media + "/short-link", {}, "WRONGCODE").status, 401);
    // Even with a good code, a capture that the event does not hold is answered with 404.
    EXPECT_EQ(service->send("POST", "station/media/unknown/short-link", {}, code).status, 404);
}
