// The Captures tab and the gallery e-mail screen against the real stand-in
// service over HTTPS (demo account, request log): what the screens list,
// that deletions reach the service, the gallery fields' save and the send.

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "ServiceDatabase.h"
#include "TestClips.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include "Core/UserDefaults.h"
#include "Media/GIFEncoder.h"
#include "Operator/EventCapturesTabModel.h"
#include "Operator/SendGalleryEmailNowModel.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"
#include "Service/NetworkStatus.h"
#include "Service/OfflineCache.h"
#include "Service/OfflineOutbox.h"
#include "Service/ServiceTrust.h"
#include "Service/UploadQueue.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the Captures tab model and the gallery e-mail model against a service process started
// afresh for each test, then checks the outcome by asking the service itself. SetUp points the
// saved settings at that process, empties the local caches, signs in, and only then builds the
// client, the store and the queue and syncs the events. A test opens a screen through openTab or
// openGallery, acts on the model, and compares it with listed(), which goes round the models.
// Requests made directly and the models' client share one device token. ID lists are sorted on
// both sides, so comparisons ignore order.
QStringList captureIDs(const QList<EventMedia>& media) {
    QStringList ids;
    for (const EventMedia& item : media) ids.append(item.id);
    ids.sort();
    return ids;
}

// The gallery e-mail reports the service kept for an event.
QJsonArray serviceReports(const BoothServiceProcess& service, const QString& eventId) {
    // Qt registers connections by name for the whole process, so a fresh UUID keeps repeated calls
    // from replacing each other's connection.
    const QString connection = QUuid::createUuid().toString();
    QJsonArray reports;
    {
        // The inner block ends the life of the database handle and the query before removeDatabase
        // runs; Qt warns that the connection is still in use if either is alive then.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(service.dataPath() + QStringLiteral("/booth-service.sqlite"));
        // The service is running on this same file, so it is opened for reading only, and a locked
        // database is waited for up to five seconds.
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (database.open()) {
            QSqlQuery query(database);
            query.prepare(QStringLiteral("SELECT value FROM settings WHERE key LIKE ?"));
            // For demo-past the pattern becomes "reports/%/demo-past", whatever the middle part
            // is. Only the first matching row is read; no row, or a failed open or query, gives an
            // empty array.
            query.addBindValue(QStringLiteral("reports/%/") + eventId);
            if (query.exec() && query.next()) reports = QJsonDocument::fromJson(query.value(0).toByteArray()).array();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return reports;
}

// A camera-sized JPEG of noise, so its file spans several upload chunks.
QByteArray noisyCaptureJpeg() {
    QImage image(1800, 1200, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on each run, and noise compresses badly, which keeps
    // the JPEG large.
    QRandomGenerator random(84);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Random bits fill the three colour bytes while the OR sets the top byte to 0xFF, the
        // opaque value Format_RGB32 expects.
        for (int x = 0; x < image.width(); ++x) line[x] = random.generate() | 0xFF000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

// A three-frame GIF: a disc moving across a coloured field.
QByteArray movingDiscGif() {
    QList<QImage> frames;
    for (int i = 0; i < 3; ++i) {
        QImage frame(320, 240, QImage::Format_RGB32);
        frame.fill(QColor(0x1F, 0x3A, 0x5F));
        QPainter painter(&frame);
        painter.setBrush(Qt::white);
        // The centres lie at x = 60, 160 and 260 with a radius of 40, so the disc spans 20 to 300
        // over the three frames and stays inside the 320 pixels.
        painter.drawEllipse(QPointF(60 + i * 100, 120), 40, 40);
        painter.end();
        frames.append(frame);
    }
    // A failed encode comes out as an empty array, which the upload test rejects before it queues
    // anything.
    return GIFEncoder::encode(frames, 0.2).value_or(QByteArray());
}

class CaptureScreensServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping returns from SetUp with the pointers still null. GoogleTest runs TearDown even
        // so, which is why that code only resets them and never dereferences them.
        if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
        service = std::make_unique<BoothServiceProcess>(
            BoothServiceProcess::Options{.demo = true, .tls = true, .accessLog = true});
        ASSERT_TRUE(service->isRunning());
        // Origin and CA path are written before the trust is installed and before any client or
        // store exists; keep that order when adding settings.
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
        ServiceTrust::install();
        // Events left by an earlier test would mix with this service's demo data. The outbox is
        // reloaded after the cache folder is gone, so that it starts from the emptied disk state.
        for (const char* key : {"com.vorquillane.events", "com.vorquillane.events.lastSyncedAt"})
            UserDefaults::standard().remove(QString::fromLatin1(key));
        QDir(OfflineCache::root()).removeRecursively();
        OfflineOutbox::reloadFromDisk();
        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        // The token goes into the keychain before the client is built and the first sync runs; the
        // copy in the fixture serves the direct requests.
        ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken")));
        APIClient::Timing timing;
        timing.timeout = std::chrono::milliseconds(10000);
        // A short retry delay keeps a test with a retried request quick, while the ten-second
        // timeout leaves room for a slow machine.
        timing.retryDelay = std::chrono::milliseconds(20);
        client = std::make_unique<APIClient>(QUrl(service->apiBase()), timing);
        store = std::make_unique<EventStore>(EventStore::Options{.client = client.get()});
        network = std::make_unique<NetworkStatus>(QUrl(service->origin()));
        queue = std::make_unique<UploadQueue>(client.get());
        // Fills the store with the service's events; without this, storedEvent would find none of
        // the demo events.
        awaitTask(store->syncFromServer());
    }
    void TearDown() override {
        // The queue and the store go before the cache folder is deleted and the outbox reloaded,
        // so neither object is alive during the clean-up.
        queue.reset();
        store.reset();
        KeychainStore::remove(QStringLiteral("deviceToken"));
        QDir(OfflineCache::root()).removeRecursively();
        OfflineOutbox::reloadFromDisk();
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
    }

    // A missing event is recorded as a non-fatal failure and an empty event is returned, so the
    // calling test runs on and fails with this message among its results.
    BoothEvent storedEvent(const QString& serverID) const {
        for (const BoothEvent& event : store->events())
            if (event.serverID == serverID) return event;
        ADD_FAILURE() << "no stored event " << serverID.toStdString();
        return {};
    }
    // The event's captures as the service lists them now.
    QStringList listed(const QString& eventID) const {
        // Asks over a plain request instead of through the client or store, so a deletion made
        // only in a local list would show up as a difference.
        const auto answer = service->send("GET", QStringLiteral("device/events/") + eventID + "/media", {}, token);
        QStringList ids;
        for (const QJsonValue& value : answer.json().value("media").toArray())
            ids.append(value.toObject().value("id").toString());
        ids.sort();
        return ids;
    }
    // The bytes a capture's address serves (empty, with a failure, when none).
    QByteArray served(const QUrl& url) const {
        // Only the path of the address is used, so the request goes to this test's service
        // whatever host the address names.
        const auto answer = service->send("GET", url.path(), {}, token);
        EXPECT_EQ(answer.status, 200) << url.toString().toStdString();
        return answer.body;
    }
    // The tab is given plain pointers to the fixture's objects, so it must be gone before
    // TearDown; a local in the test body is. The load has finished when the tab is returned.
    std::unique_ptr<EventCapturesTabModel> openTab(const QString& serverID) {
        auto tab = std::make_unique<EventCapturesTabModel>();
        tab->open(store.get(), storedEvent(serverID), queue.get(), network.get());
        awaitTask(tab->load());
        return tab;
    }
    // Unlike the tab, this model receives neither the queue nor the network status, so switching
    // the fixture's network offline does not reach it through open().
    std::unique_ptr<SendGalleryEmailNowModel> openGallery(const QString& serverID) {
        auto gallery = std::make_unique<SendGalleryEmailNowModel>();
        gallery->open(store.get(), storedEvent(serverID));
        awaitTask(gallery->load());
        return gallery;
    }

    // Members are destroyed in reverse order: the queue and the store, which hold the client's raw
    // pointer, go before the client, and the service process goes last. Keep the declarations in
    // this order.
    std::unique_ptr<BoothServiceProcess> service;
    QString token;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<EventStore> store;
    std::unique_ptr<NetworkStatus> network;
    std::unique_ptr<UploadQueue> queue;
};

TEST_F(CaptureScreensServiceTest, TheFilterCountsMatchTheListedCaptures) {
    const auto tab = openTab("demo-mirror");
    ASSERT_FALSE(tab->isLoading());
    EXPECT_EQ(captureIDs(tab->media()), listed("demo-mirror"));
    const QVariantList rows = tab->typeRows();
    // The tab has one row per filter type. Each count is worked out again from the media list with
    // typeKey, the mapping the later filter check uses too.
    ASSERT_EQ(rows.size(), 3);
    qsizetype counted = 0;
    for (const QVariant& row : rows) {
        const QString key = row.toMap().value("key").toString();
        qsizetype expected = 0;
        for (const EventMedia& media : tab->media())
            if (EventCapturesTabModel::typeKey(media.mediaType) == key) ++expected;
        EXPECT_EQ(row.toMap().value("count").toString(), QString::number(expected)) << key.toStdString();
        counted += expected;
    }
    // The sum catches a capture whose type has no row: each row could be right by itself and the
    // total would still fall short.
    EXPECT_EQ(counted, tab->media().size());
    EXPECT_EQ(tab->title(), QStringLiteral("%1 captures").arg(tab->media().size()));
    tab->toggleType("video");
    QStringList videos;
    for (const EventMedia& media : tab->media())
        if (EventCapturesTabModel::typeKey(media.mediaType) == QLatin1String("video")) videos.append(media.id);
    QStringList shown;
    for (const EventMedia& media : tab->filtered()) shown.append(media.id);
    // Compared as sets, since the filter's order is not the point here.
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()), QSet<QString>(videos.begin(), videos.end()));
    EXPECT_TRUE(shown.contains(QStringLiteral("demo-mirror-boomerang")));
}

