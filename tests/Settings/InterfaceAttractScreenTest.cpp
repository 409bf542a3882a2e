// The interface tab's attract screen section and digital host, on a real
// settings editor against the stand-in service over HTTPS: the row texts,
// the chooser's rules, assignment and removal as the service stores them,
// library adoption, design uploads streamed from real files, and the clip
// slots with their uploads.

#include "Fixtures.h"
#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "SettingsTabFixture.h"
#include "TestMovies.h"

#include "Content/LibraryPickerEntry.h"
#include "Content/LibraryPickerShownModel.h"
#include "Settings/EventInterfaceSettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"
#include "Service/ContentStore.h"
#include "Settings/VaClipIdListModel.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QSignalSpy>
#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

using Tab = EventInterfaceSettingsTabModel;

// Builds a screen whose name equals its id, so a failed list comparison reads directly as ids.
// Leaving out the video gives a plain screen, which matters to the tests that drop repeated
// videos, since a screen without one has no address to compare.
RemoteAttractScreen screen(const char* id, qint64 width, qint64 height, std::optional<QString> video = std::nullopt) {
    RemoteAttractScreen s;
    s.id = QString::fromLatin1(id);
    s.name = s.id;
    s.width = width;
    s.height = height;
    s.backgroundColor = QStringLiteral("#000000");
    s.backgroundVideoUrl = std::move(video);
    return s;
}

// Keeps the order of the list, so comparing the result checks sorting as well as membership.
QStringList idsOf(const QList<RemoteAttractScreen>& screens) {
    QStringList ids;
    for (const RemoteAttractScreen& s : screens) ids.append(s.id);
    return ids;
}

// Holds what a tab needs beyond the base fixture: a content store, plus the editors and tabs a
// test opens. Tabs get plain pointers to their editor and to the content store, so this class owns
// all three and decides when they go. Googletest builds a new instance for each test, so nothing
// here carries over in memory.
class AttractSectionTest : public SettingsTabTest {
protected:
    void SetUp() override {
        // The base part must run first, because the content store below is given the raw client
        // pointer that the base sets up.
        SettingsTabTest::SetUp();
        content = std::make_unique<ContentStore>(ContentStore::Options{.client = client.get()});
    }
    void TearDown() override {
        // Users go before what they use: tabs point at the editors and the content store, editors
        // were opened on the base's store, and the content store holds the base's client. Clearing
        // in another order would leave a live object with a dangling pointer.
        tabs.clear();
        editors.clear();
        content.reset();
        SettingsTabTest::TearDown();
    }

    // An editor on the event, which first loses its demo attract screen and
    // clips, so each test starts from none.
    Tab* openLoaded(const QString& serverID, const QString& boothType = QStringLiteral("iPad"), bool clean = true) {
        // The reset goes straight to the service before the editor opens, so the editor's first
        // load already sees an event with no screen and no clips. Pass false for `clean` to look
        // at what an earlier editor has saved; otherwise this request would wipe the very state
        // under test.
        if (clean) {
            const auto response = service->send(
                "PATCH", QStringLiteral("device/events/") + serverID,
                R"({"attractScreenId":null,"vaBeforeCountdownClips":[],"vaProcessingClips":[],"vaAfterCaptureClips":[]})", token);
            // EXPECT rather than ASSERT here and below, because googletest's fatal assertions need
            // a function that returns void and this one returns the tab.
            EXPECT_EQ(response.status, 200) << response.body.toStdString();
        }
        EventSettingsTiming timing;
        timing.tabs = shortTiming();
        editors.push_back(std::make_unique<EventSettingsViewModel>(timing));
        EventSettingsViewModel* editor = editors.back().get();
        BoothEvent event = eventFor(serverID, boothType);
        event.captureModes = {CaptureMode::photo};
        editor->open(store.get(), event, {});
        editor->selectTab(SettingsTab::interface);
        editor->shown();
        tabs.push_back(std::make_unique<Tab>());
        Tab* tab = tabs.back().get();
        // Both the content store and the editor are in place before the wait below, so the caller
        // gets a tab that has finished loading and can be used at once.
        tab->setContentStore(content.get());
        tab->setEditor(editor);
        EXPECT_TRUE(waitUntil([tab] { return !tab->controller()->loading(); }));
        // The condition is never true, so this is a plain pause of 50 ms after loading, and its
        // false result is ignored on purpose. settle() uses the same trick with 600 ms.
        waitUntil([] { return false; }, 50);
        return tab;
    }
    // Waits for the tab's saves to go quiet (longer than the autosave).
    void settle() { waitUntil([] { return false; }, 600); }
    // A missing key turns into an empty object here, so isEmpty() on the result means that the
    // service stores no screen for the event.
    QJsonObject attractOf(const QString& id) const { return serviceEvent(id).value(QStringLiteral("attractScreen")).toObject(); }
    // Creates the screen behind the tab's back and returns the service's record of it. Callers
    // read the id from that record, as they do not choose it themselves.
    QJsonObject makeScreen(const QJsonObject& body) {
        const auto response = service->send("POST", QStringLiteral("device/attract-screens"),
                                            QJsonDocument(body).toJson(QJsonDocument::Compact), token);
        EXPECT_EQ(response.status, 200) << response.body.toStdString();
        return response.json().value(QStringLiteral("attractScreen")).toObject();
    }
    // Counts over the whole access log, so a test takes a count beforehand and compares with it.
    // The path is matched in full, without the "/api/v1/" prefix in the argument: counting
    // "device/attract-screens" does not include longer paths that end in "/upload".
    int requestCount(const char* method, const QString& path) const {
        int count = 0;
        for (const auto& request : service->accessLog())
            if (request.method == QLatin1String(method) && request.path == QStringLiteral("/api/v1/") + path) ++count;
        return count;
    }
    // Uploads `path` and waits for the upload to end.
    static void upload(Tab* tab, const QString& path) {
        // A file refused at once never leaves the tab uploading, so the wait below ends
        // immediately and the caller can go on to check the error text. If the wait times out, the
        // ASSERT leaves this helper but not the calling test, which goes on to its own checks.
        tab->startUploadingAttractDesign(QUrl::fromLocalFile(path));
        ASSERT_TRUE(waitUntil([tab] { return !tab->attractUploading(); }, 20000));
    }

