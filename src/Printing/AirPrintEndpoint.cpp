/*
 * Builds the plain HTTP URL of a resolved printer; an empty host or a port outside 1 to 65535
 * gives none.
 */
#include "AirPrintEndpoint.h"

std::optional<QUrl> AirPrintEndpoint::printerURL() const {
    if (host.isEmpty() || port <= 0 || port > 65535) return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(QLatin1Char('/') + remotePath, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    return url;
}
