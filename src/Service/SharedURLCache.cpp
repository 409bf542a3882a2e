/*
 * Gives network managers disk caches under one folder of the user's cache home; install prepares
 * that folder once, and attach sets up a subfolder for each name.
 */
#include "SharedURLCache.h"

#include "Core/AppPaths.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>

namespace {
bool installed = false;
}

namespace SharedURLCache {

QString directory() {
    return AppPaths::cacheHome() + QStringLiteral("/Vorquillane/URLCache");
}

void install() {
    if (installed) return;
    installed = true;
    AppPaths::ensureDirectory(directory());
}

bool isInstalled() { return installed; }

void attach(QNetworkAccessManager& manager, const QString& name) {
    // Parented to the manager, which also takes ownership in setCache, so the cache is deleted
    // along with it.
    auto* cache = new QNetworkDiskCache(&manager);
    cache->setCacheDirectory(directory() + QLatin1Char('/') + name);
    cache->setMaximumCacheSize(diskCapacity);
    manager.setCache(cache);
}

}  // namespace SharedURLCache
