// Loading and saving one template against the stand-in service: the
// autosave, the variants, failures, and the order of overlapping saves.

#include "TemplateEditorServiceFixture.h"

#include "ScriptedHttpPeer.h"

namespace {

using Mode = TemplateLayoutMode;

// The members that hold the variants in a stored template. Normal has no key here, since its
// elements and size sit at the top level of the template.
const QStringList layoutKeys = {"aiPortraitLayout",    "aiLandscapeLayout",       "gifPortraitLayout",
                                "gifLandscapeLayout",  "boomerangPortraitLayout", "boomerangLandscapeLayout",
                                "videoPortraitLayout", "videoLandscapeLayout"};

// Reads the ids from stored JSON in array order. A missing or non-array value gives an empty list,
// so an absent layout shows up as a failed comparison.
QStringList elementIds(const QJsonValue& elements) {
    QStringList shownIds;
    for (const QJsonValue& e : elements.toArray()) shownIds.append(e.toObject().value("id").toString());
    return shownIds;
}

// The counterpart of elementIds() for the model's own list, so both sides can be compared with the
// same expected ids.
QStringList shownIds(const QList<RemoteTemplateElement>& elements) {
    QStringList result;
    for (const RemoteTemplateElement& e : elements) result.append(e.id);
    return result;
}

// The one coordinate is used for both x and y, and the fixed id lets a test find the element again
// in the stored JSON.
RemoteTemplateElement editorSlot(const QString& id, double x) {
    RemoteTemplateElement e = RemoteTemplateElement::newPhotoSlot(x, x, 50, 50, 1);
    e.id = id;
    return e;
}

class TemplateEditorSavingTest : public TemplateEditorServiceTest {};

TEST_F(TemplateEditorSavingTest, LoadShowsTheNormalCanvasAndSetsTheVariantsAside) {
    const QString id = createTemplate({{"gifPortraitLayout", layout("G1")}, {"aiLandscapeLayout", layout("A1", 1800, 1200)},
                                       {"backgroundImageUrl", "https://example.com/b.png"}});
    useInEvent(id, "Uses it", "square1080p", "rect1080p");
    // An event for a different template with other sizes. It must not reach this model's output
    // events, or it could influence the size of a blank variant.
    useInEvent(createTemplate(), "Uses another", "rect1080p", "rect1080p");

    auto model = open(id);
    EXPECT_FALSE(model->isLoading());
    EXPECT_FALSE(model->loadError());
    ASSERT_TRUE(model->templ());
    EXPECT_EQ(model->templ()->id, id);
    EXPECT_EQ(shownIds(model->elements()), (QStringList{"N1", "N2"}));
    EXPECT_EQ(model->elementList()->rowCount(), 2);
    EXPECT_EQ(model->canvasWidth(), 1200);
    EXPECT_EQ(model->backgroundImageUrl(), QStringLiteral("https://example.com/b.png"));
    ASSERT_EQ(model->outputEvents().size(), 1) << "only the event that uses the template";
    EXPECT_EQ(model->outputEvents().first().name, QStringLiteral("Uses it"));
    EXPECT_FALSE(model->customFonts().isEmpty()) << "the demo account's fonts";
    // Loading by itself writes nothing back.
    EXPECT_EQ(patches(id), 0);

    // Variants that came with a stored layout count as designed and show its one element.
    for (Mode mode : {Mode::gifPortrait, Mode::aiLandscape}) {
        model->setLayoutMode(mode);
        EXPECT_TRUE(model->isCurrentVariantDesigned());
        EXPECT_EQ(model->elements().size(), 1);
    }
    // This variant has no stored layout, so it starts blank at the size of the event's GIF key.
    // Loading therefore has to supply the events before a variant is first shown.
    model->setLayoutMode(Mode::gifLandscape);
    EXPECT_FALSE(model->isCurrentVariantDesigned());
    EXPECT_EQ(model->canvasWidth(), 1080) << "square1080p, from the event";
}

TEST_F(TemplateEditorSavingTest, ABurstOfChangesIsOneSaveThatClearsMissingMembersWithNull) {
    const QString id = createTemplate({{"videoLandscapeLayout", layout("V1", 1280, 720)}});
    auto model = open(id);
    model->setSelectedElementID(QStringLiteral("N1"));

    model->nudgeSelected(5, 0);
    // The second change restarts the delay: it comes at 300 ms, so the save is due at 1000 ms, not
    // at 700. The next steps stop at 999 and then add the last millisecond.
    clock.advance(300);
    model->nudgeSelected(5, 0);
    clock.advance(699);
    EXPECT_FALSE(model->isSaving());
    EXPECT_EQ(patches(id), 0) << "700 ms after the second change, not the first";
    clock.advance(1);
    EXPECT_TRUE(model->isSaving());
    // The stepped clock governs the autosave delay, but the request itself runs against a real
    // process, so its end has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return !model->isSaving(); }));

    const QList<BoothServiceProcess::LoggedRequest> log = patchLog(id);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.first().status, 200);
    // Null is what tells the service to clear a member, so a key that was merely left out would
    // leave an old layout in place.
    for (const QString& key : layoutKeys + QStringList{"backgroundImageUrl"})
        EXPECT_TRUE(log.first().keys.contains(key)) << key.toStdString() << " is sent, as null when absent";
    for (const char* key : {"category", "printerBrand", "printerModel"})
        EXPECT_FALSE(log.first().keys.contains(QLatin1String(key))) << key << " stays left out";

