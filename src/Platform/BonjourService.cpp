/*
 * Resolves one service record to its addresses, port and TXT entries. resolve() starts two Avahi
 * resolvers, one for IPv4 and one for IPv6; handleResolved stores each answer in its Lookup, and
 * finishIfDone decides whether to report or wait. An IPv4 address ends the wait at once, while an
 * IPv6 address alone gives IPv4 a short extra time. While m_running is set, a run can end in one
 * didResolve or didNotResolve; stop() ends it without a signal.
 */
#include "BonjourService.h"

#include "Platform/BonjourClient.h"

#include <QTimer>

#include <avahi-client/lookup.h>
#include <avahi-common/error.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace {

QString bonjourErrorText(int code) {
    return QStringLiteral("{\"code\": %1, \"description\": \"%2\"}")
        .arg(code)
        .arg(QString::fromUtf8(avahi_strerror(code)));
}

BonjourSocketAddress socketAddressOf(const AvahiAddress& address, AvahiIfIndex interface) {
    BonjourSocketAddress out;
    if (address.proto == AVAHI_PROTO_INET) {
        sockaddr_in in{};
        in.sin_family = AF_INET;
        // Avahi holds the address in network byte order, as the structure wants it, so it is
        // copied unconverted. The structure's port stays 0; the service's port travels in
        // BonjourResolution.
        in.sin_addr.s_addr = address.data.ipv4.address;
        out.family = AF_INET;
        out.bytes = QByteArray(reinterpret_cast<const char*>(&in), sizeof in);
    } else {
        sockaddr_in6 in6{};
        in6.sin6_family = AF_INET6;
        std::memcpy(&in6.sin6_addr, address.data.ipv6.address, sizeof in6.sin6_addr);
        // Link-local addresses only mean something on their own interface.
        if (IN6_IS_ADDR_LINKLOCAL(&in6.sin6_addr) && interface > 0) in6.sin6_scope_id = quint32(interface);
        out.family = AF_INET6;
        out.bytes = QByteArray(reinterpret_cast<const char*>(&in6), sizeof in6);
    }
    return out;
}

// Splits each entry at its first '=': "path=a=b" gives key "path" and value "a=b". An entry
// without '=' becomes a key with a null value.
QHash<QByteArray, QByteArray> txtEntries(AvahiStringList* list) {
    QHash<QByteArray, QByteArray> entries;
    for (AvahiStringList* item = list; item; item = avahi_string_list_get_next(item)) {
        const QByteArray entry(reinterpret_cast<const char*>(avahi_string_list_get_text(item)),
                               qsizetype(avahi_string_list_get_size(item)));
        if (entry.isEmpty()) continue;
        const qsizetype equals = entry.indexOf('=');
        const QByteArray key = equals < 0 ? entry : entry.left(equals);
        // The first entry of a key counts, as DNS-SD says.
        if (!entries.contains(key)) entries.insert(key, equals < 0 ? QByteArray() : entry.mid(equals + 1));
    }
    return entries;
}

}  // namespace

std::optional<QString> bonjourNumericHost(const BonjourSocketAddress& address) {
    // The lengths of the IPv6 and IPv4 socket structures; shorter bytes are refused, as
    // getnameinfo would read past their end.
    const socklen_t length = address.family == AF_INET6 ? 28 : 16;
    if (address.bytes.size() < qsizetype(length)) return std::nullopt;
    char host[1025];
    // NI_NUMERICHOST formats the address without a name lookup. A scoped link-local address keeps
    // its interface, as in "fe80::1%eth0".
    if (getnameinfo(reinterpret_cast<const sockaddr*>(address.bytes.constData()), length, host, sizeof host, nullptr,
                    0, NI_NUMERICHOST) != 0)
        return std::nullopt;
    return QString::fromUtf8(host);
}

BonjourService::BonjourService(BonjourServiceRecord record, QObject* parent)
    : QObject(parent), m_record(std::move(record)), m_timeout(new QTimer(this)), m_settle(new QTimer(this)) {
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, [this] { finishIfDone(true); });
    m_settle->setSingleShot(true);
    m_settle->setInterval(settleMs);
    // m_settle starts only once an IPv6 address is stored, so its expiry reports that address
    // rather than a time-out error.
    connect(m_settle, &QTimer::timeout, this, [this] { finishIfDone(true); });
    // The resolvers are freed along with the client, so they are only forgotten here. A run in
    // progress then ends through its timers.
    connect(&BonjourClient::shared(), &BonjourClient::connectionLost, this, [this] {
        m_ipv4.resolver = nullptr;
        m_ipv6.resolver = nullptr;
    });
}

BonjourService::~BonjourService() { stop(); }