TEST_F(CaptureScreensServiceTest, SingleSelectedAndAllDeletionsReachTheService) {
    const auto tab = openTab("demo-mirror");
    const QStringList before = listed("demo-mirror");
    // One deletion and then two more leave at least two of five captures for the last step, so
    // deleting all has something to delete.
    ASSERT_GE(before.size(), 5);

    // One, from the preview.
    tab->setPreview(tab->media().first());
    // The ID is copied before the deletion is confirmed, because the tab's list may no longer hold
    // the capture afterwards.
    const QString first = tab->media().first().id;
    tab->requestDeletePreview();
    ASSERT_TRUE(tab->deleteConfirmShown());
    tab->confirmDeleteCapture();
    EXPECT_FALSE(tab->previewShown());
    // Confirming returns no task to await, so the test polls the service until the capture is
    // gone.
    ASSERT_TRUE(waitUntil([&] { return !listed("demo-mirror").contains(first); }));

    // Two selected.
    tab->startSelecting();
    const QString a = tab->filtered().at(0).id;
    const QString b = tab->filtered().at(1).id;
    tab->toggleSelected(a);
    tab->toggleSelected(b);
    tab->requestDeleteSelected();
    ASSERT_TRUE(tab->deleteSelectedConfirm());
    tab->confirmDeleteSelected();
    EXPECT_FALSE(tab->isSelecting());
    EXPECT_TRUE(tab->selectedIDs().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !tab->isDeleting(); }));
    // One from the preview and two selected make the three missing captures.
    EXPECT_EQ(listed("demo-mirror").size(), before.size() - 3);
    EXPECT_TRUE(tab->deleteError().isEmpty());

    // All that are left, including those a filter hides.
    tab->toggleType("video");
    // The video filter is still on here, so an empty list at the service proves that the deletion
    // covers the hidden captures too.
    tab->requestDeleteAll();
    ASSERT_TRUE(tab->deleteAllConfirm());
    tab->confirmDeleteAll();
    ASSERT_TRUE(waitUntil([&] { return !tab->isDeleting(); }));
    EXPECT_TRUE(listed("demo-mirror").isEmpty());
    EXPECT_EQ(tab->content(), "empty");
    // Three confirmations make three requests: the two selected captures share one, and so do all
    // that were left.
    EXPECT_EQ(service->countRequests("DELETE", "/api/v1/device/events/demo-mirror/media"), 3);
}

