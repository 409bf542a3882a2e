#pragma once

#include <QString>

class Store;

// Events that have taken place: their settings can no longer be changed. The
// mark is the service's own, kept beside the documents (not in them).
namespace PastEvents {

bool isPast(const Store& store, const QString& eventId);
void mark(Store& store, const QString& eventId);
// Throws HttpError 409 {error, code "EVENT_PAST"} for a marked event.
void refuseChanges(const Store& store, const QString& eventId);

}  // namespace PastEvents