void BonjourService::resolve(double timeoutSeconds) {
    // Must come before the lookups are reset, which would lose the pointers of resolvers still to
    // be freed.
    stop();
    m_ipv4 = {};
    m_ipv6 = {};
    m_found.reset();
    m_running = true;
    AvahiClient* client = BonjourClient::shared().client();
    if (!client) {
        m_running = false;
        Q_EMIT didNotResolve(bonjourErrorText(AVAHI_ERR_NO_DAEMON));
        return;
    }
    const QByteArray name = m_record.name.toUtf8();
    const QByteArray type = BonjourBrowser::withoutFinalDot(m_record.type).toUtf8();
    const QByteArray domain = BonjourBrowser::withoutFinalDot(m_record.domain).toUtf8();
    // A negative index means the record names no interface, so all are searched.
    const AvahiIfIndex interface = m_record.interfaceIndex >= 0 ? m_record.interfaceIndex : AVAHI_IF_UNSPEC;
    const auto callback = [](AvahiServiceResolver* resolver, AvahiIfIndex interface, AvahiProtocol,
                             AvahiResolverEvent event, const char* name, const char* type, const char*,
                             const char* host, const AvahiAddress* address, uint16_t port, AvahiStringList* txt,
                             AvahiLookupResultFlags, void* userdata) {
        Q_UNUSED(type);
        handleResolved(resolver, interface, event, name, host, address, port, txt, userdata);
    };
    // Each resolver is asked for one address family, over whichever protocol reaches the service.
    for (auto [lookup, family] : {std::pair{&m_ipv4, AVAHI_PROTO_INET}, std::pair{&m_ipv6, AVAHI_PROTO_INET6}}) {
        lookup->resolver = avahi_service_resolver_new(client, interface, AVAHI_PROTO_UNSPEC, name.constData(),
                                                      type.constData(), domain.constData(), family,
                                                      AvahiLookupFlags(0), callback, this);
        if (!lookup->resolver) {
            lookup->ended = true;
            // Read at once, since the next call on the same client may overwrite it.
            lookup->error = avahi_client_errno(client);
        }
    }
    m_timeout->start(int(timeoutSeconds * 1000));
    // If neither resolver could be made, both lookups have ended and the failure is reported now
    // instead of after the time-out.
    finishIfDone(false);
}

void BonjourService::stop() {
    m_running = false;
    m_timeout->stop();
    m_settle->stop();
    freeResolvers();
}

void BonjourService::freeResolvers() {
    for (Lookup* lookup : {&m_ipv4, &m_ipv6}) {
        if (lookup->resolver) avahi_service_resolver_free(lookup->resolver);
        lookup->resolver = nullptr;
    }
}

void BonjourService::handleResolved(AvahiServiceResolver* resolver, int interface, int event, const char* name,
                                    const char* host, const void* address, quint16 port, void* txt,
                                    void* userdata) {
    Q_UNUSED(host);
    auto* self = static_cast<BonjourService*>(userdata);
    Lookup* lookup = resolver == self->m_ipv4.resolver   ? &self->m_ipv4
                     : resolver == self->m_ipv6.resolver ? &self->m_ipv6
                                                         : nullptr;
    // Only the first answer of each family counts; a resolver may report again, for example from
    // another interface.
    if (!lookup || !self->m_running || lookup->ended) return;
    lookup->ended = true;
    if (event == AVAHI_RESOLVER_FOUND && address) {
        lookup->addresses.append(socketAddressOf(*static_cast<const AvahiAddress*>(address), interface));
        // Name, port and TXT entries come from whichever family answers first; the second adds
        // only its address.
        if (!self->m_found) {
            BonjourResolution found;
            found.name = name ? QString::fromUtf8(name) : self->m_record.name;
            found.port = port;
            found.txtRecord = txtEntries(static_cast<AvahiStringList*>(txt));
            self->m_found = found;
        }
    } else {
        AvahiClient* client = avahi_service_resolver_get_client(resolver);
        lookup->error = client ? avahi_client_errno(client) : AVAHI_ERR_FAILURE;
    }
    // Must stay last: it may free the resolver and emit a signal whose receiver starts a new run.
    self->finishIfDone(false);
}

// Reports the result or keeps waiting. If IPv6 answers first, m_settle starts; an IPv4 answer
// before it expires ends the run with both addresses, and expiry ends it with IPv6 alone. If IPv4
// fails and IPv6 has already answered, both have ended and the report goes out at once.
void BonjourService::finishIfDone(bool timedOut) {
    if (!m_running) return;
    const bool haveIPv4 = !m_ipv4.addresses.isEmpty();
    const bool bothEnded = m_ipv4.ended && m_ipv6.ended;
    if (!haveIPv4 && !bothEnded && !timedOut) {
        if (!m_ipv6.addresses.isEmpty() && !m_settle->isActive()) m_settle->start();
        return;
    }

    // The run is fully closed before either signal, so a receiver may call resolve() again from
    // its slot.
    m_running = false;
    m_timeout->stop();
    m_settle->stop();
    freeResolvers();
    if (m_found) {
        BonjourResolution resolution = *m_found;
        // IPv4 addresses come first, whichever family answered first.
        QList<BonjourSocketAddress> addresses = m_ipv4.addresses + m_ipv6.addresses;
        if (!addresses.isEmpty()) resolution.addresses = addresses;
        Q_EMIT didResolve(resolution);
        return;
    }
    // Without a time-out both lookups have failed; IPv4's error is preferred, and a code of 0
    // becomes the general failure.
    const int error = timedOut ? AVAHI_ERR_TIMEOUT : (m_ipv4.error ? m_ipv4.error : m_ipv6.error);
    Q_EMIT didNotResolve(bonjourErrorText(error ? error : AVAHI_ERR_FAILURE));
}