TEST_F(CaptureScreensServiceTest, TheServiceDeletesOnlyCapturesOfTheEventInThePath) {
    const QStringList ipad = listed("demo-ipad");
    ASSERT_FALSE(ipad.isEmpty());
    // The capture belongs to demo-ipad while the path names demo-dslr, so the service must answer
    // as if it did not exist.
    const auto single = service->send("DELETE", "device/events/demo-dslr/media/" + ipad.first(), {}, token);
    EXPECT_EQ(single.status, 404);
    const auto bulk = service->send("DELETE", "device/events/demo-dslr/media",
                                    QJsonDocument(QJsonObject{{"mediaIds", QJsonArray::fromStringList(ipad)}}).toJson(),
                                    token);
    // The bulk form answers 200 even though none of the IDs belongs to the event in the path; the
    // unchanged demo-ipad list shows that they were passed over.
    EXPECT_EQ(bulk.status, 200);
    EXPECT_EQ(listed("demo-ipad"), ipad);
}

TEST_F(CaptureScreensServiceTest, OfflineTheTabOffersNoDeletionButTheGalleryPreviewDoes) {
    const auto tab = openTab("demo-mirror");
    // Only the flag changes and the service keeps running, so it is the model that declines the
    // deletions, not a failing request.
    network->setIsOnline(false);
    EXPECT_FALSE(tab->isOnline());
    tab->requestDeleteAll();
    EXPECT_FALSE(tab->deleteAllConfirm());
    tab->startSelecting();
    // With a capture selected, the missing confirmation can't be put down to an empty selection.
    tab->toggleSelected(tab->media().first().id);
    tab->requestDeleteSelected();
    EXPECT_FALSE(tab->deleteSelectedConfirm());
    tab->cancelSelecting();
    tab->setPreview(tab->media().first());
    tab->requestDeletePreview();
    EXPECT_FALSE(tab->deleteConfirmShown());

    const auto gallery = openGallery("demo-mirror");
    gallery->tileTapped(0);
    ASSERT_TRUE(gallery->previewShown());
    gallery->requestDeletePreview();
    EXPECT_TRUE(gallery->deleteConfirmShown());
}

