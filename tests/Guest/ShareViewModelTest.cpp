// The share screen's model: what is on show and its texts, the tiles, the
// print cap and copies, the Pictures copy and the automatic print, the local
// payload, and the guest delivery request against the stand-in service (a
// real upload in the real keyring) and a scripted peer for odd answers.

#include "AwaitTask.h"
#include "BoothSessionFixture.h"
#include "BoothViewModelTestAccess.h"
#include "QuickClientTiming.h"
#include "ScriptedHttpPeer.h"
#include "ServiceFixture.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include "Booth/BoothViewModel.h"
#include "Guest/ShareViewModel.h"
#include "Media/PhotoLibrarySaver.h"
#include "Model/BoothSettings.h"
#include "Model/CaptureMode.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/UploadQueue.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

namespace {

using namespace std::chrono_literals;

// QString form of the key in AuthService, so that setting or removing this keyring entry here acts
// on the name the service code itself uses for the device token.
const QString shareTokenKey = QString::fromLatin1(AuthService::tokenKey);

// Records the size of a picture each time the model prints, so tests can count copies without a
// printer. The callback from print() holds a pointer to this object, so the object has to stay in
// place and outlive the model that calls it.
struct SharePrints {
    QList<QSize> pictures;
    ShareViewDependencies::Print print() {
        return [this](const QImage& picture, BoothSettings*, std::optional<QString> templateID, bool infer) {
            // Checked on each recorded print: the share screen hands over the finished picture and
            // asks for no template, neither by ID nor by inference.
            EXPECT_FALSE(templateID);
            EXPECT_FALSE(infer);
            pictures.append(picture.size());
        };
    }
};

// A session on its share stage: the settings and what the session holds.
struct ShareSession {
    // Member order matters. The model is declared last and so is destroyed first, while the
    // session it points to and the recorder its print callback writes to still exist.
    BoothSessionFixture fixture;
    SharePrints prints;
    std::unique_ptr<ShareViewModel> model;

    // Takes the caller's dependencies and fills in only the print and save hooks that were left
    // empty. A test can therefore pass just a queue and client, or just a real saver, and still
    // get recorded prints.
    explicit ShareSession(ShareViewDependencies dependencies = {}) {
        QString why;
        EXPECT_TRUE(fixture.apply(QJsonObject(), &why)) << why.toStdString();   // makes the session
        BoothSettings& settings = fixture.settings();
        // Baseline for the tests: with a photo held, the QR code, e-mail, text and print tiles are
        // all up, and a test then takes single conditions away. Automatic printing starts off, so
        // appear() prints only where a test turns it on.
        settings.setEventServerID(QStringLiteral("demo-ipad"));
        settings.setSharingOptions({SharingOption::email, SharingOption::sms, SharingOption::qrCode,
                                    SharingOption::airDrop, SharingOption::print});
        settings.setPrintingEnabled(true);
        settings.setPrintAutomatically(false);
        // Both hooks must be filled before the struct is moved into the model below.
        if (!dependencies.print) dependencies.print = prints.print();
        // An empty saver keeps ordinary tests from writing into the Pictures folder.
        if (!dependencies.savePhoto) dependencies.savePhoto = [](const QImage&) {};
        model = std::make_unique<ShareViewModel>(&fixture.viewModel(), std::move(dependencies));
    }
    BoothViewModel& session() { return fixture.viewModel(); }
    BoothSettings& settings() { return fixture.settings(); }
    void holdPhoto(QSize size = {1200, 1800}) {
        session().setCapturedMedia(CapturedMedia(MediaKind::photo(BoothSessionFixture::testPicture(size, Qt::blue)),
                                                 QDateTime::currentDateTimeUtc()));
    }
    // Sets the variant beside the captured media and does not replace it, so a photo held earlier
    // can still be switched back to. The bytes are a marker to compare against and not a playable
    // GIF.
    void holdGifVariant() {
        session().setGifVariant(CapturedMedia(MediaKind::gif(QByteArray("GIF89a-data"), BoothSessionFixture::testPicture({600, 600}, Qt::red)),
                                              QDateTime::currentDateTimeUtc()));
    }
    // Boomerangs and plain videos are both held as MediaKind::video. The capture mode set here is
    // what separates them, and it decides between the BOOMERANG and VIDEO badges.
    void holdVideo(const QUrl& file, CaptureMode mode) {
        BoothViewModelTestAccess::setActiveCaptureMode(session(), mode);
        session().setCapturedMedia(CapturedMedia(MediaKind::video(file, BoothSessionFixture::testPicture({1080, 1920}, Qt::green)),
                                                 QDateTime::currentDateTimeUtc()));
    }
    QStringList tileKeys() const {
        QStringList keys;
        for (const auto& tile : model->deliveryOptions()) keys << tile.key;
        return keys;
    }
};

}  // namespace

