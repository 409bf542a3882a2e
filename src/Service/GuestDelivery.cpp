/*
 * Builds the two guest calls, sends them through an APIClient and turns the answers into what the
 * booth shows. The two report trouble differently: the delivery call folds its failures into a
 * sentence for the guest, while the short-link call lets exceptions pass to whoever awaits it.
 * Both work on by-value arguments that live in the coroutine's frame until the answer is in.
 */
#include "GuestDelivery.h"

#include "Core/Json.h"
#include "Core/PathSegment.h"
#include "Service/APIClient.h"

#include <QCoro/QCoroTask>

namespace GuestDelivery {

QJsonObject DeliverRequestBody::toJson() const {
    // The values go out exactly as given; nothing is trimmed or checked here.
    return {{QStringLiteral("token"), token}, {QStringLiteral("method"), method}, {QStringLiteral("recipient"), recipient}};
}

DeliverResponse DeliverResponse::fromJson(const QJsonObject& object) {
    return {.ok = Json::Reader(object).boolean(QStringLiteral("ok"))};
}

ShortLinkResponse ShortLinkResponse::fromJson(const QJsonObject& object) {
    return {.url = Json::Reader(object).string(QStringLiteral("url"))};
}

QString notConnectedText() { return QObject::tr("This event isn't connected to the dashboard."); }
QString stillUploadingText() { return QObject::tr("Still uploading — try again in a moment."); }
QString notSentText() { return QObject::tr("Couldn't send the link. Try again."); }

QCoro::Task<std::optional<QString>> send(std::optional<QString> eventServerID, std::optional<QString> gallerySlug,
                                         QString mediaID, QString method, QString recipient, APIClient* client) {
    // Checked before the client is touched, and both optionals are dereferenced below on the
    // strength of this line.
    if (!eventServerID || !gallerySlug) co_return notConnectedText();
    APIClient& api = client ? *client : APIClient::shared();
    QString path = QStringLiteral("events/") + PathSegment::encode(*eventServerID) + QStringLiteral("/media/") +
                   PathSegment::encode(mediaID) + QStringLiteral("/deliver");
    const DeliverRequestBody body{.token = *gallerySlug, .method = method, .recipient = recipient};
    try {
        auto call = api.request<DeliverResponse>(std::move(path), QStringLiteral("POST"), std::nullopt,
                                                 AnyEncodable(body), std::nullopt);
        const DeliverResponse answer = co_await std::move(call);
        if (!answer.ok) co_return notSentText();
    } catch (const APIError& error) {
        // Only an APIError becomes text; an exception of an unrelated type leaves through the task
        // to its awaiter.
        co_return error.errorDescription();
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<ShortLinkResponse>> shortLink(QString eventServerID, QString mediaID,
                                                        std::optional<QString> stationCode, QString deviceToken,
                                                        APIClient* client) {
    APIClient& api = client ? *client : APIClient::shared();
    // The station path names no event, so eventServerID plays no part there. For media "m1" it is
    // station/media/m1/short-link; for event "e1" without a station code it is
    // device/events/e1/media/m1/short-link.
    QString path = stationCode ? QStringLiteral("station/media/") + PathSegment::encode(mediaID) + QStringLiteral("/short-link")
                               : QStringLiteral("device/events/") + PathSegment::encode(eventServerID) +
                                     QStringLiteral("/media/") + PathSegment::encode(mediaID) + QStringLiteral("/short-link");
    // Must follow the same test as the path above, or a station code would be sent to the device
    // path or the other way round.
    QString token = stationCode ? *stationCode : deviceToken;
    auto call = api.request<std::optional<ShortLinkResponse>>(std::move(path), QStringLiteral("POST"), std::nullopt,
                                                              std::nullopt, std::move(token));
    co_return co_await std::move(call);
}

}  // namespace GuestDelivery