TEST_F(CaptureScreensServiceTest, ChoosingTheLinkedClientSavesTheThreeFieldsAndSendReportsIt) {
    const auto gallery = openGallery("demo-past");
    ASSERT_FALSE(gallery->loading());
    EXPECT_TRUE(gallery->documentError().isEmpty());
    ASSERT_TRUE(gallery->clientOptions().has_value());
    ASSERT_TRUE(gallery->clientOptions()->linked.has_value());
    EXPECT_EQ(gallery->mediaNoun(), "Captures");
    EXPECT_EQ(gallery->clientPickerText(), "Select a client");

    gallery->chooseDisplayMode("branded");
    // Index 0 is the linked client, as the picker text checked next confirms.
    gallery->chooseClient(0);
    EXPECT_EQ(gallery->clientPickerText(), gallery->clientOptions()->linked->name);
    // The save runs in the background. Reading the event before it ends could return the old mode,
    // name or address.
    ASSERT_TRUE(waitUntil([&] { return !gallery->savingSettings(); }));
    const QJsonObject document =
        service->send("GET", "device/events/demo-past", {}, token).json().value("event").toObject();
    EXPECT_EQ(document.value("galleryCaptureDisplayMode").toString(), "branded");
    EXPECT_EQ(document.value("clientName").toString(), gallery->clientOptions()->linked->name);
    EXPECT_EQ(document.value("clientEmail").toString(), gallery->clientOptions()->linked->email);

    // Branded only: the original is not counted.
    for (const EventMedia& media : gallery->visibleMedia()) EXPECT_FALSE(media.isOriginal) << media.id.toStdString();
    // demo-past holds exactly one original, so branded mode shows one capture fewer than the full
    // list.
    EXPECT_EQ(gallery->visibleMedia().size(), gallery->media().size() - 1);

    awaitTask(gallery->sendGalleryEmailNow());
    EXPECT_EQ(gallery->galleryEmailResult(), "Sent to " + gallery->clientOptions()->linked->email + ".");
    const QJsonArray reports = serviceReports(*service, "demo-past");
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last().toObject().value("kind").toString(), "gallery_email");
}

