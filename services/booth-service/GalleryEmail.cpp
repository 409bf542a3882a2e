// The account's client list and the gallery e-mail's switched-off addresses:
// GET device/events/<id>/client-options answers {"linked": client or null,
// "clients": [client…]}, each client {id, name, email}. The demo account gets
// three clients (one linked to the past event, one to the tablet booth, one
// whose address is switched off); an account without clients gets null and captures for the mirror and past events: branded and original
// photos, a GIF and videos.

#include "GalleryEmail.h"

#include "ContentStore.h"
#include "Demo.h"
#include "DemoMedia.h"
#include "Router.h"
#include "ServiceHelpers.h"
#include "Store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace GalleryEmail {

namespace {

const QString clientKind = QStringLiteral("client");
const QString clientLinkKind = QStringLiteral("client-link");

QString disabledKey(const QString& accountId) { return QStringLiteral("disabled-emails:") + accountId; }

QJsonArray disabledList(const Store& store, const QString& accountId) {
    return QJsonDocument::fromJson(store.setting(disabledKey(accountId)).value_or(QString()).toUtf8()).array();
}

QString disabledEventsKey(const QString& accountId) { return QStringLiteral("disabled-event-emails:") + accountId; }

QJsonArray disabledEventList(const Store& store, const QString& accountId) {
    return QJsonDocument::fromJson(store.setting(disabledEventsKey(accountId)).value_or(QString()).toUtf8()).array();
}

QJsonObject galleryCapture(const QString& id, const QString& type, const QString& url, bool original,
                           const QDateTime& created) {
    QJsonObject capture{{QStringLiteral("id"), id},
                        {QStringLiteral("mediaType"), type},
                        {QStringLiteral("url"), url},
                        {QStringLiteral("createdAt"), created.toString(Qt::ISODateWithMs)},
                        {QStringLiteral("isOriginal"), original}};
    return capture;
}

void seedDemo(ServiceContext& context, const QString& accountId) {
    static const QString seededKey = QStringLiteral("gallery-email-demo-seeded");
    if (context.store.setting(seededKey)) return;
    ContentStore& content = ContentStore::of(context);
    const QHash<QString, QString> media = DemoMedia::addresses(context, accountId);
    const QString photo = media.value(QStringLiteral("jpg"));
    const QString clip = media.value(QStringLiteral("mp4"));
    const QString gif = media.value(QStringLiteral("gif"));
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);

    const QString mirror = QStringLiteral("demo-mirror");
    for (int i = 1; i <= 4; ++i) {
        QJsonObject capture = galleryCapture(QStringLiteral("demo-mirror-photo-%1").arg(i), QStringLiteral("photo"),
                                             photo, false, start.addSecs(i * 60));
        capture.insert(QStringLiteral("thumbnailUrl"), photo);
        content.put(QStringLiteral("capture"), accountId, capture, mirror);
    }
    QJsonObject boomerang = galleryCapture(QStringLiteral("demo-mirror-boomerang"), QStringLiteral("video"), clip,
                                           false, start.addSecs(300));
    boomerang.insert(QStringLiteral("isBoomerang"), true);
    boomerang.insert(QStringLiteral("previewUrl"), photo);
    content.put(QStringLiteral("capture"), accountId, boomerang, mirror);

    const QString past = QStringLiteral("demo-past");
    QJsonObject branded = galleryCapture(QStringLiteral("demo-past-branded"), QStringLiteral("photo"), photo, false,
                                         start.addDays(-3));
    branded.insert(QStringLiteral("thumbnailUrl"), photo);
    content.put(QStringLiteral("capture"), accountId, branded, past);
    QJsonObject original = galleryCapture(QStringLiteral("demo-past-original"), QStringLiteral("photo"), photo, true,
                                          start.addDays(-3).addSecs(5));
    content.put(QStringLiteral("capture"), accountId, original, past);
    content.put(QStringLiteral("capture"), accountId,
                galleryCapture(QStringLiteral("demo-past-gif"), QStringLiteral("gif"), gif, false,
                               start.addDays(-3).addSecs(60)),
                past);
    content.put(QStringLiteral("capture"), accountId,
                galleryCapture(QStringLiteral("demo-past-video"), QStringLiteral("video"), clip, false,
                               start.addDays(-3).addSecs(120)),
                past);