TEST(ShareViewModel, TextsBadgeAndTilesFollowWhatIsOnShow) {
    QTemporaryDir folder;
    const QString clip = folder.filePath("clip.mov");
    // Opening for writing creates an empty clip, and the temporary QFile closes it again at the
    // end of the statement. These cases look only at texts and tiles, so the clip needs no
    // content.
    QFile(clip).open(QIODevice::WriteOnly);
    const struct {
        const char* name;
        std::function<void(ShareSession&)> hold;
        const char* word;
        const char* title;
        const char* subtitle;
        const char* badge;
        QStringList tiles;
    } cases[] = {
        {"no capture", [](ShareSession&) {}, "photo", "Get your photos", "Choose how you want them", "",
         {"qrCode", "email", "sms", "print"}},
        {"a photo", [](ShareSession& s) { s.holdPhoto(); }, "photo", "Get your photos", "Choose how you want them", "",
         {"qrCode", "email", "sms", "print"}},
        {"the GIF variant on show",
         [](ShareSession& s) {
             s.holdPhoto();
             s.holdGifVariant();
             // The variant has to be held before the switch is turned on. The photo stays
             // underneath, yet the print tile goes, because the tiles follow what is on show and
             // not what was captured.
             s.model->setIsShowingGif(true);
         },
         "GIF", "Get your GIF", "Choose how you want it", "GIF", {"qrCode", "email", "sms"}},
        {"a boomerang", [&](ShareSession& s) { s.holdVideo(QUrl::fromLocalFile(clip), CaptureMode::boomerang); }, "video",
         "Get your video", "Choose how you want it", "BOOMERANG", {"qrCode", "email", "sms"}},
        {"a video", [&](ShareSession& s) { s.holdVideo(QUrl::fromLocalFile(clip), CaptureMode::video); }, "video",
         "Get your video", "Choose how you want it", "VIDEO", {"qrCode", "email", "sms"}},
    };
    for (const auto& c : cases) {
        ShareSession s;
        c.hold(s);
        EXPECT_EQ(s.model->mediaWord(), c.word) << c.name;
        EXPECT_EQ(s.model->padShareTitle(), c.title) << c.name;
        EXPECT_EQ(s.model->subtitle(), c.subtitle) << c.name;
        EXPECT_EQ(s.model->badgeText(), c.badge) << c.name;
        // No AirDrop tile although the event offers it: no hand-off here.
        EXPECT_EQ(s.tileKeys(), c.tiles) << c.name;
        // The list model that the view binds to must hold the same tiles in the same order as the
        // computed list.
        EXPECT_EQ(s.model->tiles()->tiles(), s.model->deliveryOptions()) << c.name;
    }
}

