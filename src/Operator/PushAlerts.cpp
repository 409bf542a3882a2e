/*
 * Keeps the alert switch in memory and in the user defaults, and works out the note beside it when
 * the switch changes. The note is not stored, so it starts out empty even if the saved switch is
 * on.
 */
#include "PushAlerts.h"

#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "Service/AuthService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

PushAlerts::PushAlerts(QObject* parent) : QObject(parent) {
    m_enabled = UserDefaults::standard().value(QString::fromLatin1(enabledKey)).toBool();
}

PushAlerts& PushAlerts::shared() {
    // Created on first use as a child of the application object, which deletes it; calls belong
    // within that object's lifetime.
    static PushAlerts* instance = new PushAlerts(QCoreApplication::instance());
    return *instance;
}

QString PushAlerts::notificationsOffNote() {
    return QStringLiteral("Notifications are turned off for Vorquillane in the system settings.");
}

void PushAlerts::refresh() { ++m_refreshCount; }

void PushAlerts::setNote(const std::optional<QString>& note) {
    if (m_note == note) return;
    m_note = note;
    emit noteChanged();
}

bool PushAlerts::desktopShowsNotifications() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // No session bus counts as no notification service, so the note appears.
    if (!bus.isConnected() || !bus.interface()) return false;
    return bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")).value();
}

void PushAlerts::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    UserDefaults::standard().setValue(QString::fromLatin1(enabledKey), enabled);
    emit enabledChanged();
    // The switch is already saved and announced here; without a stored token the note stays as it
    // was.
    if (!KeychainStore::get(QString::fromLatin1(AuthService::tokenKey))) return;
    if (!enabled) {
        setNote(std::nullopt);
        return;
    }
    setNote(desktopShowsNotifications() ? std::nullopt : std::optional<QString>(notificationsOffNote()));
}
