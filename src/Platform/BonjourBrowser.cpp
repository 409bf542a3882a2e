/*
 * Browses one service type through the Avahi connection that BonjourClient shares.
 * searchForServices makes the Avahi browser, whose events come back through handleEvent, and new
 * services leave as serviceFound. The Avahi browser lasts until stop(), the next search, the
 * destructor or the loss of the connection.
 */
#include "BonjourBrowser.h"

#include "Platform/BonjourClient.h"

#include <avahi-client/lookup.h>

BonjourBrowser::BonjourBrowser(QObject* parent) : QObject(parent) {
    // Freeing the Avahi client also frees its browsers, so the pointer is only cleared here;
    // otherwise stop() would free it a second time.
    connect(&BonjourClient::shared(), &BonjourClient::connectionLost, this, [this] { m_browser = nullptr; });
}

BonjourBrowser::~BonjourBrowser() { stop(); }

QString BonjourBrowser::withoutFinalDot(const QString& text) {
    return text.endsWith(QLatin1Char('.')) ? text.chopped(1) : text;
}

bool BonjourBrowser::searchForServices(const QString& type, const QString& domain) {
    stop();
    AvahiClient* client = BonjourClient::shared().client();
    if (!client) return false;
    m_browser = avahi_service_browser_new(
        client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, withoutFinalDot(type).toUtf8().constData(),
        withoutFinalDot(domain).toUtf8().constData(), AvahiLookupFlags(0),
        [](AvahiServiceBrowser* browser, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
           const char* name, const char* type, const char* domain, AvahiLookupResultFlags, void* userdata) {
            handleEvent(browser, interface, protocol, event, name, type, domain, userdata);
        },
        this);
    return m_browser != nullptr;
}

void BonjourBrowser::stop() {
    if (!m_browser) return;
    avahi_service_browser_free(m_browser);
    m_browser = nullptr;
}

void BonjourBrowser::handleEvent(AvahiServiceBrowser* browser, int interface, int protocol, int event,
                                 const char* name, const char* type, const char* domain, void* userdata) {
    auto* self = static_cast<BonjourBrowser*>(userdata);
    // Removals, failures and end-of-list notices also arrive here, some with a null name, and are
    // dropped. Nothing of self is used after the signal.
    if (self->m_browser != browser || event != AVAHI_BROWSER_NEW || !name) return;
    Q_EMIT self->serviceFound({QString::fromUtf8(name), QString::fromUtf8(type), QString::fromUtf8(domain),
                               interface, protocol});
}
