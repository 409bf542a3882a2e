// The tab pattern when things go wrong: a refused save of a past event, a
// failed load (then only changed keys are sent), the service out of reach
// (the outbox), a sharing station, odd event documents, and numbers that
// JSON cannot carry.

#include "SettingsTabFixture.h"

#include "DebugLogLines.h"
#include "ScriptedHttpPeer.h"
#include "Service/OfflineOutbox.h"

#include <QJsonDocument>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace {

// Drives settings tab controllers through failures and checks each outcome in up to three places:
// the controller's own state, the PATCHes in the service's log, and the event document read back
// from the service. A test makes a tab with `controller()` or by hand, loads it with
// `showAndLoad()`, then edits a field or replaces the whole body; the autosave follows after the
// shortened pause and the test polls for its result. The fixture's service, token and store are
// shared within a test, so one that stops the service must restart it and call `pointAtService()`
// before it talks to it again.
struct PastCase {
    SettingsTabKind kind;
    const char* field;
    QVariant value;
    bool serviceMessage;  // else the standard sentence
};

// The expected refusal text is not hard-coded: a direct PATCH to the past event fetches it first,
// and each tab's error is then compared with that text or with the standard sentence.
TEST_F(SettingsTabTest, ASaveOfAPastEventShowsTheServiceMessageOnlyWhereTheTabSaysSo) {
    const QString serviceMessage = service->send("PATCH", QStringLiteral("device/events/demo-past"), R"({"startTitle":"x"})", token)
                                       .json().value(QStringLiteral("error")).toString();
    // With an empty text the comparisons below would no longer show that the service's message
    // reached the tab.
    ASSERT_FALSE(serviceMessage.isEmpty());
    // The last column picks the expected text: modes (true) must show what the service answered,
    // camera (false) must hide it behind "Couldn't save changes. Try again."
    const QList<PastCase> cases = {
        {SettingsTabKind::modes, "slowMoRecordingSeconds", 4.0, true},
        {SettingsTabKind::printing, "printScale", 0.9, true},
        {SettingsTabKind::sharing, "emailSubject", QStringLiteral("Last year"), true},
        {SettingsTabKind::interface, "startTitle", QStringLiteral("Last year"), true},  // its own text: the service's message
        {SettingsTabKind::camera, "cameraFacing", QStringLiteral("back"), false},
        {SettingsTabKind::effects, "glamFilterEnabled", false, false},
        {SettingsTabKind::branding, "galleryHeaderColorHex", QStringLiteral("#101010"), false},
        {SettingsTabKind::liveGallery, "clientName", QStringLiteral("Past client"), false},
    };
    for (const PastCase& c : cases) {
        SCOPED_TRACE(c.field);
        SettingsTabController* tab = controller(c.kind, eventFor(QStringLiteral("demo-past")));
        ASSERT_TRUE(showAndLoad(tab));
        ASSERT_TRUE(tab->setField(QString::fromLatin1(c.field), c.value));
        // A failed load would end this wait too; the text compared next tells the two apart,
        // because load sentences read differently.
        ASSERT_TRUE(waitUntil([&] { return tab->hasError(); }));
        EXPECT_EQ(tab->errorText(), c.serviceMessage ? serviceMessage : QStringLiteral("Couldn't save changes. Try again."));
        EXPECT_FALSE(tab->saving());
        EXPECT_FALSE(tab->saved());
        // The fixture keeps controllers alive until TearDown, so each tab is left before the next
        // case opens the same event.
        tab->leave();
    }
    for (const BoothServiceProcess::LoggedRequest& request : patches(QStringLiteral("device/events/demo-past")))
        EXPECT_EQ(request.status, 409);
    // A refusal is an answer from the service, unlike an unreachable service, whose changes do go
    // into the outbox.
    EXPECT_TRUE(OfflineOutbox::pendingChanges().isEmpty()) << "a refusal is not kept for later";
    // The last line with this prefix is the outcome of the modes save, the first case above; it
    // carries the service's message and, in brackets, its error code, even though other tabs saved
    // later.
    EXPECT_EQ(boothDebugLines(QStringLiteral("DEBUG: EventModesSettingsTab.save")).last(),
              QStringLiteral("DEBUG: EventModesSettingsTab.save \u2014 FAILED: ") + serviceMessage +
                  QStringLiteral(" (EVENT_PAST)"));
}

