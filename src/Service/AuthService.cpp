#include "AuthService.h"

#include "Core/Json.h"
#include "Core/UserDefaults.h"
#include "Core/UuidText.h"
#include "Platform/FleetLocationProvider.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/HttpTransfer.h"
#include "Service/OfflineCache.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QFile>
#include <QNetworkRequest>
#include <QSysInfo>
#include <QUuid>

#include <sys/utsname.h>

namespace {

const QString displayNameKey = QStringLiteral("accountDisplayName");
const QString emailKey = QStringLiteral("accountEmail");

// The acknowledgement of sign-out and account deletion; its value is not used.
struct OKResponse {
    static OKResponse fromJson(const QJsonObject& object) {
        Json::Reader(object).boolean(QStringLiteral("ok"));
        return {};
    }
};

struct HeartbeatResponse {
    RemoteAccount account;
    static HeartbeatResponse fromJson(const QJsonObject& object) {
        const Json::Reader reader(object);
        reader.boolean(QStringLiteral("ok"));
        return {reader.record<RemoteAccount>(QStringLiteral("account"))};
    }
};

QString errorMessage(const QByteArray& body, int status) {
    if (const std::optional<ErrorResponse> error = ErrorResponse::decode(body)) return error->error;
    return QStringLiteral("Request failed (%1).").arg(status);
}

// The "pretty" host name from /etc/machine-info, as hostnamectl keeps it.
std::optional<QString> prettyHostName() {
    QFile machineInfo(QStringLiteral("/etc/machine-info"));
    if (!machineInfo.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& line : machineInfo.readAll().split('\n')) {
        if (!line.startsWith("PRETTY_HOSTNAME=")) continue;
        QString value = QString::fromUtf8(line.mid(16)).trimmed();
        if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))) &&
            value.endsWith(value.front()))
            value = value.mid(1, value.size() - 2);
        if (!value.isEmpty()) return value;
    }
    return std::nullopt;
}

}  // namespace

RemoteAccount RemoteAccount::fromJson(const QJsonObject& object) {
    const Json::Reader reader(object);
    return {reader.string(QStringLiteral("displayName")), reader.string(QStringLiteral("email"))};
}

AuthService::AuthService(QObject* parent, APIClient* client) : QObject(parent), m_client(client) {
    m_accountDisplayName = UserDefaults::standard().string(displayNameKey);
    m_accountEmail = UserDefaults::standard().string(emailKey);
}

bool AuthService::isSignedIn() const {
    if (!m_isSignedIn) m_isSignedIn = currentToken().has_value();
    return *m_isSignedIn;
}

void AuthService::setIsSignedIn(bool signedIn) {
    m_isSignedIn = signedIn;
    emit isSignedInChanged();
}

AuthService& AuthService::shared() {
    static AuthService* instance = new AuthService(QCoreApplication::instance());
    return *instance;
}

APIClient& AuthService::client() const { return m_client ? *m_client : APIClient::shared(); }

std::optional<QString> AuthService::currentToken() const {
    return KeychainStore::get(QString::fromLatin1(tokenKey));
}

QString AuthService::deviceName() {
    if (const std::optional<QString> pretty = prettyHostName()) return *pretty;
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QStringLiteral("Mac") : host;
}

QString AuthService::keyringRefusedText() {
    return QStringLiteral("Couldn't keep the sign-in on this computer: the desktop keyring is locked or refused. "
                          "Unlock it and try again.");
}

QString AuthService::keyringSilentText() {
    return QStringLiteral("Couldn't keep the sign-in on this computer: the desktop keyring did not answer. "
                          "Unlock it and try again.");
}

namespace {

// A keyring outcome that ends the sign-in, as its sentence.
[[noreturn]] void throwKeyringFailure(KeychainStore::Outcome outcome) {
    throw APIError::server(outcome == KeychainStore::Outcome::timedOut ? AuthService::keyringSilentText()
                                                                       : AuthService::keyringRefusedText());
}

// The device's identifier, made and kept on first use, within `limit` for
// each keyring call.
QString deviceUUIDWithin(std::chrono::milliseconds limit) {
    const QString key = QString::fromLatin1(AuthService::deviceUUIDKey);
    const KeychainStore::ReadResult stored = KeychainStore::read(key, limit);
    if (stored.outcome == KeychainStore::Outcome::done) return *stored.value;
    if (stored.outcome != KeychainStore::Outcome::notFound) throwKeyringFailure(stored.outcome);
    const QString made = uuidText(QUuid::createUuid());
    if (const auto outcome = KeychainStore::store(made, key, limit); outcome != KeychainStore::Outcome::done)
        throwKeyringFailure(outcome);
    return made;
}

}  // namespace

QString AuthService::deviceModel() {
    struct utsname info {};
    if (uname(&info) != 0) return QString();
    return QString::fromLatin1(info.machine);
}

QString AuthService::deviceUUID() {
    const QString key = QString::fromLatin1(deviceUUIDKey);
    if (const std::optional<QString> stored = KeychainStore::get(key)) return *stored;
    const QString made = uuidText(QUuid::createUuid());
    KeychainStore::set(made, key);
    return made;
}

