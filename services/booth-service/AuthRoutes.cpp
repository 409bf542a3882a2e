// Device sign-in, pairing, sign-out and account deletion.

#include "Router.h"
#include "Store.h"

#include <QDir>
#include <QFile>

namespace {

// Turns an e-mail address and password, or a pairing code, into a device token, and ends that
// access again. Both sign-in routes read the device description first, then find the account, and
// meet in one step that registers the device and issues its token. The sign-out and deletion
// routes require a device session: the first revokes the token in the request's header, the second
// deletes the session's account and then its media files.
QJsonObject accountJson(const Store::Account& account) {
    return {{QStringLiteral("displayName"), account.displayName}, {QStringLiteral("email"), account.email}};
}

// The device description both sign-in calls carry.
struct DeviceDescription {
    QString name;
    QString uuid;
    QString model;
};

DeviceDescription deviceDescription(const QJsonObject& body) {
    // Braced initialisers run from left to right, so when several fields are missing, the refusal
    // is about the first of them.
    DeviceDescription device{Body::requiredString(body, QStringLiteral("deviceName")),
                             Body::requiredString(body, QStringLiteral("deviceUuid")),
                             Body::requiredString(body, QStringLiteral("deviceModel"))};
    // Trimming serves only this check: a uuid of blanks is refused, while an accepted one is
    // passed on exactly as sent.
    if (device.uuid.trimmed().isEmpty())
        throw HttpError(400, QStringLiteral("\"deviceUuid\" must not be empty."), QStringLiteral("invalid_request"));
    return device;
}

Reply signedIn(Store& store, const Store::Account& account, const DeviceDescription& device) {
    // The device comes first because the token is issued for the pair of account and device id.
    const QString deviceId = store.deviceFor(account.id, device.uuid, device.name, device.model);
    const QString token = store.issueToken(account.id, deviceId);
    return Reply::json({{QStringLiteral("token"), token}, {QStringLiteral("account"), accountJson(account)}});
}

QString bearerToken(const Request& request) {
    // Skips the seven characters of "Bearer ". A header shorter than that gives an empty string.
    return QString::fromUtf8(request.header("Authorization").mid(7)).trimmed();
}

const RouteFamily authRoutes([](Router& router, ServiceContext& context) {
    Store& store = context.store;

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/login")), Access::Public,
               [&store](const Request& request) {
                   const QJsonObject body = request.jsonObject();
                   const QString email = Body::requiredString(body, QStringLiteral("email"));
                   const QString password = Body::requiredString(body, QStringLiteral("password"));
                   const DeviceDescription device = deviceDescription(body);
                   const std::optional<Store::Account> account = store.accountByEmail(email.trimmed());
                   // An unknown address costs the same hashing as a wrong password,
                   // so the answer time does not tell which addresses exist.
                   static const Secrets::PasswordHash unknownAccount = Secrets::hashPassword(Secrets::randomToken());
                   // The check must run before the test for a missing account below; returning
                   // early for an unknown address would skip the hashing.
                   const bool valid = Secrets::verifyPassword(password, account ? account->password : unknownAccount);
                   if (!account || !valid)
                       return Reply::error(401, QStringLiteral("Incorrect e-mail address or password."),
                                           QStringLiteral("invalid_credentials"));
                   return signedIn(store, *account, device);
               });

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/pair")), Access::Public,
               [&store](const Request& request) {
                   const QJsonObject body = request.jsonObject();
                   const QString code = Body::requiredString(body, QStringLiteral("token"));
                   // Read before the code is taken, so a request with an incomplete device
                   // description is refused without touching the pairing code.
                   const DeviceDescription device = deviceDescription(body);
                   const std::optional<QString> accountId = store.takePairingCode(code.trimmed());
                   // An unknown code and a code whose account no longer exists both end as an
                   // empty account and get the same 401.
                   const std::optional<Store::Account> account =
                       accountId ? store.account(*accountId) : std::nullopt;
                   if (!account)
                       return Reply::error(401, QStringLiteral("This pairing code is not valid."),
                                           QStringLiteral("invalid_pairing_code"));
                   return signedIn(store, *account, device);
               });

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/logout")), Access::Device,
               [&store](const Request& request) {
                   request.jsonObject();
                   store.revokeToken(bearerToken(request));
                   return Reply::ok();
               });

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/delete-account")), Access::Device,
               [&store, &context](const Request& request) {
                   request.jsonObject();
                   // The store goes first because its answer names the files to remove. The names
                   // are resolved against the media directory, and the result of each removal is
                   // ignored, so a file that is already gone does not fail the request.
                   const QStringList files = store.deleteAccount(request.session().accountId);
                   const QDir media(context.mediaDirectory());
                   for (const QString& file : files) QFile::remove(media.filePath(file));
                   return Reply::ok();
               });
});

}  // namespace