    const QJsonObject saved = stored(id);
    // N1 started at 10 and was nudged by 5 twice.
    EXPECT_EQ(saved.value("elements").toArray().first().toObject().value("x").toDouble(), 20);
    // The variant was never shown in this test, yet the save carries it along unharmed. The null
    // sent for the absent GIF layout leaves no such key in the stored template.
    EXPECT_EQ(elementIds(saved.value("videoLandscapeLayout").toObject().value("elements")), QStringList{"V1"});
    EXPECT_FALSE(saved.contains("gifPortraitLayout"));
    EXPECT_EQ(model->templ()->elements.first().x, 20) << "the answer replaces the model's copy";

    // Nothing changed: the scheduled autosave still sends.
    model->scheduleAutosave();
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(patches(id), 2);
}

TEST_F(TemplateEditorSavingTest, ClearingAVariantRemovesOnlyItsLayoutOnTheService) {
    const QString id = createTemplate({{"videoLandscapeLayout", layout("V1", 1920, 1080)}, {"gifPortraitLayout", layout("G1")}});
    useInEvent(id, "Full HD", "rect1080p", "rect1080p");
    // Taken before the model opens, to compare what the save should leave alone.
    const QJsonObject before = stored(id);
    auto model = open(id);

    model->setLayoutMode(Mode::videoLandscape);
    EXPECT_EQ(shownIds(model->elements()), QStringList{"V1"});
    model->clearCurrentVariant();
    EXPECT_EQ(model->canvasWidth(), 1280) << "the fixed blank size, not the events' size";
    ASSERT_TRUE(settle(*model));
    // Showing the variant and clearing it both schedule a save, and they end up in one request.
    EXPECT_EQ(patches(id), 1);

    const QJsonObject after = stored(id);
    EXPECT_FALSE(after.contains("videoLandscapeLayout"));
    // Both states are parsed before comparing, so the check is about the values the app reads and
    // not about how the JSON is written.
    const RemoteTemplate was = RemoteTemplate::fromJson(before);
    const RemoteTemplate is = RemoteTemplate::fromJson(after);
    EXPECT_EQ(is.gifPortraitLayout, was.gifPortraitLayout);
    EXPECT_EQ(is.elements, was.elements);
    EXPECT_EQ((QList<qint64>{is.width, is.height}), (QList<qint64>{was.width, was.height}));
    EXPECT_EQ(is.backgroundColor, was.backgroundColor);
    // The model's own copy has lost the layout as well, not just the service's.
    EXPECT_FALSE(model->templ()->videoLandscapeLayout);
}

