// Creating new designs from the sheet's model against the real stand-in
// service over HTTPS, with the device's token in the keyring of the private
// bus: every kind of entry makes a real template (read back by GET), one
// creation at a time, and every failure reads the same sentence; the
// templates manager opens the new design in the editor. Answers no service
// gives come from a scripted peer.

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "SignedInStoreTest.h"
#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "ScriptedHttpPeer.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "Content/TemplateDesignCreateSheetModel.h"
#include "Content/TemplatesManagerViewModel.h"
#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"
#include "Service/ServiceTrust.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Model = TemplateDesignCreateSheetModel;

QString wide(const char16_t* text) { return QString::fromUtf16(text); }

class TemplateDesignCreationTest : public SignedInStoreTest {
public:
    // The access log is switched on because lastPostKeys reads the body keys of logged requests
    // from it.
    void SetUp() override { startSignedIn({.demo = true, .tls = true, .accessLog = true}); }

    // Tests take this count before they act and compare the difference, so requests made earlier
    // don't matter.
    int posts() const { return service->countRequests(QStringLiteral("POST"), QStringLiteral("/api/v1/device/templates")); }
    // The top-level keys of the last creation's body, as the service logged them.
    QStringList lastPostKeys() const {
        // Every matching request overwrites the list, so the last one wins; with no match it stays
        // empty. Sorting makes the result independent of the order in the body, so expected lists
        // must be written in sorted order too.
        QStringList keys;
        for (const BoothServiceProcess::LoggedRequest& request : service->accessLog())
            if (request.method == QLatin1String("POST") && request.path == QLatin1String("/api/v1/device/templates"))
                keys = request.keys;
        keys.sort();
        return keys;
    }
    QJsonObject stored(const QString& id) const {
        // Asks the service directly instead of going through the store, so the checks see what was
        // really saved. If the answer has no template, the result is an empty object.
        return service->send("GET", QStringLiteral("device/templates/") + id, {}, token).json().value("template").toObject();
    }
    // Runs one choice of the model to its end; the new template's id, or
    // "" when the creation failed.
    static QString settle(Model& model, QSignalSpy& created) {
        // Call this in the same turn as the choice, before the event loop runs; a created signal
        // that had already arrived would be part of this count and the wait would miss it. Two
        // conditions are needed because a success leaves the model busy and shows only in the
        // signal, while a failure shows only in isCreating going false.
        const qsizetype before = created.size();
        EXPECT_TRUE(waitUntil([&] { return created.size() > before || !model.isCreating(); }));
        return created.size() > before ? created.last().at(0).toString() : QString();
    }

};