TEST(ShareViewModel, TheGifSwitchChangesWhatIsOnShowAndWhichUploadIsMeant) {
    ShareSession s;
    s.holdPhoto();
    const QUuid photoUpload = QUuid::createUuid();
    // Recorded as the upload of the capture itself. It also answers for the GIF until the GIF gets
    // an ID of its own.
    s.session().setLastEnqueuedMediaID(photoUpload);
    EXPECT_FALSE(s.model->hasGifVariant());
    s.holdGifVariant();
    EXPECT_TRUE(s.model->hasGifVariant());

    s.model->setIsShowingGif(true);
    EXPECT_EQ(s.model->activeKind(), "gif");
    EXPECT_EQ(s.model->activeMediaID(), photoUpload);   // the GIF has no upload of its own yet
    const QUuid gifUpload = QUuid::createUuid();
    s.session().setGifVariantMediaID(gifUpload);
    EXPECT_EQ(s.model->activeMediaID(), gifUpload);
    // The card's player gets the GIF's bytes from a file of its own.
    const QUrl file = s.model->activeFileURL();
    ASSERT_TRUE(file.isLocalFile());
    QFile written(file.toLocalFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("GIF89a-data"));

    // Switching back must bring back the photo's upload ID although the GIF's ID is still set, and
    // the print tile must return with it.
    s.model->setIsShowingGif(false);
    EXPECT_EQ(s.model->activeKind(), "photo");
    EXPECT_EQ(s.model->activeMediaID(), photoUpload);
    EXPECT_TRUE(s.tileKeys().contains("print"));
}

TEST(ShareViewModel, TilesFollowTheSettingsAndThePrintAllowance) {
    const struct {
        const char* name;
        QSet<SharingOption> options;
        bool serverID;
        bool printing;
        // Does two jobs: it is the session limit, where 0 sets no limit, and a value other than 0
        // also makes the loop register one print. With 1, the allowance is used up and the print
        // tile goes.
        qint64 maxPerSession;
        QStringList tiles;
    } cases[] = {
        {"print without the print option", {SharingOption::email}, true, true, 0, {"email", "print"}},
        {"no server id: no QR code", {SharingOption::qrCode, SharingOption::sms}, false, true, 0, {"sms", "print"}},
        {"printing off", {SharingOption::qrCode, SharingOption::print}, true, false, 0, {"qrCode"}},
        {"prints used up", {SharingOption::email}, true, true, 1, {"email"}},
        {"AirDrop alone", {SharingOption::airDrop}, true, false, 0, {}},
    };
    for (const auto& c : cases) {
        ShareSession s;
        s.holdPhoto();
        s.settings().setSharingOptions(c.options);
        s.settings().setEventServerID(c.serverID ? std::optional<QString>("demo-ipad") : std::nullopt);
        // This setting decides the print tile, not the sharing option: the first case shows the
        // tile without SharingOption::print, and the "printing off" case hides it although the
        // option is there.
        s.settings().setPrintingEnabled(c.printing);
        s.settings().setMaxPrintsPerSession(c.maxPerSession);
        if (c.maxPerSession) s.session().registerPrint(false);
        EXPECT_EQ(s.tileKeys(), c.tiles) << c.name;
        EXPECT_EQ(s.model->tiles()->rowCount(), c.tiles.size()) << c.name;
    }
}

TEST(ShareViewModel, ThePrintCapAndCopiesStopAtTheLimits) {
    // The cap is the smaller of what the session and the event have left, kept between 1 and 20. A
    // limit of 3 with 2 printed leaves 1; with 5 printed the result would be -2 and is raised to
    // 1; 30 is cut to 20. With limits of 5 and 4 and 1 printed, 4 and 3 are left, so the cap is 3.
    const struct {
        qint64 perSession;
        std::optional<qint64> perEvent;
        qint64 sessionPrints;
        int cap;
    } caps[] = {
        {0, std::nullopt, 0, 20}, {3, std::nullopt, 2, 1}, {3, std::nullopt, 5, 1},
        {30, std::nullopt, 0, 20}, {0, 8, 3, 5}, {5, 4, 1, 3},
    };
    for (const auto& c : caps) {
        ShareSession s;
        s.holdPhoto();
        s.settings().setMaxPrintsPerSession(c.perSession);
        s.settings().setMaxPrintsPerEvent(c.perEvent);
        // Both counters get the same number, so in the last case the two limits alone decide which
        // one binds.
        s.session().setSessionPrintCount(c.sessionPrints);
        s.session().setEventPrintCount(c.sessionPrints);
        EXPECT_EQ(s.model->printCopiesLimit(), c.cap) << c.perSession << " " << c.perEvent.value_or(-1) << " " << c.sessionPrints;
    }

    ShareSession s;
    s.holdPhoto({900, 600});
    s.settings().setMaxPrintsPerSession(2);
    // Copies are printed and counted one at a time until the limit is met: of the three asked for,
    // two reach the printer and the count ends at 2. Printing by hand must not mark the capture as
    // printed automatically.
    s.model->printPhoto(3);   // the third copy is over the session's limit
    EXPECT_EQ(s.prints.pictures, (QList<QSize>{{900, 600}, {900, 600}}));
    EXPECT_EQ(s.session().sessionPrintCount(), 2);
    EXPECT_FALSE(s.session().didAutoPrintThisCapture());

    // With no capture held there is no picture to print, so the request does nothing.
    ShareSession empty;
    empty.model->printPhoto(2);
    EXPECT_TRUE(empty.prints.pictures.isEmpty());
}

