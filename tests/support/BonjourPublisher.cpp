/*
 * Publishes test services and host addresses through one Avahi entry group on the connection that
 * BonjourClient shares. publish() drops the former group, fills and commits a new one, then runs
 * the event loop until the daemon's callback reports an end state or the time is up. Once a group
 * exists, an error stores its reason and frees the group, so no partial set stays published.
 */
#include "BonjourPublisher.h"

#include "Platform/BonjourClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <avahi-client/publish.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>

BonjourPublisher::~BonjourPublisher() {
    withdraw();
    // The handler captures this object, so it must not outlive it.
    QObject::disconnect(m_lost);
}

bool BonjourPublisher::publish(const QList<Service>& services, const QList<HostAddress>& hosts) {
    withdraw();
    AvahiClient* client = BonjourClient::shared().client();
    if (!client) {
        m_failure = QStringLiteral("no Avahi daemon: ") + BonjourClient::shared().lastError();
        return false;
    }
    // Reset before the group is made, because Avahi may call back from inside
    // avahi_entry_group_new. The value -1 is none of Avahi's states.
    m_state = -1;
    if (!m_lost) {
        // The group went with the old connection.
        m_lost = QObject::connect(&BonjourClient::shared(), &BonjourClient::connectionLost, [this] { m_group = nullptr; });
    }
    m_group = avahi_entry_group_new(
        client,
        [](AvahiEntryGroup*, AvahiEntryGroupState state, void* userdata) { *static_cast<int*>(userdata) = state; },
        &m_state);
    if (!m_group) {
        m_failure = QString::fromUtf8(avahi_strerror(avahi_client_errno(client)));
        return false;
    }
    const auto failed = [&](int error) {
        m_failure = QString::fromUtf8(avahi_strerror(error));
        withdraw();
        return false;
    };
    for (const HostAddress& host : hosts) {
        AvahiAddress address;
        if (!avahi_address_parse(host.address.toUtf8().constData(), AVAHI_PROTO_UNSPEC, &address))
            return failed(AVAHI_ERR_INVALID_ADDRESS);
        // The daemon's own host already owns the reverse record of the address.
        const int error = avahi_entry_group_add_address(m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                        AVAHI_PUBLISH_NO_REVERSE, host.host.toUtf8().constData(),
                                                        &address);
        if (error < 0) return failed(error);
    }
    for (const Service& service : services) {
        AvahiStringList* txt = nullptr;
        // Entries are added with their length, so bytes that are not valid text go out unchanged.
        for (const QByteArray& entry : service.txt)
            txt = avahi_string_list_add_arbitrary(txt, reinterpret_cast<const uint8_t*>(entry.constData()),
                                                  size_t(entry.size()));
        // Held in a local so the pointer stays valid during the call; a null host makes Avahi use
        // the daemon's own name.
        const QByteArray host = service.host ? service.host->toUtf8() : QByteArray();
        const int error = avahi_entry_group_add_service_strlst(
            m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0), service.name.toUtf8().constData(),
            service.type.toUtf8().constData(), nullptr, service.host ? host.constData() : nullptr, service.port, txt);
        // Freed before the error check, so both outcomes release the list.
        avahi_string_list_free(txt);
        if (error < 0) return failed(error);
    }
    if (const int error = avahi_entry_group_commit(m_group); error < 0) return failed(error);
    const QDeadlineTimer deadline(15000);
    // The callback runs only while events are processed. A collision is reported as such; a
    // failure state and an expired deadline both come out as a time-out.
    while (m_state != AVAHI_ENTRY_GROUP_ESTABLISHED) {
        if (m_state == AVAHI_ENTRY_GROUP_COLLISION || m_state == AVAHI_ENTRY_GROUP_FAILURE || deadline.hasExpired())
            return failed(m_state == AVAHI_ENTRY_GROUP_COLLISION ? AVAHI_ERR_COLLISION : AVAHI_ERR_TIMEOUT);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

void BonjourPublisher::withdraw() {
    // Without a group there is nothing to free, so the destructor, publish() and its error path
    // may each call this in any state.
    if (!m_group) return;
    avahi_entry_group_free(m_group);
    m_group = nullptr;
}
