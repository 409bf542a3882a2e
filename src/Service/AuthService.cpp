#include "AuthService.h"

#include "App/FleetLocationProvider.h"
#include "App/Json.h"
#include "App/UserDefaults.h"
#include "App/UuidText.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/HttpTransfer.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QHostInfo>
#include <QNetworkRequest>
#include <QUuid>

#include <sys/utsname.h>

namespace {

const QString displayNameKey = QStringLiteral("accountDisplayName");
const QString emailKey = QStringLiteral("accountEmail");
const QString deviceUuidKey = QStringLiteral("deviceUUID");

// The device's identifier, made and stored on first use.
QString deviceUuid() {
    if (auto stored = KeychainStore::get(deviceUuidKey)) return *stored;
    const QString made = uuidText(QUuid::createUuid());
    KeychainStore::set(made, deviceUuidKey);
    return made;
}

QString errorMessage(const QByteArray& body, int status) {
    try {
        return Json::Reader(Json::parseObject(body)).string(QStringLiteral("error"));
    } catch (const DecodingError&) {
        return QStringLiteral("Request failed (%1).").arg(status);
    }
}

}  // namespace

AuthService::AuthService(QObject* parent) : QObject(parent) {
    m_isSignedIn = currentToken().has_value();
    m_accountDisplayName = UserDefaults::standard().string(displayNameKey);
    m_accountEmail = UserDefaults::standard().string(emailKey);
}

AuthService& AuthService::shared() {
    static AuthService* instance = new AuthService(QCoreApplication::instance());
    return *instance;
}

std::optional<QString> AuthService::currentToken() const {
    return KeychainStore::get(QString::fromLatin1(tokenKey));
}

QString AuthService::deviceName() {
    const QString name = QHostInfo::localHostName();
    return name.isEmpty() ? QStringLiteral("Mac") : name;
}

QString AuthService::deviceModel() {
    struct utsname info {};
    if (uname(&info) != 0) return QString();
    return QString::fromLatin1(info.machine);
}

QCoro::Task<void> AuthService::login(QString email, QString password) {
    const QJsonObject request = Json::Writer()
                                    .set(QStringLiteral("email"), email)
                                    .set(QStringLiteral("password"), password)
                                    .set(QStringLiteral("deviceName"), deviceName())
                                    .set(QStringLiteral("deviceUuid"), deviceUuid())
                                    .set(QStringLiteral("deviceModel"), deviceModel())
                                    .object();
    const auto url = APIClient::makeURL(APIClient::baseURL(), QStringLiteral("device/login"));
    if (!url) throw APIError::server(QStringLiteral("Request failed (0)."));
    QNetworkRequest httpRequest(*url);
    httpRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray body = Json::compact(request);

    QPointer<AuthService> self(this);
    HttpOutcome outcome = co_await sendHttpRequest(APIClient::shared().session(), httpRequest, "POST", body,
                                                   std::chrono::seconds(60));
    if (outcome.failure) {
        // One more try after a short wait, as for every sign-in transfer.
        co_await QCoro::sleepFor(std::chrono::milliseconds(300));
        outcome = co_await sendHttpRequest(APIClient::shared().session(), httpRequest, "POST", body,
                                           std::chrono::seconds(60));
        if (outcome.failure) throw APIError::network(*outcome.failure);
    }
    if (outcome.status < 200 || outcome.status > 299)
        throw APIError::server(errorMessage(outcome.body, outcome.status));

    const Json::Reader answer(Json::parseObject(outcome.body));
    const QString token = answer.string(QStringLiteral("token"));
    const Json::Reader account(answer.jsonObject(QStringLiteral("account")));
    const QString displayName = account.string(QStringLiteral("displayName"));
    const QString accountEmail = account.string(QStringLiteral("email"));
    if (!self) co_return;
    QString keychainError;
    if (!KeychainStore::set(token, QString::fromLatin1(tokenKey), &keychainError))
        throw APIError::server(QStringLiteral("Couldn't keep the sign-in on this device: ") + keychainError);
    applyAccount(displayName, accountEmail);
    setIsSignedIn(true);
}

void AuthService::applyAccount(const QString& displayName, const QString& email) {
    UserDefaults::standard().setValue(displayNameKey, displayName);
    UserDefaults::standard().setValue(emailKey, email);
    setAccountDisplayName(displayName);
    setAccountEmail(email);
}

QCoro::Task<void> AuthService::runHeartbeatLoop(QPointer<QObject> lifetime) {
    QPointer<AuthService> self(this);
    while (lifetime && self) {
        if (const auto token = currentToken()) {
            Json::Writer beat;
            beat.set(QStringLiteral("liveEventId"), m_currentLiveEventID);
            if (const auto coordinate = FleetLocationProvider::shared().currentCoordinate()) {
                beat.set(QStringLiteral("latitude"), coordinate->latitude);
                beat.set(QStringLiteral("longitude"), coordinate->longitude);
            }
            try {
                const auto answer = co_await APIClient::shared().request<std::optional<QJsonObject>>(
                    QStringLiteral("device/heartbeat"), QStringLiteral("POST"), std::nullopt,
                    AnyEncodable(beat.object()), *token);
                if (answer && self) {
                    const Json::Reader reader(*answer);
                    reader.boolean(QStringLiteral("ok"));
                    const Json::Reader account(reader.jsonObject(QStringLiteral("account")));
                    applyAccount(account.string(QStringLiteral("displayName")),
                                 account.string(QStringLiteral("email")));
                }
            } catch (const APIError&) {
            } catch (const DecodingError&) {
            }
        }
        if (!lifetime || !self) co_return;
        co_await QCoro::sleepFor(heartbeatInterval);
    }
}