TEST(ShareViewModel, AppearingKeepsAPhotoInPicturesAndPrintsItOnceOnCapture) {
    // Clears the whole folder first, so that the PNG waited for below has to come from this test's
    // save.
    QDir(PhotoLibrarySaver::folder()).removeRecursively();
    ShareViewDependencies real;
    // Only the saver is real; the print hook stays empty and gets the recorder. The saver's result
    // callback is ignored, because the test watches the folder instead.
    real.savePhoto = [](const QImage& photo) { PhotoLibrarySaver::save(photo, [](bool) {}); };
    {
        ShareSession s(real);
        s.holdPhoto({640, 480});
        s.settings().setPrintAutomatically(true);
        s.settings().setAutoPrintTriggerOn(QStringLiteral("capture"));
        s.model->appear();
        EXPECT_EQ(s.prints.pictures, QList<QSize>{QSize(640, 480)});
        EXPECT_EQ(s.session().sessionPrintCount(), 1);
        EXPECT_TRUE(s.session().didAutoPrintThisCapture());
        // The save reports back through a callback, so the file is waited for and not expected as
        // soon as appear() returns.
        ASSERT_TRUE(waitUntil([] { return !QDir(PhotoLibrarySaver::folder()).entryList({"*.png"}).isEmpty(); }));
        // Every appearance prints once, whatever was printed before.
        s.model->appear();
        EXPECT_EQ(s.prints.pictures.size(), 2);
    }
    // Each case breaks one condition of the automatic print and keeps the others: a photo with a
    // different trigger, then the right trigger with a GIF.
    const struct {
        const char* name;
        const char* trigger;
        bool gif;
    } silent[] = {{"another trigger", "session", false}, {"a GIF capture", "capture", true}};
    for (const auto& c : silent) {
        ShareSession s;
        if (c.gif) {
            // Here the GIF is the captured media itself, unlike holdGifVariant(), where a photo
            // would still lie underneath.
            s.session().setCapturedMedia(CapturedMedia(MediaKind::gif("GIF89a", QImage(10, 10, QImage::Format_RGB32)),
                                                       QDateTime::currentDateTimeUtc()));
        } else {
            s.holdPhoto();
        }
        s.settings().setPrintAutomatically(true);
        s.settings().setAutoPrintTriggerOn(QString::fromLatin1(c.trigger));
        s.model->appear();
        EXPECT_TRUE(s.prints.pictures.isEmpty()) << c.name;
        EXPECT_EQ(s.session().sessionPrintCount(), 0) << c.name;
    }
}

