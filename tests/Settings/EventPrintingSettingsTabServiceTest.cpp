// The printing tab's model against the stand-in service over HTTPS, with its
// request log and its test control that delays or fails the next PATCH: a
// burst of edits is one PATCH of the whole body, a slow save does not lose
// the edit made meanwhile, refusals give the tab's sentences and keep the
// form, and an event the service does not know sends nothing. The sharing
// station's printing screen finds its event by the station code.

#include "SettingsTabFixture.h"

#include "Settings/StationPrintingHostModel.h"
#include "Service/OfflineOutbox.h"
#include "Settings/EventPrintingSettingsTabModel.h"

#include <QJsonDocument>

namespace {

// Swaps the base fixture's service for one with the test controls on and keeps the tab models of a
// test. A test loads a controller with showAndLoad, attaches a model with tabModel, edits through
// the model, and then compares the controller's state with the service's request log and stored
// event.
class PrintingTabServiceTest : public SettingsTabTest {
protected:
    // The base SetUp's ASSERTs return only from that function, so its failure is looked for here
    // before going on. The store goes before the service is replaced, and the sign-in comes after
    // it, so the token in the keychain was issued by the new process.
    void SetUp() override {
        SettingsTabTest::SetUp();
        if (HasFatalFailure()) return;
        // The same service, with the test control switched on.
        store.reset();
        // The new process is constructed before the assignment destroys the old one, so for a
        // moment both exist.
        service = std::make_unique<BoothServiceProcess>(
            BoothServiceProcess::Options{.demo = true, .tls = true, .accessLog = true, .testControls = true});
        ASSERT_TRUE(service->isRunning());
        pointAtService();
        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        QString error;
        ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken"), &error)) << error.toStdString();
        // The 60 s sync interval is longer than the longest wait written in these tests, 20 s,
        // which keeps periodic syncs out of the request counts.
        store = std::make_unique<EventStore>(EventStore::Options{.client = client.get(),
                                                                 .autoSyncInterval = std::chrono::milliseconds(60000),
                                                                 .uploadRetryDelay = std::chrono::milliseconds(300)});
        UserDefaults::standard().setValue(QStringLiteral("printBridgeBaseURL"), QString());
    }
    // Models go first because each was given a controller that the base fixture handed out. As
    // plain members they would otherwise live on past the base TearDown.
    void TearDown() override {
        models.clear();
        UserDefaults::standard().remove(QStringLiteral("printBridgeBaseURL"));
        SettingsTabTest::TearDown();
    }

    // The fixture owns the model and the caller gets a plain pointer, valid until TearDown. A
    // second call may grow the vector, but that moves the unique_ptrs and not the models, so
    // earlier pointers hold.
    EventPrintingSettingsTabModel* tabModel(SettingsTabController* tab) {
        models.push_back(std::make_unique<EventPrintingSettingsTabModel>());
        models.back()->setController(tab);
        return models.back().get();
    }

    // Call it before the edit whose PATCH it should meet. The ASSERT leaves only this helper: if
    // arming fails, the failure is recorded but the calling test runs on.
    void armNextPatch(const QJsonObject& fault) {
        const BoothServiceProcess::Response answer =
            service->send("POST", QStringLiteral("/test/next-patch"), QJsonDocument(fault).toJson());
        ASSERT_EQ(answer.status, 200);
    }

    std::vector<std::unique_ptr<EventPrintingSettingsTabModel>> models;
};

}  // namespace

// The edits come 90 ms apart, about 0.9 s in all, and run on a default SettingsTabTiming.
TEST_F(PrintingTabServiceTest, TenEditsWithinASecondSendOnePatchOfTheWholeBody) {
    SettingsTabController* tab = controller(SettingsTabKind::printing, eventFor(QStringLiteral("demo-ipad"), "iPad"),
                                            SettingsTabTiming{});
    ASSERT_TRUE(showAndLoad(tab));
    EventPrintingSettingsTabModel* model = tabModel(tab);
    for (int i = 0; i < 10; ++i) {
        // Even passes raise the session limit and odd ones move the offset, five steps each, so
        // the one PATCH has to carry the edits of two fields.
        if (i % 2 == 0) model->stepSessionLimit(+1);
        else model->stepHorizontalOffset(-1);
        runEventLoopFor(90);
    }
    ASSERT_TRUE(waitUntil([&] { return tab->saved(); }, 5000));
    // "saving" stays on with "saved".
    EXPECT_TRUE(tab->saving());
    // Leaves time for a late second PATCH to reach the log before the requests are counted.
    runEventLoopFor(300);
    const QList<BoothServiceProcess::LoggedRequest> sent = patches(QStringLiteral("device/events/demo-ipad"));
    ASSERT_EQ(sent.size(), 1);
    // The per-event limit is optional and its key is left out when no limit is set, hence seven
    // keys or eight.
    EXPECT_EQ(sent.first().keys.size(), model->body().maxPrintsPerEvent ? 8 : 7);
    // The stored values are compared with the model's body, not with fixed numbers, so the demo
    // event's starting values don't matter.
    const QJsonObject stored = serviceEvent(QStringLiteral("demo-ipad"));
    EXPECT_EQ(stored.value(QStringLiteral("maxPrintsPerSession")).toInteger(), model->body().maxPrintsPerSession);
    EXPECT_EQ(stored.value(QStringLiteral("printHorizontalOffset")).toInteger(), model->body().printHorizontalOffset);
}