TEST_F(SettingsTabTest, TheModesTabLogsItsSavesAndTakesTheDocumentsTemplatesAndPrompts) {
    SettingsTabController* modes = controller(SettingsTabKind::modes, eventFor(QStringLiteral("demo-virtual"), QStringLiteral("Virtual")));
    ASSERT_TRUE(showAndLoad(modes));
    const QJsonObject document = serviceEvent(QStringLiteral("demo-virtual"));
    const auto* form = dynamic_cast<ModesSettingsForm*>(modes->form());
    ASSERT_NE(form, nullptr);
    // The form's lists have other names than the document's keys: `templates` fills
    // `selectedTemplates` and `aiPrompts` fills `selectedAiPrompts`. Only the sizes are compared.
    EXPECT_EQ(form->value().selectedTemplates.size(), document.value(QStringLiteral("templates")).toArray().size());
    EXPECT_EQ(form->value().selectedAiPrompts.size(), document.value(QStringLiteral("aiPrompts")).toArray().size());
    // The AI section starts open exactly when the event has prompts; a missing key reads as an
    // empty array and so means closed.
    EXPECT_EQ(modes->aiCaptureExpanded(), !document.value(QStringLiteral("aiPrompts")).toArray().isEmpty());

    ASSERT_TRUE(modes->setField(QStringLiteral("captureModes"), QStringList{QStringLiteral("photo"), QStringLiteral("gif")}));
    ASSERT_TRUE(waitUntil([&] { return modes->saved(); }));
    const QStringList lines = boothDebugLines(QStringLiteral("DEBUG: EventModesSettingsTab.save"));
    // A save logs a start line and then a result line; without both, the index `size() - 2` below
    // would be out of range.
    ASSERT_GE(lines.size(), 2);
    // A missing clip list counts as 0, and the soundtrack is "true" only for a string, so a null
    // or absent URL logs "false".
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("DEBUG: EventModesSettingsTab.save \u2014 starting, timelineClips=%1 soundtrack=%2")
                                           .arg(document.value(QStringLiteral("slowMoTimelineClips")).toArray().size())
                                           .arg(document.value(QStringLiteral("slowMoSoundtrackUrl")).isString() ? "true" : "false"));
    EXPECT_EQ(lines.last(), QStringLiteral("DEBUG: EventModesSettingsTab.save \u2014 succeeded"));
    // The display-only lists never travel.
    const QStringList keys = patches(QStringLiteral("device/events/demo-virtual")).last().keys;
    EXPECT_FALSE(keys.contains(QStringLiteral("selectedTemplates")));
    EXPECT_FALSE(keys.contains(QStringLiteral("selectedAiPrompts")));

    // Without a service id nothing is loaded or sent.
    BoothEvent local = eventFor(QString());
    // `eventFor` stores even an empty string as an id, so the optional has to be reset to get an
    // event with no id at all.
    local.serverID.reset();
    SettingsTabController* offline = controller(SettingsTabKind::modes, local);
    // Counted before the tab is shown, so that a load request would be noticed as well as a save.
    const int before = int(service->accessLog().size());
    ASSERT_TRUE(showAndLoad(offline));
    ASSERT_TRUE(offline->setField(QStringLiteral("boomerangRecordingSeconds"), 3.5));
    // Nothing will happen that could be waited for, so the test lets 700 ms pass, well beyond the
    // 300 ms autosave pause, before it looks.
    runEventLoopFor(700);
    EXPECT_FALSE(offline->saving());
    EXPECT_EQ(int(service->accessLog().size()), before);
    // The line proves that the save was started by the edit and gave up at the id check, rather
    // than never running.
    EXPECT_EQ(boothDebugLines(QStringLiteral("DEBUG: EventModesSettingsTab.save")).last(),
              QStringLiteral("DEBUG: EventModesSettingsTab.save \u2014 no serverID, aborting"));
}