    std::unique_ptr<ContentStore> content;
    // Held through unique_ptr, so opening a second editor may move the vector's storage without
    // moving the tabs and editors themselves. Pointers that openLoaded() returned earlier
    // therefore stay valid until TearDown().
    std::vector<std::unique_ptr<EventSettingsViewModel>> editors;
    std::vector<std::unique_ptr<Tab>> tabs;
    // Removed with its contents when the fixture object is destroyed, after TearDown() has already
    // let go of the tabs that read from it.
    QTemporaryDir files;
};

TEST(AttractSectionRules, DelayAndIdleTextsAndTheLaunchFlag) {
    // Below 60 the seconds are shown as they are; from 60 on the text gives whole minutes, rounded
    // down. So 59 stays "59 sec", 60 turns into "1 min", and 119 is still "1 min" because 119 / 60
    // leaves 1.
    const struct {
        qint64 seconds;
        const char* text;
    } delays[] = {{5, "5 sec"}, {30, "30 sec"}, {55, "55 sec"}, {59, "59 sec"}, {60, "1 min"},
                  {65, "1 min"}, {90, "1 min"}, {119, "1 min"}, {120, "2 min"}, {300, "5 min"}};
    for (const auto& c : delays) EXPECT_EQ(Tab::attractDelayText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
    // The idle timeout has no minute form: 120 stays "120 sec" here, while the same number as a
    // delay reads "2 min".
    EXPECT_EQ(Tab::idleTimeoutText(120), QStringLiteral("120 sec"));
    EXPECT_EQ(Tab::idleTimeoutText(10), QStringLiteral("10 sec"));

    // The flag counts only as a whole argument with its leading dash, and other arguments may
    // follow it. A longer word that merely begins with it, or the word without the dash, does not
    // open the menu.
    EXPECT_TRUE(Tab::menuStartsOpen({"vorquillane", "-uiPreviewMenusOpen"}));
    EXPECT_TRUE(Tab::menuStartsOpen({"vorquillane", "-uiPreviewMenusOpen", "-serviceOrigin", "x"}));
    EXPECT_FALSE(Tab::menuStartsOpen({"vorquillane"}));
    EXPECT_FALSE(Tab::menuStartsOpen({"vorquillane", "-uiPreviewMenusOpenX"}));
    EXPECT_FALSE(Tab::menuStartsOpen({"vorquillane", "uiPreviewMenusOpen"}));
}

TEST(AttractSectionRules, OrientationsOfTheChooserAndOfUploads) {
    const struct {
        const char* form;
        const char* chooser;
        Tab::DesignCanvas canvas;
    } cases[] = {
        {"portrait", "portrait", {"portrait", 1024, 1366}},
        {"landscape", "landscape", {"landscape", 1366, 1024}},
        // Anything else: the chooser lists landscape, an upload is portrait.
        {"upside", "landscape", {"portrait", 1024, 1366}},
        {"Portrait", "landscape", {"portrait", 1024, 1366}},
        {"", "landscape", {"portrait", 1024, 1366}},
    };
    // The two functions treat an unknown form differently, so each row lists both results. The
    // match is case sensitive: "Portrait" is unknown, which gives the landscape list but the 1024
    // x 1366 portrait canvas.
    for (const auto& c : cases) {
        EXPECT_EQ(Tab::chooserOrientation(QString::fromLatin1(c.form)), QString::fromLatin1(c.chooser)) << c.form;
        EXPECT_EQ(Tab::uploadCanvas(QString::fromLatin1(c.form)), c.canvas) << c.form;
    }
}

TEST(AttractSectionRules, OwnScreensByOrientationSquareAsPortraitAndOncePerVideo) {
    const QString v1 = QStringLiteral("https://x.test/media/a.mp4");
    const QString v2 = QStringLiteral("file:///tmp/b.mp4");
    // The list mixes two shared videos, a square and two plain screens, so that filtering by
    // orientation and dropping repeated videos can be told apart in the results below.
    const QList<RemoteAttractScreen> screens = {
        screen("tall", 1080, 1920, v1), screen("square", 800, 800), screen("wide", 1920, 1080, v2),
        screen("tallAgain", 1024, 1366, v1), screen("plainA", 1024, 1366), screen("plainB", 1024, 1366),
        screen("wideAgain", 1366, 1024, v2), screen("flat", 2, 1)};
    // A screen is portrait when its height is at least its width, so 800 x 800 is listed here and
    // not under landscape. This step does not drop repeats: "tall" and "tallAgain" share a video
    // and both remain.
    EXPECT_EQ(idsOf(Tab::screensOfOrientation(screens, QStringLiteral("portrait"))),
              QStringList({"tall", "square", "tallAgain", "plainA", "plainB"}));
    EXPECT_EQ(idsOf(Tab::screensOfOrientation(screens, QStringLiteral("landscape"))),
              QStringList({"wide", "wideAgain", "flat"}));
    // The first screen with a given video wins and the order is kept. "tallAgain" goes because
    // "tall" came earlier with the same address, and "wideAgain" goes because of "wide". Screens
    // without a video are told apart by id, so "plainA" and "plainB" both stay although they have
    // the same size.
    EXPECT_EQ(idsOf(Tab::uniqueByVideo(screens)), QStringList({"tall", "square", "wide", "plainA", "plainB", "flat"}));
    // A video address equal to another screen's id is still another key.
    EXPECT_EQ(idsOf(Tab::uniqueByVideo({screen("x", 1, 2, QStringLiteral("y")), screen("y", 1, 2)})),
              QStringList({"x", "y"}));

    // Both rules applied together: the five portrait screens lose "tallAgain", which leaves four.
    // An entry's id is the screen's id with "mine-" in front, so code that needs the screen's own
    // id must not take it from here.
    const QList<LibraryPickerEntry> portrait = Tab::ownAttractEntries(screens, QStringLiteral("portrait"));
    QStringList entryIds;
    for (const LibraryPickerEntry& entry : portrait) {
        EXPECT_TRUE(entry.mine);
        entryIds.append(entry.id);
    }
    EXPECT_EQ(entryIds, QStringList({"mine-tall", "mine-square", "mine-plainA", "mine-plainB"}));
}

TEST(AttractSectionRules, DesignTypesByExtensionAndNames) {
    const struct {
        const char* file;
        const char* mime;
        bool video;
    } cases[] = {
        {"clip.mp4", "video/mp4", true},
        {"clip.MOV", "video/quicktime", true},
        {"clip.m4v", "video/mp4", true},
        {"clip.webm", "video/webm", true},
        {"still.png", "image/png", false},
        {"still.jpg", "image/jpeg", false},
        {"still.JPEG", "image/jpeg", false},
        {"notes.zzqq", "image/png", false},
        {"no-extension", "image/png", false},
    };
    // The type comes from the extension alone, in any letter case, and the file need not exist. An
    // unknown or missing extension falls back to a PNG still, so wrong content is not noticed at
    // this step.
    for (const auto& c : cases) {
        const Tab::DesignType type = Tab::designType(QString::fromLatin1(c.file));
        EXPECT_EQ(type.mimeType, QString::fromLatin1(c.mime)) << c.file;
        EXPECT_EQ(type.video, c.video) << c.file;
    }
    // Only the last extension is cut, so earlier dots stay in the name. Folders are dropped first,
    // which keeps the dot in "dir.d" from being taken for an extension. A leading dot does not
    // start an extension either, since cutting there would leave an empty name.
    EXPECT_EQ(Tab::designName(QStringLiteral("Spring Party.final.mov")), QStringLiteral("Spring Party.final"));
    EXPECT_EQ(Tab::designName(QStringLiteral("/tmp/dir.d/Poster.png")), QStringLiteral("Poster"));
    EXPECT_EQ(Tab::designName(QStringLiteral("README")), QStringLiteral("README"));
    EXPECT_EQ(Tab::designName(QStringLiteral(".hidden")), QStringLiteral(".hidden"));
}

TEST(VaClipIdList, DropsAndAppendsRowByRowAndResetsOtherwise) {
    VaClipIdListModel model;
    // Watches the model's signals and row counts during each change and aborts the run on a breach
    // of the item model contract, which the signal counts below would not show.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The steps build on each other: each starts from the ids the step before left. Going from "a"
    // to "a,b,c" is one insert of two rows, while going from "x,d" to nothing is two removes, one
    // per row. "c,d" to "d,c" and "d,c" to "x,d" cannot be reached by dropping rows and then
    // appending at the end, so the model resets.
    const struct {
        QStringList ids;
        int inserts, removes, resets;
    } steps[] = {
        {{"a"}, 1, 0, 0},
        {{"a", "b", "c"}, 1, 0, 0},
        {{"a", "c"}, 0, 1, 0},
        {{"c"}, 0, 1, 0},
        {{"c", "d"}, 1, 0, 0},
        {{"c", "d"}, 0, 0, 0},
        {{"d", "c"}, 0, 0, 1},
        {{"x", "d"}, 0, 0, 1},
        {{}, 0, 2, 0},
    };
    for (const auto& step : steps) {
        // The expected counts are per step, so the signals recorded during the previous step have
        // to go first.
        inserted.clear();
        removed.clear();
        reset.clear();
        model.setIds(step.ids);
        EXPECT_EQ(model.ids(), step.ids);
        EXPECT_EQ(inserted.size(), step.inserts) << step.ids.join(',').toStdString();
        EXPECT_EQ(removed.size(), step.removes) << step.ids.join(',').toStdString();
        EXPECT_EQ(reset.size(), step.resets) << step.ids.join(',').toStdString();
    }
}

TEST_F(AttractSectionTest, SlidersTruncateAndTheShowOnValuesGoAsTheyAre) {
    Tab* tab = openLoaded(QStringLiteral("demo-ipad"));
    // The sliders hand over fractions, and the body stores whole seconds cut off towards zero:
    // 37.9 becomes 37 and 10.99 becomes 10, where rounding would give 38 and 11.
    tab->setAttractDelay(37.9);
    tab->setIdleTimeout(10.99);
    EXPECT_EQ(tab->body().attractScreenDelaySeconds, 37);
    EXPECT_EQ(tab->body().idleTimeoutSeconds, 10);
    EXPECT_EQ(tab->attractDelayText(), QStringLiteral("37 sec"));
    tab->setAttractDelay(300);
    EXPECT_EQ(tab->attractDelayText(), QStringLiteral("5 min"));
    QStringList values;
    for (const QVariant& option : Tab::attractShowOnOptions()) values.append(option.toMap().value("value").toString());
    // The comparison also fixes the order of the options, since the list is gathered in the order
    // in which they are offered.
    EXPECT_EQ(values, QStringList({"all", "captureStations", "shareStations"}));
}

TEST_F(AttractSectionTest, AssigningSavesAtOnceAndRemovingSendsNullAndKeepsTheHostFlag) {
    Tab* tab = openLoaded(QStringLiteral("demo-ipad"));
    // Picking looks the id up among the loaded screens, so the load must be finished first. The
    // check after it keeps an empty account from looking like a failed pick.
    awaitTask(tab->loadAttractScreens());
    ASSERT_FALSE(tab->attractScreens().isEmpty());
    // The host is switched on first, so that the assignment below has something to switch off.
    // Settling then lets this edit's own save finish, or it could be counted as the save that the
    // assignment causes.
    tab->controller()->setField(QStringLiteral("virtualAttendantEnabled"), true);
    settle();
    const int before = patchCount(QStringLiteral("device/events/demo-ipad"));

    tab->openAttractPicker();
    tab->pickOwnAttract(QStringLiteral("attract_welcome"));
    EXPECT_FALSE(tab->attractPickerOpen());
    EXPECT_TRUE(tab->hasSelectedAttract());
    EXPECT_EQ(tab->selectedAttractName(), QStringLiteral("Welcome"));
    EXPECT_EQ(tab->selectedAttractCardWidth(), 190);
    // A screen and the host exclude each other: assigning one turns the host flag off in the same
    // edit, so both changes reach the service.
    EXPECT_FALSE(tab->body().virtualAttendantEnabled);
    // Saved at once, then once more by the autosave.
    ASSERT_TRUE(waitUntil([&] { return patchCount(QStringLiteral("device/events/demo-ipad")) > before; }, 1000));
    settle();
    EXPECT_EQ(attractOf(QStringLiteral("demo-ipad")).value(QStringLiteral("id")).toString(), QStringLiteral("attract_welcome"));
    EXPECT_FALSE(serviceEvent(QStringLiteral("demo-ipad")).value(QStringLiteral("virtualAttendantEnabled")).toBool());

    // Removing: the id goes as null, the host flag stays as it is.
    tab->controller()->setField(QStringLiteral("virtualAttendantEnabled"), true);
    tab->removeAttractScreen();
    EXPECT_FALSE(tab->hasSelectedAttract());
    EXPECT_TRUE(tab->body().virtualAttendantEnabled);
    // isNull() is true for a key that is present with null, but false for a key that is left out.
    // The check therefore proves that the removal is really written into the request.
    EXPECT_TRUE(tab->body().toJson().value(QStringLiteral("attractScreenId")).isNull());
    settle();
    // Once cleared, the service leaves the whole key out of the event instead of returning null,
    // so the test asks for its absence.
    EXPECT_FALSE(serviceEvent(QStringLiteral("demo-ipad")).contains(QStringLiteral("attractScreen")));
    // An id that is none of the account's screens picks nothing, and the sheet closes.
    tab->openAttractPicker();
    tab->pickOwnAttract(QStringLiteral("nope"));
    EXPECT_FALSE(tab->hasSelectedAttract());
    EXPECT_FALSE(tab->attractPickerOpen());
}

TEST_F(AttractSectionTest, TurningTheHostOnClearsTheScreenAndReloadKeepsItCleared) {
    Tab* tab = openLoaded(QStringLiteral("demo-ipad"));
    awaitTask(tab->loadAttractScreens());
    tab->pickOwnAttract(QStringLiteral("attract_welcome"));
    settle();
    // Makes sure that the service has the screen first. Without this, the later check that it is
    // gone would pass even if it had never been stored.
    ASSERT_FALSE(attractOf(QStringLiteral("demo-ipad")).isEmpty());

    tab->setDigitalHostEnabled(true);
    EXPECT_FALSE(tab->hasSelectedAttract());
    // The body holds the absent screen as an empty optional, and toJson() writes that as an
    // explicit null, the same form that removing a screen by hand produces.
    EXPECT_FALSE(tab->body().attractScreenId.has_value());
    EXPECT_TRUE(tab->body().toJson().value(QStringLiteral("attractScreenId")).isNull());
    settle();
    const QJsonObject event = serviceEvent(QStringLiteral("demo-ipad"));
    EXPECT_FALSE(event.contains(QStringLiteral("attractScreen")));
    EXPECT_TRUE(event.value(QStringLiteral("virtualAttendantEnabled")).toBool());
    // Off again brings nothing back.
    tab->setDigitalHostEnabled(false);
    // The exclusion works in one direction at a time: turning the host on drops the screen for
    // good, and nothing remembers it for when the host goes off.
    EXPECT_FALSE(tab->hasSelectedAttract());
    // A fresh editor on the event loads it without a screen.
    Tab* again = openLoaded(QStringLiteral("demo-ipad"), QStringLiteral("iPad"), false);
    EXPECT_FALSE(again->hasSelectedAttract());
}

TEST_F(AttractSectionTest, TheStandInRefusesAnUnknownScreenAndTakesNull) {
    // Talks to the service without any tab, to pin down the answers that the other tests here rely
    // on. An unknown id and a value of the wrong type are both turned down with 422.
    const auto unknown = service->send("PATCH", QStringLiteral("device/events/demo-ipad"),
                                       R"({"attractScreenId":"no-such-screen"})", token);
    EXPECT_EQ(unknown.status, 422);
    EXPECT_FALSE(unknown.json().value(QStringLiteral("error")).toString().isEmpty());
    const auto wrongKind = service->send("PATCH", QStringLiteral("device/events/demo-ipad"), R"({"attractScreenId":5})", token);
    EXPECT_EQ(wrongKind.status, 422);
    const auto assigned = service->send("PATCH", QStringLiteral("device/events/demo-ipad"),
                                        R"({"attractScreenId":"attract_welcome"})", token);
    ASSERT_EQ(assigned.status, 200);
    // The id is sent as "attractScreenId", but the event comes back with the whole screen under
    // "attractScreen" and without the id key. That is why attractOf() reads the object.
    EXPECT_EQ(attractOf(QStringLiteral("demo-ipad")).value(QStringLiteral("name")).toString(), QStringLiteral("Welcome"));
    EXPECT_FALSE(serviceEvent(QStringLiteral("demo-ipad")).contains(QStringLiteral("attractScreenId")));
    const auto cleared = service->send("PATCH", QStringLiteral("device/events/demo-ipad"), R"({"attractScreenId":null})", token);
    ASSERT_EQ(cleared.status, 200);
    EXPECT_FALSE(serviceEvent(QStringLiteral("demo-ipad")).contains(QStringLiteral("attractScreen")));
}

TEST_F(AttractSectionTest, TheChooserListsEachVideoOnceAndSquaresOnlyInPortrait) {
    // The two screens with one video address are created before the tab loads its list, so both
    // are in the account and the chooser has to leave one out.
    const QJsonObject first = makeScreen({{"name", "First"}, {"orientation", "portrait"}, {"width", 1080}, {"height", 1920},
                                          {"backgroundVideoUrl", "https://x.test/same.mp4"}});
    makeScreen({{"name", "Second"}, {"orientation", "portrait"}, {"width", 1080}, {"height", 1920},
                {"backgroundVideoUrl", "https://x.test/same.mp4"}});
    const QJsonObject square = makeScreen({{"name", "Square"}, {"orientation", "portrait"}, {"width", 900}, {"height", 900}});
    Tab* tab = openLoaded(QStringLiteral("demo-ipad"));
    awaitTask(tab->loadAttractScreens());
    auto mineIds = [tab] {
        QStringList ids;
        // The entry's own id carries the "mine-" prefix, so the real screen id is read from its
        // first variant. value(0) returns a default variant for an empty list, where indexing
        // would be out of range.
        for (const LibraryPickerEntry& entry : tab->ownAttractEntries()) ids.append(entry.variants.value(0).id);
        return ids;
    };
    // The entries are asked for again after each change of orientation, so one load of the
    // account's screens serves both the portrait and the landscape check.
    tab->setOrientation(QStringLiteral("portrait"));
    const QStringList portrait = mineIds();
    EXPECT_TRUE(portrait.contains(square.value("id").toString()));
    EXPECT_EQ(portrait.count(first.value("id").toString()) + portrait.count(QStringLiteral("x")), 1);
    // Counts over all the account's screens and not only the listed ones: without the rule both
    // screens with this address would be in the chooser and the sum would be 2.
    int sameVideo = 0;
    for (const RemoteAttractScreen& s : tab->attractScreens())
        if (s.backgroundVideoUrl == QStringLiteral("https://x.test/same.mp4") && portrait.contains(s.id)) ++sameVideo;
    EXPECT_EQ(sameVideo, 1);
    tab->setOrientation(QStringLiteral("landscape"));
    EXPECT_FALSE(mineIds().contains(square.value("id").toString()));
}

TEST_F(AttractSectionTest, AnAdoptedDesignComesFirstIsAssignedAndClosesTheChooser) {
    Tab* tab = openLoaded(QStringLiteral("demo-ipad"));
    tab->setOrientation(QStringLiteral("portrait"));
    tab->chooseTemplate();
    EXPECT_TRUE(tab->attractPickerOpen());
    // The sheet loads the library as it shows.
    LibraryPickerSheetModel* picker = tab->attractPicker();
    // There is no view in this test, so the call that the sheet makes when it shows is made by
    // hand. It brings in the library and also the account's own screens, and the wait below needs
    // both.
    picker->appear();
    ASSERT_TRUE(waitUntil([&] { return !picker->loading() && !tab->attractScreens().isEmpty(); }));
    EXPECT_FALSE(picker->failed()) << tab->attractLibraryError().toStdString();
    // A library entry groups variants, and it is a variant's id that pickAttractVariant() takes.
    // The search therefore goes through the variants of every entry.
    bool listed = false;
    for (const LibraryPickerEntry& entry : tab->attractLibraryEntries())
        for (const LibraryPickerVariant& variant : entry.variants)
            listed = listed || variant.id == QLatin1String("var_confetti_portrait");
    EXPECT_TRUE(listed);

    // A design the library does not have: the sentence, the chooser stays.
    tab->pickAttractVariant(QStringLiteral("var_missing"));
    ASSERT_TRUE(waitUntil([tab] { return !tab->attractBusy(); }));
    EXPECT_EQ(tab->attractErrorText(), QStringLiteral("Couldn't add this attract screen. Try again."));
    // The failure is shown inside the sheet, which is still open, so the picker must carry the
    // same sentence as the tab.
    EXPECT_EQ(picker->errorText(), tab->attractErrorText());
    EXPECT_TRUE(tab->attractPickerOpen());
    EXPECT_FALSE(tab->hasSelectedAttract());

    tab->pickAttractVariant(QStringLiteral("var_confetti_portrait"));
    // Checked straight after the call, before any waiting: the busy state is set at once, so the
    // wait that follows cannot end before the adoption has begun.
    EXPECT_TRUE(tab->attractBusy());
    ASSERT_TRUE(waitUntil([tab] { return !tab->attractBusy(); }));
    ASSERT_TRUE(tab->hasSelectedAttract());
    // The adopted design becomes a screen of the account and is put at the front of the list. The
    // next check ties the selection to that same record by id.
    EXPECT_EQ(tab->attractScreens().first().name, QStringLiteral("Confetti"));
    EXPECT_EQ(tab->selectedAttractScreen()->id, tab->attractScreens().first().id);
    EXPECT_FALSE(tab->attractPickerOpen());
    EXPECT_FALSE(tab->selectedAttractVideoUrl().isEmpty());
    settle();
    EXPECT_EQ(attractOf(QStringLiteral("demo-ipad")).value(QStringLiteral("id")).toString(), tab->attractScreens().first().id);
    // Choosing again clears the sentence.
    tab->chooseTemplate();
    EXPECT_TRUE(tab->attractErrorText().isEmpty());
}

TEST_F(AttractSectionTest, UploadedDesignsTakeTheirCanvasTypeAndNameAndAreAssigned) {
    // Two dots in the name, to show that the uploaded design keeps "Spring Party.final" and loses
    // just the last extension.
    const QString png = files.filePath(QStringLiteral("Spring Party.final.png"));
    {
        // The inner block closes the file at its end, which writes out buffered bytes before the
        // upload opens it by path.
        QFile file(png);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Fixtures::pngBytes(QSize(16, 16), Qt::blue));
    }
    const QString movie = files.filePath(QStringLiteral("Intro loop.mp4"));
    ASSERT_TRUE(TestMovies::make(movie, {.frames = 8, .size = {160, 120}}));

    Tab* tab = openLoaded(QStringLiteral("demo-ipad"));
    // The stored size is that of the canvas for the orientation and not of the file: the 16 x 16
    // picture becomes a 1024 x 1366 screen. "upside" is an unknown form, so it gets the portrait
    // canvas as well.
    const struct {
        const char* orientation;
        QString path;
        const char* name;
        qint64 width, height;
        bool video;
    } cases[] = {
        {"portrait", png, "Spring Party.final", 1024, 1366, false},
        {"landscape", movie, "Intro loop", 1366, 1024, true},
        {"upside", png, "Spring Party.final", 1024, 1366, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        tab->setOrientation(QString::fromLatin1(c.orientation));
        upload(tab, c.path);
        EXPECT_TRUE(tab->attractErrorText().isEmpty()) << tab->attractErrorText().toStdString();
        ASSERT_TRUE(tab->hasSelectedAttract());
        // A copy, so that the comparison with the service after settling uses the screen as it was
        // when the upload ended.
        const RemoteAttractScreen chosen = *tab->selectedAttractScreen();
        EXPECT_EQ(chosen.name, QString::fromUtf8(c.name));
        EXPECT_EQ(chosen.width, c.width);
        EXPECT_EQ(chosen.height, c.height);
        // A movie becomes the screen's background video. A still leaves that address unset and
        // goes in as a single image element as wide as the canvas and at opacity 100.
        EXPECT_EQ(chosen.backgroundVideoUrl.has_value(), c.video);
        if (!c.video) {
            // Fatal, because the lines below index the first element.
            ASSERT_EQ(chosen.elements.size(), 1);
            EXPECT_EQ(chosen.elements[0].kind, QStringLiteral("image"));
            EXPECT_EQ(chosen.elements[0].opacity, 100);
            EXPECT_EQ(chosen.elements[0].w, c.width);
            EXPECT_TRUE(chosen.elements[0].id.startsWith(QStringLiteral("img-")));
            EXPECT_FALSE(tab->selectedAttractImageUrl().isEmpty());
        } else {
            EXPECT_FALSE(tab->selectedAttractVideoUrl().isEmpty());
        }
        settle();
        EXPECT_EQ(attractOf(QStringLiteral("demo-ipad")).value(QStringLiteral("id")).toString(), chosen.id);
    }
    // The movie went up as a stream under its type.
    bool sentAsMovie = false;
    for (const auto& request : service->accessLog())
        if (request.path.endsWith(QLatin1String("/upload")) && request.contentType == QLatin1String("video/mp4")) sentAsMovie = true;
    EXPECT_TRUE(sentAsMovie);
}

TEST_F(AttractSectionTest, FilesThatCannotBeReadOrAreRefusedAssignNothing) {
    Tab* tab = openLoaded(QStringLiteral("demo-ipad"));
    // Taken after the tab has loaded. As long as this number does not grow, no screen record has
    // been created on the service for a file that the tab turned down itself.
    const int creates = requestCount("POST", QStringLiteral("device/attract-screens"));

    // Unreadable: a missing file and a folder. Nothing is created.
    upload(tab, files.filePath(QStringLiteral("missing.png")));
    EXPECT_EQ(tab->attractErrorText(), QStringLiteral("Couldn't read that file."));
    upload(tab, files.path());
    EXPECT_EQ(tab->attractErrorText(), QStringLiteral("Couldn't read that file."));
    EXPECT_EQ(requestCount("POST", QStringLiteral("device/attract-screens")), creates);

    // Refused before anything is sent: an empty file, and a 1 GB movie over
    // the service's 100 MB (sparse, so it costs no disk).
    const QString text = files.filePath(QStringLiteral("notes.png"));
    const QString empty = files.filePath(QStringLiteral("empty.mp4"));
    const QString huge = files.filePath(QStringLiteral("huge.mov"));
    {
        QFile t(text);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("just some words, not a picture\n");
        // Opened for writing and never written to, which leaves a file of zero bytes.
        QFile e(empty);
        ASSERT_TRUE(e.open(QIODevice::WriteOnly));
        QFile h(huge);
        ASSERT_TRUE(h.open(QIODevice::WriteOnly));
        // 1024 * 1024 * 1024 is 1,073,741,824 bytes, far above the limit of 100 MB. The LL keeps
        // the product in 64 bits, as resize() takes a 64-bit size.
        ASSERT_TRUE(h.resize(1024LL * 1024 * 1024));
    }
    const struct {
        QString path;
        QString sentence;
    } refusals[] = {
        {empty, QStringLiteral("That file is empty.")},
        {huge, QStringLiteral("That file is too big (over 100 MB).")},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.path.toStdString());
        // Calls the tab directly instead of the upload() helper. The helper waits for the end of
        // an upload and would hide a refusal that came late, while here the state must be final as
        // soon as the call returns.
        tab->startUploadingAttractDesign(QUrl::fromLocalFile(c.path));
        EXPECT_FALSE(tab->attractUploading()) << "refused at once";
        EXPECT_EQ(tab->attractErrorText(), c.sentence);
    }
    EXPECT_EQ(requestCount("POST", QStringLiteral("device/attract-screens")), creates);

    // Readable but refused by the service: text named .png.
    upload(tab, text);
    EXPECT_EQ(tab->attractErrorText(), QStringLiteral("Upload failed. Try again."));
    EXPECT_FALSE(tab->hasSelectedAttract());
    EXPECT_FALSE(tab->attractUploading());
    settle();
    EXPECT_FALSE(serviceEvent(QStringLiteral("demo-ipad")).contains(QStringLiteral("attractScreen")));
    // The file the service turned down holds 31 bytes, so an entry of 100 bytes or more would mean
    // that some other content had been sent. The status 415 says that the type of the content was
    // refused.
    for (const auto& request : service->accessLog()) {
        if (!request.path.endsWith(QLatin1String("/upload"))) continue;
        EXPECT_EQ(request.status, 415);
        EXPECT_LT(request.size, 100) << "only the text went out";
    }
}