TEST_F(PrintingTabServiceTest, AnEditDuringASlowPatchAndASaveStoreTheLastEdit) {
    SettingsTabController* tab = controller(SettingsTabKind::printing, eventFor(QStringLiteral("demo-dslr")));
    ASSERT_TRUE(showAndLoad(tab));
    EventPrintingSettingsTabModel* model = tabModel(tab);
    // The first PATCH, with 0.8, is held for 1.5 s. The change to 0.7 and the explicit save both
    // fall inside that time, so a further PATCH has to follow with 0.7.
    armNextPatch({{QStringLiteral("delayMs"), 1500}});
    model->setPrintScale(0.8);
    ASSERT_TRUE(waitUntil([&] { return tab->saving(); }));
    model->setPrintScale(0.7);
    tab->save();
    // Two PATCHes in the log are not enough, since the last may still be unanswered; saving() must
    // have ended too.
    ASSERT_TRUE(waitUntil([&] { return patchCount(QStringLiteral("device/events/demo-dslr")) >= 2 && !tab->saving(); },
                          10000));
    // A late PATCH with the older 0.8 would show up in this pause and fail the checks below.
    runEventLoopFor(500);
    EXPECT_FALSE(tab->hasError());
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-dslr")).value(QStringLiteral("printScale")).toDouble(), 0.7);
    EXPECT_EQ(model->body().printScale, 0.7);
}

