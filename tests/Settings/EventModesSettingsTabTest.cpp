// The capture modes tab's model inside a real settings editor, against the
// stand-in service over HTTPS with its request log: pages and switches by
// booth type, the switches' two saves, the autosave's one PATCH per burst,
// failures, the saved flag, the showcase link, the photo templates and AI
// prompts (their toggles, the Virtual square filter, the grid states), the
// overlay callbacks and the template editor's notifications.

#include "DebugLogLines.h"
#include "SettingsTabFixture.h"

#include "Core/NotificationCenter.h"
#include "Service/ContentStore.h"
#include "Settings/EventModesSettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"
#include "UI/MacNavItem.h"

#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>

namespace modes_tab_test {

// Records what the tab hands to the desktop to open.
class ShowcaseOpens : public QObject {
    Q_OBJECT
public:
    // Registers this object for both web schemes, so QDesktopServices calls its slot named "open"
    // instead of starting a browser. The slot is looked up by name through the meta-object, hence
    // Q_OBJECT and the moc include further down.
    ShowcaseOpens() {
        for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~ShowcaseOpens() override {
        // Handlers are registered for the whole process, so they are taken back before the object
        // goes and later tests get the normal behaviour.
        for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

// A minimal record whose name equals its id, so lists can be compared by id. Without an overlay
// type it stands for a print layout; with one, such as "gif", for an overlay.
RemoteTemplate templateOf(const QString& id, qint64 width, qint64 height, std::optional<QString> overlayType = {}) {
    RemoteTemplate t;
    t.id = id;
    t.name = id;
    t.width = width;
    t.height = height;
    t.overlayType = std::move(overlayType);
    return t;
}

// Keeps the order of the list, since the order of chosen templates is part of what the tests
// check.
QStringList idsOf(const QList<RemoteTemplate>& templates) {
    QStringList ids;
    for (const RemoteTemplate& t : templates) ids << t.id;
    return ids;
}

}  // namespace modes_tab_test

using namespace modes_tab_test;

// Holds editors, tab models and content stores side by side for tests that open several tabs.
// Events with a service id are checked by the service's request log; local events send nothing,
// and their saves are counted by the debug line each one writes.
class ModesTabTest : public SettingsTabTest {
protected:
    void TearDown() override {
        // The tab models point to their editors and content stores and so go first. Those in turn
        // were built on the base fixture's store and client and must be gone before its TearDown.
        tabs.clear();
        editors.clear();
        contentStores.clear();
        SettingsTabTest::TearDown();
    }

    // An editor open on `event` at its modes tab, shown when `show` (so the
    // tab loads), and the tab's model on it with a content store of the test.
    EventModesSettingsTabModel* openTab(const BoothEvent& event, bool show = true) {
        EventSettingsTiming timing;
        timing.tabs = shortTiming();
        editors.push_back(std::make_unique<EventSettingsViewModel>(timing));
        EventSettingsViewModel* editor = editors.back().get();
        editor->open(store.get(), event, {});
        editor->selectTab(SettingsTab::modes);
        // Showing the editor is what starts the load. Tests that pass false either start it
        // themselves at a chosen moment or use an event id that needn't exist.
        if (show) editor->shown();
        contentStores.push_back(std::make_unique<ContentStore>(ContentStore::Options{.client = client.get()}));
        tabs.push_back(std::make_unique<EventModesSettingsTabModel>());
        // The content store is handed over before the editor, so it is in place when the tab
        // attaches.
        tabs.back()->setContentStore(contentStores.back().get());
        tabs.back()->setEditor(editor);
        return tabs.back().get();
    }
    EventModesSettingsTabModel* openLoaded(const QString& serverID, const QString& boothType) {
        EventModesSettingsTabModel* tab = openTab(eventFor(serverID, boothType));
        // The controller is checked for null before its loading flag is read. A timeout records a
        // failure but still returns the tab, so the calling test runs on.
        EXPECT_TRUE(waitUntil([tab] { return tab->controller() && !tab->controller()->loading(); }));
        return tab;
    }
    // An event that was never stored at the service. Its saves stop early and leave a log line,
    // which makes it a quick way to test edits of the body and count saves without any request.
    static BoothEvent localEvent(const QString& boothType) {
        BoothEvent event = eventFor(QString(), boothType);
        event.serverID.reset();
        return event;
    }
    // Waits until the patches of `id` reach `count` and stay there a pause
    // longer than the autosave's.
    bool settlesAt(const QString& id, int count) {
        const QString path = QStringLiteral("device/events/") + id;
        // Fails if the count is never reached; the later comparison fails if it is exceeded.
        if (!waitUntil([&] { return patchCount(path) >= count; })) return false;
        // A condition that never holds turns the wait into a plain pause of 600 ms, in which a
        // late autosave can still go out.
        waitUntil([] { return false; }, 600);
        return patchCount(path) == count;
    }
    // Adds an asterisk to each title whose item has a switch, so one list comparison covers names,
    // order and switches.
    static QStringList titles(const EventModesSettingsTabModel* tab) {
        QStringList list;
        for (const MacNavItem* item : tab->navItemList()) list << item->title() + (item->hasToggle() ? "*" : "");
        return list;
    }
    // Counts the lines logged so far, possibly by earlier tests as well, so callers compare the
    // difference before and after an action.
    static int noServerIdLines() {
        return int(boothDebugLines(QStringLiteral("DEBUG: EventModesSettingsTab.save \u2014 no serverID, aborting")).size());
    }

    std::vector<std::unique_ptr<EventSettingsViewModel>> editors;
    std::vector<std::unique_ptr<EventModesSettingsTabModel>> tabs;
    std::vector<std::unique_ptr<ContentStore>> contentStores;
};

// The booth type is compared exactly, with regard to case. "virtual" and "mirror" in small letters
// get the same list as an iPad, while "Mirror" also has Slo-Mo and "Virtual" is cut down to the
// photo page. The 360 video page has no switch, since that booth offers no other capture.
TEST_F(ModesTabTest, PagesDescriptionsAndSwitchesFollowTheExactBoothType) {
    const struct {
        QString boothType;
        QStringList titles;  // "*" marks a switch
        QString navDescription;
    } cases[] = {
        {"Virtual", {"Photo*"}, "The photo guests take on the web page."},
        {"360", {"360 Video", "Showcase Gallery*"}, "Which captures guests can take."},
        {"DSLR", {"Photo*", "GIF*", "Boomerang*", "Video*", "AI Cards*", "Slo-Mo", "Showcase Gallery*"}, "Which captures guests can take."},
        {"Mirror", {"Photo*", "GIF*", "Boomerang*", "Video*", "AI Cards*", "Slo-Mo", "Showcase Gallery*"}, "Which captures guests can take."},
        {"iPad", {"Photo*", "GIF*", "Boomerang*", "Video*", "AI Cards*", "Showcase Gallery*"}, "Which captures guests can take."},
        {"virtual", {"Photo*", "GIF*", "Boomerang*", "Video*", "AI Cards*", "Showcase Gallery*"}, "Which captures guests can take."},
        {"mirror", {"Photo*", "GIF*", "Boomerang*", "Video*", "AI Cards*", "Showcase Gallery*"}, "Which captures guests can take."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boothType.toStdString());
        EventModesSettingsTabModel* tab = openTab(localEvent(c.boothType));
        EXPECT_EQ(titles(tab), c.titles);
        EXPECT_EQ(tab->navDescription(), c.navDescription);
    }
}

TEST_F(ModesTabTest, AnOfferedPageShowsAndAnotherFallsBackWithoutChangingTheEditorsPage) {
    EventModesSettingsTabModel* tab = openTab(localEvent("360"));
    // A 360 booth doesn't offer the GIF page. The tab falls back to its first page for display but
    // leaves the editor's stored choice as it was.
    tab->editor()->setModesSub(QStringLiteral("gif"));
    EXPECT_EQ(tab->activeTitle(), "360 Video");
    EXPECT_EQ(tab->content(), "video360");
    EXPECT_FALSE(tab->hasHeaderToggle());
    EXPECT_EQ(tab->contentSpacing(), 22);
    EXPECT_EQ(tab->editor()->modesSub(), "gif");
    tab->select(QStringLiteral("Showcase Gallery"));
    EXPECT_EQ(tab->editor()->modesSub(), "showcaseGallery");
    EXPECT_EQ(tab->activeDescription(), "A live wall of the event's photos.");
    EXPECT_EQ(tab->contentSpacing(), 12);
    EXPECT_TRUE(tab->hasHeaderToggle());
    // An id that names no offered page changes nothing.
    for (const QString& id : {QStringLiteral("Photo"), QStringLiteral("showcaseGallery"), QStringLiteral("360 video")}) {
        // Selection goes by the exact page title: "showcaseGallery" is the editor's key and not a
        // title, "360 video" differs in case, and "Photo" isn't offered on this booth.
        tab->select(id);
        EXPECT_EQ(tab->editor()->modesSub(), "showcaseGallery") << id.toStdString();
    }
}

TEST_F(ModesTabTest, TheVideoSwitchAddsTestimonialAndSavesAtOnceThenAgainAfterThePause) {
    EventModesSettingsTabModel* tab = openLoaded("demo-ipad", "iPad");
    const QSet<QString> before = tab->body().captureModes;
    // The key must be absent at first, or the flip below would remove it instead of adding it.
    ASSERT_FALSE(before.contains("testimonial"));
    MacNavItem* video = tab->navItemList().at(3);
    // Guards the fixed index: if the order of pages changes, the test stops here and doesn't flip
    // another switch.
    ASSERT_EQ(video->title(), "Video");
    video->flip();
    EXPECT_TRUE(video->isOn());
    EXPECT_EQ(tab->body().captureModes, before + QSet<QString>{"testimonial"});
    // A switch saves twice: once at the flip, and once more when the autosave pause is over.
    EXPECT_TRUE(settlesAt("demo-ipad", 2));
    const QJsonArray sent = serviceEvent("demo-ipad").value("captureModes").toArray();
    EXPECT_TRUE(sent.contains("testimonial"));
    // The whole set is sent, so the modes that were already on must come back from the service
    // along with the new one.
    for (const QString& key : before) EXPECT_TRUE(sent.contains(key)) << key.toStdString();
    // Off again through the page header: only that key goes.
    tab->select("Video");
    tab->setHeaderToggle(false);
    // Switching off removes the one key and nothing else, which gives exactly the set from before
    // the flip.
    EXPECT_EQ(tab->body().captureModes, before);
}

TEST_F(ModesTabTest, EditsInABurstSendOnePatchAndAnEditDuringTheLoadNone) {
    EventModesSettingsTabModel* tab = openLoaded("demo-dslr", "DSLR");
    // The values 4.9, 5.9 and 6.9 are cut to whole seconds, not rounded, so the last one stores 6.
    // The waits of 80 ms are shorter than the autosave's pause, so the three edits count as one
    // burst.
    for (qint64 seconds : {4, 5, 6}) {
        tab->setWholeSeconds("countdownSeconds", double(seconds) + 0.9);
        waitUntil([] { return false; }, 80);
    }
    EXPECT_TRUE(settlesAt("demo-dslr", 1));
    EXPECT_EQ(serviceEvent("demo-dslr").value("countdownSeconds"), 6);
    // A new editor on the event shows it.
    EXPECT_EQ(openLoaded("demo-dslr", "DSLR")->body().countdownSeconds, 6);
    // Opening the event a second time must not save: the count is still the one PATCH of the
    // burst.
    EXPECT_TRUE(settlesAt("demo-dslr", 1));

    // Opened without being shown, so the load starts with the next call and the edit is certain to
    // fall inside it.
    EventModesSettingsTabModel* loading = openTab(eventFor("demo-mirror", "Mirror"), false);
    loading->controller()->show();
    ASSERT_TRUE(loading->controller()->loading());
    loading->setField("countdownSeconds", qint64(9));
    ASSERT_TRUE(waitUntil([loading] { return !loading->controller()->loading(); }));
    // Waits longer than the autosave's pause after the load has ended, since an autosave armed by
    // the early edit would only go out then.
    waitUntil([] { return false; }, 600);
    EXPECT_EQ(patchCount("device/events/demo-mirror"), 0);
}

TEST_F(ModesTabTest, WithoutAServiceIdASaveWritesItsLogLineAndSendsNothing) {
    EventModesSettingsTabModel* tab = openTab(localEvent("iPad"));
    const int before = noServerIdLines();
    tab->navItemList().at(1)->flip();
    // The line is there as soon as flip returns, so the save gives up within the call, and it does
    // so without raising the error or the saving flag.
    EXPECT_EQ(noServerIdLines(), before + 1);
    EXPECT_FALSE(tab->controller()->saving());
    EXPECT_FALSE(tab->controller()->hasError());
    EXPECT_EQ(service->countRequests("PATCH", "/api/v1/device/events"), 0);
}

TEST_F(ModesTabTest, APastEventShowsTheServicesTextOtherRefusalsTheFixedOneAndTheBodyKeepsTheEdit) {
    EventModesSettingsTabModel* past = openLoaded("demo-past", "DSLR");
    past->select("Showcase Gallery");
    past->setHeaderToggle(true);
    ASSERT_TRUE(waitUntil([past] { return past->controller()->hasError(); }));
    // Asks the service directly for its refusal, so that the test compares with the service's own
    // wording and needs no copy of the sentence.
    const QString serviceText = service->send("PATCH", "device/events/demo-past", R"({"countdownSeconds":4})", token)
                                    .json()
                                    .value("error")
                                    .toString();
    ASSERT_FALSE(serviceText.isEmpty());
    EXPECT_EQ(past->controller()->errorText(), serviceText);
    // A refused save doesn't undo the edit; the switch stays as the user left it.
    EXPECT_TRUE(past->body().showcaseGalleryEnabled);

    // A template the account does not have: refused with 422.
    EventModesSettingsTabModel* tab = openLoaded("demo-dslr", "DSLR");
    // The tab adds the unknown id to the body before the service answers, and the id remains there
    // after the refusal.
    tab->toggleTemplate(templateOf(QStringLiteral("no-such-template"), 1200, 1800));
    ASSERT_TRUE(waitUntil([tab] { return tab->controller()->hasError(); }));
    EXPECT_EQ(tab->controller()->errorText(), "Couldn't save changes. Try again.");
    EXPECT_FALSE(tab->controller()->saving());
    EXPECT_TRUE(tab->body().templateIds.contains("no-such-template"));
}

TEST_F(ModesTabTest, ASuccessfulSaveShowsSavedForItsIntervalThenBothFlagsClear) {
    EventModesSettingsTabModel* tab = openLoaded("demo-dslr", "DSLR");
    tab->controller()->save();
    ASSERT_TRUE(waitUntil([tab] { return tab->controller()->saved(); }));
    // Saving stays true while the saved mark is shown, so code that waits for saving to end also
    // waits for that interval.
    EXPECT_TRUE(tab->controller()->saving());
    ASSERT_TRUE(waitUntil([tab] { return !tab->controller()->saved(); }));
    EXPECT_FALSE(tab->controller()->saving());
}

TEST_F(ModesTabTest, TheShowcaseLinkCarriesTheEncodedIdAndOpensAndCopiesExactly) {
    EXPECT_EQ(EventModesSettingsTabModel::showcaseHint("360").count("record their 360 video"), 1);
    // The special hint needs the exact type "360"; with a trailing space the general text is used.
    for (const char* type : {"DSLR", "Mirror", "iPad", "360 "})
        EXPECT_TRUE(EventModesSettingsTabModel::showcaseHint(type).contains("not the device guests use to capture photos. Use"));

    EventModesSettingsTabModel* local = openTab(localEvent("DSLR"));
    EXPECT_FALSE(local->hasShowcaseLink());

    // The id contains a slash, a question mark and a hash. Unencoded they would split the path or
    // start a query or fragment; encoded as %2F, %3F and %23 they stay in one segment. The tab
    // isn't shown, because no such event exists to load.
    EventModesSettingsTabModel* tab = openTab(eventFor("a/b?c#d", "DSLR"), false);
    const QString expected = service->origin() + "/events/a%2Fb%3Fc%23d/showcase";
    EXPECT_EQ(tab->showcaseLinkText(), expected);
    // Has to exist before openShowcase runs, or the link would go to the real desktop.
    ShowcaseOpens opened;
    tab->openShowcase();
    ASSERT_EQ(opened.urls.size(), 1);
    // Compared fully encoded, as the usual text form of a QUrl may decode some characters and hide
    // a difference.
    EXPECT_EQ(opened.urls.first().toString(QUrl::FullyEncoded), expected);
    QGuiApplication::clipboard()->setText("something else");
    tab->copyShowcaseLink();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Plain text is the only format offered, so a paste gives the bare link wherever it lands.
    EXPECT_EQ(data->formats(), QStringList{"text/plain"});
    EXPECT_EQ(data->text(), expected);

    // The stand-in serves the page of a real event.
    EventModesSettingsTabModel* demo = openTab(eventFor("demo-360", "360"), false);
    // Only the path is needed here, because the service helper adds its own origin.
    const auto page = service->send("GET", QUrl(demo->showcaseLinkText()).path(), {}, {});
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("Demo: 360 booth"));
}

// Removing and adding again isn't a full return to the old order: a template toggled back on goes
// to the end. From a, b the list becomes b, then b, a, then b again.
TEST_F(ModesTabTest, ATemplateToggledTwiceIsBackWhereItWasAndEachToggleSaves) {
    EventModesSettingsTabModel* tab = openTab(localEvent("iPad"));
    const int before = noServerIdLines();
    const RemoteTemplate a = templateOf("a", 1200, 1800), b = templateOf("b", 1800, 1200);
    tab->toggleTemplate(a);
    tab->toggleTemplate(b);
    EXPECT_EQ(tab->body().templateIds, (QStringList{"a", "b"}));
    EXPECT_EQ(idsOf(tab->selectedTemplates()), (QStringList{"a", "b"}));
    tab->toggleTemplate(a);
    EXPECT_EQ(tab->body().templateIds, QStringList{"b"});
    tab->toggleTemplate(a);
    EXPECT_EQ(tab->body().templateIds, (QStringList{"b", "a"}));
    tab->toggleTemplate(a);
    EXPECT_EQ(tab->body().templateIds, QStringList{"b"});
    // All five toggles were saved, the ones that took a template away included.
    EXPECT_EQ(noServerIdLines(), before + 5);
}

// A Virtual booth keeps only templates with equal, non-zero sides and no overlay type. The size
// itself is free: 1080 by 1080 and 600 by 600 both stay, while 0 by 0 is dropped although its
// sides are equal.
TEST_F(ModesTabTest, OnAVirtualBoothOnlySquarePrintTemplatesStay) {
    EventModesSettingsTabModel* tab = openTab(localEvent("iPad"));
    tab->toggleTemplate(templateOf("tall", 1200, 1800));
    tab->toggleTemplate(templateOf("square", 1080, 1080));
    ASSERT_EQ(tab->body().templateIds, (QStringList{"tall", "square"}));

    // The tab for the iPad booth above accepted the same tall template, which shows that the
    // filter depends on the booth type.
    EventModesSettingsTabModel* virt = openTab(localEvent("Virtual"));
    EXPECT_TRUE(virt->layoutManagerRow()->squareOnly());
    const struct {
        RemoteTemplate toggled;
        QStringList after;
    } steps[] = {
        {templateOf("square", 1080, 1080), {"square"}},
        {templateOf("tall", 1200, 1800), {"square"}},
        {templateOf("zero", 0, 0), {"square"}},
        {templateOf("overlay", 1080, 1080, QStringLiteral("gif")), {"square"}},
        {templateOf("small", 600, 600), {"square", "small"}},
    };
    const int before = noServerIdLines();
    for (const auto& step : steps) {
        virt->toggleTemplate(step.toggled);
        EXPECT_EQ(virt->body().templateIds, step.after) << step.toggled.id.toStdString();
    }
    // Three of the five toggles left the list as it was, and they saved all the same.
    EXPECT_EQ(noServerIdLines(), before + 5);
    // A chosen template that is not square (from the event) goes at the next toggle.
    ModesSettingsUpdate body = virt->body();
    // The body holds the chosen records and their ids in two parallel lists, so a template added
    // by hand goes into both at the same place.
    body.selectedTemplates.prepend(templateOf("loaded-tall", 1200, 1800));
    body.templateIds.prepend("loaded-tall");
    dynamic_cast<ModesSettingsForm*>(virt->controller()->form())->setValue(body);
    // This toggle takes "small" out, and the filter that runs with it also drops "loaded-tall". Of
    // three entries only "square" is left.
    virt->toggleTemplate(templateOf("small", 600, 600));
    EXPECT_EQ(virt->body().templateIds, QStringList{"square"});
}

TEST_F(ModesTabTest, PickingAnOwnLayoutAlreadyChosenChangesNothingAndDoesNotSave) {
    EventModesSettingsTabModel* tab = openTab(localEvent("DSLR"));
    tab->toggleTemplate(templateOf("a", 1200, 1800));
    PhotoLayoutManagerRowModel* row = tab->layoutManagerRow();
    // Keeps the assigned templates and supplies two own layouts, one already chosen and one not,
    // so that both kinds of pick can be tried.
    row->setLists(row->assigned(), {templateOf("a", 1200, 1800), templateOf("b", 1200, 1800)}, false);
    const int before = noServerIdLines();
    // Picking only ever adds. Unlike a toggle, a second pick of the same layout doesn't remove it
    // and causes no save.
    row->pickOwn("a");
    EXPECT_EQ(tab->body().templateIds, QStringList{"a"});
    EXPECT_EQ(noServerIdLines(), before);
    row->pickOwn("b");
    EXPECT_EQ(tab->body().templateIds, (QStringList{"a", "b"}));
    EXPECT_EQ(noServerIdLines(), before + 1);
    row->remove("a");
    EXPECT_EQ(tab->body().templateIds, QStringList{"b"});
}

TEST_F(ModesTabTest, TheEditorHandlersPostTheDashboardPathsWithOneEncodedSegment) {
    EventModesSettingsTabModel* tab = openTab(localEvent("DSLR"));
    QStringList posted;
    // Joins the notification's name and path into one string, so the comparison below also covers
    // the order in which they were posted.
    QObject::connect(&NotificationCenter::defaultCenter(), &NotificationCenter::posted, tab,
                     [&](const QString& name, const QVariant& object) { posted << name + " " + object.toString(); });
    // The slash in "../x" becomes %2F, so the id can't leave the templates path. Creating a
    // template posts that path without an id.
    tab->macEditHandler(templateOf("../x", 1200, 1800));
    tab->macEditHandler(templateOf("t1", 1200, 1800));
    tab->macCreateHandler();
    EXPECT_EQ(posted, (QStringList{"openTemplateEditor /templates/..%2Fx", "openTemplateEditor /templates/t1",
                                   "openTemplateEditor /templates"}));
}

TEST_F(ModesTabTest, OverlayCallbacksWriteBothFieldsInTheirOrderAndTheHintNamesTheOutputSize) {
    EventModesSettingsTabModel* tab = openTab(localEvent("DSLR"));
    ModesSettingsForm* form = dynamic_cast<ModesSettingsForm*>(tab->controller()->form());
    ModesSettingsUpdate start = form->value();
    start.gifOverlayUrl = QStringLiteral("https://x/o.png");
    form->setValue(start);
    QList<std::pair<std::optional<QString>, std::optional<QString>>> writes;
    // Records both overlay fields at every change signal, which makes the order of the two writes
    // visible and not just the final state.
    QObject::connect(form, &SettingsBodyForm::changed, tab,
                     [&] { writes.append({form->value().gifOverlayTemplateId, form->value().gifOverlayUrl}); });
    OverlayManagerRowModel* gif = tab->modeOverlayManager("gif");
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->url(), QStringLiteral("https://x/o.png"));
    using W = std::pair<std::optional<QString>, std::optional<QString>>;
    gif->chooseFrame("frame-1");
    // The frame is written first and the address emptied second, so for one signal both are set.
    // At no step are both empty, and the overlay never seems to vanish in between.
    EXPECT_EQ(writes, (QList<W>{{"frame-1", "https://x/o.png"}, {"frame-1", ""}}));
    EXPECT_EQ(gif->frameId(), QStringLiteral("frame-1"));
    // The same row object is returned for a mode each time, so pointers held by a view remain
    // good.
    EXPECT_EQ(tab->modeOverlayManager("gif"), gif);
    OverlayManagerRowModel* video = tab->modeOverlayManager("video");
    video->clear();
    // Clearing writes empty strings, not missing values, so the keys are present in the JSON that
    // is sent and the service learns of the removal.
    EXPECT_EQ(form->value().videoOverlayTemplateId, QString(""));
    EXPECT_EQ(form->value().videoOverlayUrl, QString(""));
    EXPECT_EQ(form->toJson().value("videoOverlayUrl"), "");
    writes.clear();
    gif->clear();
    // From a frame with an empty address there is just one change to announce, the frame being
    // emptied.
    EXPECT_EQ(writes, (QList<W>{{"", ""}}));
    // Slow motion has no overlay row, so callers must be ready for null here.
    EXPECT_EQ(tab->modeOverlayManager("slowmo"), nullptr);