// Follows one tab through both modes of sending: the failed load switches it to changed keys only,
// and that lasts through a save until a later load succeeds.
TEST_F(SettingsTabTest, AfterAFailedLoadOnlyTheChangedKeysAreSentUntilALoadSucceeds) {
    SettingsTabController* camera = controller(SettingsTabKind::camera, eventFor(QStringLiteral("demo-ipad")));
    // Stopped before the first showing, so this event has no saved copy the load could fall back
    // on.
    service->stop();
    ASSERT_TRUE(showAndLoad(camera));
    EXPECT_EQ(camera->errorText(), QStringLiteral("Couldn't load camera settings."));
    // The body still holds defaults, not the event's values; sending it whole would write those
    // defaults over the event's settings.
    EXPECT_EQ(dynamic_cast<CameraSettingsForm*>(camera->form())->value(), CameraSettingsUpdate()) << "the body is left as it was";
    EXPECT_TRUE(camera->sendsChangesOnly());

    // `pointAtService()` stores the restarted service's origin, which the fixture's client follows
    // because it was built with an empty URL.
    ASSERT_TRUE(service->restart());
    pointAtService();
    // The tab is not shown again here, so it still sends changes only although the service is
    // back.
    ASSERT_TRUE(camera->setField(QStringLiteral("videoWhiteBalance"), QStringLiteral("daylight")));
    ASSERT_TRUE(waitUntil([&] { return camera->saved(); }));
    QList<BoothServiceProcess::LoggedRequest> sent = patches(QStringLiteral("device/events/demo-ipad"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().keys, QStringList{QStringLiteral("videoWhiteBalance")});
    const QJsonObject document = serviceEvent(QStringLiteral("demo-ipad"));
    EXPECT_EQ(document.value(QStringLiteral("videoWhiteBalance")).toString(), QStringLiteral("daylight"));
    // The PATCH held one key, so a value it did not name is still the event's own.
    EXPECT_EQ(document.value(QStringLiteral("exposureCompensation")).toDouble(), -0.5) << "the event's other settings stay";

    // Showing the tab again loads it, and whole bodies go again.
    camera->leave();
    ASSERT_TRUE(showAndLoad(camera));
    EXPECT_FALSE(camera->sendsChangesOnly());
    ASSERT_TRUE(camera->setField(QStringLiteral("videoAperture"), QStringLiteral("2.8")));
    // Waits for the second PATCH on this path, not for `saved()`, because the first save has
    // already been logged there.
    ASSERT_TRUE(waitUntil([&] { return patchCount(QStringLiteral("device/events/demo-ipad")) == 2; }));
    // All 18 camera keys go now, against the single key sent after the failed load.
    EXPECT_EQ(patches(QStringLiteral("device/events/demo-ipad")).last().keys.size(), 18);
}

// The change passes through three stages: kept in the outbox, shown again from the saved copy, and
// delivered by the next sync.
TEST_F(SettingsTabTest, WithTheServiceGoneASaveIsKeptAndReachesTheServiceWhenItReturns) {
    SettingsTabController* live = controller(SettingsTabKind::liveGallery, eventFor(QStringLiteral("demo-dslr")));
    ASSERT_TRUE(showAndLoad(live));
    // Stopped only after a good load, which leaves the saved copy that the offline reopening below
    // depends on.
    service->stop();
    ASSERT_TRUE(live->setField(QStringLiteral("galleryPasswordHint"), QStringLiteral("the dog's name")));
    // The 15 s limit leaves room for the client to give up first: `fastTiming()` allows a request
    // 10 s. The tab then reports the kept change as saved, with no error.
    ASSERT_TRUE(waitUntil([&] { return live->saved(); }, 15000));
    EXPECT_FALSE(live->hasError());
    EXPECT_TRUE(boothDebugLines(QStringLiteral("updateEventSettings: no internet")).contains(
        QStringLiteral("updateEventSettings: no internet, change kept on this Mac for event demo-dslr")));
    EXPECT_TRUE(OfflineOutbox::pendingChanges().contains(QStringLiteral("demo-dslr")));

    // Reopened while offline: the saved copy shows the change.
    live->leave();
    // Blanked directly on the form after `leave()`, so the text seen after the next load must come
    // from the saved copy and not from what the form still held.
    live->form()->setField(QStringLiteral("galleryPasswordHint"), QVariant());
    ASSERT_TRUE(showAndLoad(live));
    EXPECT_FALSE(live->hasError());
    EXPECT_EQ(live->field(QStringLiteral("galleryPasswordHint")).toString(), QStringLiteral("the dog's name"));

    // Back online, the next sync sends the outbox first.
    ASSERT_TRUE(service->restart());
    pointAtService();
    // Waiting for the sync to end matters: only then must the outbox be empty and the document
    // hold the hint.
    awaitTask(store->syncFromServer());
    EXPECT_TRUE(OfflineOutbox::pendingChanges().isEmpty());
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-dslr")).value(QStringLiteral("galleryPasswordHint")).toString(),
              QStringLiteral("the dog's name"));
}

