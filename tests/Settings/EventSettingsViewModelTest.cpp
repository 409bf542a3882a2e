// The settings editor's frame: which pills a booth type shows, the start
// control, where the preview goes, when it reloads, and what the editor
// fetches and opens when it is shown.

#include "SettingsServiceFixture.h"

#include "DebugLogLines.h"
#include "ScriptedHttpPeer.h"
#include "WaitUntil.h"

#include "Settings/EventInfoSettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/SettingsTabController.h"
#include "UI/DeviceIdiom.h"

#include <QDesktopServices>
#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace {

using Editor = EventSettingsViewModel;

// Builds an event in memory that belongs to no store. Unless a test passes serverID it stays
// empty, so an editor opened on the result has nothing to ask the service for.
BoothEvent eventOf(const QString& boothType, std::optional<QString> serverID = std::nullopt) {
    BoothEvent event = BoothEvent::make(QStringLiteral("Summer Gala"));
    event.boothType = boothType;
    event.serverID = std::move(serverID);
    return event;
}

// Records what the editor hands to the desktop to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // QDesktopServices keeps one handler per scheme for the whole process. The schemes that must
    // not be opened are taken over as well, so a wrongly accepted address lands in the list, where
    // a test can see it, instead of starting a program on the machine. The handler is called by
    // method name, which is why open() has to be a slot of a Q_OBJECT class.
    OpenedUrls() {
        for (const char* scheme : {"http", "https", "file", "javascript", "ftp"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // The registrations outlive this object unless they are removed; a later openUrl() would then
    // be directed at a destroyed receiver. Keep this list of schemes equal to the one in the
    // constructor.
    ~OpenedUrls() override {
        for (const char* scheme : {"http", "https", "file", "javascript", "ftp"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

TEST(SettingsTab, RawValuesAreTheTitlesAndMatchExactly) {
    EXPECT_EQ(fromRaw<SettingsTab>(u"Live Gallery"), SettingsTab::liveGallery);
    EXPECT_EQ(fromRaw<SettingsTab>(u"Sharing Station"), SettingsTab::sharingStation);
    // Near misses: wrong case, a missing space, a trailing space and no text. Each gives nullopt,
    // since the lookup neither trims nor folds case.
    for (const QString& text : {QStringLiteral("live gallery"), QStringLiteral("LiveGallery"), QStringLiteral("Info "),
                                QString(), QStringLiteral("info")})
        EXPECT_EQ(fromRaw<SettingsTab>(text), std::nullopt) << text.toStdString();
    // The round trip also catches two tabs sharing one title: fromRaw could return only one of
    // them, and the other would fail here.
    for (SettingsTab tab : allCases<SettingsTab>()) EXPECT_EQ(fromRaw<SettingsTab>(rawValue(tab)), tab);
}

TEST(EventSettingsEditor, PillsPerBoothType) {
    const QStringList all{"Info", "Interface", "Camera", "Modes", "Effects", "Branding", "Live Gallery", "Sharing",
                          "Sharing Station", "Printing"};
    // A 360 event loses Effects and Printing; a Virtual event loses Camera, Effects, Sharing
    // Station and Printing. The type is matched exactly, so "virtual" in lower case and "360 "
    // with a trailing space count as unknown types and get the full set.
    const struct {
        QString boothType;
        QStringList pills;
    } cases[] = {
        {"360", {"Info", "Interface", "Camera", "Modes", "Branding", "Live Gallery", "Sharing", "Sharing Station"}},
        {"Virtual", {"Info", "Interface", "Modes", "Branding", "Live Gallery", "Sharing"}},
        {"iPad", all},
        {"DSLR", all},
        {"Mirror", all},
        {"virtual", all},
        {"", all},
        {"360 ", all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boothType.toStdString());
        Editor editor;
        editor.open(nullptr, eventOf(c.boothType), {});
        EXPECT_EQ(editor.tabs(), c.pills);
        EXPECT_EQ(editor.tabTitle(), QStringLiteral("Info")) << "every editor starts on Info";
    }
}

TEST(EventSettingsEditor, StartControlPerBoothType) {
    const QColor black(Qt::black);
    // QColor equality compares the stored components, alpha included, so the expected colours are
    // white at 55% for the text and at 14% for the fill, not the blended shades seen on screen.
    const QColor dimText = QColor::fromRgbF(1, 1, 1, 0.55f);
    const QColor dimFill = QColor::fromRgbF(1, 1, 1, 0.14f);
    // Being enabled and opening the system check are separate columns because Virtual has the
    // first without the second. Kiosk stands for a type the editor does not know, which behaves
    // like DSLR and Mirror.
    const struct {
        QString boothType;
        QString label;
        bool enabled;
        bool opensCheck;
    } cases[] = {
        {"Virtual", "Go to Event", true, false},
        {"360", "Start on an iPhone or iPad", false, false},
        {"iPad", "Start on an iPad", false, false},
        {"DSLR", "Start Event", true, true},
        {"Mirror", "Start Event", true, true},
        {"Kiosk", "Start Event", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boothType.toStdString());
        // Declared before the editor because the launch callback holds a reference to it; locals
        // are destroyed in reverse order, so the list outlives the callback.
        QList<BoothEvent> launched;
        Editor editor;
        const BoothEvent event = eventOf(c.boothType);
        editor.open(nullptr, event, [&](const BoothEvent& e) { launched.append(e); });
        EXPECT_EQ(editor.startLabel(), c.label);
        EXPECT_EQ(editor.startEnabled(), c.enabled);
        EXPECT_EQ(editor.startTextColor(), c.enabled ? black : dimText);
        EXPECT_EQ(editor.startFill(), c.enabled ? QColor(Qt::white) : dimFill);
        // Pressed in the disabled rows too: for 360 and iPad the call itself must leave the check
        // closed, whatever the button in the view allows.
        editor.startPressed();
        EXPECT_EQ(editor.isShowingSystemCheck(), c.opensCheck);
        if (!c.opensCheck) continue;
        // The check has two ways out. Closing it drops the start, while Next closes it and calls
        // the launch callback once. The first pass must leave the list empty, so that the single
        // entry after the second pass can only come from Next.
        editor.systemCheckClose();
        EXPECT_FALSE(editor.isShowingSystemCheck());
        EXPECT_TRUE(launched.isEmpty()) << "leaving the check launches nothing";
        editor.startPressed();
        editor.systemCheckNext();
        EXPECT_FALSE(editor.isShowingSystemCheck());
        ASSERT_EQ(launched.size(), 1);
        EXPECT_EQ(launched.first().id, event.id);
    }
}

TEST(EventSettingsEditor, PreviewAvailabilityAndTheSidePreview) {
    // Only interface and modes depend on their open section; the other tabs give one answer each.
    // Within modes, slowMo and video360 have a preview while photo and gif have none.
    const struct {
        SettingsTab tab;
        QString interfaceSub;
        QString modesSub;
        bool available;
    } cases[] = {
        {SettingsTab::info, "", "", true},
        {SettingsTab::camera, "", "", true},
        {SettingsTab::interface, "startScreen", "", true},
        {SettingsTab::interface, "attractScreen", "", true},
        {SettingsTab::interface, "screenOrientation", "", false},
        {SettingsTab::interface, "digitalHost", "", false},
        {SettingsTab::interface, "lockPin", "", false},
        {SettingsTab::modes, "", "slowMo", true},
        {SettingsTab::modes, "", "video360", true},
        {SettingsTab::modes, "", "photo", false},
        {SettingsTab::modes, "", "gif", false},
        {SettingsTab::effects, "", "", false},
        {SettingsTab::branding, "", "", false},
        {SettingsTab::liveGallery, "", "", false},
        {SettingsTab::sharing, "", "", false},
        {SettingsTab::sharingStation, "", "", false},
        {SettingsTab::printing, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((rawValue(c.tab) + u' ' + c.interfaceSub + c.modesSub).toStdString());
        Editor editor;
        editor.open(nullptr, eventOf(QStringLiteral("iPad")), {});
        editor.selectTab(c.tab);
        // Interface rows name an interface section and modes rows a modes section; the other rows
        // keep the sections open() chose.
        if (!c.interfaceSub.isEmpty()) editor.setInterfaceSub(c.interfaceSub);
        if (!c.modesSub.isEmpty()) editor.setModesSub(c.modesSub);
        EXPECT_EQ(editor.previewAvailable(), c.available);
        // 1400 is wide enough for the side preview, so this shows that width alone does not bring
        // it up: for an iPad event the sheet is offered exactly when a preview is available.
        EXPECT_EQ(editor.offersPreview(1400), c.available) << "an iPad event has no side preview";
    }

    // The side preview: the camera tab of a DSLR or Mirror event, 1320 wide.
    for (const QString& type : {QStringLiteral("DSLR"), QStringLiteral("Mirror")}) {
        Editor editor;
        editor.open(nullptr, eventOf(type), {});
        EXPECT_FALSE(editor.sidePreviewApplies(1400)) << "not on Info";
        editor.selectTab(SettingsTab::camera);
        // The limit is inclusive and the two previews exclude each other. At 1320 the side preview
        // applies and the sheet is withheld; one less, at 1319, the side preview goes and the
        // sheet is offered instead.
        EXPECT_TRUE(editor.sidePreviewApplies(1320));
        EXPECT_FALSE(editor.offersPreview(1320)) << "no sheet beside the side preview";
        EXPECT_FALSE(editor.sidePreviewApplies(1319));
        EXPECT_TRUE(editor.offersPreview(1319));
    }
}

TEST(EventSettingsEditor, PreviewReloadKeyPerBody) {
    EventSettingsTiming timing;
    timing.interfaceReloadDelay = std::chrono::milliseconds(150);
    // atOnce is the key right after the change, later the key once the delay has passed. A row of
    // 1, 1 reloads immediately and not a second time; 0, 1 is the delayed reload of a Virtual
    // event's interface; 0, 0 never reloads.
    const struct {
        SettingsTab tab;
        QString boothType;
        int atOnce;
        int later;
    } cases[] = {
        {SettingsTab::modes, "Mirror", 1, 1},       {SettingsTab::effects, "Mirror", 1, 1},
        {SettingsTab::branding, "Virtual", 1, 1},   {SettingsTab::liveGallery, "Mirror", 1, 1},
        {SettingsTab::sharing, "Mirror", 1, 1},     {SettingsTab::printing, "Mirror", 1, 1},
        {SettingsTab::camera, "DSLR", 0, 0},        {SettingsTab::interface, "Mirror", 0, 0},
        {SettingsTab::interface, "Virtual", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((rawValue(c.tab) + u' ' + c.boothType).toStdString());
        Editor editor(timing);
        editor.open(nullptr, eventOf(c.boothType), {});
        editor.formChanged(c.tab);
        EXPECT_EQ(editor.previewReloadKey(), c.atOnce);
        // 400 ms is well beyond the 150 ms delay, so a reload still pending from this row would
        // show up in the next check.
        runEventLoopFor(400);
        EXPECT_EQ(editor.previewReloadKey(), c.later);
    }

    // Three interface edits of a Virtual event 50 ms apart: one reload, after the last.
    Editor editor(timing);
    editor.open(nullptr, eventOf(QStringLiteral("Virtual")), {});
    QSignalSpy reloads(&editor, &Editor::previewReloadKeyChanged);
    // The edits fall at about 0, 50 and 100 ms and the loop ends near 150 ms. Each edit restarts
    // the 150 ms delay, so the reload is due near 250 ms and none has been counted yet. The title
    // differs on each pass, which makes each one a real change.
    for (int i = 0; i < 3; ++i) {
        InterfaceSettingsUpdate form = editor.interfaceForm();
        form.startTitle = QString::number(i);
        editor.editInterfaceForm(form);
        runEventLoopFor(50);
    }
    EXPECT_EQ(reloads.count(), 0);
    ASSERT_TRUE(waitUntil([&] { return reloads.count() == 1; }));
    // Waits two further delays after the first reload, so that a timer left over from an earlier
    // edit would raise the key to 2.
    runEventLoopFor(300);
    EXPECT_EQ(editor.previewReloadKey(), 1);
}

TEST(EventSettingsEditor, InterfaceStartSectionAndDraggedButtons) {
    // An unknown type does not follow DSLR here, as it does for the pills and the start control:
    // Kiosk starts on attractScreen together with 360 and Virtual.
    for (const auto& [type, sub] : std::initializer_list<std::pair<QString, QString>>{
             {"DSLR", "screenOrientation"}, {"Mirror", "screenOrientation"}, {"iPad", "screenOrientation"},
             {"360", "attractScreen"}, {"Virtual", "attractScreen"}, {"Kiosk", "attractScreen"}}) {
        Editor editor;
        editor.open(nullptr, eventOf(type), {});
        EXPECT_EQ(editor.interfaceSub(), sub) << type.toStdString();
    }

    // Positions that are no finite number never reach the body.
    Editor editor;
    editor.open(nullptr, eventOf(QStringLiteral("iPad")), {});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One bad coordinate drops the whole button: gif goes for its x although its y is a usable
    // 0.5, and video for its y. JSON has no number for NaN or infinity, so such a value could not
    // be sent.
    editor.onButtonPositionsChange({{QStringLiteral("photo"), {0.25, 0.75}},
                                    {QStringLiteral("gif"), {nan, 0.5}},
                                    {QStringLiteral("video"), {0.5, -inf}},
                                    {QStringLiteral("boomerang"), {inf, inf}}});
    const QMap<QString, RemoteButtonPosition> kept = editor.interfaceForm().startScreenButtonPositions;
    EXPECT_EQ(kept.keys(), QStringList{QStringLiteral("photo")});
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma inside them would split the macro's arguments.
    EXPECT_EQ(kept.value(QStringLiteral("photo")), (RemoteButtonPosition{0.25, 0.75}));
}

TEST(EventSettingsEditor, ThePaletteIsLightWhileShownAndTheCoverComesFromTheStoredCopy) {
    // The palette flag is shared by the whole process, so the test sets its starting value instead
    // of relying on what an earlier test left.
    DeviceIdiom::setMacLightPalette(false);
    EventStore store;
    BoothEvent stored = store.addEvent(QStringLiteral("Stored"));
    stored.coverImageUrl = QStringLiteral("https://cdn.example/stored.png");
    store.update(stored);
    // A copy with the same id and another cover, so the address the editor reports tells which of
    // the two events it was read from.
    BoothEvent given = stored;
    given.coverImageUrl = QStringLiteral("https://cdn.example/given.png");

    Editor editor;
    editor.open(&store, given, {});
    // open() already switches the palette, before any call to shown(). After that hidden() and
    // shown() turn it off and on, and the header colour follows.
    EXPECT_TRUE(DeviceIdiom::macLightPalette());
    EXPECT_EQ(editor.coverImageUrl(), QStringLiteral("https://cdn.example/stored.png"));
    EXPECT_EQ(editor.headerText(), QColor(QStringLiteral("#1D1D1F")));
    editor.hidden();
    EXPECT_FALSE(DeviceIdiom::macLightPalette());
    EXPECT_EQ(editor.headerText(), QColor(QStringLiteral("#F5F5F6")));
    editor.shown();
    EXPECT_TRUE(DeviceIdiom::macLightPalette());
    // Puts the shared palette back so that later tests do not start with the light one.
    editor.hidden();
}

TEST(EventSettingsEditor, WithoutAServiceIdTheEarlyLoadIsSkippedAndNothingIsFetched) {
    Editor editor;
    editor.open(nullptr, eventOf(QStringLiteral("Virtual")), {});
    // Attached before shown(), otherwise a signal sent during that call would be missed. The
    // signal also comes when the load is skipped, which makes it usable as the end of the wait
    // here.
    QSignalSpy ended(&editor, &Editor::appearanceTasksEnded);
    editor.shown();
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_TRUE(boothDebugLines(QStringLiteral("DEBUG: eager interface fetch skipped"))
                    .contains(QStringLiteral("DEBUG: eager interface fetch skipped — event.serverID is nil")));
    EXPECT_EQ(editor.interfaceForm().screenOrientation, QStringLiteral("portrait"));
    EXPECT_FALSE(editor.galleryLink());
    EXPECT_FALSE(editor.virtualBoothLink());
    OpenedUrls opened;
    // The attempt is awaited before the list is read; an empty list read earlier would prove
    // nothing.
    awaitTask(editor.openVirtualBoothLink());
    EXPECT_TRUE(opened.urls.isEmpty());
    editor.hidden();
}

TEST(EventSettingsEditor, OnlyAWebAddressOfSensibleLengthIsOpened) {
    EXPECT_EQ(Editor::virtualBoothURL(QStringLiteral("https://booth.example/v/1")), QUrl("https://booth.example/v/1"));
    // The long https address has an accepted scheme, so only its length, a little over 1,048,576
    // characters, can reject it. The message prints just the first 40 characters to keep a failure
    // readable.
    for (const QString& text : {QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)"), QString(),
                                QStringLiteral("https://booth.example/") + QString(1 << 20, u'a'),
                                QString(1 << 20, u'x')})
        EXPECT_EQ(Editor::virtualBoothURL(text), std::nullopt) << text.left(40).toStdString();
}

// Adds nothing to the fixture; it gives these tests a suite name of their own while they share its
// service, store and token.
class EventSettingsEditorService : public SettingsServiceTest {};

TEST_F(EventSettingsEditorService, ShownFetchesTheLinksAndTheInterfaceBody) {
    QString detailOrientation;
    {
        // Give the virtual event a landscape body on the service first.
        ASSERT_EQ(service->send("PATCH", QStringLiteral("device/events/demo-virtual"),
                                R"({"screenOrientation":"landscape"})", token).status, 200);
    }
    Editor editor;
    editor.open(store.get(), storedEvent(QStringLiteral("demo-virtual")), {});
    QSignalSpy ended(&editor, &Editor::appearanceTasksEnded);
    editor.shown();
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    // Asserted, not just expected, because the next line dereferences the optional.
    ASSERT_TRUE(editor.galleryLink());
    EXPECT_TRUE(editor.galleryLink()->startsWith(service->origin() + QStringLiteral("/gallery/")));
    EXPECT_EQ(editor.virtualBoothLink(), service->origin() + QStringLiteral("/virtual/demo-virtual"));
    EXPECT_EQ(editor.interfaceForm().screenOrientation, QStringLiteral("landscape"));
    ASSERT_TRUE(editor.interfaceRemote());
    EXPECT_TRUE(boothDebugLines(QStringLiteral("DEBUG: eager interface fetch succeeded"))
                    .contains(QStringLiteral("DEBUG: eager interface fetch succeeded — detail.screenOrientation="
                                             "landscape, interfaceForm.screenOrientation=landscape")));
    // The one PATCH is the test's own, sent at the top; a second would mean that loading the form
    // was mistaken for an edit.
    EXPECT_EQ(patchesOf(QStringLiteral("demo-virtual")).size(), 1) << "the load sends nothing";

    // Go to Event fetches the link afresh and opens it.
    OpenedUrls opened;
    // Counted relative to this point, since showing the editor has already obtained the link. The
    // rise by one proves that the stored link is not simply reused.
    const int fetches = service->countRequests(QStringLiteral("GET"), QStringLiteral("/api/v1/device/events/demo-virtual/virtual-link"));
    awaitTask(editor.openVirtualBoothLink());
    EXPECT_EQ(service->countRequests(QStringLiteral("GET"), QStringLiteral("/api/v1/device/events/demo-virtual/virtual-link")),
              fetches + 1);
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(service->origin() + QStringLiteral("/virtual/demo-virtual"))});
    editor.hidden();

    // A DSLR event fetches no virtual link.
    Editor dslr;
    dslr.open(store.get(), storedEvent(QStringLiteral("demo-dslr")), {});
    QSignalSpy dslrEnded(&dslr, &Editor::appearanceTasksEnded);
    dslr.shown();
    ASSERT_TRUE(waitUntil([&] { return dslrEnded.count() == 1; }));
    EXPECT_TRUE(dslr.galleryLink());
    EXPECT_FALSE(dslr.virtualBoothLink());
    // An empty link could also come from a failed request, so the service's own count is what
    // shows that none was made.
    EXPECT_EQ(service->countRequests(QStringLiteral("GET"), QStringLiteral("/api/v1/device/events/demo-dslr/virtual-link")), 0);
    dslr.hidden();
}

TEST_F(EventSettingsEditorService, TheEarlyLoadKeepsAnEditMadeBeforeItReturns) {
    Editor editor;
    editor.open(store.get(), storedEvent(QStringLiteral("demo-ipad")), {});
    QSignalSpy ended(&editor, &Editor::appearanceTasksEnded);
    editor.shown();
    // Edited right after shown() and before waitUntil runs, so the load comes back to a form that
    // has already changed. The loaded document is then dropped whole, not merged around the edited
    // title.
    InterfaceSettingsUpdate edited = editor.interfaceForm();
    edited.startTitle = QStringLiteral("Typed before the load");
    editor.editInterfaceForm(edited);
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_EQ(editor.interfaceForm().startTitle, QStringLiteral("Typed before the load"));
    EXPECT_FALSE(editor.interfaceRemote()) << "the loaded document did not replace the edit";
    editor.hidden();
}

TEST_F(EventSettingsEditorService, TheEarlyLoadFailureOnlyLogs) {
    service->stop();
    // With the service stopped, a cached copy on disk could still answer the load, so the cache is
    // removed too and the failure path is certain to run.
    QDir(OfflineCache::root()).removeRecursively();
    Editor editor;
    editor.open(store.get(), storedEvent(QStringLiteral("demo-dslr")), {});
    QSignalSpy ended(&editor, &Editor::appearanceTasksEnded);
    editor.shown();
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }, 30000));
    // Only the fixed start of the message is looked up, because the error text after it depends on
    // how the request failed.
    EXPECT_FALSE(boothDebugLines(QStringLiteral("DEBUG: eager interface fetch FAILED — ")).isEmpty());
    EXPECT_EQ(editor.interfaceForm(), InterfaceSettingsUpdate());
    EXPECT_FALSE(editor.galleryLink());
    editor.hidden();
}

TEST_F(EventSettingsEditorService, VirtualLinksThatAreNoWebAddressOpenNothing) {
    // The peer's handler reads this by reference at each request, so assigning a new value changes
    // the next reply without another peer.
    QByteArray answer;
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::reply(200, answer);
    });
    // Client, store and editor each point to the one before, so this order of declaration destroys
    // the user before what it uses.
    APIClient peerClient(QUrl(peer.origin() + QStringLiteral("/api/v1")));
    EventStore peerStore(EventStore::Options{.client = &peerClient});
    Editor editor;
    editor.open(&peerStore, eventOf(QStringLiteral("Virtual"), QStringLiteral("evt_1")), {});
    OpenedUrls opened;
    for (const QByteArray& url : {QByteArray("file:///etc/passwd"), QByteArray("javascript:alert(1)"), QByteArray(""),
                                  QByteArray("https://x.example/") + QByteArray(1 << 20, 'a')}) {
        answer = QJsonDocument(QJsonObject{{QStringLiteral("url"), QString::fromUtf8(url)}}).toJson();
        const qsizetype asked = peer.requests().size();
        awaitTask(editor.openVirtualBoothLink());
        // Shows that the address was fetched and then refused; without it, an empty list could
        // also mean that the editor never asked.
        EXPECT_EQ(peer.requests().size(), asked + 1) << "a fresh fetch each time";
        EXPECT_TRUE(opened.urls.isEmpty()) << url.left(40).constData();
    }
    answer = R"({"url":"https://booth.example/v/evt_1"})";
    awaitTask(editor.openVirtualBoothLink());
    // The accepted address goes through the same path as the refused ones, and it is the sole
    // entry, so none of those was opened late.
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(QStringLiteral("https://booth.example/v/evt_1"))});
}

