#pragma once

#include <memory>

class BonjourBrowser;

// A browse for the booth's own service type, "_vorquillane._tcp", in the
// default domain, started once and kept until the process ends. Nothing
// listens to what it finds: it only lets the machine's service discovery
// see this application browsing. GUI thread.
class LocalNetworkDiscovery {
public:
    static LocalNetworkDiscovery& shared();

    // Starts the browse; a second call changes nothing.
    void start();
    // The browser once started, else null.
    BonjourBrowser* browser() const { return m_browser.get(); }

private:
    std::unique_ptr<BonjourBrowser> m_browser;
};
