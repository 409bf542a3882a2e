// The event store's stored list, selection and local edits, against the real
// user defaults file of the test's private home.

#include "Core/DebugLog.h"
#include "Core/UserDefaults.h"
#include "Core/UuidText.h"
#include "Service/EventStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The tests write and read these keys behind the store's back, so they have to be the ones the
// store itself uses: the event list as JSON bytes, the time of the last sync, and the records that
// could not be decoded.
const QString eventsKey = QStringLiteral("com.vorquillane.events");
const QString syncedKey = QStringLiteral("com.vorquillane.events.lastSyncedAt");
const QString setAsideKey = QStringLiteral("com.vorquillane.events.unreadable");

// A store loads its list when it is constructed, so a test first seeds the defaults and then
// creates the store; a second store over the same defaults stands for a restart.
class EventStoreStateTest : public ::testing::Test {
protected:
    // The defaults outlive a single test, so what an earlier one stored is removed first.
    void SetUp() override {
        for (const QString& key : {eventsKey, syncedKey, setAsideKey}) defaults().remove(key);
    }
    static UserDefaults& defaults() { return UserDefaults::standard(); }

    static void storeList(const QJsonArray& list) {
        defaults().setData(eventsKey, QJsonDocument(list).toJson(QJsonDocument::Compact));
    }
    static QJsonArray storedList() {
        return QJsonDocument::fromJson(defaults().data(eventsKey).value_or(QByteArray())).array();
    }
    // The event gets an id of its own, by which the store finds it later; without a server id it
    // is a local event.
    static BoothEvent named(const QString& name, std::optional<QString> serverID = std::nullopt) {
        BoothEvent event = BoothEvent::make(name);
        event.serverID = serverID;
        return event;
    }
    static QStringList names(const QList<BoothEvent>& events) {
        QStringList out;
        for (const BoothEvent& event : events) out.append(event.name);
        return out;
    }
};

TEST_F(EventStoreStateTest, FirstLaunchHasTheSelectedSampleEventAndWritesNothing) {
    EventStore store;
    ASSERT_EQ(store.events().size(), 1);
    const BoothEvent& sample = store.events().first();
    EXPECT_EQ(sample.name, QStringLiteral("My First Event"));
    EXPECT_EQ(sample.startTitle, QStringLiteral("Your Title Here"));
    EXPECT_EQ(sample.boothType, QStringLiteral("iPad"));
    EXPECT_EQ(sample.settingsPasscode, BoothEvent::defaultSettingsPasscode());
    EXPECT_FALSE(sample.serverID.has_value());
    EXPECT_EQ(store.selectedEventID(), sample.id);
    // The sample lives in memory alone until an edit causes the first write.
    EXPECT_FALSE(defaults().contains(eventsKey));
    EXPECT_FALSE(store.isSyncing());
    EXPECT_FALSE(store.syncError().has_value());
    EXPECT_FALSE(store.lastSyncedAt().has_value());
}

