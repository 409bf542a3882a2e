// The event information tab against the stand-in service: its autosave,
// the PATCH it sends, the nulls that clear values, one save at a time, the
// cover image, and the local time of the date and start time.

#include "LocalZone.h"
#include "SettingsServiceFixture.h"

#include "Settings/EventInfoSettingsTabModel.h"
#include "UI/DeviceIdiom.h"
#include "WaitUntil.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>

namespace {

using InfoTab = EventInfoSettingsTabModel;

// Drives the event information tab as an operator would, through its setters, and judges the
// result in three places: the tab's own state, the event in the store, and the document and PATCH
// log of the test service. Edits arm an autosave; when its pause ends, or when save() or leave()
// is called, the fields go out as one PATCH and the saved event is synced back to the store. The
// fixture holds the timing and the cover URL that the tabs it makes share. Tests take a count of
// patches first and compare against it later, because the log covers the service's whole run.
class EventInfoTabTest : public SettingsServiceTest {
protected:
    // The base set-up can skip or fail, and either one returns only from the base function, so the
    // check afterwards is what stops this one from going on.
    void SetUp() override {
        SettingsServiceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The timing is handed to a tab when it is built. A test that needs another pause must
        // therefore change this field before it calls tabFor().
        timing.infoAutosavePause = std::chrono::milliseconds(300);
        timing.infoSavedInterval = std::chrono::milliseconds(400);
    }

    // The tab of a demo event; the cover lives in `cover`.
    std::unique_ptr<InfoTab> tabFor(const QString& serverID) {
        // Both functions capture the fixture, so the tab reads and writes `cover` live and must
        // not outlive the fixture. Two tabs made in one test share the same cover.
        auto tab = std::make_unique<InfoTab>(
            store.get(),
            InfoTab::CoverBinding{[this] { return cover; }, [this](const std::optional<QString>& url) { cover = url; }},
            timing);
        const BoothEvent event = storedEvent(serverID);
        // The cover is set before reset(), so the tab finds this event's cover, and not one left
        // by an earlier tab, while it fills its fields.
        cover = event.coverImageUrl;
        tab->reset(event);
        return tab;
    }

    // All three must be off. Between an edit and its save nothing is being saved and no notice
    // shows, yet the armed autosave still means that a PATCH is to come.
    static bool idle(const InfoTab& tab) { return !tab.isSaving() && !tab.saved() && !tab.autosaveArmed(); }

