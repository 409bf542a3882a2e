#pragma once

#include "Model/BoothEvent.h"
#include "Service/EventStore.h"

#include <QPointer>
#include <QSet>
#include <QUuid>

#include <optional>

// The write-through of the device-side event editors: every change reads the
// stored record afresh, changes one field (or one member of a set) in a copy
// and hands the whole copy to EventStore::update(), which stores it on the
// device only. An id the store does not hold, and an event run from the web
// dashboard (it has a service id), take no write. GUI thread.
class StoredEventEdits {
public:
    QPointer<EventStore> store;
    QUuid eventID;

    std::optional<BoothEvent> stored() const {
        if (!store || eventID.isNull()) return std::nullopt;
        return store->event(eventID);
    }

    template <typename T, typename V>
    void write(T BoothEvent::*field, const V& value) const {
        std::optional<BoothEvent> copy = editable();
        if (!copy) return;
        (*copy).*field = value;
        store->update(*copy);
    }

    template <typename E>
    void setMember(QSet<E> BoothEvent::*set, E member, bool on) const {
        std::optional<BoothEvent> copy = editable();
        if (!copy) return;
        if (on) ((*copy).*set).insert(member);
        else ((*copy).*set).remove(member);
        store->update(*copy);
    }

private:
    std::optional<BoothEvent> editable() const {
        std::optional<BoothEvent> event = stored();
        if (event && event->serverID) return std::nullopt;
        return event;
    }
};
