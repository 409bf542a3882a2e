/*
 * Holds the process's single Avahi client and replaces it lazily. A failure only raises m_failed;
 * the next client() call drops the dead client and tries a new one.
 */
#include "BonjourClient.h"

#include "Platform/BonjourPoll.h"

#include <avahi-client/client.h>
#include <avahi-common/error.h>

namespace {

void bonjourClientStateChanged(AvahiClient*, AvahiClientState state, void* userdata) {
    auto* owner = static_cast<bool*>(userdata);
    if (state == AVAHI_CLIENT_FAILURE) *owner = true;
}

}  // namespace

BonjourClient::BonjourClient() = default;

BonjourClient::~BonjourClient() { drop(); }

BonjourClient& BonjourClient::shared() {
    static BonjourClient* instance = new BonjourClient;
    return *instance;
}

void BonjourClient::drop() {
    if (!m_client) return;
    // Comes before the free, which also destroys the client's browsers and resolvers: their
    // holders must forget the pointers first.
    Q_EMIT connectionLost();
    avahi_client_free(m_client);
    m_client = nullptr;
}

AvahiClient* BonjourClient::client() {
    if (m_client && !m_failed) return m_client;
    if (m_client) {
        m_lastError = QString::fromUtf8(avahi_strerror(avahi_client_errno(m_client)));
        drop();
    }
    // Cleared before the call because avahi_client_new may run the state callback before it
    // returns.
    m_failed = false;
    int error = 0;
    m_client = avahi_client_new(BonjourPoll::guiThreadPoll(), AvahiClientFlags(0), bonjourClientStateChanged,
                                &m_failed, &error);
    if (!m_client) {
        m_lastError = QString::fromUtf8(avahi_strerror(error));
        return nullptr;
    }
    return m_client;
}