// With a station code set, the same tab uses the station routes for both load and save, while the
// change still lands in the same event.
TEST_F(SettingsTabTest, OnASharingStationTheTabLoadsAndSavesWithTheStationCode) {
    const QString code = service->send("POST", QStringLiteral("device/events/demo-dslr/station-code"), {}, token)
                             .json().value(QStringLiteral("code")).toString();
    ASSERT_FALSE(code.isEmpty());
    // The code is set through a static call and is not tied to this store, so it must be in place
    // before the tab loads; the fixture clears it in SetUp and TearDown.
    ASSERT_TRUE(EventStore::setStationCode(code));
    SettingsTabController* printing = controller(SettingsTabKind::printing, eventFor(QStringLiteral("demo-dslr")));
    ASSERT_TRUE(showAndLoad(printing));
    EXPECT_FALSE(printing->hasError());
    EXPECT_GE(service->countRequests(QStringLiteral("GET"), QStringLiteral("/api/v1/station/event")), 1);
    ASSERT_TRUE(printing->setField(QStringLiteral("printScale"), 0.8));
    ASSERT_TRUE(waitUntil([&] { return printing->saved(); }));
    const QList<BoothServiceProcess::LoggedRequest> sent = patches(QStringLiteral("station/printing"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().keys.size(), 8);
    // The save must not go by the device route as well, or the event would be written twice.
    EXPECT_EQ(patchCount(QStringLiteral("device/events/demo-dslr")), 0);
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-dslr")).value(QStringLiteral("printScale")).toDouble(), 0.8);
}

// Odd answers to the event detail: the tab's load sentence, the body as it
// was, and nothing sent.
TEST_F(SettingsTabTest, AnUnreadableEventDocumentGivesTheLoadSentenceAndSendsNothing) {
    // Starts from a real document, so that each altered copy below differs from a readable one in
    // a single key.
    QJsonObject valid = serviceEvent(QStringLiteral("demo-dslr"));
    QJsonObject wrongKind = valid;
    // A number where the document carries text.
    wrongKind.insert(QStringLiteral("cameraFacing"), 5);
    QJsonObject missing = valid;
    // `printScale` belongs to the printing tab, yet its absence must fail the camera tab's load:
    // the document is read as a whole, not key by key for the tab.
    missing.remove(QStringLiteral("printScale"));
    const QByteArray whole = QJsonDocument(QJsonObject{{QStringLiteral("event"), valid}}).toJson(QJsonDocument::Compact);
    struct Answer {
        const char* name;
        ScriptedHttpPeer::Answer answer;
    };
    const QList<Answer> answers = {
        {"404", ScriptedHttpPeer::reply(404, R"({"error":"Event not found.","code":"not_found"})")},
        {"500", ScriptedHttpPeer::reply(500, "oops", "text/plain")},
        {"HTML", ScriptedHttpPeer::reply(200, "<html><body>Sign in</body></html>", "text/html")},
        {"truncated JSON", ScriptedHttpPeer::reply(200, whole.left(whole.size() / 2))},
        {"a key of the wrong kind",
         ScriptedHttpPeer::reply(200, QJsonDocument(QJsonObject{{QStringLiteral("event"), wrongKind}}).toJson())},
        {"a key missing",
         ScriptedHttpPeer::reply(200, QJsonDocument(QJsonObject{{QStringLiteral("event"), missing}}).toJson())},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        // The peer gives the same answer to every request, so a retry by the client cannot turn
        // the failure into a success.
        ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) { return a.answer; });
        APIClient peerClient(QUrl(peer.origin() + QStringLiteral("/api/v1")), fastTiming());
        EventStore peerStore(EventStore::Options{.client = &peerClient,
                                                 .autoSyncInterval = std::chrono::milliseconds(60000),
                                                 .uploadRetryDelay = std::chrono::milliseconds(300)});
        CameraSettingsForm form;
        // Declared after the store and the form it points to, so it is destroyed before them at
        // the end of each round.
        SettingsTabController camera(SettingsTabKind::camera, &peerStore, eventFor(QStringLiteral("demo-dslr")), &form,
                                     nullptr, shortTiming());
        ASSERT_TRUE(showAndLoad(&camera));
        EXPECT_EQ(camera.errorText(), QStringLiteral("Couldn't load camera settings."));
        EXPECT_EQ(form.value(), CameraSettingsUpdate());
        // 400 ms outlasts the 300 ms pause, so a save started by the failed load would be in the
        // peer's list by now.
        runEventLoopFor(400);
        for (const ScriptedHttpPeer::Request& request : peer.requests()) EXPECT_EQ(request.method, "GET");
    }
    // Each tab's own sentence; the interface tab shows the failure's text.
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::reply(404, R"({"error":"Event not found.","code":"not_found"})");
    });
    APIClient peerClient(QUrl(peer.origin() + QStringLiteral("/api/v1")), fastTiming());
    EventStore peerStore(EventStore::Options{.client = &peerClient,
                                             .autoSyncInterval = std::chrono::milliseconds(60000),
                                             .uploadRetryDelay = std::chrono::milliseconds(300)});
    // The 404 body supplies "Event not found.", which only the interface tab passes on; the others
    // replace it with their own sentence.
    const QList<std::pair<SettingsTabKind, QString>> sentences = {
        {SettingsTabKind::interface, QStringLiteral("Event not found.")},
        {SettingsTabKind::camera, QStringLiteral("Couldn't load camera settings.")},
        {SettingsTabKind::modes, QStringLiteral("Couldn't load mode settings.")},
        {SettingsTabKind::effects, QStringLiteral("Couldn't load effects settings.")},
        {SettingsTabKind::branding, QStringLiteral("Couldn't load branding settings.")},
        {SettingsTabKind::liveGallery, QStringLiteral("Couldn't load live gallery settings.")},
        {SettingsTabKind::sharing, QStringLiteral("Couldn't load sharing settings.")},
        {SettingsTabKind::sharingStation, QStringLiteral("Couldn't load Sharing Station settings.")},
        {SettingsTabKind::printing, QStringLiteral("Couldn't load printing settings.")},
    };
    for (const auto& [kind, sentence] : sentences) {
        std::unique_ptr<SettingsBodyForm> form(SettingsBodyForm::make(kind));
        SettingsTabController tab(kind, &peerStore, eventFor(QStringLiteral("demo-dslr")), form.get(), nullptr, shortTiming());
        ASSERT_TRUE(showAndLoad(&tab));
        EXPECT_EQ(tab.errorText(), sentence);
    }
}

