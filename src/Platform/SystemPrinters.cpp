#include "SystemPrinters.h"

#include "Core/PathSegment.h"
#include "Core/UserDefaults.h"

#include <cups/cups.h>

#include <memory>

namespace {

struct CupsServerAddress {
    QByteArray host;
    int port = 631;
};

std::optional<CupsServerAddress> cupsServerAddress(const QString& server) {
    CupsServerAddress address;
    QString host = server;
    QString port;
    if (server.startsWith(QLatin1Char('['))) {
        const qsizetype close = server.indexOf(QLatin1Char(']'));
        if (close < 0) return std::nullopt;
        host = server.mid(1, close - 1);
        const QString rest = server.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':'))) return std::nullopt;
            port = rest.mid(1);
        }
    } else if (server.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = server.indexOf(QLatin1Char(':'));
        host = server.left(colon);
        port = server.mid(colon + 1);
    }
    if (host.isEmpty()) return std::nullopt;
    if (!port.isEmpty()) {
        bool ok = false;
        address.port = port.toInt(&ok);
        if (!ok || address.port <= 0 || address.port > 65535) return std::nullopt;
    }
    address.host = host.toUtf8();
    return address;
}

}  // namespace

namespace SystemPrinters {

QString cupsServer() {
    const std::optional<QString> stored = UserDefaults::standard().string(QLatin1String(cupsServerKey));
    return stored && !stored->trimmed().isEmpty() ? stored->trimmed() : QStringLiteral("localhost:631");
}

QStringList printerNames() {
    const std::optional<CupsServerAddress> address = cupsServerAddress(cupsServer());
    if (!address) return {};
    std::unique_ptr<http_t, decltype(&httpClose)> http(
        httpConnect2(address->host.constData(), address->port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED,
                     1, 2000, nullptr),
        &httpClose);
    if (!http) return {};
    // cupsGetDests2 would also list Bonjour printers as temporary queues, and
    // spend a second browsing for them; the server's own list is the queues.
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    std::unique_ptr<ipp_t, decltype(&ippDelete)> response(cupsDoRequest(http.get(), request, "/"), &ippDelete);
    QStringList names;
    if (!response) return names;
    for (ipp_attribute_t* attribute = ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME); attribute;
         attribute = ippFindNextAttribute(response.get(), "printer-name", IPP_TAG_NAME)) {
        const QString name = QString::fromUtf8(ippGetString(attribute, 0, nullptr));
        if (!name.isEmpty() && !names.contains(name)) names.append(name);
    }
    return names;
}

bool hasPrinter(const QString& name) { return printerNames().contains(name); }

std::optional<QUrl> queueURL(const QString& name) {
    const QUrl url(QStringLiteral("http://") + cupsServer() + QStringLiteral("/printers/") + PathSegment::encode(name),
                   QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    return url;
}

}  // namespace SystemPrinters
