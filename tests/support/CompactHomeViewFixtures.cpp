/*
 * Builds the compact home's objects around an account name and sample events, and hands them to
 * the view as the "app" and "model" properties. compactHome sets the shared language and palette,
 * then makes the auth service, the app, the queue and the model in that order, since the app and
 * the model take raw pointers to earlier ones. The queue file is written or removed before the
 * UploadQueue exists, because the queue is filled from that file. One holder, kept in
 * f.screenModel, owns it all and restores the shared settings when it goes.
 */
#include "CompactHomeViewFixtures.h"

#include "App/VorquillaneApp.h"
#include "Core/AppPaths.h"
#include "Model/BoothEvent.h"
#include "Model/BoothMedia.h"
#include "Model/DeviceSettings.h"
#include "Operator/iOSEventDashboardModel.h"
#include "Service/AuthService.h"
#include "Service/EventStore.h"
#include "Service/UploadQueue.h"
#include "UI/DeviceIdiom.h"
#include "ViewFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace CompactHomeViewFixtures {

namespace {

// Everything the page shows, destroyed in reverse order; the language and
// the palette go back as they were.
class CompactHomeObjects : public QObject {
public:
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<VorquillaneApp> app;
    std::unique_ptr<UploadQueue> queue;
    std::unique_ptr<iOSEventDashboardModel> model;
    // Read when the holder is made, so the holder must exist before compactHome changes the
    // language or the palette.
    QString language = DeviceSettings::shared().languageCode();
    bool light = DeviceIdiom::macLightPalette();
    ~CompactHomeObjects() override {
        // Users go before what they point to: the model before the queue and the auth service, the
        // app before the auth service. Resetting by hand also ends all four before the language
        // and palette change back; left to themselves, members would go only after this body.
        model.reset();
        queue.reset();
        app.reset();
        auth.reset();
        DeviceSettings::shared().setLanguageCode(language);
        DeviceIdiom::setMacLightPalette(light);
    }
};

// The queue file as the app leaves it, with `statuses` in that order.
void writeQueueFile(std::initializer_list<BoothMedia::Status> statuses) {
    QJsonArray items;
    for (BoothMedia::Status status : statuses) {
        BoothMedia media;
        media.id = QUuid::createUuid();
        media.eventServerID = QStringLiteral("srv-gala");
        media.mediaType = QStringLiteral("photo");
        media.fileExtension = QStringLiteral("jpg");
        media.capturedAt = QDateTime::currentDateTimeUtc();
        media.status = status;
        items.append(media.toJson());
    }
    // QFile creates no folders, so without this the open below would fail in a fresh home.
    QDir().mkpath(AppPaths::applicationSupport());
    QFile file(UploadQueue::queueFileURL());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(QJsonDocument(items).toJson());
}

}  // namespace

bool compactHome(ViewFixture& f, const Options& options) {
    auto objects = std::make_unique<CompactHomeObjects>();
    DeviceSettings::shared().setLanguageCode(options.french ? QStringLiteral("fr") : QStringLiteral("en"));
    DeviceIdiom::setMacLightPalette(options.light);

    objects->auth = std::make_unique<AuthService>(nullptr, nullptr);
    objects->auth->setAccountDisplayName(QStringLiteral("Ada Lovelace"));
    objects->app = std::make_unique<VorquillaneApp>(objects->auth.get());
    EventStore* store = objects->app->eventStore();
    if (options.events) {
        BoothEvent gala = BoothEvent::make(QStringLiteral("Spring Gala"));
        gala.captureModes = {CaptureMode::photo, CaptureMode::gif, CaptureMode::video};
        BoothEvent wedding = BoothEvent::make(QStringLiteral("Riverside Wedding"));
        BoothEvent launch = BoothEvent::make(QStringLiteral("Product launch in the keynote hall, a name far too long for one row"));
        launch.captureModes = {CaptureMode::photo, CaptureMode::boomerang};
        store->setEvents({gala, wedding, launch});
        store->setLastSyncedAt(QDateTime::currentDateTimeUtc().addSecs(-300));
    } else {
        store->setEvents({});
    }

    if (options.mixedQueue) {
        using S = BoothMedia::Status;
        // Six items: two uploaded, then one each of pending, uploading, failed and abandoned.
        writeQueueFile({S::uploaded, S::uploaded, S::pending, S::uploading, S::failed, S::abandoned});
    } else {
        // A file left by an earlier fixture would otherwise fill this queue.
        QFile::remove(UploadQueue::queueFileURL());
    }
    objects->queue = std::make_unique<UploadQueue>();
    objects->model = std::make_unique<iOSEventDashboardModel>(
        iOSEventDashboardModel::Options{.uploadQueue = objects->queue.get(), .auth = objects->auth.get()});
    objects->model->setStore(store);

    f.properties.insert(QStringLiteral("app"), QVariant::fromValue(objects->app.get()));
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue(objects->model.get()));
    f.screenModel = std::move(objects);
    return true;
}

}  // namespace CompactHomeViewFixtures