    EventSettingsTiming timing;
    std::optional<QString> cover;
};

TEST_F(EventInfoTabTest, ABurstOfTypingSendsOneTrimmedPatchThenSavingSavedAndIdle) {
    std::unique_ptr<InfoTab> tab = tabFor(QStringLiteral("demo-dslr"));
    // Taken after the tab is filled, so patches already in the log do not count towards the burst.
    const int before = patchesOf(QStringLiteral("demo-dslr")).size();
    QList<std::pair<bool, bool>> states;
    // Reads both flags at each signal, so the list holds the order of the transitions and not just
    // the final state.
    QObject::connect(tab.get(), &InfoTab::stateChanged, [&] { states.append({tab->isSaving(), tab->saved()}); });

    tab->setName(QStringLiteral(" \tGarden party"));
    tab->setName(QStringLiteral(" \tGarden party 2"));
    // The three edits follow each other without the event loop running, so the 300 ms pause cannot
    // end between them and they share one save.
    tab->setName(QStringLiteral(" \tGarden party 26 \t"));
    EXPECT_TRUE(tab->autosaveArmed());
    // Waiting for saved() first proves that a save succeeded; the wait for idle() then lasts until
    // the notice has gone and the last state change is recorded.
    ASSERT_TRUE(waitUntil([&] { return tab->saved(); }));
    ASSERT_TRUE(waitUntil([&] { return idle(*tab); }));

    const auto patches = patchesOf(QStringLiteral("demo-dslr"));
    ASSERT_EQ(patches.size(), before + 1) << "one PATCH for the burst";
    EXPECT_EQ(patches.last().status, 200);
    QStringList keys = patches.last().keys;
    // Sorted because the test cares about which keys are sent, not their order.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"boothType", "eventDate", "externalId", "name", "notes"}))
        << "the event holds no duration, so none is sent and the service keeps its own";
    const QJsonObject document = serviceEvent(QStringLiteral("demo-dslr"));
    EXPECT_EQ(document.value(QStringLiteral("name")).toString(), QStringLiteral("Garden party 26"));
    EXPECT_EQ(document.value(QStringLiteral("boothType")).toString(), QStringLiteral("DSLR"));
    EXPECT_EQ(tab->name(), QStringLiteral(" \tGarden party 26 \t")) << "the field keeps what was typed";
    EXPECT_EQ(storedEvent(QStringLiteral("demo-dslr")).name, QStringLiteral("Garden party 26")) << "synced";
    // isSaving() stays true while the Saved notice shows and for one more signal after the notice
    // ends. Code that waits for isSaving() to turn false therefore waits through the notice as
    // well.
    EXPECT_EQ(states, (QList<std::pair<bool, bool>>{{true, false}, {true, true}, {true, false}, {false, false}}))
        << "Saving…, then Saved, then neither";
    EXPECT_TRUE(tab->error().isEmpty());
}

TEST_F(EventInfoTabTest, TheEventsKnownDurationGoesWithEverySaveAndSurvivesANameOnlyEdit) {
    // The record says eight hours; the service holds no duration yet, so
    // only a PATCH that carries the record's value can give it one.
    ASSERT_FALSE(serviceEvent(QStringLiteral("demo-dslr")).contains(QStringLiteral("durationHours")));
    BoothEvent eightHours = storedEvent(QStringLiteral("demo-dslr"));
    eightHours.durationHours = 8;
    // The store must hold the eight hours before tabFor() runs, because the tab is filled from the
    // stored event.
    store->update(eightHours);
    std::unique_ptr<InfoTab> tab = tabFor(QStringLiteral("demo-dslr"));
    const int before = patchesOf(QStringLiteral("demo-dslr")).size();

    // The second round edits an event that has been through a save and a sync, so it shows that
    // the duration also survives the way back from the service.
    for (const QString& name : {QStringLiteral("Wedding"), QStringLiteral("Wedding reception")}) {
        tab->setName(name);
        ASSERT_TRUE(waitUntil([&] { return tab->saved(); })) << name.toStdString();
        // Without this wait the next round could take the first round's Saved notice for its own.
        ASSERT_TRUE(waitUntil([&] { return idle(*tab); }));
        const auto patches = patchesOf(QStringLiteral("demo-dslr"));
        ASSERT_FALSE(patches.isEmpty());
        EXPECT_EQ(patches.last().status, 200);
        EXPECT_TRUE(patches.last().keys.contains(QStringLiteral("durationHours"))) << name.toStdString();
        const QJsonObject document = serviceEvent(QStringLiteral("demo-dslr"));
        EXPECT_EQ(document.value(QStringLiteral("name")).toString(), name);
        EXPECT_EQ(document.value(QStringLiteral("durationHours")).toInteger(), 8) << name.toStdString();
        EXPECT_EQ(storedEvent(QStringLiteral("demo-dslr")).durationHours, std::optional<qint64>(8)) << "synced";
    }
    EXPECT_EQ(patchesOf(QStringLiteral("demo-dslr")).size(), before + 2);
}

TEST_F(EventInfoTabTest, ABlankNameSchedulesNothingAndAnExplicitSaveSaysSo) {
    std::unique_ptr<InfoTab> tab = tabFor(QStringLiteral("demo-dslr"));
    const int before = patchesOf(QStringLiteral("demo-dslr")).size();
    // Spaces and tabs alone count as blank, because the name is judged after trimming.
    tab->setName(QStringLiteral(" \t "));
    EXPECT_FALSE(tab->autosaveArmed());
    // An explicit save with a blank name stops before any request: the error is set and isSaving()
    // stays false.
    tab->save();
    EXPECT_EQ(tab->error(), QStringLiteral("Enter an event name."));
    EXPECT_FALSE(tab->isSaving());

    // An edit before the name was cleared still fires, and its save says so.
    tab->setName(QStringLiteral("Gala"));
    tab->setNotes(QStringLiteral("Bring the backdrop"));
    EXPECT_TRUE(tab->autosaveArmed());
    // Clearing the name does not arm an autosave, but the one armed by the earlier edits keeps
    // running and ends in the same blank-name check as save().
    tab->setName(QString());
    EXPECT_TRUE(tab->autosaveArmed()) << "the pending autosave is not cancelled";
    ASSERT_TRUE(waitUntil([&] { return !tab->autosaveArmed(); }));
    EXPECT_EQ(tab->error(), QStringLiteral("Enter an event name."));
    // Gives a PATCH sent by mistake time to arrive before the count is compared.
    runEventLoopFor(200);
    EXPECT_EQ(patchesOf(QStringLiteral("demo-dslr")).size(), before) << "nothing sent";
}

TEST_F(EventInfoTabTest, ClearedNotesIdAndDateReachTheServiceAsRemoved) {
    // Give the event all three first.
    std::unique_ptr<InfoTab> tab = tabFor(QStringLiteral("demo-mirror"));
    tab->setNotes(QStringLiteral("Side door"));
    tab->setExternalId(QStringLiteral("PO-7"));
    tab->setEventDate(QDateTime(QDate(2026, 6, 14), QTime(0, 0)));
    // The three edits above go out as one PATCH, the first of the two that are counted below.
    ASSERT_TRUE(waitUntil([&] { return tab->saved(); }));
    QJsonObject document = serviceEvent(QStringLiteral("demo-mirror"));
    ASSERT_EQ(document.value(QStringLiteral("notes")).toString(), QStringLiteral("Side door"));
    ASSERT_EQ(document.value(QStringLiteral("externalId")).toString(), QStringLiteral("PO-7"));
    ASSERT_TRUE(document.contains(QStringLiteral("eventDate")));

    tab->setNotes(QString());
    tab->setExternalId(QString());
    tab->setEventDate(std::nullopt);
    // The notice of the first save may still be showing here, so the wait asks for all three flags
    // to be off and not for saved().
    ASSERT_TRUE(waitUntil([&] { return !tab->saved() && !tab->autosaveArmed() && !tab->isSaving(); }));
    // One PATCH for setting the three fields and one for clearing them. The count has no baseline,
    // so the event must have had no patches before this test.
    ASSERT_TRUE(waitUntil([&] { return patchesOf(QStringLiteral("demo-mirror")).size() == 2; }));
    document = serviceEvent(QStringLiteral("demo-mirror"));
    // The keys are gone from the document, which a PATCH that merely left them out would not
    // achieve; the cleared fields have to be sent as null.
    EXPECT_FALSE(document.contains(QStringLiteral("notes")));
    EXPECT_FALSE(document.contains(QStringLiteral("externalId")));
    EXPECT_FALSE(document.contains(QStringLiteral("eventDate")));
    const BoothEvent stored = storedEvent(QStringLiteral("demo-mirror"));
    EXPECT_FALSE(stored.notes.has_value());
    EXPECT_FALSE(stored.eventDate.has_value());
}

TEST_F(EventInfoTabTest, DatesAreTheLocalDayAndStartTimeSentInUtc) {
    // The zone is changed before any tab is made, since days and times are turned into UTC by the
    // local zone.
    LocalZone berlin("Europe/Berlin");
    std::unique_ptr<InfoTab> tab = tabFor(QStringLiteral("demo-ipad"));

    // 14 June at 18:30 in a zone two hours ahead of UTC.
    tab->setEventDate(QDateTime(QDate(2025, 6, 14), QTime(0, 0)));
    // Only the hour and minute count. The date of 2020 is ignored and the 45 seconds are dropped,
    // so 18:30:45 joins 14 June as 18:30, which at two hours ahead is 16:30:00Z.
    tab->setStartTime(QDateTime(QDate(2020, 1, 1), QTime(18, 30, 45)));
    ASSERT_TRUE(waitUntil([&] { return tab->saved(); }));
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-ipad")).value(QStringLiteral("eventDate")).toString(),
              QStringLiteral("2025-06-14T16:30:00Z"));

