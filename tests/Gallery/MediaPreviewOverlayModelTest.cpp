// The gallery item preview's model: the layout and card, which actions show
// and when, the card's still and the full-size download (a scripted peer for
// odd answers), and the actions against the stand-in service over loopback
// HTTPS with the local media server on "lo" for the offline road.

#include "AwaitTask.h"
#include "ScriptedHttpPeer.h"
#include "ServiceFixture.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include "Core/UserDefaults.h"
#include "Core/UuidText.h"
#include "Gallery/MediaPreviewOverlayModel.h"
#include "Guest/LocalMediaServer.h"
#include "Model/BoothSettings.h"
#include "Platform/KeychainStore.h"
#include "Platform/WiFiAddress.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/NetworkStatus.h"
#include "Service/UploadQueue.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

namespace {

using namespace std::chrono_literals;
using Overlay = MediaPreviewOverlayModel;

// Sets only what each item needs. A preview address, a local file or a template id is added by the
// test that depends on it.
EventMedia galleryItem(const QString& id, const QString& type, const QString& url) {
    EventMedia item;
    item.id = id;
    item.mediaType = type;
    item.url = url;
    return item;
}

// Encodes in memory. The tests recognise a picture by its size after decoding, so pictures that
// must be told apart are given different sizes.
QByteArray galleryJpeg(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Keeps the order of the actions, so comparing the result checks their order as well as their
// presence.
QStringList actionKeys(const Overlay& overlay) {
    QStringList keys;
    for (const auto& action : overlay.padActions()) keys << action.key;
    return keys;
}

// Stands in for the check of the internet path with a fixed answer, which lets a test choose the
// online or the offline road without touching the machine's network.
MediaPreviewOverlayDependencies::PathCheck galleryPath(bool online) {
    return [online]() -> QCoro::Task<bool> { co_return online; };
}

}  // namespace

// The landscape rows fit a box of the window's width less 724 by 0.8 of its height: 1200 × 800
// gives 476 × 640. The others fit 0.9 of the width by the height less 356, but at least 200: 400 ×
// 500 gives 360 × 200, as 500 - 356 is only 144. A square window is not landscape, and the
// landscape width has no lower limit, so 600 gives -124.
TEST(MediaPreviewOverlayModel, CardBoxAndSizeFollowTheWindowAndTheStill) {
    const struct {
        QSizeF window;
        bool landscape;
        QSizeF box;
        QSizeF card;   // at the 0.75 aspect
    } cases[] = {
        {{1200, 800}, true, {476, 640}, {476, 476 / 0.75}},
        {{800, 800}, false, {720, 444}, {0.75 * 444, 444}},
        {{800, 1200}, false, {720, 844}, {0.75 * 844, 844}},
        {{600, 420}, true, {-124, 336}, {-124, -124 / 0.75}},
        {{500, 400}, true, {-224, 320}, {-224, -224 / 0.75}},
        {{400, 500}, false, {360, 200}, {150, 200}},
    };
    Overlay overlay(galleryItem("a", "video", "https://cdn.example/a.mp4"), nullptr, std::nullopt, {});
    // One overlay goes through all the windows, so each row also shows that a new view size
    // replaces the values of the one before.
    for (const auto& c : cases) {
        overlay.setViewSize(c.window);
        EXPECT_EQ(overlay.isLandscape(), c.landscape) << c.window.width() << "x" << c.window.height();
        EXPECT_EQ(overlay.cardBox(), c.box) << c.window.width() << "x" << c.window.height();
        EXPECT_EQ(overlay.cardSize(), c.card) << c.window.width() << "x" << c.window.height();
    }
    // The card is the largest one of its aspect that fits the box. A wide still uses the full
    // width, 400 / 2.0 = 200 high; a tall one uses the full height, 400 × 0.5 = 200 wide.
    EXPECT_EQ(Overlay::cardSize({400, 400}, 2.0), QSizeF(400, 200));
    EXPECT_EQ(Overlay::cardSize({400, 400}, 0.5), QSizeF(200, 400));
}

TEST(MediaPreviewOverlayModel, ActionsFollowTheKindTheConnectionAndTheWorkingAction) {
    NetworkStatus network;
    // Printing is offered for photos only and survives a lost connection. The other three need the
    // connection, so an offline video is left with no action at all.
    const struct {
        const char* type;
        bool online;
        QStringList keys;
    } cases[] = {
        {"photo", true, {"print", "qr", "email", "sms"}},
        {"photo", false, {"print"}},
        {"gif", true, {"qr", "email", "sms"}},
        {"video", false, {}},
    };
    for (const auto& c : cases) {
        network.setIsOnline(c.online);
        Overlay overlay(galleryItem("a", c.type, "https://cdn.example/a"), nullptr, std::nullopt,
                        {.networkStatus = &network});
        // No "Share": Linux has no hand-off to a walk-up guest's device.
        EXPECT_EQ(actionKeys(overlay), c.keys) << c.type << c.online;
        EXPECT_EQ(overlay.actions()->rowCount(), c.keys.size());
    }
    // The QR code, e-mail and text come back with the connection, the overlay open.
    network.setIsOnline(false);
    // This overlay is built while offline and kept open, so going from 1 row to 4 shows that the
    // list follows the network's change and is not fixed at construction.
    Overlay overlay(galleryItem("a", "photo", "https://cdn.example/a"), nullptr, std::nullopt, {.networkStatus = &network});
    EXPECT_EQ(overlay.actions()->rowCount(), 1);
    network.setIsOnline(true);
    EXPECT_EQ(overlay.actions()->rowCount(), 4);
}

TEST(MediaPreviewOverlayModel, TheCardShowsTheClipTheStillOrTheSpinner) {
    QTemporaryDir folder;
    const QString own = folder.filePath("own.jpg");
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(galleryJpeg({300, 600}));
    file.close();
    const QString other = folder.filePath("other.jpg");
    // The copy is a picture that decodes, so when it is refused below the reason can only be its
    // address, which is not the item's own local file.
    QFile::copy(own, other);
    const QString broken = folder.filePath("broken.jpg");
    QFile brokenFile(broken);
    ASSERT_TRUE(brokenFile.open(QIODevice::WriteOnly));
    brokenFile.write("not a picture");
    brokenFile.close();

    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request& request) {
        if (request.target == "/preview.jpg") return ScriptedHttpPeer::reply(200, galleryJpeg({800, 400}), "image/jpeg");
        // All other paths answer 404 with a 10 × 10 picture that decodes. A card that asked for
        // the full address instead of the preview could not end up with the expected 800 × 400.
        return ScriptedHttpPeer::reply(404, galleryJpeg({10, 10}), "image/jpeg");
    });

    const struct {
        const char* name;
        EventMedia item;
        const char* kind;
        QSize still;
    } cases[] = {
        {"a local capture, read from its file", [&] {
             EventMedia item = galleryItem("l", "photo", QUrl::fromLocalFile(own).toString());
             item.localFileURL = QUrl::fromLocalFile(own);
             return item;
         }(), "image", {300, 600}},
        {"a listed capture's preview, downloaded", [&] {
             EventMedia item = galleryItem("p", "photo", peer.origin() + "/full.jpg");
             item.previewUrl = peer.origin() + "/preview.jpg";
             return item;
         }(), "image", {800, 400}},
        {"a file address that is not the item's own", galleryItem("f", "photo", QUrl::fromLocalFile(other).toString()),
         "spinner", {}},
        {"an own file that does not decode", [&] {
             // Here the address and the item's own file agree, so the item gets past the check
             // that stops the row above, and it is the decoding that fails.
             EventMedia item = galleryItem("b", "photo", QUrl::fromLocalFile(broken).toString());
             item.localFileURL = QUrl::fromLocalFile(broken);
             return item;
         }(), "spinner", {}},
        {"a GIF plays its clip", galleryItem("g", "gif", "https://cdn.example/g.gif"), "gif", {}},
        {"a video whose clip address is a file", galleryItem("v", "video", "file:///etc/passwd"), "spinner", {}},
    };
    for (const auto& c : cases) {
        Overlay overlay(c.item, nullptr, std::nullopt, {});
        overlay.loadPadImage();
        // An empty size means that no still may come. That cannot be waited for, so the loop runs
        // for 150 ms to give a wrong one time to arrive before the check.
        if (!c.still.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return overlay.padImage().has_value(); })) << c.name;
            EXPECT_EQ(overlay.padImage()->size(), c.still) << c.name;
        } else {
            runEventLoopFor(150);
            EXPECT_FALSE(overlay.padImage()) << c.name;
        }
        EXPECT_EQ(overlay.cardKind(), c.kind) << c.name;
    }
}

