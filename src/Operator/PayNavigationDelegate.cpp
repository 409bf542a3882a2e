/*
 * Sorts navigations by scheme alone: the application's own links leave as a signal, others are
 * left to the caller.
 */
#include "PayNavigationDelegate.h"

#include "Platform/WebEngineSetup.h"

bool PayNavigationDelegate::isAppLink(const QUrl& url) {
    return url.scheme() == QLatin1String(WebEngineSetup::linkScheme);
}

bool PayNavigationDelegate::navigationRequested(const QUrl& url) {
    if (!isAppLink(url)) return false;
    Q_EMIT result(url);
    return true;
}