TEST_F(CaptureScreensServiceTest, TheServicesVerdictIsWhatTheOperatorReads) {
    // One screen serves all three cases, so each send must also replace the result text left by
    // the one before.
    const auto gallery = openGallery("demo-past");
    struct Case {
        const char* name;
        QString email;
        QString result;
    };
    for (const Case& c : {Case{"switched off", "nomail@example.com", "That email is disabled in Manage Emails."},
                          Case{"no address", "", "Add the client's e-mail address first."},
                          Case{"typed without Return", "typed@example.com", "Sent to typed@example.com."}}) {
        // The address is edited but not explicitly saved before sending; the last case shows that
        // the send still uses what was typed.
        gallery->editClientEmail(c.email);
        awaitTask(gallery->sendGalleryEmailNow());
        EXPECT_EQ(gallery->galleryEmailResult(), c.result) << c.name;
        EXPECT_FALSE(gallery->sendingGalleryEmail());
    }
}

TEST_F(CaptureScreensServiceTest, DeletingSelectedCapturesOnTheGalleryScreenReachesTheService) {
    const auto gallery = openGallery("demo-past");
    const QStringList before = listed("demo-past");
    gallery->startSelecting();
    gallery->toggleSelected(gallery->media().at(0).id);
    gallery->toggleSelected(gallery->media().at(1).id);
    // This screen's deletion is called directly and returns a task, so no confirmation step or
    // polling is needed before the checks.
    awaitTask(gallery->deleteSelected());
    EXPECT_FALSE(gallery->selectionMode());
    EXPECT_TRUE(gallery->deleteError().isEmpty());
    EXPECT_EQ(listed("demo-past").size(), before.size() - 2);
    EXPECT_EQ(captureIDs(gallery->media()), listed("demo-past"));
}