TEST_F(TemplateDesignCreationTest, EveryKindOfEntryMakesItsTemplateOnTheService) {
    // One row of the table: choose performs the taps, and the remaining fields say what must have
    // been sent and stored. Empty slotRects mean that the template has no photo slots.
    struct Entry {
        const char* what;
        std::function<void(Model&)> choose;
        QString name;
        qint64 width, height;
        QList<TemplateLayouts::Rect> slotRects;
        QStringList keys;     // of the request body
        QString background;   // as stored
        QString overlayType;  // "" for none
    };
    // Print designs send no backgroundColor, yet the rows below expect #FFFFFF to be stored, so
    // that colour is filled in by the service. The keys are in sorted order to match lastPostKeys.
    const QStringList printKeys{"elements", "height", "name", "width"};
    const QList<Entry> entries{
        {"the square preset", [](Model& m) { m.chooseSingle("square"); }, wide(u"Untitled 1800\u00D71800"), 1800,
         1800, {{0, 0, 1800, 1800}}, printKeys, "#FFFFFF", ""},
        {"a portrait aspect",
         [](Model& m) {
             m.chooseSingle("portrait");
             // The second portrait aspect is 3:4, so a height of 1800 gives a width of 1800 * 3 /
             // 4 = 1350.
             m.chooseAspect(1);
         },
         wide(u"Untitled 1350\u00D71800"), 1350, 1800, {{0, 0, 1350, 1800}}, printKeys, "#FFFFFF", ""},
        {"a 4x6 layout",
         [](Model& m) {
             m.chooseMulti("4x6");
             // Layout indexes start at 0, so this is the twelfth 4x6 layout, a landscape one of
             // 1800 by 1200. The expected rects come from the same table at the same index, so the
             // row checks that they arrive unchanged, not the numbers themselves.
             m.chooseLayout(11);
         },
         wide(u"Untitled 1800\u00D71200"), 1800, 1200, TemplateLayouts::layout4x6().at(11).rects, printKeys,
         "#FFFFFF", ""},
        {"a 2x6 strip",
         [](Model& m) {
             m.chooseMulti("2x6");
             m.chooseLayout(0);
         },
         wide(u"Untitled 600\u00D71800"), 600, 1800, TemplateLayouts::layout2x6().at(0).rects, printKeys, "#FFFFFF",
         ""},
        {"a GIF overlay size",
         [](Model& m) {
             m.showOverlay("gif");
             // Overlay designs have no slots but still send an elements key, along with their own
             // background and type. A custom size, in the last row, leaves elements out
             // altogether.
             m.chooseOverlaySize(1);
         },
         "GIF overlay frame", 1920, 1080, {}, {"backgroundColor", "elements", "height", "name", "overlayType", "width"},
         "transparent", "gif"},
        {"a video overlay size",
         [](Model& m) {
             m.showOverlay("video");
             m.chooseOverlaySize(3);
         },
         "Video overlay frame", 720, 720, {}, {"backgroundColor", "elements", "height", "name", "overlayType", "width"},
         "transparent", "video"},
        {"a custom size",
         [](Model& m) {
             // A leading plus sign and zeros are accepted: "+0040" is read as 40, and the stored
             // name and width use the parsed number, not the typed text.
             m.setCustomWidth("+0040");
             m.setCustomHeight("8000");
             m.createCustom();
         },
         wide(u"Untitled 40\u00D78000"), 40, 8000, {}, {"height", "name", "width"}, "#FFFFFF", ""},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.what);
        // Every row needs a fresh model, because one that has succeeded stays busy and would
        // ignore the next choice.
        Model model(store.get());
        QSignalSpy created(&model, &Model::created);
        entry.choose(model);
        // No event loop has run since the choice, so the model must turn busy within the call
        // itself.
        EXPECT_TRUE(model.isCreating());
        const QString id = settle(model, created);
        ASSERT_FALSE(id.isEmpty()) << model.createError().toStdString();
        EXPECT_EQ(created.size(), 1);
        EXPECT_TRUE(model.isCreating()) << "the presenter closes the sheet";
        EXPECT_EQ(model.createError(), "");
        EXPECT_EQ(lastPostKeys(), entry.keys);

        const QJsonObject templ = stored(id);
        EXPECT_EQ(templ.value("name").toString(), entry.name);
        EXPECT_EQ(templ.value("width").toInteger(), entry.width);
        EXPECT_EQ(templ.value("height").toInteger(), entry.height);
        EXPECT_EQ(templ.value("backgroundColor").toString(), entry.background);
        EXPECT_EQ(templ.value("overlayType").toString(), entry.overlayType);
        // toString gives "" for a missing key as well as for an empty value, so contains is needed
        // to show that print designs have no overlayType at all.
        EXPECT_EQ(templ.contains("overlayType"), !entry.overlayType.isEmpty());
        const QJsonArray elements = templ.value("elements").toArray();
        // This has to be an ASSERT: the loop below indexes slotRects by the number of stored
        // elements and would run past its end if the counts differed.
        ASSERT_EQ(elements.size(), entry.slotRects.size());
        for (qsizetype i = 0; i < elements.size(); ++i) {
            const QJsonObject slot = elements.at(i).toObject();
            EXPECT_EQ(slot.value("kind").toString(), "photoSlot");
            // Slots are stored counting from 1, so the first rect of a layout becomes slot 1.
            EXPECT_EQ(slot.value("slotIndex").toInteger(), i + 1);
            // The extra parentheses keep the commas inside the braces from being taken as
            // separators of the macro's arguments.
            EXPECT_EQ((TemplateLayouts::Rect{slot.value("x").toDouble(), slot.value("y").toDouble(),
                                             slot.value("w").toDouble(), slot.value("h").toDouble()}),
                      entry.slotRects.at(i));
        }
    }
}