    // A start time without a date sends no date at all.
    std::unique_ptr<InfoTab> undated = tabFor(QStringLiteral("demo-video"));
    // Clears whatever date the demo event came with, so that the start time stands alone.
    undated->setEventDate(std::nullopt);
    undated->setStartTime(QDateTime(QDate(2025, 6, 14), QTime(9, 0)));
    EXPECT_EQ(undated->combinedDate(), std::nullopt);
    // A day without a start time is that day's local midnight.
    undated->setStartTime(std::nullopt);
    undated->setEventDate(QDateTime(QDate(2025, 12, 24), QTime(0, 0)));
    ASSERT_TRUE(undated->combinedDate());
    // In December Berlin is one hour ahead of UTC, so midnight on the 24th is 23:00 on the 23rd.
    EXPECT_EQ(undated->combinedDate()->toUTC(), QDateTime(QDate(2025, 12, 23), QTime(23, 0), Qt::UTC));
}

TEST_F(EventInfoTabTest, AStoredSummerDateShowsInTheLocalZone) {
    LocalZone berlin("Europe/Berlin");
    BoothEvent event = storedEvent(QStringLiteral("demo-dslr"));
    event.eventDate = BoothEvent::parseISODate(QStringLiteral("2026-06-14T16:30:00Z"));
    // An empty cover binding is allowed: filling and showing the date fields works without its two
    // functions.
    InfoTab tab(store.get(), {}, timing);
    tab.reset(event);
    // 16:30 UTC is 18:30 in Berlin's summer time, shown on the twelve-hour clock.
    EXPECT_EQ(tab.timeText(), QStringLiteral("6:30 pm"));
    EXPECT_EQ(tab.dateText(), QStringLiteral("Sun, Jun 14, 2026"));
    event.eventDate.reset();
    // A second reset() replaces the earlier values, so an event without a date brings back both
    // placeholder texts.
    tab.reset(event);
    EXPECT_EQ(tab.dateText(), QStringLiteral("Select date"));
    EXPECT_EQ(tab.timeText(), QStringLiteral("Select time"));
}

