#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

// Rules for the stored event documents (one JSON object per event, the shape
// the app decodes as its remote event record).
namespace EventDocument {

// True for the members the app accepts as null or missing.
bool isOptionalKey(const QString& key);

// The document with `changes` merged in, member by member, and a fresh
// "updatedAt". Throws HttpError 422 (and changes nothing) when a member would
// break the document: "id" changed, null given to a required member, or a
// value of another JSON kind than the stored one. "updatedAt" in `changes` is
// ignored; the service owns it.
QJsonObject merged(const QJsonObject& stored, const QJsonObject& changes);

// The notice beside an accepted creation or change whose "eventDate" lies
// before now: {"code": "EVENT_DATE_PAST", "message": …}; none otherwise.
std::optional<QJsonObject> pastDateWarning(const QJsonObject& changes);

// An ISO 8601 UTC time (milliseconds, "Z") later than `previous`, normally now.
QString nextUpdatedAt(const QString& previous);

// Whether a poll that already holds the copy of time `since` may be told
// "unchanged": the document's "updatedAt" is not later than `since`.
bool unchangedSince(const QJsonObject& document, const QString& since);

// The value with every string in it, nested ones included, passed through
// `map`.
QJsonValue withStringsMapped(const QJsonValue& value, const std::function<QString(const QString&)>& map);

// Replaces the prefix `from` by `to` in every string of the value that starts
// with `from` (used when the service's origin changed between runs).
QJsonValue withPrefixReplaced(const QJsonValue& value, const QString& from, const QString& to);

}  // namespace EventDocument