TEST_F(TemplateDesignCreationTest, TapsWhileACreationRunsSendNothingMore) {
    Model model(store.get());
    QSignalSpy created(&model, &Model::created);
    const int before = posts();
    // All the calls down to createCustom run in one turn, before any answer can be handled, so
    // each one after the first chooseLayout meets a busy model. They cover the different ways to
    // start a creation: another layout, a preset and a custom size.
    model.chooseMulti("6x6");
    model.chooseLayout(0);
    model.chooseLayout(2);
    model.back();
    model.chooseSingle("square");
    model.setCustomWidth("400");
    model.setCustomHeight("400");
    model.createCustom();
    const QString id = settle(model, created);
    ASSERT_FALSE(id.isEmpty());
    // After the success the sheet stays busy until its presenter closes it.
    model.createCustom();
    // Gives a wrongly sent second request time to reach the service; counting at once could miss
    // it.
    runEventLoopFor(200);
    EXPECT_EQ(posts(), before + 1);
    EXPECT_EQ(created.size(), 1);
    // The slot count tells which tap was sent: four slots belong to layout 0, so the later taps
    // didn't replace the first choice.
    EXPECT_EQ(stored(id).value("elements").toArray().size(), 4) << "the first tap's layout";
}

TEST_F(TemplateDesignCreationTest, NoTokenSendsNothingAndALaterTapClearsTheSentenceAndSends) {
    // Only the keyring entry goes; the store stays in place, so the creation starts normally and
    // fails when the token is looked up.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    Model model(store.get());
    QSignalSpy created(&model, &Model::created);
    const int before = posts();
    model.chooseSingle("square");
    EXPECT_TRUE(settle(model, created).isEmpty());
    EXPECT_EQ(model.createError(), "Couldn't create the template. Try again.");
    EXPECT_FALSE(model.isCreating());
    EXPECT_EQ(posts(), before);

    // The value comes first and the entry's name second. Both are strings, so swapping them would
    // still compile.
    ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken")));
    // The same model is used again on purpose: unlike a success, a failure ends the busy state, so
    // the next choice is accepted without opening a new sheet.
    model.chooseSingle("square");
    EXPECT_EQ(model.createError(), "") << "cleared in the tap's own turn";
    EXPECT_TRUE(model.isCreating());
    EXPECT_FALSE(settle(model, created).isEmpty());
    EXPECT_EQ(posts(), before + 1);
}

TEST_F(TemplateDesignCreationTest, WithoutATokenTheFirstTapOnTheSheetEndsInTheSentenceAndSendsNothing) {
    KeychainStore::remove(QStringLiteral("deviceToken"));
    const int before = posts();
    const int postsBefore = service->countRequests(QStringLiteral("POST"), QStringLiteral("/api/v1/"));
    {
        // The tap's own turn does not wait for the secret store: it returns
        // busy, and the answer of the store ends the creation afterwards.
        Model model(store.get());
        model.chooseSingle("square");
        EXPECT_TRUE(model.isCreating());
        EXPECT_EQ(model.createError(), "");
        // Only the event loop can end the creation here, so busy must be true right after the tap
        // and false after this wait. If the token were read inside the tap, the check for busy
        // above would fail.
        ASSERT_TRUE(waitUntil([&] { return !model.isCreating(); }));
        EXPECT_EQ(model.createError(), "Couldn't create the template. Try again.");
    }

    // The same first tap on the sheet itself, freshly opened.
    std::unique_ptr<ViewFixture> fixture = ViewFixtures::make(QStringLiteral("new-design-root"));
    ASSERT_NE(fixture, nullptr);
    auto& sheetModel = *static_cast<Model*>(fixture->screenModel.get());
    // The fixture's model gets the signed-in store before the view is loaded, so a tap on the
    // sheet takes the same path as with the bare model above.
    sheetModel.setStore(store.get());
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(fixture->view, fixture->properties, 1000, 800, &error)) << error.toStdString();
    QQuickItem* square = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        square = itemNamed(loader.window()->contentItem(), QStringLiteral("singleRow-square"));
        // The row must also have a width, because the click goes to its centre and would miss an
        // item that hasn't been laid out.
        return square && square->isVisible() && square->width() > 0;
    }));
    const QPointF centre = square->mapToScene(QPointF(square->width() / 2, square->height() / 2));
    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centre.toPoint());
    QQuickItem* line = itemNamed(loader.window()->contentItem(), QStringLiteral("newDesignError"));
    ASSERT_NE(line, nullptr);
    // Waits for both the visible line and the end of the creation, so that the counts below are
    // taken after the attempt is over.
    ASSERT_TRUE(waitUntil([&] { return line->isVisible() && !sheetModel.isCreating(); }));
    EXPECT_EQ(line->property("text").toString(), "Couldn't create the template. Try again.");
    EXPECT_EQ(posts(), before);
    EXPECT_EQ(service->countRequests(QStringLiteral("POST"), QStringLiteral("/api/v1/")), postsBefore)
        << "no request of any kind";
}