TEST_F(EventInfoTabTest, ASaveAskedForDuringAnotherWaitsThenSendsTheFieldsAsTheyStand) {
    std::unique_ptr<InfoTab> tab = tabFor(QStringLiteral("demo-dslr"));
    const int before = patchesOf(QStringLiteral("demo-dslr")).size();
    QSignalSpy finished(tab.get(), &InfoTab::saveFinished);
    tab->setName(QStringLiteral("First"));
    // This save starts at once. The two requests below come while it is under way, so they wait
    // and collapse into one save that reads the fields when its turn comes.
    tab->save();
    tab->setName(QStringLiteral("Second"));
    tab->save();
    tab->setName(QStringLiteral("Third"));
    tab->save();
    // The edits also arm the autosave, so the wait includes it; otherwise it could still fire
    // after the counts are compared.
    ASSERT_TRUE(waitUntil([&] { return finished.count() >= 1 && !tab->autosaveArmed(); }));
    ASSERT_TRUE(waitUntil([&] { return idle(*tab); }));
    // saveFinished marks the end of the whole run, not of each PATCH: two patches went out, but
    // the signal came once.
    EXPECT_EQ(finished.count(), 1) << "the waiting saves ran in the same turn";
    EXPECT_EQ(patchesOf(QStringLiteral("demo-dslr")).size(), before + 2)
        << "the first, then one with the latest values";
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-dslr")).value(QStringLiteral("name")).toString(), QStringLiteral("Third"));
}