// Each path fails for one reason only: a bad status, a body that does not decode, or no answer at
// all. A missing check therefore shows up in its own row.
TEST(MediaPreviewOverlayModel, TheFullSizePictureNeedsASuccessfulAnswerThatDecodes) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request& request) {
        if (request.target == "/full.jpg") return ScriptedHttpPeer::reply(200, galleryJpeg({640, 480}), "image/jpeg");
        if (request.target == "/garbage.jpg") return ScriptedHttpPeer::reply(200, "not an image", "image/jpeg");
        if (request.target == "/slow.jpg") return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::silent, {}, 0};
        // The 404 carries a valid 20 × 20 picture, so decoding alone would accept it and only the
        // status can turn it down.
        return ScriptedHttpPeer::reply(404, galleryJpeg({20, 20}), "image/jpeg");
    });
    QNetworkAccessManager network;
    const struct {
        const char* path;
        QSize expected;
    } cases[] = {{"/full.jpg", {640, 480}}, {"/missing.jpg", {}}, {"/garbage.jpg", {}}, {"/slow.jpg", {}}};
    // The silent peer never answers /slow.jpg, so the 500 ms fetch timeout is what ends that row.
    // Without it the awaited task would have nothing to finish on.
    for (const auto& c : cases) {
        Overlay overlay(galleryItem("x", "photo", peer.origin() + c.path), nullptr, std::nullopt,
                        {.network = &network, .fetchTimeout = 500ms});
        const std::optional<QImage> image = awaitTask(overlay.fetchImage());
        // No image is turned into a default QSize, which is what the empty braces in the table
        // give, so one comparison covers both success and failure.
        EXPECT_EQ(image ? image->size() : QSize(), c.expected) << c.path;
    }
    // A file address is not fetched as the full picture when the item names no local file of its
    // own, even if such a file exists.
    Overlay local(galleryItem("x", "photo", "file:///etc/hostname"), nullptr, std::nullopt, {.network = &network});
    EXPECT_FALSE(awaitTask(local.fetchImage()));
}