    const struct {
        const char* id;
        const char* name;
        const char* email;
    } clients[] = {
        {"client_demo_avery", "Avery Lindqvist", "avery@example.com"},
        {"client_demo_jordan", "Jordan Pike", "jordan@example.com"},
        {"client_demo_nomail", "Sam Nomail", "nomail@example.com"},
    };
    for (const auto& client : clients)
        content.put(clientKind, accountId,
                    {{QStringLiteral("id"), QString::fromLatin1(client.id)},
                     {QStringLiteral("name"), QString::fromLatin1(client.name)},
                     {QStringLiteral("email"), QString::fromLatin1(client.email)}});
    content.put(clientLinkKind, accountId,
                {{QStringLiteral("id"), past}, {QStringLiteral("clientId"), QStringLiteral("client_demo_avery")}}, past);
    const QString tablet = QStringLiteral("demo-ipad");
    content.put(clientLinkKind, accountId,
                {{QStringLiteral("id"), tablet}, {QStringLiteral("clientId"), QStringLiteral("client_demo_jordan")}},
                tablet);
    disable(context.store, accountId, QStringLiteral("nomail@example.com"));
    context.store.setSetting(seededKey, QStringLiteral("yes"));
}

const RouteFamily galleryEmailRoutes([](Router& router, ServiceContext& context) {
    if (const std::optional<Store::Account> demo = context.store.accountByEmail(Demo::email))
        seedDemo(context, demo->id);

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/events/:id/client-options")), Access::Device,
               [&context](const Request& request) {
                   const QString accountId = request.session().accountId;
                   const QString eventId = ServiceHelpers::findEvent(context.store, accountId, request.parameter("id"))
                                               .value(QStringLiteral("id"))
                                               .toString();
                   ContentStore& content = ContentStore::of(context);
                   QJsonArray clients;
                   for (const QJsonObject& client : content.documents(clientKind, accountId)) clients.append(client);
                   QJsonValue linked = QJsonValue::Null;
                   if (const auto link = content.document(clientLinkKind, accountId, eventId))
                       if (const auto client = content.document(
                               clientKind, accountId, link->value(QStringLiteral("clientId")).toString()))
                           linked = *client;
                   // An account without clients has no options for any event.
                   if (clients.isEmpty() && linked.isNull()) {
                       Reply none;
                       none.body = "null";
                       return none;
                   }
                   return Reply::json(QJsonObject{{QStringLiteral("linked"), linked}, {QStringLiteral("clients"), clients}});
               });
});

}  // namespace

bool isDisabled(const Store& store, const QString& accountId, const QString& email) {
    const QString wanted = email.trimmed().toLower();
    for (const QJsonValue& value : disabledList(store, accountId))
        if (value.toString().trimmed().toLower() == wanted) return true;
    return false;
}

void disable(Store& store, const QString& accountId, const QString& email) {
    QJsonArray list = disabledList(store, accountId);
    if (isDisabled(store, accountId, email)) return;
    list.append(email);
    store.setSetting(disabledKey(accountId), QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

bool isEventDisabled(const Store& store, const QString& accountId, const QString& eventId) {
    return disabledEventList(store, accountId).contains(QJsonValue(eventId));
}

void disableEvent(Store& store, const QString& accountId, const QString& eventId) {
    QJsonArray list = disabledEventList(store, accountId);
    if (list.contains(QJsonValue(eventId))) return;
    list.append(eventId);
    store.setSetting(disabledEventsKey(accountId), QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

bool onlyGalleryMembers(const QJsonObject& body) {
    if (body.isEmpty()) return false;
    for (auto it = body.begin(); it != body.end(); ++it)
        if (it.key() != QLatin1String("galleryCaptureDisplayMode") && it.key() != QLatin1String("clientName") &&
            it.key() != QLatin1String("clientEmail"))
            return false;
    return true;
}

}  // namespace GalleryEmail
