/*
 * Carries the account screens' calls to the service. Each call first obtains the device token
 * through requireToken(), so a missing one ends it before anything is sent, then awaits one
 * request and unwraps the answer's envelope. The JSON calls share the client's request routine,
 * while the photo borrows just the client's base address and session and travels as raw bytes.
 */
#include "AccountStore.h"

#include "Core/AnyEncodable.h"
#include "Core/Json.h"
#include "Core/PathSegment.h"
#include "Model/AvatarUploadResponse.h"
#include "Model/ContentStoreResponses.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/RawUpload.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

AccountStore::AccountStore(Options options, QObject* parent) : QObject(parent), m_options(std::move(options)) {}

AccountStore& AccountStore::shared() {
    // Parented to the application object, so the first call belongs after that object has been
    // created; before that the parent would be null.
    static AccountStore* instance = new AccountStore(Options(), QCoreApplication::instance());
    return *instance;
}

QString AccountStore::uploadFailedText() { return tr("Couldn't upload the photo."); }

QString AccountStore::requireToken() const {
    // A supplied token function replaces the keychain entirely: when it returns no value, the
    // keychain isn't tried as a fallback.
    const std::optional<QString> token =
        m_options.token ? m_options.token() : KeychainStore::get(QStringLiteral("deviceToken"));
    // An empty token counts as none. Inside the coroutines this exception reaches the caller when
    // the task is awaited.
    if (!token || token->isEmpty()) throw APIError::unauthorized();
    return *token;
}

APIClient& AccountStore::client() const { return m_options.client ? *m_options.client : APIClient::shared(); }

QCoro::Task<AccountProfile> AccountStore::fetchProfile() {
    const QString token = requireToken();
    const AccountProfileEnvelope envelope = co_await client().request<AccountProfileEnvelope>(
        QStringLiteral("device/account"), QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return envelope.account;
}

QCoro::Task<AccountProfile> AccountStore::updateProfile(AccountProfileUpdate update) {
    const QString token = requireToken();
    // PATCH isn't in the client's idempotent list, so after a transport failure it is sent again
    // only if the first attempt never left.
    const AccountProfileEnvelope envelope = co_await client().request<AccountProfileEnvelope>(
        QStringLiteral("device/account"), QStringLiteral("PATCH"), std::nullopt, AnyEncodable(update.toJson()), token);
    co_return envelope.account;
}

QCoro::Task<QString> AccountStore::uploadAvatar(QByteArray imageData, QString mimeType) {
    RawUpload upload;
    upload.token = requireToken();
    const std::optional<QUrl> url = APIClient::makeURL(client().base(), QStringLiteral("device/account/avatar"));
    // The path is constant, so this depends on the base address; the caller gets the same text as
    // for a refused upload.
    if (!url) throw APIError::server(uploadFailedText());
    upload.url = *url;
    upload.contentType = mimeType.toUtf8();
    upload.body = UploadBody(std::move(imageData));
    upload.failureMessage = uploadFailedText();
    // This bypasses perform(), so its saved copies and its mapping of 401 to unauthorized don't
    // apply here.
    const QByteArray body = co_await sendRawUpload(client().session(), std::move(upload), m_options.uploadRetryDelay);
    co_return AvatarUploadResponse::fromJson(Json::parseObject(body)).avatarUrl;
}

QCoro::Task<QList<DeviceRow>> AccountStore::fetchDevices() {
    const QString token = requireToken();
    const DevicesEnvelope envelope = co_await client().request<DevicesEnvelope>(
        QStringLiteral("device/devices"), QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return envelope.devices;
}

QCoro::Task<void> AccountStore::revokeDevice(QString id) {
    const QString token = requireToken();
    // Encoding keeps a slash inside the id from splitting it into two path segments. DELETE counts
    // as idempotent, so a transport failure leads to a second send even if the first one arrived.
    co_await client().request<OKFlag>(QStringLiteral("device/devices/") + PathSegment::encode(id),
                                      QStringLiteral("DELETE"), std::nullopt, std::nullopt, token);
}

QCoro::Task<void> AccountStore::changePassword(QString current, QString newPassword, QString confirm) {
    const QString token = requireToken();
    // The three texts as typed: the service judges them.
    const QJsonObject body = Json::Writer()
                                 .set(QStringLiteral("currentPassword"), current)
                                 .set(QStringLiteral("newPassword"), newPassword)
                                 .set(QStringLiteral("confirmPassword"), confirm)
                                 .object();
    // The decoded flag is dropped: a refusal arrives as an exception, so returning normally is the
    // success signal.
    co_await client().request<OKFlag>(QStringLiteral("device/account/security/password"), QStringLiteral("POST"),
                                      std::nullopt, AnyEncodable(body), token);
}

QCoro::Task<void> AccountStore::sendPasswordResetLink() {
    const QString token = requireToken();
    // As a POST, it isn't repeated when just the answer was lost, so one call doesn't ask for two
    // links.
    co_await client().request<OKFlag>(QStringLiteral("device/account/security/send-reset-link"),
                                      QStringLiteral("POST"), std::nullopt, std::nullopt, token);
}