TEST(ShareViewModel, LayoutAndCardFollowTheWindow) {
    ShareSession s;
    s.holdPhoto({1200, 1800});
    s.model->setViewSize({1200, 800});
    EXPECT_TRUE(s.model->isLandscape());
    EXPECT_EQ(s.model->cardMaxWidth(), 476);
    EXPECT_EQ(s.model->cardMaxHeight(), 640);
    // The picture is fitted inside the box with its proportions kept. The width would allow a
    // scale of 476/1200, about 0.397, and the height 640/1800, about 0.356; the smaller one wins,
    // giving about 427 by 640.
    EXPECT_EQ(s.model->cardSize(476, 640), QSizeF(1200 * (640.0 / 1800), 640));
    EXPECT_EQ(s.model->titleSize(), 54);
    EXPECT_FALSE(s.model->largeTiles());
    // A square window is the boundary case: it is not wider than it is high, so it gets the
    // upright layout with the smaller title and large tiles.
    s.model->setViewSize({800, 800});
    EXPECT_FALSE(s.model->isLandscape());
    EXPECT_EQ(s.model->titleSize(), 46);
    EXPECT_EQ(s.model->donePillWidth(), 340);
    EXPECT_TRUE(s.model->largeTiles());

    ShareSession empty;
    // Without a picture there are no proportions to keep, so the card fills the box it is given.
    EXPECT_EQ(empty.model->cardSize(300, 200), QSizeF(300, 200));
}

TEST(ShareViewModel, TheLocalPayloadIsMadeFromWhatIsOnShow) {
    ShareSession photo;
    photo.holdPhoto({4000, 3000});
    const auto jpeg = awaitTask(photo.model->localMediaPayload());
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->contentType, "image/jpeg");
    // The JPEG keeps the full pixel size of the capture; nothing is scaled down for sending.
    EXPECT_EQ(QImage::fromData(jpeg->data).size(), QSize(4000, 3000));

    photo.holdGifVariant();
    photo.model->setIsShowingGif(true);
    const auto gif = awaitTask(photo.model->localMediaPayload());
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->contentType, "image/gif");
    EXPECT_EQ(gif->data, QByteArray("GIF89a-data"));

    QTemporaryDir folder;
    const QString clip = folder.filePath("clip.mov");
    QFile file(clip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'v'));
    // Closed before the model looks at it, so that the written bytes are flushed to disk.
    file.close();
    ShareSession video;
    video.holdVideo(QUrl::fromLocalFile(clip), CaptureMode::video);
    const auto movie = awaitTask(video.model->localMediaPayload());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->contentType, "video/quicktime");
    EXPECT_TRUE(movie->data.isEmpty());   // served from its file, never read into memory
    EXPECT_EQ(movie->fileURL, QUrl::fromLocalFile(clip));
    // The same session gave a payload a moment ago. Once the clip is gone the answer must be none,
    // so the file has to be looked for at each request.
    QFile::remove(clip);
    EXPECT_FALSE(awaitTask(video.model->localMediaPayload()));

    ShareSession empty;
    EXPECT_FALSE(awaitTask(empty.model->localMediaPayload()));
}

namespace {

// Runs deliveries against the service with a real client and upload queue, starting from empty
// queue storage. The tests decide when an upload can go through by setting or removing the device
// token.
class ShareDeliveryTest : public ServiceTest {
protected:
    void SetUp() override {
        // Comes before the base class set-up, so a machine without a secret store skips the test
        // before any service is started.
        if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store for the device token";
        ServiceTest::SetUp();
        // Entries and files left by an earlier run are deleted before the queue is constructed
        // below, so that it starts with nothing to send.
        QFile::remove(UploadQueue::queueFileURL());
        QDir(BoothMedia::pendingUploadsDirectory()).removeRecursively();
        client = std::make_unique<APIClient>(apiBase());
        UploadQueue::Timing timing;
        // Puts the next timed wake-up far beyond the end of the test, so the timer cannot start an
        // upload while the test expects the capture to be pending.
        timing.wakeInterval = std::chrono::hours(1);
        queue = std::make_unique<UploadQueue>(client.get(), timing);
    }
    void TearDown() override {
        if (!service) return;
        KeychainStore::remove(shareTokenKey);
        queue.reset();
        QFile::remove(UploadQueue::queueFileURL());
        QDir(BoothMedia::pendingUploadsDirectory()).removeRecursively();
        ServiceTest::TearDown();
    }
    BoothMedia enqueue() {
        // The data starts with the JPEG signature and goes on with filler; it is there to be
        // uploaded, not decoded.
        return queue->enqueue(QByteArray("\xff\xd8\xff") + QByteArray(3000, 'q'), "photo", "jpg", "demo-ipad", "session-1",
                              QDateTime::currentDateTimeUtc(), true, false, false, std::nullopt);
    }
    QString slug() {
        const QJsonObject answer = service->send("GET", "device/events/demo-ipad", {}, token).json();
        // Accepts both shapes of answer: the event wrapped in an "event" object, or its fields at
        // the top level.
        return (answer.contains("event") ? answer.value("event").toObject() : answer).value("gallerySlug").toString();
    }

