// Creating, duplicating, deleting and editing events on the service, their
// cover images and booth types.

#include "EventStore.h"

#include "Core/Json.h"

QCoro::Task<EventStore::EventMutationResult> EventStore::createRemoteEvent(QString name,
                                                                           std::optional<QDateTime> eventDate,
                                                                           QString boothType,
                                                                           std::optional<QString> copyFromServerID) {
    const QString token = requireToken();
    CreateEventRequest body;
    body.name = name;
    if (eventDate) body.eventDate = Json::isoString(*eventDate);
    body.boothType = boothType;
    body.copyFromEventId = copyFromServerID;
    QPointer<EventStore> self(this);
    const RemoteEventIDResponse answer = co_await m_client->request<RemoteEventIDResponse>(
        QStringLiteral("device/events"), QStringLiteral("POST"), std::nullopt, AnyEncodable(body), token);
    if (self) co_await self->syncAfterCall(token);
    co_return EventMutationResult{answer.eventID, answer.warning};
}

QCoro::Task<QString> EventStore::duplicateRemoteEvent(QString serverID) {
    const QString token = requireToken();
    QPointer<EventStore> self(this);
    const RemoteEventIDResponse answer = co_await m_client->request<RemoteEventIDResponse>(
        eventPath(serverID, QStringLiteral("/duplicate")), QStringLiteral("POST"), std::nullopt, std::nullopt, token);
    if (self) co_await self->syncAfterCall(token);
    co_return answer.eventID;
}

QCoro::Task<void> EventStore::deleteRemoteEvent(QString serverID) {
    const QString token = requireToken();
    QPointer<EventStore> self(this);
    co_await m_client->request<OKResponse>(eventPath(serverID), QStringLiteral("DELETE"), std::nullopt, std::nullopt,
                                           token);
    if (self) co_await self->syncAfterCall(token);
}

QCoro::Task<std::optional<EventMutationWarning>> EventStore::updateRemoteEventInfo(
    QString serverID, QString name, std::optional<QDateTime> eventDate, std::optional<qint64> durationHours,
    QString boothType, std::optional<QString> notes, std::optional<QString> externalId, bool clearMissing) {
    EditEventInfoRequest body;
    body.name = name;
    if (eventDate) body.eventDate = Json::isoString(*eventDate);
    body.durationHours = durationHours;
    body.boothType = boothType;
    body.notes = notes;
    body.externalId = externalId;
    body.clearMissing = clearMissing;
    co_return co_await updateRemoteEventInfo(std::move(serverID), std::move(body));
}

QCoro::Task<std::optional<EventMutationWarning>> EventStore::updateRemoteEventInfo(QString serverID,
                                                                                    EditEventInfoRequest body) {
    const QString token = requireToken();
    QPointer<EventStore> self(this);
    const RemoteEventIDResponse answer = co_await m_client->request<RemoteEventIDResponse>(
        eventPath(serverID), QStringLiteral("PATCH"), std::nullopt, AnyEncodable(body), token);
    if (self) co_await self->syncAfterCall(token);
    co_return answer.warning;
}

QCoro::Task<QString> EventStore::uploadEventCover(QString serverID, QByteArray imageData) {
    QPointer<EventStore> self(this);
    const QByteArray answer = co_await sendUpload(eventPath(serverID, QStringLiteral("/cover")), {}, imageData,
                                                  "application/octet-stream", {},
                                                  QStringLiteral("Couldn't upload the cover image."));
    const CoverUploadResponse response = CoverUploadResponse::fromJson(Json::parseObject(answer));
    if (self) self->setCoverImageUrl(serverID, response.url);
    co_return response.url;
}

QCoro::Task<void> EventStore::removeEventCover(QString serverID) {
    const QString token = requireToken();
    QPointer<EventStore> self(this);
    co_await m_client->request<RemoteEventIDResponse>(eventPath(serverID), QStringLiteral("PATCH"), std::nullopt,
                                                      AnyEncodable(ExplicitNullableStringRequest{QStringLiteral("coverImageUrl")}),
                                                      token);
    if (self) self->setCoverImageUrl(serverID, std::nullopt);
}

QCoro::Task<void> EventStore::chooseBoothType(QString serverID, QString boothType) {
    const QString token = requireToken();
    QPointer<EventStore> self(this);
    co_await m_client->request<OkResponse>(eventPath(serverID, QStringLiteral("/booth-type")), QStringLiteral("POST"),
                                           std::nullopt, AnyEncodable(ChooseBoothTypeRequest{boothType}), token);
    if (self) co_await self->syncAfterCall(token);
}