TEST_F(AttractSectionTest, WhileUploadingTheMenuSaysSoAndWillNotOpen) {
    Tab* tab = openLoaded(QStringLiteral("demo-ipad"));
    const QString png = files.filePath(QStringLiteral("a.png"));
    {
        QFile file(png);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Fixtures::pngBytes(QSize(16, 16), Qt::blue));
    }
    EXPECT_EQ(tab->attractMenuTitle(), QStringLiteral("Add attract screen"));
    // The menu is opened first, so that the check below shows the upload closing it and not a menu
    // that was closed all along.
    tab->setAttractMenuOpen(true);
    tab->startUploadingAttractDesign(QUrl::fromLocalFile(png));
    EXPECT_TRUE(tab->attractUploading());
    EXPECT_FALSE(tab->attractMenuOpen());
    EXPECT_EQ(tab->attractMenuTitle(), QStringLiteral("Uploading…"));
    // Opening is ignored while the upload runs. This is tried before the wait below, so the upload
    // cannot have been waited out yet.
    tab->setAttractMenuOpen(true);
    EXPECT_FALSE(tab->attractMenuOpen());
    ASSERT_TRUE(waitUntil([tab] { return !tab->attractUploading(); }));
    EXPECT_TRUE(tab->hasSelectedAttract());
}

