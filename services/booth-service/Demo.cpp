#include "Demo.h"

#include "Branding.h"
#include "DemoMedia.h"
#include "DemoSchedule.h"
#include "EventDocument.h"
#include "GalleryEmail.h"
#include "GuestDemo.h"
#include "MediaFiles.h"
#include "PastEvents.h"
#include "Router.h"
#include "Store.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace Demo {

namespace {

const QLatin1String pastEventId("demo-past");
const QLatin1String bookingEventId("demo-booking");
// Unread notifications the demo account starts with.
constexpr int demoUnreadNotifications = 3;

struct DemoEvent {
    const char* id;
    const char* name;
    const char* boothType;
    QStringList captureModes;
};

QByteArray resource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing resource " + path.toStdString());
    return file.readAll();
}

QJsonObject eventTemplate() {
    const QJsonDocument document = QJsonDocument::fromJson(resource(QStringLiteral(":/demo/event-document.json")));
    if (!document.isObject()) throw std::runtime_error("the demo event document is not a JSON object");
    return document.object();
}

// The demo events, in the account's order. "Demo: opens soon" opens a few
// minutes after each start, for the start screen and the automatic opening;
// it is the one event run as a rented device's (inside an access window).
// "Demo: past party" took place three days before each start, has ended,
// and is marked past (its settings can no longer be changed). "Demo: new
// booking" still waits for its booth type to be chosen. "iPad" and
// "360" events start on other devices only; "Webcam" is a booth type of the
// demo alone, for events that run on this computer's own camera (neither
// tethered like "DSLR" and "Mirror" nor a page like "Virtual").
const QList<DemoEvent>& demoEvents() {
    static const QList<DemoEvent> events = {
        {"demo-ipad", "Demo: tablet booth", "iPad", {"photo", "gif", "boomerang"}},
        {"demo-dslr", "Demo: DSLR booth", "DSLR", {"photo", "gif"}},
        {"demo-mirror", "Demo: mirror booth", "Mirror", {"photo", "boomerang"}},
        {"demo-360", "Demo: 360 booth", "360", {"slowmo"}},
        {"demo-virtual", "Demo: virtual booth", "Virtual", {"photo", "aiCards"}},
        {"demo-video", "Demo: video messages", "Webcam", {"testimonial", "photo"}},
        {"demo-opens-soon", "Demo: opens soon", "Webcam", {"photo", "gif"}},
        {"demo-hands-free", "Demo: hands-free", "Webcam", {"photo", "gif"}},
        {"demo-host", "Demo: digital host", "Webcam", {"photo", "gif"}},
        {"demo-past", "Demo: past party", "DSLR", {"photo", "gif"}},
        {"demo-booking", "Demo: new booking", "iPad", {"photo"}},
    };
    return events;
}

// The demo events' covers: the demo photographs (1200 × 900) in turn, each
// hosted once per data folder, large enough for a card or the dashboard's
// header.
QString demoCoverUrl(ServiceContext& context, const QString& accountId, qsizetype eventIndex) {
    const int photo = int(eventIndex % 4) + 1;
    const QString key = QStringLiteral("demo-cover-photo-%1").arg(photo);
    const std::optional<QString> known = context.store.setting(key);
    if (known && context.store.mediaFile(*known)) return context.mediaUrl(*known);
    // Kept as PNG, as covers are uploaded.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImage::fromData(resource(QStringLiteral(":/demo-photos/%1.jpg").arg(photo)), "JPEG").save(&buffer, "PNG"))
        throw std::runtime_error("the demo cover could not be made");
    const QString cover = MediaFiles::add(context, png, QStringLiteral("png"), QStringLiteral("image/png"), accountId);
    context.store.setSetting(key, cover);
    return context.mediaUrl(cover);
}

// The small cover of data folders from before the photographs.
std::optional<QString> retiredCoverUrl(const ServiceContext& context) {
    const std::optional<QString> id = context.store.setting(QStringLiteral("demo-cover"));
    if (!id || !context.store.mediaFile(*id)) return std::nullopt;
    return context.mediaUrl(*id);
}

// Inserts the demo events this data folder has never had (an event deleted
// since stays deleted).
void insertNewDemoEvents(ServiceContext& context, const QString& accountId) {
    static const QString key = QStringLiteral("demo-events-seeded");
    Store& store = context.store;
    QJsonArray seeded = QJsonDocument::fromJson(store.setting(key).value_or(QString()).toUtf8()).array();
    // Data folders from before the list was kept hold the first six events.
    if (seeded.isEmpty())
        for (const QJsonObject& document : store.events(accountId)) seeded.append(document.value(QStringLiteral("id")));
    QJsonObject base;
    for (qsizetype index = 0; index < demoEvents().size(); ++index) {
        const DemoEvent& event = demoEvents().at(index);
        const QString id = QString::fromLatin1(event.id);
        if (seeded.contains(id)) continue;
        if (!store.eventExists(id)) {
            if (base.isEmpty()) base = eventTemplate();
            QJsonObject document = base;
            document.insert(QStringLiteral("id"), id);
            document.insert(QStringLiteral("name"), QString::fromLatin1(event.name));
            document.insert(QStringLiteral("startTitle"), QString::fromLatin1(event.name));
            document.insert(QStringLiteral("boothType"), QString::fromLatin1(event.boothType));
            document.insert(QStringLiteral("captureModes"), QJsonArray::fromStringList(event.captureModes));
            document.insert(QStringLiteral("coverImageUrl"), demoCoverUrl(context, accountId, index));
            // Start buttons in the row: the document saves free positions for
            // only some buttons, and one without (AI photo, video) would sit
            // apart from or on top of the others.
            document.insert(QStringLiteral("startScreenButtonsCustomLayout"), false);
            // The title at its usual size: the shared document's "64" is over six
            // times it, which wraps a short title over the buttons.
            document.insert(QStringLiteral("startTitleFontSize"), QStringLiteral("auto"));
            document.insert(QStringLiteral("updatedAt"), EventDocument::nextUpdatedAt({}));
            if (QLatin1String(event.id) == bookingEventId) document.insert(QStringLiteral("needsBoothType"), true);
            GuestDemo::dress(context, accountId, document);
            store.insertEvent(accountId, document);
        }
        seeded.append(id);
    }
    store.setSetting(key, QString::fromUtf8(QJsonDocument(seeded).toJson(QJsonDocument::Compact)));
}