QCoro::Task<AuthService::RawAnswer> AuthService::rawPost(QString path, QJsonObject body) {
    const std::optional<QUrl> url = APIClient::makeURL(client().base(), path);
    if (!url) throw APIError::server(QStringLiteral("Request failed (invalid address)."));
    QNetworkRequest request(*url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray bytes = Json::compact(body);
    const std::chrono::seconds timeout(60);

    QPointer<AuthService> self(this);
    QNetworkAccessManager& session = client().session();
    HttpOutcome outcome = co_await sendHttpRequest(session, request, "POST", bytes, timeout);
    if (outcome.failure) {
        co_await QCoro::sleepFor(signInRetryDelay);
        if (!self)
            throw TransportError({QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"), true});
        outcome = co_await sendHttpRequest(session, request, "POST", bytes, timeout);
        if (outcome.failure) throw TransportError(*outcome.failure);
    }
    if (outcome.status < 0)
        throw APIError::network({QNetworkReply::ProtocolFailure, QStringLiteral("Bad server response."), false});
    co_return RawAnswer{outcome.status, outcome.body};
}

QCoro::Task<void> AuthService::signIn(QString path, QJsonObject body) {
    QPointer<AuthService> self(this);
    const RawAnswer answer = co_await rawPost(path, body);
    if (answer.status < 200 || answer.status > 299) throw APIError::server(errorMessage(answer.body, answer.status));
    const Json::Reader reader(Json::parseObject(answer.body));
    const QString token = reader.string(QStringLiteral("token"));
    const RemoteAccount account = reader.record<RemoteAccount>(QStringLiteral("account"));
    if (!self) co_return;
    // The token is kept nowhere but the keychain: without one, no sign-in.
    const QString key = QString::fromLatin1(tokenKey);
    // The store reads the token back: one that reports success but keeps
    // nothing (a dismissed unlock prompt) ends the sign-in too.
    if (const auto outcome = KeychainStore::store(token, key, keychainLimit); outcome != KeychainStore::Outcome::done)
        throwKeyringFailure(outcome);
    applyAccount(account);
    setIsSignedIn(true);
}

QCoro::Task<void> AuthService::login(QString email, QString password) {
    const QString uuid = deviceUUIDWithin(keychainLimit);
    co_await signIn(QStringLiteral("device/login"), Json::Writer()
                                                        .set(QStringLiteral("email"), email)
                                                        .set(QStringLiteral("password"), password)
                                                        .set(QStringLiteral("deviceName"), deviceName())
                                                        .set(QStringLiteral("deviceUuid"), uuid)
                                                        .set(QStringLiteral("deviceModel"), deviceModel())
                                                        .object());
}

QCoro::Task<void> AuthService::pairWithCode(QString code) {
    co_await signIn(QStringLiteral("device/pair"), Json::Writer()
                                                       .set(QStringLiteral("token"), code)
                                                       .set(QStringLiteral("deviceName"), deviceName())
                                                       .set(QStringLiteral("deviceUuid"), deviceUUID())
                                                       .set(QStringLiteral("deviceModel"), deviceModel())
                                                       .object());
}

void AuthService::applyAccount(const RemoteAccount& account) {
    UserDefaults::standard().setValue(displayNameKey, account.displayName);
    UserDefaults::standard().setValue(emailKey, account.email);
    setAccountDisplayName(account.displayName);
    setAccountEmail(account.email);
}

void AuthService::clearLocalSession() {
    KeychainStore::remove(QString::fromLatin1(tokenKey));
    OfflineCache::clearAccountData(true);
    UserDefaults::standard().remove(displayNameKey);
    UserDefaults::standard().remove(emailKey);
    setAccountDisplayName(std::nullopt);
    setAccountEmail(std::nullopt);
    setCurrentLiveEventID(std::nullopt);
    // Last, so that observers find everything else already cleared.
    setIsSignedIn(false);
}

QCoro::Task<void> AuthService::logout() {
    QPointer<AuthService> self(this);
    if (const std::optional<QString> token = currentToken()) {
        try {
            co_await client().request<OKResponse>(QStringLiteral("device/logout"), QStringLiteral("POST"),
                                                  std::nullopt, AnyEncodable(QJsonObject()), *token);
        } catch (const std::exception&) {
            // Signing out never fails: the local session goes either way.
        }
    }
    if (self) clearLocalSession();
}

QCoro::Task<void> AuthService::deleteAccount() {
    QPointer<AuthService> self(this);
    if (const std::optional<QString> token = currentToken()) {
        co_await client().request<OKResponse>(QStringLiteral("device/delete-account"), QStringLiteral("POST"),
                                              std::nullopt, AnyEncodable(QJsonObject()), *token);
    }
    if (self) clearLocalSession();
}

void AuthService::handleUnauthorized() {
    KeychainStore::remove(QString::fromLatin1(tokenKey));
    OfflineCache::clearAccountData(false);
    setIsSignedIn(false);
}

QCoro::Task<void> AuthService::beat() {
    const std::optional<QString> token = currentToken();
    if (!token) co_return;
    Json::Writer body;
    body.set(QStringLiteral("liveEventId"), m_currentLiveEventID);
    if (const auto coordinate = FleetLocationProvider::shared().currentCoordinate()) {
        body.set(QStringLiteral("latitude"), coordinate->latitude);
        body.set(QStringLiteral("longitude"), coordinate->longitude);
    }
    QPointer<AuthService> self(this);
    try {
        const auto answer = co_await client().request<std::optional<HeartbeatResponse>>(
            QStringLiteral("device/heartbeat"), QStringLiteral("POST"), std::nullopt, AnyEncodable(body.object()),
            *token);
        if (answer && self) self->applyAccount(answer->account);
    } catch (const std::exception&) {
        // A beat's failure changes nothing.
    }
}

QCoro::Task<void> AuthService::runHeartbeatLoop(QPointer<QObject> lifetime) {
    QPointer<AuthService> self(this);
    while (lifetime && self) {
        co_await self->beat();
        if (!lifetime || !self) co_return;
        co_await QCoro::sleepFor(self->heartbeatInterval);
    }
}