    // Hints from the output sizes, following the body.
    EXPECT_EQ(gif->hint(), QString("A transparent overlay drawn over the whole capture, 1280\u00D7720 px to match the output size."));
    EXPECT_EQ(tab->modeOverlayManager("boomerang")->hint(), gif->hint());
    // The hint is worked out from the current body: the video row obtained earlier shows the new
    // size without being fetched again.
    tab->setField("videoOutputSize", QStringLiteral("square720p"));
    EXPECT_TRUE(video->hint()->contains("720\u00D7720 px"));
    // Sizes are matched by exact key. Anything unknown falls back to 1280×720, as do the empty key
    // and "Square720p" with its capital letter.
    const std::pair<const char*, const char*> sizes[] = {
        {"rect1080p", "1920\u00D71080"}, {"rect1080x720", "1080\u00D7720"}, {"square1080p", "1080\u00D71080"},
        {"rect720p", "1280\u00D7720"},   {"Square720p", "1280\u00D7720"},  {"", "1280\u00D7720"}};
    for (const auto& [key, pixels] : sizes)
        EXPECT_TRUE(EventModesSettingsTabModel::overlayHint(key).contains(QString::fromUtf8(pixels) + " px")) << key;
}

TEST_F(ModesTabTest, ChoosingAnAddressWritesTheAddressThenClearsTheFrame) {
    EventModesSettingsTabModel* tab = openLoaded("demo-dslr", "DSLR");
    ModesSettingsForm* form = dynamic_cast<ModesSettingsForm*>(tab->controller()->form());
    OverlayManagerRowModel* boomerang = tab->modeOverlayManager("boomerang");
    // Done before the recorder is connected, so the list below contains only the writes of the
    // upload.
    boomerang->chooseFrame("frame-2");
    QList<std::pair<std::optional<QString>, std::optional<QString>>> writes;
    QObject::connect(form, &SettingsBodyForm::changed, tab, [&] {
        writes.append({form->value().boomerangOverlayTemplateId, form->value().boomerangOverlayUrl});
    });
    // A real upload through the event store.
    QByteArray png;
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QBuffer buffer(&png);
        // The buffer has to be open for the image to be written; the inner block ends its life
        // before the bytes are used.
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    awaitTask(boomerang->uploadData(png, "image/png", "overlay.png"));
    ASSERT_FALSE(boomerang->hasError()) << boomerang->errorText().toStdString();
    ASSERT_EQ(writes.size(), 2);
    // The reverse of choosing a frame: the new address is written while the old frame is still
    // set, and the frame is emptied afterwards. Whichever source is chosen last replaces the
    // other.
    EXPECT_EQ(writes[0].first, QString("frame-2"));
    ASSERT_TRUE(writes[0].second.has_value());
    EXPECT_TRUE(writes[0].second->startsWith("http"));
    EXPECT_EQ(writes[1].first, QString(""));
    // The frame choice and both writes of the upload end up in a single PATCH carrying the final
    // state.
    EXPECT_TRUE(settlesAt("demo-dslr", 1));
    EXPECT_EQ(serviceEvent("demo-dslr").value("boomerangOverlayTemplateId"), "");
    EXPECT_EQ(serviceEvent("demo-dslr").value("boomerangOverlayUrl"), *writes[0].second);
}

TEST_F(ModesTabTest, AnOverlayUploadWithoutAServiceIdFailsAndSendsNothing) {
    EventModesSettingsTabModel* tab = openTab(localEvent("DSLR"));
    OverlayManagerRowModel* gif = tab->modeOverlayManager("gif");
    const ModesSettingsUpdate before = tab->body();
    // Upload data that isn't a real picture is enough, as the attempt fails without any request
    // for lack of a service id. The row is no longer busy afterwards and the body is unchanged.
    awaitTask(gif->uploadData(QByteArray("png"), "image/png", "o.png"));
    EXPECT_EQ(gif->errorText(), "Upload failed. Try again.");
    EXPECT_FALSE(gif->busy());
    EXPECT_EQ(tab->body(), before);
    EXPECT_EQ(service->countRequests("POST", "/api/v1/device/events"), 0);
}

TEST_F(ModesTabTest, AfterATemplateToggleTheEventHoldsTheChosenRecordsInOrder) {
    EventModesSettingsTabModel* tab = openLoaded("demo-ipad", "iPad");
    const QStringList loaded = tab->body().templateIds;
    awaitTask(tab->loadTemplatesAndWait());
    EXPECT_TRUE(tab->templatesLoaded());
    QList<RemoteTemplate> own;
    // Leaves out overlays and templates the event already has, so the toggle below is sure to add
    // one.
    for (const RemoteTemplate& t : tab->templates())
        if (!t.overlayType && !loaded.contains(t.id)) own << t;
    ASSERT_GE(own.size(), 1);
    tab->toggleTemplate(own.first());
    const QStringList expected = loaded + QStringList{own.first().id};
    // A toggle saves at once and again after the pause, like the page switches.
    EXPECT_TRUE(settlesAt("demo-ipad", 2));
    QStringList stored;
    for (const QJsonValue& t : serviceEvent("demo-ipad").value("templates").toArray())
        stored << t.toObject().value("id").toString();
    // The tab sends ids, but the service keeps the full records under "templates" and returns no
    // list of ids. The order of the records is the order of choice.
    EXPECT_EQ(stored, expected);
    EXPECT_FALSE(serviceEvent("demo-ipad").contains("templateIds"));

    // Reopened, the editor shows the choice.
    EventModesSettingsTabModel* again = openLoaded("demo-ipad", "iPad");
    EXPECT_EQ(again->body().templateIds, expected);
    EXPECT_EQ(idsOf(again->selectedTemplates()), expected);
}

TEST_F(ModesTabTest, AiSwitchesShareOneFlagAndTheGridGoesFromSpinnerToCards) {
    // Creates a prompt first, so that there is at least one the event hasn't chosen, whatever the
    // demo data holds.
    const auto created = service->send("POST", "device/ai-prompts", R"({"name":"Watercolour","promptText":"Paint it"})", token);
    ASSERT_EQ(created.status, 200) << created.body.toStdString();
    EventModesSettingsTabModel* tab = openLoaded("demo-dslr", "DSLR");
    const bool hadPrompts = !tab->body().aiPromptIds.isEmpty();
    // The section starts open exactly when the event already has prompts; the flag is kept in the
    // controller, where both switches read it.
    EXPECT_EQ(tab->aiCaptureExpanded(), hadPrompts);
    tab->setAiCaptureExpanded(!hadPrompts);
    EXPECT_EQ(tab->controller()->aiCaptureExpanded(), !hadPrompts);
    EXPECT_EQ(tab->aiGridState(), "empty");
    // A QCoro task runs up to its first suspension as soon as it is called, so the spinner state
    // can be checked before anything is awaited.
    QCoro::Task<void> load = tab->loadAiPromptsAndWait();
    EXPECT_EQ(tab->aiGridState(), "spinner");
    awaitTask(std::move(load));
    ASSERT_EQ(tab->aiGridState(), "cards");
    const QStringList before = tab->body().aiPromptIds;
    RemoteAiPrompt first;
    // The loop has no break and so ends with the last prompt not yet chosen. Any such prompt would
    // do.
    for (const RemoteAiPrompt& prompt : tab->aiPrompts())
        if (!before.contains(prompt.id)) first = prompt;
    ASSERT_FALSE(first.id.isEmpty());
    tab->toggleAiPromptById(first.id);
    tab->toggleAiPromptById(first.id);
    EXPECT_EQ(tab->body().aiPromptIds, before);
    // An id that isn't among the loaded prompts is ignored rather than stored.
    tab->toggleAiPromptById("not-loaded");
    EXPECT_EQ(tab->body().aiPromptIds, before);
    // Off and on again keeps the choice.
    tab->toggleAiPromptById(first.id);
    const QStringList chosen = tab->body().aiPromptIds;
    // Closing the section only hides the prompts; the chosen ids stay in the body.
    tab->setAiCaptureExpanded(false);
    tab->setAiCaptureExpanded(true);
    EXPECT_EQ(tab->body().aiPromptIds, chosen);
    bool marked = false;
    for (const QVariant& card : tab->aiPromptCards())
        if (card.toMap().value("id") == first.id) marked = card.toMap().value("selected").toBool() == chosen.contains(first.id);
    EXPECT_TRUE(marked);
    // The prompt was toggled three times, and each toggle sends a save of its own in addition to
    // the autosave.
    EXPECT_TRUE(waitUntil([&] { return patchCount("device/events/demo-dslr") >= 3; }));
}

TEST_F(ModesTabTest, PreviewsLoadOnlyOverHttp) {
    const std::pair<std::optional<QString>, bool> cases[] = {
        {std::nullopt, false},
        {QStringLiteral("not a url"), false},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("https://media.example/ai/1.jpg"), true},
        {QStringLiteral("http://media.example/ai/1.jpg"), true},
    };
    for (const auto& [url, shown] : cases) {
        RemoteAiPrompt prompt;
        prompt.previewImageUrl = url;
        // An address is accepted only with an http or https scheme; everything else, a missing one
        // included, gives no value and so nothing to load.
        EXPECT_EQ(EventModesSettingsTabModel::previewAddress(prompt).has_value(), shown) << url.value_or("-").toStdString();
    }
}