TEST_F(TemplateEditorSavingTest, AnEmptyVariantIsWrittenAbsentUntilItHasAnElement) {
    const QString id = createTemplate();
    auto model = open(id);
    model->setLayoutMode(Mode::gifPortrait);
    ASSERT_TRUE(settle(*model));
    // Showing the variant was enough to trigger a save, but a canvas without elements is sent as
    // absent, so the service stores no layout and the variant still counts as not designed.
    EXPECT_EQ(patches(id), 1);
    EXPECT_FALSE(stored(id).contains("gifPortraitLayout"));
    EXPECT_FALSE(model->isCurrentVariantDesigned());

    model->addElement(editorSlot("G", 3));
    ASSERT_TRUE(settle(*model));
    EXPECT_TRUE(model->isCurrentVariantDesigned());
    const QJsonObject gif = stored(id).value("gifPortraitLayout").toObject();
    EXPECT_EQ(elementIds(gif.value("elements")), QStringList{"G"});
    // With no event using the template, the blank GIF portrait canvas has its fallback size of 720
    // by 1280.
    EXPECT_EQ(gif.value("width").toInt(), 720);
    EXPECT_EQ(gif.value("backgroundColor").toString(), QStringLiteral("transparent"));
    EXPECT_EQ(elementIds(stored(id).value("elements")), (QStringList{"N1", "N2"})) << "the Normal canvas stays";
}

// Leaving a variant within the autosave delay, then letting the model go:
// the variant's edit still reaches the service, in one save.
TEST_F(TemplateEditorSavingTest, AVariantLeftWithinTheDelayIsSavedEvenAfterTheModelIsReleased) {
    const QString id = createTemplate();
    // The smart pointer gives up the model here, so from now on the model has to delete itself.
    // The QPointer turns null when that happens, which is how the test notices. The release()
    // further down is the model's own method and a different thing.
    QPointer<TemplateEditorViewModel> model = open(id).release();
    model->setLayoutMode(Mode::gifPortrait);
    model->addElement(editorSlot("G", 3));
    clock.advance(300);
    model->setLayoutMode(Mode::normal);
    model->release();
    // Deferred deletions are delivered right away, so a model that had already asked to be deleted
    // would be gone before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(model) << "a save in flight keeps the model";
    ASSERT_TRUE(gone(model)) << "then it deletes itself";

    // The clock has moved by only 300 ms, so the save did not wait for the 700 ms delay to run
    // out.
    EXPECT_EQ(patches(id), 1);
    EXPECT_EQ(elementIds(stored(id).value("gifPortraitLayout").toObject().value("elements")), QStringList{"G"});
    // Far more than the autosave delay, to show that no second save was left behind by the edit.
    clock.advance(10000);
    EXPECT_EQ(patches(id), 1);
}

TEST_F(TemplateEditorSavingTest, AReleasedModelWithNothingPendingGoesAtOnce) {
    QPointer<TemplateEditorViewModel> model = open(createTemplate()).release();
    model->release();
    // Needs no step of the clock: without a pending or running save there is nothing to wait for.
    ASSERT_TRUE(gone(model));

    // A pending autosave keeps it until it has run.
    const QString id = createTemplate();
    model = open(id).release();
    model->scheduleAutosave();
    model->release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(model);
    // Releasing does not send the pending save early; the model lives on until the delay has
    // passed and the request is done.
    clock.advance(700);
    ASSERT_TRUE(gone(model));
    EXPECT_EQ(patches(id), 1);
}

// A released model waiting to save outlives the store it was made with
// (a test's, or one closed with its account): the save finds no store, sends
// nothing and the model still goes.
TEST_F(TemplateEditorSavingTest, AReleasedModelWhoseStoreIsGoneSendsNothingAndGoes) {
    const QString id = createTemplate();
    QPointer<TemplateEditorViewModel> model = open(id).release();
    model->scheduleAutosave();
    model->release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(model);
    // The store must go after the release and before the delay ends, so that the save falls due
    // with no store to send through.
    store.reset();
    clock.advance(700);
    ASSERT_TRUE(gone(model));
    EXPECT_EQ(patches(id), 0);
}