// Qt's JSON writer turns NaN and infinities into null, which would reach the service as a value.
// The test puts such numbers into a body and checks that the keys are left out or stay valid.
TEST_F(SettingsTabTest, NumbersJsonCannotCarryAreNeverSentAsNull) {
    SettingsTabController* interface = controller(SettingsTabKind::interface, eventFor(QStringLiteral("demo-mirror")));
    ASSERT_TRUE(showAndLoad(interface));
    auto* form = dynamic_cast<InterfaceSettingsForm*>(interface->form());
    ASSERT_NE(form, nullptr);
    InterfaceSettingsUpdate body = form->value();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One finite position as a control, then NaN, +infinity and -infinity, placed in x or in y so
    // that both coordinates are covered.
    body.startScreenButtonPositions = {{QStringLiteral("photo"), {0.25, 0.5}},
                                       {QStringLiteral("gif"), {nan, 0.5}},
                                       {QStringLiteral("boomerang"), {0.1, inf}},
                                       {QStringLiteral("video"), {-inf, 0.2}}};
    form->setValue(body);
    ASSERT_TRUE(waitUntil([&] { return interface->saved(); }));
    const QJsonObject positions = serviceEvent(QStringLiteral("demo-mirror")).value(QStringLiteral("startScreenButtonPositions")).toObject();
    EXPECT_EQ(positions.value(QStringLiteral("photo")).toObject().value(QStringLiteral("x")).toDouble(), 0.25);
    for (const char* dropped : {"gif", "boomerang", "video"}) {
        const QJsonValue value = positions.value(QString::fromLatin1(dropped));
        // Either outcome is accepted: the button is absent, or it is an object whose x and y are
        // not null. For "gif" with x = NaN, an object with a null x fails.
        EXPECT_TRUE(value.isUndefined() || (value.isObject() && !value.toObject().value(QStringLiteral("x")).isNull() &&
                                            !value.toObject().value(QStringLiteral("y")).isNull()))
            << dropped;
    }

    SettingsTabController* camera = controller(SettingsTabKind::camera, eventFor(QStringLiteral("demo-mirror")));
    ASSERT_TRUE(showAndLoad(camera));
    // `setField` refuses the number, so the infinity below has to enter through `setValue` on the
    // form, which replaces the whole body.
    EXPECT_FALSE(camera->setField(QStringLiteral("exposureCompensation"), nan)) << "a row cannot write it";
    auto* cameraForm = dynamic_cast<CameraSettingsForm*>(camera->form());
    CameraSettingsUpdate cameraBody = cameraForm->value();
    cameraBody.exposureCompensation = inf;
    // A valid change beside the bad one, to show that the rest of the body is still sent.
    cameraBody.photoIsoMode = QStringLiteral("manual");
    cameraForm->setValue(cameraBody);
    ASSERT_TRUE(waitUntil([&] { return camera->saved(); }));
    const QStringList keys = patches(QStringLiteral("device/events/demo-mirror")).last().keys;
    // 18 camera keys less the dropped `exposureCompensation` make 17; the event therefore keeps
    // its -0.5, checked below.
    EXPECT_EQ(keys.size(), 17);
    EXPECT_FALSE(keys.contains(QStringLiteral("exposureCompensation")));
    const QJsonObject document = serviceEvent(QStringLiteral("demo-mirror"));
    EXPECT_EQ(document.value(QStringLiteral("exposureCompensation")).toDouble(), -0.5);
    EXPECT_EQ(document.value(QStringLiteral("photoIsoMode")).toString(), QStringLiteral("manual"));
}