// Digital host.

TEST_F(AttractSectionTest, ClipSlotsAddRemoveRenumberAndKeepTheirFlags) {
    Tab* tab = openLoaded(QStringLiteral("demo-ipad"));
    const QString slot = QStringLiteral("processing");
    tab->setDigitalHostEnabled(true);
    EXPECT_TRUE(tab->vaClipIds(slot).isEmpty());
    // The random switch makes sense from two clips on, so it is hidden with none and with one, and
    // appears when the second is added.
    EXPECT_FALSE(tab->vaRandomShown(slot));
    const QString a = tab->addVaClip(slot);
    // 36 characters is the length of a UUID in text form without braces: 32 hex digits and 4
    // hyphens. The next line requires its letters to be upper case.
    EXPECT_EQ(a.size(), 36);
    EXPECT_EQ(a, a.toUpper());
    EXPECT_FALSE(tab->vaRandomShown(slot));
    const QString b = tab->addVaClip(slot);
    EXPECT_TRUE(tab->vaRandomShown(slot));
    tab->setVaRandomize(slot, true);
    const QString c = tab->addVaClip(slot);
    // A new clip goes as {id} alone.
    const QJsonArray sent = tab->body().toJson().value(QStringLiteral("vaProcessingClips")).toArray();
    ASSERT_EQ(sent.size(), 3);
    // Compares the whole object, so an extra key for a missing video or audio, even with null,
    // would fail here.
    EXPECT_EQ(sent[2].toObject(), QJsonObject({{"id", c}}));

    // Taking out the middle clip shows that titles follow the position and not the clip: the last
    // one was third and now reads "Clip 2". The id of the removed clip gives an empty title.
    tab->removeVaClip(slot, b);
    EXPECT_EQ(tab->vaClipIds(slot), QStringList({a, c}));
    EXPECT_EQ(tab->vaClipTitle(slot, a), QStringLiteral("Clip 1"));
    EXPECT_EQ(tab->vaClipTitle(slot, c), QStringLiteral("Clip 2"));
    EXPECT_EQ(tab->vaClipTitle(slot, b), QString());
    tab->removeVaClip(slot, c);
    // With one clip left the switch is hidden again, but its value is kept. Hiding must not reset
    // it, and the value also reaches the service further down.
    EXPECT_FALSE(tab->vaRandomShown(slot));
    EXPECT_TRUE(tab->vaRandomize(slot));
    // Other slots are untouched; the id lists follow.
    EXPECT_TRUE(tab->vaClipIds(QStringLiteral("beforeCountdown")).isEmpty());
    EXPECT_EQ(tab->vaClipIdLists().value(slot).toStringList(), QStringList({a}));

    // Off keeps everything in the body, and it is sent.
    tab->setDigitalHostEnabled(false);
    // Turning the host off changes the flag alone. The clips and their random setting are still
    // saved with it, so they are there when the host is turned on again.
    settle();
    const QJsonObject event = serviceEvent(QStringLiteral("demo-ipad"));
    EXPECT_FALSE(event.value(QStringLiteral("virtualAttendantEnabled")).toBool());
    EXPECT_EQ(event.value(QStringLiteral("vaProcessingClips")).toArray(), QJsonArray({QJsonObject({{"id", a}})}));
    EXPECT_TRUE(event.value(QStringLiteral("vaProcessingRandomize")).toBool());
    // Two clips may share a video; identity is the id.
    EXPECT_EQ(Tab::vaSlots(), QStringList({"beforeCountdown", "processing", "afterCapture"}));
    EXPECT_EQ(Tab::vaSlotTitle(QStringLiteral("afterCapture")), QStringLiteral("After Capture"));
}