TEST_F(EventSettingsEditorService, TheEditorShowsTheSelectedTabsControllerAndLeavingItSendsItsEditAtOnce) {
    EventSettingsTiming timing;
    // A pause no test waits out: only leaving the tab can send the edit.
    timing.tabs.pause = std::chrono::minutes(10);
    Editor editor(timing);
    editor.open(store.get(), storedEvent(QStringLiteral("demo-dslr")), {});
    // Controllers are looked up by the exact tab title: Info has none, and "camera" in lower case
    // is not a title.
    EXPECT_EQ(editor.controller(QStringLiteral("Info")), nullptr);
    EXPECT_EQ(editor.controller(QStringLiteral("camera")), nullptr);
    SettingsTabController* camera = editor.controller(QStringLiteral("Camera"));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->form(), editor.form(SettingsTabKind::camera));
    EXPECT_EQ(editor.controller(QStringLiteral("Branding"))->effectsForm(), editor.form(SettingsTabKind::effects))
        << "the branding tab edits the effects body the effects tab shows";

    // Selected before the editor is shown: nothing loads until it is.
    editor.selectTab(SettingsTab::camera);
    EXPECT_FALSE(camera->isShown());
    QSignalSpy ended(&editor, &Editor::appearanceTasksEnded);
    editor.shown();
    EXPECT_TRUE(camera->isShown());
    // Both loads must end first: the camera tab's own and the editor's. The reload key and the
    // PATCH count taken below are then baselines that no late answer can shift.
    ASSERT_TRUE(waitUntil([&] { return !camera->loading() && ended.count() == 1; }));
    const int reloads = editor.previewReloadKey();

    const qsizetype before = patchesOf(QStringLiteral("demo-dslr")).size();
    // Inverts whatever the event holds, so the edit is a real change for either starting value.
    const bool mirrored = !camera->field(QStringLiteral("mirroringEnabled")).toBool();
    ASSERT_TRUE(camera->setField(QStringLiteral("mirroringEnabled"), mirrored));
    EXPECT_TRUE(camera->autosaveArmed());
    EXPECT_EQ(editor.previewReloadKey(), reloads) << "camera edits never reload the preview";
    editor.selectTab(SettingsTab::printing);
    EXPECT_FALSE(camera->isShown());
    EXPECT_TRUE(editor.controller(SettingsTabKind::printing)->isShown());
    // The autosave was armed with a ten minute pause, so a PATCH arriving now was sent by the
    // change of tab. The service's copy is then read to confirm the value, not just the request.
    ASSERT_TRUE(waitUntil([&] { return patchesOf(QStringLiteral("demo-dslr")).size() == before + 1; }));
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-dslr")).value(QStringLiteral("mirroringEnabled")).toBool(), mirrored);

    // The controller and its body outlive the tab's view.
    editor.selectTab(SettingsTab::camera);
    // The same pointer as before, so the body was kept and not rebuilt. Coming back may load
    // again, hence the wait before the field is compared with the saved value.
    EXPECT_EQ(editor.controller(SettingsTabKind::camera), camera);
    ASSERT_TRUE(waitUntil([&] { return !camera->loading(); }));
    EXPECT_EQ(camera->field(QStringLiteral("mirroringEnabled")).toBool(), mirrored);
    editor.hidden();
    EXPECT_FALSE(camera->isShown());
}

