/*
 * Keeps track of the printers on offer by combining three sources: the installed queues, the names
 * two Bonjour browsers report, and the device URI each queue gives over IPP. refresh() opens a
 * timed scan and starts the URI queries beside it; the timer ends the scan, while the queries run
 * on at their own pace. The const lookups join whatever has been gathered so far, so their answers
 * can change during a scan. Resolving an endpoint is separate and needs no scan.
 */
#include "AirPrintDiscovery.h"

#include "Platform/BonjourBrowser.h"
#include "Platform/SystemPrinters.h"
#include "Printing/BonjourResolveOperation.h"
#include "Printing/IPPClient.h"

#include <QSysInfo>
#include <QTimer>

#include <QCoro/QCoroTask>

namespace {

const QStringList& airPrintBrowseTypes() {
    static const QStringList types{QStringLiteral("_ipp._tcp."), QStringLiteral("_ipps._tcp.")};
    return types;
}

// True when either name contains the other: a queue "Office" matches the service "OFFICE Laser",
// and the reverse. An empty name matches everything.
bool namesOverlap(const QString& serviceName, const QString& queueName) {
    return serviceName.contains(queueName, Qt::CaseInsensitive) || queueName.contains(serviceName, Qt::CaseInsensitive);
}

bool isNetworkDeviceURI(const QString& uri) {
    return uri.startsWith(QLatin1String("dnssd://")) || uri.startsWith(QLatin1String("ipp://")) ||
           uri.startsWith(QLatin1String("ipps://"));
}

}  // namespace

AirPrintDiscovery::AirPrintDiscovery(AirPrintDiscoveryTiming timing, std::function<QStringList()> installedPrinterNames,
                                     std::function<std::optional<QString>()> computerName, QObject* parent)
    : QObject(parent),
      m_timing(timing),
      m_installedPrinterNames(installedPrinterNames ? std::move(installedPrinterNames) : SystemPrinters::printerNames),
      m_computerName(computerName ? std::move(computerName) : []() -> std::optional<QString> {
          const QString name = QSysInfo::machineHostName();
          // An empty name has to become none: every string contains the empty one, so
          // liveServiceName() would otherwise pass over all services.
          if (name.isEmpty()) return std::nullopt;
          return name;
      }) {
    m_scanWorkItem = new QTimer(this);
    m_scanWorkItem->setSingleShot(true);
    connect(m_scanWorkItem, &QTimer::timeout, this, [this] {
        stopBrowsers();
        setIsScanning(false);
        setHasScannedOnce(true);
    });
}

AirPrintDiscovery::~AirPrintDiscovery() { stopBrowsers(); }

AirPrintDiscovery& AirPrintDiscovery::shared() {
    static AirPrintDiscovery* instance = new AirPrintDiscovery;
    return *instance;
}

void AirPrintDiscovery::refresh() {
    // Stopped first, so that the time-out of the earlier window can't close the new one.
    m_scanWorkItem->stop();
    stopBrowsers();
    setLiveServiceNames({});
    setIsScanning(true);
    for (const QString& type : airPrintBrowseTypes()) {
        auto* browser = new BonjourBrowser(this);
        connect(browser, &BonjourBrowser::serviceFound, this, &AirPrintDiscovery::serviceFound);
        m_browsers.append(browser);
        browser->searchForServices(type, QStringLiteral("local."));
    }
    // The task is not awaited: it runs up to its first suspension, then continues from the event
    // loop.
    refreshDeviceURIs();
    m_scanWorkItem->start(m_timing.scanWindow);
}

void AirPrintDiscovery::stopBrowsers() {
    for (BonjourBrowser* browser : std::as_const(m_browsers)) {
        browser->stop();
        browser->deleteLater();
    }
    m_browsers.clear();
}

void AirPrintDiscovery::serviceFound(const BonjourServiceRecord& service) {
    // A printer that advertises both types is reported by both browsers but listed once.
    if (m_liveServiceNames.contains(service.name)) return;
    QStringList names = m_liveServiceNames;
    names.append(service.name);
    setLiveServiceNames(names);
}

QCoro::Task<void> AirPrintDiscovery::refreshDeviceURIs() {
    // The object may be deleted while a query is pending, so this is checked after each await, on
    // the failure path too, before any member is touched.
    QPointer<AirPrintDiscovery> self(this);
    const QStringList names = m_installedPrinterNames();
    const QStringList requested(QStringLiteral("device-uri"));
    for (const QString& name : names) {
        const std::optional<QUrl> url = SystemPrinters::queueURL(name);
        if (!url) continue;
        IPPClient::AttributeValues attributes;
        try {
            attributes = co_await IPPClient::getPrinterAttributes(*url, requested);
        } catch (...) {
            if (!self) co_return;
            // A queue that fails to answer keeps the URI it had from an earlier refresh.
            continue;
        }
        if (!self) co_return;
        const QStringList uris = attributes.value(QStringLiteral("device-uri"));
        if (uris.isEmpty()) continue;
        // Copied after the await, so entries stored meanwhile by an overlapping refresh are kept.
        DeviceURIs updated = m_deviceURIs;
        updated.insert(name, uris.first());
        setDeviceURIs(updated);
    }
}

QStringList AirPrintDiscovery::availablePrinterNames() const {
    const QStringList installed = m_installedPrinterNames();
    if (!m_hasScannedOnce) return installed;
    QStringList offered;
    for (const QString& name : installed) {
        const auto uri = m_deviceURIs.constFind(name);
        if (uri == m_deviceURIs.constEnd() || !isNetworkDeviceURI(*uri)) {
            offered.append(name);
            continue;
        }
        for (const QString& live : m_liveServiceNames) {
            if (namesOverlap(live, name)) {
                offered.append(name);
                break;
            }
        }
    }
    return offered;
}

std::optional<QString> AirPrintDiscovery::liveServiceName(const QString& matching) const {
    const std::optional<QString> computer = m_computerName();
    for (const QString& live : m_liveServiceNames) {
        // Services carrying this computer's name, compared with letter case, are skipped
        // altogether; when only those match, the result is none.
        if (namesOverlap(live, matching) && (!computer || !live.contains(*computer))) return live;
    }
    return std::nullopt;
}

// With a timeout of 5 seconds, a name found under neither type takes about 10 seconds to give
// none.
QCoro::Task<std::optional<AirPrintEndpoint>> AirPrintDiscovery::resolveLiveEndpoint(QString serviceName,
                                                                                      double timeout) {
    const double serviceResolveTimeout = m_timing.serviceResolveTimeout;
    const QStringList types{QStringLiteral("_ipps._tcp."), QStringLiteral("_ipp._tcp.")};
    for (const QString& type : types) {
        std::optional<AirPrintEndpoint> endpoint =
            co_await BonjourResolveOperation::resolve(serviceName, type, timeout, serviceResolveTimeout);
        if (endpoint) co_return endpoint;
    }
    co_return std::nullopt;
}
