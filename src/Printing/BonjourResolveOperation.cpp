/*
 * Turns a Bonjour service name into a host, port and path, as one awaitable attempt. resolve()
 * creates the operation and starts it; a browser looks for the name, the first match is handed to
 * a resolver, and its answer goes through endpointOf(). Success, failure and the overall timer all
 * end in finish(), which stores the result and emits the signal the coroutine waits for. An
 * operation serves a single attempt, since its finished state is never reset.
 */
#include "BonjourResolveOperation.h"

#include "Core/DebugLog.h"
#include "Platform/BonjourBrowser.h"
#include "Platform/BonjourService.h"

#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

#include <memory>

BonjourResolveOperation::BonjourResolveOperation(QString serviceName, double serviceResolveTimeout)
    : m_serviceName(std::move(serviceName)), m_serviceResolveTimeout(serviceResolveTimeout) {}

BonjourResolveOperation::~BonjourResolveOperation() = default;

QCoro::Task<std::optional<AirPrintEndpoint>> BonjourResolveOperation::resolve(QString serviceName,
                                                                               QString serviceType, double timeout,
                                                                               double serviceResolveTimeout) {
    // The frame owns the attempt until it has finished; the attempt may be
    // inside one of its own callbacks then, so it goes once they return.
    const auto later = [](BonjourResolveOperation* operation) { operation->deleteLater(); };
    std::unique_ptr<BonjourResolveOperation, decltype(later)> operation(
        new BonjourResolveOperation(serviceName, serviceResolveTimeout), later);
    operation->start(serviceType, timeout);
    // finished() may already have been emitted inside start(); waiting for it then would never
    // end.
    if (!operation->didResume()) co_await qCoro(operation.get(), &BonjourResolveOperation::finished);
    co_return operation->result();
}

void BonjourResolveOperation::start(const QString& serviceType, double timeout) {
    m_serviceType = serviceType;
    DebugLog::log(QStringLiteral("DEBUG: AirPrint resolve starting for '%1' type %2").arg(m_serviceName, serviceType));
    m_browser = new BonjourBrowser(this);
    connect(m_browser, &BonjourBrowser::serviceFound, this, &BonjourResolveOperation::serviceFound);
    m_browser->searchForServices(serviceType, QStringLiteral("local."));
    // This limit covers browsing and resolving together: 2.5 gives 2500 ms, and a resolve still
    // running then is cut short. With the operation as context, the timer can't fire into a
    // deleted object.
    QTimer::singleShot(int(timeout * 1000), this, [this] {
        if (m_didResume) return;
        DebugLog::log(QStringLiteral("DEBUG: AirPrint resolve timed out for '%1' type %2")
                          .arg(m_serviceName, m_serviceType));
        finish(std::nullopt);
    });
}

void BonjourResolveOperation::serviceFound(const BonjourServiceRecord& service) {
    if (m_didResume) return;
    DebugLog::log(QStringLiteral("DEBUG: AirPrint resolve found service '%1' (looking for '%2')")
                      .arg(service.name, m_serviceName));
    // Only the first exact match is resolved. Further reports of the same name are ignored, and if
    // that one resolve fails the whole attempt ends with none.
    if (service.name != m_serviceName || m_resolvingService) return;
    m_resolvingService = new BonjourService(service, this);
    connect(m_resolvingService, &BonjourService::didResolve, this, [this](const BonjourResolution& resolution) {
        finish(endpointOf(m_serviceName, resolution));
    });
    connect(m_resolvingService, &BonjourService::didNotResolve, this, [this](const QString& error) {
        DebugLog::log(QStringLiteral("DEBUG: AirPrint resolve failed for '%1': %2").arg(m_serviceName, error));
        finish(std::nullopt);
    });
    m_resolvingService->resolve(m_serviceResolveTimeout);
}

std::optional<AirPrintEndpoint> BonjourResolveOperation::endpointOf(const QString& requestedName,
                                                                     const BonjourResolution& resolution) {
    if (!resolution.addresses) {
        DebugLog::log(QStringLiteral("DEBUG: AirPrint resolve for '%1' returned no addresses").arg(requestedName));
        return std::nullopt;
    }
    // Used unless the TXT record supplies a path: a service "Office" without "rp" gives
    // "printers/Office", one with rp=ipp/print gives "ipp/print". An "rp" that is present but
    // empty gives an empty path.
    QString remotePath = QStringLiteral("printers/") + resolution.name;
    if (resolution.txtRecord) {
        const auto rp = resolution.txtRecord->constFind(QByteArrayLiteral("rp"));
        if (rp != resolution.txtRecord->constEnd()) {
            // Stateless makes a multi-byte character cut off at the end count as an error instead
            // of being held back for more input, so such a value falls back to the default path.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = decoder.decode(*rp);
            if (!decoder.hasError()) remotePath = text;
        }
    }
    for (const BonjourSocketAddress& address : *resolution.addresses) {
        const std::optional<QString> host = bonjourNumericHost(address);
        // An address that can't be written as a numeric host is passed over; the order of the list
        // decides among the rest.
        if (!host) continue;
        DebugLog::log(QStringLiteral("DEBUG: AirPrint resolve for '%1' -> %2:%3 rp=%4")
                          .arg(requestedName, *host, QString::number(resolution.port), remotePath));
        return AirPrintEndpoint{*host, resolution.port, remotePath};
    }
    DebugLog::log(QStringLiteral("DEBUG: AirPrint resolve for '%1' had %2 address(es) but none parsed")
                      .arg(requestedName)
                      .arg(resolution.addresses->size()));
    return std::nullopt;
}

void BonjourResolveOperation::finish(std::optional<AirPrintEndpoint> endpoint) {
    if (m_didResume) return;
    // Set before the calls below, so that anything they trigger finds the attempt already over.
    // The result is stored before the signal because the waiting coroutine reads it on waking.
    m_didResume = true;
    m_result = std::move(endpoint);
    if (m_browser) m_browser->stop();
    if (m_resolvingService) m_resolvingService->stop();
    Q_EMIT finished();
}