TEST_F(EventInfoTabTest, LeavingWithAnArmedAutosaveSavesAtOnce) {
    // With a pause of a minute the timer cannot fire during the test's short waits, so the save
    // seen below comes from leave(). It is set before tabFor() because the tab receives the timing
    // when built.
    timing.infoAutosavePause = std::chrono::milliseconds(60000);
    std::unique_ptr<InfoTab> tab = tabFor(QStringLiteral("demo-dslr"));
    tab->setExternalId(QStringLiteral("PO-9"));
    ASSERT_TRUE(tab->autosaveArmed());
    tab->leave();
    EXPECT_FALSE(tab->autosaveArmed());
    ASSERT_TRUE(waitUntil([&] { return tab->saved(); }));
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-dslr")).value(QStringLiteral("externalId")).toString(),
              QStringLiteral("PO-9"));
    // Leaving with nothing armed sends nothing.
    ASSERT_TRUE(waitUntil([&] { return idle(*tab); }));
    // Counted once the tab is idle, so the PATCH sent by the first leave() is already included.
    const int sent = patchesOf(QStringLiteral("demo-dslr")).size();
    tab->leave();
    runEventLoopFor(200);
    EXPECT_EQ(patchesOf(QStringLiteral("demo-dslr")).size(), sent);
}

TEST_F(EventInfoTabTest, FailuresShowTheirOwnTextAndKeepTheFields) {
    std::unique_ptr<InfoTab> tab = tabFor(QStringLiteral("demo-dslr"));
    service->stop();
    tab->setName(QStringLiteral("Offline edit"));
    // The longer limit gives the request time to fail, as the service has been stopped.
    ASSERT_TRUE(waitUntil([&] { return !tab->error().isEmpty(); }, 20000));
    EXPECT_EQ(tab->error(), QStringLiteral("Couldn't reach the server. Check your connection and try again."));
    EXPECT_FALSE(tab->isSaving());
    EXPECT_FALSE(tab->saved());
    // A failed save leaves the typed name in place, so the operator can try again without entering
    // it anew.
    EXPECT_EQ(tab->name(), QStringLiteral("Offline edit"));
}

TEST_F(EventInfoTabTest, AnEventWithoutAServiceIdSendsNothingAndSaysNothing) {
    BoothEvent local = store->addEvent(QStringLiteral("Local only"));
    InfoTab tab(store.get(), {}, timing);
    tab.reset(local);
    const int before = service->countRequests(QStringLiteral("PATCH"), QString());
    tab.setName(QStringLiteral("Renamed"));
    // The autosave is armed and fires even for a local event; it is the save itself that ends
    // without a request or an error.
    ASSERT_TRUE(waitUntil([&] { return !tab.autosaveArmed(); }));
    tab.save();
    // The cover has its own two ways to the service, uploading and removing, and both must be as
    // silent as the save.
    tab.pickCover(QByteArray("png"));
    tab.removeCoverPressed();
    runEventLoopFor(200);
    EXPECT_TRUE(tab.error().isEmpty());
    EXPECT_FALSE(tab.isSaving());
    EXPECT_FALSE(tab.uploadingCover());
    EXPECT_EQ(service->countRequests(QStringLiteral("PATCH"), QString()), before);
    EXPECT_EQ(service->countRequests(QStringLiteral("POST"), QStringLiteral("/api/v1/device/events/")), 0);
}

