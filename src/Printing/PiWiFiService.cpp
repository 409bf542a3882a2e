/*
 * Builds request URLs for the bridge from a stored or built-in base address. A caller takes the
 * base, checks it with isUsable(), then passes it to endpoint().
 */
#include "PiWiFiService.h"

#include "Core/UserDefaults.h"

namespace {
constexpr const char* piWiFiBaseURLKey = "printBridgeURL";
constexpr const char* piWiFiDefaultBaseURL = "http://10.42.0.1:8088";
}  // namespace

QUrl PiWiFiService::baseURL() {
    const std::optional<QString> stored = UserDefaults::standard().string(QLatin1String(piWiFiBaseURLKey));
    return QUrl(stored.value_or(QLatin1String(piWiFiDefaultBaseURL)));
}

QUrl PiWiFiService::endpoint(const QUrl& base, const QString& path) {
    QUrl url = base;
    QString basePath = url.path();
    // A base without a path gets its slash here, so "api/status" becomes "/api/status"; a base
    // already ending in one gains no second.
    if (!basePath.endsWith(QLatin1Char('/'))) basePath += QLatin1Char('/');
    url.setPath(basePath + path);
    return url;
}

bool PiWiFiService::isUsable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}
