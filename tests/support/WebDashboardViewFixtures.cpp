/*
 * Sets up what the web views show: a local peer is started, its origin goes into the user defaults
 * and a device token into the key store. The peers object then becomes the fixture's screen model,
 * so its lifetime decides how long the peer, the origin and the token last. Every builder returns
 * false when a step fails and sets the screen model only once all steps have worked.
 */
#include "WebDashboardViewFixtures.h"

#include "BoothServiceProcess.h"
#include "ScriptedHttpPeer.h"
#include "ViewFixtures.h"

#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "Service/ServiceTrust.h"

namespace WebDashboardViewFixtures {

namespace {

// The peer the fixture's views talk to; the settings and the token go with it.
class WebFixturePeers : public QObject {
public:
    std::unique_ptr<BoothServiceProcess> service;
    std::unique_ptr<ScriptedHttpPeer> peer;
    // Clears the token and the origin while the peers still run, so neither setting is left
    // pointing at a stopped one.
    ~WebFixturePeers() override {
        KeychainStore::remove(QStringLiteral("deviceToken"));
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
        peer.reset();
        service.reset();
    }
};

// An empty token, such as a sign-in might give, is refused before the key store is touched.
bool storeToken(const QString& token) {
    QString error;
    return !token.isEmpty() && KeychainStore::set(token, QStringLiteral("deviceToken"), &error);
}

// The stand-in over HTTPS, trusted, with the demo device signed in.
std::unique_ptr<WebFixturePeers> signedInService() {
    auto peers = std::make_unique<WebFixturePeers>();
    peers->service = std::make_unique<BoothServiceProcess>(BoothServiceProcess::Options{.demo = true, .tls = true});
    // An early return destroys `peers`, so its destructor also cleans up after a half-finished
    // setup.
    if (!peers->service->isRunning()) return nullptr;
    UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), peers->service->origin());
    ServiceTrust::install();
    if (!storeToken(peers->service->signInDemoDevice())) return nullptr;
    return peers;
}

}  // namespace

bool makeDashboard(ViewFixture& f) {
    auto peers = signedInService();
    if (!peers) return false;
    f.properties.insert(QStringLiteral("path"), QStringLiteral("/home"));
    f.screenModel = std::move(peers);
    return true;
}

bool makeResourceCenter(ViewFixture& f) {
    auto peers = signedInService();
    if (!peers) return false;
    f.properties.insert(QStringLiteral("title"), QStringLiteral("Resource Center"));
    // The origin is read before the move below, which leaves `peers` null.
    f.properties.insert(QStringLiteral("url"), QUrl(peers->service->origin() + QStringLiteral("/help")));
    f.screenModel = std::move(peers);
    return true;
}

bool makePanel(ViewFixture& f, Panel state) {
    if (state == Panel::loaded) {
        auto peers = signedInService();
        if (!peers) return false;
        f.screenModel = std::move(peers);
        return true;
    }
    auto peers = std::make_unique<WebFixturePeers>();
    // Captures `state` by value, since the peer answers long after this function has returned.
    peers->peer = std::make_unique<ScriptedHttpPeer>([state](const ScriptedHttpPeer::Request&) {
        if (state == Panel::loading) return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::silent, {}};
        return ScriptedHttpPeer::reply(500, R"({"error":"Notifications are unavailable right now."})");
    });
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), peers->peer->origin());
    // The scripted peer ignores the request, so a fixed token will do here.
    if (!storeToken(QStringLiteral("fixture-token"))) return false;
    f.screenModel = std::move(peers);
    return true;
}

}  // namespace WebDashboardViewFixtures