TEST_F(AttractSectionTest, TheClipIdListsFollowEveryNewClipListAndNoOtherEdit) {
    Tab* tab = openLoaded(QStringLiteral("demo-ipad"));
    const QString slot = QStringLiteral("processing");
    const QString a = tab->addVaClip(slot);
    // The test reaches the form behind the tab to play a load from the service without sending a
    // request. The cast returns null for another kind of form, hence the check after it.
    auto* form = dynamic_cast<InterfaceSettingsForm*>(tab->controller()->form());
    ASSERT_NE(form, nullptr);
    auto* afterCapture = qobject_cast<VaClipIdListModel*>(tab->vaClipList(QStringLiteral("afterCapture")));
    ASSERT_NE(afterCapture, nullptr);
    // Created after the first clip was added, so that change is not counted and the count starts
    // from 0.
    QSignalSpy told(tab, &Tab::vaClipIdsChanged);

    // Keystrokes elsewhere in the body leave the lists alone.
    ASSERT_TRUE(tab->setField(QStringLiteral("startTitle"), QStringLiteral("Hello")));
    ASSERT_TRUE(tab->setField(QStringLiteral("startTitle"), QStringLiteral("Hello there")));
    EXPECT_EQ(told.count(), 0);

    // A load that brings other clips replaces them, in every slot.
    RemoteVaClip other;
    other.id = QStringLiteral("C1");
    // Starts from the form's present value, so that the clip lists are all that differs in the
    // load.
    InterfaceSettingsUpdate loaded = form->value();
    loaded.vaProcessingClips = {other};
    // The same id twice in one slot: both rows must show, so the list may not treat the ids as
    // unique.
    loaded.vaAfterCaptureClips = {other, other};
    form->setLoadedValue(loaded);
    // Two slots change in this load, yet the signal comes once, as it speaks for the lists of all
    // slots together.
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(tab->vaClipIdLists().value(slot).toStringList(), QStringList({"C1"}));
    EXPECT_EQ(tab->vaClipIdLists().value(QStringLiteral("afterCapture")).toStringList(), QStringList({"C1", "C1"}));
    // This model was fetched before the load. A view keeps hold of it in the same way, so the load
    // has to update that object and not put a new one in its place.
    EXPECT_EQ(afterCapture->rowCount(), 2);

    // Lists built anew but equal to the shown ones change nothing shown.
    InterfaceSettingsUpdate rebuilt = loaded;
    rebuilt.startTitle = QStringLiteral("Reloaded");
    // A list built anew shares no storage with the one shown. The form must therefore compare the
    // contents: the changed title alone may not count as a change of the clips.
    rebuilt.vaProcessingClips = QList<RemoteVaClip>({other});
    form->setLoadedValue(rebuilt);
    EXPECT_EQ(told.count(), 1);

    // And an edit after the load still lands in the list.
    const QString b = tab->addVaClip(slot);
    EXPECT_EQ(told.count(), 2);
    EXPECT_EQ(tab->vaClipIdLists().value(slot).toStringList(), QStringList({"C1", b}));
    EXPECT_NE(a, b);
}

