// The sharing station's kiosk: against the stand-in service with a real
// station code (the event, the title rule, the silent reloads, a code
// deleted on the service), and against a scripted peer for what the
// stand-in never answers (a 500, an answer without "event", a slow answer).

#include "QmlViewLoader.h"
#include "ScriptedHttpPeer.h"
#include "StationServiceFixture.h"

#include "Core/DebugLog.h"
#include "Gallery/DeviceGalleryViewModel.h"
#include "Gallery/StationKioskViewModel.h"
#include "Model/BoothSettings.h"
#include "Model/RemoteEvent.h"

#include <QFile>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

class StationKioskTest : public StationServiceTest {
protected:
    StationKioskViewModel::Dependencies deps(std::chrono::milliseconds reload = std::chrono::milliseconds(60000)) {
        StationKioskViewModel::Dependencies d;
        d.client = client.get();
        d.reloadInterval = reload;
        return d;
    }
};

// The shared event document, as the service sends it.
QByteArray eventDocument() {
    QFile file(QStringLiteral(VQ_FIXTURES_DIR "/event-document.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace

TEST_F(StationKioskTest, LoadsTheStationsEventAndTakesItsNameAsTheTitleUnlessTheStationHasOne) {
    // The station has no name of its own.
    ASSERT_EQ(service->send("PATCH", QStringLiteral("station/settings"), R"({"sharingStationName":null})", code).status, 200);
    StationKioskViewModel kiosk(code, deps());
    EXPECT_EQ(kiosk.content(), QStringLiteral("loading"));
    kiosk.appear();
    ASSERT_TRUE(waitUntil([&] { return kiosk.loaded(); }, 10000));
    EXPECT_EQ(kiosk.content(), QStringLiteral("gallery"));
    BoothSettings* settings = kiosk.settings();
    EXPECT_EQ(settings->eventServerID(), std::optional<QString>(QStringLiteral("demo-ipad")));
    const QJsonObject document = serviceEvent(QStringLiteral("demo-ipad"));
    EXPECT_FALSE(settings->sharingStationName().has_value());
    EXPECT_EQ(settings->eventTitle(), document.value(QStringLiteral("name")).toString());
    EXPECT_GE(requests(QStringLiteral("GET"), QStringLiteral("station/fonts")), 1) << "the station's fonts are read";

    // The station gets a name of its own: the title is what the event's settings give.
    ASSERT_EQ(service->send("PATCH", QStringLiteral("station/settings"),
                            R"({"sharingStationName":"Lobby"})", code).status, 200);
    const int before = requests(QStringLiteral("GET"), QStringLiteral("station/event"));
    kiosk.settingsChanged();
    ASSERT_TRUE(waitUntil([&] { return settings->sharingStationName() == std::optional<QString>(QStringLiteral("Lobby")); }));
    EXPECT_EQ(requests(QStringLiteral("GET"), QStringLiteral("station/event")), before + 1);
    BoothSettings expected;
    expected.apply(RemoteEvent::fromJson(serviceEvent(QStringLiteral("demo-ipad"))));
    EXPECT_EQ(settings->eventTitle(), expected.eventTitle());
    EXPECT_FALSE(kiosk.ended());
}

TEST_F(StationKioskTest, ACodeDeletedOnTheServiceEndsTheStationAtTheNextSilentReloadOnce) {
    StationKioskViewModel kiosk(code, deps(std::chrono::milliseconds(200)));
    QSignalSpy exits(&kiosk, &StationKioskViewModel::exitRequested);
    kiosk.appear();
    ASSERT_TRUE(waitUntil([&] { return kiosk.loaded(); }, 10000));
    // The loop reloads silently.
    ASSERT_TRUE(waitUntil([&] { return requests(QStringLiteral("GET"), QStringLiteral("station/event")) >= 3; }, 10000));
    EXPECT_EQ(exits.count(), 0);

    ASSERT_EQ(service->send("DELETE", QStringLiteral("device/events/demo-ipad/station-code"), {}, token).status, 200);
    ASSERT_TRUE(waitUntil([&] { return exits.count() > 0; }, 10000));
    EXPECT_TRUE(kiosk.ended());
    EXPECT_FALSE(EventStore::stationCode().has_value()) << "the stored code is gone";
    EXPECT_TRUE(kiosk.error().has_value() == false) << "no message";
    // The loop has stopped; later actions change nothing.
    const int after = requests(QStringLiteral("GET"), QStringLiteral("station/event"));
    kiosk.back();
    kiosk.exitStation();
    kiosk.settingsChanged();
    runEventLoopFor(600);
    EXPECT_EQ(exits.count(), 1);
    EXPECT_EQ(requests(QStringLiteral("GET"), QStringLiteral("station/event")), after);

    // After the run, neither the defaults file nor the debug log holds the code.
    UserDefaults::standard().sync();
    QFile defaults(UserDefaults::standard().filePath());
    const QByteArray defaultsText = defaults.open(QIODevice::ReadOnly) ? defaults.readAll() : QByteArray();
    EXPECT_FALSE(defaultsText.contains(code.toUtf8()));
    DebugLog::flush();
    QFile log(DebugLog::filePath());
    const QByteArray logText = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    EXPECT_FALSE(logText.contains(code.toUtf8()));
}

TEST_F(StationKioskTest, BackAndTheGallerysExitForgetTheCodeFirst) {
    for (const bool viaGallery : {false, true}) {
        ASSERT_TRUE(EventStore::setStationCode(code));
        StationKioskViewModel kiosk(code, deps());
        bool codeGoneAtExit = false;
        QObject::connect(&kiosk, &StationKioskViewModel::exitRequested,
                         [&] { codeGoneAtExit = !EventStore::stationCode().has_value(); });
        if (viaGallery) kiosk.exitStation();
        else kiosk.back();
        EXPECT_TRUE(codeGoneAtExit) << viaGallery;
    }
}

TEST_F(StationKioskTest, AFirstLoadThatFailsShowsTheSentenceAndTryAgainLoadsAgain) {
    // The peer answers as the test sets it: down (500), without "event", slowly.
    enum class Peer { down, noEvent, slow };
    Peer peerState = Peer::down;
    int asked = 0;
    const QByteArray document = eventDocument();
    ASSERT_FALSE(document.isEmpty());
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) {
        ++asked;
        switch (peerState) {
        case Peer::down: return ScriptedHttpPeer::reply(500, R"({"error":"down"})");
        case Peer::noEvent: return ScriptedHttpPeer::reply(200, R"({"events":[]})");
        case Peer::slow: break;
        }
        ScriptedHttpPeer::Answer slow = ScriptedHttpPeer::reply(200, "{\"event\":" + document + "}");
        slow.delayMs = 700;
        return slow;
    });
    APIClient peerClient(QUrl(peer.origin() + QStringLiteral("/api/v1")), fastTiming());
    StationKioskViewModel::Dependencies d;
    d.client = &peerClient;
    d.refreshFonts = []() -> QCoro::Task<void> { co_return; };
    int forgotten = 0;
    d.forgetCode = [&] { ++forgotten; };
    StationKioskViewModel kiosk(QStringLiteral("K7M2Q9XA"), d);
    kiosk.appear();
    ASSERT_TRUE(waitUntil([&] { return kiosk.content() == QStringLiteral("error"); }, 10000));
    EXPECT_EQ(kiosk.errorText(), QStringLiteral("Couldn't reach Vorquillane. Check the internet connection."));

    // An answer without "event" is a failure too.
    peerState = Peer::noEvent;
    const int askedBefore = asked;
    kiosk.tryAgain();
    EXPECT_EQ(kiosk.content(), QStringLiteral("loading")) << "the spinner before the new attempt";
    ASSERT_TRUE(waitUntil([&] { return kiosk.content() == QStringLiteral("error"); }, 10000));

    EXPECT_GT(asked, askedBefore);

    // A slow answer: the spinner until it comes.
    peerState = Peer::slow;
    kiosk.tryAgain();
    runEventLoopFor(300);
    EXPECT_EQ(kiosk.content(), QStringLiteral("loading"));
    ASSERT_TRUE(waitUntil([&] { return kiosk.loaded(); }, 10000));
    EXPECT_EQ(kiosk.settings()->eventServerID(),
              std::optional<QString>(QJsonDocument::fromJson(document).object().value(QStringLiteral("id")).toString()));

    // Loaded stays loaded: later failures, silent or not, are dropped.
    peerState = Peer::down;
    awaitTask(kiosk.load(false));
    awaitTask(kiosk.load(true));
    EXPECT_EQ(kiosk.content(), QStringLiteral("gallery"));
    EXPECT_FALSE(kiosk.error().has_value());
    EXPECT_EQ(forgotten, 0);
    EXPECT_FALSE(kiosk.ended());
}

TEST_F(StationKioskTest, ARejectedCodeOnTheFirstLoadEndsWithoutAMessage) {
    StationKioskViewModel kiosk(QStringLiteral("ZZZZZZZZ"), deps());
    QSignalSpy exits(&kiosk, &StationKioskViewModel::exitRequested);
    kiosk.appear();
    ASSERT_TRUE(waitUntil([&] { return exits.count() == 1; }, 10000));
    EXPECT_FALSE(kiosk.loaded());
    EXPECT_FALSE(kiosk.error().has_value());
    EXPECT_FALSE(EventStore::stationCode().has_value());
}

TEST_F(StationKioskTest, DoneOnTheSettingsSheetClosesTheGallerysLayerAndTheKioskReadsTheEventBack) {
    StationKioskViewModel kiosk(code, deps());
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("StationKioskView"), {{"model", QVariant::fromValue<QObject*>(&kiosk)}}, 1200, 800,
                            &error))
        << error.toStdString();
    ASSERT_TRUE(waitUntil([&] { return kiosk.loaded(); }, 10000));
    QQuickItem* galleryLayer = loader.item(QStringLiteral("stationGallery"));
    ASSERT_NE(galleryLayer, nullptr);
    ASSERT_TRUE(waitUntil([&] { return galleryLayer->property("item").value<QObject*>() != nullptr; }, 2000));
    auto* gallery =
        galleryLayer->property("item").value<QObject*>()->property("model").value<DeviceGalleryViewModel*>();
    ASSERT_NE(gallery, nullptr);

    // The admin road: the passcode prompt, the menu, Settings.
    gallery->openExitPrompt();
    gallery->passcodeAccepted();
    ASSERT_TRUE(gallery->showStationMenu());
    gallery->chooseStationSettings();
    ASSERT_TRUE(gallery->showStationSettings());
    QQuickItem* done = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (done = loader.item(QStringLiteral("stationSettingsDone"))) != nullptr; }, 2000));
    runEventLoopFor(50);

    const int reads = requests(QStringLiteral("GET"), QStringLiteral("station/event"));
    QTest::mouseClick(loader.window(), Qt::LeftButton, Qt::NoModifier,
                      done->mapToScene(QPointF(done->width() / 2, done->height() / 2)).toPoint());
    EXPECT_FALSE(gallery->showStationSettings());
    EXPECT_FALSE(gallery->showStationMenu());
    ASSERT_TRUE(waitUntil([&] { return loader.item(QStringLiteral("stationSettingsDone")) == nullptr; }, 2000))
        << "the sheet has left the kiosk";
    ASSERT_TRUE(waitUntil([&] { return requests(QStringLiteral("GET"), QStringLiteral("station/event")) > reads; }, 10000))
        << "the look saved by the sheet is read back";
    EXPECT_FALSE(kiosk.ended());
    EXPECT_EQ(kiosk.content(), QStringLiteral("gallery"));
}