    std::unique_ptr<APIClient> client;
    // Declared after the client because it keeps a plain pointer to it; members are destroyed in
    // reverse order, so the queue goes first.
    std::unique_ptr<UploadQueue> queue;
};

}  // namespace

TEST_F(ShareDeliveryTest, ADeliveryWaitsForTheUploadThenTheServiceRecordsIt) {
    ShareSession s({.uploadQueue = queue.get(), .client = client.get()});
    s.holdPhoto();
    s.settings().setGallerySlug(slug());
    KeychainStore::remove(shareTokenKey);   // held back: the capture stays pending
    const BoothMedia media = enqueue();
    s.session().setLastEnqueuedMediaID(media.id);
    EXPECT_EQ(awaitTask(s.model->sendDelivery("email", "guest@example.com")), "Still uploading — try again in a moment.");

    // The token must be stored before the queue is run, since its absence is what held the capture
    // back. The server's ID for the capture is then awaited, because a delivery sent without it
    // gets the "Still uploading" sentence.
    ASSERT_TRUE(KeychainStore::set(token, shareTokenKey));
    awaitTask(queue->processQueue());
    ASSERT_TRUE(waitUntil([&] { return queue->serverMediaID(media.id).has_value(); }));
    EXPECT_EQ(awaitTask(s.model->sendDelivery("email", "guest@example.com")), std::nullopt);
    const QJsonObject shares = service->send("GET", "device/events/demo-ipad/analytics", {}, token).json().value("digitalShares").toObject();
    // Exactly one, although two e-mail deliveries were asked for: the attempt made while the
    // capture was pending must not have been counted.
    EXPECT_EQ(shares.value("email").toInt(), 1);

    s.settings().setGallerySlug(std::nullopt);
    EXPECT_EQ(awaitTask(s.model->sendDelivery("sms", "+447700900123")), "This event isn't connected to the dashboard.");
    s.settings().setGallerySlug(QStringLiteral("not-the-slug"));
    EXPECT_EQ(awaitTask(s.model->sendDelivery("sms", "+447700900123")), "This gallery link is not valid.");
    // The wrong slug is still set here, yet the guest gets the "isn't connected" sentence: a
    // missing event ID takes precedence over a bad slug.
    s.settings().setEventServerID(std::nullopt);
    EXPECT_EQ(awaitTask(s.model->sendDelivery("sms", "+447700900123")), "This event isn't connected to the dashboard.");

    // Both settings are made valid again, so that the stopped service is the only reason left for
    // the next delivery to fail.
    s.settings().setEventServerID(QStringLiteral("demo-ipad"));
    s.settings().setGallerySlug(slug());
    service.reset();   // stopped
    EXPECT_EQ(awaitTask(s.model->sendDelivery("email", "guest@example.com")),
              "Couldn't reach the server. Check your connection and try again.");
}

