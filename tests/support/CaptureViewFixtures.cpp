/*
 * Prepares the models behind the captures tab, its preview and the gallery email view, filled with
 * eight fixed captures and put into the state the options ask for. makeHolder() sets up a scripted
 * peer for the pictures, a store and a network state; each make function then opens a model under
 * that holder and applies data directly instead of waiting for a load. The view gets the model as
 * its "model" property, while the fixture keeps the holder, which has to live as long as the view
 * uses the model.
 */
#include "CaptureViewFixtures.h"

#include "Fixtures.h"
#include "ScriptedHttpPeer.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "Model/ClientOptions.h"
#include "Model/RemoteEvent.h"
#include "Operator/EventCapturesTabModel.h"
#include "Operator/SendGalleryEmailNowModel.h"
#include "Service/EventStore.h"
#include "Service/NetworkStatus.h"
#include "Service/UploadQueue.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QPainter>

namespace CaptureViewFixtures {

namespace {

// A picture for capture `n`: a colour field with a disc, as JPEG.
QByteArray captureFixturePicture(int n) {
    static const QColor colours[] = {QColor(0xD4, 0xA3, 0x73), QColor(0x1F, 0x3A, 0x5F), QColor(0x3D, 0x9A, 0x8B),
                                     QColor(0xC9, 0x5B, 0x6C), QColor(0x8E, 0x7D, 0xBE), QColor(0xE8, 0xC5, 0x47)};
    QImage image(480, 360, QImage::Format_RGB32);
    // Colours repeat every six captures and disc sizes (90, 100, 110) every three, so captures 0
    // and 6 look the same, as do 1 and 7. A negative n would index outside the array.
    image.fill(colours[n % 6]);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 255, 255, 180));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(240, 180), 90 + 10 * (n % 3), 90 + 10 * (n % 3));
    // Painting has to be finished before the image is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Owns what a fixture's model needs: the picture peer, the store, the network state.
struct CaptureFixtureHolder : QObject {
    ScriptedHttpPeer* peer = nullptr;
    EventStore* store = nullptr;
    NetworkStatus* network = nullptr;
    UploadQueue* queue = nullptr;
};

CaptureFixtureHolder* makeHolder() {
    auto* holder = new CaptureFixtureHolder;
    holder->peer = new ScriptedHttpPeer([](const ScriptedHttpPeer::Request& request) {
        const QByteArray path = request.target;
        // For "/img/3.jpg", mid(5) leaves "3.jpg" and the part before the dot gives capture 3. A
        // name that is not a number becomes 0.
        if (path.startsWith("/img/"))
            return ScriptedHttpPeer::reply(200, captureFixturePicture(path.mid(5).split('.').first().toInt()),
                                           "image/jpeg");
        return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::silent, {}, 0};
    });
    holder->peer->setParent(holder);
    holder->store = new EventStore(holder);
    holder->network = new NetworkStatus(QUrl(QStringLiteral("http://127.0.0.1:9")), {}, holder);
    return holder;
}

// The number n fixes the id, the picture and the time, so the same call gives the same capture on
// every run apart from the peer's origin.
EventMedia fixtureCapture(const CaptureFixtureHolder& holder, int n, const QString& type, bool original = false) {
    EventMedia media;
    media.id = QStringLiteral("capture-%1").arg(n);
    media.mediaType = type;
    const QString picture = holder.peer->origin() + QStringLiteral("/img/%1.jpg").arg(n);
    // Only photos and collages link straight to the picture; GIFs and videos get a "/file/"
    // address, for which the peer takes its silent action.
    media.url = type == QLatin1String("photo") || type == QLatin1String("photo_collage")
                    ? picture
                    : holder.peer->origin() + QStringLiteral("/file/%1").arg(n);
    // Videos go without a thumbnail, though the preview address below is set for every type.
    media.thumbnailUrl = type == QLatin1String("video") ? std::nullopt : std::optional<QString>(picture);
    media.previewUrl = picture;
    // With its zone, as the service writes it: a date without one is read as the time it was read.
    media.createdAt = QDateTime(QDate(2026, 5, 2), QTime(19, 0), Qt::UTC).addSecs(n * 60).toString(Qt::ISODate);
    media.isOriginal = original;
    // Of the two videos in the list, capture 2 is marked as a boomerang and capture 5 is left
    // unmarked.
    if (type == QLatin1String("video") && n % 2 == 0) media.isBoomerangRaw = true;
    return media;
}

// Each capture's position equals its number, which makePreview() relies on when it picks an entry
// by index; the selections elsewhere rely on the ids. Times rise by a minute per entry, so the
// list runs oldest first.
QList<EventMedia> fixtureCaptures(const CaptureFixtureHolder& holder) {
    return {fixtureCapture(holder, 0, "photo"), fixtureCapture(holder, 1, "gif"),
            fixtureCapture(holder, 2, "video"), fixtureCapture(holder, 3, "photo", true),
            fixtureCapture(holder, 4, "photo_collage"), fixtureCapture(holder, 5, "video"),
            fixtureCapture(holder, 6, "photo"), fixtureCapture(holder, 7, "photo", true)};
}

