// The signed-in account's own pages: its profile and photo, its devices and
// its password. The profile's optional texts live in one JSON column beside
// the e-mail; a text sent as "" is removed.

#include "MediaFiles.h"
#include "Router.h"
#include "Secrets.h"
#include "ServiceHelpers.h"
#include "Store.h"

#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>

namespace {

// 10 MiB (10,485,760 bytes), handed to the router as the last argument of the avatar route; the
// other routes here name no limit of their own.
constexpr qsizetype avatarLimit = 10 * 1024 * 1024;
// Counted with QString::size(), so in UTF-16 units: an emoji outside the basic plane counts as
// two. The refusal message spells out the 8, so the two must change together.
constexpr qsizetype minimumPasswordLength = 8;

// The texts a profile edit carries, every one required; "email" is kept in
// its own column.
const QStringList& editableKeys() {
    // Built once, on the first call. The PATCH handler refuses a body that lacks one of these
    // keys, so adding a key here also obliges every client to send it. Stored fields missing from
    // this list, such as "avatarUrl", can't be changed through that handler.
    static const QStringList keys = {
        QStringLiteral("firstName"),    QStringLiteral("lastName"),     QStringLiteral("email"),
        QStringLiteral("phone"),        QStringLiteral("companyName"),  QStringLiteral("companyEmail"),
        QStringLiteral("companyPhone"), QStringLiteral("websiteUrl"),   QStringLiteral("facebookUrl"),
        QStringLiteral("instagramUrl"), QStringLiteral("twitterUrl"),   QStringLiteral("termsUrl"),
        QStringLiteral("privacyUrl"),
    };
    return keys;
}

bool isEmailAddress(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(text).hasMatch();
}

// Throws instead of returning an empty value, so handlers can use the result unchecked; a session
// whose account is gone gets a 401.
Store::Account requireAccount(const Store& store, const QString& accountId) {
    const std::optional<Store::Account> account = store.account(accountId);
    if (!account) throw HttpError(401, QStringLiteral("Unauthorized"), QStringLiteral("unauthorized"));
    return *account;
}

QJsonObject profileJson(Store& store, const QString& accountId) {
    const Store::Account account = requireAccount(store, accountId);
    const Store::AccountProfile profile = store.accountProfile(accountId);
    // The stored texts go in first and the account's own values after them: insert() replaces an
    // existing key, so a stray "email" or "id" among the fields can't hide the real one.
    QJsonObject json = profile.fields;
    json.insert(QStringLiteral("id"), account.id);
    json.insert(QStringLiteral("accountNumber"), profile.accountNumber);
    json.insert(QStringLiteral("email"), account.email);
    json.insert(QStringLiteral("displayName"), account.displayName);
    return QJsonObject{{QStringLiteral("account"), json}};
}

// A PNG or JPEG that decodes, or a HEIF still by its brand.
std::optional<ServiceHelpers::FileKind> avatarKind(const QByteArray& bytes) {
    if (std::optional<ServiceHelpers::FileKind> kind = ServiceHelpers::imageKind(bytes)) {
        // A kind that imageKind() recognises but that is neither PNG nor JPEG is refused here and
        // never reaches the HEIF check. A PNG or JPEG must decode as well, so a file cut down to
        // its header fails.
        const bool still = kind->extension == QLatin1String("png") || kind->extension == QLatin1String("jpg");
        if (still && !QImage::fromData(bytes, kind->extension == QLatin1String("png") ? "PNG" : "JPEG").isNull())
            return kind;
        return std::nullopt;
    }
    return ServiceHelpers::heifKind(bytes);
}

const RouteFamily accountRoutes([](Router& router, ServiceContext& context) {
    // The handlers capture this reference, which binds them to context.store itself and not to a
    // local, so they stay valid after this function returns as long as the context lives.
    Store& store = context.store;

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/account")), Access::Device,
               [&store](const Request& request) { return Reply::json(profileJson(store, request.session().accountId)); });

    router.add(QStringLiteral("PATCH"), Router::api(QStringLiteral("device/account")), Access::Device,
               [&store](const Request& request) {
                   const QString accountId = request.session().accountId;
                   requireAccount(store, accountId);
                   const QJsonObject body = request.jsonObject();
                   // Starting from the stored fields keeps what the edit doesn't carry, such as
                   // "avatarUrl".
                   QJsonObject fields = store.accountProfile(accountId).fields;
                   QString email;
                   // Works on the local copy only: a missing or non-text value throws before
                   // anything is stored, so a refused edit leaves the profile as it was.
                   for (const QString& key : editableKeys()) {
                       const QJsonValue value = body.value(key);
                       if (!value.isString())
                           throw HttpError(400, QStringLiteral("\"%1\" must be a text.").arg(key),
                                           QStringLiteral("invalid_request"));
                       // Only the e-mail is trimmed. Other texts are kept as sent, so " " is
                       // stored while "" removes the key.
                       if (key == QLatin1String("email")) email = value.toString().trimmed();
                       else if (value.toString().isEmpty()) fields.remove(key);
                       else fields.insert(key, value.toString());
                   }
                   // An e-mail sent as "" or as blanks passes the loop and is stopped here.
                   if (!isEmailAddress(email))
                       throw HttpError(422, QStringLiteral("Enter a valid email address."), QStringLiteral("invalid_email"));
                   // The e-mail and the fields go in one call; a false result is answered as an
                   // address already in use.
                   if (!store.updateAccountProfile(accountId, email, fields))
                       throw HttpError(422, QStringLiteral("That email is already used by another account."),
                                       QStringLiteral("email_taken"));
                   return Reply::json(profileJson(store, accountId));
               });

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/account/avatar")), Access::Device,
               [&store, &context](const Request& request) {
                   const QString accountId = request.session().accountId;
                   requireAccount(store, accountId);
                   const QByteArray bytes = request.body();
                   // Judged by the bytes alone; the content type the request declares isn't
                   // consulted.
                   const std::optional<ServiceHelpers::FileKind> kind = avatarKind(bytes);
                   if (!kind)
                       throw HttpError(415, QStringLiteral("The photo must be a PNG, JPEG or HEIC image."),
                                       QStringLiteral("unsupported_media_type"));
                   // The file is added first because the profile stores its URL.
                   const QString url = context.mediaUrl(MediaFiles::add(context, bytes, kind->extension,
                                                                        QString::fromLatin1(kind->contentType), accountId));
                   QJsonObject fields = store.accountProfile(accountId).fields;
                   fields.insert(QStringLiteral("avatarUrl"), url);
                   // The update takes the e-mail along with the fields, so the current one is
                   // passed back unchanged.
                   store.updateAccountProfile(accountId, requireAccount(store, accountId).email, fields);
                   return Reply::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("avatarUrl"), url}});
               },
               avatarLimit);

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/devices")), Access::Device,
               [&store](const Request& request) {
                   const Session& session = request.session();
                   QJsonArray devices;
                   for (const Store::Device& device : store.devices(session.accountId)) {
                       QJsonObject row{{QStringLiteral("id"), device.id},
                                       {QStringLiteral("name"), device.name},
                                       {QStringLiteral("createdAt"), device.createdAt},
                                       {QStringLiteral("isThisDevice"), device.id == session.deviceId}};
                       // A device without a last-seen time has no such key in its row, rather than
                       // a null.
                       if (device.lastSeenAt) row.insert(QStringLiteral("lastSeenAt"), *device.lastSeenAt);
                       devices.append(row);
                   }
                   return Reply::json(QJsonObject{{QStringLiteral("devices"), devices}});
               });

    router.add(QStringLiteral("DELETE"), Router::api(QStringLiteral("device/devices/:id")), Access::Device,
               [&store](const Request& request) {
                   // The account comes from the session and only the device id from the path. The
                   // id isn't compared with the session's own device, so a device may name itself.
                   if (!store.deleteDevice(request.session().accountId, request.parameter(QStringLiteral("id"))))
                       throw HttpError(404, QStringLiteral("Device not found."), QStringLiteral("not_found"));
                   return Reply::ok();
               });

    // The device stays signed in: its tokens are kept.
    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/account/security/password")), Access::Device,
               [&store](const Request& request) {
                   const Store::Account account = requireAccount(store, request.session().accountId);
                   const QJsonObject body = request.jsonObject();
                   const QString current = Body::requiredString(body, QStringLiteral("currentPassword"));
                   const QString next = Body::requiredString(body, QStringLiteral("newPassword"));
                   const QString confirm = Body::requiredString(body, QStringLiteral("confirmPassword"));
                   // The first failing check decides the message: a wrong current password is
                   // reported even when the new ones differ too.
                   if (!Secrets::verifyPassword(current, account.password))
                       throw HttpError(400, QStringLiteral("The current password is incorrect."));
                   if (next != confirm) throw HttpError(400, QStringLiteral("The new passwords don't match."));
                   // Checking one of the two is enough, as they are equal by now; 7 units are
                   // refused, 8 pass.
                   if (next.size() < minimumPasswordLength)
                       throw HttpError(400, QStringLiteral("The new password must be at least 8 characters."));
                   store.setPassword(account.id, next);
                   return Reply::ok();
               });
});

}  // namespace