TEST_F(AttractSectionTest, AClipUploadLandsInItsOwnClipAndIsDroppedWhenTheClipIsGone) {
    const QString movie = files.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(TestMovies::make(movie, {.frames = 4, .size = {160, 120}}));
    Tab* tab = openLoaded(QStringLiteral("demo-ipad"));
    const QString slot = QStringLiteral("beforeCountdown");
    tab->setDigitalHostEnabled(true);
    const QString first = tab->addVaClip(slot);
    const QString second = tab->addVaClip(slot);
    const QString third = tab->addVaClip(slot);

    // The third clip's upload runs while the first is removed: it still
    // lands in the third clip, now second.
    QCoro::Task<void> third_up = tab->vaClipVideoActions(slot, third)->upload()(UploadBody::file(movie), QStringLiteral("video/mp4"),
                                                                                 QStringLiteral("clip.mp4"));
    tab->removeVaClip(slot, first);
    // The task can be moved but not copied, so it is handed over to the wait.
    awaitTask(std::move(third_up));
    EXPECT_FALSE(tab->vaClipVideoUrl(slot, third).isEmpty());
    EXPECT_TRUE(tab->vaClipVideoUrl(slot, second).isEmpty());

    // The second clip's upload runs while that clip is removed: dropped.
    QCoro::Task<void> second_up = tab->vaClipAudioActions(slot, second)->upload()(UploadBody::file(movie),
                                                                                   QStringLiteral("application/octet-stream"),
                                                                                   QStringLiteral("clip.mp4"));
    tab->removeVaClip(slot, second);
    awaitTask(std::move(second_up));
    const QList<RemoteVaClip> clips = tab->vaClips(slot);
    ASSERT_EQ(clips.size(), 1);
    EXPECT_EQ(clips[0].id, third);
    // The remaining clip keeps the video from the first upload and gets no audio, which shows that
    // the dropped upload did not spill over to it.
    EXPECT_FALSE(clips[0].audioUrl.has_value());
    settle();
    const QJsonArray stored = serviceEvent(QStringLiteral("demo-ipad")).value(QStringLiteral("vaBeforeCountdownClips")).toArray();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].toObject().value(QStringLiteral("id")).toString(), third);
    EXPECT_TRUE(stored[0].toObject().contains(QStringLiteral("videoUrl")));
}