TEST_F(EventInfoTabTest, UploadTurnsUploadIntoReplaceAndRemoveClearsTheCover) {
    std::unique_ptr<InfoTab> tab = tabFor(QStringLiteral("demo-mirror"));
    cover.reset();
    // The binding has no signal of its own. After changing `cover` directly, the test has to tell
    // the tab to read it again.
    tab->coverImageUrlChanged();
    EXPECT_EQ(tab->uploadLabel(), QStringLiteral("Upload"));
    EXPECT_FALSE(tab->hasCover());

    QImage image(64, 36, QImage::Format_RGB32);
    // A real picture is encoded in memory, so the upload carries valid PNG data.
    image.fill(QColor(0x3D, 0x5A, 0x80));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    awaitTask(tab->uploadCover(png));
    // Stops the test here on a failed upload, because the lines below dereference `cover`.
    ASSERT_TRUE(cover) << tab->error().toStdString();
    EXPECT_EQ(tab->uploadLabel(), QStringLiteral("Replace"));
    EXPECT_TRUE(tab->hasCover());
    EXPECT_EQ(tab->coverCardSource(), QUrl(*cover));
    // The URL must be the same in the binding and in the service's document: an upload also stores
    // the cover on the event.
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-mirror")).value(QStringLiteral("coverImageUrl")).toString(), *cover);
    EXPECT_TRUE(tab->removeEnabled());

    awaitTask(tab->removeCover());
    EXPECT_FALSE(cover);
    EXPECT_EQ(tab->uploadLabel(), QStringLiteral("Upload"));
    EXPECT_FALSE(serviceEvent(QStringLiteral("demo-mirror")).contains(QStringLiteral("coverImageUrl")));
    EXPECT_TRUE(tab->error().isEmpty());

    // A failed upload keeps the old cover and shows the error until the next save.
    cover = QStringLiteral("https://cdn.example/old.png");
    // Stopping the service makes the next upload fail while an older cover is in place.
    service->stop();
    awaitTask(tab->uploadCover(png));
    EXPECT_EQ(cover, QStringLiteral("https://cdn.example/old.png"));
    EXPECT_FALSE(tab->error().isEmpty());
    EXPECT_FALSE(tab->uploadingCover());
}

TEST(EventInfoTab, TheCoverCardLoadsOnlyWebAddresses) {
    std::optional<QString> cover;
    // No store is needed to work out the card's source, and the setter can stay empty since
    // nothing here writes the cover.
    EventInfoSettingsTabModel tab(nullptr, {[&] { return cover; }, {}});
    for (const auto& [text, loads] : std::initializer_list<std::pair<QString, bool>>{
             {QStringLiteral("https://cdn.example/c.png"), true},
             {QStringLiteral("http://cdn.example/c.png"), true},
             {QStringLiteral("file:///etc/passwd"), false},
             {QStringLiteral("not an address"), false},
             {QString(), false}}) {
        SCOPED_TRACE(text.toStdString());
        // Even the last case sets the optional: it then holds an empty text, which is different
        // from holding nothing.
        cover = text;
        // The scheme decides: http and https are loaded, while a file address or plain text gives
        // an empty source.
        EXPECT_EQ(!tab.coverCardSource().isEmpty(), loads);
        // hasCover() asks whether a cover is set, not whether it can be loaded, so it is true for
        // all five texts.
        EXPECT_TRUE(tab.hasCover()) << "the buttons still read Replace and Remove";
    }
}

TEST(EventInfoTab, TheTextColoursFollowThePalette) {
    DeviceIdiom::setMacLightPalette(true);
    EXPECT_EQ(EventInfoSettingsTabModel::fieldText(), QColor(QStringLiteral("#1D1D1F")));
    // The palette is set by a static call and not on a model, so it outlasts this test, which
    // leaves it off.
    DeviceIdiom::setMacLightPalette(false);
    EXPECT_EQ(EventInfoSettingsTabModel::fieldText(), QColor(QStringLiteral("#F5F5F6")));
    EXPECT_EQ(EventInfoSettingsTabModel::symbolColor(), QColor(QStringLiteral("#8F8F97")));
}

}  // namespace