namespace {

// Runs the overlay's actions against a real queue, client and local server, and replaces only
// printing and the path check. The secret store, the user defaults and the queue's files are
// outside the fixture, so SetUp puts them in a known state and TearDown takes them back.
class GalleryActionsTest : public ServiceTest {
protected:
    void SetUp() override {
        // The skip comes before the base SetUp, so no service has been started. TearDown still
        // runs after a skip and uses that to return early.
        if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store for the device token";
        ServiceTest::SetUp();
        // Leftovers have to go before the queue is constructed below, or entries of an earlier run
        // could be taken up as its own.
        clearGalleryQueue();
        UserDefaults::standard().setValue(QString::fromLatin1(WiFiAddress::interfaceDefaultsKey), QStringLiteral("lo"));
        ASSERT_TRUE(KeychainStore::set(token, QString::fromLatin1(AuthService::tokenKey)));
        client = std::make_unique<APIClient>(apiBase());
        UploadQueue::Timing timing;
        // An hour between wake-ups keeps the queue's periodic pass out of the test, so uploads
        // happen when uploaded() runs the queue itself.
        timing.wakeInterval = std::chrono::hours(1);
        queue = std::make_unique<UploadQueue>(client.get(), timing);
        settings.setEventServerID(QStringLiteral("demo-ipad"));
    }
    void TearDown() override {
        if (!service) return;
        KeychainStore::remove(QString::fromLatin1(AuthService::tokenKey));
        // The queue is destroyed before its files are removed, so that no living queue can write
        // them again.
        queue.reset();
        clearGalleryQueue();
        UserDefaults::standard().remove(QString::fromLatin1(WiFiAddress::interfaceDefaultsKey));
        ServiceTest::TearDown();
    }
    static void clearGalleryQueue() {
        QFile::remove(UploadQueue::queueFileURL());
        QDir(BoothMedia::pendingUploadsDirectory()).removeRecursively();
    }
    // A capture of this device whose upload finished: its queue entry.
    BoothMedia uploaded(const QByteArray& bytes) {
        // The value returned here dates from before the upload. The entry is therefore looked up
        // again by id once the server's id is known, and the tests rely on that id being set in
        // the result.
        const BoothMedia media = queue->enqueue(bytes, "photo", "jpg", "demo-ipad", "session-1",
                                                QDateTime::currentDateTimeUtc(), true, false, false, std::nullopt);
        awaitTask(queue->processQueue());
        EXPECT_TRUE(waitUntil([&] { return queue->serverMediaID(media.id).has_value(); }));
        return *std::find_if(queue->items().begin(), queue->items().end(),
                             [&](const BoothMedia& m) { return m.id == media.id; });
    }
    // Each overlay gets its own set, but all sets share the fixture's queue, client and server.
    // The print callback records into the fixture through this, so an overlay must not outlive it.
    Overlay::Dependencies deps(bool online) {
        Overlay::Dependencies d;
        d.print = [this](const QImage& picture, BoothSettings*, std::optional<QString> templateID, bool infer) {
            prints.append({picture.size(), templateID.value_or(QString()), infer});
        };
        d.uploadQueue = queue.get();
        d.client = client.get();
        d.localServer = &localServer;
        d.pathCheck = galleryPath(online);
        // A pause of only 5 ms keeps the offline cases short, above all the one where no link ever
        // comes.
        d.localLinkPause = 5ms;
        return d;
    }
    // Asks the service anew on each call, so it can be polled until a report sent in the
    // background has been counted.
    QJsonObject analytics() { return service->send("GET", "device/events/demo-ipad/analytics", {}, token).json(); }

