#include "EventStoreRecords.h"

#include "Core/Json.h"

EventMutationWarning EventMutationWarning::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.string(QStringLiteral("code")), r.string(QStringLiteral("message"))};
}

EventStoreOkResponse EventStoreOkResponse::fromJson(const QJsonObject& object) {
    const QJsonValue ok = object.value(QStringLiteral("ok"));
    return {ok.isBool() ? std::optional<bool>(ok.toBool()) : std::nullopt};
}

QJsonObject EventStoreCreateEventRequest::toJson() const {
    Json::Writer w;
    w.set(QStringLiteral("name"), name)
        .set(QStringLiteral("eventDate"), eventDate)
        .set(QStringLiteral("boothType"), boothType)
        .set(QStringLiteral("copyFromEventId"), copyFromEventId);
    return w.object();
}

QJsonObject EventStoreEditEventInfoRequest::toJson() const {
    Json::Writer w;
    w.set(QStringLiteral("name"), name)
        .set(QStringLiteral("eventDate"), eventDate)
        .set(QStringLiteral("durationHours"), durationHours)
        .set(QStringLiteral("boothType"), boothType)
        .set(QStringLiteral("notes"), notes)
        .set(QStringLiteral("externalId"), externalId);
    QJsonObject object = w.object();
    if (clearMissing) {
        for (const auto& [key, value] : {std::pair{QStringLiteral("eventDate"), &eventDate},
                                         std::pair{QStringLiteral("notes"), &notes},
                                         std::pair{QStringLiteral("externalId"), &externalId}}) {
            if (!value->has_value()) object.insert(key, QJsonValue::Null);
        }
    }
    if (clearEventDate && !eventDate) object.insert(QStringLiteral("eventDate"), QJsonValue::Null);
    return object;
}

QJsonObject EventStoreChooseBoothTypeRequest::toJson() const {
    return QJsonObject{{QStringLiteral("boothType"), boothType}};
}

QJsonObject EventStoreExplicitNullableStringRequest::toJson() const {
    return QJsonObject{{key, QJsonValue::Null}};
}

EventStoreRemoteEventIDResponse EventStoreRemoteEventIDResponse::fromJson(const QJsonObject& object) {
    struct RemoteEventID {
        QString id;
        static RemoteEventID fromJson(const QJsonObject& o) { return {Json::Reader(o).string(QStringLiteral("id"))}; }
    };
    const Json::Reader r(object);
    EventStoreRemoteEventIDResponse response;
    response.eventID = r.record<RemoteEventID>(QStringLiteral("event")).id;
    response.warning = r.optRecord<EventMutationWarning>(QStringLiteral("warning"));
    return response;
}

EventStoreCoverUploadResponse EventStoreCoverUploadResponse::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).string(QStringLiteral("url"))};
}

StationOk StationOk::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).optBoolean(QStringLiteral("ok"))};
}

QJsonObject EndSessionRequestBody::toJson() const { return QJsonObject{{QStringLiteral("ending"), ending}}; }

GalleryLinkResponse GalleryLinkResponse::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).string(QStringLiteral("url"))};
}

GalleryEmailResult GalleryEmailResult::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).boolean(QStringLiteral("sent"))};
}
