/*
 * Sets up the account area's models against a scripted loopback HTTP peer, so each section can be
 * drawn with known content. make() hangs the peer, client, store and model on one parent object
 * that the fixture holds, so they go together. The requested state steers two things: how the peer
 * answers, and which model and section number land in the fixture's properties. The profile body
 * is filled in only after the peer exists, because it carries the peer's own origin.
 */
#include "AccountViewFixtures.h"

#include "QuickClientTiming.h"
#include "ScriptedHttpPeer.h"
#include "ViewFixtures.h"

#include "Operator/AccountProfileModel.h"
#include "Operator/DevicesModel.h"
#include "Operator/SecurityModel.h"
#include "Service/APIClient.h"
#include "Service/AccountStore.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

#include <memory>

namespace AccountViewFixtures {

namespace {

using namespace std::chrono_literals;

// A made-up portrait: a warm disc on teal, 128 × 128, as PNG.
QByteArray portraitPng() {
    QImage image(128, 128, QImage::Format_RGB32);
    image.fill(QColor(0x2A, 0x7F, 0x86));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF2, 0xB2, 0x6B));
    painter.drawEllipse(QPointF(64, 52), 26, 26);
    // The rectangle spans y 84 to 164 in an image 128 pixels high, so the bottom edge cuts the
    // ellipse and its upper part reads as shoulders.
    painter.drawEllipse(QRectF(22, 84, 84, 80));
    // Painting has to be finished before the image is encoded below; otherwise the painter would
    // stay active on it until the function returns.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The photo's address is built on the given origin, so the client fetches it from the same peer
// that serves this answer.
QByteArray profileAnswer(const QString& origin) {
    const QJsonObject account{{"id", "acc-7f3a"},
                              {"accountNumber", "482-915-063"},
                              {"email", "maya@lumenbooths.example"},
                              {"displayName", "Maya Lindqvist"},
                              {"firstName", "Maya"},
                              {"lastName", "Lindqvist"},
                              {"phone", "+46 70 123 45 67"},
                              {"companyName", "Lumen Booths"},
                              {"companyEmail", "hello@lumenbooths.example"},
                              {"websiteUrl", "https://lumenbooths.example"},
                              {"avatarUrl", origin + "/portrait.png"}};
    return QJsonDocument(QJsonObject{{"account", account}}).toJson(QJsonDocument::Compact);
}

QByteArray devicesAnswer() {
    // Taken at the call, so the first device counts as just seen in any run. The second row has a
    // fixed time, and the third has no "lastSeenAt" at all, which stands for never seen.
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    const QJsonArray rows{
        QJsonObject{{"id", "d1"}, {"name", "Front Desk Kiosk"}, {"lastSeenAt", now}, {"createdAt", "2026-02-01T10:00:00Z"},
                    {"isThisDevice", true}},
        QJsonObject{{"id", "d2"}, {"name", "Ballroom \"Mirror\" Booth"}, {"lastSeenAt", "2026-11-28T18:42:10Z"},
                    {"createdAt", "2026-03-11T09:00:00Z"}, {"isThisDevice", false}},
        QJsonObject{{"id", "d3"}, {"name", "Spare iPad"}, {"createdAt", "2026-05-20T12:00:00Z"}, {"isThisDevice", false}},
    };
    return QJsonDocument(QJsonObject{{"devices", rows}}).toJson(QJsonDocument::Compact);
}

// Everything a fixture owns; children go in the order they were made.
class AccountObjects : public QObject {};

}  // namespace

bool make(ViewFixture& f, State state) {
    auto* objects = new AccountObjects;
    // The fixture takes ownership before anything else is made, and whatever it held before is
    // destroyed here.
    f.screenModel.reset(objects);
    const QByteArray portrait = portraitPng();
    const QByteArray devices = devicesAnswer();
    const bool emptyList = state == State::devicesEmpty;
    const bool refuseProfile = state == State::profileError;
    const bool silent = state == State::loading;
    // The photo's address names the peer, known once it listens.
    auto profile = std::make_shared<QByteArray>();
    // The lambda outlives make(), so it captures by value; the shared pointer lets it see the
    // profile text written later. The order of the tests matters: the photo is answered in any
    // state, then silence covers the rest, and the refusal comes last. With profileError, a device
    // list request would still get 200 and the profile request 503.
    auto* peer = new ScriptedHttpPeer([=](const ScriptedHttpPeer::Request& request) {
        if (request.target.endsWith("/portrait.png")) return ScriptedHttpPeer::reply(200, portrait, "image/png");
        if (silent) return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::silent, {}};
        if (request.target.endsWith("/device/devices"))
            return ScriptedHttpPeer::reply(200, emptyList ? QByteArray(R"({"devices":[]})") : devices);
        if (refuseProfile)
            return ScriptedHttpPeer::reply(503, R"({"error":"The service is down for maintenance. Try again in a few minutes."})");
        return ScriptedHttpPeer::reply(200, *profile);
    });
    const QString origin = peer->origin();
    *profile = profileAnswer(origin);
    peer->setParent(objects);
    auto* client = new APIClient(QUrl(origin + QStringLiteral("/api/v1")), quickClientTiming(60000ms), objects);
    // The token callback gives a fixed value, so the store has a token here without a sign-in.
    auto* store = new AccountStore(
        AccountStore::Options{.client = client, .token = [] { return std::optional<QString>(QStringLiteral("token")); }},
        objects);

    QString key = QStringLiteral("profileModel");
    QObject* model = nullptr;
    int section = 0;
    // The three profile states share one model and keep the defaults above, section 0 and
    // "profileModel"; they differ only in what the peer answers. The two device states likewise
    // differ only through emptyList.
    switch (state) {
        case State::profile:
        case State::profileError:
        case State::loading:
            model = new AccountProfileModel(AccountProfileModel::Options{.store = store}, objects);
            break;
        case State::devicesEmpty:
        case State::devices3:
            section = 1;
            key = QStringLiteral("devicesModel");
            model = new DevicesModel(DevicesModel::Options{.store = store}, objects);
            break;
        case State::security: {
            section = 2;
            key = QStringLiteral("securityModel");
            auto* security = new SecurityModel(SecurityModel::Options{.store = store}, objects);
            security->setCurrentPassword(QStringLiteral("old-secret"));
            security->setNewPassword(QStringLiteral("correct horse battery"));
            security->setProperty("showNew", true);
            model = security;
            break;
        }
    }
    f.properties.insert(QStringLiteral("initialSection"), section);
    // The key must match the chosen model, since the view finds its model by this property name.
    f.properties.insert(key, QVariant::fromValue(model));
    return true;
}

}  // namespace AccountViewFixtures