TEST_F(TemplateDesignCreationTest, AStoppedServiceShowsTheSentenceAndAModelGoneMidRequestHearsNothing) {
    {
        // The model goes while its request is on the way: the template is
        // still made, nothing reaches the gone model.
        auto model = std::make_unique<Model>(store.get());
        const int before = posts();
        model->chooseSingle("square");
        // The model is destroyed before the event loop has run once. The request must still
        // arrive, so it can't depend on the model's lifetime.
        model.reset();
        EXPECT_TRUE(waitUntil([&] { return posts() == before + 1; }));
        // Lets the answer come back while the model is already gone; a callback that still used it
        // would run during this time.
        runEventLoopFor(200);
    }
    service->stop();
    Model model(store.get());
    QSignalSpy created(&model, &Model::created);
    model.chooseMulti("2x6");
    model.chooseLayout(3);
    EXPECT_TRUE(settle(model, created).isEmpty());
    EXPECT_EQ(model.createError(), Model::failureText());
    EXPECT_FALSE(model.isCreating());
    EXPECT_EQ(model.screen(), Model::Screen::Layout) << "the sheet stays where it was";
    // Going back changes the screen but keeps the sentence; a new creation is what clears it, as
    // the test with the restored token shows.
    model.back();
    EXPECT_EQ(model.createError(), Model::failureText());
}

TEST_F(TemplateDesignCreationTest, AnswersWithoutAUsableTemplateCountAsFailures) {
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        QByteArray contentType;
    };
    // Each answer breaks one thing. The number id comes in an otherwise complete template, so the
    // type of the id alone must make it fail, and three of the cases have status 200, so the
    // status can't be the only check.
    const Case cases[] = {
        {"no template", 200, R"({"ok":true})", "application/json"},
        {"a number id", 200, R"({"template":{"id":42,"name":"x","width":600,"height":1800,"backgroundColor":"#FFFFFF","elements":[]}})",
         "application/json"},
        {"an HTML page", 200, "<html><body>Welcome</body></html>", "text/html"},
        {"an unauthorized answer", 401, R"({"error":"Signed out","code":"unauthorized"})", "application/json"},
        {"a server error", 500, R"({"error":"Boom"})", "application/json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Capturing the case by reference is fine because the peer lives only for this turn of the
        // loop, and the array outlives it.
        ScriptedHttpPeer peer([&c](const ScriptedHttpPeer::Request&) {
            return ScriptedHttpPeer::reply(c.status, c.body, c.contentType);
        });
        // The store takes the client as a raw pointer, so the client is declared first.
        // Destruction then runs backwards: model, store, client and last the peer they talk to.
        const std::unique_ptr<APIClient> peerClient = makeClient(peer.origin() + QStringLiteral("/api/v1"));
        EventStore peerStore(EventStore::Options{.client = peerClient.get()});
        Model model(&peerStore);
        QSignalSpy created(&model, &Model::created);
        model.showOverlay("boomerang");
        model.chooseOverlaySize(0);
        EXPECT_TRUE(settle(model, created).isEmpty());
        EXPECT_EQ(model.createError(), Model::failureText());
        EXPECT_FALSE(model.isCreating());
        // Exactly one request means that a failed creation isn't repeated, not even after the
        // server error. It is an ASSERT because first() needs a list that isn't empty.
        ASSERT_EQ(peer.requests().size(), 1);
        const ScriptedHttpPeer::Request& sent = peer.requests().first();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.target, "/api/v1/device/templates");
        EXPECT_EQ(sent.headers.value("authorization"), "Bearer " + token.toUtf8());
        const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
        EXPECT_EQ(body.value("name").toString(), "Boomerang overlay frame");
        EXPECT_EQ(body.value("overlayType").toString(), "boomerang");
        EXPECT_EQ(QSize(body.value("width").toInt(), body.value("height").toInt()), QSize(1280, 720));
    }
    // Checked after all the cases, the 401 among them, so even an unauthorized answer must leave
    // the token in the keyring.
    EXPECT_TRUE(KeychainStore::get(QStringLiteral("deviceToken")).has_value()) << "a creation never signs out";
}

