#pragma once

#include <QObject>
#include <QString>

struct AvahiServiceBrowser;

// One service as a browser saw it: enough to resolve it later.
struct BonjourServiceRecord {
    QString name;
    QString type;      // "_ipp._tcp"
    QString domain;    // "local"
    int interfaceIndex = -1;
    int protocol = -1;
};

// Browses one service type in one domain over Avahi and reports each service
// it finds, on the GUI thread. Removals are not reported. With no daemon, or
// after the daemon has gone, it simply finds nothing.
class BonjourBrowser : public QObject {
    Q_OBJECT
public:
    explicit BonjourBrowser(QObject* parent = nullptr);
    ~BonjourBrowser() override;

    // Starts browsing `type` ("_ipp._tcp." or "_ipp._tcp") in `domain`
    // ("local."); a browse already running is stopped first. False when no
    // daemon answers.
    bool searchForServices(const QString& type, const QString& domain);
    void stop();

    // Service types and domains without their final dot, as Avahi takes them.
    static QString withoutFinalDot(const QString& text);

Q_SIGNALS:
    void serviceFound(const BonjourServiceRecord& service);

private:
    static void handleEvent(AvahiServiceBrowser* browser, int interface, int protocol, int event, const char* name,
                            const char* type, const char* domain, void* userdata);

    AvahiServiceBrowser* m_browser = nullptr;
};