TEST_F(TemplateEditorSavingTest, NormalEditsMadeJustBeforeShowingAVariantAreSentAndShownAgain) {
    const QString id = createTemplate();
    auto model = open(id);
    model->addElement(editorSlot("N3", 30));
    clock.advance(200);
    // The edit to Normal is 200 ms old and still unsaved when the variant takes over the canvas.
    // The model has to set the Normal elements aside, or the save would miss N3 or write the
    // variant's blank canvas in their place.
    model->setLayoutMode(Mode::gifPortrait);
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(elementIds(stored(id).value("elements")), (QStringList{"N1", "N2", "N3"}));
    model->setLayoutMode(Mode::normal);
    EXPECT_EQ(shownIds(model->elements()), (QStringList{"N1", "N2", "N3"}));
}

TEST_F(TemplateEditorSavingTest, SavesRunOneAtATimeAndTheLaterOneReadsTheCanvasWhenItStarts) {
    const QString id = createTemplate();
    auto model = open(id);
    model->setSelectedElementID(QStringLiteral("N1"));
    model->nudgeSelected(1, 0);
    // Starts the first save, which carries x as 11. The next nudge makes it 12, and its autosave
    // falls due while the first request is still running.
    clock.advance(700);
    ASSERT_TRUE(model->isSaving());
    model->nudgeSelected(1, 0);
    clock.advance(700);
    model->nudgeSelected(1, 0);  // made while the second save waits its turn
    EXPECT_TRUE(model->isSaving());
    // Waits for the second request to be counted before waiting for the model to be idle. The
    // third nudge also scheduled an autosave, but the clock is not moved again, so the count stays
    // at two.
    ASSERT_TRUE(waitUntil([&] { return patches(id) == 2; }));
    ASSERT_TRUE(waitUntil([&] { return !model->isSaving(); }));
    EXPECT_EQ(patches(id), 2);
    // 10 plus three nudges. Had the second save taken its content when it was queued, this would
    // be 12.
    EXPECT_EQ(stored(id).value("elements").toArray().first().toObject().value("x").toDouble(), 13);
    EXPECT_EQ(model->templ()->elements.first().x, 13);
}

TEST_F(TemplateEditorSavingTest, ShownAgainInAVariantTheReloadKeepsThatVariantsCanvas) {
    const QString id = createTemplate({{"gifPortraitLayout", layout("G1")}});
    auto model = open(id);
    model->setLayoutMode(Mode::gifPortrait);
    model->addElement(editorSlot("G2", 9));
    awaitTask(model->load());  // the pending autosave goes first
    // The clock never moved, so the load itself brought the pending save forward. Without that the
    // answer would lack G2 and the reload would drop the edit.
    EXPECT_EQ(patches(id), 1);
    EXPECT_EQ(model->layoutMode(), Mode::gifPortrait);
    EXPECT_EQ(shownIds(model->elements()), (QStringList{"G1", "G2"}));
    EXPECT_EQ(model->canvasWidth(), 720);

    // A further edit after the reload checks that the model still knows which canvas it shows: it
    // has to be saved into the GIF layout and not into the top-level elements.
    model->nudgeSelected(1, 1);
    ASSERT_TRUE(settle(*model));
    const QJsonObject saved = stored(id);
    EXPECT_EQ(elementIds(saved.value("elements")), (QStringList{"N1", "N2"})) << "the variant never lands in Normal";
    EXPECT_EQ(elementIds(saved.value("gifPortraitLayout").toObject().value("elements")), (QStringList{"G1", "G2"}));
}