    struct Print {
        QSize size;
        QString templateID;
        bool infer;
        bool operator==(const Print&) const = default;
    };
    QList<Print> prints;
    BoothSettings settings;
    LocalMediaServer localServer;
    std::unique_ptr<APIClient> client;
    // Declared after the client because it holds a plain pointer to it; members are destroyed in
    // reverse order, so the queue goes first.
    std::unique_ptr<UploadQueue> queue;
};

}  // namespace

TEST_F(GalleryActionsTest, TheQRCodeIsTheServiceShortLinkElseTheLocalServersLink) {
    const QByteArray photo = galleryJpeg({320, 240});
    const BoothMedia media = uploaded(photo);
    EventMedia listed = galleryItem(*media.serverMediaID, "photo", service->origin() + "/media/x");

    // Listed and online: the service's short link opens the capture.
    {
        Overlay overlay(listed, &settings, std::nullopt, deps(true));
        overlay.showQR();
        // The working action is set before showQR returns, so waiting for it to clear is a
        // reliable sign that the action has ended and not that it has yet to start.
        EXPECT_EQ(overlay.workingAction(), Overlay::GalleryAction::qr);
        ASSERT_TRUE(waitUntil([&] { return !overlay.workingAction(); }));
        ASSERT_TRUE(overlay.qrURL());
        EXPECT_FALSE(overlay.qrIsLocal());
        EXPECT_TRUE(overlay.qrURL()->toString().startsWith(service->origin() + "/share/"));
        // Opening the link must give back exactly the uploaded bytes. Only the path is passed on,
        // because the request helper already talks to this service.
        EXPECT_EQ(service->send("GET", overlay.qrURL()->path()).body, photo);
        EXPECT_TRUE(waitUntil([&] { return analytics().value("digitalShares").toObject().value("qr").toInt() == 1; }));
    }
    // The queue let go of the uploaded file: no file of this capture here.
    {
        Overlay overlay(listed, &settings, std::nullopt, deps(false));
        EXPECT_FALSE(overlay.localFile());
    }
    // No internet path: the capture's own file goes out through the local server on "lo".
    QTemporaryDir folder;
    const QString own = folder.filePath("own.jpg");
    QFile ownFile(own);
    ASSERT_TRUE(ownFile.open(QIODevice::WriteOnly));
    ownFile.write(photo);
    ownFile.close();
    // From here on the item names its own file, which both the offline link below and the last
    // case depend on.
    listed.localFileURL = QUrl::fromLocalFile(own);
    {
        Overlay overlay(listed, &settings, std::nullopt, deps(false));
        EXPECT_EQ(overlay.localFile(), QUrl::fromLocalFile(own));
        overlay.showQR();
        ASSERT_TRUE(waitUntil([&] { return !overlay.workingAction(); }));
        ASSERT_TRUE(overlay.qrURL());
        EXPECT_TRUE(overlay.qrIsLocal());
        EXPECT_EQ(overlay.qrURL()->host(), "127.0.0.1");
        // The local server files the capture under the item's id, so asking it for that id must
        // give the very address in the code.
        EXPECT_EQ(overlay.qrURL(), localServer.url(listed.id));
        overlay.closeQR();
        EXPECT_FALSE(overlay.isShowingQR());
    }
    // Not on the service and no file of its own here: the sentence.
    {
        Overlay overlay(galleryItem("elsewhere", "photo", "https://cdn.example/e.jpg"), &settings, std::nullopt, deps(false));
        overlay.showQR();
        ASSERT_TRUE(waitUntil([&] { return !overlay.workingAction(); }));
        EXPECT_EQ(overlay.actionError(), "No connection, and this capture isn't stored on this device.");
        EXPECT_FALSE(overlay.qrURL());
    }
    // Without an address on the chosen interface the local link never comes.
    {
        // The capture still has its file, so the missing interface address is the only thing that
        // can stop the link. The setting is not put back here because TearDown removes the key.
        UserDefaults::standard().setValue(QString::fromLatin1(WiFiAddress::interfaceDefaultsKey), QStringLiteral("no-such-if0"));
        Overlay overlay(listed, &settings, std::nullopt, deps(false));
        overlay.showQR();
        ASSERT_TRUE(waitUntil([&] { return !overlay.workingAction(); }));
        EXPECT_EQ(overlay.actionError(), "Couldn't start the offline link. Connect this device to Wi-Fi.");
    }
}