// The shared event document writes its template tokens "{eventName}" and
// "{eventDate}"; the booth fills "{event_name}" and "{event_date}", so the
// demo's templates and prints show the event's name and date.
QJsonValue withBoothEventTokens(const QJsonValue& document) {
    return EventDocument::withStringsMapped(document, [](const QString& text) {
        if (!text.contains(QLatin1Char('{'))) return text;
        QString mapped = text;
        mapped.replace(QLatin1String("{eventName}"), QLatin1String("{event_name}"));
        mapped.replace(QLatin1String("{eventDate}"), QLatin1String("{event_date}"));
        return mapped;
    });
}

// Dates every demo event from now, points its media at the demo files and
// writes its template tokens as the booth reads them.
void refreshDemoEvents(ServiceContext& context, const QString& accountId) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QHash<QString, QString> media = DemoMedia::addresses(context, accountId);
    const std::optional<QString> retiredCover = retiredCoverUrl(context);
    for (qsizetype index = 0; index < demoEvents().size(); ++index) {
        const DemoEvent& event = demoEvents().at(index);
        std::optional<QJsonObject> stored = context.store.event(accountId, QString::fromLatin1(event.id));
        if (!stored) continue;
        if (retiredCover && stored->value(QStringLiteral("coverImageUrl")).toString() == *retiredCover)
            stored->insert(QStringLiteral("coverImageUrl"), demoCoverUrl(context, accountId, index));
        // Each event's live gallery has an address of its own (the shared
        // document names one gallery for all).
        stored->insert(QStringLiteral("gallerySlug"), QString::fromLatin1(event.id));
        // Folders seeded when every camera event was an "iPad" one move on.
        if (stored->value(QStringLiteral("boothType")).toString() == QLatin1String("iPad"))
            stored->insert(QStringLiteral("boothType"), QString::fromLatin1(event.boothType));
        const bool opensSoon = QLatin1String(event.id) == QLatin1String("demo-opens-soon");
        const bool past = QLatin1String(event.id) == pastEventId;
        QDateTime opensAt = now;
        if (opensSoon) opensAt = now.addSecs(DemoSchedule::opensSoonAfterSeconds);
        if (past) opensAt = now.addDays(-3);
        QJsonObject scheduled = DemoSchedule::scheduled(
            *stored, opensAt, opensSoon ? DemoSchedule::AccessWindow::assigned : DemoSchedule::AccessWindow::none);
        if (past) {
            scheduled.insert(QStringLiteral("endedAt"), opensAt.addSecs(qint64(DemoSchedule::openHours) * 3600)
                                                            .toString(Qt::ISODateWithMs));
            PastEvents::mark(context.store, QString::fromLatin1(event.id));
        }
        // The video messages event has its gallery e-mail switched off in
        // the account's e-mails: a send-now is answered as not sent.
        if (QLatin1String(event.id) == QLatin1String("demo-video"))
            GalleryEmail::disableEvent(context.store, accountId, QString::fromLatin1(event.id));
        const QJsonObject dated = GuestDemo::withHostClipsOnOrigin(context, accountId, scheduled);
        context.store.replaceEvent(
            accountId,
            withBoothEventTokens(DemoMedia::pointedAtDemoFiles(dated, context.origin, media)).toObject());
    }
}

}  // namespace

void seed(ServiceContext& context, const QString& password, const QString& pairingCode) {
    Store& store = context.store;
    QString accountId;
    if (const std::optional<Store::Account> existing = store.accountByEmail(email)) {
        accountId = existing->id;
        store.setPassword(accountId, password);
        store.addPairingCode(accountId, pairingCode);
    } else {
        accountId = store.createAccount(email, QStringLiteral("Demo Booth"), password);
        store.addPairingCode(accountId, pairingCode);
        const QString logo = MediaFiles::add(context, resource(QStringLiteral(":/demo/demo-logo.svg")),
                                             QStringLiteral("svg"), QStringLiteral("image/svg+xml"));
        QJsonObject branding = Branding::current(store);
        branding.insert(QStringLiteral("showImage"), true);
        branding.insert(QStringLiteral("imageUrl"), context.mediaUrl(logo));
        branding.insert(QStringLiteral("imageUrlLight"), context.mediaUrl(logo));
        branding.insert(QStringLiteral("imageSizeLight"), 96);
        branding.insert(QStringLiteral("cornerRadiusLight"), 20);
        Branding::set(store, branding);
    }
    insertNewDemoEvents(context, accountId);
    refreshDemoEvents(context, accountId);
    store.setSetting(unreadNotificationsKey(accountId), QString::number(demoUnreadNotifications));
}

QString unreadNotificationsKey(const QString& accountId) { return QStringLiteral("notifications-unread:") + accountId; }

}  // namespace Demo