TEST_F(EventStoreStateTest, EmptyOrUnreadableStoredListStartsWithTheSample) {
    // Valid JSON of the wrong shape is treated like broken JSON and like an empty list: the sample
    // takes the place of the list.
    const struct {
        const char* label;
        QByteArray data;
    } cases[] = {
        {"empty list", "[]"},
        {"not JSON", "[{\"id\": "},
        {"not a list", "{\"events\": []}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        defaults().setData(eventsKey, c.data);
        EventStore store;
        ASSERT_EQ(store.events().size(), 1);
        EXPECT_EQ(store.events().first().name, QStringLiteral("My First Event"));
        // The stored data stays until the next write.
        EXPECT_EQ(defaults().data(eventsKey), c.data);
    }
}

TEST_F(EventStoreStateTest, OneUndecodableRecordDoesNotCostTheOthers) {
    const BoothEvent first = named(QStringLiteral("Local only"));
    const BoothEvent third = named(QStringLiteral("Gala"), QStringLiteral("evt-3"));
    // Built from a valid record with one member taken out, so the missing startTitle is the sole
    // cause of the failure.
    QJsonObject broken = named(QStringLiteral("Broken")).toJson();
    broken.remove(QStringLiteral("startTitle"));  // a required member
    // The broken record sits in the middle, so the ones on both sides must survive; positions
    // count from 0, hence stored event 1 in the log.
    storeList({first.toJson(), broken, third.toJson()});

    EventStore store;
    EXPECT_EQ(names(store.events()), (QStringList{"Local only", "Gala"}));
    EXPECT_EQ(store.selectedEventID(), first.id);
    DebugLog::flush();
    QFile log(DebugLog::filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("stored event 1 skipped")) << "the dropped record is logged";
    // The dropped record is kept aside, not thrown away.
    EXPECT_EQ(QJsonDocument::fromJson(defaults().data(setAsideKey).value_or(QByteArray())).array(), QJsonArray{broken});

    // The next write keeps the good records, and a restart reads them back.
    store.rename(third, QStringLiteral("Gala night"));
    EventStore restarted;
    EXPECT_EQ(names(restarted.events()), (QStringList{"Local only", "Gala night"}));
    EXPECT_EQ(restarted.events().last().serverID, QStringLiteral("evt-3"));
}

TEST_F(EventStoreStateTest, LocalEditsKeepOrderAndSelection) {
    const BoothEvent a = named(QStringLiteral("A")), b = named(QStringLiteral("B")), c = named(QStringLiteral("C"));
    storeList({a.toJson(), b.toJson(), c.toJson()});
    EventStore store;
    QSignalSpy changes(&store, &EventStore::eventsChanged);

    // Updating or renaming an event that is not stored writes nothing.
    const QByteArray before = defaults().data(eventsKey).value_or(QByteArray());
    store.update(named(QStringLiteral("Stranger")));
    store.rename(named(QStringLiteral("Stranger")), QStringLiteral("X"));
    store.setSelectedEvent(std::nullopt);
    // The strangers carry ids the list does not hold, and clearing the selection is ignored; none
    // of the three may rewrite the text or emit a signal.
    EXPECT_EQ(defaults().data(eventsKey), before);
    EXPECT_EQ(changes.count(), 0);

    // Writing the selected-event property with another event updates that
    // event in place and leaves the selection alone.
    BoothEvent changedB = b;
    changedB.startTitle = QStringLiteral("Welcome");
    store.setSelectedEvent(changedB);
    EXPECT_EQ(store.selectedEventID(), a.id);
    EXPECT_EQ(store.event(b.id)->startTitle, QStringLiteral("Welcome"));
    EXPECT_EQ(names(store.events()), (QStringList{"A", "B", "C"}));

    // Names are taken as given.
    store.rename(c, QStringLiteral("  C2 "));
    EXPECT_EQ(store.event(c.id)->name, QStringLiteral("  C2 "));

    // A new event goes last and is selected.
    const BoothEvent added = store.addEvent(QStringLiteral("D"));
    EXPECT_EQ(store.events().last().id, added.id);
    EXPECT_EQ(store.selectedEventID(), added.id);

    // Deleting: another event keeps the selection; the selected one passes it
    // to the first remaining; the last one leaves none.
    store.deleteEvent(b);
    EXPECT_EQ(store.selectedEventID(), added.id);
    // The list is A, C2, D with D selected at this point, so the selection passes to A, the first
    // one left.
    store.deleteEvent(added);
    EXPECT_EQ(store.selectedEventID(), a.id);
    store.deleteEvent(a);
    // The copy passed here still holds the name from before the rename; the event is found by its
    // id, so the old copy will do.
    store.deleteEvent(c);
    EXPECT_TRUE(store.events().isEmpty());
    EXPECT_FALSE(store.selectedEventID().has_value());
    EXPECT_EQ(storedList(), QJsonArray());
    EXPECT_FALSE(store.selectedEvent().has_value());
}

TEST_F(EventStoreStateTest, StoredTextIsTheWholeListAfterEveryEdit) {
    const BoothEvent a = named(QStringLiteral("A")), b = named(QStringLiteral("B"), QStringLiteral("evt-b"));
    storeList({a.toJson(), b.toJson()});
    EventStore store;
    // The stored text is the compact encoding of the list as it stands,
    // byte for byte, whichever records changed since the last write.
    const auto expectStoredIsList = [&store](const char* step) {
        SCOPED_TRACE(step);
        // Compares bytes, not parsed JSON, so a difference in spacing or escaping fails too.
        EXPECT_EQ(defaults().data(eventsKey),
                  QJsonDocument(BoothEvent::listToJson(store.events())).toJson(QJsonDocument::Compact));
    };
    BoothEvent edited = *store.event(b.id);
    // A quote has to be escaped in JSON and é takes two bytes in UTF-8, so this text is not stored
    // as typed.
    edited.startTitle = QStringLiteral("Gala \"night\" \u00e9");
    store.update(edited);
    expectStoredIsList("one record edited");
    // Going back to an earlier value must be written like a new one; text left over from the edit
    // would fail the check.
    edited.startTitle = b.startTitle;
    store.update(edited);
    expectStoredIsList("the edit taken back");
    const BoothEvent c = store.addEvent(QStringLiteral("C"));
    expectStoredIsList("a record added");
    store.rename(a, QStringLiteral("A2"));
    expectStoredIsList("a record renamed");
    store.deleteEvent(c);
    expectStoredIsList("a record deleted");
    // The list goes from A2, B to B and then to B, A: as long as before, but with other records at
    // both positions.
    store.deleteEvent(a);
    store.addEvent(QStringLiteral("A"));
    expectStoredIsList("a record deleted and another added");
    // The list replaced with a record changed in it, and then another record
    // edited in place: the replaced record's new text is written too.
    QList<BoothEvent> replaced = store.events();
    // Index 0 is B here and index 1, edited next, is the new A. The change to B reaches the store
    // through setEvents, the one to A through update, and both must be in the text.
    replaced[0].startTitle = QStringLiteral("Replaced");
    store.setEvents(replaced);
    BoothEvent other = store.events().at(1);
    other.startTitle = QStringLiteral("Edited after");
    store.update(other);
    expectStoredIsList("the list replaced, then a record edited in place");
    other.name = QStringLiteral("Edited twice");
    store.update(other);
    expectStoredIsList("the same record edited again");
    EventStore restarted;
    EXPECT_EQ(restarted.events(), store.events());
}

TEST_F(EventStoreStateTest, ListForViewsAndSyncTimeSurviveARestart) {
    const BoothEvent a = named(QStringLiteral("A"), QStringLiteral("evt-a"));
    storeList({a.toJson()});
    const QDateTime synced = QDateTime::fromString(QStringLiteral("2026-05-01T12:00:00Z"), Qt::ISODate);
    // The time is put in place before the store is made, since the store reads it on construction.
    defaults().setValue(syncedKey, synced);

    EventStore store;
    EXPECT_EQ(store.lastSyncedAt(), synced);
    const EventListModel& list = *store.eventList();
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.index(0).data(EventListModel::NameRole).toString(), QStringLiteral("A"));
    EXPECT_EQ(list.index(0).data(EventListModel::EventIDRole).toString(), uuidText(a.id));
    // QUuid's own text is lower case in braces; the store's form is upper case without them.
    EXPECT_EQ(store.selectedEventIDText(), a.id.toString(QUuid::WithoutBraces).toUpper());
}

TEST_F(EventStoreStateTest, AssignmentKeyUsesTheServiceIdOrTheLocalId) {
    BoothEvent event = named(QStringLiteral("A"));
    event.assignedWindowAccessStartAt = QStringLiteral("2026-06-13T15:00:00Z");
    // Id, bar and window start make up the key; without a server id the local id is used, in upper
    // case without braces.
    EXPECT_EQ(EventStore::assignmentKey(event),
              event.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("|2026-06-13T15:00:00Z"));
    event.serverID = QStringLiteral("evt-1");
    // Once the event has a server id its key changes, though the event and window are the same:
    // the local id gives way to evt-1.
    EXPECT_EQ(EventStore::assignmentKey(event), QStringLiteral("evt-1|2026-06-13T15:00:00Z"));
}

}  // namespace
