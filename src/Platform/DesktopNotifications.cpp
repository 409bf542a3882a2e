/*
 * Asks the desktop's notification service over D-Bus whether it answers, and sends it
 * notifications. Both requests are built by one helper and sent asynchronously on the same
 * connection, so neither blocks the GUI thread. notify() does not consult the result of
 * requestAuthorization(); a caller that depends on it must keep it.
 */
#include "DesktopNotifications.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace {

const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");

QDBusMessage notificationsCall(const QString& method) {
    return QDBusMessage::createMethodCall(notificationsService, notificationsPath, notificationsService, method);
}

}  // namespace

DesktopNotifications::DesktopNotifications(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus) {}

DesktopNotifications& DesktopNotifications::shared() {
    // Owned by the application object, so the first call must come after that object is created
    // and no use may follow its destruction.
    static DesktopNotifications* instance =
        new DesktopNotifications(QDBusConnection::sessionBus(), QCoreApplication::instance());
    return *instance;
}

QCoro::Task<bool> DesktopNotifications::requestAuthorization(std::chrono::milliseconds limit) {
    // The connection is copied so that nothing of this object is touched
    // after the wait.
    QDBusConnection bus = m_bus;
    if (!bus.isConnected()) co_return false;
    const QDBusPendingCall pending =
        bus.asyncCall(notificationsCall(QStringLiteral("GetServerInformation")), int(limit.count()));
    // The bus library ends the call with a NoReply error once the limit has passed.
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(pending);
    if (!watcher->isFinished()) co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    // Only a real reply counts, whatever it contains; an error or the timeout gives false.
    co_return !watcher->isError() && watcher->reply().type() == QDBusMessage::ReplyMessage;
}

void DesktopNotifications::notify(const QString& title, const QString& body) {
    // Dropped here, not queued: nothing is shown later.
    if (m_eventLaunched || !m_bus.isConnected()) return;
    QDBusMessage call = notificationsCall(QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("sound-name"), QString::fromLatin1(soundName)}};
    // Order and integer types must match the Notify signature: id 0 replaces nothing, -1 leaves
    // the expiry to the service.
    call << QString::fromLatin1(applicationName) << uint(0) << QString() << title << body << QStringList() << hints
         << int(-1);
    // Nobody waits for the notification's id.
    m_bus.asyncCall(call, int(permissionLimit.count()));
}
