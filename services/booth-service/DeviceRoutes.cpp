// The device's heartbeat and the account's unread notifications.

#include "Demo.h"
#include "Router.h"
#include "Store.h"

namespace {

const RouteFamily deviceRoutes([](Router& router, ServiceContext& context) {
    // Both handlers capture this reference, so the store must outlive the routes.
    Store& store = context.store;

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/heartbeat")), Access::Device,
               [&store](const Request& request) {
                   const QJsonObject body = request.jsonObject();
                   const std::optional<QString> liveEventId = Body::optionalString(body, QStringLiteral("liveEventId"));
                   Body::optionalNumber(body, QStringLiteral("latitude"));
                   Body::optionalNumber(body, QStringLiteral("longitude"));
                   const Session& session = request.session();
                   // The account is looked up before anything is recorded, so a session whose
                   // account no longer exists gets a 401 and leaves no heartbeat behind.
                   const std::optional<Store::Account> account = store.account(session.accountId);
                   if (!account) return Reply::error(401, QStringLiteral("Unauthorized"), QStringLiteral("unauthorized"));
                   // `liveEventId` is passed on as an optional, which lets the store tell a
                   // heartbeat without a live event from one that names it.
                   store.recordHeartbeat(session.deviceId, liveEventId);
                   return Reply::json({{QStringLiteral("ok"), true},
                                       {QStringLiteral("account"),
                                        QJsonObject{{QStringLiteral("displayName"), account->displayName},
                                                    {QStringLiteral("email"), account->email}}}});
               });

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/notifications-unread")), Access::Device,
               [&store](const Request& request) {
                   const QString accountId = request.session().accountId;
                   // The count is kept as text in a setting. An account without that setting has 0
                   // unread, and text that is not a whole number also reads as 0, because
                   // toLongLong returns 0 when it fails.
                   const qint64 unread =
                       store.setting(Demo::unreadNotificationsKey(accountId)).value_or(QStringLiteral("0")).toLongLong();
                   return Reply::json(QJsonObject{{QStringLiteral("unread"), unread}});
               });
});

}  // namespace