TEST_F(TemplateDesignCreationTest, TheTemplatesManagerOpensTheNewDesignInTheEditor) {
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("TemplatesManagerView"),
                            {{QStringLiteral("store"), QVariant::fromValue<QObject*>(store.get())}}, 1300, 900, &error))
        << error.toStdString();
    QQuickItem* root = loader.window()->contentItem();
    // Waits until the item exists, is visible and has a width before clicking its centre, since
    // screens and popups appear some turns after the click that opens them. A failed ASSERT leaves
    // only the lambda, not the test.
    auto click = [&](const char* name) {
        QQuickItem* target = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            target = itemNamed(root, name);
            return target && target->isVisible() && target->width() > 0;
        })) << name;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centre.toPoint());
    };
    auto* model = qobject_cast<TemplatesManagerViewModel*>(loader.object()->property("model").value<QObject*>());
    ASSERT_TRUE(model);
    // The row count below is the baseline for the last check, so it must not be taken while the
    // list is still loading.
    ASSERT_TRUE(waitUntil([&] { return !model->isLoading(); }));
    const int listed = model->templates()->rowCount();
    const int before = posts();

    click("createTemplateButton");
    // Waiting for the full 420 points makes sure that the root screen is in place before its rows
    // are clicked.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* panel = itemNamed(root, "newDesignPanel");
        return panel && panel->isVisible() && panel->width() == 420;
    }));
    click("multiRow-4x6");
    click("layoutTile1");

    // The sheet closes and the editor shows the new template.
    QQuickItem* editor = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        editor = itemNamed(root, "templateEditorRoot");
        return editor && editor->isVisible();
    }));
    EXPECT_EQ(posts(), before + 1);
    const QString id = editor->property("templateID").toString();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(waitUntil([&] {
        // The closed sheet may be hidden or destroyed, and both count. The item is looked up on
        // every poll so that no pointer to a destroyed panel is used.
        QQuickItem* panel = itemNamed(root, "newDesignPanel");
        return !panel || !panel->isVisible();
    }));
    const QJsonObject templ = stored(id);
    EXPECT_EQ(templ.value("name").toString(), wide(u"Untitled 1200\u00D71800"));
    // The second 4x6 layout is portrait, 1200 by 1800, with four slots; the stored template shows
    // that the clicked tile is the one that was sent.
    EXPECT_EQ(templ.value("elements").toArray().size(), 4);
    // The list was read again: the new design is one more row.
    EXPECT_TRUE(waitUntil([&] { return model->templates()->rowCount() == listed + 1; }));
}

