#include "Demo.h"

#include "Branding.h"
#include "EventDocument.h"
#include "MediaFiles.h"
#include "Router.h"
#include "Store.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace Demo {

namespace {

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

}  // namespace

void seed(ServiceContext& context, const QString& password, const QString& pairingCode) {
    Store& store = context.store;
    if (const std::optional<Store::Account> existing = store.accountByEmail(email)) {
        store.setPassword(existing->id, password);
        store.addPairingCode(existing->id, pairingCode);
        return;
    }
    const QString accountId = store.createAccount(email, QStringLiteral("Demo Booth"), password);
    store.addPairingCode(accountId, pairingCode);

    const QString cover = MediaFiles::add(context, resource(QStringLiteral(":/demo/demo-cover.png")),
                                          QStringLiteral("png"), QStringLiteral("image/png"), accountId);
    const QString logo = MediaFiles::add(context, resource(QStringLiteral(":/demo/demo-logo.svg")),
                                         QStringLiteral("svg"), QStringLiteral("image/svg+xml"));

    const DemoEvent events[] = {
        {"demo-ipad", "Demo: tablet booth", "iPad", {"photo", "gif", "boomerang"}},
        {"demo-dslr", "Demo: DSLR booth", "DSLR", {"photo", "gif"}},
        {"demo-mirror", "Demo: mirror booth", "Mirror", {"photo", "boomerang"}},
        {"demo-360", "Demo: 360 booth", "360", {"slowmo"}},
        {"demo-virtual", "Demo: virtual booth", "Virtual", {"photo", "aiCards"}},
        {"demo-video", "Demo: video messages", "iPad", {"testimonial", "photo"}},
    };
    const QJsonObject base = eventTemplate();
    for (const DemoEvent& event : events) {
        QJsonObject document = base;
        document.insert(QStringLiteral("id"), QString::fromLatin1(event.id));
        document.insert(QStringLiteral("name"), QString::fromLatin1(event.name));
        document.insert(QStringLiteral("startTitle"), QString::fromLatin1(event.name));
        document.insert(QStringLiteral("boothType"), QString::fromLatin1(event.boothType));
        document.insert(QStringLiteral("captureModes"), QJsonArray::fromStringList(event.captureModes));
        document.insert(QStringLiteral("coverImageUrl"), context.mediaUrl(cover));
        document.insert(QStringLiteral("updatedAt"), EventDocument::nextUpdatedAt({}));
        store.insertEvent(accountId, document);
    }

    QJsonObject branding = Branding::current(store);
    branding.insert(QStringLiteral("showImage"), true);
    branding.insert(QStringLiteral("imageUrl"), context.mediaUrl(logo));
    branding.insert(QStringLiteral("imageUrlLight"), context.mediaUrl(logo));
    branding.insert(QStringLiteral("imageSizeLight"), 96);
    branding.insert(QStringLiteral("cornerRadiusLight"), 20);
    Branding::set(store, branding);
}

}  // namespace Demo
