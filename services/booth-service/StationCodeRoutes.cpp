// An event's sharing-station code: read, made anew, turned off.

#include "ContentStore.h"
#include "Router.h"
#include "Secrets.h"
#include "ServiceHelpers.h"
#include "Store.h"

#include <QUrl>

namespace {

using namespace ServiceHelpers;

QJsonObject codeAnswer(const ServiceContext& context, const std::optional<ContentStore::StationCode>& station) {
    if (!station) return {};
    // Shown in two groups of four ("ABCD-EFGH").
    const QString display = station->code.left(4) + QLatin1Char('-') + station->code.mid(4);
    return {{QStringLiteral("code"), station->code},
            {QStringLiteral("display"), display},
            {QStringLiteral("url"), context.origin + QStringLiteral("/station?event=") +
                                        QString::fromLatin1(QUrl::toPercentEncoding(station->eventId))}};
}

const RouteFamily stationCodeRoutes([](Router& router, ServiceContext& context) {
    Store& store = context.store;
    ContentStore& content = ContentStore::of(context);
    const QString path = Router::api(QStringLiteral("device/events/:id/station-code"));

    router.add(QStringLiteral("GET"), path, Access::Device, [&store, &content, &context](const Request& request) {
        const QString accountId = request.session().accountId;
        const QString eventId = findEvent(store, accountId, request.parameter("id")).value(QStringLiteral("id")).toString();
        return Reply::json(codeAnswer(context, content.stationCodeForEvent(accountId, eventId)));
    });

    router.add(QStringLiteral("POST"), path, Access::Device, [&store, &content, &context](const Request& request) {
        const QString accountId = request.session().accountId;
        const QString eventId = findEvent(store, accountId, request.parameter("id")).value(QStringLiteral("id")).toString();
        content.setStationCode(accountId, eventId, Secrets::randomReadableCode(8));
        return Reply::json(codeAnswer(context, content.stationCodeForEvent(accountId, eventId)));
    });

    router.add(QStringLiteral("DELETE"), path, Access::Device, [&store, &content](const Request& request) {
        const QString accountId = request.session().accountId;
        const QString eventId = findEvent(store, accountId, request.parameter("id")).value(QStringLiteral("id")).toString();
        content.removeStationCode(accountId, eventId);
        return Reply::json(QJsonObject{});
    });
});

}  // namespace