TEST_F(AttractSectionTest, TheViewsPickFromTheChooserAndKeepClipCardsWhileOthersChange) {
    Tab* tab = openLoaded(QStringLiteral("demo-ipad"));
    tab->setOrientation(QStringLiteral("portrait"));
    // The section is chosen before the view is loaded, so the view comes up on it and starts the
    // loading that the test waits for below.
    tab->select(QStringLiteral("Attract Screen"));
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("EventInterfaceSettingsTab"),
                            {{QStringLiteral("editorModel"), QVariant::fromValue<QObject*>(tab->editor())},
                             {QStringLiteral("model"), QVariant::fromValue<QObject*>(tab)}},
                            1100, 1300, &error))
        << error.toStdString();
    auto* root = qobject_cast<QQuickItem*>(loader.object());
    ASSERT_TRUE(root);
    // The section loads the account's screens as it shows.
    ASSERT_TRUE(waitUntil([tab] { return !tab->attractScreens().isEmpty(); }));
    EXPECT_TRUE(loader.item(QStringLiteral("attractEmptyPlaceholder"))->isVisible());
    // The menu's first row, then the sheet's first card (the own screens
    // come first) and its pick.
    QQuickItem* pill = loader.item(QStringLiteral("pillMenuClickArea"));
    ASSERT_TRUE(pill);
    // The item's handler is called by name instead of sending a mouse event, so the test does not
    // depend on where the item lies in the window.
    QMetaObject::invokeMethod(pill, "action");
    ASSERT_TRUE(tab->attractMenuOpen());
    QList<QQuickItem*> rows = itemsNamed(root, QStringLiteral("pillMenuRow"));
    ASSERT_EQ(rows.size(), 3);
    QMetaObject::invokeMethod(rows.first(), "tap");
    ASSERT_TRUE(waitUntil([tab] { return tab->attractPickerOpen(); }));
    LibraryPickerSheetModel* picker = tab->attractPicker();
    // Waits for a row as well as for the end of loading, because the next step opens row 0 and
    // needs one to be there.
    ASSERT_TRUE(waitUntil([&] { return !picker->loading() && picker->shownModel()->rowCount() > 0; }));
    picker->open(0);
    picker->pick();
    ASSERT_TRUE(waitUntil([tab] { return tab->hasSelectedAttract(); }));
    EXPECT_FALSE(tab->attractPickerOpen());
    EXPECT_FALSE(loader.item(QStringLiteral("attractEmptyPlaceholder"))->isVisible());
    EXPECT_EQ(loader.item(QStringLiteral("attractCardName"))->property("text").toString(), tab->selectedAttractName());
    // The same 190 that selectedAttractCardWidth() gives for this screen, measured here on the
    // frame that is really laid out.
    EXPECT_EQ(loader.item(QStringLiteral("attractCardFrame"))->width(), 190);

    tab->select(QStringLiteral("Digital Host"));
    QCoreApplication::processEvents();
    // The host is off: the slots are hidden until it is on.
    EXPECT_EQ(loader.item(QStringLiteral("vaSlot_processing")), nullptr);
    tab->setDigitalHostEnabled(true);
    QCoreApplication::processEvents();
    QQuickItem* slot = loader.item(QStringLiteral("vaSlot_processing"));
    ASSERT_TRUE(slot);
    // Two clips are added because one alone would not bring up the random switch, and the later
    // removal needs a card that stays behind.
    QMetaObject::invokeMethod(itemNamed(slot, "vaAddClip"), "clicked");
    QMetaObject::invokeMethod(itemNamed(slot, "vaAddClip"), "clicked");
    QCoreApplication::processEvents();
    QList<QQuickItem*> cards = itemsNamed(slot, QStringLiteral("vaClipCard"));
    ASSERT_EQ(cards.size(), 2);
    EXPECT_TRUE(itemNamed(slot, "vaRandomSwitch")->isVisible());
    // A QPointer turns null when its object is deleted. If an edit rebuilt the cards, the
    // comparison below would fail cleanly, where a plain pointer might match a new card placed at
    // the old address.
    QPointer<QQuickItem> second(cards[1]);
    // Another field's edit keeps the cards.
    tab->setVaRandomize(QStringLiteral("processing"), true);
    tab->setAttractDelay(45);
    QCoreApplication::processEvents();
    EXPECT_EQ(itemsNamed(slot, QStringLiteral("vaClipCard")).value(1), second.data());
    QMetaObject::invokeMethod(itemNamed(cards[0], "vaClipRemove"), "clicked");
    // The card may outlive the click for a moment, so the test waits for the count to drop before
    // it fetches the cards again.
    ASSERT_TRUE(waitUntil([&] { return itemsNamed(slot, QStringLiteral("vaClipCard")).size() == 1; }));
    cards = itemsNamed(slot, QStringLiteral("vaClipCard"));
    ASSERT_EQ(cards.size(), 1);
    // The same object as before, moved up from second to first place. This depends on the id list
    // removing one row; a model reset would rebuild the cards and lose whatever state they hold.
    EXPECT_EQ(cards[0], second.data());
    EXPECT_EQ(itemNamed(cards[0], "vaClipTitle")->property("text").toString(), QStringLiteral("Clip 1"));
    EXPECT_FALSE(itemNamed(slot, "vaRandomSwitch")->isVisible());
    // The screen picked from the sheet earlier is gone because the host was turned on in between.
    EXPECT_FALSE(tab->hasSelectedAttract());
}

}  // namespace
