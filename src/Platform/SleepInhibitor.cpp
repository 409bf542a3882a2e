#include "SleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>

#include <unistd.h>

namespace {

constexpr int callTimeoutMs = 2000;

bool serviceRegistered(const QDBusConnection& bus, const QString& service) {
    if (!bus.isConnected() || !bus.interface()) return false;
    const QDBusReply<bool> reply = bus.interface()->isServiceRegistered(service);
    return reply.isValid() && reply.value();
}

}  // namespace

SleepInhibitor::SleepInhibitor(QObject* parent) : QObject(parent) {}

SleepInhibitor::~SleepInhibitor() {
    if (m_systemLockFd >= 0) ::close(m_systemLockFd);
}

bool SleepInhibitor::begin(const QString& applicationName, const QString& reason) {
    const QString screenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!m_screenSaverCookie && serviceRegistered(session, screenSaver)) {
        QDBusMessage call = QDBusMessage::createMethodCall(screenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                           screenSaver, QStringLiteral("Inhibit"));
        call << applicationName << reason;
        const QDBusReply<uint> reply = session.call(call, QDBus::Block, callTimeoutMs);
        if (reply.isValid()) m_screenSaverCookie = reply.value();
    }

    const QString login = QStringLiteral("org.freedesktop.login1");
    QDBusConnection system = QDBusConnection::systemBus();
    if (m_systemLockFd < 0 && serviceRegistered(system, login)) {
        QDBusMessage call = QDBusMessage::createMethodCall(login, QStringLiteral("/org/freedesktop/login1"),
                                                           QStringLiteral("org.freedesktop.login1.Manager"),
                                                           QStringLiteral("Inhibit"));
        call << QStringLiteral("idle:sleep") << applicationName << reason << QStringLiteral("block");
        const QDBusReply<QDBusUnixFileDescriptor> reply = system.call(call, QDBus::Block, callTimeoutMs);
        // The lock lasts while the descriptor is open.
        if (reply.isValid() && reply.value().isValid()) m_systemLockFd = ::dup(reply.value().fileDescriptor());
    }
    return m_screenSaverCookie.has_value() || m_systemLockFd >= 0;
}
