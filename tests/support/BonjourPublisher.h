#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QString>

#include <optional>

struct AvahiEntryGroup;

// Publishes services (and host names) on the Avahi daemon of the process's
// system bus, for Bonjour cases a real printer does not produce: a TXT record
// without "rp" or with a bad one, a host with only an IPv6 address, a host
// with no address at all. GUI thread; uses the process's Bonjour connection.
class BonjourPublisher {
public:
    struct Service {
        QString name;
        QString type = QStringLiteral("_ipp._tcp");
        quint16 port = 631;
        QList<QByteArray> txt;           // raw entries ("rp=ipp/print", "rp", "rp=\xff")
        std::optional<QString> host;     // the daemon's own host name when none
    };
    struct HostAddress {
        QString host;                    // "v6only.local"
        QString address;                 // "::1"
    };

    BonjourPublisher() = default;
    ~BonjourPublisher();
    BonjourPublisher(const BonjourPublisher&) = delete;
    BonjourPublisher& operator=(const BonjourPublisher&) = delete;

    // Publishes everything as one group and waits until the daemon has
    // established it; false (with the reason in `failure()`) otherwise.
    bool publish(const QList<Service>& services, const QList<HostAddress>& hosts = {});
    // Takes everything back off the network at once.
    void withdraw();
    QString failure() const { return m_failure; }

private:
    AvahiEntryGroup* m_group = nullptr;
    QMetaObject::Connection m_lost;
    int m_state = -1;
    QString m_failure;
};
