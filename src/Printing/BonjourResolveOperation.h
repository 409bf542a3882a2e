#pragma once

#include "Printing/AirPrintEndpoint.h"

#include <QObject>
#include <QString>

#include <optional>

class BonjourBrowser;
class BonjourService;
struct BonjourResolution;
struct BonjourServiceRecord;

namespace QCoro {
template <typename T> class Task;
}

// One attempt to resolve a Bonjour service name of one service type to an
// endpoint, for AirPrintDiscovery: browse the type in "local.", take the
// service whose name equals the requested one exactly (letter case counts),
// resolve it, and finish once, whichever of success, failure or the time-out
// comes first. Each step writes its "DEBUG: AirPrint resolve ..." line.
// GUI thread only.
class BonjourResolveOperation : public QObject {
    Q_OBJECT
public:
    // Runs one attempt; none when the service was not found within `timeout`
    // seconds or did not resolve (within `serviceResolveTimeout` seconds).
    static QCoro::Task<std::optional<AirPrintEndpoint>> resolve(QString serviceName, QString serviceType,
                                                                double timeout, double serviceResolveTimeout = 3.0);

    explicit BonjourResolveOperation(QString serviceName, double serviceResolveTimeout = 3.0);
    ~BonjourResolveOperation() override;

    const QString& serviceName() const { return m_serviceName; }
    void start(const QString& serviceType, double timeout);
    // Ends the attempt with `endpoint`; later calls do nothing.
    void finish(std::optional<AirPrintEndpoint> endpoint);
    bool didResume() const { return m_didResume; }
    const std::optional<AirPrintEndpoint>& result() const { return m_result; }

    // The endpoint of a resolved service, with its log lines: the remote path
    // is the TXT entry "rp" when it is UTF-8, else "printers/" and the
    // service's name; the host is the first address that converts.
    static std::optional<AirPrintEndpoint> endpointOf(const QString& requestedName,
                                                      const BonjourResolution& resolution);

Q_SIGNALS:
    void finished();

private:
    void serviceFound(const BonjourServiceRecord& service);

    QString m_serviceName;
    QString m_serviceType;
    double m_serviceResolveTimeout;
    BonjourBrowser* m_browser = nullptr;
    BonjourService* m_resolvingService = nullptr;
    bool m_didResume = false;
    std::optional<AirPrintEndpoint> m_result;
};
