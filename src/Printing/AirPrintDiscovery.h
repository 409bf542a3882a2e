#pragma once

#include "Core/Published.h"
#include "Printing/AirPrintEndpoint.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class BonjourBrowser;
struct BonjourServiceRecord;
class QTimer;

namespace QCoro {
template <typename T> class Task;
}

// How long discovery waits; tests shorten them.
struct AirPrintDiscoveryTiming {
    std::chrono::milliseconds scanWindow{4000};   // one Bonjour scan
    double serviceResolveTimeout = 3.0;           // resolving a found service, seconds
};

// Which printers are really there and how to reach one directly:
// - the installed CUPS queues, with network queues hidden (after a first scan)
//   while their printer is not seen on the local network;
// - the IPP printers seen over Bonjour ("_ipp._tcp.", "_ipps._tcp." in
//   "local.") during a scan window, by service name;
// - the CUPS device URI of each installed queue;
// - the live service name of a queue, and the endpoint (host, port, resource
//   path) a service name resolves to, secure type first.
//
// One process-wide instance, `shared()`; everything runs on the GUI thread,
// where Bonjour reports arrive. The printer picker observes it and starts scans.
class AirPrintDiscovery : public QObject {
    Q_OBJECT
public:
    using DeviceURIs = QHash<QString, QString>;

    VQ_PUBLISHED(bool, isScanning, setIsScanning, false)
    // Service names seen in the current or last scan window, each once.
    VQ_PUBLISHED(QStringList, liveServiceNames, setLiveServiceNames)
    // At least one scan window has closed; never goes back.
    VQ_PUBLISHED(bool, hasScannedOnce, setHasScannedOnce, false)
    // Queue name to its CUPS device URI; entries are added or replaced, never removed.
    VQ_PUBLISHED(DeviceURIs, deviceURIs, setDeviceURIs)

public:
    // `installedPrinterNames` gives the CUPS queues in order (SystemPrinters by
    // default); `computerName` this machine's name as its shared queues are
    // advertised under (the host name by default).
    explicit AirPrintDiscovery(AirPrintDiscoveryTiming timing = {},
                               std::function<QStringList()> installedPrinterNames = {},
                               std::function<std::optional<QString>()> computerName = {},
                               QObject* parent = nullptr);
    ~AirPrintDiscovery() override;

    static AirPrintDiscovery& shared();

    // Opens a new scan window (ending one that is open) and reads the
    // queues' device URIs again; returns at once.
    void refresh();

    // The installed queues to offer, in CUPS's order, read afresh each time.
    QStringList availablePrinterNames() const;

    // A live service name containing the queue name or contained in it
    // (ignoring case), preferring one that does not name this computer.
    std::optional<QString> liveServiceName(const QString& matching) const;

    // Resolves a service name through "_ipps._tcp." then "_ipp._tcp.", each
    // attempt with the whole time-out (seconds) to itself.
    QCoro::Task<std::optional<AirPrintEndpoint>> resolveLiveEndpoint(QString serviceName, double timeout);

private:
    void stopBrowsers();
    void serviceFound(const BonjourServiceRecord& service);
    QCoro::Task<void> refreshDeviceURIs();

    AirPrintDiscoveryTiming m_timing;
    std::function<QStringList()> m_installedPrinterNames;
    std::function<std::optional<QString>()> m_computerName;
    QList<BonjourBrowser*> m_browsers;
    QTimer* m_scanWorkItem = nullptr;
};
