#pragma once

#include "Core/UserDefaults.h"

#include <QUrl>

// The booth web service's web origin, the user default "serviceOrigin"
// (`-serviceOrigin http://127.0.0.1:8080` points one run at a local service).
inline QUrl serviceOrigin() {
    const std::optional<QString> stored = UserDefaults::standard().string(QStringLiteral("serviceOrigin"));
    QString text = stored && !stored->trimmed().isEmpty() ? stored->trimmed()
                                                          : QStringLiteral("https://app.vorquillane.com");
    while (text.endsWith(QLatin1Char('/'))) text.chop(1);
    return QUrl(text);
}

// The base of every relative service path: the origin followed by "/api/v1".
inline QUrl apiBaseURL() {
    QUrl base = serviceOrigin();
    base.setPath(base.path() + QStringLiteral("/api/v1"));
    return base;
}
