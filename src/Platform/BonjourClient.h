#pragma once

#include <QObject>
#include <QString>

struct AvahiClient;

// The process's one connection to the Avahi daemon over the system bus,
// made on first use on the GUI thread and made again after the daemon went
// away. Browsers and resolvers (BonjourBrowser, BonjourService) hang off it.
class BonjourClient : public QObject {
    Q_OBJECT
public:
    static BonjourClient& shared();
    ~BonjourClient() override;

    // The connection, or null when no daemon answers right now (no system
    // bus, no Avahi); `lastError()` then says why.
    AvahiClient* client();
    QString lastError() const { return m_lastError; }

Q_SIGNALS:
    // The daemon went away: every browser and resolver of the old connection
    // is gone with it and must not be touched again.
    void connectionLost();

private:
    BonjourClient();
    void drop();

    AvahiClient* m_client = nullptr;
    bool m_failed = false;
    QString m_lastError;
};
