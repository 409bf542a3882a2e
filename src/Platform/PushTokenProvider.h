#pragma once

#include <QByteArray>
#include <QObject>

// The desktop has no push service to register with. Registering for remote
// notifications here always succeeds: the device's token is 32 random bytes,
// made on the first registration and the same for the rest of the run, and
// it is delivered through `registered` on a later turn of the event loop, as
// a system answers a registration after it returns. GUI thread only.
class PushTokenProvider : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype tokenSize = 32;

    explicit PushTokenProvider(QObject* parent = nullptr);

    static PushTokenProvider& shared();

    void registerForRemoteNotifications();

Q_SIGNALS:
    void registered(const QByteArray& token);

private:
    QByteArray m_token;
};