TEST_F(ModesTabTest, PhotoRowTextsFollowTheBoothTypeAndTheBody) {
    EventModesSettingsTabModel* virt = openTab(localEvent("Virtual"));
    EXPECT_EQ(virt->countdownLabel(), "Countdown");
    EXPECT_TRUE(virt->templatesHint().startsWith("Square templates only."));
    EventModesSettingsTabModel* tab = openTab(localEvent("DSLR"));
    EXPECT_EQ(tab->countdownLabel(), "Countdown, photo 1");
    tab->setWholeSeconds("displayEachPhotoSeconds", 0);
    // Zero has two meanings in the texts: for the display of each photo it reads "Off", for the
    // countdown "0 sec".
    tab->setWholeSeconds("countdownSeconds", 0);
    EXPECT_EQ(tab->displayEachPhotoText(), "Off");
    EXPECT_EQ(tab->countdownText(), "0 sec");
    tab->setWholeSeconds("displayEachPhotoSeconds", 3);
    EXPECT_EQ(tab->displayEachPhotoText(), "3 sec");
    EXPECT_FALSE(tab->showsGifLink());
    tab->setField("makeGifFromPhotos", true);
    EXPECT_TRUE(tab->showsGifLink());
    tab->setSub("gif");
    EXPECT_EQ(tab->content(), "gif");
}

