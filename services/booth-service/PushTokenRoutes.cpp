// The device's push registration: the token the desktop handed the app and
// whether the operator wants alerts. One row per device; each call replaces it.

#include "Router.h"
#include "Store.h"

namespace {

// Checks ASCII hex digits only, of either case, so digits of other scripts fail. The length limits
// are inclusive and an odd number of digits passes.
bool isPushToken(const QString& token) {
    if (token.size() < 2 || token.size() > 512) return false;
    for (const QChar c : token) {
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex) return false;
    }
    return true;
}

const RouteFamily pushTokenRoutes([](Router& router, ServiceContext& context) {
    // The handler captures the Store itself through this reference, not the local name, so it can
    // run after registration ends, as long as the Store lives.
    Store& store = context.store;
    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/push-token")), Access::Device,
               [&store](const Request& request) {
                   const QJsonObject body = request.jsonObject();
                   Store::PushRegistration registration;
                   // Members are checked one after another and the first bad one answers; nothing
                   // is stored until all four have passed.
                   registration.token = Body::requiredString(body, QStringLiteral("token"));
                   if (!isPushToken(registration.token))
                       throw HttpError(400, QStringLiteral("\"token\" must be 2 to 512 hexadecimal digits."),
                                       QStringLiteral("invalid_request"));
                   // Platform and environment need only be strings; their values are not compared
                   // with a list.
                   registration.platform = Body::requiredString(body, QStringLiteral("platform"));
                   registration.environment = Body::requiredString(body, QStringLiteral("environment"));
                   const QJsonValue enabled = body.value(QStringLiteral("enabled"));
                   // A missing member is undefined, not a Boolean, so it is refused like 1 or
                   // "true".
                   if (!enabled.isBool())
                       throw HttpError(400, QStringLiteral("\"enabled\" must be a Boolean."), QStringLiteral("invalid_request"));
                   registration.enabled = enabled.toBool();
                   // The device id comes from the session, not the body, so a device can replace
                   // only its own registration.
                   store.setPushRegistration(request.session().deviceId, registration);
                   return Reply::ok();
               },
               4096);
});

}  // namespace