TEST_F(PrintingTabServiceTest, RefusedSavesShowTheTabsSentencesAndKeepTheForm) {
    // The expected sentence is fetched by sending a PATCH directly, so the test follows the
    // service's wording for past events instead of repeating it.
    const QString past = service->send("PATCH", QStringLiteral("device/events/demo-past"), R"({"printScale":0.9})", token)
                             .json().value(QStringLiteral("error")).toString();
    ASSERT_FALSE(past.isEmpty());
    const QString generic = QStringLiteral("Couldn't save changes. Try again.");
    struct Case {
        const char* name;
        const char* eventID;
        QJsonObject fault;   // empty: none
        QString expected;
    };
    // Only the past event shows the service's own text. The other four give the general sentence,
    // even where the body has a readable "error" such as "Conflict".
    const QList<Case> cases = {
        {"past event", "demo-past", {}, past},
        {"409 without a code", "demo-dslr",
         {{"status", 409}, {"body", R"({"error":"Conflict"})"}}, generic},
        {"401", "demo-dslr", {{"status", 401}, {"body", R"({"error":"Unauthorized","code":"unauthorized"})"}}, generic},
        {"500 with HTML", "demo-dslr",
         {{"status", 500}, {"body", "<html><b>down</b></html>"}, {"contentType", "text/html"}}, generic},
        {"not JSON", "demo-dslr", {{"status", 400}, {"body", "{{{"}}, generic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsTabController* tab = controller(SettingsTabKind::printing, eventFor(QString::fromLatin1(c.eventID)));
        ASSERT_TRUE(showAndLoad(tab));
        EventPrintingSettingsTabModel* model = tabModel(tab);
        if (!c.fault.isEmpty()) armNextPatch(c.fault);
        // An unset limit counts as 0, so two steps up should give 2.
        const qint64 start = model->body().maxPrintsPerEvent.value_or(0);
        // Both steps are made without running the event loop in between. The armed fault meets one
        // PATCH only, so a second one could get through and hide the refusal.
        model->stepEventLimit(+1);
        model->stepEventLimit(+1);
        ASSERT_TRUE(waitUntil([&] { return tab->hasError(); }, 8000));
        EXPECT_EQ(tab->errorText(), c.expected);
        EXPECT_FALSE(tab->saving());
        // The refused edit stays in the form, capped at 9999: from 10 it is 12, from 9998 it is
        // 9999 and not 10000.
        EXPECT_EQ(model->body().maxPrintsPerEvent, std::optional<qint64>(std::min<qint64>(start + 2, 9999)));
        // Four of the cases use the same event, so each tab is left before the next one opens.
        tab->leave();
    }
    EXPECT_TRUE(OfflineOutbox::pendingChanges().isEmpty()) << "a refusal is not kept for later";
}

TEST_F(PrintingTabServiceTest, AnEventWithoutAServiceIdLoadsAndSendsNothing) {
    // No serverID is set, which leaves the tab without an event to address on the service.
    BoothEvent local;
    local.name = QStringLiteral("Kept here");
    local.boothType = QStringLiteral("Mirror");
    SettingsTabController* tab = controller(SettingsTabKind::printing, local);
    // Counted before the tab is shown, so a request made by loading would fail the test just like
    // one made by saving.
    const int before = int(service->accessLog().size());
    ASSERT_TRUE(showAndLoad(tab));
    EventPrintingSettingsTabModel* model = tabModel(tab);
    model->setPrintingEnabled(false);
    model->stepSessionLimit(+1);
    tab->save();
    // Gives a delayed save time to reach the log; checking straight after save() could miss it.
    runEventLoopFor(800);
    EXPECT_FALSE(tab->hasError());
    EXPECT_EQ(int(service->accessLog().size()), before);
    EXPECT_FALSE(model->printingEnabled());
}

TEST_F(PrintingTabServiceTest, StoppedMidSaveTheOutboxKeepsTheBodyAndTheTabShowsSaved) {
    SettingsTabController* tab = controller(SettingsTabKind::printing, eventFor(QStringLiteral("demo-mirror")));
    ASSERT_TRUE(showAndLoad(tab));
    EventPrintingSettingsTabModel* model = tabModel(tab);
    // Stopped after loading and before the edit, so the PATCH gets no answer at all. Unlike a
    // refusal, that puts the change in the outbox under the event's service id, and the tab
    // reports it as saved.
    service->stop();
    model->setPrintingEnabled(false);
    ASSERT_TRUE(waitUntil([&] { return tab->saved(); }, 15000));
    EXPECT_FALSE(tab->hasError());
    EXPECT_TRUE(OfflineOutbox::pendingChanges().contains(QStringLiteral("demo-mirror")));
}

TEST_F(PrintingTabServiceTest, ASaveTheServiceHoldsTenSecondsEndsSavedWithTheEditMadeMeanwhile) {
    // The app's own request time-out, which a 10 s wait stays within.
    client = std::make_unique<APIClient>(QUrl(), APIClient::Timing{});
    // The store takes the client as a plain pointer, so a new client needs a new store.
    store = std::make_unique<EventStore>(EventStore::Options{.client = client.get(),
                                                             .autoSyncInterval = std::chrono::milliseconds(60000)});
    SettingsTabController* tab = controller(SettingsTabKind::printing, eventFor(QStringLiteral("demo-mirror")));
    ASSERT_TRUE(showAndLoad(tab));
    EventPrintingSettingsTabModel* model = tabModel(tab);
    armNextPatch({{QStringLiteral("delayMs"), 10000}});
    model->stepSessionLimit(+1);
    ASSERT_TRUE(waitUntil([&] { return tab->saving(); }));
    // Halfway through the 10 s hold, so the checks and the second edit fall while the first PATCH
    // is still open.
    runEventLoopFor(5000);
    // Held: still saving, no error, the form as edited; an edit meanwhile.
    EXPECT_TRUE(tab->saving());
    EXPECT_FALSE(tab->hasError());
    // Flipping the current value makes this a real change whatever the demo event starts with.
    model->setPrintAutomatically(!model->printAutomatically());
    const bool automatic = model->printAutomatically();
    // About 5 s of the hold remain, and then a second PATCH has to carry the flipped switch; 20 s
    // covers both.
    ASSERT_TRUE(waitUntil([&] { return patchCount(QStringLiteral("device/events/demo-mirror")) >= 2 && !tab->saving(); },
                          20000));
    EXPECT_FALSE(tab->hasError());
    // The first edit and the one made during the wait must both be stored: the later PATCH must
    // not undo the session limit.
    const QJsonObject stored = serviceEvent(QStringLiteral("demo-mirror"));
    EXPECT_EQ(stored.value(QStringLiteral("maxPrintsPerSession")).toInteger(), model->body().maxPrintsPerSession);
    EXPECT_EQ(stored.value(QStringLiteral("printAutomatically")).toBool(), automatic);
    EXPECT_TRUE(OfflineOutbox::pendingChanges().isEmpty());
}

TEST_F(PrintingTabServiceTest, TheStationsPrintingScreenFindsItsEventByTheCodeAndSavesToTheStationRoute) {
    // Without a code: the sentence, and nothing asked.
    EventStore::clearStationCode();
    // Without a code the screen must reach its sentence with this count unchanged.
    const int before = int(service->accessLog().size());
    {
        StationPrintingHostModel host(store.get(), shortTiming());
        EXPECT_TRUE(host.showsSpinner());
        host.appear();
        ASSERT_TRUE(waitUntil([&] { return !host.errorText().isEmpty(); }, 3000));
        EXPECT_EQ(host.errorText(), QStringLiteral("Open Printing from a station that was set up with a code."));
        EXPECT_FALSE(host.hasEvent());
        EXPECT_FALSE(host.showsSpinner());
        EXPECT_EQ(int(service->accessLog().size()), before);
    }

    // A code the service does not know.
    ASSERT_TRUE(EventStore::setStationCode(QStringLiteral("ZZZZZZZZ")));
    {
        // An unknown code ends in the sentence about the connection, so the screen does not tell
        // the two cases apart.
        StationPrintingHostModel host(store.get(), shortTiming());
        host.appear();
        ASSERT_TRUE(waitUntil([&] { return !host.errorText().isEmpty(); }, 8000));
        EXPECT_EQ(host.errorText(), QStringLiteral("Couldn't load the event. Check the internet connection."));
    }

    // The station's own code: the event, then a save through the station route.
    const BoothServiceProcess::Response created =
        service->send("POST", QStringLiteral("device/events/demo-dslr/station-code"), {}, token);
    ASSERT_EQ(created.status, 200);
    ASSERT_TRUE(EventStore::setStationCode(created.json().value(QStringLiteral("code")).toString()));
    // The device token was needed to create the code. With it gone from the keychain, the load and
    // the save below have to work on the station code.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    StationPrintingHostModel host(store.get(), shortTiming());
    EXPECT_EQ(host.sub(), QStringLiteral("Printing Setup"));
    // An unknown sub-screen name is ignored and the current one stays.
    host.setSub(QStringLiteral("Nowhere"));
    EXPECT_EQ(host.sub(), QStringLiteral("Printing Setup"));
    host.appear();
    ASSERT_TRUE(waitUntil([&] { return host.hasEvent(); }, 8000));
    SettingsTabController* tab = host.controller();
    // The test never hands the host an event id, so this one was found through the code.
    EXPECT_EQ(tab->event().serverID, std::optional<QString>(QStringLiteral("demo-dslr")));
    ASSERT_TRUE(waitUntil([&] { return !tab->loading(); }, 8000));
    EXPECT_FALSE(tab->hasError());
    EventPrintingSettingsTabModel* model = tabModel(tab);
    model->stepEventLimit(+1);
    const std::optional<qint64> limit = model->body().maxPrintsPerEvent;
    ASSERT_TRUE(waitUntil([&] { return service->countRequests(QStringLiteral("PATCH"), QStringLiteral("/api/v1/station/printing")) == 1; },
                          5000));
    ASSERT_TRUE(waitUntil([&] { return !tab->saving(); }, 5000));
    EXPECT_FALSE(tab->hasError());
    // The save must use the station route alone; a PATCH on the device route would mean the tab
    // ignored the station code.
    EXPECT_EQ(patchCount(QStringLiteral("device/events/demo-dslr")), 0);
    EXPECT_GE(service->countRequests(QStringLiteral("GET"), QStringLiteral("/api/v1/station/event")), 2);
    EventStore::clearStationCode();
    // SetUp's token goes back in the keychain before the event is read back for the last check.
    ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken")));
    EXPECT_EQ(std::optional<qint64>(qint64(serviceEvent(QStringLiteral("demo-dslr"))
                                                .value(QStringLiteral("maxPrintsPerEvent"))
                                                .toInteger())),
              limit);
}