#include "EventModesSettingsTabTest.moc"

TEST_F(ModesTabTest, ALayoutFromTheLibraryIsCopiedOnceAssignedAndSaved) {
    EventModesSettingsTabModel* tab = openLoaded("demo-ipad", "iPad");
    awaitTask(tab->loadTemplatesAndWait());
    PhotoLayoutManagerRowModel* row = tab->layoutManagerRow();
    row->chooseTemplate();
    ASSERT_TRUE(row->pickerOpen());
    awaitTask(row->picker()->appearAndLoad());
    // Counted after the picker has loaded: the chain of opening and appearing must fetch the
    // library once and not twice.
    const int libraryLoads = service->countRequests("GET", "/api/v1/device/layout-library");
    EXPECT_EQ(libraryLoads, 1);
    EXPECT_FALSE(row->picker()->failed());
    // Two picks in one turn: one copy.
    row->picker()->setCategory(QStringLiteral("Classic"));
    // The second row is opened below, so at least two have to be shown in this category.
    ASSERT_GE(row->picker()->shownModel()->rowCount(), 2);
    row->picker()->open(1);  // "Classic 2x6"
    EXPECT_EQ(row->picker()->sizeLine(), QStringLiteral("600 \u00D7 1800 px (one strip, printed twice on a 4\u00D76)"));
    const QStringList before = tab->body().templateIds;
    // Three requests for the same layout in a row, two through the picker and one directly, with
    // no turn of the event loop between them. The first makes the row busy and the others are
    // dropped, so only one copy is made at the service.
    row->picker()->pick();
    row->picker()->pick();
    row->addFromLibrary(QStringLiteral("lay_classic_2x6"));
    EXPECT_TRUE(row->busy());
    ASSERT_TRUE(waitUntil([row] { return !row->busy(); }));
    EXPECT_EQ(service->countRequests("POST", "/api/v1/device/templates/library/lay_classic_2x6/use"), 1);
    EXPECT_FALSE(row->pickerOpen());
    const QStringList after = tab->body().templateIds;
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.mid(0, before.size()), before);
    // The copy goes to the front of the account's own templates but to the end of the event's
    // assigned ids.
    EXPECT_EQ(tab->templates().first().id, after.last());
    // The assignment is saved twice, at once and after the pause; the copying itself is a POST and
    // isn't counted here.
    EXPECT_TRUE(settlesAt("demo-ipad", 2));
    QStringList stored;
    for (const QJsonValue& t : serviceEvent("demo-ipad").value("templates").toArray()) stored << t.toObject().value("id").toString();
    EXPECT_TRUE(stored.contains(after.last()));
    // The copy is now among the assigned ids: the picker says so.
    row->picker()->open(1);
    EXPECT_EQ(row->picker()->pickText(), QStringLiteral("Select layout"));  // a library variant id, not the copy's
    EXPECT_EQ(row->shownCards().last().id, after.last());

    // A variant the service does not know: the sentence, the sheet stays.
    row->chooseTemplate();
    // The failure leaves the sheet open with the message both in the row and in the picker, so the
    // user can choose another layout right away.
    awaitTask(row->addFromLibraryAndWait(QStringLiteral("no-such-layout")));
    EXPECT_EQ(row->errorText(), QStringLiteral("Couldn't add this layout. Try again."));
    EXPECT_EQ(row->picker()->errorText(), row->errorText());
    EXPECT_TRUE(row->pickerOpen());
    row->picker()->close();
    EXPECT_FALSE(row->pickerOpen());
    EXPECT_TRUE(row->hasError());  // stays under the menu after the sheet closed
    // Opening the picker again is what clears the old message.
    row->chooseTemplate();
    EXPECT_FALSE(row->hasError());
}