BoothEvent fixtureEvent(const QString& boothType) {
    BoothEvent event;
    event.name = QStringLiteral("Summer Gala");
    event.boothType = boothType;
    event.serverID = QStringLiteral("evt-summer");
    return event;
}

}  // namespace

void makeTab(ViewFixture& f, const TabOptions& options) {
    auto* holder = makeHolder();
    auto* model = new EventCapturesTabModel(holder);
    model->open(holder->store, fixtureEvent(QStringLiteral("Mirror")), nullptr, holder->network);
    model->applyLoad(options.empty ? QList<EventMedia>{} : fixtureCaptures(*holder), QString());
    if (options.selecting) {
        model->startSelecting();
        // Selects a video and a photo, so the selection mixes types.
        model->toggleSelected(QStringLiteral("capture-2"));
        model->toggleSelected(QStringLiteral("capture-6"));
    }
    if (options.filterOpen) {
        model->toggleType(QStringLiteral("photo"));
        model->setFilterOpen(true);
    }
    if (options.deleteFailure) {
        model->deleteMediaIDs({QStringLiteral("capture-0"), QStringLiteral("capture-3")});
        // Deletion finishes later through the event loop, so this waits up to five seconds for its
        // outcome to be in the model before the view is built.
        waitUntil([model] { return !model->isDeleting(); }, 5000);
    }
    // Comes last so that the steps above run before the state turns offline.
    if (options.offline) holder->network->setIsOnline(false);
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    // The model was created under the holder, so handing over the holder keeps both alive and
    // later frees them together.
    f.screenModel.reset(holder);
}

void makePreview(ViewFixture& f, bool slow) {
    auto* holder = makeHolder();
    EventCapturesTabTiming timing;
    // A zero delay makes the slow notice due at once; an hour keeps it from appearing while the
    // view is shown. The timing goes in through the constructor, before any preview starts.
    timing.slowPreview = slow ? std::chrono::milliseconds(0) : std::chrono::hours(1);
    auto* model = new EventCapturesTabModel(timing, holder);
    model->open(holder->store, fixtureEvent(QStringLiteral("DSLR")), nullptr, holder->network);
    model->applyLoad(fixtureCaptures(*holder), QString());
    // Entry 1 is the GIF.
    model->setPreview(model->media().at(1));
    if (slow) waitUntil([model] { return model->previewSlow(); }, 2000);
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    f.screenModel.reset(holder);
}

void makeGallery(ViewFixture& f, const GalleryOptions& options) {
    auto* holder = makeHolder();
    auto* model = new SendGalleryEmailNowModel(holder);
    model->open(holder->store, fixtureEvent(QStringLiteral("DSLR")));
    // Starts from the shared event document and overrides only what this view's states depend on;
    // client name and email are filled in just for the sent state.
    QJsonObject json = Fixtures::eventDocument();
    json.insert(QStringLiteral("galleryCaptureDisplayMode"), QStringLiteral("all"));
    json.insert(QStringLiteral("clientName"), options.sent ? QStringLiteral("Avery Lindqvist") : QString());
    json.insert(QStringLiteral("clientEmail"), options.sent ? QStringLiteral("avery@example.com") : QString());
    model->applyDocument(RemoteEvent::fromJson(json));
    model->applyMedia(fixtureCaptures(*holder));
    if (options.clients) {
        // The client given first appears again in the list under the same id, "c1".
        model->applyClients(ClientOptions{ClientOption{QStringLiteral("c1"), QStringLiteral("Avery Lindqvist"),
                                                       QStringLiteral("avery@example.com")},
                                          {ClientOption{QStringLiteral("c1"), QStringLiteral("Avery Lindqvist"),
                                                        QStringLiteral("avery@example.com")},
                                           ClientOption{QStringLiteral("c2"), QStringLiteral("Jordan Pike"),
                                                        QStringLiteral("jordan@example.com")}}});
    } else {
        model->applyClients(std::nullopt);
    }
    model->finishLoading();
    // The text quotes the model's client email, so the document must have been applied before this
    // point.
    if (options.sent)
        model->setGalleryEmailResult(
            SendGalleryEmailNowModel::sendResultText(true, nullptr, model->clientEmail()));
    if (options.deleteFailure) {
        model->startSelecting();
        model->toggleSelected(QStringLiteral("capture-0"));
        model->toggleSelected(QStringLiteral("capture-3"));
        model->deleteSelection();
        waitUntil([model] { return !model->deletingSelection(); }, 5000);
    }
    if (options.preview) model->tileTapped(0);
    // The menu exists only once the view is loaded, so opening it is left to afterLoad. It is
    // found by object name, and nothing happens if the view has none.
    if (options.clientMenu)
        f.afterLoad = [](QObject* view) {
            if (QObject* menu = view->findChild<QObject*>(QStringLiteral("clientMenu")))
                QMetaObject::invokeMethod(menu, "open");
        };
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    f.screenModel.reset(holder);
}

}  // namespace CaptureViewFixtures