TEST_F(TemplateEditorSavingTest, AFailedSaveShowsItsTextAndTheNextSaveClearsIt) {
    struct Case {
        const char* name;
        std::function<void(TemplateEditorServiceTest&, const QString&)> breakIt;
        // Empty for a case that is not repaired; the part after the mending is then skipped.
        std::function<void(TemplateEditorServiceTest&)> mendIt;
        QString text;  // empty: any text
    };
    const QList<Case> cases = {
        {"the template deleted on the service",
         [](TemplateEditorServiceTest& t, const QString& id) { t.send("DELETE", QStringLiteral("device/templates/") + id); },
         nullptr, QStringLiteral("Template not found.")},
        {"no token",
         [](TemplateEditorServiceTest&, const QString&) { KeychainStore::remove(QStringLiteral("deviceToken")); },
         [](TemplateEditorServiceTest& t) { KeychainStore::set(t.token, QStringLiteral("deviceToken")); },
         QStringLiteral("You've been signed out. Please sign in again.")},
        {"the service stopped", [](TemplateEditorServiceTest& t, const QString&) { t.service->stop(); }, nullptr, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row may stop the service or remove the token, so each one sets up anew and tears down
        // at the end of the loop. The test framework makes its own calls around these, so both
        // methods have to bear being repeated.
        SetUp();
        const QString id = createTemplate();
        auto model = open(id);
        model->setSelectedElementID(QStringLiteral("N1"));
        c.breakIt(*this, id);
        model->nudgeSelected(4, 0);
        ASSERT_TRUE(settle(*model));
        // Must hold before the text is read below, since the value is dereferenced.
        ASSERT_TRUE(model->saveError());
        if (!c.text.isEmpty()) {
            EXPECT_EQ(*model->saveError(), c.text);
        }
        EXPECT_FALSE(model->saveError()->isEmpty());
        // The model's copy of the template changes with a successful answer only, so it still has
        // 10 while the canvas shows 10 + 4 = 14.
        EXPECT_EQ(model->templ()->elements.first().x, 10) << "the copy stays as it was";
        EXPECT_EQ(model->elements().first().x, 14) << "the edit stays in the model";

        if (c.mendIt) {
            c.mendIt(*this);
            // The edit is not made again: the save sends the canvas as it stands, so the 14 from
            // the failed attempt reaches the service now.
            model->scheduleAutosave();
            clock.advance(700);
            EXPECT_FALSE(model->saveError()) << "cleared as the next save starts";
            ASSERT_TRUE(waitUntil([&] { return !model->isSaving(); }));
            EXPECT_FALSE(model->saveError());
            EXPECT_EQ(stored(id).value("elements").toArray().first().toObject().value("x").toDouble(), 14);
        }
        TearDown();
    }
}

TEST_F(TemplateEditorSavingTest, AfterAFailedLoadNothingIsEverSent) {
    auto model = open(QStringLiteral("no-such-template"));
    EXPECT_EQ(model->loadError(), QStringLiteral("Template not found."));
    EXPECT_FALSE(model->isLoading());
    EXPECT_FALSE(model->templ());
    // With nothing loaded the canvas keeps its defaults, a white 1200 by 1800.
    EXPECT_EQ(model->canvasWidth(), 1200);
    EXPECT_EQ(model->canvasHeight(), 1800);
    EXPECT_EQ(model->backgroundColor(), QStringLiteral("#FFFFFF"));
    EXPECT_FALSE(model->customFonts().isEmpty()) << "fonts are fetched all the same";

    model->addElement(editorSlot("X", 1));
    // Tries both ways to save: a direct call here, and the autosave that adding the element
    // scheduled, which falls due when the clock moves.
    awaitTask(model->save());
    EXPECT_FALSE(model->isSaving());
    clock.advance(700);
    // Lets queued events run, so a save that was about to start would show up in the checks below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->isSaving());
    EXPECT_EQ(service->countRequests(QStringLiteral("PATCH"), QStringLiteral("/api/v1/device/templates")), 0);
}

// Answers no service should give still load, and the operations then work
// on them as on any canvas.
TEST_F(TemplateEditorSavingTest, OddTemplateAnswersLoadAndStayEditable) {
    QJsonArray many;
    // The first two elements share the id D at x 0 and 1; the others have unique ids and an x
    // equal to their index.
    for (int i = 0; i < 10000; ++i) many.append(element(i < 2 ? QStringLiteral("D") : QStringLiteral("E%1").arg(i), i));
    // Holds a negative width, a huge height, an unknown member, and a layout of size 0 that is
    // present but has no elements.
    const QJsonObject odd{{"id", "odd"},
                          {"name", "Odd"},
                          {"width", -5},
                          {"height", 1e9},
                          {"elements", many},
                          {"sparkle", QJsonObject{{"a", 1}}},
                          {"gifPortraitLayout", QJsonObject{{"backgroundColor", "#000000"}, {"width", 0}, {"height", 0},
                                                            {"elements", QJsonArray{}}, {"extra", true}}}};
    // Answers by the end of the path, and whatever is not a sizes or fonts request gets the odd
    // template. The handler keeps a reference to it, so the object must be declared before the
    // peer and outlive it.
    ScriptedHttpPeer peer([&odd](const ScriptedHttpPeer::Request& request) {
        if (request.target.endsWith("/output-sizes")) return ScriptedHttpPeer::reply(200, R"({"events":[]})");
        if (request.target.endsWith("/device/fonts")) return ScriptedHttpPeer::reply(200, R"({"fonts":[]})");
        return ScriptedHttpPeer::reply(200, QJsonDocument(QJsonObject{{"template", odd}}).toJson(QJsonDocument::Compact));
    });
    // The store points at the client and the model at the store, so they are declared in this
    // order and destroyed in reverse.
    APIClient peerClient(QUrl(peer.origin() + QStringLiteral("/api/v1")), APIClient::Timing{});
    EventStore peerStore(EventStore::Options{.client = &peerClient});
    TemplateEditorViewModel model(&peerStore, QStringLiteral("odd"), clock.options(fonts.get()));
    awaitTask(model.load());

    // The message is evaluated only when the check fails, that is, when there is an error to
    // dereference.
    ASSERT_FALSE(model.loadError()) << model.loadError()->toStdString();
    EXPECT_EQ(model.elements().size(), 10000);
    EXPECT_EQ(model.elementList()->rowCount(), 10000);
    EXPECT_EQ(model.canvasWidth(), -5);
    EXPECT_EQ(model.canvasHeight(), 1000000000);

    model.setSelectedElementID(QStringLiteral("D"));
    // At 4.5 the left edge is 0.5 from both E4 and E5, and the earlier element wins. Both elements
    // named D are left out of the guides.
    const TemplateSnap snap = model.computeSnap(QStringLiteral("D"), 4.5, 4.5, 10, 10, 1);
    EXPECT_EQ(snap.x, 4) << "the element E4's left edge";
    model.duplicateSelected();
    // The first D lies at 0, so its copy lands at 20; copying the second would give 21.
    EXPECT_EQ(model.elements().last().x, 20) << "the first element with the id is copied";
    // Duplicating selected the copy, so the selection has to go back to D before removing. Of
    // 10001 elements the two named D go, which leaves 9999.
    model.setSelectedElementID(QStringLiteral("D"));
    model.removeSelected();
    EXPECT_EQ(model.elements().size(), 9999) << "both elements with the id go";
    model.resizeCanvas(100, 100);
    EXPECT_EQ(model.canvasWidth(), 100);

    model.setLayoutMode(Mode::gifPortrait);
    // A layout that came with the answer counts as designed even without elements, unlike a
    // variant that was merely shown blank. Its size of 0 is kept as it is.
    EXPECT_TRUE(model.isCurrentVariantDesigned());
    EXPECT_EQ(model.canvasWidth(), 0);
    model.addElement(editorSlot("G", 10));
    model.resizeCanvas(720, 1280);
    // The factor is 720 / 1, which takes the x of 10 to 7200.
    EXPECT_EQ(model.elements().first().x, 7200) << "a width of 0 counts as 1";
    model.setLayoutMode(Mode::normal);
    // The Normal canvas comes back with its edits, untouched by the work on the variant.
    EXPECT_EQ(model.elements().size(), 9999);
}

}  // namespace
