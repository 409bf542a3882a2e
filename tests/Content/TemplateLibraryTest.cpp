// The template library browser, the pack screen and the use-pack sheet: the
// filter and text rules as tables, and the three screens' loads and copies
// against the real stand-in service over HTTPS (its request log tells what
// was sent, and how often).

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "SignedInStoreTest.h"
#include "WaitUntil.h"

#include "Content/AdaptiveGrid.h"
#include "Content/PackAssetListModel.h"
#include "Content/PackVideoPlayerModel.h"
#include "Content/TemplateLibraryBrowserViewModel.h"
#include "Content/TemplatePackDetailViewModel.h"
#include "Content/UsePackSheetModel.h"
#include "Model/BoothEvent.h"
#include "Model/TemplateCategories.h"
#include "Platform/KeychainStore.h"
#include "Service/APIError.h"
#include "Service/EventStore.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Browser = TemplateLibraryBrowserViewModel;
using Detail = TemplatePackDetailViewModel;

RemoteTemplate categorised(const char* id, std::optional<QString> category) {
    RemoteTemplate templ;
    templ.id = QLatin1String(id);
    templ.name = QLatin1String(id);
    templ.category = std::move(category);
    return templ;
}

QStringList ids(const QList<RemoteTemplate>& templates) {
    QStringList out;
    for (const RemoteTemplate& templ : templates) out << templ.id;
    return out;
}

