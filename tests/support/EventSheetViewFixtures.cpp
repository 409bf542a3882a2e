/*
 * Fills a store with a handful of events and opens one of the event sheets on it, for creating,
 * editing or choosing a booth type. The list is built first and handed to the store in one go,
 * then the switch adds the properties that pick the sheet's form or its event. Only the warning
 * picture brings its own sheet model, since it needs a state that comes after saving. The store
 * moves into `screenModel` last and keeps the data alive for the view.
 */
#include "EventSheetViewFixtures.h"

#include "Core/UuidText.h"
#include "Model/BoothEvent.h"
#include "Service/EventStore.h"
#include "CreateEventSheetModelTestAccess.h"
#include "ViewFixtures.h"

#include <QDate>

namespace EventSheetViewFixtures {

void make(ViewFixture& f, Sheet sheet) {
    auto store = std::make_unique<EventStore>();
    // Dates are counted from today, so upcoming events stay upcoming and past ones past whenever
    // this runs.
    const QDate today = QDate::currentDate();
    // Without a date the event keeps what BoothEvent::make gave it. A remote one gets an id from
    // the first six letters of its name: "Riverside Wedding" becomes "srv-Rivers".
    const auto event = [&](const QString& name, std::optional<QDate> date, const char* type, bool remote = true) {
        BoothEvent e = BoothEvent::make(name);
        if (date) e.eventDate = QDateTime(*date, QTime(18, 30));
        e.boothType = QString::fromLatin1(type);
        if (remote) e.serverID = QStringLiteral("srv-") + name.left(6);
        return e;
    };
    // Order matters: editInfo opens the first event in this list.
    QList<BoothEvent> events{
        event(QStringLiteral("Riverside Wedding"), today.addDays(3), "DSLR"),
        event(QStringLiteral("Spring Gala"), today.addDays(12), "iPad"),
        event(QStringLiteral("Product launch — keynote hall with a very long name"), today.addDays(40), "Mirror"),
        event(QStringLiteral("Made on this computer"), std::nullopt, "iPad", false),
    };
    // Kept in a variable of its own because chooseBoothType needs its id after the list has taken
    // a copy.
    BoothEvent booking = event(QStringLiteral("Harbour Lights booking"), today.addDays(20), "iPad");
    booking.needsBoothType = true;
    events.append(booking);
    // Sixty more, from yesterday back to sixty days ago, make 65 events in all, enough for a long
    // list to scroll.
    if (sheet == Sheet::createCopyList)
        for (int i = 1; i <= 60; ++i)
            events.append(event(QStringLiteral("Past event %1").arg(i), today.addDays(-i), "iPad"));
    store->setEvents(events);

    f.properties.insert(QStringLiteral("store"), QVariant::fromValue(store.get()));
    switch (sheet) {
    case Sheet::createModal:
    case Sheet::createCopyList: f.properties.insert(QStringLiteral("asPage"), false); break;
    case Sheet::createPage: f.properties.insert(QStringLiteral("asPage"), true); break;
    case Sheet::createWarning: {
        // The store already holds its events here. The test access then puts the form straight
        // into its created state with this warning, without saving anything through the sheet.
        auto* form = new CreateEventSheetModel(store.get());
        form->setStore(store.get());
        form->setName(QStringLiteral("Spring Gala"));
        CreateEventSheetModelTestAccess::showCreated(
            *form, QStringLiteral("The event date is in the past. Guests won't be able to find it among "
                                  "upcoming events."));
        f.properties.insert(QStringLiteral("asPage"), false);
        f.properties.insert(QStringLiteral("sheetModel"), QVariant::fromValue(form));
        break;
    }
    case Sheet::editInfo: f.properties.insert(QStringLiteral("eventId"), uuidText(events.at(0).id)); break;
    case Sheet::chooseBoothType: f.properties.insert(QStringLiteral("eventId"), uuidText(booking.id)); break;
    }
    // Comes after the last store.get(), because the local pointer is empty once moved from.
    f.screenModel = std::move(store);
}

}  // namespace EventSheetViewFixtures
