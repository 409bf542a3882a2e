#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <chrono>

namespace QCoro {
template <typename T> class Task;
}

// The desktop's notification service (org.freedesktop.Notifications, on the
// session bus unless a test hands in another connection) in the role of the
// system's notification centre.
//
// Permission: the desktop shows notifications when its notification service
// answers GetServerInformation within the limit. No owner of the name, a
// failed activation, an error answer or silence count as refused. The
// question is asked asynchronously; the GUI thread keeps running meanwhile.
//
// Showing: notify() sends one Notify call (application "Vorquillane", the
// desktop's message sound) and waits for nothing; while an event is launched
// nothing is shown. GUI thread only.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    static constexpr const char* applicationName = "Vorquillane";
    static constexpr const char* soundName = "message-new-instant";
    static constexpr std::chrono::milliseconds permissionLimit{2000};

    explicit DesktopNotifications(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                  QObject* parent = nullptr);

    static DesktopNotifications& shared();

    // True when the notification service answered in time.
    QCoro::Task<bool> requestAuthorization(std::chrono::milliseconds limit = permissionLimit);

    void notify(const QString& title, const QString& body);

    // Set while an event is launched: incoming notifications are not shown then.
    void setEventLaunched(bool launched) { m_eventLaunched = launched; }
    bool eventLaunched() const { return m_eventLaunched; }

private:
    QDBusConnection m_bus;
    bool m_eventLaunched = false;
};
