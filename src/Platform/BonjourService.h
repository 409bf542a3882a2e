#pragma once

#include "Platform/BonjourBrowser.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

struct AvahiServiceResolver;
class QTimer;

// One resolved socket address: the bytes of a sockaddr_in or sockaddr_in6
// (link-local IPv6 addresses carry their interface as the scope).
struct BonjourSocketAddress {
    int family = 0;      // AF_INET or AF_INET6
    QByteArray bytes;
};

// The numeric host text of an address (getnameinfo with a numeric host):
// "192.168.1.20", "fe80::1%eth0". None when it does not convert.
std::optional<QString> bonjourNumericHost(const BonjourSocketAddress& address);

// What resolving a service gave.
struct BonjourResolution {
    QString name;
    int port = 0;
    // Key to value of each TXT entry ("rp" -> "ipp/print"); a key without
    // "=" has an empty value. None when the service has no TXT record.
    std::optional<QHash<QByteArray, QByteArray>> txtRecord;
    // IPv4 addresses first, then IPv6. None when none came.
    std::optional<QList<BonjourSocketAddress>> addresses;
};

// Resolves one browsed service to its port, TXT record and addresses, on the
// GUI thread. IPv4 and IPv6 addresses are asked for at once; the service is
// resolved as soon as an IPv4 address is known, when both lookups have ended,
// a moment (`settleMs`) after an IPv6 address alone came (both usually arrive
// in one answer), or at the time-out with whatever came. A service that gave
// nothing by then did not resolve.
class BonjourService : public QObject {
    Q_OBJECT
public:
    explicit BonjourService(BonjourServiceRecord record, QObject* parent = nullptr);
    ~BonjourService() override;

    const BonjourServiceRecord& record() const { return m_record; }

    static constexpr int settleMs = 250;

    // Starts resolving; the outcome is one of the two signals, once.
    void resolve(double timeoutSeconds);
    void stop();

Q_SIGNALS:
    void didResolve(const BonjourResolution& resolution);
    // `errorDescription` reads like {"code": -12, "description": "Timeout reached"}.
    void didNotResolve(const QString& errorDescription);

private:
    struct Lookup {
        AvahiServiceResolver* resolver = nullptr;
        bool ended = false;
        int error = 0;
        QList<BonjourSocketAddress> addresses;
    };
    static void handleResolved(AvahiServiceResolver* resolver, int interface, int event, const char* name,
                               const char* host, const void* address, quint16 port, void* txt, void* userdata);
    void finishIfDone(bool timedOut);
    void freeResolvers();

    BonjourServiceRecord m_record;
    Lookup m_ipv4;
    Lookup m_ipv6;
    std::optional<BonjourResolution> m_found;   // port and TXT of the first answer
    QTimer* m_timeout = nullptr;
    QTimer* m_settle = nullptr;
    bool m_running = false;
};