TEST_F(CaptureScreensServiceTest, ChunkUploadedPhotoGifAndMovieShowAsTheirKindOfTile) {
    QTemporaryDir folder;
    const QString moviePath = folder.filePath(QStringLiteral("capture.mp4"));
    ASSERT_TRUE(TestClips::makeVideo(moviePath, {.seconds = 1, .size = QSize(320, 240), .pattern = "smpte"}));
    QFile movieFile(moviePath);
    ASSERT_TRUE(movieFile.open(QIODevice::ReadOnly));
    const QByteArray movie = movieFile.readAll();
    const QByteArray jpeg = noisyCaptureJpeg();
    const QByteArray gif = movingDiscGif();
    // A file larger than two chunks needs at least three, so the upload has a first, a middle and
    // a last piece.
    ASSERT_GT(jpeg.size(), 2 * UploadQueue::chunkSize);
    ASSERT_FALSE(gif.isEmpty());

    const QStringList before = listed("demo-dslr");
    UploadQueue::Timing timing;
    // An hour between wake-ups keeps the timer out of the test; the explicit processQueue call
    // starts the uploads.
    timing.wakeInterval = std::chrono::hours(1);
    UploadQueue uploads(client.get(), timing);
    const QDateTime at(QDate(2026, 5, 2), QTime(19, 0), Qt::UTC);
    // The queue's own ID is kept here. The service assigns another one, which serverMediaID gives
    // once the upload is through.
    const QUuid photoID =
        uploads.enqueue(jpeg, "photo", "jpg", "demo-dslr", "session-84", at, true, false, false, std::nullopt).id;
    const QUuid gifID =
        uploads.enqueue(gif, "gif", "gif", "demo-dslr", "session-84", at.addSecs(60), true, false, false, std::nullopt).id;
    const QUuid movieID = uploads.enqueue(movie, "video", "mp4", "demo-dslr", "session-84", at.addSecs(120), true, false,
                                          false, std::nullopt)
                              .id;
    awaitTask(uploads.processQueue());
    // Waits up to 30 seconds for all three service IDs, which makes it sound to dereference the
    // optional for each case below.
    ASSERT_TRUE(waitUntil(
        [&] {
            return uploads.serverMediaID(photoID) && uploads.serverMediaID(gifID) && uploads.serverMediaID(movieID);
        },
        30000));

    const auto tab = openTab("demo-dslr");
    EXPECT_EQ(captureIDs(tab->media()), listed("demo-dslr"));
    EXPECT_EQ(tab->media().size(), before.size() + 3);
    struct Case {
        QUuid queued;
        QString typeKey;
        QByteArray bytes;
        bool still;   // the tile shows a picture, not a video's first frame
    };
    const Case cases[] = {{photoID, "photo", jpeg, true}, {gifID, "gif", gif, true}, {movieID, "video", movie, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeKey.toStdString());
        const QString id = *uploads.serverMediaID(c.queued);
        const auto found = std::find_if(tab->media().begin(), tab->media().end(),
                                        [&](const EventMedia& media) { return media.id == id; });
        // Fatal on purpose: the lines below dereference the iterator.
        ASSERT_NE(found, tab->media().end());
        EXPECT_EQ(EventCapturesTabModel::typeKey(found->mediaType), c.typeKey);
        const CaptureTileListModel::Tile tile = CaptureTileListModel::tile(CaptureTileListModel::Style::grid, *found);
        // Exactly one of the two addresses is set: the image for the photo and the GIF, the video
        // for the movie.
        EXPECT_EQ(tile.image.isEmpty(), !c.still);
        EXPECT_EQ(tile.video.isEmpty(), c.still);
        // Equal bytes mean the chunks were joined in order and without loss, and that the GIF's
        // tile serves the whole animation, not a single frame.
        EXPECT_EQ(served(c.still ? tile.image : tile.video), c.bytes);

        // The preview plays or shows the uploaded file itself.
        tab->setPreview(*found);
        // Only the photo's kind has a different name, "still"; "gif" and "video" match their type
        // keys.
        EXPECT_EQ(tab->previewKind(), c.typeKey == "photo" ? "still" : c.typeKey);
        EXPECT_EQ(served(c.typeKey == "photo" ? tab->previewStillURL() : tab->previewMediaURL()), c.bytes);
        tab->closePreview();

        // Filtering by the type shows it.
        tab->toggleType(c.typeKey);
        EXPECT_TRUE(std::any_of(tab->filtered().begin(), tab->filtered().end(),
                                [&](const EventMedia& media) { return media.id == id; }));
        // Switches the filter off again, or the next type would be added to this one and its check
        // would no longer stand alone.
        tab->toggleType(c.typeKey);
    }
}

}  // namespace