TEST_F(GalleryActionsTest, PrintingCopiesTheFullPictureAndReportsOnce) {
    const QByteArray photo = galleryJpeg({500, 750});
    const BoothMedia media = uploaded(photo);
    EventMedia listed = galleryItem(*media.serverMediaID, "photo", service->origin() + "/media/" + *media.serverMediaID);
    listed.templateID = QStringLiteral("tpl-1");
    Overlay overlay(listed, &settings, std::nullopt, deps(true));
    overlay.printItem(3);
    // The first call has already marked the overlay as working, so this one is dropped and not
    // queued. Had it run, there would be 4 prints and not 3.
    overlay.printItem(1);   // refused while the first runs
    ASSERT_TRUE(waitUntil([&] { return !overlay.workingAction(); }));
    // Three copies mean three calls of the print callback, each with the full 500 × 750 picture
    // and the item's template id.
    EXPECT_EQ(prints, QList<Print>(3, Print{{500, 750}, "tpl-1", true}));
    EXPECT_FALSE(overlay.actionError());
    // The service counts copies, not print actions: one action with 3 copies must read 3.
    EXPECT_TRUE(waitUntil([&] { return analytics().value("copiesPrinted").toInt() == 3; }));

    Overlay missing(galleryItem("gone", "photo", service->origin() + "/media/no-such-file"), &settings, std::nullopt, deps(true));
    missing.printItem(2);
    ASSERT_TRUE(waitUntil([&] { return !missing.workingAction(); }));
    EXPECT_EQ(missing.actionError(), "Couldn't load this photo.");
    // The count is still the 3 from the first overlay, so a picture that cannot be loaded prints
    // nothing, not even one of the 2 copies asked for.
    EXPECT_EQ(prints.size(), 3);
}

TEST_F(GalleryActionsTest, DeliveryNamesTheListedCapture) {
    const BoothMedia media = uploaded(galleryJpeg({100, 100}));
    const EventMedia listed = galleryItem(*media.serverMediaID, "photo", "https://cdn.example/x.jpg");
    Overlay overlay(listed, &settings, std::nullopt, deps(true));
    // The settings have no gallery slug yet, so the delivery is turned down with a sentence for
    // the guest. A returned text is an error, and no value means the message was accepted.
    EXPECT_EQ(awaitTask(overlay.sendDelivery("email", "guest@example.com")), "This event isn't connected to the dashboard.");
    const QJsonObject answer = service->send("GET", "device/events/demo-ipad", {}, token).json();
    // Takes the slug from the answer whether the event is wrapped in an "event" object or is the
    // answer itself.
    settings.setGallerySlug((answer.contains("event") ? answer.value("event").toObject() : answer).value("gallerySlug").toString());
    EXPECT_EQ(awaitTask(overlay.sendDelivery("sms", "+447700900123")), std::nullopt);
    // Read once without polling: the share has to be counted by the time the send has finished.
    EXPECT_EQ(analytics().value("digitalShares").toObject().value("sms").toInt(), 1);
}