TEST(ShareDeliveryPeer, OddAnswersGiveTheGuestASentence) {
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store for the device token";
    QFile::remove(UploadQueue::queueFileURL());
    // An empty expectation means the delivery succeeded. A proper "ok": false is a refusal, while
    // a missing or non-boolean "ok" counts as an unreadable answer. The HTML error page has no
    // message to show, so the sentence falls back to the status code.
    const struct {
        const char* name;
        ScriptedHttpPeer::Answer answer;
        std::optional<QString> expected;
    } cases[] = {
        {"ok false", ScriptedHttpPeer::reply(200, R"({"ok": false})"), "Couldn't send the link. Try again."},
        {"ok true", ScriptedHttpPeer::reply(200, R"({"ok": true})"), std::nullopt},
        {"empty object", ScriptedHttpPeer::reply(200, "{}"), "Something went wrong reading the server's response."},
        {"ok as text", ScriptedHttpPeer::reply(200, R"({"ok": "yes"})"), "Something went wrong reading the server's response."},
        {"500 with HTML", ScriptedHttpPeer::reply(500, "<html>down</html>", "text/html"), "Request failed (500)."},
        {"no answer in time", {ScriptedHttpPeer::Action::silent, {}, 0},
         "Couldn't reach the server. Check your connection and try again."},
    };
    for (const auto& c : cases) {
        // Declared before the peer, whose handler appends to it by reference.
        QList<ScriptedHttpPeer::Request> deliveries;
        ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request& request) {
            // One peer plays both parts: delivery requests get the case's answer, and everything
            // else gets a good upload reply, so the capture always reaches the delivery step.
            if (request.target.endsWith("/deliver")) {
                deliveries.append(request);
                return c.answer;
            }
            // The slash and dots in this media ID are deliberate: left unescaped, the slash would
            // split the path, so the check below expects m%2F1.. as one segment.
            return ScriptedHttpPeer::reply(200, R"({"media": {"id": "m/1..", "url": "https://cdn.example/m1.jpg"}})");
        });
        // Short time limits let the silent case run into its time-out while the test waits.
        APIClient peerClient(QUrl(peer.origin() + "/api/v1"), quickClientTiming(1500ms));
        UploadQueue::Timing timing;
        timing.wakeInterval = std::chrono::hours(1);
        UploadQueue peerQueue(&peerClient, timing);
        // Stored before the capture is queued, so that the upload can start without a separate
        // call to processQueue().
        ASSERT_TRUE(KeychainStore::set(QStringLiteral("peer-token"), shareTokenKey));
        const BoothMedia media = peerQueue.enqueue("x", "photo", "jpg", "e1", "session-1", QDateTime::currentDateTimeUtc(),
                                                   true, false, false, std::nullopt);
        // Without the server's ID the model would answer "Still uploading" and no delivery would
        // reach the peer.
        ASSERT_TRUE(waitUntil([&] { return peerQueue.serverMediaID(media.id).has_value(); })) << c.name;

        ShareSession s({.uploadQueue = &peerQueue, .client = &peerClient});
        s.holdPhoto();
        // Differs on purpose from the "e1" the capture was queued under: the request path must
        // take its event ID from the settings.
        s.settings().setEventServerID(QStringLiteral("e/1"));
        s.settings().setGallerySlug(QStringLiteral("party-slug"));
        s.session().setLastEnqueuedMediaID(media.id);
        EXPECT_EQ(awaitTask(s.model->sendDelivery("email", "guest@example.com")), c.expected) << c.name;
        // Stops here if nothing arrived, because first() must not be called on an empty list.
        ASSERT_FALSE(deliveries.isEmpty()) << c.name;
        const ScriptedHttpPeer::Request& sent = deliveries.first();
        // Ids travel as single path segments; no device token; exactly the three keys.
        EXPECT_EQ(sent.target, "/api/v1/events/e%2F1/media/m%2F1../deliver") << c.name;
        EXPECT_FALSE(sent.headers.contains("authorization")) << c.name;
        // Compared as JSON objects, so key order does not matter but an extra or missing key
        // fails.
        EXPECT_EQ(QJsonDocument::fromJson(sent.body).object(),
                  QJsonObject({{"token", "party-slug"}, {"method", "email"}, {"recipient", "guest@example.com"}}))
            << c.name;
        // The next case builds a new queue on the same storage, so this one's entries and files
        // are removed first.
        QFile::remove(UploadQueue::queueFileURL());
        QDir(BoothMedia::pendingUploadsDirectory()).removeRecursively();
    }
    KeychainStore::remove(shareTokenKey);
}
