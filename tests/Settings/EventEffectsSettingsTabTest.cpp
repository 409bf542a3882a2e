// The effects and branding tabs' models inside a real settings editor,
// against the stand-in service with its demo filters, sticker sets and
// templates: the navigation switches and what they send (counted in the
// request log), the colour filters, sticker set and background removal
// cards, the glam pane, "Open template", the logo and the second body of a
// "Virtual" event.

#include "SettingsTabFixture.h"

#include "Core/ServiceOrigin.h"
#include "Media/ColorFilterProcessor.h"
#include "Media/RemoteImageCache.h"
#include "Media/RemoteLUTCache.h"
#include "Model/BoothSettings.h"
#include "Model/RemoteEvent.h"
#include "Service/ContentStore.h"
#include "Settings/EventBrandingSettingsTabModel.h"
#include "Settings/EventEffectsSettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"
#include "UI/MacNavItem.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QImage>
#include <QJsonDocument>

namespace {

// Catches the addresses that QDesktopServices would otherwise hand to a browser and collects them
// in `urls`. URL handlers belong to the whole process, so the object has to exist before the page
// is opened, and its destructor must unregister both schemes or later opens would be sent to a
// dead object.
class TemplatePageOpens : public QObject {
    Q_OBJECT
public:
    TemplatePageOpens() {
        // The handler is named by the string "open" and called through Qt's meta-object system, so
        // renaming the slot or dropping Q_OBJECT still compiles but no longer catches anything.
        for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~TemplatePageOpens() override {
        for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

// Makes a real 8 by 6 red picture in the given format, so that code which decodes the bytes
// accepts them. WEBP is written only if Qt's plugin for that format is installed.
QByteArray encoded(const char* format) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Keeps everything a test opens alive until TearDown. The open functions return raw pointers into
// these vectors, and because the vectors hold unique_ptrs, opening a second tab does not move the
// first.
class EffectsTabTest : public SettingsTabTest {
protected:
    void SetUp() override {
        SettingsTabTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the code
        // below would go on and build a content store for a test that is not going to run.
        if (IsSkipped()) return;
        content = std::make_unique<ContentStore>(ContentStore::Options{.client = client.get()});
    }
    void TearDown() override {
        // The order matters: tabs were given raw pointers to their editor and to the content
        // store, and the store was given a raw pointer to the client. Each goes before what it
        // points to, and the base class tears down its own parts last.
        effectsTabs.clear();
        brandingTabs.clear();
        editors.clear();
        content.reset();
        SettingsTabTest::TearDown();
    }

    EffectCardHost services() const {
        EffectCardHost host;
        host.content = content.get();
        // The pause before a waiting template change is sent. Tests that prove no further request
        // follows must wait clearly longer than these 150 ms; they use 400 or 500.
        host.backgroundSaveDelay = std::chrono::milliseconds(150);
        return host;
    }
    // Opens the event, picks the tab and reports the editor as shown, all before a tab model is
    // attached. The empty vector slot is never reused, so each call gives an independent editor on
    // the same store.
    EventSettingsViewModel* openEditor(const BoothEvent& event, SettingsTab tab) {
        EventSettingsTiming timing;
        timing.tabs = shortTiming();
        editors.push_back(std::make_unique<EventSettingsViewModel>(timing));
        EventSettingsViewModel* editor = editors.back().get();
        editor->open(store.get(), event, {});
        editor->selectTab(tab);
        editor->shown();
        return editor;
    }
    EventEffectsSettingsTabModel* openEffects(const BoothEvent& event) {
        EventSettingsViewModel* editor = openEditor(event, SettingsTab::effects);
        effectsTabs.push_back(std::make_unique<EventEffectsSettingsTabModel>());
        EventEffectsSettingsTabModel* tab = effectsTabs.back().get();
        // The services go in before the editor, so the tab already has its content store and save
        // delay when it is attached to the event.
        tab->setCardServices(services());
        tab->setEditor(editor);
        return tab;
    }
    EventBrandingSettingsTabModel* openBranding(const BoothEvent& event) {
        EventSettingsViewModel* editor = openEditor(event, SettingsTab::branding);
        brandingTabs.push_back(std::make_unique<EventBrandingSettingsTabModel>());
        EventBrandingSettingsTabModel* tab = brandingTabs.back().get();
        tab->setCardServices(services());
        tab->setEditor(editor);
        return tab;
    }
    // Loaded, and the switches' lists fetched.
    static bool ready(EventEffectsSettingsTabModel* tab) {
        // The second condition matters because `loading()` also ends after a failed load. An
        // account with no sticker sets would still count as ready, since only the presence of the
        // list is tested. The test with the stopped service therefore waits on `loading()` alone.
        return waitUntil([tab] { return !tab->controller()->loading() && tab->macStickerSets().has_value(); });
    }
    // No save pending or on its way, twice over a pause (a save's flags
    // clear while a later request of the tab may still be on its way).
    static bool idle(SettingsTabController* tab) {
        // Returns false if the tab never becomes quiet, so callers wrap it in ASSERT_TRUE. The
        // second wait after the 500 ms pause catches a save that began during it.
        const auto quiet = [tab] { return !tab->saving() && !tab->autosaveArmed(); };
        if (!waitUntil(quiet)) return false;
        runEventLoopFor(500);
        return waitUntil(quiet);
    }
    int requestCount(const QString& method, const QString& path) const {
        int count = 0;
        // The path is compared whole, so a request to an address below `path`, such as an upload,
        // is not counted. Callers pass the path without the "/api/v1/" prefix.
        for (const BoothServiceProcess::LoggedRequest& request : service->accessLog())
            if (request.method == method && request.path == QStringLiteral("/api/v1/") + path) ++count;
        return count;
    }
    // The keys of each PATCH of `path`, sorted.
    QList<QStringList> patchKeys(const QString& path) const {
        // Only the keys inside one request are sorted, so they can be compared with a literal
        // list. The requests keep the order given by `patches`, which the virtual event's test
        // relies on.
        QList<QStringList> keys;
        for (const auto& patch : patches(path)) keys.append(sorted(patch.keys));
        return keys;
    }

    // Members are destroyed in reverse order of declaration, so this order gives the same sequence
    // as TearDown: tabs, then editors, then the store.
    std::unique_ptr<ContentStore> content;
    std::vector<std::unique_ptr<EventSettingsViewModel>> editors;
    std::vector<std::unique_ptr<EventEffectsSettingsTabModel>> effectsTabs;
    std::vector<std::unique_ptr<EventBrandingSettingsTabModel>> brandingTabs;
};

const QString ipadPath = QStringLiteral("device/events/demo-ipad");

TEST_F(EffectsTabTest, LoadsTheDocumentIntoFourSwitchedSectionsAndSavesNothing) {
    EventEffectsSettingsTabModel* tab = openEffects(eventFor("demo-ipad", "iPad"));
    ASSERT_TRUE(ready(tab));
    const QStringList ids{"Color Filters", "Sticker Set", "Background Removal", "Glam Filter"};
    ASSERT_EQ(tab->navItemList().size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tab->navItemList().at(i)->itemId(), ids[i]);
        EXPECT_TRUE(tab->navItemList().at(i)->hasToggle());
        EXPECT_TRUE(tab->navItemList().at(i)->isOn()) << "the demo event has every effect on";
    }
    EXPECT_EQ(tab->body().filterIds.size(), 6);
    EXPECT_EQ(tab->body().stickerSetId, "ss_wedding_basics");
    EXPECT_EQ(tab->description(), "");
    // "Glam" is only part of an item's id, so the selection stays on the first section; the full
    // "Glam Filter" is needed to move it.
    tab->select("Glam");
    EXPECT_EQ(tab->activeSubTitle(), "Color Filters");
    tab->select("Glam Filter");
    EXPECT_EQ(tab->description(),
              "Skin smoothing, even tone and a soft glow on every face. Works in colour and in black & white.");
    EXPECT_EQ(tab->content(), "glam");
    // Gives an autosave wrongly started by the load time to reach the request log before a count
    // of zero is checked.
    runEventLoopFor(400);
    EXPECT_EQ(patchCount(ipadPath), 0) << "a load saves nothing";
    EXPECT_EQ(requestCount("GET", "device/filters"), 1);
    EXPECT_EQ(requestCount("GET", "device/sticker-sets"), 1);
}

TEST_F(EffectsTabTest, TheGlamSwitchSavesAtOnceAndThenOnceMoreAfterThePause) {
    EventEffectsSettingsTabModel* tab = openEffects(eventFor("demo-ipad", "iPad"));
    ASSERT_TRUE(ready(tab));
    tab->setToggle(EffectsSubSection::glam, false);
    tab->setToggle(EffectsSubSection::glam, true);
    ASSERT_TRUE(idle(tab->controller()));
    // A late fourth save would show up in this extra pause. The expected three are one for off,
    // one for on, and a single autosave shared by both changes.
    runEventLoopFor(400);
    const QList<QStringList> bodies = patchKeys(ipadPath);
    ASSERT_EQ(bodies.size(), 3) << "two immediate saves and one autosave";
    // After a good load each save carries the tab's whole event body, not just the changed key.
    // The failed-load test shows the other case.
    for (const QStringList& keys : bodies) EXPECT_EQ(keys, QStringList({"filterIds", "glamFilterEnabled", "stickerSetId"}));
    EXPECT_EQ(serviceEvent("demo-ipad").value("glamFilterEnabled"), true);
}

TEST_F(EffectsTabTest, StickersOffReachesTheServiceAndStayOffOnReopening) {
    EventEffectsSettingsTabModel* tab = openEffects(eventFor("demo-ipad", "iPad"));
    ASSERT_TRUE(ready(tab));
    tab->navItemList().at(1)->flip();
    EXPECT_FALSE(tab->body().stickerSetId.has_value());
    ASSERT_TRUE(idle(tab->controller()));
    // Off is expressed by leaving the key out, and the service's event then has no sticker set. A
    // missing key does not always clear it: in the failed-load test a body holding only the glam
    // key leaves the set in place.
    for (const QStringList& keys : patchKeys(ipadPath)) EXPECT_FALSE(keys.contains("stickerSetId")) << "never null";
    EXPECT_FALSE(serviceEvent("demo-ipad").contains("stickerSet"));
    EXPECT_EQ(serviceEvent("demo-ipad").value("filters").toArray().size(), 6) << "the filters stay";

    // A second tab loads the event afresh, so the switch being off here comes from what was saved
    // and not from the first tab's form.
    EventEffectsSettingsTabModel* again = openEffects(eventFor("demo-ipad", "iPad"));
    ASSERT_TRUE(ready(again));
    EXPECT_FALSE(again->navItemList().at(1)->isOn());
    // On again: the account's first set, as a record at the service.
    again->setToggle(EffectsSubSection::stickers, true);
    EXPECT_EQ(again->body().stickerSetId, "ss_wedding_basics");
    EXPECT_EQ(again->body().selectedStickerSet->stickers.size(), 9);
    ASSERT_TRUE(idle(again->controller()));
    EXPECT_EQ(serviceEvent("demo-ipad").value("stickerSet").toObject().value("id"), "ss_wedding_basics");
}

TEST_F(EffectsTabTest, AfterAFailedLoadASwitchSendsOnlyItsKey) {
    // The service is stopped before the tab opens so that the load itself fails. It is restarted
    // and addressed again before the switch, so the save can succeed while the form still lacks
    // the event's values.
    service->stop();
    EventEffectsSettingsTabModel* tab = openEffects(eventFor("demo-ipad", "iPad"));
    ASSERT_TRUE(waitUntil([tab] { return !tab->controller()->loading(); }));
    EXPECT_EQ(tab->controller()->errorText(), "Couldn't load effects settings.");
    ASSERT_TRUE(service->restart());
    pointAtService();
    tab->setToggle(EffectsSubSection::glam, false);
    ASSERT_TRUE(idle(tab->controller()));
    const QList<QStringList> sent = patchKeys(ipadPath);
    // Needed because the loop below would pass without checking anything if no request had been
    // sent.
    ASSERT_FALSE(sent.isEmpty());
    // The form never learned the event's filters or sticker set, so a full body here would
    // overwrite them with blanks. Sending the one changed key leaves the 6 filters and the set as
    // they were.
    for (const QStringList& keys : sent) EXPECT_EQ(keys, QStringList{"glamFilterEnabled"});
    const QJsonObject event = serviceEvent("demo-ipad");
    EXPECT_EQ(event.value("glamFilterEnabled"), false);
    EXPECT_EQ(event.value("stickerSet").toObject().value("id"), "ss_wedding_basics") << "the rest stays";
    EXPECT_EQ(event.value("filters").toArray().size(), 6);
}

TEST_F(EffectsTabTest, ColorFiltersSwitchChoosesTheWholeLibraryAndTheServiceKeepsTheRecords) {
    EventEffectsSettingsTabModel* tab = openEffects(eventFor("demo-ipad", "iPad"));
    ASSERT_TRUE(ready(tab));
    // The event starts with 6 filters. Off clears the choice, and on does not bring those 6 back
    // but picks all 8 of the account's list.
    tab->setToggle(EffectsSubSection::colorFilters, false);
    EXPECT_FALSE(tab->navItemList().at(0)->isOn());
    tab->setToggle(EffectsSubSection::colorFilters, true);
    EXPECT_EQ(tab->body().filterIds.size(), 8) << "every filter of the account's list, the library's too";
    EXPECT_EQ(tab->body().selectedFilters.first().id, "flt_demo_mono");
    ASSERT_TRUE(idle(tab->controller()));
    const QJsonArray filters = serviceEvent("demo-ipad").value("filters").toArray();
    ASSERT_EQ(filters.size(), 8);
    // Looked up by id, so the check does not depend on the order in which the service returns the
    // filters.
    QHash<QString, QJsonObject> byId;
    for (const QJsonValue& filter : filters) byId.insert(filter.toObject().value("id").toString(), filter.toObject());
    EXPECT_EQ(byId.value("flt_lib_vivid").value("builtinKey"), "vivid");
    EXPECT_TRUE(byId.value("flt_demo_warm_cube").value("cubeUrl").toString().endsWith(".cube"));
}

TEST_F(EffectsTabTest, TheBackgroundRemovalSwitchSendsOnlyTheTemplate) {
    EventEffectsSettingsTabModel* tab = openEffects(eventFor("demo-ipad", "iPad"));
    ASSERT_TRUE(ready(tab));
    // Background removal is stored on the template and not on the event, so this switch is counted
    // on the template's address while the event's own address must stay at zero.
    const QString templatePath = QStringLiteral("device/templates/tpl_8f2c41");
    tab->navItemList().at(2)->flip();  // off
    EXPECT_FALSE(tab->navItemList().at(2)->isOn());
    ASSERT_TRUE(waitUntil([&] { return requestCount("PATCH", templatePath) == 1; }));
    // Longer than the 150 ms template delay, so a second, delayed template request or an event
    // autosave would be in the log by now.
    runEventLoopFor(500);
    EXPECT_EQ(patchCount(ipadPath), 0) << "no event save, immediate or automatic";
    EXPECT_EQ(requestCount("PATCH", templatePath), 1);
    EXPECT_FALSE(tab->body().selectedTemplates.at(1).backgroundRemovalEnabled) << "every template of the form";
    const QJsonArray templates = serviceEvent("demo-ipad").value("templates").toArray();
    EXPECT_EQ(templates.at(0).toObject().value("backgroundRemovalEnabled"), false) << "the event's copy follows";
    EXPECT_FALSE(tab->controller()->hasError());
}

TEST_F(EffectsTabTest, ASliderDragSendsOneTemplateRequestWithWholeNumbers) {
    EventEffectsSettingsTabModel* tab = openEffects(eventFor("demo-ipad", "iPad"));
    ASSERT_TRUE(ready(tab));
    BackgroundRemovalCardModel* card = tab->backgroundRemoval();
    ASSERT_TRUE(card->hasTemplates());
    card->setMode("greenScreen");
    EXPECT_TRUE(card->showsSliders());
    // Seven values arrive without the event loop running between them, so they end in one request
    // with the last one. 13.7 becomes 13: the fraction is cut off, whereas rounding would give 14.
    // The mode set just before travels in the same request.
    for (double value : {0.0, 3.4, 7.9, 12.2, 19.99, 25.0, 13.7}) card->setSmoothness(value);
    EXPECT_EQ(card->smoothness(), 13);
    const QString templatePath = QStringLiteral("device/templates/tpl_8f2c41");
    ASSERT_TRUE(waitUntil([&] { return requestCount("PATCH", templatePath) == 1; }));
    runEventLoopFor(400);
    EXPECT_EQ(requestCount("PATCH", templatePath), 1);
    const QJsonObject sent = service->send("GET", templatePath, {}, token).json().value("template").toObject();
    EXPECT_EQ(sent.value("backgroundRemovalSmoothness"), 13);
    EXPECT_EQ(sent.value("backgroundRemovalMode"), "greenScreen");
    // A pending change is sent by the switch, which cancels the pause.
    card->setSensitivity(4);
    // The sensitivity of 4 is still waiting for its pause. The switch sends at once and takes that
    // value along, so the total goes from 1 to 2; a pause that was not cancelled would make it 3.
    card->setBackgroundRemoval(false);
    ASSERT_TRUE(waitUntil([&] { return requestCount("PATCH", templatePath) == 2; }));
    runEventLoopFor(400);
    EXPECT_EQ(requestCount("PATCH", templatePath), 2);
    const QJsonObject last = service->send("GET", templatePath, {}, token).json().value("template").toObject();
    EXPECT_EQ(last.value("backgroundRemovalSensitivity"), 4) << "the waiting value is not lost";
    EXPECT_EQ(last.value("backgroundRemovalEnabled"), false);
}

TEST_F(EffectsTabTest, BackgroundsAreAddedReplacedAndRemovedAsTheirBytesSay) {
    EventEffectsSettingsTabModel* tab = openEffects(eventFor("demo-ipad", "iPad"));
    ASSERT_TRUE(ready(tab));
    BackgroundRemovalCardModel* card = tab->backgroundRemoval();
    ASSERT_EQ(card->backgroundRows().size(), 2);
    EXPECT_TRUE(card->showsSelection());
    const QString firstId = card->backgroundRows().at(0).toMap().value("backgroundId").toString();

    // `beginAdd` and `beginReplace` only set the target for the next pick; `pickBackground` does
    // the work and reads the target at that moment.
    card->beginAdd();
    card->pickBackground(encoded("WEBP"));
    ASSERT_TRUE(waitUntil([&] { return card->backgroundRows().size() == 3 && !card->uploadingBackground(); }));
    const QVariantMap added = card->backgroundRows().at(2).toMap();
    EXPECT_EQ(added.value("label"), "Background 3");
    // 36 characters is the length of a UUID written with hyphens and without braces; the next
    // check requires upper case letters.
    EXPECT_EQ(added.value("backgroundId").toString().size(), 36);
    EXPECT_EQ(added.value("backgroundId").toString(), added.value("backgroundId").toString().toUpper());

    card->beginReplace(firstId);
    card->pickBackground(encoded("PNG"));
    card->beginAdd();  // after the pick: the target was taken then
    ASSERT_TRUE(waitUntil([&] { return !card->uploadingBackground(); }));
    // A replacement leaves the number of rows at 3, so the count alone cannot show that it has
    // happened. The first row's address ending in ".png" can, as that is the format just picked.
    ASSERT_TRUE(waitUntil([&] {
        return card->backgroundRows().size() == 3 &&
               card->backgroundRows().at(0).toMap().value("thumbnail").toString().endsWith(".png");
    }));
    EXPECT_EQ(card->backgroundRows().at(0).toMap().value("backgroundId"), firstId) << "same id and place";

    // The target is still "add" from the call above, so accepting these bytes would have given a
    // fourth row. They are refused, and removing the first of 3 rows leaves 2, in every template
    // of the form.
    card->pickBackground("not a picture");
    card->removeBackground(firstId);
    EXPECT_EQ(card->backgroundRows().size(), 2);
    for (const RemoteTemplate& templ : tab->body().selectedTemplates) EXPECT_EQ(templ.backgrounds.size(), 2);
    // One request each for the add, the replacement and the removal; the refused pick causes none.
    ASSERT_TRUE(waitUntil([&] { return requestCount("PATCH", "device/templates/tpl_8f2c41") == 3; }));
    int uploads = 0;
    for (const auto& request : service->accessLog())
        if (request.path.endsWith("/upload-asset")) ++uploads;
    EXPECT_EQ(uploads, 2) << "bytes that are no picture are not uploaded";
}

TEST_F(EffectsTabTest, ATemplateSaveThatFailsShowsTheBannerAndKeepsTheValues) {
    EventEffectsSettingsTabModel* tab = openEffects(eventFor("demo-ipad", "iPad"));
    ASSERT_TRUE(ready(tab));
    BackgroundRemovalCardModel* card = tab->backgroundRemoval();
    // The background list the service refuses: an entry without an address.
    EffectsSettingsUpdate body = tab->body();
    // The failure is brought about by the id: the first template gets one for which the save
    // cannot succeed. The card reads the form again through `followForm` before the switch, so the
    // request goes out with that id.
    body.selectedTemplates[0].id = "tpl_missing";
    tab->form()->setValue(body);
    card->followForm();
    card->setBackgroundRemoval(false);
    ASSERT_TRUE(waitUntil([&] { return tab->controller()->hasError(); }));
    EXPECT_EQ(tab->controller()->errorText(), "Couldn't save changes. Try again.");
    // The banner does not undo the edit: the switch stays off as the user left it, so the change
    // can be tried again.
    EXPECT_FALSE(card->removalOn());
}

TEST_F(EffectsTabTest, TheColorFiltersCardPreviewsEveryFilterTogetherAndClicksTurnFiltersOn) {
    EventEffectsSettingsTabModel* tab = openEffects(eventFor("demo-ipad", "iPad"));
    ASSERT_TRUE(ready(tab));
    ColorFiltersCardModel* card = tab->colorFilters();
    // Notes how many thumbnails the model holds each time it announces a thumbnail change. Filling
    // them one by one would record 1, 2, 3 and so on, whereas a single step records only 8.
    QList<int> published;
    QObject::connect(card->tiles(), &QAbstractItemModel::dataChanged, [&](const QModelIndex&, const QModelIndex&,
                                                                           const QList<int>& roles) {
        if (roles.contains(EffectTileListModel::ThumbnailRole)) published.append(int(card->tiles()->thumbnails().size()));
    });
    bool ended = false;
    QObject::connect(card, &ColorFiltersCardModel::previewsEnded, [&] { ended = true; });
    card->start();
    // The longer limit is there because previews need the photo and the lookup tables to be
    // fetched before they can be rendered.
    ASSERT_TRUE(waitUntil([&] { return ended; }, 20000));
    ASSERT_EQ(card->allFilters()->size(), 8);
    ASSERT_EQ(card->tiles()->thumbnails().size(), 8);
    for (int size : published) EXPECT_EQ(size, 8) << "all previews appear in one step";
    const QImage cube = card->tiles()->thumbnails().value("flt_demo_warm_cube");
    EXPECT_LE(std::max(cube.width(), cube.height()), 220);

    card->deselectAll();
    EXPECT_FALSE(card->filtersOn());
    // A click toggles the filter and also picks it for the editor's preview. Starting from none,
    // noir then mono gives two filters, stored as mono, noir because the list's order is used.
    card->clickTile("flt_demo_noir");
    EXPECT_EQ(tab->body().filterIds, QSet<QString>{"flt_demo_noir"});
    EXPECT_EQ(tab->editor()->previewFilterId(), "flt_demo_noir");
    card->clickTile("flt_demo_mono");
    ASSERT_EQ(tab->body().selectedFilters.size(), 2);
    EXPECT_EQ(tab->body().selectedFilters.at(0).id, "flt_demo_mono") << "in the list's order, not the clicks'";
    card->clickTile("flt_demo_mono");
    card->clickTile("flt_demo_noir");
    EXPECT_FALSE(card->filtersOn());
    // Turning off the last filter does not clear the preview: it still names noir although no
    // filter is chosen.
    EXPECT_EQ(tab->editor()->previewFilterId(), "flt_demo_noir");
    card->selectAll();
    EXPECT_EQ(tab->body().filterIds.size(), 8);

    // What the guest filter chooser offers: the booth's looks from the event.
    card->deselectAll();
    card->clickTile("flt_demo_warm_cube");
    card->clickTile("flt_lib_fade");
    // Requires a save to have been logged first, because `idle` alone would also be satisfied by a
    // tab that had sent nothing yet.
    ASSERT_TRUE(waitUntil([&] { return patchCount(ipadPath) >= 1; }));
    ASSERT_TRUE(idle(tab->controller()));
    // Rebuilds the booth's settings from the event as the service now returns it, so the two
    // chosen filters are checked through saving and reading back rather than from the form.
    BoothSettings booth;
    booth.apply(RemoteEvent::fromJson(serviceEvent("demo-ipad")));
    QStringList offered;
    for (const RemoteFilter& look : booth.remoteFilters()) offered << look.id;
    EXPECT_EQ(sorted(offered), QStringList({"flt_demo_warm_cube", "flt_lib_fade"}));
}

// A card opened again takes the tables parsed by the first from the
// lookup-table cache and the shrunk photo it kept; its previews are the
// texts' own, byte for byte.
TEST_F(EffectsTabTest, ACardOpenedAgainShowsTheSamePreviewsFromTablesParsedOnce) {
    QList<QHash<QString, QImage>> shown;
    for (int opening = 0; opening < 2; ++opening) {
        EventEffectsSettingsTabModel* tab = openEffects(eventFor("demo-ipad", "iPad"));
        ASSERT_TRUE(ready(tab));
        ColorFiltersCardModel* card = tab->colorFilters();
        bool ended = false;
        QObject::connect(card, &ColorFiltersCardModel::previewsEnded, [&] { ended = true; });
        card->start();
        ASSERT_TRUE(waitUntil([&] { return ended; }, 20000));
        shown.append(card->tiles()->thumbnails());
    }

    const EventEffectsSettingsTabModel* tab = effectsTabs.back().get();
    const QList<FilterItem> filters = *tab->colorFilters()->allFilters();
    QHash<QString, QByteArray> texts;
    int cubes = 0;
    for (const FilterItem& filter : filters) {
        if (!filter.cubeUrl) continue;
        ++cubes;
        // Two levels are checked: the optional says whether the cache has an entry for this
        // address, and the pointer inside it says whether that entry holds a table.
        const std::optional<std::shared_ptr<const ColorCube>> table = RemoteLUTCache::shared().parsedTable(*filter.cubeUrl);
        ASSERT_TRUE(table.has_value()) << filter.id.toStdString();
        EXPECT_NE(*table, nullptr) << filter.id.toStdString();
        texts.insert(filter.id, *awaitTask(RemoteLUTCache::shared().cubeData(*filter.cubeUrl)));
    }
    // Makes sure that at least one filter with a cube file was checked, since the loop skips the
    // others.
    ASSERT_GE(cubes, 1);
    const std::optional<QImage> photo =
        awaitTask(RemoteImageCache::shared().image(serviceOrigin().toString() + QStringLiteral("/demo-photos/1.jpg")));
    ASSERT_TRUE(photo.has_value());
    // The expected pictures are made here directly from the shrunk photo and the cube text.
    // Equality with both openings shows that neither the parsed table nor the kept photo changes a
    // single pixel.
    const QImage small = ColorFilterProcessor::downscaled(*photo, ColorFiltersCardModel::previewMaxDimension);
    ASSERT_EQ(shown.at(0).size(), filters.size());
    for (const FilterItem& filter : filters) {
        SCOPED_TRACE(filter.id.toStdString());
        // Filters without a cube file have no text and pass nullopt, leaving `apply` to work from
        // the filter's own record.
        const std::optional<QByteArray> text = texts.contains(filter.id) ? std::optional(texts.value(filter.id)) : std::nullopt;
        const QImage expected = ColorFilterProcessor::apply(
            RemoteFilter{.id = filter.id, .name = filter.name, .builtinKey = filter.builtinKey, .cubeUrl = filter.cubeUrl},
            small, text);
        EXPECT_EQ(shown.at(0).value(filter.id), expected);
        EXPECT_EQ(shown.at(1).value(filter.id), expected);
    }
}

// The shrunk photo kept between cards belongs to one photo: another photo
// is shrunk afresh, and the first one's again after it.
TEST(ColorFiltersCardPreviews, EachPhotoGetsItsOwnShrunkCopy) {
    const auto photo = [](QColor colour) {
        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    };
    const QImage red = photo(QColor(200, 30, 30));
    const QImage blue = photo(QColor(30, 30, 200));
    // "plain" has neither a built-in key nor a cube address, so its preview must be the shrunk
    // photo itself. That makes a copy left over from the other photo visible at once.
    const QList<FilterItem> filters = {{QStringLiteral("plain"), QStringLiteral("Plain"), std::nullopt, std::nullopt},
                                       {QStringLiteral("mono"), QStringLiteral("Mono"), QStringLiteral("mono"), std::nullopt}};
    // The order covers a change of photo, a return to the first, the same photo twice in a row and
    // another change. A copy kept too long would show the wrong colour in one of these steps.
    for (const QImage& image : {red, blue, red, red, blue}) {
        const QHash<QString, QImage> previews = ColorFiltersCardModel::renderPreviews(image, filters, QHash<QString, QByteArray>());
        const QImage expected = ColorFilterProcessor::downscaled(image, ColorFiltersCardModel::previewMaxDimension);
        // The longer side is brought to 220 and the other follows: 400 × 220 / 600 = 146.67, which
        // becomes 147.
        ASSERT_EQ(previews.value(QStringLiteral("plain")).size(), QSize(220, 147));
        EXPECT_EQ(previews.value(QStringLiteral("plain")), expected);
        EXPECT_EQ(previews.value(QStringLiteral("mono")), ColorFilterProcessor::applyBuiltin(QStringLiteral("mono"), expected));
    }
}

TEST_F(EffectsTabTest, TheGlamPaneAndOpenTemplate) {
    // Must be created before `openTemplate` is called, or the address would go to the desktop's
    // browser instead of the list.
    TemplatePageOpens opened;
    EventEffectsSettingsTabModel* tab = openEffects(eventFor("demo-ipad", "iPad"));
    ASSERT_TRUE(ready(tab));
    EXPECT_TRUE(tab->hasPhotoTemplate());
    EXPECT_EQ(tab->glamTemplateText(),
              "Glam applies to every photo taken with \u201CGarden Party Strip\u201D. Change it in the template's Effects "
              "panel on the web.");
    tab->openTemplate();
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.first().toString(), service->origin() + "/templates/tpl_8f2c41");
    // The slash is escaped so the id stays a single path segment; left as it is, "a/b" would name
    // a page one level further down. For the same reason ".." gives no address at all, as it would
    // lead out of the templates' folder.
    EXPECT_EQ(EventEffectsSettingsTabModel::templatePageURL("a/b")->toString(QUrl::FullyEncoded),
              service->origin() + "/templates/a%2Fb");
    EXPECT_FALSE(EventEffectsSettingsTabModel::templatePageURL("..").has_value());
}

// One row of the glam table. `sentence` is only the beginning of the expected text, while `pills`
// is the full list of titles in order.
struct GlamCase {
    bool eventOn, glamEnabled, bwOnly;
    const char* sentence;
    QStringList pills;
};

TEST(EffectsGlamPane, StatusSentenceAndPillsFollowTheEventAndTheTemplate) {
    // The first pill is "On" only if event and template both have glam on. Intensity and skin tone
    // depend on the template alone, so they also appear in the fourth row, where the event is off.
    // The second and third rows differ only in `bwOnly`, which changes the sentence and adds a
    // pill.
    const QList<GlamCase> cases = {
        {true, true, false, "Glam follows the photo template.", {"On", "Intensity 50", "Auto skin tone on"}},
        {true, false, true, "Glam follows the photo template.", {"Off", "Black & white only"}},
        {true, false, false, "Glam is on for this event, but", {"Off"}},
        {false, true, false, "Glam is switched off for this event, so photos", {"Off", "Intensity 50", "Auto skin tone on"}},
        {false, false, false, "Glam is switched off for this event.", {"Off"}},
    };
    for (const GlamCase& c : cases) {
        // Only two fields are set, so "Intensity 50" and "Auto skin tone on" come from the
        // defaults of RemoteTemplate; changing those defaults changes the expected titles.
        RemoteTemplate templ;
        templ.glamEnabled = c.glamEnabled;
        templ.glamBwOnly = c.bwOnly;
        EXPECT_TRUE(EventEffectsSettingsTabModel::glamStatusLine(c.eventOn, templ).startsWith(c.sentence)) << c.sentence;
        QStringList titles;
        const QVariantList pills = EventEffectsSettingsTabModel::glamPills(c.eventOn, templ);
        for (const QVariant& pill : pills) titles << pill.toMap().value("title").toString();
        EXPECT_EQ(titles, c.pills) << c.sentence;
        EXPECT_EQ(pills.first().toMap().value("filled").toBool(), c.eventOn && c.glamEnabled) << c.sentence;
    }
}

TEST(EffectsBackgroundPictures, PicturesAreLabelledByTheirBytes) {
    struct Case {
        QByteArray bytes;
        std::optional<QString> type;
        bool unchanged;
    };
    // PNG and JPEG pass through byte for byte. WEBP is encoded again as JPEG, so its type and its
    // bytes both differ from the input. The GIF row shows that a matching signature is not enough:
    // the bytes must decode, and empty input gives nothing either.
    const QList<Case> cases = {
        {encoded("PNG"), "image/png", true},
        {encoded("JPEG"), "image/jpeg", true},
        {encoded("WEBP"), "image/jpeg", false},
        {"GIF89a but not really", std::nullopt, false},
        {{}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto picture = BackgroundRemovalCard::uploadablePicture(c.bytes);
        ASSERT_EQ(picture.has_value(), c.type.has_value());
        if (!picture) continue;
        EXPECT_EQ(picture->second, *c.type);
        EXPECT_EQ(picture->first == c.bytes, c.unchanged);
        EXPECT_FALSE(QImage::fromData(picture->first).isNull());
    }
}

TEST_F(EffectsTabTest, BrandingOfAVirtualEventSendsTheEffectsBodyAfterItsOwn) {
    EventBrandingSettingsTabModel* tab = openBranding(eventFor("demo-virtual", "Virtual"));
    ASSERT_TRUE(waitUntil([tab] { return !tab->controller()->loading(); }));
    QStringList ids;
    for (MacNavItem* item : tab->navItemList()) ids << item->itemId();
    EXPECT_EQ(ids, QStringList({"Header Color", "Background Color", "Logo", "Photo Background Removal", "Stickers",
                                "Color Filters"}));
    ASSERT_NE(tab->stickers(), nullptr);
    tab->stickers()->start();
    ASSERT_TRUE(waitUntil([tab] { return tab->stickers()->loaded(); }));
    tab->stickers()->setStickersOn(false);
    // One switch leads to four requests: the branding body and the effects body at once, then the
    // same pair again after the pause. The index checks below depend on that order, with branding
    // at 0 and 2 and effects at 1 and 3.
    ASSERT_TRUE(waitUntil([&] { return patchCount("device/events/demo-virtual") == 4; }));
    ASSERT_TRUE(idle(tab->controller()));
    const QList<QStringList> bodies = patchKeys("device/events/demo-virtual");
    ASSERT_EQ(bodies.size(), 4) << "branding then effects, at once and after the pause";
    for (int i : {0, 2}) EXPECT_EQ(bodies.at(i), QStringList({"galleryBackgroundColorHex", "galleryHeaderColorHex", "galleryLogoUrl"}));
    // The sticker key is absent because the set was just switched off; the same body sent with
    // stickers on would include it.
    for (int i : {1, 3}) EXPECT_EQ(bodies.at(i), QStringList({"filterIds", "glamFilterEnabled"}));
    const QJsonObject event = serviceEvent("demo-virtual");
    EXPECT_FALSE(event.contains("stickerSet"));
    EXPECT_TRUE(event.contains("galleryLogoUrl")) << "the branding body carried the logo";
}

TEST_F(EffectsTabTest, BrandingSectionsLogoSwitchAndUpload) {
    EventBrandingSettingsTabModel* tab = openBranding(eventFor("demo-ipad", "virtual"));
    ASSERT_TRUE(waitUntil([tab] { return !tab->controller()->loading(); }));
    EXPECT_EQ(tab->navItemList().size(), 3) << "letter case counts";
    EXPECT_EQ(tab->stickers(), nullptr);
    // Selects a section that this event does not have, as its type is "virtual" and not "Virtual".
    // The tab then falls back to its first section instead of showing an empty one.
    tab->editor()->setBrandingSub(BrandingSubSection::stickers);
    EXPECT_EQ(tab->activeSubTitle(), "Header Color");
    ASSERT_TRUE(tab->hasLogo());
    EXPECT_EQ(tab->logoButtonTitle(), "Replace");
    EXPECT_TRUE(tab->logoSource().startsWith("https://"));

    tab->navItemList().at(2)->flip();  // off
    EXPECT_FALSE(tab->hasLogo());
    ASSERT_TRUE(idle(tab->controller()));
    for (const QStringList& keys : patchKeys(ipadPath)) EXPECT_FALSE(keys.contains("galleryLogoUrl")) << "never null";
    EXPECT_FALSE(serviceEvent("demo-ipad").contains("galleryLogoUrl")) << "the service drops the logo";
    // Switching off has already dropped the logo's address, so there is nothing to switch back on;
    // a logo returns only through an upload, as the second tab shows.
    tab->setLogoOn(true);
    EXPECT_FALSE(tab->navItemList().at(2)->isOn()) << "on adds nothing";

    EventBrandingSettingsTabModel* again = openBranding(eventFor("demo-ipad", "iPad"));
    ASSERT_TRUE(waitUntil([again] { return !again->controller()->loading(); }));
    EXPECT_FALSE(again->navItemList().at(2)->isOn());
    EXPECT_EQ(again->logoButtonTitle(), "Upload");
    // Waits for the whole upload task, including the save of the new address, which is why the
    // service can be read right after it without calling `idle`.
    awaitTask(again->uploadLogo(encoded("PNG"), "image/png"));
    EXPECT_TRUE(again->hasLogo());
    EXPECT_TRUE(serviceEvent("demo-ipad").value("galleryLogoUrl").toString().endsWith(".png"));
    EXPECT_EQ(serviceEvent("demo-ipad").value("galleryHeaderColorHex"), "#1F3A5F") << "the colours stay";
}

}  // namespace

#include "EventEffectsSettingsTabTest.moc"