TEST_F(EventSettingsEditorService, ARenameInTheInformationTabReachesTheHeaderAndTheLaunch) {
    EventSettingsTiming timing;
    // Short pauses let the rename pass through the tab's autosave quickly; the name is set in the
    // tab's model, not in the editor.
    timing.infoAutosavePause = std::chrono::milliseconds(50);
    timing.infoSavedInterval = std::chrono::milliseconds(50);
    std::optional<BoothEvent> launched;
    Editor editor(timing);
    editor.open(store.get(), storedEvent(QStringLiteral("demo-dslr")), [&](const BoothEvent& event) { launched = event; });
    QSignalSpy changed(&editor, &Editor::eventChanged);
    editor.infoTab()->setName(QStringLiteral("Renamed gala"));
    ASSERT_TRUE(waitUntil([&] { return editor.eventName() == QStringLiteral("Renamed gala"); }));
    // At least one, since a single rename may be announced more than once.
    EXPECT_GE(changed.count(), 1);
    editor.startPressed();
    // The launch must receive the event as it stands now, not the copy handed to open(), which
    // still carries the old name.
    editor.systemCheckNext();
    ASSERT_TRUE(launched);
    EXPECT_EQ(launched->name, QStringLiteral("Renamed gala"));
}

}  // namespace

#include "EventSettingsViewModelTest.moc"
