/*
 * Keeps the push switch and the push token in the user defaults and reports both to the service. A
 * switch change or refresh() runs apply(), which ends either in a request for a push token or
 * directly in syncToServer(); a delivered token reaches syncToServer() through didRegister(). The
 * updates are coroutines whose tasks these starters drop, so each one watches through a QPointer
 * whether the object still exists after a wait.
 */
#include "PushAlerts.h"

#include "Core/UserDefaults.h"
#include "Platform/DesktopNotifications.h"
#include "Platform/KeychainStore.h"
#include "Platform/PushTokenProvider.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <exception>

namespace {

std::optional<QString> storedDeviceToken() { return KeychainStore::get(QString::fromLatin1(AuthService::tokenKey)); }

}  // namespace

QJsonObject PushAlerts::TokenRequest::toJson() const {
    return {{QStringLiteral("token"), token},
            {QStringLiteral("platform"), platform},
            {QStringLiteral("environment"), environment},
            {QStringLiteral("enabled"), enabled}};
}

// The switch is read straight into the member, so construction emits no signal and starts no
// update. The notification service and the token provider are held as plain pointers and must
// outlive this object.
PushAlerts::PushAlerts(QObject* parent, APIClient* client, DesktopNotifications* notifications,
                       PushTokenProvider* tokens)
    : QObject(parent),
      m_client(client ? client : &APIClient::shared()),
      m_notifications(notifications ? notifications : &DesktopNotifications::shared()),
      m_tokens(tokens ? tokens : &PushTokenProvider::shared()) {
    m_enabled = UserDefaults::standard().boolean(QString::fromLatin1(enabledKey));
    connect(m_tokens, &PushTokenProvider::registered, this, &PushAlerts::didRegister);
}

PushAlerts& PushAlerts::shared() {
    // Owned by the application object, which must exist at the first call for the parent to be
    // set.
    static PushAlerts* instance = new PushAlerts(QCoreApplication::instance());
    return *instance;
}

QString PushAlerts::notificationsOffNote() {
    return QStringLiteral("Notifications are turned off for Vorquillane in the system settings.");
}

// The bytes 0x0A 0xFF give "0aff".
QString PushAlerts::tokenText(const QByteArray& token) { return QString::fromLatin1(token.toHex()); }

void PushAlerts::setNote(const std::optional<QString>& note) {
    if (m_note == note) return;
    m_note = note;
    Q_EMIT noteChanged();
}

void PushAlerts::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    UserDefaults::standard().setValue(QString::fromLatin1(enabledKey), enabled);
    Q_EMIT enabledChanged();
    apply();
}

void PushAlerts::refresh() { apply(); }

void PushAlerts::didRegister(const QByteArray& token) {
    // Stored first, because syncToServer() reads the token back from the user defaults.
    UserDefaults::standard().setValue(QString::fromLatin1(tokenKey), tokenText(token));
    syncToServer();
}

QCoro::Task<void> PushAlerts::apply() {
    QPointer<PushAlerts> self(this);
    // The keychain's wait can run the event loop, in which this object may be destroyed, so self
    // is tested after the call and before any member is used.
    if (!storedDeviceToken() || !self) co_return;
    if (m_enabled) {
        const bool granted = co_await m_notifications->requestAuthorization();
        if (!self) co_return;
        if (granted) {
            setNote(std::nullopt);
            // The token's delivery runs the registration call (didRegister):
            // a call from here too would tell the service the same twice.
            m_tokens->registerForRemoteNotifications();
            co_return;
        } else {
            setNote(notificationsOffNote());
        }
    } else {
        setNote(std::nullopt);
    }
    co_await syncToServer();
}

QCoro::Task<void> PushAlerts::syncToServer() {
    QPointer<PushAlerts> self(this);
    // The push token is taken before the keychain is asked: the keychain's
    // wait runs the event loop, and a token delivered during it goes out
    // through its own call, not a second time through this one.
    const std::optional<QString> pushToken = UserDefaults::standard().string(QString::fromLatin1(tokenKey));
    // With no push token stored the keychain is not asked at all.
    const std::optional<QString> deviceToken = pushToken ? storedDeviceToken() : std::nullopt;
    if (!self) co_return;
    if (deviceToken && pushToken && m_client) {
        // The switch is read after the keychain's wait, so the call carries its value as of now.
        const TokenRequest body{.token = *pushToken, .enabled = m_enabled};
        try {
            co_await m_client->request<QJsonObject>(QStringLiteral("device/push-token"), QStringLiteral("POST"),
                                                    std::nullopt, AnyEncodable(body.toJson()), deviceToken);
        } catch (const std::exception&) {
            // Fire and forget: the next refresh, switch change or token delivery sends again.
        }
    }
    if (self) Q_EMIT self->syncFinished();
}