TEST_F(TemplateDesignCreationTest, ACardOpensTheEditorAndItsMenuAsksBeforeDeleting) {
    // The template is made before the view is loaded, so the first reading of the list already
    // includes it. Its name contains tags so that the cardName check below shows them kept as
    // typed and not stripped or escaped.
    const RemoteTemplate made = awaitTask(store->createTemplate(
        QStringLiteral("Card <b>test</b>"), 1200, 1800, std::nullopt, std::nullopt,
        QList<RemoteTemplateElement>{RemoteTemplateElement::newPhotoSlot(100, 100, 1000, 1500, 0)}, std::nullopt));
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("TemplatesManagerView"),
                            {{QStringLiteral("store"), QVariant::fromValue<QObject*>(store.get())}}, 1300, 900, &error))
        << error.toStdString();
    QQuickItem* root = loader.window()->contentItem();
    auto* model = qobject_cast<TemplatesManagerViewModel*>(loader.object()->property("model").value<QObject*>());
    ASSERT_TRUE(model);
    ASSERT_TRUE(waitUntil([&] { return !model->isLoading(); }));
    // Takes the item to search in because the names inside a card, such as cardMenuFace, aren't
    // unique to one card. Menu entries and the alert are searched from the root instead.
    auto clickIn = [&](QQuickItem* scope, const char* name) {
        QQuickItem* target = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            target = itemNamed(scope, name);
            return target && target->isVisible() && target->width() > 0;
        })) << name;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centre.toPoint());
    };
    // This array owns the characters that constData hands to itemNamed in later waits, so it has
    // to live as long as the test. The template's id in the name picks out this one card.
    const QByteArray cardName = "templateCard-" + made.id.toUtf8();
    QQuickItem* card = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (card = itemNamed(root, cardName.constData())) != nullptr; }));
    EXPECT_EQ(card->width(), 280);
    EXPECT_EQ(itemNamed(card, "cardThumbnail")->size(), QSizeF(240, 208));
    EXPECT_EQ(itemNamed(card, "cardSize")->property("text").toString(), wide(u"1200\u00D71800px"));
    EXPECT_EQ(itemNamed(card, "cardName")->property("text").toString(), made.name);

    // The thumbnail opens the editor; its back row returns to the list.
    clickIn(card, "cardThumbnail");
    QQuickItem* editor = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        editor = itemNamed(root, "templateEditorRoot");
        return editor && editor->isVisible();
    }));
    EXPECT_EQ(editor->property("templateID").toString(), made.id);
    QQuickItem* stack = itemNamed(root, "templatesStack");
    ASSERT_TRUE(waitUntil([&] { return !stack->property("busy").toBool(); }));   // the push has slid in
    clickIn(root, "templatesBack");
    // An empty openTemplateID is how the model says that no editor is open; the view then still
    // needs time to remove the old page.
    ASSERT_TRUE(waitUntil([&] { return model->openTemplateID().isEmpty(); }));
    // QPointer turns null when the editor is destroyed, so the wait accepts a destroyed or a
    // hidden editor without touching a dead pointer.
    QPointer<QQuickItem> shown(editor);
    EXPECT_TRUE(waitUntil([&] { return !shown || !shown->isVisible(); }));

    // The menu's Delete asks first; Cancel sends nothing.
    ASSERT_TRUE(waitUntil([&] { return !stack->property("busy").toBool(); }));
    // The card is looked up again because the list may have rebuilt its cards while the editor was
    // open, which would leave the old pointer dangling.
    ASSERT_TRUE(waitUntil([&] { return (card = itemNamed(root, cardName.constData())) != nullptr; }));
    clickIn(card, "cardMenuFace");
    clickIn(root, "cardDelete");
    // The model holds a delete target while the question is open. Waiting for it to be set and
    // then cleared shows that the alert really opened and that Cancel closed it, so the zero count
    // below isn't just a missed click.
    ASSERT_TRUE(waitUntil([&] { return model->hasDeleteTarget(); }));
    clickIn(root, "deleteAlertCancel");
    ASSERT_TRUE(waitUntil([&] { return !model->hasDeleteTarget(); }));
    EXPECT_EQ(service->countRequests(QStringLiteral("DELETE"), QStringLiteral("/api/v1/device/templates")), 0);
    // Edit from the menu opens the editor too.
    clickIn(card, "cardMenuFace");
    clickIn(root, "cardEdit");
    // Must be the id of this card's template, which also shows that cancelling the delete left the
    // card usable.
    EXPECT_TRUE(waitUntil([&] { return model->openTemplateID() == made.id; }));
}

}  // namespace
