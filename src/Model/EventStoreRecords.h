#pragma once

// Bodies and answers of the event store's calls to the booth service.

#include "Model/EventMutationWarning.h"
#include "Model/OkResponse.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The acknowledgement of deletes and session calls.
using EventStoreOKResponse = OkResponse;

// The booth-type answer: any JSON object is accepted.
struct EventStoreOkResponse {
    std::optional<bool> ok;
    static EventStoreOkResponse fromJson(const QJsonObject& object);
};

// POST device/events. Absent optionals are left out.
struct EventStoreCreateEventRequest {
    QString name;
    std::optional<QString> eventDate;
    QString boothType;
    std::optional<QString> copyFromEventId;
    QJsonObject toJson() const;
};

// PATCH device/events/<id> of the event's information. An absent duration is
// left out. An absent date, notes or external id is left out, or, with
// `clearMissing`, sent as null: the service merges a PATCH key by key, so
// only a null clears a value it holds. `clearEventDate` sends an absent date
// as null and leaves absent notes and external id out.
struct EventStoreEditEventInfoRequest {
    QString name;
    std::optional<QString> eventDate;
    std::optional<qint64> durationHours;
    QString boothType;
    std::optional<QString> notes;
    std::optional<QString> externalId;
    bool clearMissing = false;
    bool clearEventDate = false;
    QJsonObject toJson() const;
};

struct EventStoreChooseBoothTypeRequest {
    QString boothType;
    QJsonObject toJson() const;
};

// An object with the single member `key` set to JSON null.
struct EventStoreExplicitNullableStringRequest {
    QString key;
    QJsonObject toJson() const;
};

// The answer of a change to one event: {"event": {"id": ...}, "warning"?}.
struct EventStoreRemoteEventIDResponse {
    QString eventID;
    std::optional<EventMutationWarning> warning;
    static EventStoreRemoteEventIDResponse fromJson(const QJsonObject& object);
};

struct EventStoreCoverUploadResponse {
    QString url;
    static EventStoreCoverUploadResponse fromJson(const QJsonObject& object);
};

// What a create hands back: the new event's service id and the service's notice.
struct EventStoreEventMutationResult {
    QString id;
    std::optional<EventMutationWarning> warning;
};

// The answer of the station paths: an optional `ok`, ignored.
struct StationOk {
    std::optional<bool> ok;
    static StationOk fromJson(const QJsonObject& object);
};

struct EndSessionRequestBody {
    bool ending = false;
    QJsonObject toJson() const;
};

struct GalleryLinkResponse {
    QString url;
    static GalleryLinkResponse fromJson(const QJsonObject& object);
};

// Whether the service sent the gallery e-mail (false: that e-mail is off for
// the account).
struct GalleryEmailResult {
    bool sent = false;
    static GalleryEmailResult fromJson(const QJsonObject& object);
    bool operator==(const GalleryEmailResult&) const = default;
};