// The date and time fields hold local values; the body carries UTC.
TEST_F(SettingsTabTest, TheInterfaceTabWritesItsDateAndTimeFieldsIntoTheBodyBeforeSaving) {
    // `qgetenv` gives a null array for an unset variable and an empty one for an empty value; the
    // restore at the end relies on that difference.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library rereads TZ on this call, so it comes before any local time is converted, and
    // again after the restore.
    tzset();
    SettingsTabController* interface = controller(SettingsTabKind::interface, eventFor(QStringLiteral("demo-mirror"), QStringLiteral("Mirror")));
    ASSERT_TRUE(showAndLoad(interface));
    EXPECT_TRUE(interface->eventDay().isValid()) << "the fields start from the document's event date";
    EXPECT_TRUE(interface->remote().has_value());
    // Only the date counts here and only the clock time in the next call. 1 June 2025 at 17:30 in
    // Berlin is summer time, UTC+2, hence 15:30Z; the winter offset of 1 January 2000 would give
    // 16:30Z.
    interface->setEventDay(QDateTime(QDate(2025, 6, 1), QTime(0, 0), Qt::LocalTime));
    interface->setEventTime(QDateTime(QDate(2000, 1, 1), QTime(17, 30), Qt::LocalTime));
    ASSERT_TRUE(interface->setField(QStringLiteral("startSubtitle"), QStringLiteral("Tonight")));
    ASSERT_TRUE(waitUntil([&] { return interface->saved(); }));
    EXPECT_EQ(interface->field(QStringLiteral("eventDate")).toString(), QStringLiteral("2025-06-01T15:30:00Z"));
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-mirror")).value(QStringLiteral("eventDate")).toString(),
              QStringLiteral("2025-06-01T15:30:00Z"));
    // The save itself writes `eventDate` into the body; if that counted as an edit, the autosave
    // would start again and a second PATCH would follow.
    EXPECT_EQ(patchCount(QStringLiteral("device/events/demo-mirror")), 1) << "writing the date starts no second save";
    if (zone.isNull()) qunsetenv("TZ");
    else qputenv("TZ", zone);
    tzset();
}

