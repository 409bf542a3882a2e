/*
 * Parses strictly, then requires a host and an http or https scheme, or gives nullopt.
 */
#include "WebURL.h"

std::optional<QUrl> webURL(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
    return url;
}