TEST(TemplateLibraryRules, ACategoryKeepsOnlyItsExactName) {
    const QList<RemoteTemplate> all = {categorised("exact", QStringLiteral("Wedding")),
                                       categorised("lower", QStringLiteral("wedding")),
                                       categorised("spaced", QStringLiteral(" Wedding")),
                                       categorised("none", std::nullopt),
                                       categorised("party", QStringLiteral("Party")),
                                       categorised("corporate", QStringLiteral("Corporate"))};
    const struct {
        QSet<QString> ticked;
        QStringList kept;
    } cases[] = {
        {{}, {"exact", "lower", "spaced", "none", "party", "corporate"}},
        {{QStringLiteral("Wedding")}, {"exact"}},
        {{QStringLiteral("Wedding"), QStringLiteral("Corporate")}, {"exact", "corporate"}},
        {{QStringLiteral("Military")}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(Browser::filtered(all, c.ticked)), c.kept) << c.kept.join(',').toStdString();
}

TEST(TemplateLibraryRules, TheMenuTicksRowsAndTheTextsFollow) {
    Browser browser;
    QAbstractItemModelTester tester(browser.categories(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(browser.categories()->rowCount(), TemplateCategories::all().size());
    browser.setLists({}, {categorised("a", QStringLiteral("Wedding")), categorised("b", std::nullopt)});
    EXPECT_EQ(browser.filterText(), QStringLiteral("Category"));
    EXPECT_FALSE(browser.filterActive());
    EXPECT_EQ(browser.packsEmptyTitle(), QStringLiteral("No pre-made packs yet"));
    EXPECT_EQ(browser.packsState(), Browser::SectionState::Empty);
    EXPECT_EQ(browser.templatesState(), Browser::SectionState::Grid);

    QSignalSpy rows(browser.categories(), &QAbstractItemModel::dataChanged);
    browser.setCategoryMenuOpen(true);
    browser.toggleCategory(QStringLiteral("Wedding"));
    EXPECT_EQ(rows.count(), 1);   // one row changed
    EXPECT_EQ(browser.filterText(), QStringLiteral("1 Category"));
    EXPECT_EQ(browser.templates()->count(), 1);
    browser.toggleCategory(QStringLiteral("Party"));   // not on the fixed list: ignored
    browser.toggleCategory(QStringLiteral("Military"));
    EXPECT_EQ(browser.filterText(), QStringLiteral("2 Categories"));
    browser.toggleCategory(QStringLiteral("Wedding"));
    EXPECT_EQ(browser.templatesState(), Browser::SectionState::Empty);
    EXPECT_EQ(browser.templatesEmptyTitle(), QStringLiteral("No templates match that category"));
    EXPECT_EQ(browser.packsEmptySubtitle(), QStringLiteral("Try a different category."));
    browser.clearCategories();
    EXPECT_EQ(browser.filterText(), QStringLiteral("Category"));
    EXPECT_TRUE(browser.categoryMenuOpen());   // neither ticking nor Clear closes the menu
    EXPECT_EQ(browser.templates()->count(), 2);

    browser.preview(QStringLiteral("b"));
    EXPECT_EQ(browser.previewCategoryText(), QStringLiteral("Uncategorized"));
    EXPECT_FALSE(browser.previewHasElements());
}

TEST(TemplateLibraryRules, CardTextsAndBoxes) {
    RemoteTemplatePack pack;
    pack.templateCount = 1;
    EXPECT_EQ(TemplatePackListModel::detailText(pack), QStringLiteral("1 design"));
    pack.templateCount = 0;
    pack.category = QStringLiteral("Wedding");
    EXPECT_EQ(TemplatePackListModel::detailText(pack), QString::fromUtf8("0 designs \u00B7 Wedding"));

    const struct {
        const char* in;
        const char* out;
    } words[] = {{"portrait", "Portrait"}, {"LANDSCAPE", "Landscape"}, {"square", "Square"},
                 {"photo booth", "Photo Booth"}, {"", ""}, {"gIF", "Gif"}};
    for (const auto& w : words) EXPECT_EQ(PackAssetListModel::capitalised(QString::fromUtf8(w.in)), QString::fromUtf8(w.out));
    EXPECT_DOUBLE_EQ(PackAssetListModel::aspectRatio(QStringLiteral("landscape")), 16.0 / 9.0);
    for (const char* other : {"portrait", "Landscape", "square", ""})
        EXPECT_DOUBLE_EQ(PackAssetListModel::aspectRatio(QString::fromLatin1(other)), 9.0 / 16.0) << other;

    RemoteAttractVideoAsset video;
    EXPECT_TRUE(PackAssetListModel::overlayLine(video).isEmpty());
    video.overlayText = QStringLiteral("Welcome");
    EXPECT_EQ(PackAssetListModel::overlayLine(video), QString::fromUtf8("Text: \u201CWelcome\u201D (bounce)"));
    video.overlayAnimation = QStringLiteral("fade");
    EXPECT_EQ(PackAssetListModel::overlayLine(video), QString::fromUtf8("Text: \u201CWelcome\u201D (fade)"));

    EXPECT_EQ(TemplateCardListModel::sizeText(1080, 1920), QString::fromUtf8("1080\u00D71920px"));
    EXPECT_EQ(TemplateCardListModel::sizeText(600, 0), QString::fromUtf8("600\u00D70px"));
    EXPECT_EQ(Detail::fitted(600, QSizeF(100, 100)), QSizeF(100, 100.0 / 600));   // height 0 counts as 1
    EXPECT_EQ(Detail::fitted(0.5, QSizeF(100, 100)), QSizeF(50, 100));
    EXPECT_TRUE(Detail::fitted(0, QSizeF(100, 100)).isEmpty());

    // Adaptive columns: n = max(1, ⌊(W + s) ÷ (min + s)⌋), each up to max.
    EXPECT_EQ(AdaptiveGrid::columns(1152, 280, 20), 3);
    EXPECT_EQ(AdaptiveGrid::columns(580, 280, 20), 2);
    EXPECT_EQ(AdaptiveGrid::columns(579, 280, 20), 1);
    EXPECT_EQ(AdaptiveGrid::columns(0, 280, 20), 1);
    EXPECT_DOUBLE_EQ(AdaptiveGrid::columnWidth(1152, 160, 200, 16), (1152 - 5 * 16) / 6.0);   // six columns
    EXPECT_DOUBLE_EQ(AdaptiveGrid::columnWidth(500, 160, 200, 16), 200);   // two, each at most 200
    EXPECT_DOUBLE_EQ(AdaptiveGrid::columnWidth(1152, 280, 280, 20), 280);
    EXPECT_DOUBLE_EQ(AdaptiveGrid::columnWidth(100, 160, 200, 16), 160);   // one column, never under its minimum

    EXPECT_EQ(PackVideoPlayerModel::timeText(3200, 65000), QStringLiteral("0:03 / 1:05"));
    EXPECT_EQ(PackVideoPlayerModel::timeText(0, -1), QStringLiteral("0:00 / 0:00"));
    EXPECT_EQ(PackVideoPlayerModel::timeText(3723000, 3723000), QStringLiteral("1:02:03 / 1:02:03"));
}

TEST(TemplatePackRules, TheFirstAttractVideoDecidesTheOrientationAndTabsAreTitled) {
    EXPECT_EQ(Detail::rawValue(Detail::Tab::photoTemplate), QStringLiteral("Photo Template"));
    EXPECT_EQ(Detail::rawValue(Detail::Tab::overlays), QStringLiteral("Overlays"));
    const auto video = [](const char* orientation) {
        RemoteAttractVideoAsset v;
        v.id = QLatin1String(orientation);
        v.orientation = QLatin1String(orientation);
        v.url = QStringLiteral("https://example.com/v.mp4");
        return v;
    };
    const struct {
        QList<RemoteAttractVideoAsset> videos;
        Detail::PackOrientation active;
        int portrait;
        int landscape;
    } cases[] = {
        {{}, Detail::PackOrientation::portrait, 0, 0},
        {{video("landscape"), video("portrait")}, Detail::PackOrientation::landscape, 1, 1},
        {{video("portrait"), video("landscape")}, Detail::PackOrientation::portrait, 1, 1},
        {{video("Landscape")}, Detail::PackOrientation::portrait, 0, 0},   // exact, in no section
        {{video("Portrait"), video("landscape")}, Detail::PackOrientation::portrait, 0, 1},
    };
    for (const auto& c : cases) {
        Detail detail;
        RemoteTemplatePackDetail pack;
        pack.id = QStringLiteral("p");
        pack.name = QStringLiteral("P");
        pack.attractScreenVideos = c.videos;
        detail.applyLoaded(pack);
        EXPECT_EQ(detail.activeOrientation(), c.active);
        EXPECT_EQ(detail.portraitVideos()->count(), c.portrait);
        EXPECT_EQ(detail.landscapeVideos()->count(), c.landscape);
        EXPECT_EQ(detail.title(), QStringLiteral("P"));
        EXPECT_TRUE(detail.categoryText().isEmpty());
    }
    Detail fresh;
    EXPECT_EQ(fresh.title(), QStringLiteral("Pack"));
    EXPECT_FALSE(fresh.hasPack());
    EXPECT_EQ(fresh.contentState(), Detail::ContentState::Loading);
}

// --- Against the stand-in service.

class TemplateLibraryServiceTest : public SignedInStoreTest {
public:
    void SetUp() override { startSignedIn({.demo = true, .tls = true, .accessLog = true}); }
    int count(const QString& method, const QString& prefix) const { return service->countRequests(method, prefix); }
    QJsonObject eventDocument(const QString& id) const {
        return service->send("GET", QStringLiteral("device/events/") + id, {}, token).json().value("event").toObject();
    }
    // The demo account's events as the store keeps them after a sync.
    void storeServiceEvents() {
        QList<BoothEvent> events;
        for (const QJsonValue& value : service->send("GET", QStringLiteral("device/events"), {}, token)
                                           .json().value("events").toArray()) {
            BoothEvent event = BoothEvent::make(value.toObject().value("name").toString());
            event.serverID = value.toObject().value("id").toString();
            events.append(event);
        }
        store->setEvents(events);
    }
};

TEST_F(TemplateLibraryServiceTest, TheBrowserLoadsPacksAndEveryLibraryPageAndOneDoubleUseSendsOnePost) {
    Browser browser;
    browser.setStore(store.get());
    EXPECT_TRUE(browser.isLoadingPacks());
    EXPECT_TRUE(browser.isLoadingTemplates());
    awaitTask(browser.load());
    EXPECT_TRUE(browser.loadError().isEmpty()) << browser.loadError().toStdString();
    EXPECT_EQ(browser.packs()->count(), 3);
    EXPECT_GE(browser.templates()->count(), 30);   // past the first page of 12
    EXPECT_GE(count(QStringLiteral("GET"), QStringLiteral("/api/v1/device/templates/library")), 3);

    // Filtering only narrows what is loaded: nothing more is asked.
    const int gets = count(QStringLiteral("GET"), QString());
    browser.toggleCategory(QStringLiteral("Wedding"));
    EXPECT_GE(browser.templates()->count(), 2);
    EXPECT_EQ(browser.packs()->count(), 1);
    EXPECT_EQ(count(QStringLiteral("GET"), QString()), gets);

    QSignalSpy used(&browser, &Browser::used);
    browser.preview(QStringLiteral("lib_polaroid"));   // "Party": not in the filter, still previewable by id
    ASSERT_TRUE(browser.hasPreview());
    browser.usePreviewed();
    EXPECT_TRUE(browser.isUsing());
    EXPECT_EQ(browser.useButtonText(), QString::fromUtf8("Adding\u2026"));
    browser.usePreviewed();   // ignored while the first runs
    browser.closePreview();   // the copy still reports
    ASSERT_TRUE(waitUntil([&] { return used.count() == 1; }));
    EXPECT_FALSE(browser.isUsing());
    EXPECT_EQ(count(QStringLiteral("POST"), QStringLiteral("/api/v1/device/templates/library/lib_polaroid/use")), 1);
    const QString copy = used.first().first().toString();
    EXPECT_NE(copy, QStringLiteral("lib_polaroid"));
    EXPECT_EQ(service->send("GET", QStringLiteral("device/templates/") + copy, {}, token).status, 200);
}

TEST_F(TemplateLibraryServiceTest, FailuresShowInTheBannerAndKeepTheLists) {
    Browser browser;
    browser.setStore(store.get());
    awaitTask(browser.load());
    const int packs = browser.packs()->count();
    KeychainStore::remove(QStringLiteral("deviceToken"));
    awaitTask(browser.load());
    EXPECT_EQ(browser.loadError(), APIError::unauthorized().errorDescription());
    EXPECT_EQ(browser.packs()->count(), packs);
    EXPECT_FALSE(browser.isLoadingPacks());
    EXPECT_FALSE(browser.isLoadingTemplates());

    // A failed copy leaves the preview open and the button enabled again.
    QSignalSpy used(&browser, &Browser::used);
    browser.preview(browser.allTemplates().first().id);
    browser.setLoadError(QString());
    awaitTask(browser.use(*browser.previewing()));
    EXPECT_TRUE(browser.hasPreview());
    EXPECT_FALSE(browser.isUsing());
    EXPECT_EQ(browser.loadError(), APIError::unauthorized().errorDescription());
    EXPECT_EQ(used.count(), 0);

    // A first load without a connection: both sections show their empty states.
    Browser offline;
    offline.setStore(store.get());
    awaitTask(offline.load());
    EXPECT_EQ(offline.packsState(), Browser::SectionState::Empty);
    EXPECT_EQ(offline.templatesState(), Browser::SectionState::Empty);
    EXPECT_EQ(offline.templatesEmptyTitle(), QStringLiteral("No pre-made templates yet"));
}

TEST_F(TemplateLibraryServiceTest, APackLoadsLandscapeFirstAndOneDoubleUseSendsOnePost) {
    Detail detail;
    detail.setStore(store.get());
    detail.setPackID(QStringLiteral("pack_garden_party"));
    awaitTask(detail.load());
    ASSERT_TRUE(detail.hasPack()) << detail.loadError().toStdString();
    EXPECT_EQ(detail.title(), QStringLiteral("Garden Party"));
    EXPECT_EQ(detail.categoryText(), QStringLiteral("Wedding"));
    EXPECT_EQ(detail.activeOrientation(), Detail::PackOrientation::landscape);
    EXPECT_EQ(detail.landscapeVideos()->count(), 2);
    EXPECT_EQ(detail.portraitVideos()->count(), 2);
    EXPECT_EQ(detail.startImages()->count(), 3);
    EXPECT_EQ(detail.startImages()->rows().at(2).title, QStringLiteral("Square"));
    EXPECT_DOUBLE_EQ(detail.startImages()->rows().at(2).aspectRatio, 9.0 / 16.0);
    EXPECT_EQ(detail.overlayVideos()->count(), 2);
    EXPECT_EQ(detail.landscapeVideos()->rows().first().detail, QString::fromUtf8("Text: \u201CWelcome\u201D (bounce)"));

    QSignalSpy used(&detail, &Detail::used);
    const RemoteTemplate first = detail.pack()->templates.first();
    detail.preview(first.id);
    detail.usePreviewed();
    EXPECT_FALSE(detail.hasPreview());   // the preview closes at once
    EXPECT_EQ(detail.usingTemplateID(), first.id);
    EXPECT_EQ(Detail::useText(first.id, detail.usingTemplateID()), QString::fromUtf8("Opening\u2026"));
    EXPECT_EQ(Detail::useText(detail.pack()->templates.last().id, detail.usingTemplateID()), QStringLiteral("Use this design"));
    detail.useTemplate(detail.pack()->templates.last().id);   // ignored: one copy at a time
    ASSERT_TRUE(waitUntil([&] { return used.count() == 1; }));
    EXPECT_TRUE(detail.usingTemplateID().isEmpty());
    EXPECT_EQ(count(QStringLiteral("POST"), QStringLiteral("/api/v1/device/template-packs/pack_garden_party/use")), 1);
    EXPECT_NE(used.first().first().toString(), first.id);

    // Another pack starts afresh; one without a list fails to decode and shows why.
    detail.setPackID(QStringLiteral("pack_office_launch"));
    EXPECT_EQ(detail.activeOrientation(), Detail::PackOrientation::portrait);
    awaitTask(detail.load());
    EXPECT_EQ(detail.activeOrientation(), Detail::PackOrientation::portrait);
    detail.setPackID(QStringLiteral("no-such-pack"));
    awaitTask(detail.load());
    EXPECT_EQ(detail.contentState(), Detail::ContentState::Failed);
    EXPECT_EQ(detail.title(), QStringLiteral("Pack"));
    EXPECT_FALSE(detail.loadError().isEmpty());
}

TEST_F(TemplateLibraryServiceTest, AFailedCopyHidesTheTabsBehindItsMessage) {
    Detail detail;
    detail.setStore(store.get());
    detail.setPackID(QStringLiteral("pack_office_launch"));
    awaitTask(detail.load());
    ASSERT_TRUE(detail.hasPack());
    KeychainStore::remove(QStringLiteral("deviceToken"));
    awaitTask(detail.use(detail.pack()->templates.first()));
    EXPECT_EQ(detail.contentState(), Detail::ContentState::Failed);
    EXPECT_TRUE(detail.hasPack());   // the header keeps its button
    EXPECT_TRUE(detail.usingTemplateID().isEmpty());
}

TEST_F(TemplateLibraryServiceTest, TheSheetAppliesThePackToAnEventWithAServiceIdOnly) {
    storeServiceEvents();
    QList<BoothEvent> events = store->events();
    BoothEvent local = BoothEvent::make(QStringLiteral("Made on this computer"));
    BoothEvent blank = BoothEvent::make(QStringLiteral("Empty id"));
    blank.serverID = QString();
    events << local << blank;
    store->setEvents(events);

    Detail detail;
    detail.setStore(store.get());
    detail.setPackID(QStringLiteral("pack_garden_party"));
    awaitTask(detail.load());
    detail.openUsePackSheet();
    EXPECT_TRUE(detail.showUsePackSheet());
    UsePackSheetModel* sheet = detail.sheet();
    EXPECT_EQ(sheet->title(), QStringLiteral("Use Garden Party for your event"));
    EXPECT_TRUE(sheet->showsTemplatePicker());
    EXPECT_EQ(sheet->selectedTemplateID(), detail.pack()->templates.first().id);   // chosen on appear
    EXPECT_EQ(sheet->eligibleEvents().size(), events.size() - 2);
    EXPECT_FALSE(sheet->eventChoices().contains(QStringLiteral("Made on this computer")));
    EXPECT_FALSE(sheet->eventChoices().contains(QStringLiteral("Empty id")));
    EXPECT_EQ(sheet->eventChoices().first(), QStringLiteral("Choose an event"));
    EXPECT_FALSE(sheet->canApply());   // no event chosen
    const int posts = count(QStringLiteral("POST"), QStringLiteral("/api/v1/device/template-packs/"));
    sheet->apply();
    EXPECT_EQ(count(QStringLiteral("POST"), QStringLiteral("/api/v1/device/template-packs/")), posts);

    const qsizetype tablet = sheet->eventChoices().indexOf(QStringLiteral("Demo: tablet booth"));
    ASSERT_GT(tablet, 0);
    sheet->setEventChoiceIndex(int(tablet));
    sheet->setTemplateChoiceIndex(1);
    const QString eventID = sheet->selectedEventID();
    ASSERT_TRUE(sheet->canApply());
    QSignalSpy used(&detail, &Detail::used);
    sheet->apply();
    EXPECT_EQ(sheet->applyText(), QString::fromUtf8("Adding\u2026"));
    sheet->apply();   // ignored while applying
    ASSERT_TRUE(waitUntil([&] { return used.count() == 1; }));
    EXPECT_FALSE(detail.showUsePackSheet());
    EXPECT_EQ(count(QStringLiteral("POST"), QStringLiteral("/api/v1/device/template-packs/")), posts + 1);
    const QString made = used.first().first().toString();
    EXPECT_NE(made, detail.pack()->templates.at(1).id);   // the service's new template, not the pack's
    bool listed = false;
    for (const QJsonValue& t : eventDocument(eventID).value("templates").toArray())
        listed = listed || t.toObject().value("id").toString() == made;
    EXPECT_TRUE(listed);

    // The chosen event goes from the store: it is no longer chosen.
    sheet->selectEvent(eventID);
    QList<BoothEvent> without;
    for (const BoothEvent& event : store->events())
        if (event.serverID != eventID) without.append(event);
    store->setEvents(without);
    EXPECT_TRUE(sheet->selectedEventID().isEmpty());
    EXPECT_FALSE(sheet->canApply());

    // A failure shows its sentence; the next apply clears it first.
    sheet->setEventChoiceIndex(1);
    KeychainStore::remove(QStringLiteral("deviceToken"));
    awaitTask(sheet->applyPack());
    EXPECT_EQ(sheet->error(), APIError::unauthorized().errorDescription());
    QSignalSpy errors(sheet, &UsePackSheetModel::errorChanged);
    awaitTask(sheet->applyPack());
    EXPECT_GE(errors.count(), 2);   // cleared at the start, then set again
    EXPECT_EQ(sheet->error(), APIError::unauthorized().errorDescription());
}

TEST_F(TemplateLibraryServiceTest, APackWithoutTemplatesOrWithOneHasNoTemplatePicker) {
    storeServiceEvents();
    Detail detail;
    detail.setStore(store.get());
    detail.setPackID(QStringLiteral("pack_neon_sampler"));
    awaitTask(detail.load());
    ASSERT_TRUE(detail.hasPack());
    EXPECT_EQ(detail.photoTemplates()->count(), 0);
    detail.openUsePackSheet();
    detail.sheet()->setEventChoiceIndex(1);
    EXPECT_FALSE(detail.sheet()->showsTemplatePicker());
    EXPECT_FALSE(detail.sheet()->canApply());

    detail.setPackID(QStringLiteral("pack_office_launch"));
    awaitTask(detail.load());
    detail.openUsePackSheet();
    EXPECT_FALSE(detail.sheet()->showsTemplatePicker());
    EXPECT_EQ(detail.sheet()->selectedTemplateID(), detail.pack()->templates.first().id);
    detail.sheet()->setEventChoiceIndex(1);
    EXPECT_TRUE(detail.sheet()->canApply());
}

}  // namespace