// Two controllers on the same event show the two ways an early document comes too late: the first
// is edited without being loaded, the second is loaded without being edited. The return value
// tells whether the document was taken.
TEST_F(SettingsTabTest, TheEarlyInterfaceLoadFillsTheBodyOnlyUntilTheTabLoadsOrIsEdited) {
    const RemoteEvent document = awaitTask(store->fetchEventDetail(QStringLiteral("demo-360")));
    SettingsTabController* interface = controller(SettingsTabKind::interface, eventFor(QStringLiteral("demo-360"), QStringLiteral("360")));
    EXPECT_TRUE(interface->applyEarlyLoad(document));
    EXPECT_EQ(interface->field(QStringLiteral("screenOrientation")).toString(), document.screenOrientation);
    ASSERT_TRUE(interface->setField(QStringLiteral("startTitle"), QStringLiteral("Edited first")));
    // The edit would be lost if the document were applied now, so it is turned down and the typed
    // title stays.
    EXPECT_FALSE(interface->applyEarlyLoad(document));
    EXPECT_EQ(interface->field(QStringLiteral("startTitle")).toString(), QStringLiteral("Edited first"));

    SettingsTabController* loaded = controller(SettingsTabKind::interface, eventFor(QStringLiteral("demo-360"), QStringLiteral("360")));
    ASSERT_TRUE(showAndLoad(loaded));
    RemoteEvent older = document;
    // Only the title differs, so a wrongly applied document would show up in the comparison below.
    older.startTitle = QStringLiteral("Older");
    EXPECT_FALSE(loaded->applyEarlyLoad(older));
    EXPECT_EQ(loaded->field(QStringLiteral("startTitle")).toString(), document.startTitle);
}

}  // namespace
