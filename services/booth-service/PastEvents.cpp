/*
 * Keeps the ids of past events as one JSON array under a single store setting, which each check
 * reads and parses afresh. Code that edits an event's settings has to call refuseChanges before it
 * writes, as the mark alone blocks nothing.
 */
#include "PastEvents.h"

#include "Router.h"
#include "Store.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace PastEvents {

namespace {

const QString settingKey = QStringLiteral("past-events");

QJsonArray marked(const Store& store) {
    // An unset setting becomes empty text, which parses to no document and so to an empty array.
    return QJsonDocument::fromJson(store.setting(settingKey).value_or(QString()).toUtf8()).array();
}

}  // namespace

bool isPast(const Store& store, const QString& eventId) { return marked(store).contains(eventId); }

void mark(Store& store, const QString& eventId) {
    QJsonArray ids = marked(store);
    // Marking twice is harmless: the list keeps one entry per id and nothing is written.
    if (ids.contains(eventId)) return;
    ids.append(eventId);
    store.setSetting(settingKey, QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact)));
}

void refuseChanges(const Store& store, const QString& eventId) {
    if (isPast(store, eventId))
        throw HttpError(409, QStringLiteral("This event has already taken place, so its settings can no longer be changed."),
                        QStringLiteral("EVENT_PAST"));
}

}  // namespace PastEvents
