#pragma once

#include <QDBusConnection>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

// A D-Bus daemon of the test's own, of the session kind but with no service
// activation: a name is owned only by whoever the test starts on it. Started
// by the constructor, ended with the object (and everything started on it).
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    // A connection of this process to the bus; each name is its own connection.
    QDBusConnection connection(const QString& name = QStringLiteral("private-session-bus")) const;

    // Starts `python3 -m dbusmock <arguments>` on the bus and waits until it
    // owns `busName`; false when it does not come up.
    bool startMock(const QStringList& arguments, const QString& busName);

    // The calls a dbusmock object has taken (org.freedesktop.DBus.Mock.GetCalls):
    // each method's name and arguments, oldest first.
    struct MockCall {
        QString method;
        QVariantList arguments;
    };
    QList<MockCall> mockCalls(const QString& busName, const QString& objectPath) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_daemon;
    QList<QProcess*> m_mocks;
    QString m_address;
    QString m_connectionPrefix;
    mutable QStringList m_connectionNames;
};
