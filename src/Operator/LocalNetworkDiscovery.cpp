#include "Operator/LocalNetworkDiscovery.h"

#include "Platform/BonjourBrowser.h"

LocalNetworkDiscovery& LocalNetworkDiscovery::shared() {
    static LocalNetworkDiscovery* instance = new LocalNetworkDiscovery();
    return *instance;
}

void LocalNetworkDiscovery::start() {
    if (m_browser) return;
    m_browser = std::make_unique<BonjourBrowser>();
    // Without a daemon nothing is found, which is all the same here.
    m_browser->searchForServices(QStringLiteral("_vorquillane._tcp"), QString());
}
